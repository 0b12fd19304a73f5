#include <ZephSelection/xml/XmlEndElement.h>

#include "xml/XmlText.h"

namespace zeph {

CXmlEndElement::CXmlEndElement(const char16_t* text, std::int32_t& position) {
    detail::xmltext::CheckPosition(text, position);
    start = text + position;
    length = detail::xmltext::CloseTag(text, position, detail::xmltext::Run(start));
}

CXmlNodeType CXmlEndElement::Type() const {
    return XmlNodeEndElement;
}

std::u16string CXmlEndElement::Name() const {
    return std::u16string(NameView());
}

std::u16string_view CXmlEndElement::NameView() const noexcept {
    // A node cut short before its "/" has no name; reading from start + 2 would pass the
    // terminator.
    if (length < 2) {
        return {};
    }
    const char16_t* name = start + 2;
    return {name, static_cast<std::size_t>(detail::xmltext::Name(name))};
}

} // namespace zeph
