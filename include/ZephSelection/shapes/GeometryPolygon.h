#pragma once

// `CGeometryPolygon`, a closed selection outline given by its vertices.

#include <ZephSelection/Export.h>
#include <ZephSelection/geometry/PointStrip.h>
#include <ZephSelection/platform/WriteOptions.h>
#include <ZephSelection/shapes/GeometryMemberObject.h>

#include <span>

namespace zeph {

/// A closed selection outline. The ring is stored without a repeated closing vertex (the
/// segment from the last vertex back to the first is implied); vertex reads wrap around the
/// ring, and two polygons listing the same ring from different starting vertices are equal.
class ZEPH_EXPORT CGeometryPolygon : public CGeometryMemberObject {
public:
    /// No vertices; room for `CPointStrip::DefaultCapacity` of them.
    CGeometryPolygon() noexcept = default;

    /// The points of `source`, without a last point exactly equal to the first. When the
    /// vertices cannot be stored the polygon has none.
    explicit CGeometryPolygon(const CPointStrip& source) noexcept;

    /// The `count` points of `xy` (x and y interleaved), without a last point exactly equal to
    /// the first. A null `xy`, a `count` of 0 or less, or storage that cannot be had gives no
    /// vertices.
    CGeometryPolygon(const double* xy, int count) noexcept;

    /// A polygon with the vertices in `xy`, x and y of each in turn (the same vertices as the
    /// form with a pointer and a count of `xy.size() / 2`). Raises
    /// `CStatusException(E_INVALIDARG)` for an odd number of values or more than INT_MAX
    /// vertices; a refused allocation gives a polygon without vertices, as the other form does.
    explicit CGeometryPolygon(std::span<const double> xy);

    CGeometryPolygon(const CGeometryPolygon&) = delete;
    CGeometryPolygon& operator=(const CGeometryPolygon&) = delete;

    /// Releases the vertices.
    ~CGeometryPolygon() override;

    /// Number of stored vertices.
    int PointCount() const noexcept { return vertices.Count(); }

    /// Vertex `index` around the ring (3 vertices: index 3 is vertex 0, -3 is vertex 0).
    /// False without vertices (`x`, `y` untouched) or when the wrapped index is negative
    /// (`x`, `y` set to `CPointStrip::MissingPointValue`).
    [[nodiscard]] bool GetPoint(int index, double& x, double& y) const noexcept;

    /// Overwrites vertex `index` around the ring; false, unchanged, without vertices or when
    /// the wrapped index is negative.
    [[nodiscard]] bool SetPoint(int index, double x, double y) noexcept;

    /// Appends a vertex (a closing vertex is not prevented); false when storage is refused.
    [[nodiscard]] bool AddPoint(double x, double y) noexcept;

    /// Inserts a vertex before `index` (0 .. `PointCount()`, no wrapping); false, unchanged,
    /// for another index or refused storage.
    [[nodiscard]] bool InsertPoint(int index, double x, double y) noexcept;

    /// Removes vertex `index` (no wrapping); false, unchanged, for an index out of range.
    [[nodiscard]] bool RemovePoint(int index) noexcept;

    /// Removes every vertex.
    void Empty() noexcept {
        Changing();
        vertices.Empty();
    }

    /// Copies the first min(`count`, `PointCount()`) vertices into `xy`; when `count` is
    /// `PointCount()` + 1 the first vertex is written again at the end, closing the ring (the
    /// missing-point value for a polygon without vertices). Writes nothing for a null `xy` or
    /// a `count` above `PointCount()` + 1.
    void GetPoints(double* xy, int count) const noexcept;

    /// Copies `count` vertices from `start` into `xy`, wrapping past the last vertex to the
    /// first (`PointCount()` + 1 vertices give a closed ring). False, with nothing written,
    /// for a null `xy` or unless 0 <= `start` < `PointCount()` and 1 <= `count` <=
    /// `PointCount()` + 1.
    [[nodiscard]] bool GetPoints(double* xy, int start, int count) const noexcept;

    /// Replaces every vertex with the `count` points of `xy` (a closing vertex is kept).
    /// Changes nothing for a null `xy`, a negative `count` or refused storage.
    void SetPoints(const double* xy, int count) noexcept;

    /// Writes `count` points of `xy` to the vertices from `start` on, as
    /// `CPointStrip::SetPoints` does, and returns its result.
    [[nodiscard]] bool SetPoints(const double* xy, int start, int count) noexcept;

    /// True for this very object, or another polygon with the same ring in the same
    /// direction from any starting vertex: exactly when one vertex list is a rotation of the
    /// other (exact comparison; a NaN coordinate equals nothing). Symmetric, also when a
    /// vertex occurs more than once, and linear in the vertex count.
    bool Equals(const CMemberObject& other) const override;

    /// A new polygon (made with `new`, owned by the caller) built from the stored vertices,
    /// so a last vertex equal to the first is dropped. Exhausted memory raises
    /// `std::bad_alloc`.
    [[nodiscard]] CMemberObject& Clone() const override;

    /// Writes the "p" element with the "xy" point count and the vertices. Returns S_OK,
    /// E_OUTOFMEMORY when the stream fell short of a tag or a number (nothing further is
    /// written but the end tags owed), E_POINTER for a null `stream`.
    [[nodiscard]] HRESULT Serialize(IStream* stream) const override;

    /// Writes the "p" element as `Serialize(stream)` does, its numbers spelt as `options`
    /// say and counted in `options.changes`.
    [[nodiscard]] HRESULT Serialize(IStream* stream, const WriteOptions& options) const;

    /// Reads a "p" element at the parser's current node and appends its points to the
    /// vertices. Returns S_OK; E_FAIL when the current node is not "p" (parser unmoved) or its
    /// content does not match its point count; E_OUTOFMEMORY when the points cannot be
    /// stored; E_POINTER for a null `parser`. Points read before a failure stay.
    [[nodiscard]] HRESULT Deserialize(CXmlParser* parser) override;

    /// `GeometryPolygon`.
    GeometryType Type() const override { return GeometryPolygon; }

    /// Appends the vertices and then vertex 0 again; nothing (and true) without vertices.
    /// `info` is not read.
    [[nodiscard]] bool Tessellate(CPointStrip& strip, CTessellationInfo* info) const override;

    /// Widens the box by every vertex; false, box untouched, without vertices.
    [[nodiscard]] bool Bounds(double& minX, double& minY, double& maxX,
                              double& maxY) const override;

    /// Maps every vertex; false at the first refused vertex, earlier ones staying mapped.
    [[nodiscard]] bool Transform(CTransformer& transformer) override;

    /// Against the ring of the vertices, closed back to the first vertex whether or not the
    /// last repeats it.
    [[nodiscard]] OutlineLocation Locate(double x, double y, double tolerance) const override;

    /// When the current start tag is "p": stores a new polygon (made with `new`, owned by the
    /// caller) in `*member` and returns the status of its `Deserialize`. Otherwise S_FALSE,
    /// with `*member` and the parser unchanged. E_POINTER for a null argument.
    [[nodiscard]] static HRESULT CanDeserialize(CXmlParser* parser, CGeometryMemberObject** member);

private:
    friend struct detail::CShapeHash;

    // The hash of the values `Equals` compares (equal shapes hash alike).
    std::uint64_t ValueHash() const noexcept;

    CPointStrip vertices;
};

} // namespace zeph
