#pragma once

#include <ZephSelection/Export.h>
#include <ZephSelection/geometry/PointLocation.h>
#include <ZephSelection/geometry/PointStrip.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zeph {

/// An outline prepared once for many questions: the hit tests of `CPointStrip` and `Locate`,
/// each giving exactly the answer of the walk over the same points, at a cost that grows with
/// the segments near the query rather than with the whole outline. The points are sorted
/// into a grid of cells; a query reads its own cell (or the cells its box covers), and what
/// lies beyond the cell along the test's ray is summed up per cell when the outline is
/// prepared. An outline whose segments spread over too many cells (a scribble of long chords),
/// that holds an infinite coordinate or that is short is not indexed, and its questions walk
/// the points as the strip does.
///
/// The outline refers to the points it was prepared from and does not copy them: they must
/// stay alive and unchanged while it is used (for a strip: no change, growth, move or
/// destruction). Preparing raises `std::bad_alloc` when memory runs out; queries never throw.
class ZEPH_EXPORT CPreparedOutline {
public:
    /// Prepares `outline` (segment i from point i to point i + 1, no closing segment), whose
    /// points must outlive this object unchanged.
    explicit CPreparedOutline(std::span<const CStripPoint> outline);

    /// Prepares the outline of `strip`, whose points must outlive this object unchanged.
    explicit CPreparedOutline(const CPointStrip& strip) : CPreparedOutline(strip.Points()) {}

    /// Exactly `zeph::RelationshipToPoint` over the points: the same classification and the
    /// same deciding segment.
    CRayLocation Relate(double x, double y) const noexcept;

    /// Exactly `CPointStrip::RelationshipToPoint` over the points.
    CPointStrip::PointRelationship RelationshipToPoint(double x, double y) const noexcept {
        return Relate(x, y).relationship;
    }

    /// Exactly `zeph::IntersectsSegment` over the points: the same first segment numbered
    /// `start` or later and the same intersection point before truncation.
    CSegmentHit TouchedSegment(double x1, double y1, double x2, double y2,
                               std::ptrdiff_t start = 0) const noexcept;

    /// Exactly `CPointStrip::IntersectsSegment` over the points, outputs and truncation
    /// included.
    bool IntersectsSegment(double x1, double y1, double x2, double y2, int* segmentIndex = nullptr,
                           double* intersectionX = nullptr, double* intersectionY = nullptr,
                           int start = 0) const noexcept;

    /// Exactly `zeph::Locate` over the points read as a strip.
    OutlineLocation Locate(double x, double y, double tolerance) const noexcept;

    /// Exactly `zeph::NearestSegment` over the points read as a strip: the same segment (the
    /// first of equally near ones), distance and nearest point, found from the query's cell
    /// outward.
    CNearestSegment NearestSegment(double x, double y) const noexcept;

    /// Whether the questions use the grid (false: they walk the points).
    bool IsIndexed() const noexcept { return columns > 0; }

    /// The bytes the grid holds beside the points.
    std::size_t IndexBytes() const noexcept;

private:
    using CIndexList = std::vector<std::uint32_t>;

    struct CCellRange {
        int column0, row0, column1, row1;
    };

    struct CCell {
        int column, row;
    };
    using CPointCells = std::vector<CCell>;

    bool Build();
    static CCellRange SegmentCells(const CPointCells& cellOf, std::size_t segment) noexcept;
    void FillCells(const std::vector<std::uint8_t>& valid, const CPointCells& cellOf,
                   CIndexList counts);
    int ColumnOf(double x) const noexcept;
    int RowOf(double y) const noexcept;
    std::size_t CellOf(double x, double y) const noexcept;
    CCellRange CellsOf(double minX, double minY, double maxX, double maxY) const noexcept;
    const double* Point(std::size_t index) const noexcept { return &points[index].x; }

    std::span<const CStripPoint> points;
    bool closed = false;
    // The grid: 0 columns when the outline is not indexed.
    int columns = 0;
    int rows = 0;
    double originX = 0, originY = 0, scaleX = 0, scaleY = 0;
    // Widest coordinate magnitude of the grid, for the margin of a tolerance box.
    double magnitude = 0;
    // Per cell (row by row), the segments whose box meets it.
    CIndexList segmentStart, segments;
    // Per cell, the vertices where the outline passes from below the cell's row to wholly
    // above it or back, and one bit: the parity of such vertices in the row left of the cell.
    CIndexList upStart, upVertices;
    std::vector<std::uint64_t> upParity;
    // The same for the ray towards increasing x: vertices where the outline passes to wholly
    // right of the cell's column, and the parity of those in the column above the cell.
    CIndexList rightStart, rightVertices;
    std::vector<std::uint64_t> rightParity;
    // Points that are no end of a segment without NaN, which only `Locate` looks at.
    CIndexList lonePoints;
};

} // namespace zeph
