/*
 * Maps the shapes to XML elements and back: rectangles and circles as groups of named numbers,
 * polylines and polygons through their vertices. To read, CGeometryMemberObject::CanDeserialize
 * offers the current start tag to one kind after another, and the kind whose element name matches
 * creates a shape through ClaimElement and runs its Deserialize.
 */
#include <ZephSelection/shapes/GeometryCircle.h>
#include <ZephSelection/shapes/GeometryMemberObject.h>
#include <ZephSelection/shapes/GeometryPolygon.h>
#include <ZephSelection/shapes/GeometryPolyline.h>
#include <ZephSelection/shapes/GeometryRectangle.h>
#include <ZephSelection/xml/XmlParser.h>

#include "document/ShapeElement.h"
#include "persistence/NumberElement.h"
#include "shapes/Magnitude.h"

#include <iterator>

namespace zeph {

using detail::ClaimElement;
using detail::CNumberField;
using detail::CNumberTarget;
using detail::Magnitude;
using detail::ReadNumberGroup;
using detail::WriteNumberGroup;

HRESULT CGeometryMemberObject::CanDeserialize(CXmlParser* parser, CGeometryMemberObject** member) {
    if (parser == nullptr || member == nullptr) {
        return E_POINTER;
    }
    // Tells a wrongly placed parser, E_INVALIDARG, from a start tag that no kind knows,
    // E_UNEXPECTED below.
    if (parser->Current().Type() != XmlNodeBeginElement) {
        return E_INVALIDARG;
    }
    using Claim = HRESULT (*)(CXmlParser*, CGeometryMemberObject**);
    // The four element names differ, so the order does not affect the result. A new kind must be
    // listed here to be found.
    static constexpr Claim kinds[] = {
        &CGeometryRectangle::CanDeserialize,
        &CGeometryCircle::CanDeserialize,
        &CGeometryPolyline::CanDeserialize,
        &CGeometryPolygon::CanDeserialize,
    };
    for (const Claim claim : kinds) {
        const HRESULT status = claim(parser, member);
        // S_FALSE is a success code, so SUCCEEDED could not tell it from a finished read. For an
        // element l the rectangle and circle return S_FALSE, the polyline claims it and the
        // polygon is never asked. A failed read ends the search too, with the shape already in
        // *member for the caller to release.
        if (status != S_FALSE) {
            return status;
        }
    }
    return E_UNEXPECTED;
}

HRESULT CGeometryRectangle::Serialize(IStream* stream) const {
    return Serialize(stream, detail::kCompactNumbers);
}

HRESULT CGeometryRectangle::Serialize(IStream* stream, const WriteOptions& options) const {
    if (stream == nullptr) {
        return E_POINTER;
    }
    // These names must match the targets in Deserialize, or a written rectangle would not read
    // back.
    const CNumberField fields[] = {{u"x1", x1}, {u"y1", y1}, {u"x2", x2}, {u"y2", y2}};
    return WriteNumberGroup(stream, u"r", fields, std::size(fields), options);
}

HRESULT CGeometryRectangle::Deserialize(CXmlParser* parser) {
    // Called before any coordinate is overwritten, and even when the parser turns out to be null.
    Changing();
    if (parser == nullptr) {
        return E_POINTER;
    }
    const CNumberTarget targets[] = {{u"x1", &x1}, {u"y1", &y1}, {u"x2", &x2}, {u"y2", &y2}};
    return ReadNumberGroup(parser, u"r", targets, std::size(targets));
}

HRESULT CGeometryRectangle::CanDeserialize(CXmlParser* parser, CGeometryMemberObject** member) {
    return ClaimElement<CGeometryRectangle>(parser, member, u"r");
}

HRESULT CGeometryCircle::Serialize(IStream* stream) const {
    return Serialize(stream, detail::kCompactNumbers);
}

HRESULT CGeometryCircle::Serialize(IStream* stream, const WriteOptions& options) const {
    if (stream == nullptr) {
        return E_POINTER;
    }
    const CNumberField fields[] = {{u"x", centerX}, {u"y", centerY}, {u"radius", radius}};
    return WriteNumberGroup(stream, u"c", fields, std::size(fields), options);
}

HRESULT CGeometryCircle::Deserialize(CXmlParser* parser) {
    Changing();
    if (parser == nullptr) {
        return E_POINTER;
    }
    const CNumberTarget targets[] = {{u"x", &centerX}, {u"y", &centerY}, {u"radius", &radius}};
    const HRESULT status = ReadNumberGroup(parser, u"c", targets, std::size(targets));
    // Runs before the status is returned, so the radius goes through Magnitude after a failed read
    // as well.
    radius = Magnitude(radius);
    return status;
}

HRESULT CGeometryCircle::CanDeserialize(CXmlParser* parser, CGeometryMemberObject** member) {
    return ClaimElement<CGeometryCircle>(parser, member, u"c");
}

HRESULT CGeometryPolyline::Serialize(IStream* stream) const {
    return vertices.Serialize(stream, u"l");
}

HRESULT CGeometryPolyline::Serialize(IStream* stream, const WriteOptions& options) const {
    return vertices.Serialize(stream, u"l", options);
}

HRESULT CGeometryPolyline::Deserialize(CXmlParser* parser) {
    Changing();
    return vertices.Deserialize(parser, u"l");
}

HRESULT CGeometryPolyline::CanDeserialize(CXmlParser* parser, CGeometryMemberObject** member) {
    return ClaimElement<CGeometryPolyline>(parser, member, u"l");
}

HRESULT CGeometryPolygon::Serialize(IStream* stream) const {
    // The body is written just as for a polyline; only the name p tells the two kinds apart on
    // reading.
    return vertices.Serialize(stream, u"p");
}

HRESULT CGeometryPolygon::Serialize(IStream* stream, const WriteOptions& options) const {
    return vertices.Serialize(stream, u"p", options);
}

HRESULT CGeometryPolygon::Deserialize(CXmlParser* parser) {
    Changing();
    return vertices.Deserialize(parser, u"p");
}

HRESULT CGeometryPolygon::CanDeserialize(CXmlParser* parser, CGeometryMemberObject** member) {
    // ClaimElement matches this name first and Deserialize then passes its own literal, so the two
    // must stay equal.
    return ClaimElement<CGeometryPolygon>(parser, member, u"p");
}

} // namespace zeph
