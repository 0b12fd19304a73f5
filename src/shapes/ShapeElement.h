#pragma once

#include <ZephSelection/platform/Status.h>
#include <ZephSelection/platform/Stream.h>
#include <ZephSelection/shapes/GeometryMemberObject.h>
#include <ZephSelection/xml/XmlParser.h>

#include <cstddef>
#include <memory>
#include <string_view>

namespace zeph {

/// One number of a shape's element: its element name and its value.
struct CNumberField {
    const char16_t* name;
    double value;
};

/// One number a shape reads: its element name and where the value goes.
struct CNumberTarget {
    const char16_t* name;
    double* value;
};

/// Writes the element `name` holding one number element per field, in order, and closes it on
/// every path. Returns S_OK, or E_OUTOFMEMORY at the first number whose text the stream did
/// not take whole (later numbers are not written). `stream` and `name` must not be null.
HRESULT WriteNumberGroup(IStream* stream, const char16_t* name, const CNumberField* fields,
                         std::size_t count);

/// Reads the element `name` at the parser's current node, holding exactly the number elements
/// of `targets` in order; each value is stored as soon as it is read. Returns S_OK; E_FAIL
/// when the current node is not that start tag (parser unmoved) or the content differs
/// (parser moved past the element). `parser` and `name` must not be null.
HRESULT ReadNumberGroup(CXmlParser* parser, const char16_t* name, const CNumberTarget* targets,
                        std::size_t count);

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

} // namespace zeph
