#include <ZephSelection/geometry/PreparedOutline.h>

#include "geometry/SegmentTests.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace zeph {

using detail::CBox;
using detail::CClosestPoint;
using detail::ClosestOnSegment;
using detail::HasNaN;
using detail::LineCrossing;
using detail::RightwardCrossing;
using detail::SegmentsTouch;
using detail::SegmentVerdict;
using detail::SegmentWithin;
using detail::Verdict;

namespace {

// Below this many segments the walk is as quick as any index.
constexpr std::size_t kLeastIndexedSegments = 64;
// The grid's bytes beside the points, at most, per point.
constexpr double kBytesPerPoint = 24;
// Cells aimed at per segment; fewer when the segments' boxes would fill too many.
constexpr double kCellsPerSegment = 0.5;
// A grid whose cells hold on average more than this share of all segments costs more per
// query than the walk: the walk's screened blocks cost a tenth of a nanosecond a segment on
// outlines of long chords, a cell's entry some nanoseconds.
constexpr double kMostSegmentsPerCell = 1.0 / 64;
// Points that belong to no segment without NaN are looked at by every `Locate`.
constexpr std::size_t kMostLonePoints = 64;

bool Bit(const std::vector<std::uint64_t>& bits, std::size_t index) noexcept {
    return ((bits[index / 64] >> (index % 64)) & 1) != 0;
}

void SetBit(std::vector<std::uint64_t>& bits, std::size_t index) noexcept {
    bits[index / 64] |= std::uint64_t{1} << (index % 64);
}

// A monotone map of a coordinate onto 0 .. `cells` - 1: a smaller coordinate never lands in
// a later cell, which is all that the grid's reasoning needs of it, whatever the rounding.
int CellIndex(double value, double origin, double scale, int cells) noexcept {
    const double t = (value - origin) * scale;
    if (!(t >= 0)) {
        return 0;
    }
    if (t >= cells) {
        return cells - 1;
    }
    return static_cast<int>(t);
}

// Turns per-cell counts into the start of each cell's list (one more entry: the total).
void StartsFromCounts(std::vector<std::uint32_t>& start) {
    std::uint32_t sum = 0;
    for (std::uint32_t& entry : start) {
        const std::uint32_t count = entry;
        entry = sum;
        sum += count;
    }
}

} // namespace

CPreparedOutline::CPreparedOutline(std::span<const CStripPoint> outline)
    : points(outline), closed(outline.size() >= 2 && outline.back().x == outline.front().x &&
                              outline.back().y == outline.front().y) {
    if (!Build()) {
        // The walk answers instead; nothing of the grid is kept.
        columns = 0;
        rows = 0;
        segmentStart = CIndexList();
        segments = CIndexList();
        upStart = CIndexList();
        upVertices = CIndexList();
        upParity = std::vector<std::uint64_t>();
        rightStart = CIndexList();
        rightVertices = CIndexList();
        rightParity = std::vector<std::uint64_t>();
        lonePoints = CIndexList();
    }
}

int CPreparedOutline::ColumnOf(double x) const noexcept {
    return CellIndex(x, originX, scaleX, columns);
}

int CPreparedOutline::RowOf(double y) const noexcept {
    return CellIndex(y, originY, scaleY, rows);
}

std::size_t CPreparedOutline::CellOf(double x, double y) const noexcept {
    return static_cast<std::size_t>(RowOf(y)) * static_cast<std::size_t>(columns) +
           static_cast<std::size_t>(ColumnOf(x));
}

CPreparedOutline::CCellRange CPreparedOutline::CellsOf(double minX, double minY, double maxX,
                                                       double maxY) const noexcept {
    return {ColumnOf(minX), RowOf(minY), ColumnOf(maxX), RowOf(maxY)};
}

// The map onto cells is monotone, so a segment's cells run from the cell of its lesser end
// to that of its greater one on each axis.
CPreparedOutline::CCellRange CPreparedOutline::SegmentCells(const CPointCells& cellOf,
                                                            std::size_t segment) noexcept {
    const CCell p = cellOf[segment];
    const CCell q = cellOf[segment + 1];
    return {std::min(p.column, q.column), std::min(p.row, q.row), std::max(p.column, q.column),
            std::max(p.row, q.row)};
}

std::size_t CPreparedOutline::IndexBytes() const noexcept {
    const auto bytes = [](const auto& list) { return list.capacity() * sizeof(list[0]); };
    return bytes(segmentStart) + bytes(segments) + bytes(upStart) + bytes(upVertices) +
           bytes(upParity) + bytes(rightStart) + bytes(rightVertices) + bytes(rightParity) +
           bytes(lonePoints);
}

bool CPreparedOutline::Build() {
    const std::size_t n = points.size();
    if (n < kLeastIndexedSegments + 1 || n >= std::numeric_limits<std::uint32_t>::max()) {
        return false;
    }
    const std::size_t segmentCount = n - 1;
    // Segments with a NaN coordinate take no part in any answer; an infinite coordinate has no
    // place in a grid and leaves the outline to the walk.
    std::vector<std::uint8_t> valid(segmentCount);
    double minX = std::numeric_limits<double>::infinity();
    double minY = minX;
    double maxX = -minX;
    double maxY = -minX;
    double sumWidth = 0;
    double sumHeight = 0;
    double sumArea = 0;
    // The grid's box takes in every finite point, also one of no segment.
    bool before = false;
    for (std::size_t i = 0; i < n; ++i) {
        const CStripPoint p = points[i];
        // Not a number for NaN and infinities alike, which only then are told apart.
        const bool finite = p.x - p.x == 0 && p.y - p.y == 0;
        if (!finite && (std::isinf(p.x) || std::isinf(p.y))) {
            return false;
        }
        if (finite) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
        bool after = false;
        if (i + 1 < n) {
            const CStripPoint q = points[i + 1];
            after = finite && q.x - q.x == 0 && q.y - q.y == 0;
            valid[i] = after ? 1 : 0;
            if (after) {
                const double w = std::fabs(q.x - p.x);
                const double h = std::fabs(q.y - p.y);
                sumWidth += w;
                sumHeight += h;
                sumArea += w * h;
            }
        }
        if (!before && !after && finite) {
            if (lonePoints.size() == kMostLonePoints) {
                return false;
            }
            lonePoints.push_back(static_cast<std::uint32_t>(i));
        }
        before = after;
    }
    if (!(minX <= maxX)) {
        return false;
    }
    const double width = maxX - minX;
    const double height = maxY - minY;
    if (!std::isfinite(width) || !std::isfinite(height)) {
        return false;
    }
    originX = minX;
    originY = minY;
    magnitude = std::max({std::fabs(minX), std::fabs(maxX), std::fabs(minY), std::fabs(maxY)});
    const double budget = kBytesPerPoint * static_cast<double>(n);

    // The grid's shape follows the outline's box; the number of cells shrinks until the cell
    // lists the segments' boxes would fill fit the budget (estimated from the sums of the
    // segments' widths, heights and areas, then counted), and then until the whole grid does.
    double cellTarget = std::max(1.0, kCellsPerSegment * static_cast<double>(segmentCount));
    CPointCells cellOf(n);
    for (;;) {
        if (width > 0 && height > 0) {
            // With sx = columns / width and sy = rows / height, the segments' boxes fill about
            // sx sy A + sx W + sy H + segments cells (A, W, H: the sums of their areas, widths
            // and heights); for a given number of cells that is least with columns =
            // sqrt(cells (H / height) / (W / width)): few columns for chords across the
            // outline's width, as in a zig-zag, square cells for a smooth ring.
            const double across = sumWidth / width;
            const double down = sumHeight / height;
            const double c = across > 0 && down > 0 ? std::sqrt(cellTarget * down / across)
                                                    : std::sqrt(cellTarget * width / height);
            columns = static_cast<int>(std::clamp(std::round(c), 1.0, cellTarget));
            rows = static_cast<int>(std::max(1.0, std::round(cellTarget / columns)));
        } else if (width > 0) {
            columns = static_cast<int>(cellTarget);
            rows = 1;
        } else {
            columns = 1;
            rows = height > 0 ? static_cast<int>(cellTarget) : 1;
        }
        scaleX = width > 0 ? columns / width : 0;
        scaleY = height > 0 ? rows / height : 0;
        if (!std::isfinite(scaleX) || !std::isfinite(scaleY)) {
            return false;
        }
        const double cells = static_cast<double>(columns) * rows;
        const double estimate = scaleX * scaleY * sumArea + scaleX * sumWidth + scaleY * sumHeight +
                                static_cast<double>(segmentCount);
        // Segments' boxes cover a few cells each where the grid pays; where they would fill
        // twice the share that pays, counting them exactly is not worth its time.
        if (estimate / cells > 2 * kMostSegmentsPerCell * static_cast<double>(segmentCount)) {
            return false;
        }
        if (4 * estimate + 12 * cells <= budget) {
            // Each point's cell once, and the cells of each segment's box counted as it
            // passes; an early end leaves the cells unused.
            CIndexList counts(static_cast<std::size_t>(columns) * rows + 1, 0);
            double entries = 0;
            cellOf[0] = {ColumnOf(points[0].x), RowOf(points[0].y)};
            for (std::size_t i = 0; i < segmentCount; ++i) {
                cellOf[i + 1] = {ColumnOf(points[i + 1].x), RowOf(points[i + 1].y)};
                if (valid[i] == 0) {
                    continue;
                }
                const CCellRange range = SegmentCells(cellOf, i);
                for (int r = range.row0; r <= range.row1; ++r) {
                    for (int c = range.column0; c <= range.column1; ++c) {
                        ++counts[static_cast<std::size_t>(r) * columns + c];
                    }
                }
                entries += static_cast<double>(range.row1 - range.row0 + 1) *
                           (range.column1 - range.column0 + 1);
                if (4 * entries > budget) {
                    break;
                }
            }
            if (4 * entries + 12 * cells <= budget) {
                if (entries / cells > kMostSegmentsPerCell * static_cast<double>(segmentCount)) {
                    return false;
                }
                FillCells(valid, cellOf, std::move(counts));
                if (static_cast<double>(IndexBytes()) <= budget) {
                    return true;
                }
            }
        }
        if (cellTarget <= 1) {
            return false;
        }
        cellTarget = std::max(1.0, std::floor(cellTarget / 2));
    }
}

void CPreparedOutline::FillCells(const std::vector<std::uint8_t>& valid, const CPointCells& cellOf,
                                 CIndexList counts) {
    const std::size_t n = points.size();
    const std::size_t segmentCount = n - 1;
    const auto cellCount = static_cast<std::size_t>(columns) * rows;

    segmentStart = std::move(counts);
    StartsFromCounts(segmentStart);
    segments = CIndexList(segmentStart.back());
    {
        CIndexList fill(segmentStart.begin(), segmentStart.end() - 1);
        for (std::size_t i = 0; i < segmentCount; ++i) {
            if (valid[i] == 0) {
                continue;
            }
            const CCellRange range = SegmentCells(cellOf, i);
            for (int r = range.row0; r <= range.row1; ++r) {
                for (int c = range.column0; c <= range.column1; ++c) {
                    segments[fill[static_cast<std::size_t>(r) * columns + c]++] =
                        static_cast<std::uint32_t>(i);
                }
            }
        }
    }

    // For a ray along one axis, a segment lies wholly beyond the cells before the first cell
    // of its lower end on that axis. Along a chain of such segments the crossings they give a
    // ray from T telescope to one term per end of the chain, so a cell keeps the chain ends
    // in its own column (row) and one parity bit for the ends wholly before it.
    // Both rays' chain ends are found in one pass over the points, which runs twice: to count
    // them per cell, then to file them.
    const auto visit = [&](auto&& addUp, auto&& addRight) {
        CCell before{0, 0};
        for (std::size_t j = 0; j < n; ++j) {
            // The first column and row beyond which segment j lies wholly; 0 for none.
            CCell after{0, 0};
            if (j + 1 < n && valid[j] != 0) {
                const CCellRange range = SegmentCells(cellOf, j);
                after = {range.column0, range.row0};
            }
            if (before.row != after.row) {
                const auto column = static_cast<std::size_t>(cellOf[j].column);
                for (int r = std::min(before.row, after.row); r < std::max(before.row, after.row);
                     ++r) {
                    addUp(static_cast<std::size_t>(r) * columns + column, j);
                }
            }
            if (before.column != after.column) {
                const auto row = static_cast<std::size_t>(cellOf[j].row) * columns;
                for (int c = std::min(before.column, after.column);
                     c < std::max(before.column, after.column); ++c) {
                    addRight(row + static_cast<std::size_t>(c), j);
                }
            }
            before = after;
        }
    };
    upStart = CIndexList(cellCount + 1, 0);
    rightStart = CIndexList(cellCount + 1, 0);
    visit([&](std::size_t cell, std::size_t) { ++upStart[cell]; },
          [&](std::size_t cell, std::size_t) { ++rightStart[cell]; });
    upParity = std::vector<std::uint64_t>((cellCount + 63) / 64, 0);
    rightParity = std::vector<std::uint64_t>((cellCount + 63) / 64, 0);
    for (int r = 0; r < rows; ++r) {
        bool odd = false;
        for (int c = 0; c < columns; ++c) {
            const std::size_t cell = static_cast<std::size_t>(r) * columns + c;
            if (odd) {
                SetBit(upParity, cell);
            }
            odd ^= (upStart[cell] & 1) != 0;
        }
    }
    for (int c = 0; c < columns; ++c) {
        bool odd = false;
        for (int r = rows - 1; r >= 0; --r) {
            const std::size_t cell = static_cast<std::size_t>(r) * columns + c;
            if (odd) {
                SetBit(rightParity, cell);
            }
            odd ^= (rightStart[cell] & 1) != 0;
        }
    }
    StartsFromCounts(upStart);
    StartsFromCounts(rightStart);
    upVertices = CIndexList(upStart.back());
    rightVertices = CIndexList(rightStart.back());
    CIndexList upFill(upStart.begin(), upStart.end() - 1);
    CIndexList rightFill(rightStart.begin(), rightStart.end() - 1);
    visit([&](std::size_t cell,
              std::size_t j) { upVertices[upFill[cell]++] = static_cast<std::uint32_t>(j); },
          [&](std::size_t cell, std::size_t j) {
              rightVertices[rightFill[cell]++] = static_cast<std::uint32_t>(j);
          });
}

CRayLocation CPreparedOutline::Relate(double x, double y) const noexcept {
    if (!IsIndexed()) {
        return zeph::RelationshipToPoint(points, x, y);
    }
    if (std::isnan(x) || std::isnan(y)) {
        return {};
    }
    const std::size_t cell = CellOf(x, y);
    bool odd = Bit(upParity, cell);
    for (std::uint32_t k = upStart[cell]; k < upStart[cell + 1]; ++k) {
        odd ^= points[upVertices[k]].x < x;
    }
    std::uint32_t first = std::numeric_limits<std::uint32_t>::max();
    auto firstRelationship = CPointStrip::PointOutside;
    for (std::uint32_t k = segmentStart[cell]; k < segmentStart[cell + 1]; ++k) {
        const std::uint32_t i = segments[k];
        const double* p = Point(i);
        switch (SegmentVerdict(x, y, p, p + 2)) {
        case Verdict::Vertex:
            if (i < first) {
                first = i;
                firstRelationship = CPointStrip::PointOnVertex;
            }
            break;
        case Verdict::Edge:
            if (i < first) {
                first = i;
                firstRelationship = CPointStrip::PointOnEdge;
            }
            break;
        case Verdict::Crossing:
            odd = !odd;
            break;
        case Verdict::None:
            break;
        }
    }
    if (first != std::numeric_limits<std::uint32_t>::max()) {
        return {firstRelationship, static_cast<std::ptrdiff_t>(first)};
    }
    if (!odd) {
        return {};
    }
    return {closed ? CPointStrip::PointInside : CPointStrip::PointUndetermined, -1};
}

CSegmentHit CPreparedOutline::TouchedSegment(double x1, double y1, double x2, double y2,
                                             std::ptrdiff_t start) const noexcept {
    const auto segmentCount = static_cast<std::ptrdiff_t>(points.size()) - 1;
    if (!IsIndexed() || segmentCount < 1 || start < 0 || start >= segmentCount || std::isnan(x1) ||
        std::isnan(y1) || std::isnan(x2) || std::isnan(y2)) {
        return zeph::IntersectsSegment(points, x1, y1, x2, y2, start);
    }
    const CBox query{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    const CCellRange range = CellsOf(query.minX, query.minY, query.maxX, query.maxY);
    // A query whose box covers many cells reads more entries than the walk reads segments.
    const double covered =
        static_cast<double>(range.row1 - range.row0 + 1) * (range.column1 - range.column0 + 1);
    const double perCell = static_cast<double>(segments.size()) /
                           (static_cast<double>(columns) * static_cast<double>(rows));
    if (covered * perCell > kMostSegmentsPerCell * static_cast<double>(segmentCount)) {
        return zeph::IntersectsSegment(points, x1, y1, x2, y2, start);
    }
    std::uint32_t first = std::numeric_limits<std::uint32_t>::max();
    for (int r = range.row0; r <= range.row1; ++r) {
        for (int c = range.column0; c <= range.column1; ++c) {
            const std::size_t cell = static_cast<std::size_t>(r) * columns + c;
            for (std::uint32_t k = segmentStart[cell]; k < segmentStart[cell + 1]; ++k) {
                const std::uint32_t i = segments[k];
                if (i < first && static_cast<std::ptrdiff_t>(i) >= start &&
                    SegmentsTouch(query, x1, y1, x2, y2, Point(i), Point(i) + 2)) {
                    first = i;
                }
            }
        }
    }
    if (first == std::numeric_limits<std::uint32_t>::max()) {
        return {};
    }
    CSegmentHit hit{static_cast<std::ptrdiff_t>(first), x1, y1};
    if (x1 != x2 || y1 != y2) {
        LineCrossing(x1, y1, x2, y2, Point(first), Point(first) + 2, hit.x, hit.y);
    }
    return hit;
}

bool CPreparedOutline::IntersectsSegment(double x1, double y1, double x2, double y2,
                                         int* segmentIndex, double* intersectionX,
                                         double* intersectionY, int start) const noexcept {
    return detail::DeliverHit(TouchedSegment(x1, y1, x2, y2, start), segmentIndex, intersectionX,
                              intersectionY);
}

OutlineLocation CPreparedOutline::Locate(double x, double y, double tolerance) const noexcept {
    if (!IsIndexed()) {
        return zeph::Locate(points, x, y, tolerance);
    }
    if (std::isnan(x) || std::isnan(y)) {
        return OutlineLocation::Outside;
    }
    const double reach = tolerance > 0 ? tolerance : 0.0;
    // Every segment within reach has its box within reach of the query on both axes, give or
    // take the rounding of the distance, which the margin covers.
    const double margin =
        reach + 8 * DBL_EPSILON * (magnitude + std::fabs(x) + std::fabs(y) + reach) + DBL_MIN;
    const CCellRange range = CellsOf(x - margin, y - margin, x + margin, y + margin);
    const double covered =
        static_cast<double>(range.row1 - range.row0 + 1) * (range.column1 - range.column0 + 1);
    const double perCell = static_cast<double>(segments.size()) /
                           (static_cast<double>(columns) * static_cast<double>(rows));
    if (!(covered * perCell <= kMostSegmentsPerCell * static_cast<double>(points.size() - 1))) {
        return zeph::Locate(points, x, y, tolerance);
    }
    for (const std::uint32_t j : lonePoints) {
        if (std::hypot(x - points[j].x, y - points[j].y) <= reach) {
            return OutlineLocation::OnVertex;
        }
    }
    bool onOutline = false;
    for (int r = range.row0; r <= range.row1; ++r) {
        for (int c = range.column0; c <= range.column1; ++c) {
            const std::size_t cell = static_cast<std::size_t>(r) * columns + c;
            for (std::uint32_t k = segmentStart[cell]; k < segmentStart[cell + 1]; ++k) {
                const double* p = Point(segments[k]);
                const double* q = p + 2;
                if (std::hypot(x - p[0], y - p[1]) <= reach ||
                    std::hypot(x - q[0], y - q[1]) <= reach) {
                    return OutlineLocation::OnVertex;
                }
                onOutline = onOutline || SegmentWithin(x, y, p, q, reach);
            }
        }
    }
    if (onOutline) {
        return OutlineLocation::OnOutline;
    }
    if (!closed) {
        return OutlineLocation::Outside;
    }
    const std::size_t cell = CellOf(x, y);
    bool odd = Bit(rightParity, cell);
    for (std::uint32_t k = rightStart[cell]; k < rightStart[cell + 1]; ++k) {
        odd ^= points[rightVertices[k]].y > y;
    }
    for (std::uint32_t k = segmentStart[cell]; k < segmentStart[cell + 1]; ++k) {
        const double* p = Point(segments[k]);
        odd ^= RightwardCrossing(x, y, p, p + 2);
    }
    return odd ? OutlineLocation::Inside : OutlineLocation::Outside;
}

CNearestSegment CPreparedOutline::NearestSegment(double x, double y) const noexcept {
    if (!IsIndexed() || std::isnan(x) || std::isnan(y)) {
        return zeph::NearestSegment(points, x, y);
    }
    // Rings of cells around the query's cell, nearest first. A segment listed in no cell of
    // the rings so far lies a whole ring width away on some axis, give or take the rounding
    // of the cell map and of the distances, which `slack` covers; once that is farther than
    // the nearest segment found, no other can be as near.
    const int column = ColumnOf(x);
    const int row = RowOf(y);
    const double slack = 8 * DBL_EPSILON * (magnitude + std::fabs(x) + std::fabs(y));
    const double ringWidth =
        std::min(scaleX > 0 ? 1 / scaleX : std::numeric_limits<double>::infinity(),
                 scaleY > 0 ? 1 / scaleY : std::numeric_limits<double>::infinity());
    const std::size_t mostCells = std::max<std::size_t>(64, points.size() / 8);
    std::size_t visited = 0;
    CClosestPoint best{std::numeric_limits<double>::infinity(), 0, 0};
    std::uint32_t bestSegment = std::numeric_limits<std::uint32_t>::max();
    const auto visit = [&](int c, int r) {
        const std::size_t cell = static_cast<std::size_t>(r) * columns + c;
        for (std::uint32_t k = segmentStart[cell]; k < segmentStart[cell + 1]; ++k) {
            const std::uint32_t i = segments[k];
            const CClosestPoint closest = ClosestOnSegment(x, y, Point(i), Point(i) + 2);
            if (closest.squared < best.squared ||
                (closest.squared == best.squared && i < bestSegment)) {
                best = closest;
                bestSegment = i;
            }
        }
        ++visited;
    };
    for (int ring = 0;; ++ring) {
        const int c0 = column - ring;
        const int c1 = column + ring;
        const int r0 = row - ring;
        const int r1 = row + ring;
        if (c0 < 0 && r0 < 0 && c1 >= columns && r1 >= rows) {
            break;
        }
        for (int c = std::max(c0, 0); c <= std::min(c1, columns - 1); ++c) {
            if (r0 >= 0) {
                visit(c, r0);
            }
            if (r1 < rows && r1 != r0) {
                visit(c, r1);
            }
        }
        for (int r = std::max(r0 + 1, 0); r <= std::min(r1 - 1, rows - 1); ++r) {
            if (c0 >= 0) {
                visit(c0, r);
            }
            if (c1 < columns && c1 != c0) {
                visit(c1, r);
            }
        }
        const double reach = ring * ringWidth - slack;
        if (bestSegment != std::numeric_limits<std::uint32_t>::max() && reach > 0 &&
            reach * reach > best.squared * (1 + 8 * DBL_EPSILON)) {
            break;
        }
        if (visited > mostCells) {
            return zeph::NearestSegment(points, x, y);
        }
    }
    if (bestSegment == std::numeric_limits<std::uint32_t>::max() || std::isinf(best.squared)) {
        return zeph::NearestSegment(points, x, y);
    }
    return {static_cast<std::ptrdiff_t>(bestSegment), std::hypot(x - best.x, y - best.y), best.x,
            best.y};
}

} // namespace zeph
