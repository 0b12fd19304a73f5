/*
 * Reads a UTF-16 text one character at a time and stops at the first that cannot stand where it
 * is, reporting that character's code unit index. The tables hold inclusive ranges; the second is
 * consulted only past the first character.
 */
#include "xml/XmlName.h"

#include <ZephSelection/platform/Utf8.h>

namespace zeph::detail {
namespace {

struct CRange {
    char32_t first;
    char32_t last;
};

// NameStartChar of XML 1.0 (fifth edition), less ':'.
constexpr CRange kNameStart[] = {
    {U'A', U'Z'},     {U'_', U'_'},     {U'a', U'z'},     {0xC0, 0xD6},     {0xD8, 0xF6},
    {0xF8, 0x2FF},    {0x370, 0x37D},   {0x37F, 0x1FFF},  {0x200C, 0x200D}, {0x2070, 0x218F},
    {0x2C00, 0x2FEF}, {0x3001, 0xD7FF}, {0xF900, 0xFDCF}, {0xFDF0, 0xFFFD}, {0x10000, 0xEFFFF},
};

// What NameChar adds to NameStartChar.
constexpr CRange kNameRest[] = {
    {U'-', U'.'}, {U'0', U'9'}, {0xB7, 0xB7}, {0x300, 0x36F}, {0x203F, 0x2040},
};

template <std::size_t kCount>
bool InRanges(char32_t c, const CRange (&ranges)[kCount]) noexcept {
    for (const CRange& range : ranges) {
        if (c >= range.first && c <= range.last) {
            return true;
        }
    }
    return false;
}

} // namespace

CXmlNameCheck CheckXmlName(std::u16string_view name) noexcept {
    if (name.empty()) {
        return {XmlNameFault::Empty, 0, 0};
    }
    for (std::size_t i = 0; i < name.size();) {
        const Utf16Decoded decoded = DecodeUtf16(name.substr(i));
        if (!decoded.valid) {
            return {XmlNameFault::UnpairedSurrogate, i, name[i]};
        }
        const char32_t c = decoded.value;
        // "-a" fails at 0 as BadStart, since '-' is only in kNameRest, while "a-" passes.
        const bool fits = InRanges(c, kNameStart) || (i > 0 && InRanges(c, kNameRest));
        if (!fits) {
            return {i == 0 ? XmlNameFault::BadStart : XmlNameFault::BadCharacter, i, c};
        }
        // A surrogate pair takes two code units, so a space right after U+10000 is reported at 2,
        // not 1.
        i += decoded.length;
    }
    return {};
}

} // namespace zeph::detail
