#pragma once

#include <ZephSelection/platform/Status.h>
#include <ZephSelection/platform/Stream.h>
#include <ZephSelection/shapes/GeometryMemberObject.h>
#include <ZephSelection/xml/XmlParser.h>

#include "persistence/XmlElementReader.h"

#include <memory>

namespace zeph::detail {

/// One kind's claim on the parser's current start tag: S_FALSE, changing nothing, unless it is
/// named `name`; otherwise a new default `Shape` reads the element and, once the read is over,
/// goes to `*member` (owned by the caller whatever the status), and the read's status is
/// returned. An exception from the read destroys the shape and leaves `*member` unchanged.
template <class Shape>
HRESULT ClaimElement(CXmlParser* parser, CGeometryMemberObject** member, const char16_t* name) {
    if (parser == nullptr || member == nullptr) {
        return E_POINTER;
    }
    if (CurrentStartTag(*parser, name) == nullptr) {
        return S_FALSE;
    }
    auto shape = std::make_unique<Shape>();
    const HRESULT status = shape->Deserialize(parser);
    *member = shape.release();
    return status;
}

} // namespace zeph::detail
