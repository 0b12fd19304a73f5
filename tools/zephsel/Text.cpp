/*
 * Turns numbers, text, counts and status values into text for output, escaped or padded where the
 * format needs it. The functions keep no state between calls, so they can run in any order.
 * `NumberText` is the common base: `JsonNumber` uses it for finite values, and `FixedText` falls
 * back on it when its own result does not fit.
 */
#include "Text.h"

#include <ZephSelection/platform/Utf8.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

namespace zephsel {

std::u16string Utf16(std::string_view text) {
    std::u16string out;
    static_cast<void>(zeph::Utf16FromUtf8(text, out, zeph::UtfPolicy::Replace));
    return out;
}

std::string NumberText(double value) {
    char buffer[400];
    // Plain decimals for the magnitudes drawings use, so that 100000 reads as "100000" and
    // not "1e+05"; the exponent form only where plain digits would run long. Both are the
    // shortest text that reads back as exactly `value`.
    const double magnitude = std::fabs(value);
    // Infinity and NaN fail both tests and so take the general form, which writes "inf" and "nan".
    const bool plain = magnitude == 0.0 || (magnitude >= 1e-7 && magnitude < 1e21);
    const auto result =
        plain ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed)
              : std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string FixedText(double value, int decimals) {
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    // The largest doubles have 309 digits before the point, so the buffer runs out only when about
    // 90 or more decimals are asked for as well.
    if (result.ec != std::errc()) {
        return NumberText(value);
    }
    return std::string(buffer, result.ptr);
}

std::string JsonString(std::string_view text) {
    std::string out = "\"";
    for (const char ch : text) {
        // As a signed char, a UTF-8 byte such as 0xC3 would be negative and pass the `c < 0x20`
        // test below.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
                out += escape;
            } else {
                out += ch;
            }
        }
    }
    out += '"';
    return out;
}

std::string JsonNumber(double value) {
    return std::isfinite(value) ? NumberText(value) : std::string("null");
}

std::string Counted(long long count, std::string_view noun) {
    return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

std::string StatusText(zeph::HRESULT status) {
    char value[16];
    std::snprintf(value, sizeof value, "0x%08X", static_cast<unsigned>(status));
    // The name may be null, and a std::string must not be built from a null pointer.
    const char* name = zeph::StatusName(status);
    return name != nullptr ? std::string(name) + " (" + value + ")" : std::string(value);
}

// One pass over the input, so the '&' of an added entity is not escaped again.
std::string XmlEscaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string Padded(std::string text, std::size_t width) {
    // The sizes are unsigned, so without this test a longer text would make the subtraction wrap.
    if (text.size() < width) {
        text.append(width - text.size(), ' ');
    }
    return text;
}

std::size_t NumberColumn(std::size_t count) {
    // 999 gives 3 + 1 = 4, the minimum; 1000 gives 5.
    return std::max<std::size_t>(4, std::to_string(count).size() + 1);
}

} // namespace zephsel
