#pragma once

#include <string>
#include <string_view>

namespace zeph::detail {

/// Converts the UTF-8 text `text` to UTF-16 into `out`. Returns false, leaving `out`
/// unspecified, when `text` is not well-formed UTF-8 (overlong forms, encoded surrogates and
/// values beyond U+10FFFF included). Raises `std::bad_alloc` when memory runs out.
bool Utf8ToUtf16(std::string_view text, std::u16string& out);

/// Converts the UTF-16 text `text` to UTF-8 into `out`. Returns false, leaving `out`
/// unspecified, when `text` holds an unpaired surrogate or a zero code unit (which no file
/// path can hold). Raises `std::bad_alloc` when memory runs out.
bool Utf16ToUtf8(std::u16string_view text, std::string& out);

} // namespace zeph::detail
