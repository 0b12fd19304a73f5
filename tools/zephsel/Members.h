#pragma once

#include "ShapeArgument.h"

#include <ZephSelection/geometry/PointStrip.h>
#include <ZephSelection/shapes/GeometryMemberObject.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace zephsel {

/// A new shape made from `values`, owned by the caller. Throws a document error when
/// the library could not store a polygon's or polyline's vertices.
std::unique_ptr<zeph::CGeometryMemberObject> MakeShape(const ShapeValues& values);

/// The numbers that define `member`, in the order its element holds them: a circle's x, y
/// and radius, a rectangle's x1, y1, x2 and y2, x and y of each of a polygon's or polyline's
/// vertices in turn.
std::vector<double> DefiningValues(const zeph::CGeometryMemberObject& member);

/// The library's name of `member`'s kind: "circle", "rectangle", "polygon" or "polyline".
std::string KindName(const zeph::CGeometryMemberObject& member);

/// `member`'s defining values for people: "centre (1.5, -2), radius 0.25",
/// "corners (0, 0) and (10, 5)", "3 vertices: (0, 0) (4, 0) (4, 3)". At most `vertexLimit`
/// vertices are listed, followed by "... and N more" when there are more.
std::string DescribeValues(const zeph::CGeometryMemberObject& member,
                           std::size_t vertexLimit = static_cast<std::size_t>(-1));

/// What keeps `member` from being placed: "NaN" when a value that defines it is not a number,
/// else "infinite value" when one is infinite; empty when every value is finite.
std::string NonFiniteValue(const zeph::CGeometryMemberObject& member);

/// `member` as a JSON object: its kind and values ("x", "y", "radius"; "x1", "y1", "x2",
/// "y2"; or "points" as [x, y] pairs).
std::string DescribeJson(const zeph::CGeometryMemberObject& member);

/// The outline of a member: its tessellation, and whether the outline is a closed ring.
struct Outline {
    zeph::CPointStrip strip;
    bool closed = false;
};

/// Tessellates `member` with the chord tolerance `tolerance`. Throws a document error when
/// the strip cannot grow.
Outline Tessellate(const zeph::CGeometryMemberObject& member, double tolerance);

/// The most telling of two relationships of one point to several outlines: on a vertex, then
/// on an edge, inside, undetermined and outside.
zeph::CPointStrip::PointRelationship Strongest(zeph::CPointStrip::PointRelationship a,
                                               zeph::CPointStrip::PointRelationship b);

/// The default chord tolerance for tessellating circles, in drawing units.
inline constexpr double kDefaultTolerance = 0.5;

} // namespace zephsel
