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

namespace {

// Lexicographic order of the vertices at `a` and `b` (x, then y): -1, 0 or 1. Exact
// comparison, so 0.0 and -0.0 are the same vertex; neither may hold a NaN.
int CompareVertices(const double* a, const double* b) noexcept {
    if (a[0] != b[0]) {
        return a[0] < b[0] ? -1 : 1;
    }
    if (a[1] != b[1]) {
        return a[1] < b[1] ? -1 : 1;
    }
    return 0;
}

// True when the ring of `count` vertices at `mine` lists the ring at `theirs` from some
// starting vertex: one vertex list is a rotation of the other. A NaN equals nothing, so a
// ring holding one is a rotation of no ring.
//
// Both rings are walked toward their least rotation at once: whenever the runs from `i` and
// `j` first differ after `k` equal vertices, none of the starts `i .. i + k` of the greater
// run can begin the least rotation, so they are skipped. At most 2 * `count` comparisons and
// no memory, however often a vertex repeats.
bool SameRing(const double* mine, const double* theirs, int count) noexcept {
    const auto n = static_cast<std::size_t>(count);
    for (std::size_t v = 0; v < 2 * n; ++v) {
        if (std::isnan(mine[v]) || std::isnan(theirs[v])) {
            return false;
        }
    }
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < n && j < n) {
        std::size_t k = 0;
        int order = 0;
        for (; k < n; ++k) {
            order = CompareVertices(mine + 2 * ((i + k) % n), theirs + 2 * ((j + k) % n));
            if (order != 0) {
                break;
            }
        }
        if (k == n) {
            return true;
        }
        if (order > 0) {
            i += k + 1;
        } else {
            j += k + 1;
        }
    }
    return false;
}

} // namespace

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
    return SameRing(vertices.AsArray(), polygon->vertices.AsArray(), count);
}

std::uint64_t CGeometryPolygon::ValueHash() const noexcept {
    using detail::CShapeHash;
    const int count = vertices.Count();
    const double* xy = vertices.AsArray();
    // Equal polygons list one ring from possibly different starting vertices, so the hash
    // sums one term per pair of neighbours around the ring: a rotation keeps every pair,
    // while reversing or reordering the ring changes them.
    const std::uint64_t basis = CShapeHash::Basis(GeometryPolygon);
    std::uint64_t sum = 0;
    std::uint64_t previous = 0;
    std::uint64_t first = 0;
    for (int i = 0; i < count; ++i) {
        const double x = xy[2 * static_cast<std::size_t>(i)];
        const double y = xy[2 * static_cast<std::size_t>(i) + 1];
        if (std::isnan(x) || std::isnan(y)) {
            return CShapeHash::Identity(this);
        }
        const std::uint64_t vertex = CShapeHash::Combine(
            CShapeHash::Combine(basis, CShapeHash::Coordinate(x)), CShapeHash::Coordinate(y));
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
    return CShapeHash::Combine(CShapeHash::Combine(basis, static_cast<std::uint64_t>(count)), sum);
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

OutlineLocation CGeometryPolygon::Locate(double x, double y, double tolerance) const {
    return zeph::Locate(vertices.Points(), x, y, tolerance, OutlineForm::Ring);
}

} // namespace zeph
