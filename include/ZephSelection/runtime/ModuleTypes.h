#pragma once

// The types of the component-server entry-point convention (`BOOL`, `LONG`, `LPVOID`,
// `HINSTANCE`) and the reasons the loader gives `DllMain`; on Windows the system's own.

#include <ZephSelection/platform/Status.h>

#include <cstdint>

#ifdef _WIN32
#include <windows.h>
#endif

namespace zeph {

#ifdef _WIN32
using ::BOOL;
using ::HINSTANCE;
using ::LONG;
using ::LPVOID;
#else
/// A 32-bit truth value of the entry-point convention: FALSE is 0, anything else is true.
using BOOL = std::int32_t;
inline constexpr BOOL FALSE = 0;
inline constexpr BOOL TRUE = 1;

/// A signed 32-bit count, as the module's lock count is kept.
using LONG = std::int32_t;

/// An untyped pointer passed across the entry points.
using LPVOID = void*;

/// The handle of a loaded module; on this platform the address the module was loaded at,
/// which the library only passes along.
using HINSTANCE = void*;

/// Reasons the loader gives the library's entry function.
inline constexpr DWORD DLL_PROCESS_DETACH = 0;
inline constexpr DWORD DLL_PROCESS_ATTACH = 1;
inline constexpr DWORD DLL_THREAD_ATTACH = 2;
inline constexpr DWORD DLL_THREAD_DETACH = 3;
#endif

} // namespace zeph
