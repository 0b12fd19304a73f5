#pragma once

// Point location over a run of points, without a strip object: the ray walk that classifies a
// point, segment intersection, the nearest segment and the location of a point against an
// outline read as a ring or as a line.

#include <ZephSelection/Export.h>
#include <ZephSelection/geometry/PointStrip.h>

#include <cstddef>
#include <limits>
#include <span>

namespace zeph {

/// What the upward-ray walk of `RelationshipToPoint` finds for a point.
struct RayLocation {
    /// The classification, as `CPointStrip::RelationshipToPoint` gives it.
    CPointStrip::PointRelationship relationship = CPointStrip::PointOutside;
    /// The segment that decided `PointOnVertex` or `PointOnEdge` (the first in order on
    /// which the point lies); -1 for the other classifications.
    std::ptrdiff_t segment = -1;
};

/// What the walk of `IntersectsSegment` finds for a query segment.
struct SegmentHit {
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
ZEPH_EXPORT RayLocation RelationshipToPoint(std::span<const CStripPoint> points, double x,
                                            double y) noexcept;

/// Looks for the first segment of `points` numbered `start` or later that the segment
/// (`x1`, `y1`)-(`x2`, `y2`) touches, by the tests of `CPointStrip::IntersectsSegment`, and
/// gives the intersection point before truncation. No hit for fewer than two points, a
/// `start` outside 0 .. size - 2, or a NaN coordinate in the query.
ZEPH_EXPORT SegmentHit IntersectsSegment(std::span<const CStripPoint> points, double x1, double y1,
                                         double x2, double y2, std::ptrdiff_t start = 0) noexcept;

/// Where a point lies against an outline by its Euclidean distance, as `Locate` answers.
enum class OutlineLocation {
    /// Farther than the tolerance from the outline, and not enclosed by it.
    Outside,
    /// Farther than the tolerance from the outline, and enclosed by it (even-odd rule).
    Inside,
    /// Within the tolerance of a segment, but not of a vertex.
    OnOutline,
    /// Within the tolerance of a vertex.
    OnVertex
};

/// How `Locate` and `NearestSegment` read a run of points.
enum class OutlineForm {
    /// As a strip: segment i runs from point i to point i + 1, and the outline encloses
    /// anything only when its last point equals its first.
    Strip,
    /// As a ring: the strip's segments and, when the last point differs from the first, a
    /// closing segment (numbered size - 1) from the last point back to the first.
    Ring,
    /// As a line: the strip's segments, enclosing nothing even when it returns to its start.
    Line
};

/// The segment of an outline nearest a point, as `NearestSegment` finds it.
struct SegmentDistance {
    /// The nearest segment (the first of equally near ones); -1 when the outline has no
    /// segment without a NaN coordinate.
    std::ptrdiff_t segment = -1;
    /// The Euclidean distance from the point to that segment, in drawing units; infinite
    /// when there is no segment.
    double distance = std::numeric_limits<double>::infinity();
    /// The point of the segment nearest the query point.
    double x = 0.0;
    double y = 0.0;
};

/// The segment of `points`, read as `form` says, nearest (`x`, `y`) by Euclidean distance,
/// and the nearest point on it, for snapping and hover feedback. Segments with a NaN
/// coordinate are passed over; a NaN query finds no segment.
ZEPH_EXPORT SegmentDistance NearestSegment(std::span<const CStripPoint> points, double x, double y,
                                           OutlineForm form = OutlineForm::Strip) noexcept;

/// Locates (`x`, `y`) against the outline `points`, read as `form` says, by true Euclidean
/// distance, in the caller's units and with no blind direction: `OnVertex` within
/// `tolerance` of a point, else `OnOutline` within `tolerance` of a segment, else `Inside`
/// or `Outside` by the even-odd rule (always `Outside` for an outline that encloses
/// nothing). A negative or NaN `tolerance` counts as 0, which leaves only points exactly on
/// the outline on it. A NaN query is `Outside`; points and segments with a NaN coordinate are
/// passed over.
ZEPH_EXPORT OutlineLocation Locate(std::span<const CStripPoint> points, double x, double y,
                                   double tolerance,
                                   OutlineForm form = OutlineForm::Strip) noexcept;

/// Looks for the first segment of `points` numbered `start` or later that the closed segment
/// (`x1`, `y1`)-(`x2`, `y2`) meets exactly, with no tolerance (a zero-length query meets a
/// segment it lies on), and gives the meeting point as doubles, not truncated: the crossing
/// point, a shared end itself, or for overlapping collinear segments the point of the overlap
/// nearest (`x1`, `y1`). No hit for fewer than two points, a `start` outside 0 .. size - 2, or
/// a NaN coordinate in the query; segments with a NaN coordinate are never met.
ZEPH_EXPORT SegmentHit FirstIntersection(std::span<const CStripPoint> points, double x1, double y1,
                                         double x2, double y2, std::ptrdiff_t start = 0) noexcept;

} // namespace zeph
