#include "document/GeometrySetReading.h"

#include <ZephSelection/sets/GeometrySet.h>
#include <ZephSelection/xml/XmlParser.h>

#include "persistence/XmlElementReader.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

namespace zeph {

using detail::CXmlElementReader;

HRESULT CGeometrySet::Deserialize(CXmlParser* parser, const char16_t* name) {
    if (parser == nullptr) {
        return E_POINTER;
    }
    detail::CSetReadReport report;
    return detail::ReadGeometrySet(*this, *parser, name, report);
}

HRESULT detail::ReadGeometrySet(CGeometrySet& set, CXmlParser& parser, const char16_t* name,
                                CSetReadReport& report) {
    if (name == nullptr) {
        name = u"GeometrySet";
    }
    CXmlElementReader reader(&parser, name);
    CXmlNode* startTag = nullptr;
    if (!reader.Enter(&startTag)) {
        return E_FAIL;
    }
    const CXmlNode& setTag = *startTag;
    // A set in the empty-element form is at its end at once: it holds no shape.
    if (static_cast<const CXmlBeginElement&>(setTag).IsEmpty()) {
        report.lastNode = setTag.Start();
        report.lastNodeLength = static_cast<std::size_t>(setTag.Length());
        static_cast<void>(parser.Next());
        return S_OK;
    }
    if (!parser.Next()) {
        // The text ends with the set's start tag, which is still the current node: no kind
        // claims it.
        report.member = 1;
        report.fault = SetReadFault::EndOfText;
        return E_UNEXPECTED;
    }
    const auto stop = [&](SetReadFault fault, HRESULT status) {
        report.fault = fault;
        report.member += 1;
        report.node = parser.Current().Start();
        // A shape read that met the end of the text stays on the shape's own end tag, the
        // text's last node: the set's end tag is what is missing.
        if (fault == SetReadFault::StrayEndTag && report.member > 1 &&
            static_cast<std::size_t>(parser.Position()) + 1 >= parser.Text().size() &&
            static_cast<const CXmlEndElement&>(parser.Current()).NameView() == report.element) {
            report.fault = SetReadFault::EndOfText;
            report.node = nullptr;
        }
        return status;
    };
    for (;;) {
        if (reader.AtEnd()) {
            report.lastNode = parser.Current().Start();
            report.lastNodeLength = static_cast<std::size_t>(parser.Current().Length());
            return S_OK;
        }
        const CXmlNode& node = parser.Current();
        if (node.Type() != XmlNodeBeginElement) {
            return stop(node.Type() == XmlNodeEndElement ? SetReadFault::StrayEndTag
                                                         : SetReadFault::NotAStartTag,
                        E_INVALIDARG);
        }
        report.element = static_cast<const CXmlBeginElement&>(node).NameView();
        const char16_t* memberStart = node.Start();
        const std::int32_t before = parser.Position();
        // Owns the shape a kind hands out until the set takes it, so that neither a refused
        // shape nor an exception leaks it.
        std::unique_ptr<CGeometryMemberObject> pending;
        const HRESULT status = CGeometryMemberObject::CanDeserialize(&parser, pending);
        if (FAILED(status)) {
            report.fault = status == E_UNEXPECTED && pending == nullptr ? SetReadFault::Unclaimed
                                                                        : SetReadFault::Shape;
            report.member += 1;
            report.node = memberStart;
            return status;
        }
        report.member += 1;
        // A shape equal to one already held is dropped (`pending` keeps it and destroys it)
        // and the rest of the set is still read. The set's own index answers, so reading a
        // large set stays linear in its size; should linking fail, `pending` still owns the
        // shape.
        if (!set.Add(std::move(pending))) {
            report.dropped += 1;
        }
        // Every successful step of the parser moves it on; a shape read that left it in place
        // met the end of the text inside the set, and reading it again would never end.
        if (parser.Position() == before) {
            report.fault = SetReadFault::EndOfText;
            report.node = nullptr;
            return E_FAIL;
        }
    }
}

} // namespace zeph
