#pragma once

// `CGeometryPolyline`, an open selection outline given by its vertices.

#include <ZephSelection/Export.h>
#include <ZephSelection/geometry/PointStrip.h>
#include <ZephSelection/platform/WriteOptions.h>
#include <ZephSelection/shapes/GeometryMemberObject.h>

#include <span>

namespace zeph {

/// An open selection outline: its vertices in order, with plain point strip semantics (no
/// wrapping index, no implied closing segment).
class ZEPH_EXPORT CGeometryPolyline : public CGeometryMemberObject {
public:
    /// No vertices; room for `CPointStrip::DefaultCapacity` of them.
    CGeometryPolyline() noexcept = default;

    /// The points of `source`. When they cannot be stored the polyline has no vertices.
    explicit CGeometryPolyline(const CPointStrip& source) noexcept;

    /// The `count` points of `xy` (x and y interleaved). A null `xy`, a `count` of 0 or less,
    /// or storage that cannot be had gives no vertices.
    CGeometryPolyline(const double* xy, int count) noexcept;

    /// A polyline with the vertices in `xy`, x and y of each in turn (the same vertices as the
    /// form with a pointer and a count of `xy.size() / 2`). Raises
    /// `CStatusException(E_INVALIDARG)` for an odd number of values or more than INT_MAX
    /// vertices; a refused allocation gives a polyline without vertices, as the other form does.
    explicit CGeometryPolyline(std::span<const double> xy);

    CGeometryPolyline(const CGeometryPolyline&) = delete;
    CGeometryPolyline& operator=(const CGeometryPolyline&) = delete;

    /// Releases the vertices.
    ~CGeometryPolyline() override;

    /// Number of stored vertices.
    int PointCount() const noexcept { return vertices.Count(); }

    /// Vertex `index`; false with `x`, `y` set to `CPointStrip::MissingPointValue` for an
    /// index outside 0 .. `PointCount()` - 1.
    [[nodiscard]] bool GetPoint(int index, double& x, double& y) const noexcept;

    /// Overwrites vertex `index`; false, unchanged, for an index out of range.
    [[nodiscard]] bool SetPoint(int index, double x, double y) noexcept;

    /// Appends a vertex; false when storage is refused.
    [[nodiscard]] bool AddPoint(double x, double y) noexcept;

    /// Inserts a vertex before `index` (0 .. `PointCount()`); false, unchanged, for another
    /// index or refused storage.
    [[nodiscard]] bool InsertPoint(int index, double x, double y) noexcept;

    /// Removes vertex `index`; false, unchanged, for an index out of range.
    [[nodiscard]] bool RemovePoint(int index) noexcept;

    /// Removes every vertex.
    void Empty() noexcept {
        Changing();
        vertices.Empty();
    }

    /// Copies the first `count` vertices into `xy`; writes nothing for a null `xy` or a
    /// `count` above `PointCount()`.
    void GetPoints(double* xy, int count) const noexcept;

    /// Copies `count` vertices from `start` into `xy`, as `CPointStrip::GetPoints` does, and
    /// returns its result.
    [[nodiscard]] bool GetPoints(double* xy, int start, int count) const noexcept;

    /// Replaces every vertex with the `count` points of `xy`. Changes nothing for a null `xy`,
    /// a negative `count` or refused storage.
    void SetPoints(const double* xy, int count) noexcept;

    /// Writes `count` points of `xy` to the vertices from `start` on, as
    /// `CPointStrip::SetPoints` does, and returns its result.
    [[nodiscard]] bool SetPoints(const double* xy, int start, int count) noexcept;

    /// True for this very object, or another polyline with exactly the same vertices in the
    /// same order.
    bool Equals(const CMemberObject& other) const override;

    /// A new polyline (made with `new`, owned by the caller) with the same vertices.
    /// Exhausted memory raises `std::bad_alloc`.
    [[nodiscard]] CMemberObject& Clone() const override;

    /// Writes the "l" element with the "xy" point count and the vertices. Returns S_OK,
    /// E_OUTOFMEMORY when the stream fell short of a tag or a number (nothing further is
    /// written but the end tags owed), E_POINTER for a null `stream`.
    [[nodiscard]] HRESULT Serialize(IStream* stream) const override;

    /// Writes the "l" element as `Serialize(stream)` does, its numbers spelt as `options`
    /// say and counted in `options.changes`.
    [[nodiscard]] HRESULT Serialize(IStream* stream, const WriteOptions& options) const;

    /// Reads an "l" element at the parser's current node and appends its points to the
    /// vertices. Returns S_OK; E_FAIL when the current node is not "l" (parser unmoved) or its
    /// content does not match its point count; E_OUTOFMEMORY when the points cannot be
    /// stored; E_POINTER for a null `parser`. Points read before a failure stay.
    [[nodiscard]] HRESULT Deserialize(CXmlParser* parser) override;

    /// `GeometryPolyline`.
    GeometryType Type() const override { return GeometryPolyline; }

    /// Appends the vertices in order, without a closing point; nothing (and true) without
    /// vertices. `info` is not read.
    [[nodiscard]] bool Tessellate(CPointStrip& strip, CTessellationInfo* info) const override;

    /// Widens the box by every vertex; false, box untouched, without vertices.
    [[nodiscard]] bool Bounds(double& minX, double& minY, double& maxX,
                              double& maxY) const override;

    /// Maps every vertex; false at the first refused vertex, earlier ones staying mapped.
    [[nodiscard]] bool Transform(CTransformer& transformer) override;

    /// Against the line through the vertices, which encloses nothing: on a vertex, on the
    /// line or outside.
    [[nodiscard]] OutlineLocation Locate(double x, double y, double tolerance) const override;

    /// When the current start tag is "l": stores a new polyline (made with `new`, owned by
    /// the caller) in `*member` and returns the status of its `Deserialize`. Otherwise
    /// S_FALSE, with `*member` and the parser unchanged. E_POINTER for a null argument.
    [[nodiscard]] static HRESULT CanDeserialize(CXmlParser* parser, CGeometryMemberObject** member);

private:
    friend struct detail::CShapeHash;

    // The hash of the values `Equals` compares (equal shapes hash alike).
    std::uint64_t ValueHash() const noexcept;

    CPointStrip vertices;
};

} // namespace zeph
