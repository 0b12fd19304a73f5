/*
 * Stores two opposite corners exactly as given and derives the other two when an outline is
 * needed. Nothing sorts the corners unless Normalize is called, so the geometry methods accept
 * them in either order, while Equals and ValueHash treat a different order as a different value.
 * Methods that change a corner call Changing() first, while the old values are still in place.
 */
#include <ZephSelection/geometry/PointStrip.h>
#include <ZephSelection/geometry/Transformer.h>
#include <ZephSelection/shapes/GeometryRectangle.h>

#include "geometry/PointLayout.h"
#include "shapes/SameKind.h"
#include "shapes/ShapeHash.h"

#include <cmath>
#include <utility>

namespace zeph {

using detail::WidenBox;

CGeometryRectangle::CGeometryRectangle(double firstX, double firstY, double secondX,
                                       double secondY) noexcept
    : x1(firstX), y1(firstY), x2(secondX), y2(secondY) {}

CGeometryRectangle::~CGeometryRectangle() = default;

void CGeometryRectangle::GetRectangle(double& outX1, double& outY1, double& outX2,
                                      double& outY2) const noexcept {
    outX1 = x1;
    outY1 = y1;
    outX2 = x2;
    outY2 = y2;
}

void CGeometryRectangle::SetRectangle(double newX1, double newY1, double newX2,
                                      double newY2) noexcept {
    Changing();
    x1 = newX1;
    y1 = newY1;
    x2 = newX2;
    y2 = newY2;
}

// Puts the smaller x first, and y in the direction asked for. With yAscending false, y1 = 2 and y2
// = 5 are swapped to 5 and 2, while 5 and 2 stay; equal values are swapped too, without effect.
void CGeometryRectangle::Normalize(bool yAscending) noexcept {
    Changing();
    if (x1 > x2) {
        std::swap(x1, x2);
    }
    if (yAscending ? (y1 > y2) : !(y1 > y2)) {
        std::swap(y1, y2);
    }
}

// Compares stored corners, not the area covered: (0, 0, 4, 2) and (4, 2, 0, 0) span the same
// rectangle but are unequal. The address test comes first so that a rectangle with a NaN corner
// still equals itself.
bool CGeometryRectangle::Equals(const CMemberObject& other) const {
    if (&other == this) {
        return true;
    }
    const auto* rectangle = detail::AsKind<CGeometryRectangle>(other);
    return rectangle != nullptr && x1 == rectangle->x1 && y1 == rectangle->y1 &&
           x2 == rectangle->x2 && y2 == rectangle->y2;
}

std::uint64_t CGeometryRectangle::ValueHash() const noexcept {
    // A NaN makes the rectangle equal to itself alone, so its address serves as the hash.
    if (std::isnan(x1) || std::isnan(y1) || std::isnan(x2) || std::isnan(y2)) {
        return detail::CShapeHash::Identity(this);
    }
    using detail::CShapeHash;
    std::uint64_t hash = CShapeHash::Basis(GeometryRectangle);
    // The order of the four values matters to Combine, just as Equals compares them field by
    // field.
    for (const double value : {x1, y1, x2, y2}) {
        hash = CShapeHash::Combine(hash, CShapeHash::Coordinate(value));
    }
    return hash;
}

CMemberObject& CGeometryRectangle::Clone() const {
    return *new CGeometryRectangle(x1, y1, x2, y2);
}

bool CGeometryRectangle::Tessellate(CPointStrip& strip, CTessellationInfo*) const {
    // Reserving for the whole ring first means a refusal cannot leave part of an outline in the
    // strip.
    if (!strip.Reserve(5)) {
        return false;
    }
    // Room for the five points was reserved: adding cannot fail.
    static_cast<void>(strip.AddPoint(x1, y1));
    // From (x1, y1) the ring runs along y first, then x: corners (0, 0) and (4, 2) give (0, 0),
    // (0, 2), (4, 2), (4, 0) and (0, 0) again.
    static_cast<void>(strip.AddPoint(x1, y2));
    static_cast<void>(strip.AddPoint(x2, y2));
    static_cast<void>(strip.AddPoint(x2, y1));
    static_cast<void>(strip.AddPoint(x1, y1));
    return true;
}

bool CGeometryRectangle::Bounds(double& minX, double& minY, double& maxX, double& maxY) const {
    // Corners need not be ordered, so each one widens the box on its own.
    WidenBox(x1, y1, minX, minY, maxX, maxY);
    // Two opposite corners suffice, since the other two only recombine their x and y values.
    WidenBox(x2, y2, minX, minY, maxX, maxY);
    return true;
}

bool CGeometryRectangle::Transform(CTransformer& transformer) {
    Changing();
    // Each corner's fields are at once the inputs and the outputs of the mapping.
    if (!transformer.TransformPoint(x1, y1, x1, y1)) {
        return false;
    }
    // Only the stored corners are mapped, so the result is again an axis-parallel rectangle
    // between them, even under a rotation.
    return transformer.TransformPoint(x2, y2, x2, y2);
}

OutlineLocation CGeometryRectangle::Locate(double x, double y, double tolerance) const {
    // Same corner order as Tessellate, with the first corner repeated to close the ring.
    const CStripPoint ring[] = {{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}, {x1, y1}};
    return zeph::Locate(ring, x, y, tolerance);
}

} // namespace zeph
