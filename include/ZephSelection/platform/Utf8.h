#pragma once

#include <ZephSelection/Export.h>

#include <string>
#include <string_view>

namespace zeph {

/// `text`, UTF-16 as every string the library hands out, converted to UTF-8 for printing or
/// logging it. A surrogate without its partner becomes U+FFFD, so the result is always
/// well-formed UTF-8; every other code unit, zero included, is kept. Exhausted memory raises
/// `std::bad_alloc`.
[[nodiscard]] ZEPH_EXPORT std::string Utf8FromUtf16(std::u16string_view text);

} // namespace zeph
