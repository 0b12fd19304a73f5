# Cross build for 32-bit Windows with the mingw-w64 compilers, tests run under 32-bit Wine.
set(ZEPH_MINGW_TRIPLET i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/MinGW.cmake)
