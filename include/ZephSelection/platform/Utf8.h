#pragma once

// The library's one UTF codec: a UTF-8 decoder and the conversions between UTF-8 and UTF-16,
// each with a strict policy (malformed text is refused) and a replacing one (each malformed
// sequence becomes U+FFFD). For example:
//   std::u16string wide;
//   if (!zeph::Utf16FromUtf8(bytes, wide, zeph::UtfPolicy::Strict)) { /* not UTF-8 */ }

#include <ZephSelection/Export.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace zeph {

/// What a conversion does with text that is not well-formed.
enum class UtfPolicy {
    Strict,  ///< refuse the whole text: the conversion returns false
    Replace, ///< put U+FFFD in place of each malformed sequence and go on
};

/// One code point decoded from the start of a UTF-8 text.
struct Utf8Decoded {
    /// The code point; U+FFFD when `valid` is false.
    char32_t value = 0;
    /// The bytes it takes: 1 to 4 when valid, 1 when malformed (decoding resumes at the next
    /// byte), 0 for an empty text.
    std::size_t length = 0;
    /// False for a stray continuation byte, a byte that starts no sequence (C0, C1, F5 to FF),
    /// a sequence cut short, an overlong form, an encoded surrogate or a value beyond U+10FFFF,
    /// and for an empty text.
    bool valid = false;
};

/// Decodes the code point that starts `text`. Never reads past `text`.
[[nodiscard]] ZEPH_EXPORT Utf8Decoded DecodeUtf8(std::string_view text) noexcept;

/// One code point decoded from the start of a UTF-16 text.
struct Utf16Decoded {
    /// The code point; U+FFFD when `valid` is false.
    char32_t value = 0;
    /// The code units it takes: 2 for a surrogate pair, 1 otherwise, 0 for an empty text.
    std::size_t length = 0;
    /// False for a surrogate without its partner (decoding resumes at the next code unit), and
    /// for an empty text.
    bool valid = false;
};

/// Decodes the code point that starts `text`. Never reads past `text`.
[[nodiscard]] ZEPH_EXPORT Utf16Decoded DecodeUtf16(std::u16string_view text) noexcept;

/// Converts the UTF-8 text `text` to UTF-16 into `out`, replacing its contents. With
/// `UtfPolicy::Strict` returns false at the first malformed sequence (see `Utf8Decoded`),
/// leaving `out` unspecified; with `UtfPolicy::Replace` each malformed byte becomes U+FFFD
/// and the result is true. Zero bytes are kept. Exhausted memory raises `std::bad_alloc`.
[[nodiscard]] ZEPH_EXPORT bool Utf16FromUtf8(std::string_view text, std::u16string& out,
                                             UtfPolicy policy);

/// Converts the UTF-16 text `text` to UTF-8 into `out`, replacing its contents. With
/// `UtfPolicy::Strict` returns false at the first surrogate without its partner, leaving `out`
/// unspecified; with `UtfPolicy::Replace` each such surrogate becomes U+FFFD and the result is
/// true. Zero code units are kept. Exhausted memory raises `std::bad_alloc`.
[[nodiscard]] ZEPH_EXPORT bool Utf8FromUtf16(std::u16string_view text, std::string& out,
                                             UtfPolicy policy);

/// `text`, UTF-16 as every string the library hands out, converted to UTF-8 for printing or
/// logging it. A surrogate without its partner becomes U+FFFD, so the result is always
/// well-formed UTF-8; every other code unit, zero included, is kept. Exhausted memory raises
/// `std::bad_alloc`.
[[nodiscard]] ZEPH_EXPORT std::string Utf8FromUtf16(std::u16string_view text);

} // namespace zeph
