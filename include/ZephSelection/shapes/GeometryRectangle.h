#pragma once

// `CGeometryRectangle`, an axis-aligned rectangular selection shape given by two opposite
// corners.

#include <ZephSelection/Export.h>
#include <ZephSelection/platform/WriteOptions.h>
#include <ZephSelection/shapes/GeometryMemberObject.h>

namespace zeph {

/// An axis-aligned rectangular selection shape given by two opposite corners, kept exactly in
/// the order set: only `Normalize` orders them.
class ZEPH_EXPORT CGeometryRectangle : public CGeometryMemberObject {
public:
    /// All four values 0.
    CGeometryRectangle() noexcept = default;

    /// Corners (`x1`, `y1`) and (`x2`, `y2`), stored unordered.
    CGeometryRectangle(double x1, double y1, double x2, double y2) noexcept;

    ~CGeometryRectangle() override;

    /// The four values.
    void GetRectangle(double& x1, double& y1, double& x2, double& y2) const noexcept;
    /// Replaces the four values, unordered.
    void SetRectangle(double x1, double y1, double x2, double y2) noexcept;

    /// Orders the corners: afterwards `x1` <= `x2`, and `y1` <= `y2` when `yAscending` is true
    /// or `y1` >= `y2` when it is false.
    void Normalize(bool yAscending) noexcept;

    /// True for this very object, or another rectangle whose four values are exactly equal
    /// field by field (corners in another order are not equal).
    bool Equals(const CMemberObject& other) const override;

    /// A new rectangle (made with `new`, owned by the caller) with the same values. Exhausted
    /// memory raises `std::bad_alloc`.
    [[nodiscard]] CMemberObject& Clone() const override;

    /// Writes the "r" element with the number elements "x1", "y1", "x2", "y2". Returns S_OK,
    /// E_OUTOFMEMORY when the stream fell short of a tag or a number (nothing further is
    /// written but the end tags owed), E_POINTER for a null `stream`.
    [[nodiscard]] HRESULT Serialize(IStream* stream) const override;

    /// Writes the "r" element as `Serialize(stream)` does, its numbers spelt as `options`
    /// say and counted in `options.changes`.
    [[nodiscard]] HRESULT Serialize(IStream* stream, const WriteOptions& options) const;

    /// Reads an "r" element at the parser's current node into this rectangle. Returns S_OK;
    /// E_FAIL when the current node is not "r" (parser unmoved) or its content is not "x1",
    /// "y1", "x2", "y2" in that order (parser moved past the element); E_POINTER for a null
    /// `parser`. Values read before a failure stay.
    [[nodiscard]] HRESULT Deserialize(CXmlParser* parser) override;

    /// `GeometryRectangle`.
    GeometryType Type() const override { return GeometryRectangle; }

    /// Appends the closed outline (`x1`, `y1`), (`x1`, `y2`), (`x2`, `y2`), (`x2`, `y1`),
    /// (`x1`, `y1`). `info` is not read.
    [[nodiscard]] bool Tessellate(CPointStrip& strip, CTessellationInfo* info) const override;

    /// Widens the box by both corners; always true.
    [[nodiscard]] bool Bounds(double& minX, double& minY, double& maxX,
                              double& maxY) const override;

    /// Maps the first corner, then the second, each corner's fields serving as the
    /// transformer's outputs. False when the transformer refused a corner; the second is not
    /// mapped when the first was refused, and what a refusing call stored in a corner stays.
    [[nodiscard]] bool Transform(CTransformer& transformer) override;

    /// Against the four corners and sides of the rectangle.
    [[nodiscard]] OutlineLocation Locate(double x, double y, double tolerance) const override;

    /// When the current start tag is "r": stores a new rectangle (made with `new`, owned by
    /// the caller) in `*member` and returns the status of its `Deserialize`. Otherwise
    /// S_FALSE, with `*member` and the parser unchanged. E_POINTER for a null argument.
    [[nodiscard]] static HRESULT CanDeserialize(CXmlParser* parser, CGeometryMemberObject** member);

private:
    friend struct detail::CShapeHash;

    // The hash of the values `Equals` compares (equal shapes hash alike).
    std::uint64_t ValueHash() const noexcept;

    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
};

} // namespace zeph
