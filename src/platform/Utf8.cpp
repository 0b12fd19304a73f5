/*
 * Converts text between UTF-8 and UTF-16 one character at a time. The decoders look at the front
 * of a view and return a value, the number of units to skip and a validity flag; the converters
 * append that value in the other encoding and drop those units until the view is empty. Malformed
 * input either stops the conversion or becomes U+FFFD, depending on the policy.
 */
#include <ZephSelection/platform/Utf8.h>

namespace zeph {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char32_t unit) noexcept {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(char32_t unit) noexcept {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void AppendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        // Removing 0x10000 leaves 20 bits, ten for each surrogate: U+1F600 becomes 0xF600, giving
        // 0xD800 | 0x3D = 0xD83D and 0xDC00 | 0x200 = 0xDE00.
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 | (c >> 10));
        out += static_cast<char16_t>(0xDC00 | (c & 0x3FF));
    }
}

} // namespace

Utf16Decoded DecodeUtf16(std::u16string_view text) noexcept {
    if (text.empty()) {
        // A length of 0 would make a skipping loop run forever, which is why the converters test
        // for empty text before they decode.
        return {kReplacement, 0, false};
    }
    const char32_t unit = text[0];
    if (IsHighSurrogate(unit) && text.size() > 1 && IsLowSurrogate(text[1])) {
        return {0x10000 + ((unit - 0xD800) << 10) + (text[1] - 0xDC00u), 2, true};
    }
    // A surrogate without its partner uses up one unit, so the unit after it is still decoded on
    // its own.
    if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
        return {kReplacement, 1, false};
    }
    return {unit, 1, true};
}

Utf8Decoded DecodeUtf8(std::string_view text) noexcept {
    if (text.empty()) {
        return {kReplacement, 0, false};
    }
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) {
        return {lead, 1, true};
    }
    std::size_t length = 0;
    char32_t value = 0;
    // The smallest value that needs a sequence of this length. The bytes C0 80 decode to 0, which
    // is below 0x80, and are refused as overlong.
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1Fu;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0Fu;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07u;
        minimum = 0x10000;
    } else {
        // A continuation byte (0x80 to 0xBF) or a byte from 0xF8 up cannot start a sequence.
        return {kReplacement, 1, false};
    }
    if (text.size() < length) {
        return {kReplacement, 1, false};
    }
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[k]);
        if ((next & 0xC0) != 0x80) {
            // Skips the lead byte alone, so a valid character that begins inside the broken
            // sequence is not lost.
            return {kReplacement, 1, false};
        }
        value = (value << 6) | (next & 0x3Fu);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return {kReplacement, 1, false};
    }
    return {value, length, true};
}

bool Utf16FromUtf8(std::string_view text, std::u16string& out, UtfPolicy policy) {
    out.clear();
    // Enough for the whole result: no UTF-8 sequence yields more UTF-16 units than it has bytes.
    out.reserve(text.size());
    while (!text.empty()) {
        const Utf8Decoded decoded = DecodeUtf8(text);
        if (!decoded.valid && policy == UtfPolicy::Strict) {
            // `out` keeps what was converted before the malformed sequence.
            return false;
        }
        AppendUtf16(out, decoded.value);
        text.remove_prefix(decoded.length);
    }
    return true;
}

bool Utf8FromUtf16(std::u16string_view text, std::string& out, UtfPolicy policy) {
    out.clear();
    // Only a starting size, since one unit can need three bytes.
    out.reserve(text.size());
    while (!text.empty()) {
        const Utf16Decoded decoded = DecodeUtf16(text);
        if (!decoded.valid && policy == UtfPolicy::Strict) {
            return false;
        }
        AppendUtf8(out, decoded.value);
        text.remove_prefix(decoded.length);
    }
    return true;
}

std::string Utf8FromUtf16(std::u16string_view text) {
    std::string out;
    // The result can be dropped because only the strict policy makes the conversion return false.
    static_cast<void>(Utf8FromUtf16(text, out, UtfPolicy::Replace));
    return out;
}

} // namespace zeph
