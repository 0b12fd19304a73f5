#include <ZephSelection/geometry/PointStrip.h>

#include <cmath>
#include <cstddef>

namespace zeph {

namespace {

enum class Verdict { None, Vertex, Edge, Crossing };

// Classifies T against the segment P-Q for the upward ray cast of RelationshipToPoint.
// Every test is written so that a NaN coordinate falls through to None.
Verdict SegmentVerdict(double tx, double ty, double px, double py, double qx, double qy) noexcept {
    if (std::isnan(px) || std::isnan(py) || std::isnan(qx) || std::isnan(qy)) {
        return Verdict::None;
    }
    const double minX = px < qx ? px : qx;
    const double maxX = px < qx ? qx : px;
    const double minY = py < qy ? py : qy;
    const double maxY = py < qy ? qy : py;
    if (ty > maxY || tx < minX || tx > maxX) {
        return Verdict::None;
    }
    if ((tx == px && ty == py) || (tx == qx && ty == qy)) {
        return Verdict::Vertex;
    }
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
    if (dv <= CPointStrip::EdgeBand) {
        return Verdict::Edge;
    }
    return Verdict::None;
}

bool BothSameSign(double a, double b) noexcept {
    return (a > 0 && b > 0) || (a < 0 && b < 0);
}

double Cross(double ux, double uy, double vx, double vy) noexcept {
    return ux * vy - uy * vx;
}

// Whether the query A-B touches the strip segment P-Q. A segment with a NaN coordinate
// never does; the query's own coordinates are checked once by the caller.
bool SegmentsTouch(double ax, double ay, double bx, double by, double px, double py, double qx,
                   double qy) noexcept {
    if (std::isnan(px) || std::isnan(py) || std::isnan(qx) || std::isnan(qy)) {
        return false;
    }
    const double queryMinX = ax < bx ? ax : bx;
    const double queryMaxX = ax < bx ? bx : ax;
    const double queryMinY = ay < by ? ay : by;
    const double queryMaxY = ay < by ? by : ay;
    if (queryMaxX < (px < qx ? px : qx) || queryMinX > (px < qx ? qx : px) ||
        queryMaxY < (py < qy ? py : qy) || queryMinY > (py < qy ? qy : py)) {
        return false;
    }
    if (ax == bx && ay == by) {
        const double dx = qx - px;
        const double dy = qy - py;
        if (dx == 0 && dy == 0) {
            // A degenerate strip segment has no line to measure against.
            return false;
        }
        const double e = std::fabs(dy) < std::fabs(dx) ? std::fabs((ax - px) / dx * dy + (py - ay))
                                                       : std::fabs((ay - py) / dy * dx + (px - ax));
        return e < CPointStrip::PointOnLineTolerance;
    }
    const double c1 = Cross(bx - ax, by - ay, px - ax, py - ay);
    const double c2 = Cross(bx - ax, by - ay, qx - ax, qy - ay);
    if (c1 != 0 && c2 != 0 && BothSameSign(c1, c2)) {
        return false;
    }
    const double d1 = Cross(qx - px, qy - py, ax - px, ay - py);
    const double d2 = Cross(qx - px, qy - py, bx - px, by - py);
    if (d1 == 0 || d2 == 0) {
        return true;
    }
    return (d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0);
}

// Truncates toward zero and delivers the whole number as a double, as a conversion to a
// 32-bit integer would for values in its range. Values beyond that range keep their own
// truncation instead of overflowing the conversion; NaN and infinities pass through.
double Truncate(double value) noexcept {
    const double whole = std::trunc(value);
    // An integer conversion has no negative zero.
    return whole == 0 ? 0.0 : whole;
}

} // namespace

bool CPointStrip::Bounds(double& minX, double& minY, double& maxX, double& maxY) const noexcept {
    if (count <= 0) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        const double x = buffer[2 * static_cast<std::size_t>(i)];
        const double y = buffer[2 * static_cast<std::size_t>(i) + 1];
        if (x < minX) {
            minX = x;
        }
        if (x > maxX) {
            maxX = x;
        }
        if (y < minY) {
            minY = y;
        }
        if (y > maxY) {
            maxY = y;
        }
    }
    return true;
}

bool CPointStrip::Transform(CTransformer& transformer) {
    for (int i = 0; i < count; ++i) {
        double* point = buffer + 2 * static_cast<std::size_t>(i);
        double x = point[0];
        double y = point[1];
        if (!transformer.TransformPoint(point[0], point[1], x, y)) {
            return false;
        }
        point[0] = x;
        point[1] = y;
    }
    return true;
}

bool CPointStrip::IntersectsSegment(double x1, double y1, double x2, double y2, int* segmentIndex,
                                    double* intersectionX, double* intersectionY,
                                    int start) const noexcept {
    const int segments = count - 1;
    if (segments < 1 || start < 0 || start >= segments) {
        return false;
    }
    if (std::isnan(x1) || std::isnan(y1) || std::isnan(x2) || std::isnan(y2)) {
        return false;
    }
    for (int i = start; i < segments; ++i) {
        const double* p = buffer + 2 * static_cast<std::size_t>(i);
        if (!SegmentsTouch(x1, y1, x2, y2, p[0], p[1], p[2], p[3])) {
            continue;
        }
        if (segmentIndex != nullptr) {
            *segmentIndex = i;
        }
        if (intersectionX != nullptr || intersectionY != nullptr) {
            double x = x1;
            double y = y1;
            if (x1 != x2 || y1 != y2) {
                const double e1 = y1 - y2;
                const double e2 = x2 - x1;
                const double g1 = -e1 * x1 - e2 * y1;
                const double f1 = p[1] - p[3];
                const double f2 = p[2] - p[0];
                const double g2 = -f1 * p[0] - f2 * p[1];
                const double d = e1 * f2 - e2 * f1;
                if (d == 0) {
                    x = 0;
                    y = 0;
                } else {
                    x = (g2 * e2 - g1 * f2) * (1 / d);
                    y = (g1 * f1 - g2 * e1) * (1 / d);
                }
            }
            if (intersectionX != nullptr) {
                *intersectionX = Truncate(x);
            }
            if (intersectionY != nullptr) {
                *intersectionY = Truncate(y);
            }
        }
        return true;
    }
    return false;
}

CPointStrip::PointRelationship CPointStrip::RelationshipToPoint(double x, double y) const noexcept {
    const int segments = count - 1;
    if (segments < 1 || std::isnan(x) || std::isnan(y)) {
        return PointOutside;
    }
    int crossings = 0;
    for (int i = 0; i < segments; ++i) {
        const double* p = buffer + 2 * static_cast<std::size_t>(i);
        switch (SegmentVerdict(x, y, p[0], p[1], p[2], p[3])) {
        case Verdict::Vertex:
            return PointOnVertex;
        case Verdict::Edge:
            return PointOnEdge;
        case Verdict::Crossing:
            ++crossings;
            break;
        case Verdict::None:
            break;
        }
    }
    if (crossings % 2 == 0) {
        return PointOutside;
    }
    const double* last = buffer + 2 * static_cast<std::size_t>(count - 1);
    return last[0] == buffer[0] && last[1] == buffer[1] ? PointInside : PointUndetermined;
}

} // namespace zeph
