#pragma once

// `CGeometryMemberObject`, the base of the four shape kinds: kind, value equality, bounds,
// tessellation into a point strip and transformation, and the shape's document element.

#include <ZephSelection/Export.h>
#include <ZephSelection/geometry/PointLocation.h>
#include <ZephSelection/persistence/MemberObject.h>
#include <ZephSelection/platform/Status.h>

#include <cstdint>
#include <memory>

namespace zeph {

class CPointStrip;
class CTessellationInfo;
class CTransformer;
class CXmlParser;

namespace detail {
struct CShapeHash;
class CShapeWatcher;
} // namespace detail

/// The kind of a selection shape, as `CGeometryMemberObject::Type` reports it.
enum GeometryType {
    GeometryRectangle = 1,
    GeometryPolyline = 2,
    GeometryPolygon = 3,
    GeometryCircle = 4,
};

/// The lower-case English name of the kind `type`: "rectangle", "polyline", "polygon" or
/// "circle", a static string that lives as long as the library. A value that names no kind
/// gives the empty string, never null.
ZEPH_EXPORT const char* GeometryTypeName(GeometryType type) noexcept;

/// Abstract base of the selection shapes: a region of the drawing, in drawing coordinates,
/// that can be stored in a geometry set. Shapes compare exactly (no tolerance) and only with
/// shapes of their own class.
class ZEPH_EXPORT CGeometryMemberObject : public CMemberObject {
public:
    /// Sets up the dynamic type only.
    CGeometryMemberObject() noexcept = default;
    /// Copies nothing of the base: a copy is watched by no set.
    CGeometryMemberObject(const CGeometryMemberObject& other) noexcept : CMemberObject(other) {}
    ~CGeometryMemberObject() override;

    /// Assigns nothing of the base; tells the set holding this shape, if any, that its values
    /// are about to change.
    CGeometryMemberObject& operator=(const CGeometryMemberObject&) noexcept {
        Changing();
        return *this;
    }

    /// The kind's constant value, whatever the shape's values.
    virtual GeometryType Type() const = 0;

    /// Appends the points of the shape's outline to `strip` (owned by the caller), behind the
    /// points it already holds. `info` carries the host's tessellation settings and may be
    /// null. Returns false, leaving `strip` unchanged, only when the strip could not grow.
    [[nodiscard]] virtual bool Tessellate(CPointStrip& strip, CTessellationInfo* info) const = 0;

    /// Widens the box (`minX`, `minY`, `maxX`, `maxY`) to contain the shape: a bound is only
    /// replaced by a strictly smaller minimum or strictly larger maximum. Returns true when the
    /// shape contributed a point; otherwise the box is untouched.
    [[nodiscard]] virtual bool Bounds(double& minX, double& minY, double& maxX,
                                      double& maxY) const = 0;

    /// Replaces the shape's defining points by their images under `transformer`. Returns
    /// false when the transformer refused a point; the shape may then be partly mapped.
    [[nodiscard]] virtual bool Transform(CTransformer& transformer) = 0;

    /// Locates (`x`, `y`) against the shape's outline by Euclidean distance, with `tolerance`
    /// in drawing units: on a vertex or on the outline within the tolerance, else inside or
    /// outside the region the shape encloses (a polyline encloses nothing). A negative or NaN
    /// tolerance counts as 0; a NaN query is outside.
    [[nodiscard]] virtual OutlineLocation Locate(double x, double y, double tolerance) const = 0;

    /// Sets the four values to the empty box: minima DBL_MAX, maxima -DBL_MAX, so that the
    /// first point that widens it sets all four.
    static void InitBounds(double& minX, double& minY, double& maxX, double& maxY) noexcept;

    /// Creates the shape whose element is the parser's current start tag, asking the kinds
    /// in the order rectangle, circle, polyline, polygon, and returns the status of the
    /// claiming kind's `CanDeserialize`: then `member` is reset to the new shape, whatever the
    /// status. E_POINTER for a null `parser`, E_INVALIDARG when the current node is not a start
    /// tag, E_UNEXPECTED when no kind claims it; `member` and the parser are then unchanged.
    [[nodiscard]] static HRESULT CanDeserialize(CXmlParser* parser,
                                                std::unique_ptr<CGeometryMemberObject>& member) {
        CGeometryMemberObject* made = nullptr;
        const HRESULT status = CanDeserialize(parser, &made);
        if (made != nullptr) {
            member.reset(made);
        }
        return status;
    }

    /// As the owning `CanDeserialize`, with the new shape (made with `new`) stored in `*member`:
    /// the caller deletes it, whatever the status. E_POINTER also for a null `member`; on
    /// E_POINTER, E_INVALIDARG and E_UNEXPECTED `*member` is unchanged. This is the form hosts
    /// may rely on.
    [[nodiscard]] static HRESULT CanDeserialize(CXmlParser* parser, CGeometryMemberObject** member);

    /// `Clone`, with the new shape owned by the returned pointer. A shape's clone is a shape
    /// of the same kind.
    [[nodiscard]] std::unique_ptr<CGeometryMemberObject> CloneOwned() const {
        return std::unique_ptr<CGeometryMemberObject>(
            static_cast<CGeometryMemberObject*>(&Clone()));
    }

private:
    friend class CGeometryCircle;
    friend class CGeometryPolygon;
    friend class CGeometryPolyline;
    friend class CGeometryRectangle;
    friend class detail::CShapeWatcher;

    // Called by every operation of a kind before it changes a value that `Equals` compares,
    // so that the set holding the shape files it again under its new values.
    void Changing() noexcept {
        if (watcher != nullptr) {
            NotifyWatcher();
        }
    }

    void NotifyWatcher() noexcept;

    // The index of the set that holds this shape, while it files the shape by value.
    mutable detail::CShapeWatcher* watcher = nullptr;
};

} // namespace zeph
