#include <ZephSelection/geometry/PointStrip.h>
#include <ZephSelection/geometry/TessellationInfo.h>
#include <ZephSelection/geometry/Transformer.h>
#include <ZephSelection/shapes/GeometryCircle.h>

#include "geometry/PointLayout.h"
#include "shapes/Magnitude.h"
#include "shapes/SameKind.h"
#include "shapes/ShapeHash.h"

#include <cmath>
#include <numbers>

namespace zeph {

using detail::Magnitude;
using detail::WidenBox;

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double TwoPi = 2 * std::numbers::pi;
constexpr int MinimumChords = 4;
constexpr int MaximumChords = 128;

// With n chords the largest distance between a chord and its arc is about
// radius * pi^2 / (2 n^2), so n = pi * sqrt(radius / (2 t)) keeps it near t. The comparisons
// are arranged so that a NaN, negative or infinite quotient lands inside the limits before
// any conversion to an integer happens.
int ChordCount(double radius, double tolerance) noexcept {
    const double chords = Pi * std::sqrt(radius / (2.0 * tolerance));
    if (!(chords >= MinimumChords)) {
        return MinimumChords;
    }
    if (chords >= MaximumChords) {
        return MaximumChords;
    }
    return static_cast<int>(chords);
}

} // namespace

CGeometryCircle::CGeometryCircle(double x, double y, double circleRadius) noexcept
    : centerX(x), centerY(y), radius(Magnitude(circleRadius)) {}

CGeometryCircle::~CGeometryCircle() = default;

void CGeometryCircle::GetCenter(double& x, double& y) const noexcept {
    x = centerX;
    y = centerY;
}

void CGeometryCircle::SetCenter(double x, double y) noexcept {
    Changing();
    centerX = x;
    centerY = y;
}

void CGeometryCircle::SetRadius(double newRadius) noexcept {
    Changing();
    radius = Magnitude(newRadius);
}

bool CGeometryCircle::Equals(const CMemberObject& other) const {
    if (&other == this) {
        return true;
    }
    const auto* circle = detail::AsKind<CGeometryCircle>(other);
    return circle != nullptr && centerX == circle->centerX && centerY == circle->centerY &&
           radius == circle->radius;
}

std::uint64_t CGeometryCircle::ValueHash() const noexcept {
    if (std::isnan(centerX) || std::isnan(centerY) || std::isnan(radius)) {
        return detail::CShapeHash::Identity(this);
    }
    using detail::CShapeHash;
    std::uint64_t hash = CShapeHash::Basis(GeometryCircle);
    for (const double value : {centerX, centerY, radius}) {
        hash = CShapeHash::Combine(hash, CShapeHash::Coordinate(value));
    }
    return hash;
}

CMemberObject& CGeometryCircle::Clone() const {
    return *new CGeometryCircle(centerX, centerY, radius);
}

bool CGeometryCircle::Tessellate(CPointStrip& strip, CTessellationInfo* info) const {
    const double tolerance =
        info != nullptr ? info->chordTolerance : CTessellationInfo::kDefaultChordTolerance;
    const int chords = ChordCount(radius, tolerance);
    if (!strip.Reserve(chords + 1)) {
        return false;
    }
    const double step = TwoPi / chords;
    // The angle is accumulated by repeated addition rather than computed as i * step: hosts
    // compare rings point for point, and the two differ in the last bits.
    // Room for every point was reserved above, so no AddPoint can fail.
    double angle = 0.0;
    for (int i = 0; i < chords; ++i) {
        static_cast<void>(
            strip.AddPoint(centerX + radius * std::cos(angle), centerY + radius * std::sin(angle)));
        angle += step;
    }
    // The closing point is the first one computed directly, so the ring closes exactly.
    static_cast<void>(strip.AddPoint(centerX + radius, centerY));
    return true;
}

bool CGeometryCircle::Bounds(double& minX, double& minY, double& maxX, double& maxY) const {
    WidenBox(centerX - radius, centerY - radius, minX, minY, maxX, maxY);
    WidenBox(centerX + radius, centerY + radius, minX, minY, maxX, maxY);
    return true;
}

bool CGeometryCircle::Transform(CTransformer& transformer) {
    Changing();
    double newX = 0.0;
    double newY = 0.0;
    if (!transformer.TransformPoint(centerX, centerY, newX, newY)) {
        return false;
    }
    double edgeX = 0.0;
    double edgeY = 0.0;
    if (!transformer.TransformPoint(centerX + radius, centerY, edgeX, edgeY)) {
        return false;
    }
    // The distance between the two images holds under rotation as well; hypot of a zero
    // vertical leg is the horizontal magnitude exactly, so a transformer that keeps the images
    // level gives the radius a horizontal measure would.
    centerX = newX;
    centerY = newY;
    radius = std::hypot(edgeX - newX, edgeY - newY);
    return true;
}

OutlineLocation CGeometryCircle::Locate(double x, double y, double tolerance) const {
    const double distance = std::hypot(x - centerX, y - centerY);
    const double reach = tolerance > 0 ? tolerance : 0.0;
    // NaN in the query or the circle fails every comparison and comes out outside.
    if (std::fabs(distance - std::fabs(radius)) <= reach) {
        return OutlineLocation::OnOutline;
    }
    return distance < std::fabs(radius) ? OutlineLocation::Inside : OutlineLocation::Outside;
}

} // namespace zeph
