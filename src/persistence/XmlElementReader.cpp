#include "persistence/XmlElementReader.h"

#include <ZephSelection/xml/XmlParser.h>

#include <string_view>

namespace zeph::detail {

CXmlElementReader::CXmlElementReader(CXmlParser* parser, const char16_t* name) noexcept
    : parser(parser), name(name) {}

CXmlElementReader::~CXmlElementReader() {
    if (!hasContent) {
        return;
    }
    if (!endSeen && !AtEnd()) {
        while (parser->Next() && !AtEnd()) {
        }
    }
    parser->Next();
    hasContent = false;
}

bool CXmlElementReader::Enter(CXmlNode** startTag) {
    CXmlNode& node = parser->Current();
    if (node.Type() != XmlNodeBeginElement) {
        return false;
    }
    const CXmlBeginElement& tag = static_cast<const CXmlBeginElement&>(node);
    if (tag.NameView() != std::u16string_view(name)) {
        return false;
    }
    hasContent = !tag.IsEmpty();
    if (startTag != nullptr) {
        *startTag = &node;
    }
    return true;
}

bool CXmlElementReader::AtEnd() {
    if (!hasContent) {
        return true;
    }
    const CXmlNode& node = parser->Current();
    if (node.Type() != XmlNodeEndElement ||
        static_cast<const CXmlEndElement&>(node).NameView() != std::u16string_view(name)) {
        return false;
    }
    endSeen = true;
    return true;
}

} // namespace zeph::detail
