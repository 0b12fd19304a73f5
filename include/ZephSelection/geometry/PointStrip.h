#pragma once

// `CPointStrip`, a growable run of (x, y) points in one contiguous array: the tessellation
// of a shape, and the outline that points are classified against. For example:
//   zeph::CPointStrip ring;
//   if (ring.AddPoint(0, 0) && ring.AddPoint(4, 0) && ring.AddPoint(0, 3)) { ... }

#include <ZephSelection/Export.h>
#include <ZephSelection/geometry/Transformer.h>
#include <ZephSelection/platform/Stream.h>
#include <ZephSelection/platform/WriteOptions.h>

#include <cstddef>
#include <iterator>
#include <span>
#include <type_traits>

namespace zeph {

class CXmlParser;

/// One point of a strip, in drawing units, as range-for over a `CPointStrip` gives it.
struct CStripPoint {
    double x = 0.0;
    double y = 0.0;
    bool operator==(const CStripPoint&) const = default;
};

// A strip's buffer of interleaved doubles is viewed as an array of these.
static_assert(sizeof(CStripPoint) == 2 * sizeof(double) && std::is_standard_layout_v<CStripPoint>,
              "a CStripPoint is laid out as an x, y pair of doubles");

/// A growable array of 2-D points in drawing units, stored as one contiguous buffer of
/// doubles with x and y interleaved (point i at elements 2i and 2i + 1). The strip owns its
/// buffer, which lives on the C heap. No operation throws but `Serialize` (text it cannot
/// format) and `Transform` (whatever the host's transformer raises): every one that can fail
/// returns false (or -1), or a failure status, and leaves the strip exactly as it was, a
/// refused allocation included (`Deserialize` keeps the points it appended before a fault).
/// Movable, not copyable; a moved-from strip is empty, has no buffer and stays usable.
class ZEPH_EXPORT CPointStrip {
public:
    /// Classification of a point against the outline a strip describes.
    enum PointRelationship {
        /// An even number of crossings, or a strip of fewer than two points.
        PointOutside = -1,
        /// An odd number of crossings, but the strip's last point differs from its first.
        PointUndetermined = 0,
        /// The point equals a point of the strip.
        PointOnVertex = 1,
        /// The point lies on a segment, within the edge band.
        PointOnEdge = 2,
        /// An odd number of crossings and the strip is closed.
        PointInside = 3
    };

    /// Points reserved by the default constructor.
    static constexpr int DefaultCapacity = 16;
    /// Points added to the capacity when a single point is added to a full strip.
    static constexpr int GrowthStep = 16;
    /// Written into both coordinates by a point fetch whose index is out of range.
    static constexpr double MissingPointValue = 52685.0;
    /// `IntersectsSegment` with a query of zero length: the largest axis distance from a
    /// segment's line that still hits, exclusive, in drawing units.
    static constexpr double PointOnLineTolerance = 1.0;
    /// `RelationshipToPoint`: the largest vertical distance from an edge's line that still
    /// counts as on the edge, inclusive, in drawing units.
    static constexpr double EdgeBand = 0.5;

    /// An empty strip with room for `DefaultCapacity` points; when that allocation is
    /// refused, an empty strip without a buffer (the first addition obtains one).
    CPointStrip() noexcept;

    /// An empty strip with room for exactly `capacity` points when `capacity` is positive
    /// (no buffer when the allocation is refused); 0 or a negative value reserves nothing.
    explicit CPointStrip(int capacity) noexcept;

    /// A strip holding copies of the `count` points of `xy` (2 × `count` doubles), with
    /// capacity exactly `count`. A `count` of 0 or less, a null `xy` or a refused allocation
    /// gives an empty strip without a buffer.
    CPointStrip(const double* xy, int count) noexcept;

    /// Takes over the buffer of `other`, which is left empty without a buffer.
    CPointStrip(CPointStrip&& other) noexcept;

    /// Releases this strip's buffer and takes over that of `other`, which is left empty
    /// without a buffer. Moving a strip onto itself changes nothing.
    CPointStrip& operator=(CPointStrip&& other) noexcept;

    CPointStrip(const CPointStrip&) = delete;
    CPointStrip& operator=(const CPointStrip&) = delete;

    /// Releases the buffer.
    ~CPointStrip();

    /// Number of points held.
    int Count() const noexcept { return count; }

    /// Number of points the buffer can hold without growing. Never shrinks.
    int Capacity() const noexcept { return capacity; }

    /// The points, 2 × `Count()` doubles with x and y interleaved; null while the strip has
    /// no buffer. Valid until the next operation that grows the capacity, a move or the
    /// destructor.
    const double* AsArray() const noexcept { return buffer; }

    /// Same as `AsArray`.
    operator const double*() const noexcept { return buffer; }

    /// A forward iterator over the points of a strip, each given as a `CStripPoint` value.
    /// Valid while the strip's capacity stays the same (no growth, move or destruction).
    class CPointIterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = CStripPoint;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = CStripPoint;

        CPointIterator() noexcept = default;
        explicit CPointIterator(const double* point) noexcept : at(point) {}

        CStripPoint operator*() const noexcept { return {at[0], at[1]}; }
        CPointIterator& operator++() noexcept {
            at += 2;
            return *this;
        }
        CPointIterator operator++(int) noexcept {
            CPointIterator before = *this;
            at += 2;
            return before;
        }
        bool operator==(const CPointIterator&) const noexcept = default;

    private:
        const double* at = nullptr;
    };

    /// The first point, for range-for: `for (const CStripPoint p : strip)` visits every point
    /// in order.
    CPointIterator begin() const noexcept { return CPointIterator(buffer); }

    /// Just past the last point.
    CPointIterator end() const noexcept {
        return CPointIterator(buffer == nullptr ? nullptr
                                                : buffer + 2 * static_cast<std::ptrdiff_t>(count));
    }

    /// The points as a span of `Count()` points, for the point-location functions; empty
    /// while the strip has no point. Valid as long as `AsArray` is.
    std::span<const CStripPoint> Points() const noexcept {
        return buffer == nullptr || count <= 0
                   ? std::span<const CStripPoint>()
                   : std::span<const CStripPoint>(reinterpret_cast<const CStripPoint*>(buffer),
                                                  static_cast<std::size_t>(count));
    }

    /// Makes room for `count` more points behind the current ones. Does nothing and returns
    /// true when there is room already (a `count` of 0 or less included); otherwise sizes the
    /// capacity to exactly `Count()` + `count`. Returns false, unchanged, when that is refused
    /// or does not fit the point and byte ranges. After a true result that many `AddPoint`
    /// calls cannot fail.
    [[nodiscard]] bool Reserve(int count) noexcept;

    /// Stores the point at `index` in `x` and `y` and returns true; for an index outside
    /// 0 .. `Count()` - 1 sets both to `MissingPointValue` and returns false.
    [[nodiscard]] bool GetPoint(int index, double& x, double& y) const noexcept;

    /// Overwrites the point at `index`; false, unchanged, for an index outside
    /// 0 .. `Count()` - 1.
    [[nodiscard]] bool SetPoint(int index, double x, double y) noexcept;

    /// Appends (`x`, `y`), growing a full strip by `GrowthStep` points. False, unchanged,
    /// when the growth is refused.
    [[nodiscard]] bool AddPoint(double x, double y) noexcept;

    /// Inserts (`x`, `y`) before the point at `index`, or appends it when `index` equals
    /// `Count()`, growing a full strip by `GrowthStep` points. False, unchanged, for an index
    /// outside 0 .. `Count()` or a refused growth.
    [[nodiscard]] bool InsertPoint(int index, double x, double y) noexcept;

    /// Removes the point at `index`, keeping the capacity; false, unchanged, for an index
    /// outside 0 .. `Count()` - 1.
    [[nodiscard]] bool RemovePoint(int index) noexcept;

    /// Removes all points; keeps the buffer and its capacity.
    void Empty() noexcept { count = 0; }

    /// Index of the first point at or after `start` that equals (`x`, `y`) exactly (0.0
    /// matches -0.0, NaN matches nothing); -1 when none does or `start` is outside
    /// 0 .. `Count()` - 1.
    int FindPoint(double x, double y, int start = 0) const noexcept;

    /// Copies the first min(`count`, `Count()`) points into `xy`, which has room for that
    /// many. Returns true exactly when `count` equals `Count()`; false for a null `xy`.
    [[nodiscard]] bool GetPoints(double* xy, int count) const noexcept;

    /// Copies the `count` points from `start` into `xy`, which has room for them. False,
    /// with nothing copied, for a null `xy` or unless 0 ≤ `start` < `Count()`, `count` ≥ 0
    /// and `start` + `count` ≤ `Count()`.
    [[nodiscard]] bool GetPoints(double* xy, int start, int count) const noexcept;

    /// Replaces the whole content with the `count` points of `xy`, sizing the capacity to
    /// exactly `count` when it is smaller. A `count` of 0 empties the strip. False,
    /// unchanged, for a null `xy`, a negative `count` or a refused allocation.
    [[nodiscard]] bool SetPoints(const double* xy, int count) noexcept;

    /// Writes the `count` points of `xy` to positions `start` onward, sizing the capacity to
    /// exactly `start` + `count` when it is smaller; the count grows to `start` + `count`
    /// when that is larger and never shrinks. When `start` lies beyond `Count()` the points
    /// in between are not written: they keep what they last held, or 0.0 if they never held
    /// a point. `xy` may point into this strip's own points, also when the capacity grows.
    /// False, unchanged, for a null `xy`, a negative `start` or `count`, a range beyond the
    /// point range or a refused allocation.
    [[nodiscard]] bool SetPoints(const double* xy, int start, int count) noexcept;

    /// Widens the box (`minX`, `minY`, `maxX`, `maxY`) by every point: a coordinate replaces
    /// a minimum only when strictly smaller and a maximum only when strictly larger. Returns
    /// true when the strip has a point; an empty strip leaves the box untouched.
    [[nodiscard]] bool Bounds(double& minX, double& minY, double& maxX,
                              double& maxY) const noexcept;

    /// Maps every point in index order through `transformer`, each call's outputs preloaded
    /// with the point. Returns false at the first refused point: the points before it stay
    /// mapped, it and the later ones keep their values. An empty strip returns true.
    [[nodiscard]] bool Transform(CTransformer& transformer);

    /// Looks for the first segment numbered `start` or later (segment i runs from point i to
    /// point i + 1; there is no closing segment) that the segment (`x1`, `y1`)-(`x2`, `y2`)
    /// touches. On a hit returns true and stores, through each output pointer that is not
    /// null, the segment's number and the intersection point, each coordinate truncated
    /// toward zero to a whole number (the point itself for a zero-length query, the crossing
    /// of the two lines otherwise, (0, 0) for parallel lines). A zero-length query hits a
    /// segment when its axis distance from the segment's line is below
    /// `PointOnLineTolerance`. Returns false, outputs untouched, when nothing is hit, the
    /// strip has fewer than two points, `start` is outside 0 .. `Count()` - 2, or a
    /// coordinate of the query is NaN; a segment with a NaN coordinate is never hit.
    bool IntersectsSegment(double x1, double y1, double x2, double y2, int* segmentIndex = nullptr,
                           double* intersectionX = nullptr, double* intersectionY = nullptr,
                           int start = 0) const noexcept;

    /// Classifies (`x`, `y`) against the strip's outline by counting the segments that a ray
    /// from the point towards increasing y crosses (even-odd rule). The first segment on
    /// which the point lies decides: `PointOnVertex` when it equals an end, `PointOnEdge`
    /// when it is within `EdgeBand` vertically of the segment's line inside its ranges.
    /// Otherwise an odd count gives `PointInside` for a closed strip (last point equal to
    /// the first) and `PointUndetermined` for an open one, and an even count
    /// `PointOutside`. Fewer than two points, or a NaN coordinate in the query, give
    /// `PointOutside`; a segment with a NaN coordinate neither holds nor is crossed.
    PointRelationship RelationshipToPoint(double x, double y) const noexcept;

    /// Writes the strip as the element `name` (null: "points") whose attribute 'xy="N"' holds
    /// `Count()`, with an "x" and a "y" number element in "%g" text for each point, one stream
    /// write per tag and per number. Returns S_OK; E_OUTOFMEMORY when the stream reports a tag
    /// or a number not written whole, after which nothing further is written but the end tags
    /// still owed; E_POINTER for a null `stream`. The stream's status is not examined. Raises
    /// `std::bad_alloc` when the tags of a long `name` cannot be formatted.
    [[nodiscard]] HRESULT Serialize(IStream* stream, const char16_t* name) const;

    /// Writes the strip as `Serialize(stream, name)` does, its numbers spelt as `options` say
    /// and counted in `options.changes`.
    [[nodiscard]] HRESULT Serialize(IStream* stream, const char16_t* name,
                                    const WriteOptions& options) const;

    /// Reads the element `name` (null: "points") at the parser's current node and appends its
    /// points: as many pairs of "x" and "y" number elements as its "xy" attribute announces
    /// (an absent attribute announces 0, a count below 1 no point). Returns S_OK; E_FAIL when
    /// the current node is not that start tag (parser unmoved) or the content is not exactly
    /// the announced points (those read before the fault stay appended); E_OUTOFMEMORY when
    /// room for the points cannot be made; E_POINTER for a null `parser`. Once the start tag is
    /// accepted, the parser ends just past the element's end tag, or at the end of the text.
    /// Room is reserved only for as many points as the rest of the document can hold.
    [[nodiscard]] HRESULT Deserialize(CXmlParser* parser, const char16_t* name);

private:
    // Resizes the buffer to exactly `points` points; false, unchanged, when refused.
    [[nodiscard]] bool Resize(int points) noexcept;

    int count = 0;
    int capacity = 0;
    double* buffer = nullptr;
};

} // namespace zeph
