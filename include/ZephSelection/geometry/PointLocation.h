#pragma once

#include <ZephSelection/Export.h>
#include <ZephSelection/geometry/PointStrip.h>

#include <cstddef>
#include <span>

namespace zeph {

/// What the upward-ray walk of `RelationshipToPoint` finds for a point.
struct CRayLocation {
    /// The classification, as `CPointStrip::RelationshipToPoint` gives it.
    CPointStrip::PointRelationship relationship = CPointStrip::PointOutside;
    /// The segment that decided `PointOnVertex` or `PointOnEdge` (the first in order on
    /// which the point lies); -1 for the other classifications.
    std::ptrdiff_t segment = -1;
};

/// What the walk of `IntersectsSegment` finds for a query segment.
struct CSegmentHit {
    /// The first segment touched, -1 when none is.
    std::ptrdiff_t segment = -1;
    /// The intersection point, not truncated: the query point itself for a zero-length
    /// query, the crossing of the two lines otherwise, (0, 0) for parallel lines. Meaningful
    /// only when `segment` is not -1.
    double x = 0.0;
    double y = 0.0;

    /// Whether a segment was touched.
    bool Hit() const noexcept { return segment >= 0; }
};

/// Classifies (`x`, `y`) against the outline `points` (segment i runs from point i to point
/// i + 1, with no closing segment) by counting the segments that a ray from the point towards
/// increasing y crosses, exactly as `CPointStrip::RelationshipToPoint` does, and names the
/// segment that decided an on-vertex or on-edge answer. Fewer than two points, or a NaN
/// coordinate in the query, give `PointOutside`.
ZEPH_EXPORT CRayLocation RelationshipToPoint(std::span<const CStripPoint> points, double x,
                                             double y) noexcept;

/// Looks for the first segment of `points` numbered `start` or later that the segment
/// (`x1`, `y1`)-(`x2`, `y2`) touches, by the tests of `CPointStrip::IntersectsSegment`, and
/// gives the intersection point before truncation. No hit for fewer than two points, a
/// `start` outside 0 .. size - 2, or a NaN coordinate in the query.
ZEPH_EXPORT CSegmentHit IntersectsSegment(std::span<const CStripPoint> points, double x1, double y1,
                                          double x2, double y2, std::ptrdiff_t start = 0) noexcept;

} // namespace zeph
