#pragma once

#include <ZephSelection/Export.h>

#include <cstdint>

#ifdef _WIN32
#include <winerror.h>
#endif

namespace zeph {

#ifdef _WIN32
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

/// True when `status` reports success (it is zero or positive).
constexpr bool SUCCEEDED(HRESULT status) noexcept { return status >= 0; }
/// True when `status` reports failure (it is negative).
constexpr bool FAILED(HRESULT status) noexcept { return status < 0; }
#endif

/// The symbolic name of `status` ("S_OK", "E_FAIL", ...) for the values the library returns,
/// or null for any other value. The text is static; the caller releases nothing.
ZEPH_EXPORT const char* StatusName(HRESULT status) noexcept;

} // namespace zeph
