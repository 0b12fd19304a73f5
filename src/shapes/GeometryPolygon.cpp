#include <ZephSelection/shapes/GeometryPolygon.h>

#include "shapes/SameKind.h"
#include "shapes/ShapeHash.h"
#include "shapes/Vertices.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <new>

namespace zeph {

using detail::AppendVertices;
using detail::AssignVertices;

CGeometryPolygon::CGeometryPolygon(const CPointStrip& source) noexcept {
    AssignVertices(vertices, source.AsArray(), source.Count(), true);
}

CGeometryPolygon::CGeometryPolygon(const double* xy, int count) noexcept {
    AssignVertices(vertices, xy, count, true);
}

CGeometryPolygon::CGeometryPolygon(std::span<const double> xy)
    : CGeometryPolygon(xy.data(), detail::VertexCount(xy)) {}

CGeometryPolygon::~CGeometryPolygon() = default;

bool CGeometryPolygon::GetPoint(int index, double& x, double& y) const noexcept {
    const int count = vertices.Count();
    if (count <= 0) {
        return false;
    }
    // The remainder of truncating division keeps the sign of `index`: -1 stays negative and
    // is refused like the strip refuses it, -count wraps to vertex 0.
    return vertices.GetPoint(index % count, x, y);
}

bool CGeometryPolygon::SetPoint(int index, double x, double y) noexcept {
    Changing();
    const int count = vertices.Count();
    if (count <= 0) {
        return false;
    }
    return vertices.SetPoint(index % count, x, y);
}

bool CGeometryPolygon::AddPoint(double x, double y) noexcept {
    Changing();
    return vertices.AddPoint(x, y);
}

bool CGeometryPolygon::InsertPoint(int index, double x, double y) noexcept {
    Changing();
    return vertices.InsertPoint(index, x, y);
}

bool CGeometryPolygon::RemovePoint(int index) noexcept {
    Changing();
    return vertices.RemovePoint(index);
}

void CGeometryPolygon::GetPoints(double* xy, int count) const noexcept {
    const int points = vertices.Count();
    if (xy == nullptr || static_cast<long long>(count) > static_cast<long long>(points) + 1) {
        return;
    }
    if (count <= 0) {
        return;
    }
    // The count was checked against the vertices: the fetches cannot fail.
    static_cast<void>(vertices.GetPoints(xy, std::min(count, points)));
    if (count > points) {
        // The closing position repeats the first vertex; without vertices the strip's fetch
        // writes the missing-point value there.
        static_cast<void>(vertices.GetPoint(0, xy[2 * static_cast<long long>(points)],
                                            xy[2 * static_cast<long long>(points) + 1]));
    }
}

bool CGeometryPolygon::GetPoints(double* xy, int start, int count) const noexcept {
    const int points = vertices.Count();
    if (xy == nullptr || start < 0 || start >= points || count < 1 ||
        static_cast<long long>(count) > static_cast<long long>(points) + 1) {
        return false;
    }
    const int tail = points - start;
    if (count <= tail) {
        return vertices.GetPoints(xy, start, count);
    }
    // `start` and `tail` lie inside the vertices: this fetch cannot fail.
    static_cast<void>(vertices.GetPoints(xy, start, tail));
    return vertices.GetPoints(xy + 2 * static_cast<long long>(tail), 0, count - tail);
}

void CGeometryPolygon::SetPoints(const double* xy, int count) noexcept {
    Changing();
    // This form has no result: a refused replacement leaves the vertices as they were.
    static_cast<void>(vertices.SetPoints(xy, count));
}

bool CGeometryPolygon::SetPoints(const double* xy, int start, int count) noexcept {
    Changing();
    return vertices.SetPoints(xy, start, count);
}

bool CGeometryPolygon::Equals(const CMemberObject& other) const {
    if (&other == this) {
        return true;
    }
    const auto* polygon = detail::AsKind<CGeometryPolygon>(other);
    if (polygon == nullptr) {
        return false;
    }
    const int count = vertices.Count();
    if (count != polygon->vertices.Count()) {
        return false;
    }
    if (count == 0) {
        return true;
    }
    const double* mine = vertices.AsArray();
    const double* theirs = polygon->vertices.AsArray();
    // Only the first occurrence of this ring's first vertex fixes the alignment.
    int j = polygon->vertices.FindPoint(mine[0], mine[1], 0);
    if (j < 0) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        const std::size_t a = 2 * static_cast<std::size_t>(i);
        const std::size_t b = 2 * static_cast<std::size_t>(j);
        if (mine[a] != theirs[b] || mine[a + 1] != theirs[b + 1]) {
            return false;
        }
        if (++j == count) {
            j = 0;
        }
    }
    return true;
}

std::uint64_t CGeometryPolygon::ValueHash() const noexcept {
    using detail::CShapeHash;
    const int count = vertices.Count();
    const double* xy = vertices.AsArray();
    // Equal polygons list one ring from possibly different starting vertices, so the hash
    // sums one term per pair of neighbours around the ring: a rotation keeps every pair,
    // while reversing or reordering the ring changes them.
    std::uint64_t sum = 0;
    std::uint64_t previous = 0;
    std::uint64_t first = 0;
    for (int i = 0; i < count; ++i) {
        const double x = xy[2 * static_cast<std::size_t>(i)];
        const double y = xy[2 * static_cast<std::size_t>(i) + 1];
        if (std::isnan(x) || std::isnan(y)) {
            return CShapeHash::Identity(this);
        }
        const std::uint64_t vertex =
            CShapeHash::Combine(CShapeHash::Coordinate(x), CShapeHash::Coordinate(y));
        if (i == 0) {
            first = vertex;
        } else {
            sum += CShapeHash::Combine(previous, vertex);
        }
        previous = vertex;
    }
    if (count > 0) {
        sum += CShapeHash::Combine(previous, first);
    }
    return CShapeHash::Combine(
        CShapeHash::Combine(GeometryPolygon, static_cast<std::uint64_t>(count)), sum);
}

CMemberObject& CGeometryPolygon::Clone() const {
    auto clone = std::make_unique<CGeometryPolygon>();
    // A clone that silently lost its vertices would be a different shape; exhausted memory is
    // reported as for any other allocation of a clone.
    if (!AssignVertices(clone->vertices, vertices.AsArray(), vertices.Count(), true)) {
        throw std::bad_alloc();
    }
    return *clone.release();
}

bool CGeometryPolygon::Tessellate(CPointStrip& strip, CTessellationInfo*) const {
    return AppendVertices(vertices, strip, true);
}

bool CGeometryPolygon::Bounds(double& minX, double& minY, double& maxX, double& maxY) const {
    return vertices.Bounds(minX, minY, maxX, maxY);
}

bool CGeometryPolygon::Transform(CTransformer& transformer) {
    Changing();
    return vertices.Transform(transformer);
}

} // namespace zeph
