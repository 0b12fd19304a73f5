#pragma once

#include <ZephSelection/geometry/PointLocation.h>
#include <ZephSelection/geometry/PointStrip.h>

#include <cmath>

namespace zeph::detail {

/// An axis-aligned box in drawing units.
struct CBox {
    double minX, minY, maxX, maxY;
};

/// Whether a coordinate of the segment `p`-`q` (each an x, y pair) is NaN.
inline bool HasNaN(const double* p, const double* q) noexcept {
    return std::isnan(p[0]) || std::isnan(p[1]) || std::isnan(q[0]) || std::isnan(q[1]);
}

/// What one segment contributes to the upward-ray classification of a point.
enum class Verdict { None, Vertex, Edge, Crossing };

/// Classifies T = (`tx`, `ty`) against the segment `p`-`q` for the ray from T towards
/// increasing y: Vertex when T equals an end (`p` first), Edge when T lies on a vertical
/// segment or within `CPointStrip::EdgeBand` vertically of the segment's line strictly inside
/// its x range and not below it, Crossing when the ray crosses the segment (through an end
/// only when the other end lies left of T), None otherwise. A segment with a NaN coordinate
/// gives None.
inline Verdict SegmentVerdict(double tx, double ty, const double* p, const double* q) noexcept {
    const double px = p[0];
    const double py = p[1];
    const double qx = q[0];
    const double qy = q[1];
    // T above the segment or beside it. Both ends beyond one side is the same test for
    // numbers; for a segment with a NaN, which gives None either way, it may go either way.
    if ((py < ty && qy < ty) || (px > tx && qx > tx) || (px < tx && qx < tx) || HasNaN(p, q)) {
        return Verdict::None;
    }
    if ((tx == px && ty == py) || (tx == qx && ty == qy)) {
        return Verdict::Vertex;
    }
    const double minY = py < qy ? py : qy;
    if (tx == px || tx == qx) {
        if (px == qx) {
            return ty >= minY ? Verdict::Edge : Verdict::None;
        }
        if (tx == px) {
            return ty < py && qx < tx ? Verdict::Crossing : Verdict::None;
        }
        return ty < qy && px < tx ? Verdict::Crossing : Verdict::None;
    }
    if (ty < minY) {
        return Verdict::Crossing;
    }
    const double dv = (ty - py) - (tx - px) * (qy - py) / (qx - px);
    if (dv < -CPointStrip::EdgeBand) {
        return Verdict::Crossing;
    }
    return dv <= CPointStrip::EdgeBand ? Verdict::Edge : Verdict::None;
}

inline double Cross(double ux, double uy, double vx, double vy) noexcept {
    return ux * vy - uy * vx;
}

inline bool SameStrictSign(double a, double b) noexcept {
    return (a > 0 && b > 0) || (a < 0 && b < 0);
}

/// Whether the query A-B, whose box is `query`, touches the strip segment `p`-`q`: boxes
/// that overlap or touch, then for a zero-length query an axis distance from the segment's
/// line below `CPointStrip::PointOnLineTolerance`, for any other query the orientation tests
/// (a zero orientation touches). A segment with a NaN coordinate never touches; the caller
/// rules out NaN in the query.
inline bool SegmentsTouch(const CBox& query, double ax, double ay, double bx, double by,
                          const double* p, const double* q) noexcept {
    const double px = p[0];
    const double py = p[1];
    const double qx = q[0];
    const double qy = q[1];
    // Boxes apart, written as both ends beyond one side of the query's box (see
    // SegmentVerdict); boxes that only touch go on.
    if ((px < query.minX && qx < query.minX) || (px > query.maxX && qx > query.maxX) ||
        (py < query.minY && qy < query.minY) || (py > query.maxY && qy > query.maxY) ||
        HasNaN(p, q)) {
        return false;
    }
    if (ax == bx && ay == by) {
        const double dx = qx - px;
        const double dy = qy - py;
        if (dx == 0 && dy == 0) {
            // A segment of zero length has no line to measure the distance from.
            return false;
        }
        const double e = std::fabs(dy) < std::fabs(dx) ? std::fabs((ax - px) / dx * dy + (py - ay))
                                                       : std::fabs((ay - py) / dy * dx + (px - ax));
        return e < CPointStrip::PointOnLineTolerance;
    }
    const double c1 = Cross(bx - ax, by - ay, px - ax, py - ay);
    const double c2 = Cross(bx - ax, by - ay, qx - ax, qy - ay);
    if (SameStrictSign(c1, c2)) {
        return false;
    }
    const double d1 = Cross(qx - px, qy - py, ax - px, ay - py);
    const double d2 = Cross(qx - px, qy - py, bx - px, by - py);
    return d1 == 0 || d2 == 0 || (d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0);
}

/// The crossing of the lines through A-B and `p`-`q`, stored in `x` and `y`; (0, 0) when they
/// are parallel.
inline void LineCrossing(double ax, double ay, double bx, double by, const double* p,
                         const double* q, double& x, double& y) noexcept {
    const double e1 = ay - by;
    const double e2 = bx - ax;
    const double g1 = -e1 * ax - e2 * ay;
    const double f1 = p[1] - q[1];
    const double f2 = q[0] - p[0];
    const double g2 = -f1 * p[0] - f2 * p[1];
    const double d = e1 * f2 - e2 * f1;
    if (d == 0) {
        x = 0;
        y = 0;
        return;
    }
    x = (g2 * e2 - g1 * f2) * (1 / d);
    y = (g1 * f1 - g2 * e1) * (1 / d);
}

/// Truncates toward zero to a whole number, as a conversion to a 32-bit integer does for the
/// values it can hold. Beyond that range the value keeps its own truncation rather than
/// overflowing a conversion; NaN and infinities pass through.
inline double Truncate(double value) noexcept {
    const double whole = std::trunc(value);
    // An integer has no negative zero.
    return whole == 0 ? 0.0 : whole;
}

/// The point of the segment `p`-`q` nearest T = (`tx`, `ty`), and its squared distance.
struct CClosestPoint {
    double squared;
    double x, y;
};

/// The point of the segment `p`-`q` nearest T, by orthogonal projection clamped to the
/// segment; T itself (distance 0) when it lies exactly on the segment by the orientation
/// test. A zero-length segment gives its point.
inline CClosestPoint ClosestOnSegment(double tx, double ty, const double* p,
                                      const double* q) noexcept {
    const double dx = q[0] - p[0];
    const double dy = q[1] - p[1];
    const double length = dx * dx + dy * dy;
    double x = p[0];
    double y = p[1];
    if (length > 0) {
        const double t = ((tx - p[0]) * dx + (ty - p[1]) * dy) / length;
        if (t >= 1) {
            x = q[0];
            y = q[1];
        } else if (t > 0) {
            if (Cross(dx, dy, tx - p[0], ty - p[1]) == 0) {
                return {0.0, tx, ty};
            }
            x = p[0] + t * dx;
            y = p[1] + t * dy;
        }
    }
    const double ex = tx - x;
    const double ey = ty - y;
    return {ex * ex + ey * ey, x, y};
}

/// Whether the ray from T towards increasing x crosses the segment `p`-`q`, counting each
/// end on the ray's line with the segment above it (half-open in y), so that a ring's vertex
/// on the ray counts once where the ring passes through it. A segment wholly right of T
/// crosses by the y test alone, one wholly left never does, and only the others take the side
/// from the orientation's sign. False for a segment with a NaN coordinate.
inline bool RightwardCrossing(double tx, double ty, const double* p, const double* q) noexcept {
    if ((p[1] > ty) == (q[1] > ty) || HasNaN(p, q)) {
        return false;
    }
    if (p[0] > tx && q[0] > tx) {
        return true;
    }
    if (p[0] < tx && q[0] < tx) {
        return false;
    }
    const double o = Cross(q[0] - p[0], q[1] - p[1], tx - p[0], ty - p[1]);
    return q[1] > p[1] ? o > 0 : o < 0;
}

/// Whether T lies within `reach` of the segment `p`-`q` by Euclidean distance.
inline bool SegmentWithin(double tx, double ty, const double* p, const double* q,
                          double reach) noexcept {
    const CClosestPoint closest = ClosestOnSegment(tx, ty, p, q);
    return std::hypot(tx - closest.x, ty - closest.y) <= reach;
}

/// Hands `hit` out as `CPointStrip::IntersectsSegment` does: false for no hit; otherwise true,
/// with the segment and the truncated intersection stored through each pointer that is not
/// null.
inline bool DeliverHit(const SegmentHit& hit, int* segmentIndex, double* intersectionX,
                       double* intersectionY) noexcept {
    if (!hit.Hit()) {
        return false;
    }
    if (segmentIndex != nullptr) {
        *segmentIndex = static_cast<int>(hit.segment);
    }
    if (intersectionX != nullptr) {
        *intersectionX = Truncate(hit.x);
    }
    if (intersectionY != nullptr) {
        *intersectionY = Truncate(hit.y);
    }
    return true;
}

} // namespace zeph::detail
