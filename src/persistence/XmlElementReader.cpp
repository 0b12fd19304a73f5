/*
 * Recognises one element's start and end tags at the parser's current node. `Enter` records
 * whether there is content to leave, `AtEnd` records that the end tag was reached, and the
 * destructor uses both to decide how far to move the parser.
 */
#include "persistence/XmlElementReader.h"

#include <ZephSelection/xml/XmlParser.h>

#include <string_view>

namespace zeph::detail {

CXmlBeginElement* CurrentStartTag(CXmlParser& parser, std::u16string_view name) noexcept {
    CXmlNode& node = parser.Current();
    if (node.Type() != XmlNodeBeginElement) {
        return nullptr;
    }
    auto& tag = static_cast<CXmlBeginElement&>(node);
    return tag.NameView() == name ? &tag : nullptr;
}

CXmlElementReader::CXmlElementReader(CXmlParser* source, const char16_t* elementName) noexcept
    : parser(source), name(elementName) {}

CXmlElementReader::~CXmlElementReader() {
    if (!hasContent) {
        return;
    }
    if (!endSeen && !AtEnd()) {
        while (parser->Next() && !AtEnd()) {
        }
    }
    // Steps off the end tag. With `endSeen` set no search is made, so a caller that moves the
    // parser after `AtEnd` returned true loses one more node here.
    parser->Next();
    hasContent = false;
}

bool CXmlElementReader::Enter(CXmlNode** startTag) {
    CXmlBeginElement* tag = CurrentStartTag(*parser, name);
    if (tag == nullptr) {
        return false;
    }
    hasContent = !tag->IsEmpty();
    if (startTag != nullptr) {
        *startTag = tag;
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
