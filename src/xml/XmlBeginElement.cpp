/*
 * Measures a start tag from the given position and keeps only offsets into the text, from which
 * the name is cut when asked for.
 */
#include <ZephSelection/xml/XmlBeginElement.h>

#include "xml/XmlText.h"

namespace zeph {

CXmlBeginElement::CXmlBeginElement(const char16_t* text, std::int32_t& position) {
    detail::xmltext::CheckPosition(text, position);
    start = text + position;
    // The index of the first unit after the name, counting the "<": 3 for "<ab>", from which
    // NameView takes two units starting at 1.
    nameEnd = detail::xmltext::Name(start);
    const char16_t after = start[nameEnd];
    // Held in 64 bits so that adding the run cannot overflow before CloseTag receives it.
    std::int64_t measured = nameEnd;
    if (after == u'/') {
        // The code unit after "/" is taken as the closing ">" without being examined.
        measured += 1;
    } else if (after != u'>') {
        measured += detail::xmltext::Run(start + nameEnd);
    }
    length = detail::xmltext::CloseTag(text, position, measured);
}

CXmlNodeType CXmlBeginElement::Type() const {
    return XmlNodeBeginElement;
}

std::u16string CXmlBeginElement::Name() const {
    return std::u16string(NameView());
}

std::u16string_view CXmlBeginElement::NameView() const noexcept {
    if (nameEnd < 1) {
        return {};
    }
    return {start + 1, static_cast<std::size_t>(nameEnd - 1)};
}

bool CXmlBeginElement::IsEmpty() const noexcept {
    // The length test keeps the index from going negative.
    return length >= 2 && start[length - 2] == u'/';
}

} // namespace zeph
