#include <ZephSelection/xml/XmlNode.h>

#include "xml/XmlText.h"

#include <ZephSelection/platform/StatusException.h>

#include <algorithm>
#include <cstddef>
#include <limits>

namespace zeph {

namespace {

// Lengths are 32-bit; a run longer than that (only possible in a host's own huge text) is
// clamped instead of overflowing.
std::int32_t ClampLength(std::ptrdiff_t units) noexcept {
    return static_cast<std::int32_t>(
        std::min<std::ptrdiff_t>(units, std::numeric_limits<std::int32_t>::max()));
}

} // namespace

std::u16string CXmlNode::Contents() const {
    return std::u16string(ContentsView());
}

std::int32_t CXmlNode::Advance(const char16_t* p) noexcept {
    if (*p == 0) {
        return 0;
    }
    const char16_t* q = p + 1;
    while (!xmltext::Is(*q, xmltext::RunStop)) {
        ++q;
    }
    return ClampLength(q - p);
}

std::int32_t CXmlNode::AdvanceOverName(const char16_t* p) noexcept {
    const char16_t* q = p;
    while (!xmltext::Is(*q, xmltext::NameStop)) {
        ++q;
    }
    return ClampLength(q - p);
}

namespace xmltext {

void CheckPosition(const char16_t* text, std::int32_t position) {
    if (text == nullptr || position < 0) {
        throw CStatusException(E_INVALIDARG);
    }
}

std::int32_t CloseTag(const char16_t* text, std::int32_t& position, std::int64_t length) noexcept {
    constexpr std::int64_t limit = std::numeric_limits<std::int32_t>::max() - 1;
    length = std::min(length, limit - position);
    if (text[position + length] != 0) {
        length += 1;
    }
    if (length > 0) {
        position += static_cast<std::int32_t>(length - 1);
    }
    return static_cast<std::int32_t>(length);
}

} // namespace xmltext
} // namespace zeph
