# Cross build for 32-bit Windows with the mingw-w64 compilers, tests run under 32-bit Wine.
set(ZEPH_MINGW_TRIPLET i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR i686)
# Doubles are computed in SSE2 registers, rounded once to double as on every other processor,
# not in the x87 unit's wider format: the exact orientation tests and the short number
# conversion rely on that rounding, and the 32-bit DLL then gives the 64-bit DLL's results
# bit for bit. SSE2 is on every x86 processor since 2001, and Windows 8 and later require it.
# Hosts built by other compilers may call in with the stack aligned to 4 bytes only, so
# functions that keep SSE values on the stack align it themselves.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse -mstackrealign")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse -mstackrealign")
include(${CMAKE_CURRENT_LIST_DIR}/MinGW.cmake)
