#include <ZephSelection/geometry/PointLocation.h>

#include "geometry/SegmentTests.h"

#include <cfloat>
#include <cmath>
#include <cstddef>

namespace zeph {

using detail::CClosestPoint;
using detail::ClosestOnSegment;
using detail::Cross;
using detail::HasNaN;
using detail::RightwardCrossing;
using detail::SameStrictSign;
using detail::SegmentWithin;

namespace {

const double* At(std::span<const CStripPoint> points, std::size_t index) noexcept {
    return &points[index].x;
}

// Calls `visit(index, p, q)` for every segment of `points` read as `form` says.
template <typename Visit>
void ForEachSegment(std::span<const CStripPoint> points, OutlineForm form, Visit&& visit) {
    const std::size_t n = points.size();
    for (std::size_t i = 0; i + 1 < n; ++i) {
        visit(static_cast<std::ptrdiff_t>(i), At(points, i), At(points, i + 1));
    }
    if (form == OutlineForm::Ring && n >= 2 && !(points.back() == points.front())) {
        visit(static_cast<std::ptrdiff_t>(n - 1), At(points, n - 1), At(points, 0));
    }
}

bool Encloses(std::span<const CStripPoint> points, OutlineForm form) noexcept {
    switch (form) {
    case OutlineForm::Strip:
        return points.size() >= 2 && points.back() == points.front();
    case OutlineForm::Ring:
        return points.size() >= 3;
    case OutlineForm::Line:
        break;
    }
    return false;
}

// Whether R lies in the closed box of the segment `p`-`q`.
bool InBox(double rx, double ry, const double* p, const double* q) noexcept {
    return (rx >= p[0] || rx >= q[0]) && (rx <= p[0] || rx <= q[0]) && (ry >= p[1] || ry >= q[1]) &&
           (ry <= p[1] || ry <= q[1]);
}

} // namespace

SegmentDistance NearestSegment(std::span<const CStripPoint> points, double x, double y,
                               OutlineForm form) noexcept {
    SegmentDistance nearest;
    if (std::isnan(x) || std::isnan(y)) {
        return nearest;
    }
    double least = std::numeric_limits<double>::infinity();
    ForEachSegment(points, form, [&](std::ptrdiff_t i, const double* p, const double* q) {
        if (HasNaN(p, q)) {
            return;
        }
        const CClosestPoint closest = ClosestOnSegment(x, y, p, q);
        if (closest.squared < least || nearest.segment < 0) {
            least = closest.squared;
            nearest = {i, 0.0, closest.x, closest.y};
        }
    });
    if (nearest.segment >= 0) {
        // From the nearest point, not the squared figure, so that a distance beyond the range
        // of its square stays finite.
        nearest.distance = std::hypot(x - nearest.x, y - nearest.y);
    }
    return nearest;
}

OutlineLocation Locate(std::span<const CStripPoint> points, double x, double y, double tolerance,
                       OutlineForm form) noexcept {
    if (std::isnan(x) || std::isnan(y)) {
        return OutlineLocation::Outside;
    }
    const double reach = tolerance > 0 ? tolerance : 0.0;
    // A point or segment farther than this on one axis is beyond reach whatever the rounding
    // of its distance, which is then not worth measuring; the margin grows with the
    // coordinates, whose rounding it covers.
    const double margin = reach + 8 * DBL_EPSILON * (std::fabs(x) + std::fabs(y) + reach) + DBL_MIN;
    for (const CStripPoint p : points) {
        if (std::fabs(p.x - x) <= margin + 8 * DBL_EPSILON * std::fabs(p.x) &&
            std::fabs(p.y - y) <= margin + 8 * DBL_EPSILON * std::fabs(p.y) &&
            std::hypot(x - p.x, y - p.y) <= reach) {
            return OutlineLocation::OnVertex;
        }
    }
    bool onOutline = false;
    bool inside = false;
    ForEachSegment(points, form, [&](std::ptrdiff_t, const double* p, const double* q) {
        inside ^= RightwardCrossing(x, y, p, q);
        if (onOutline) {
            return;
        }
        const double slack =
            margin + 8 * DBL_EPSILON *
                         (std::fabs(p[0]) + std::fabs(q[0]) + std::fabs(p[1]) + std::fabs(q[1]));
        if ((p[0] - x > slack && q[0] - x > slack) || (x - p[0] > slack && x - q[0] > slack) ||
            (p[1] - y > slack && q[1] - y > slack) || (y - p[1] > slack && y - q[1] > slack)) {
            return;
        }
        onOutline = !HasNaN(p, q) && SegmentWithin(x, y, p, q, reach);
    });
    if (onOutline) {
        return OutlineLocation::OnOutline;
    }
    // A ring's closing segment is among the segments; a strip encloses only when closed.
    return Encloses(points, form) && inside ? OutlineLocation::Inside : OutlineLocation::Outside;
}

SegmentHit FirstIntersection(std::span<const CStripPoint> points, double x1, double y1, double x2,
                             double y2, std::ptrdiff_t start) noexcept {
    const auto segments = static_cast<std::ptrdiff_t>(points.size()) - 1;
    if (segments < 1 || start < 0 || start >= segments || std::isnan(x1) || std::isnan(y1) ||
        std::isnan(x2) || std::isnan(y2)) {
        return {};
    }
    const double a[] = {x1, y1};
    const double b[] = {x2, y2};
    const double minX = x1 < x2 ? x1 : x2;
    const double maxX = x1 < x2 ? x2 : x1;
    const double minY = y1 < y2 ? y1 : y2;
    const double maxY = y1 < y2 ? y2 : y1;
    for (std::ptrdiff_t i = start; i < segments; ++i) {
        const double* p = At(points, static_cast<std::size_t>(i));
        const double* q = p + 2;
        if ((p[0] < minX && q[0] < minX) || (p[0] > maxX && q[0] > maxX) ||
            (p[1] < minY && q[1] < minY) || (p[1] > maxY && q[1] > maxY) || HasNaN(p, q)) {
            continue;
        }
        const double c1 = Cross(x2 - x1, y2 - y1, p[0] - x1, p[1] - y1);
        const double c2 = Cross(x2 - x1, y2 - y1, q[0] - x1, q[1] - y1);
        const double d1 = Cross(q[0] - p[0], q[1] - p[1], x1 - p[0], y1 - p[1]);
        const double d2 = Cross(q[0] - p[0], q[1] - p[1], x2 - p[0], y2 - p[1]);
        if (SameStrictSign(c1, c2) || SameStrictSign(d1, d2)) {
            continue;
        }
        if (d1 == 0 && d2 == 0 && c1 == 0 && c2 == 0) {
            // On one line, with boxes that meet: the overlap's point nearest A is A itself when
            // A lies on P-Q, otherwise the nearer of the ends of P-Q that lie on A-B.
            if (InBox(x1, y1, p, q)) {
                return {i, x1, y1};
            }
            const bool pOn = InBox(p[0], p[1], a, b);
            const bool qOn = InBox(q[0], q[1], a, b);
            const double pd = std::hypot(p[0] - x1, p[1] - y1);
            const double qd = std::hypot(q[0] - x1, q[1] - y1);
            if (!pOn && !qOn) {
                continue;
            }
            const double* end = pOn && (!qOn || pd <= qd) ? p : q;
            return {i, end[0], end[1]};
        }
        if (d1 == 0) {
            return {i, x1, y1};
        }
        if (d2 == 0) {
            return {i, x2, y2};
        }
        if (c1 == 0) {
            return {i, p[0], p[1]};
        }
        if (c2 == 0) {
            return {i, q[0], q[1]};
        }
        const double t = d1 / (d1 - d2);
        return {i, x1 + t * (x2 - x1), y1 + t * (y2 - y1)};
    }
    return {};
}

} // namespace zeph
