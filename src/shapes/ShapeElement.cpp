#include "shapes/ShapeElement.h"

#include "persistence/NumberElement.h"
#include "persistence/XmlElementReader.h"
#include "xml/XmlElementWriter.h"

namespace zeph {

HRESULT WriteNumberGroup(IStream* stream, const char16_t* name, const CNumberField* fields,
                         std::size_t count) {
    const CXmlElementWriter element(stream, name);
    for (std::size_t i = 0; i < count; ++i) {
        if (!WriteNumberElement(stream, fields[i].name, fields[i].value)) {
            return E_OUTOFMEMORY;
        }
    }
    return S_OK;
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

bool AtStartTag(CXmlParser& parser, std::u16string_view name) noexcept {
    const CXmlNode& node = parser.Current();
    return node.Type() == XmlNodeBeginElement &&
           static_cast<const CXmlBeginElement&>(node).NameView() == name;
}

} // namespace zeph
