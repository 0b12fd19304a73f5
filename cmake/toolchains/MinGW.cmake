# Shared part of the mingw-w64 toolchain files; the including file sets ZEPH_MINGW_TRIPLET and
# CMAKE_SYSTEM_PROCESSOR.
#
# The -posix compilers carry the C++ threading support that GoogleTest needs. The C++ runtime,
# libgcc and winpthread are linked statically, so the DLL and the programs need no DLL beside
# them that Windows itself does not ship.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${ZEPH_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZEPH_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${ZEPH_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ZEPH_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# Every program the build or ctest runs goes through this script, which runs it under Wine in a
# prefix of its own inside the build folder.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../WineRun.sh ${CMAKE_BINARY_DIR}/wine)
