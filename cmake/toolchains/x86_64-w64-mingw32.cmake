# Cross build for 64-bit Windows with the mingw-w64 compilers, tests run under Wine.
set(ZEPH_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/MinGW.cmake)
