#pragma once

// The status values the library returns (`HRESULT`, `S_OK`, `E_INVALIDARG` and the others),
// `SUCCEEDED` and `FAILED`, and `StatusName`; on Windows the system's own.

#include <ZephSelection/Export.h>

#include <cstdint>

#ifdef _WIN32
#include <windows.h>
#endif

namespace zeph {

#ifdef _WIN32
using ::DWORD;
using ::HRESULT;
#else
/// A 32-bit status value: zero or positive is success, negative is failure.
using HRESULT = std::int32_t;

/// Success.
inline constexpr HRESULT S_OK = 0;
/// Success with a qualified answer (for example "no", or "nothing was done").
inline constexpr HRESULT S_FALSE = 1;
/// Unspecified failure.
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
/// An argument is not valid.
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
/// A pointer that must not be null was null.
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
/// An operation was called in a state that does not allow it.
inline constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);
/// Memory could not be allocated.
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
/// The operation is not implemented.
inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
/// The module serves no class object for the requested class.
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111u);

/// A system error code, as the platform's last-error value and registry functions give them.
using DWORD = std::uint32_t;

/// The system error codes the platform layer reports.
inline constexpr DWORD ERROR_SUCCESS = 0;
inline constexpr DWORD ERROR_OUTOFMEMORY = 14;
inline constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
inline constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
inline constexpr DWORD ERROR_REGISTRY_CORRUPT = 1015;
inline constexpr DWORD ERROR_REGISTRY_IO_FAILED = 1016;
inline constexpr DWORD ERROR_NO_UNICODE_TRANSLATION = 1113;

/// The failure status that carries the system error `error` (facility 7); ERROR_SUCCESS and
/// values that already look like a status pass through unchanged.
constexpr HRESULT HRESULT_FROM_WIN32(DWORD error) noexcept {
    return static_cast<HRESULT>(
        static_cast<std::int32_t>(error) <= 0 ? error : ((error & 0x0000FFFFu) | 0x80070000u));
}

/// A type library's data could not be read: it is truncated or corrupt.
inline constexpr HRESULT TYPE_E_INVDATAREAD = static_cast<HRESULT>(0x80028018u);
/// A type library has a format version this layer does not read.
inline constexpr HRESULT TYPE_E_UNSUPFORMAT = static_cast<HRESULT>(0x80028019u);
/// The registry entries of a type library could not be read or are missing.
inline constexpr HRESULT TYPE_E_REGISTRYACCESS = static_cast<HRESULT>(0x8002801Cu);
/// No type library is registered for the GUID, version and locale asked for.
inline constexpr HRESULT TYPE_E_LIBNOTREGISTERED = static_cast<HRESULT>(0x8002801Du);
/// The file cannot be opened, or it is neither a type library nor a module carrying one.
inline constexpr HRESULT TYPE_E_CANTLOADLIBRARY = static_cast<HRESULT>(0x80029C4Au);

/// True when `status` reports success (it is zero or positive).
constexpr bool SUCCEEDED(HRESULT status) noexcept {
    return status >= 0;
}
/// True when `status` reports failure (it is negative).
constexpr bool FAILED(HRESULT status) noexcept {
    return status < 0;
}
#endif

// Named forms of system errors as statuses, which the platform's headers do not name.
/// The module file path did not fit the buffer given for it: HRESULT_FROM_WIN32(122).
inline constexpr HRESULT HRESULT_INSUFFICIENT_BUFFER = static_cast<HRESULT>(0x8007007Au);
/// The registry store's content is corrupt: HRESULT_FROM_WIN32(1015).
inline constexpr HRESULT HRESULT_REGISTRY_CORRUPT = static_cast<HRESULT>(0x800703F7u);
/// The registry store could not be read, written or locked: HRESULT_FROM_WIN32(1016).
inline constexpr HRESULT HRESULT_REGISTRY_IO_FAILED = static_cast<HRESULT>(0x800703F8u);
/// Another process held the registry store's lock for longer than the wait allowed:
/// HRESULT_FROM_WIN32(1460), ERROR_TIMEOUT.
inline constexpr HRESULT HRESULT_REGISTRY_LOCK_TIMEOUT = static_cast<HRESULT>(0x800705B4u);

/// The symbolic name of `status` ("S_OK", "E_FAIL", ...) for the values the library returns,
/// or null for any other value. The text is static; the caller releases nothing.
ZEPH_EXPORT const char* StatusName(HRESULT status) noexcept;

} // namespace zeph
