/*
 * Formats a GUID as 38 characters, braces and hyphens included, with upper-case hexadecimal
 * digits.
 */
#include <ZephSelection/runtime/Guid.h>

#include "platform/Characters.h"

namespace zeph {

namespace {

void AppendHex(std::u16string& text, std::uint32_t value, int digits) {
    // Starts at the highest digit, so leading zeros are kept: 0x1F with 4 digits goes through the
    // shifts 12, 8, 4 and 0 and gives 001F.
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
        text.push_back(static_cast<char16_t>(detail::kUpperHexDigits[(value >> shift) & 0xFu]));
    }
}

} // namespace

std::u16string GuidText(const GUID& guid) {
    std::u16string text;
    text.reserve(38);
    text.push_back(u'{');
    AppendHex(text, guid.Data1, 8);
    text.push_back(u'-');
    AppendHex(text, guid.Data2, 4);
    text.push_back(u'-');
    AppendHex(text, guid.Data3, 4);
    text.push_back(u'-');
    AppendHex(text, guid.Data4[0], 2);
    AppendHex(text, guid.Data4[1], 2);
    text.push_back(u'-');
    for (int i = 2; i < 8; ++i) {
        AppendHex(text, guid.Data4[i], 2);
    }
    text.push_back(u'}');
    return text;
}

} // namespace zeph
