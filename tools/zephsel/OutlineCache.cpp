#include "OutlineCache.h"

#include <ZephSelection/sets/GeometrySetEnumerator.h>

#include <algorithm>

namespace zephsel {

COutlineCache::COutlineCache(const zeph::CGeometrySet& set, double chordTolerance,
                             std::size_t budgetBytes)
    : tolerance(chordTolerance), budget(budgetBytes) {
    zeph::CGeometrySetEnumerator enumerator(&set);
    while (enumerator.Next()) {
        members.push_back(&enumerator.Current());
    }
    kept.resize(members.size());
}

const Outline& COutlineCache::Get(std::size_t index) {
    if (kept[index]) {
        return *kept[index];
    }
    scratch = Tessellate(*members[index], tolerance);
    // The points, the outline itself and what the heap adds to each of the two blocks.
    const std::size_t bytes =
        16 * static_cast<std::size_t>(scratch.strip.Capacity()) + sizeof(Outline) + 32;
    if (used + bytes <= budget) {
        used += bytes;
        kept[index] = std::make_unique<Outline>(std::move(scratch));
        return *kept[index];
    }
    return scratch;
}

std::size_t OutlineBudget(std::size_t documentBytes) {
    return std::max<std::size_t>(documentBytes / 4, std::size_t{1} << 20);
}

} // namespace zephsel
