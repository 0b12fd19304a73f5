#include <ZephSelection/shapes/GeometryCircle.h>
#include <ZephSelection/shapes/GeometryMemberObject.h>
#include <ZephSelection/shapes/GeometryPolygon.h>
#include <ZephSelection/shapes/GeometryPolyline.h>
#include <ZephSelection/shapes/GeometryRectangle.h>

#include "shapes/ShapeHash.h"
#include "shapes/ShapeWatcher.h"

#include <typeinfo>

#include <cfloat>

namespace zeph {

CGeometryMemberObject::~CGeometryMemberObject() = default;

void CGeometryMemberObject::NotifyWatcher() noexcept {
    watcher->ShapeChanging(*this);
}

const char* GeometryTypeName(GeometryType type) noexcept {
    switch (type) {
    case GeometryRectangle:
        return "rectangle";
    case GeometryPolyline:
        return "polyline";
    case GeometryPolygon:
        return "polygon";
    case GeometryCircle:
        return "circle";
    }
    return "";
}

void CGeometryMemberObject::InitBounds(double& minX, double& minY, double& maxX,
                                       double& maxY) noexcept {
    minX = DBL_MAX;
    minY = DBL_MAX;
    maxX = -DBL_MAX;
    maxY = -DBL_MAX;
}

namespace detail {

bool CShapeHash::Of(const CMemberObject& member, std::uint64_t& hash) noexcept {
    // Only the exact classes: a host's subclass may compare otherwise than its base.
    const std::type_info& type = typeid(member);
    if (type == typeid(CGeometryCircle)) {
        hash = static_cast<const CGeometryCircle&>(member).ValueHash();
    } else if (type == typeid(CGeometryRectangle)) {
        hash = static_cast<const CGeometryRectangle&>(member).ValueHash();
    } else if (type == typeid(CGeometryPolygon)) {
        hash = static_cast<const CGeometryPolygon&>(member).ValueHash();
    } else if (type == typeid(CGeometryPolyline)) {
        hash = static_cast<const CGeometryPolyline&>(member).ValueHash();
    } else {
        return false;
    }
    return true;
}

} // namespace detail

} // namespace zeph
