/*
 * Keeps a run of vertices in one strip and leaves indexing, bounds and mapping to it. Edits go
 * through Changing() before they touch the strip, so whatever files the shape by value can still
 * see the old vertices. Equals and ValueHash walk the same flat array of x and y values and must
 * stay in step: what one treats as equal, the other has to hash alike. Clone and Tessellate copy
 * the vertices out as one block, without adding a closing point.
 */
#include <ZephSelection/shapes/GeometryPolyline.h>

#include "shapes/SameKind.h"
#include "shapes/ShapeHash.h"
#include "shapes/Vertices.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

namespace zeph {

using detail::AppendVertices;
using detail::AssignVertices;

// Passing false keeps a last point that repeats the first: four points that return to their start
// stay four vertices.
CGeometryPolyline::CGeometryPolyline(const CPointStrip& source) noexcept {
    AssignVertices(vertices, source.AsArray(), source.Count(), false);
}

CGeometryPolyline::CGeometryPolyline(const double* xy, int count) noexcept {
    AssignVertices(vertices, xy, count, false);
}

// Unlike the pointer form this one can throw, because VertexCount checks the span before any
// vertex is stored: six values give three vertices, five are refused.
CGeometryPolyline::CGeometryPolyline(std::span<const double> xy)
    : CGeometryPolyline(xy.data(), detail::VertexCount(xy)) {}

CGeometryPolyline::~CGeometryPolyline() = default;

bool CGeometryPolyline::GetPoint(int index, double& x, double& y) const noexcept {
    return vertices.GetPoint(index, x, y);
}

bool CGeometryPolyline::SetPoint(int index, double x, double y) noexcept {
    // Must precede the edit, and runs even if the index is then refused, since the strip checks
    // the index only afterwards.
    Changing();
    return vertices.SetPoint(index, x, y);
}

bool CGeometryPolyline::AddPoint(double x, double y) noexcept {
    Changing();
    return vertices.AddPoint(x, y);
}

bool CGeometryPolyline::InsertPoint(int index, double x, double y) noexcept {
    Changing();
    return vertices.InsertPoint(index, x, y);
}

bool CGeometryPolyline::RemovePoint(int index) noexcept {
    Changing();
    return vertices.RemovePoint(index);
}

void CGeometryPolyline::GetPoints(double* xy, int count) const noexcept {
    // A count above the number of vertices copies nothing at all, not a shortened run, and xy
    // keeps its content.
    if (xy != nullptr && count > 0 && count <= vertices.Count()) {
        // The count was checked against the vertices: the fetch cannot fail.
        static_cast<void>(vertices.GetPoints(xy, count));
    }
}

bool CGeometryPolyline::GetPoints(double* xy, int start, int count) const noexcept {
    return vertices.GetPoints(xy, start, count);
}

void CGeometryPolyline::SetPoints(const double* xy, int count) noexcept {
    Changing();
    // This form has no result: a refused replacement leaves the vertices as they were.
    static_cast<void>(vertices.SetPoints(xy, count));
}

bool CGeometryPolyline::SetPoints(const double* xy, int start, int count) noexcept {
    Changing();
    return vertices.SetPoints(xy, start, count);
}

bool CGeometryPolyline::Equals(const CMemberObject& other) const {
    // The address test is more than a shortcut: a polyline holding NaN would otherwise differ from
    // itself.
    if (&other == this) {
        return true;
    }
    const auto* polyline = detail::AsKind<CGeometryPolyline>(other);
    // Equal counts are a precondition of the std::equal below, which takes no end for the second
    // array and would read past it.
    if (polyline == nullptr || vertices.Count() != polyline->vertices.Count()) {
        return false;
    }
    const double* mine = vertices.AsArray();
    const double* theirs = polyline->vertices.AsArray();
    // Widened before doubling, because twice an int count can exceed INT_MAX.
    const std::size_t values = 2 * static_cast<std::size_t>(vertices.Count());
    // Exact comparison value by value; std::equal on doubles keeps NaN unequal and 0.0 equal
    // to -0.0, as the vertex test of every shape does.
    return values == 0 || std::equal(mine, mine + values, theirs);
}

std::uint64_t CGeometryPolyline::ValueHash() const noexcept {
    using detail::CShapeHash;
    const std::size_t values = 2 * static_cast<std::size_t>(vertices.Count());
    const double* xy = vertices.AsArray();
    // Starting from the number of values makes the length part of the hash: three vertices start
    // from 6.
    std::uint64_t hash = CShapeHash::Combine(CShapeHash::Basis(GeometryPolyline), values);
    for (std::size_t i = 0; i < values; ++i) {
        // One NaN anywhere discards the hash built so far in favour of the address, matching
        // Equals, which accepts such a polyline only as itself.
        if (std::isnan(xy[i])) {
            return CShapeHash::Identity(this);
        }
        hash = CShapeHash::Combine(hash, CShapeHash::Coordinate(xy[i]));
    }
    return hash;
}

CMemberObject& CGeometryPolyline::Clone() const {
    // The smart pointer owns the copy until release(), so the throw below destroys it; afterwards
    // the caller owns the object behind the reference.
    auto clone = std::make_unique<CGeometryPolyline>();
    // A clone that silently lost its vertices would be a different shape; exhausted memory is
    // reported as for any other allocation of a clone.
    if (!AssignVertices(clone->vertices, vertices.AsArray(), vertices.Count(), false)) {
        throw std::bad_alloc();
    }
    return *clone.release();
}

bool CGeometryPolyline::Tessellate(CPointStrip& strip, CTessellationInfo*) const {
    return AppendVertices(vertices, strip, false);
}

bool CGeometryPolyline::Bounds(double& minX, double& minY, double& maxX, double& maxY) const {
    return vertices.Bounds(minX, minY, maxX, maxY);
}

bool CGeometryPolyline::Transform(CTransformer& transformer) {
    Changing();
    return vertices.Transform(transformer);
}

OutlineLocation CGeometryPolyline::Locate(double x, double y, double tolerance) const {
    // The qualifier is needed: inside the class, the member Locate hides the free function.
    return zeph::Locate(vertices.Points(), x, y, tolerance, OutlineForm::Line);
}

} // namespace zeph
