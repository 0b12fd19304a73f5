#include <ZephSelection/shapes/GeometryCircle.h>
#include <ZephSelection/shapes/GeometryMemberObject.h>
#include <ZephSelection/shapes/GeometryPolygon.h>
#include <ZephSelection/shapes/GeometryPolyline.h>
#include <ZephSelection/shapes/GeometryRectangle.h>
#include <ZephSelection/xml/XmlParser.h>

#include <cfloat>

namespace zeph {

CGeometryMemberObject::~CGeometryMemberObject() = default;

void CGeometryMemberObject::InitBounds(double& minX, double& minY, double& maxX,
                                       double& maxY) noexcept {
    minX = DBL_MAX;
    minY = DBL_MAX;
    maxX = -DBL_MAX;
    maxY = -DBL_MAX;
}

HRESULT CGeometryMemberObject::CanDeserialize(CXmlParser* parser, CGeometryMemberObject** member) {
    if (parser == nullptr || member == nullptr) {
        return E_POINTER;
    }
    if (parser->Current().Type() != XmlNodeBeginElement) {
        return E_INVALIDARG;
    }
    using Claim = HRESULT (*)(CXmlParser*, CGeometryMemberObject**);
    static constexpr Claim kinds[] = {
        &CGeometryRectangle::CanDeserialize,
        &CGeometryCircle::CanDeserialize,
        &CGeometryPolyline::CanDeserialize,
        &CGeometryPolygon::CanDeserialize,
    };
    for (const Claim claim : kinds) {
        const HRESULT status = claim(parser, member);
        if (status != S_FALSE) {
            return status;
        }
    }
    return E_UNEXPECTED;
}

} // namespace zeph
