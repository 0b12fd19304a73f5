#pragma once

#include <string>

namespace zeph::detail {

// The system's wide text is UTF-16 in 16-bit wchar_t, the library's char16_t text as it is.
static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows wide text is UTF-16");

/// `text` as the system's wide text, for a call that takes one; the same code units.
inline const wchar_t* SystemText(const char16_t* text) noexcept {
    return reinterpret_cast<const wchar_t*>(text);
}

/// `buffer` as the system's wide text buffer, for a call that fills one.
inline wchar_t* SystemBuffer(char16_t* buffer) noexcept {
    return reinterpret_cast<wchar_t*>(buffer);
}

/// The system's wide text `text` (null gives an empty text) as the library's text.
inline std::u16string LibraryText(const wchar_t* text) {
    return text != nullptr ? std::u16string(reinterpret_cast<const char16_t*>(text))
                           : std::u16string();
}

} // namespace zeph::detail
