/*
 * Measures a text node up to the next '<', '>' or terminator and can tell whether it is all white
 * space.
 */
#include <ZephSelection/xml/XmlTextElement.h>

#include "xml/XmlText.h"

namespace zeph {

CXmlTextElement::CXmlTextElement(const char16_t* text, std::int32_t& position) {
    detail::xmltext::CheckPosition(text, position);
    start = text + position;
    length = detail::xmltext::Run(start);
    // On the terminator the node is empty and position stays; adding length - 1 would move it
    // back.
    if (length > 0) {
        position += length - 1;
    }
}

CXmlNodeType CXmlTextElement::Type() const {
    return XmlNodeText;
}

bool CXmlTextElement::IsWhitespace() const noexcept {
    for (std::int32_t i = 0; i < length; ++i) {
        if (!detail::xmltext::IsSpace(start[i])) {
            return false;
        }
    }
    return true;
}

} // namespace zeph
