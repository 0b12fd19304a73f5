#pragma once

// The predicates a selection applies to one shape: whether it holds a point, and whether it
// matches a region in window or crossing mode (`SelectionMode`).

#include <ZephSelection/Export.h>

namespace zeph {

class CGeometryMemberObject;
class CGeometrySet;

/// How a selection compares an item with its region.
enum class SelectionMode {
    /// The whole item lies inside the region (a window selection); touching the region's
    /// outline from inside counts.
    Within,
    /// The item touches or overlaps the region (a crossing selection).
    Crossing,
    /// The item's bounding box lies inside the bounding box of one of the region's shapes.
    BoundsWithin,
    /// The item's bounding box shares a point with the bounding box of one of the region's
    /// shapes.
    BoundsCrossing,
};

/// The tests behind picks and selections, on the shapes themselves.
///
/// Shapes are closed point sets: a circle is its disk (tested against its centre and radius,
/// never a chord ring); a rectangle the area within its four edges; a polygon the area its
/// ring of vertices encloses by the even-odd rule, outline included; a polyline the points of
/// its segments. Orientation signs are exact, so nearly collinear input never flips an
/// answer; distances (to a circle's centre, from a point to a segment) are rounded once.
///
/// - A self-intersecting polygon holds the points that the even-odd rule puts inside (the
///   lobes of a bow tie, not the hole of a pentagram), plus its whole outline.
/// - A collapsed rectangle (zero width or height) and a polygon whose vertices are collinear
///   are their segments; a polygon of one vertex, a polyline of one vertex and a circle of
///   radius 0 are one point. Repeated vertices add edges of length zero and change nothing.
/// - A shape without vertices, a coordinate that is NaN or infinite or beyond 1e150 in
///   magnitude, or a shape class none of the four kinds derives from, makes a shape that
///   matches nothing and is matched by nothing.
/// - A region of several shapes is their union for crossing: an item crosses it when it
///   crosses one of them. An item is within it when it lies wholly inside one of its shapes;
///   an item that only several overlapping shapes cover together is not within. A region
///   shape without area (a polyline, a collapsed rectangle) holds within it only items that
///   lie on its segments.
/// - Rounding of the distances (and of the midpoint at which Within tests each piece of an
///   item's edge between the region's vertices) aside, Within and Crossing are exact;
///   BoundsWithin and BoundsCrossing compare the boxes that the shapes' own `Bounds` give (a
///   circle's widened by one rounding step, so that it holds the whole disk).

/// True when the point (`x`, `y`) lies in `shape` or within `tolerance` (in drawing units) of
/// it, by Euclidean distance: inside a circle, rectangle or polygon, or near its outline;
/// near one of a polyline's segments. A negative `tolerance` counts as 0; a NaN point or
/// tolerance matches nothing. Exhausted memory raises `std::bad_alloc`.
ZEPH_EXPORT bool ShapeHoldsPoint(const CGeometryMemberObject& shape, double x, double y,
                                 double tolerance);

/// True when `shape` meets the region that the shapes of `region` cover together, as `mode`
/// asks (see `SelectionMode`). An empty region matches nothing. Exhausted memory raises
/// `std::bad_alloc`.
ZEPH_EXPORT bool ShapeMatchesRegion(const CGeometryMemberObject& shape, const CGeometrySet& region,
                                    SelectionMode mode);

} // namespace zeph
