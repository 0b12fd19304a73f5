#pragma once

// `CGeometryCircle`, a circular selection shape: a centre and a radius in drawing units.

#include <ZephSelection/Export.h>
#include <ZephSelection/platform/WriteOptions.h>
#include <ZephSelection/shapes/GeometryMemberObject.h>

namespace zeph {

/// A circular selection shape: a centre and a radius in drawing units. The radius is stored as
/// a magnitude: every setter stores the negation of a negative value (zero and NaN unchanged).
class ZEPH_EXPORT CGeometryCircle : public CGeometryMemberObject {
public:
    /// Centre (0, 0), radius 0.
    CGeometryCircle() noexcept = default;

    /// Centre (`x`, `y`) and the magnitude of `radius`.
    CGeometryCircle(double x, double y, double radius) noexcept;

    ~CGeometryCircle() override;

    /// The centre.
    void GetCenter(double& x, double& y) const noexcept;
    /// Sets the centre.
    void SetCenter(double x, double y) noexcept;
    /// The radius (never negative).
    double GetRadius() const noexcept { return radius; }
    /// Sets the radius to the magnitude of `radius`.
    void SetRadius(double radius) noexcept;

    /// True for this very object, or another circle whose centre and radius are exactly equal.
    bool Equals(const CMemberObject& other) const override;

    /// A new circle (made with `new`, owned by the caller) with the same values. Exhausted
    /// memory raises `std::bad_alloc`.
    [[nodiscard]] CMemberObject& Clone() const override;

    /// Writes the "c" element with the number elements "x", "y" and "radius". Returns S_OK,
    /// E_OUTOFMEMORY when the stream fell short of a tag or a number (nothing further is
    /// written but the end tags owed), E_POINTER for a null `stream`.
    [[nodiscard]] HRESULT Serialize(IStream* stream) const override;

    /// Writes the "c" element as `Serialize(stream)` does, its numbers spelt as `options`
    /// say and counted in `options.changes`.
    [[nodiscard]] HRESULT Serialize(IStream* stream, const WriteOptions& options) const;

    /// Reads a "c" element at the parser's current node into this circle. Returns S_OK;
    /// E_FAIL when the current node is not "c" (parser unmoved) or its content is not
    /// "x", "y", "radius" in that order (parser moved past the element); E_POINTER for a null
    /// `parser`. Values read before a failure stay.
    [[nodiscard]] HRESULT Deserialize(CXmlParser* parser) override;

    /// `GeometryCircle`.
    GeometryType Type() const override { return GeometryCircle; }

    /// Appends a closed ring of n chords (n + 1 points, starting at angle 0 and running
    /// counter-clockwise). n follows from the radius and `info->chordTolerance` (0.5 when
    /// `info` is null) and always lies within 4..128.
    [[nodiscard]] bool Tessellate(CPointStrip& strip, CTessellationInfo* info) const override;

    /// Widens the box by the centre plus and minus the radius; always true.
    [[nodiscard]] bool Bounds(double& minX, double& minY, double& maxX,
                              double& maxY) const override;

    /// Maps the centre and the rightmost point; the new radius is the distance between their
    /// images, so a rotation keeps the radius and a translation or scale gives the horizontal
    /// distance exactly. False when the transformer refused either point.
    [[nodiscard]] bool Transform(CTransformer& transformer) override;

    /// Answered from the centre and the radius: on the outline within `tolerance` of the
    /// circle, inside or outside it otherwise; a circle has no vertex.
    [[nodiscard]] OutlineLocation Locate(double x, double y, double tolerance) const override;

    /// When the current start tag is "c": stores a new circle (made with `new`, owned by the
    /// caller) in `*member` and returns the status of its `Deserialize`. Otherwise S_FALSE,
    /// with `*member` and the parser unchanged. E_POINTER for a null argument.
    [[nodiscard]] static HRESULT CanDeserialize(CXmlParser* parser, CGeometryMemberObject** member);

private:
    friend struct detail::CShapeHash;

    // The hash of the values `Equals` compares (equal shapes hash alike).
    std::uint64_t ValueHash() const noexcept;

    double centerX = 0.0;
    double centerY = 0.0;
    double radius = 0.0;
};

} // namespace zeph
