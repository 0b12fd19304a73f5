#pragma once

#include <ZephSelection/platform/Status.h>
#include <ZephSelection/platform/Stream.h>
#include <ZephSelection/shapes/GeometryMemberObject.h>
#include <ZephSelection/xml/XmlParser.h>

#include <memory>
#include <string_view>

namespace zeph::detail {

/// True when the parser's current node is a start tag named `name`.
bool AtStartTag(CXmlParser& parser, std::u16string_view name) noexcept;

/// One kind's claim on the parser's current start tag: S_FALSE, changing nothing, unless it is
/// named `name`; otherwise a new default `Shape` reads the element and, once the read is over,
/// goes to `*member` (owned by the caller whatever the status), and the read's status is
/// returned. An exception from the read destroys the shape and leaves `*member` unchanged.
template <class Shape>
HRESULT ClaimElement(CXmlParser* parser, CGeometryMemberObject** member, const char16_t* name) {
    if (parser == nullptr || member == nullptr) {
        return E_POINTER;
    }
    if (!AtStartTag(*parser, name)) {
        return S_FALSE;
    }
    auto shape = std::make_unique<Shape>();
    const HRESULT status = shape->Deserialize(parser);
    *member = shape.release();
    return status;
}

} // namespace zeph::detail
