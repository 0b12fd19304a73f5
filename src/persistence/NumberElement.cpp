#include "persistence/NumberElement.h"

#include "persistence/XmlElementReader.h"
#include "platform/NumberText.h"
#include "xml/XmlElementWriter.h"

#include <ZephSelection/xml/XmlParser.h>

namespace zeph::detail {

CNumberElementWriter::CNumberElementWriter(const char16_t* name)
    : startTag(u"<%s>", name), endTag(u"</%s>", name) {}

bool CNumberElementWriter::Write(IStream* stream, double value) const {
    const bool opened = WriteText(stream, startTag);
    const bool number = opened && WriteFormatted(stream, u"%g", value);
    // The end tag is owed once the start tag was attempted, as an element writer owes it.
    const bool closed = WriteText(stream, endTag);
    return number && closed;
}

bool WriteNumberElement(IStream* stream, const char16_t* name, double value) {
    return CNumberElementWriter(name).Write(stream, value);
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

HRESULT WriteNumberGroup(IStream* stream, const char16_t* name, const CNumberField* fields,
                         std::size_t count) {
    CXmlElementWriter element(stream, name);
    if (!element.Opened()) {
        return E_OUTOFMEMORY;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (!WriteNumberElement(stream, fields[i].name, fields[i].value)) {
            return E_OUTOFMEMORY;
        }
    }
    return element.Close() ? S_OK : E_OUTOFMEMORY;
}

HRESULT ReadNumberGroup(CXmlParser* parser, const char16_t* name, const CNumberTarget* targets,
                        std::size_t count) {
    CXmlElementReader reader(parser, name);
    if (!reader.Enter()) {
        return E_FAIL;
    }
    parser->Next();
    for (std::size_t i = 0; i < count; ++i) {
        if (!ReadNumberElement(parser, targets[i].name, *targets[i].value)) {
            return E_FAIL;
        }
    }
    return reader.AtEnd() ? S_OK : E_FAIL;
}

} // namespace zeph::detail
