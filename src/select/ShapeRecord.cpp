#include "select/ShapeRecord.h"

#include "select/RobustOrientation.h"

#include <ZephSelection/sets/GeometrySet.h>
#include <ZephSelection/shapes/GeometryCircle.h>
#include <ZephSelection/shapes/GeometryPolygon.h>
#include <ZephSelection/shapes/GeometryPolyline.h>
#include <ZephSelection/shapes/GeometryRectangle.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <typeinfo>

namespace zeph::detail {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

bool Fit(double value) noexcept {
    return std::fabs(value) <= CShapeRecord::kCoordinateLimit;
}

// Where a point lies against a closed ring.
enum class CLocation { Outside, Boundary, Inside };

// The point's place against the ring of `count` vertices at `xy`: on one of its edges, or
// inside or outside by the even-odd rule, counting the edges that a ray towards +x crosses.
CLocation Locate(const double* xy, std::uint32_t count, double px, double py) noexcept {
    bool inside = false;
    double ax = xy[2 * (count - 1)];
    double ay = xy[2 * (count - 1) + 1];
    for (std::uint32_t i = 0; i < count; ++i) {
        const double bx = xy[2 * i];
        const double by = xy[2 * i + 1];
        if ((ay > py) != (by > py)) {
            const int side = Orientation(ax, ay, bx, by, px, py);
            if (side == 0) {
                return CLocation::Boundary;
            }
            if ((side > 0) == (by > ay)) {
                inside = !inside;
            }
        } else if (PointOnSegment(px, py, ax, ay, bx, by)) {
            return CLocation::Boundary;
        }
        ax = bx;
        ay = by;
    }
    return inside ? CLocation::Inside : CLocation::Outside;
}

// One edge, from (ax, ay) to (bx, by).
struct Segment {
    double ax;
    double ay;
    double bx;
    double by;
};

// The edges of a ring (the last vertex joined back to the first; one vertex gives one edge
// of length zero) or of a chain (a single vertex gives one edge of length zero).
struct CEdges {
    const double* xy;
    std::uint32_t count;
    bool ring;

    explicit CEdges(const CShapeRecord& record) noexcept
        : xy(record.Values()), count(record.VertexCount()),
          ring(record.Form() == CShapeForm::Ring) {}

    std::uint32_t Size() const noexcept { return ring || count == 1 ? count : count - 1; }
    // Edge `i`, from its first vertex to its second.
    Segment Edge(std::uint32_t i) const noexcept {
        const std::uint32_t j = i + 1 == count ? (ring ? 0 : i) : i + 1;
        return Segment{xy[2 * i], xy[2 * i + 1], xy[2 * j], xy[2 * j + 1]};
    }
};

// True when the closed segment lies within `radius` of the centre; a point exactly on it
// counts at any radius, whatever the rounding of its distance.
bool SegmentNear(double cx, double cy, double radius, double ax, double ay, double bx,
                 double by) noexcept {
    const double distance2 = SquaredDistanceToSegment(cx, cy, ax, ay, bx, by);
    if (distance2 <= radius * radius) {
        return true;
    }
    const double scale = std::max(
        {std::fabs(cx), std::fabs(cy), std::fabs(ax), std::fabs(ay), std::fabs(bx), std::fabs(by)});
    return distance2 <= 1e-26 * scale * scale && PointOnSegment(cx, cy, ax, ay, bx, by);
}

bool BoxesMeet(const CShapeRecord& a, const CShapeRecord& b) noexcept {
    return a.MinX() <= b.MaxX() && b.MinX() <= a.MaxX() && a.MinY() <= b.MaxY() &&
           b.MinY() <= a.MaxY();
}

// The disk (cx, cy, radius) against a ring or chain.
bool DiskCrossesVertices(double cx, double cy, double radius, const CShapeRecord& shape) noexcept {
    const CEdges edges(shape);
    const double minX = cx - radius;
    const double maxX = cx + radius;
    const double minY = cy - radius;
    const double maxY = cy + radius;
    for (std::uint32_t i = 0; i < edges.Size(); ++i) {
        const auto [ax, ay, bx, by] = edges.Edge(i);
        if (std::max(ax, bx) < minX || std::min(ax, bx) > maxX || std::max(ay, by) < minY ||
            std::min(ay, by) > maxY) {
            continue;
        }
        if (SegmentNear(cx, cy, radius, ax, ay, bx, by)) {
            return true;
        }
    }
    return edges.ring && Locate(edges.xy, edges.count, cx, cy) != CLocation::Outside;
}

bool DiskCrosses(double cx, double cy, double radius, const CShapeRecord& shape) noexcept {
    if (shape.Form() == CShapeForm::Disk) {
        const double* disk = shape.Values();
        const double dx = disk[0] - cx;
        const double dy = disk[1] - cy;
        const double reach = disk[2] + radius;
        return dx * dx + dy * dy <= reach * reach;
    }
    return DiskCrossesVertices(cx, cy, radius, shape);
}

// Two rings or chains: their edges meet, or one lies inside the other's ring.
bool VerticesCross(const CShapeRecord& item, const CShapeRecord& region) noexcept {
    const CEdges a(item);
    const CEdges b(region);
    // Only the region's edges that reach the item's bounds are paired with the item's.
    for (std::uint32_t j = 0; j < b.Size(); ++j) {
        const auto [cx, cy, dx, dy] = b.Edge(j);
        if (std::max(cx, dx) < item.MinX() || std::min(cx, dx) > item.MaxX() ||
            std::max(cy, dy) < item.MinY() || std::min(cy, dy) > item.MaxY()) {
            continue;
        }
        for (std::uint32_t i = 0; i < a.Size(); ++i) {
            const auto [ax, ay, bx, by] = a.Edge(i);
            if (SegmentsMeet(ax, ay, bx, by, cx, cy, dx, dy)) {
                return true;
            }
        }
    }
    // The outlines are apart: each lies wholly in one face of the other's, so one vertex
    // tells.
    return (b.ring && Locate(b.xy, b.count, a.xy[0], a.xy[1]) != CLocation::Outside) ||
           (a.ring && Locate(a.xy, a.count, b.xy[0], b.xy[1]) != CLocation::Outside);
}

// True when the closed point set of the ring or chain `region` holds (px, py).
bool VerticesHoldPoint(const CEdges& region, double px, double py) noexcept {
    if (region.ring) {
        return Locate(region.xy, region.count, px, py) != CLocation::Outside;
    }
    for (std::uint32_t j = 0; j < region.Size(); ++j) {
        const auto [cx, cy, dx, dy] = region.Edge(j);
        if (PointOnSegment(px, py, cx, cy, dx, dy)) {
            return true;
        }
    }
    return false;
}

// True when the segment u–w, which crosses no edge of `region` and holds none of its
// vertices inside, lies in the closed region: along one of its edges, or (for a ring) in the
// face that holds its midpoint.
bool PieceWithin(const CEdges& region, double ux, double uy, double wx, double wy) noexcept {
    for (std::uint32_t j = 0; j < region.Size(); ++j) {
        const auto [cx, cy, dx, dy] = region.Edge(j);
        if (PointOnSegment(ux, uy, cx, cy, dx, dy) && PointOnSegment(wx, wy, cx, cy, dx, dy)) {
            return true;
        }
    }
    return region.ring && Locate(region.xy, region.count, 0.5 * ux + 0.5 * wx,
                                 0.5 * uy + 0.5 * wy) != CLocation::Outside;
}

// A ring or chain inside a ring or chain: every vertex in the region, no edge crossing its
// outline, each edge's pieces between the region's vertices on it inside, and no vertex of
// the region strictly inside the item's ring (which would leave a part of the item out).
bool VerticesWithin(const CShapeRecord& item, const CShapeRecord& region) noexcept {
    const CEdges a(item);
    const CEdges b(region);
    for (std::uint32_t i = 0; i < a.count; ++i) {
        if (!VerticesHoldPoint(b, a.xy[2 * i], a.xy[2 * i + 1])) {
            return false;
        }
    }
    for (std::uint32_t i = 0; i < a.Size(); ++i) {
        const auto [ax, ay, bx, by] = a.Edge(i);
        if (ax == bx && ay == by) {
            continue;
        }
        for (std::uint32_t j = 0; j < b.Size(); ++j) {
            const auto [cx, cy, dx, dy] = b.Edge(j);
            if (std::max(cx, dx) > std::min(ax, bx) && std::min(cx, dx) < std::max(ax, bx) &&
                std::max(cy, dy) > std::min(ay, by) && std::min(cy, dy) < std::max(ay, by) &&
                SegmentsCrossProperly(ax, ay, bx, by, cx, cy, dx, dy)) {
                return false;
            }
        }
        // The pieces of the edge between the region's vertices that lie on it, in order from
        // a to b: each piece ends at the nearest such vertex still ahead (exact: the vertices
        // tested are collinear with the piece, so lying on it orders them).
        double ux = ax;
        double uy = ay;
        for (;;) {
            bool found = false;
            double nextX = bx;
            double nextY = by;
            for (std::uint32_t j = 0; j < b.count; ++j) {
                const double cx = b.xy[2 * j];
                const double cy = b.xy[2 * j + 1];
                if ((cx != ux || cy != uy) && (cx != nextX || cy != nextY) &&
                    PointOnSegment(cx, cy, ux, uy, nextX, nextY)) {
                    nextX = cx;
                    nextY = cy;
                    found = true;
                }
            }
            if (!PieceWithin(b, ux, uy, nextX, nextY)) {
                return false;
            }
            if (!found) {
                break;
            }
            ux = nextX;
            uy = nextY;
        }
    }
    if (a.ring && a.count >= 3) {
        for (std::uint32_t j = 0; j < b.count; ++j) {
            if (Locate(a.xy, a.count, b.xy[2 * j], b.xy[2 * j + 1]) == CLocation::Inside) {
                return false;
            }
        }
    }
    return true;
}

// The disk (cx, cy, radius) inside a ring or chain: its centre in the region and every edge
// at least the radius away.
bool DiskWithinVertices(double cx, double cy, double radius, const CShapeRecord& region) noexcept {
    const CEdges b(region);
    if (!VerticesHoldPoint(b, cx, cy)) {
        return false;
    }
    if (radius == 0.0) {
        return true;
    }
    if (!b.ring) {
        return false;
    }
    for (std::uint32_t j = 0; j < b.Size(); ++j) {
        const auto [ax, ay, bx, by] = b.Edge(j);
        if (SquaredDistanceToSegment(cx, cy, ax, ay, bx, by) < radius * radius) {
            return false;
        }
    }
    return true;
}

bool InBox(const CShapeRecord& box, double x, double y) noexcept {
    return box.MinX() <= x && x <= box.MaxX() && box.MinY() <= y && y <= box.MaxY();
}

// The squared distance from (x, y) to the nearest point of the box, rounded.
double SquaredDistanceToBox(const CShapeRecord& box, double x, double y) noexcept {
    const double dx = x - std::clamp(x, box.MinX(), box.MaxX());
    const double dy = y - std::clamp(y, box.MinY(), box.MaxY());
    return dx * dx + dy * dy;
}

// True when the segment a–b, whose bounds meet the box's, meets the box: its line does not
// leave all four corners strictly on one side. Exact.
bool SegmentMeetsBox(double ax, double ay, double bx, double by, const CShapeRecord& box) noexcept {
    const int sides[4] = {Orientation(ax, ay, bx, by, box.MinX(), box.MinY()),
                          Orientation(ax, ay, bx, by, box.MaxX(), box.MinY()),
                          Orientation(ax, ay, bx, by, box.MaxX(), box.MaxY()),
                          Orientation(ax, ay, bx, by, box.MinX(), box.MaxY())};
    const bool allLeft = sides[0] > 0 && sides[1] > 0 && sides[2] > 0 && sides[3] > 0;
    const bool allRight = sides[0] < 0 && sides[1] < 0 && sides[2] < 0 && sides[3] < 0;
    return !allLeft && !allRight;
}

// `shape` against a rectangle `box` whose bounds meet its own: the same answer as the general
// tests, reached through the box's bounds.
bool CrossesBox(const CShapeRecord& shape, const CShapeRecord& box) noexcept {
    if (shape.Form() == CShapeForm::Disk) {
        const double* disk = shape.Values();
        return SquaredDistanceToBox(box, disk[0], disk[1]) <= disk[2] * disk[2];
    }
    if (shape.Box() || (box.MinX() <= shape.MinX() && shape.MaxX() <= box.MaxX() &&
                        box.MinY() <= shape.MinY() && shape.MaxY() <= box.MaxY())) {
        return true;
    }
    const CEdges edges(shape);
    for (std::uint32_t i = 0; i < edges.count; ++i) {
        if (InBox(box, edges.xy[2 * i], edges.xy[2 * i + 1])) {
            return true;
        }
    }
    if (edges.ring && Locate(edges.xy, edges.count, box.MinX(), box.MinY()) != CLocation::Outside) {
        return true;
    }
    for (std::uint32_t i = 0; i < edges.Size(); ++i) {
        const auto [ax, ay, bx, by] = edges.Edge(i);
        if (std::max(ax, bx) >= box.MinX() && std::min(ax, bx) <= box.MaxX() &&
            std::max(ay, by) >= box.MinY() && std::min(ay, by) <= box.MaxY() &&
            SegmentMeetsBox(ax, ay, bx, by, box)) {
            return true;
        }
    }
    return false;
}

} // namespace

void CShapeRecordDelete::operator()(CShapeRecord* record) const noexcept {
    record->~CShapeRecord();
    ::operator delete(record);
}

CShapeRecordPtr CShapeRecord::Make(CShapeForm form, std::uint32_t valueCount) {
    void* block = ::operator new(sizeof(CShapeRecord) + valueCount * sizeof(double));
    CShapeRecordPtr record(new (block) CShapeRecord);
    record->form = form;
    return record;
}

namespace {

// `shape` as the kind `Kind` when it is one (a host's subclass of it included), else null; the
// common case of exactly that class is a type comparison.
template <class Kind>
const Kind* As(const CGeometryMemberObject& shape) noexcept {
    if (typeid(shape) == typeid(Kind)) {
        return static_cast<const Kind*>(&shape);
    }
    return dynamic_cast<const Kind*>(&shape);
}

} // namespace

CShapeRecordPtr CShapeRecord::Of(const CGeometryMemberObject& shape) {
    const GeometryType type = shape.Type();
    if (const auto* circle = type == GeometryCircle ? As<CGeometryCircle>(shape) : nullptr) {
        CShapeRecordPtr record = Make(CShapeForm::Disk, 3);
        double* values = record->Values();
        circle->GetCenter(values[0], values[1]);
        values[2] = circle->GetRadius();
        record->Seal();
        return record;
    }
    if (const auto* rectangle =
            type == GeometryRectangle ? As<CGeometryRectangle>(shape) : nullptr) {
        double x1 = 0.0;
        double y1 = 0.0;
        double x2 = 0.0;
        double y2 = 0.0;
        rectangle->GetRectangle(x1, y1, x2, y2);
        CShapeRecordPtr record = Make(CShapeForm::Ring, 8);
        const double corners[8] = {x1, y1, x1, y2, x2, y2, x2, y1};
        std::copy(std::begin(corners), std::end(corners), record->Values());
        record->vertexCount = 4;
        record->box = true;
        record->Seal();
        return record;
    }
    const auto* polygon = type == GeometryPolygon ? As<CGeometryPolygon>(shape) : nullptr;
    const auto* polyline = type == GeometryPolyline ? As<CGeometryPolyline>(shape) : nullptr;
    const int count = polygon != nullptr    ? polygon->PointCount()
                      : polyline != nullptr ? polyline->PointCount()
                                            : 0;
    const auto vertices = static_cast<std::uint32_t>(std::max(count, 0));
    CShapeRecordPtr record =
        Make(polygon != nullptr ? CShapeForm::Ring : CShapeForm::Chain, 2 * vertices);
    if (polygon != nullptr) {
        polygon->GetPoints(record->Values(), count);
    } else if (polyline != nullptr) {
        polyline->GetPoints(record->Values(), count);
    }
    record->vertexCount = vertices;
    record->Seal();
    return record;
}

void CShapeRecord::Seal() noexcept {
    const double* values = Values();
    if (form == CShapeForm::Disk) {
        matchable = Fit(values[0]) && Fit(values[1]) && Fit(values[2]);
        if (matchable) {
            minX = std::nextafter(values[0] - values[2], -kInfinity);
            minY = std::nextafter(values[1] - values[2], -kInfinity);
            maxX = std::nextafter(values[0] + values[2], kInfinity);
            maxY = std::nextafter(values[1] + values[2], kInfinity);
        }
        return;
    }
    matchable = vertexCount > 0;
    minX = kInfinity;
    minY = kInfinity;
    maxX = -kInfinity;
    maxY = -kInfinity;
    for (std::uint32_t i = 0; i < 2 * vertexCount; i += 2) {
        matchable = matchable && Fit(values[i]) && Fit(values[i + 1]);
        minX = std::min(minX, values[i]);
        maxX = std::max(maxX, values[i]);
        minY = std::min(minY, values[i + 1]);
        maxY = std::max(maxY, values[i + 1]);
    }
    if (!matchable) {
        minX = minY = maxX = maxY = 0.0;
    }
}

bool Crosses(const CShapeRecord& item, const CShapeRecord& region) noexcept {
    if (!item.Matchable() || !region.Matchable() || !BoxesMeet(item, region)) {
        return false;
    }
    // Crossing is symmetric: a rectangle on either side is tested through its bounds.
    if (region.Box()) {
        return CrossesBox(item, region);
    }
    if (item.Box()) {
        return CrossesBox(region, item);
    }
    if (region.Form() == CShapeForm::Disk) {
        const double* disk = region.Values();
        return DiskCrosses(disk[0], disk[1], disk[2], item);
    }
    if (item.Form() == CShapeForm::Disk) {
        const double* disk = item.Values();
        return DiskCrossesVertices(disk[0], disk[1], disk[2], region);
    }
    return VerticesCross(item, region);
}

bool LiesWithin(const CShapeRecord& item, const CShapeRecord& region) noexcept {
    if (!item.Matchable() || !region.Matchable() || !BoxesMeet(item, region)) {
        return false;
    }
    if (region.Box()) {
        // A rectangle is convex: a ring or chain lies inside it when its vertices do, a disk
        // when its extremes do.
        if (item.Form() == CShapeForm::Disk) {
            const double* disk = item.Values();
            return region.MinX() <= disk[0] - disk[2] && disk[0] + disk[2] <= region.MaxX() &&
                   region.MinY() <= disk[1] - disk[2] && disk[1] + disk[2] <= region.MaxY();
        }
        return region.MinX() <= item.MinX() && item.MaxX() <= region.MaxX() &&
               region.MinY() <= item.MinY() && item.MaxY() <= region.MaxY();
    }
    if (region.Form() == CShapeForm::Disk) {
        const double* disk = region.Values();
        if (item.Form() == CShapeForm::Disk) {
            const double* inner = item.Values();
            const double dx = inner[0] - disk[0];
            const double dy = inner[1] - disk[1];
            return std::sqrt(dx * dx + dy * dy) + inner[2] <= disk[2];
        }
        const double radius2 = disk[2] * disk[2];
        const double* xy = item.Values();
        for (std::uint32_t i = 0; i < 2 * item.VertexCount(); i += 2) {
            const double dx = xy[i] - disk[0];
            const double dy = xy[i + 1] - disk[1];
            if (dx * dx + dy * dy > radius2) {
                return false;
            }
        }
        return true;
    }
    if (item.Form() == CShapeForm::Disk) {
        const double* disk = item.Values();
        return DiskWithinVertices(disk[0], disk[1], disk[2], region);
    }
    return VerticesWithin(item, region);
}

bool Holds(const CShapeRecord& item, double x, double y, double tolerance) noexcept {
    // A negative tolerance counts as none; NaN stays NaN and fails every comparison.
    tolerance = std::max(tolerance, 0.0);
    if (!item.Matchable() || !(x - tolerance <= item.MaxX() && item.MinX() <= x + tolerance &&
                               y - tolerance <= item.MaxY() && item.MinY() <= y + tolerance)) {
        return false;
    }
    if (item.Box()) {
        return SquaredDistanceToBox(item, x, y) <= tolerance * tolerance;
    }
    if (tolerance == 0.0 && item.Form() == CShapeForm::Ring) {
        // Without a tolerance a pick is the point's place against the ring.
        return Locate(item.Values(), item.VertexCount(), x, y) != CLocation::Outside;
    }
    return DiskCrosses(x, y, tolerance, item);
}

bool BoundsCross(const CShapeRecord& item, const CShapeRecord& region) noexcept {
    return item.Matchable() && region.Matchable() && BoxesMeet(item, region);
}

bool BoundsLieWithin(const CShapeRecord& item, const CShapeRecord& region) noexcept {
    return item.Matchable() && region.Matchable() && region.MinX() <= item.MinX() &&
           item.MaxX() <= region.MaxX() && region.MinY() <= item.MinY() &&
           item.MaxY() <= region.MaxY();
}

std::vector<CShapeRecordPtr> RegionRecords(const CGeometrySet& region) {
    std::vector<CShapeRecordPtr> records;
    records.reserve(static_cast<std::size_t>(region.Count()));
    for (const CGeometryMemberObject& shape : region) {
        CShapeRecordPtr record = CShapeRecord::Of(shape);
        if (record->Matchable()) {
            records.push_back(std::move(record));
        }
    }
    return records;
}

bool Matches(const CShapeRecord& item, const CShapeRecord& region, SelectionMode mode) noexcept {
    switch (mode) {
    case SelectionMode::Within:
        return LiesWithin(item, region);
    case SelectionMode::Crossing:
        return Crosses(item, region);
    case SelectionMode::BoundsWithin:
        return BoundsLieWithin(item, region);
    case SelectionMode::BoundsCrossing:
        return BoundsCross(item, region);
    }
    return false;
}

bool MatchesAny(const CShapeRecord& item, const std::vector<CShapeRecordPtr>& regions,
                SelectionMode mode) noexcept {
    for (const CShapeRecordPtr& region : regions) {
        if (Matches(item, *region, mode)) {
            return true;
        }
    }
    return false;
}

} // namespace zeph::detail
