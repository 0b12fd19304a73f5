#pragma once

#include <ZephSelection/geometry/PointStrip.h>

#include <span>

namespace zeph::detail {

/// Replaces the content of `vertices` with the `count` points of `xy` (x and y interleaved),
/// leaving out a last point exactly equal to the first when `dropClosingVertex` is true and
/// there are at least two points. A null `xy` or a `count` of 0 or less stores nothing and
/// succeeds. Returns false, with `vertices` unchanged, when the storage was refused.
bool AssignVertices(CPointStrip& vertices, const double* xy, int count,
                    bool dropClosingVertex) noexcept;

/// Appends every point of `vertices` to `strip` as one block, then the first point again when
/// `close` is true; nothing (and true) when `vertices` is empty. Returns false, with `strip`
/// unchanged, when the strip could not make room.
bool AppendVertices(const CPointStrip& vertices, CPointStrip& strip, bool close) noexcept;

/// The number of vertices that `xy` (x and y interleaved) holds. Raises
/// `CStatusException(E_INVALIDARG)` for an odd number of values or more than INT_MAX vertices.
int VertexCount(std::span<const double> xy);

} // namespace zeph::detail
