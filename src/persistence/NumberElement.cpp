#include "persistence/NumberElement.h"

#include "persistence/XmlElementReader.h"
#include "platform/NumberText.h"
#include "xml/XmlElementWriter.h"

#include <ZephSelection/xml/XmlParser.h>

namespace zeph {

bool WriteNumberElement(IStream* stream, const char16_t* name, double value) {
    const CXmlElementWriter element(stream, name);
    return WriteFormatted(stream, u"%g", value);
}

bool ReadNumberElement(CXmlParser* parser, const char16_t* name, double& value) {
    CXmlElementReader reader(parser, name);
    if (!reader.Enter()) {
        return false;
    }
    parser->Next();
    const CXmlNode& text = parser->Current();
    if (text.Type() != XmlNodeText) {
        return false;
    }
    // The view points into the parser's copy of the document, which outlives the node.
    const std::u16string_view contents = text.ContentsView();
    if (!parser->Next() || !reader.AtEnd()) {
        return false;
    }
    value = detail::ParseDouble(contents.data(), contents.data() + contents.size(), nullptr);
    return true;
}

} // namespace zeph
