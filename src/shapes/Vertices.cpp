/*
 * Moves vertices between raw interleaved arrays and strips, and checks counts while they are still
 * wider than the int that strips use.
 */
#include "shapes/Vertices.h"

#include "platform/InvalidArgument.h"

#include <climits>
#include <cstddef>

namespace zeph::detail {

bool AssignVertices(CPointStrip& vertices, const double* xy, int count,
                    bool dropClosingVertex) noexcept {
    if (xy == nullptr || count <= 0) {
        vertices.Empty();
        return true;
    }
    // The offset is computed in long long because twice an int count can overflow.
    const double* last = xy + 2 * static_cast<long long>(count - 1);
    // A triangle given as four points with the last equal to the first is stored as three. The
    // count test keeps a single point from matching itself and being dropped.
    if (dropClosingVertex && count > 1 && last[0] == xy[0] && last[1] == xy[1]) {
        --count;
    }
    return vertices.SetPoints(xy, count);
}

bool AppendVertices(const CPointStrip& vertices, CPointStrip& strip, bool close) noexcept {
    const int count = vertices.Count();
    if (count <= 0) {
        return true;
    }
    // The closing point would make count + 1 overflow.
    if (close && count == INT_MAX) {
        return false;
    }
    const int needed = close ? count + 1 : count;
    if (!strip.Reserve(needed)) {
        return false;
    }
    const double* xy = vertices.AsArray();
    // Room was reserved: neither can fail.
    static_cast<void>(strip.SetPoints(xy, strip.Count(), count));
    if (close) {
        static_cast<void>(strip.AddPoint(xy[0], xy[1]));
    }
    return true;
}

int VertexCount(std::span<const double> xy) {
    // Both checks precede the cast, which would otherwise drop a stray value or narrow the count.
    if (xy.size() % 2 != 0) {
        ThrowInvalidArgument("an odd number of coordinates");
    }
    if (xy.size() / 2 > static_cast<std::size_t>(INT_MAX)) {
        ThrowInvalidArgument("more than INT_MAX vertices");
    }
    return static_cast<int>(xy.size() / 2);
}

} // namespace zeph::detail
