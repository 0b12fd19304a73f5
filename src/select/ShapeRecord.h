#pragma once

#include <ZephSelection/select/SelectionPredicates.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace zeph {
class CGeometryMemberObject;
class CGeometrySet;
} // namespace zeph

namespace zeph::detail {

/// How a shape is tested: a closed disk, a closed ring of vertices whose inside follows the
/// even-odd rule (polygons, and rectangles as their four corners), or an open chain of
/// vertices (polylines).
enum class CShapeForm : std::uint8_t { Disk, Ring, Chain };

class CShapeRecord;

/// Releases a record made by `CShapeRecord::Of`.
struct CShapeRecordDelete {
    void operator()(CShapeRecord* record) const noexcept;
};

/// A shape's own record, owned by whoever holds the pointer.
using CShapeRecordPtr = std::unique_ptr<CShapeRecord, CShapeRecordDelete>;

/// A shape's values copied once, in one block, in the form the selection predicates test:
/// its form, its bounds and its coordinates (a disk's centre and radius, a ring's or chain's
/// vertices). A record that is not `Matchable` matches nothing.
class CShapeRecord {
public:
    /// The record of `shape`, in one new block. Raises `std::bad_alloc` when memory is
    /// exhausted. A shape without a point, with a coordinate that is not finite or beyond
    /// `kCoordinateLimit` in magnitude, or of a class none of the four kinds derives from,
    /// gives a record that is not matchable.
    static CShapeRecordPtr Of(const CGeometryMemberObject& shape);

    /// Coordinates beyond this magnitude could overflow the predicates' products.
    static constexpr double kCoordinateLimit = 1e150;

    CShapeForm Form() const noexcept { return form; }
    /// True for a rectangle: a ring of four corners around its axis-aligned bounds.
    bool Box() const noexcept { return box; }
    /// False for a record that matches nothing.
    bool Matchable() const noexcept { return matchable; }
    /// Number of vertices of a ring or chain; 0 for a disk.
    std::uint32_t VertexCount() const noexcept { return vertexCount; }
    /// The vertices, x and y interleaved; a disk's centre x, centre y and radius.
    const double* Values() const noexcept { return reinterpret_cast<const double*>(this + 1); }
    double MinX() const noexcept { return minX; }
    double MinY() const noexcept { return minY; }
    double MaxX() const noexcept { return maxX; }
    double MaxY() const noexcept { return maxY; }

private:
    friend struct CShapeRecordDelete;
    CShapeRecord() noexcept = default;
    double* Values() noexcept { return reinterpret_cast<double*>(this + 1); }
    static CShapeRecordPtr Make(CShapeForm form, std::uint32_t valueCount);
    void Seal() noexcept;

    // A disk's bounds are its centre plus and minus its radius, widened by one rounding
    // step so that they hold the whole disk; a ring's or chain's are its vertices' extremes.
    double minX = 0.0;
    double minY = 0.0;
    double maxX = 0.0;
    double maxY = 0.0;
    std::uint32_t vertexCount = 0;
    CShapeForm form = CShapeForm::Chain;
    bool matchable = false;
    bool box = false;
};

static_assert(sizeof(CShapeRecord) % alignof(double) == 0);

/// True when `item` touches or overlaps `region` (closed sets: touching counts).
bool Crosses(const CShapeRecord& item, const CShapeRecord& region) noexcept;

/// True when every point of `item` lies in the closed `region` (its outline included).
bool LiesWithin(const CShapeRecord& item, const CShapeRecord& region) noexcept;

/// True when the point (`x`, `y`) lies in `item` or within `tolerance` (0 or more) of it.
bool Holds(const CShapeRecord& item, double x, double y, double tolerance) noexcept;

/// True when the bounds of `item` and `region` share a point.
bool BoundsCross(const CShapeRecord& item, const CShapeRecord& region) noexcept;

/// True when the bounds of `item` lie inside those of `region`.
bool BoundsLieWithin(const CShapeRecord& item, const CShapeRecord& region) noexcept;

/// The records of `region`'s shapes that can match anything, in the set's order. Raises
/// `std::bad_alloc` when memory is exhausted.
std::vector<CShapeRecordPtr> RegionRecords(const CGeometrySet& region);

/// True when `item` meets `region` as `mode` asks.
bool Matches(const CShapeRecord& item, const CShapeRecord& region, SelectionMode mode) noexcept;

/// True when `item` meets one of `regions` as `mode` asks.
bool MatchesAny(const CShapeRecord& item, const std::vector<CShapeRecordPtr>& regions,
                SelectionMode mode) noexcept;

} // namespace zeph::detail
