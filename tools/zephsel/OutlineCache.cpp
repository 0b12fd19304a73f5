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
    prepared.resize(members.size());
    considered.resize(members.size());
}

namespace {

// Preparing costs some tens of walked vertices per vertex, so it pays for an outline asked
// about many points.
constexpr std::size_t kLeastPreparedPoints = 256;
constexpr std::size_t kLeastQueries = 64;

} // namespace

void COutlineCache::ExpectQueries(std::size_t queries) noexcept {
    if (expected < kLeastQueries && queries >= kLeastQueries) {
        budget *= 2;
    }
    expected = queries;
}

zeph::CPointStrip::PointRelationship COutlineCache::RelationshipToPoint(std::size_t index, double x,
                                                                        double y) {
    if (prepared[index]) {
        return prepared[index]->RelationshipToPoint(x, y);
    }
    const Outline& outline = Get(index);
    // Only a kept outline keeps its index, and the indexes have a budget as large as the
    // outlines' own (an index takes at most 24 bytes a vertex, its outline 16, the document's
    // text more than both).
    if (!considered[index] && kept[index] && expected >= kLeastQueries &&
        static_cast<std::size_t>(outline.strip.Count()) >= kLeastPreparedPoints) {
        considered[index] = true;
        auto outlineIndex = std::make_unique<zeph::CPreparedOutline>(outline.strip);
        const std::size_t bytes = outlineIndex->IndexBytes() + sizeof(zeph::CPreparedOutline) + 32;
        if (outlineIndex->IsIndexed() && usedByIndexes + bytes <= budget) {
            usedByIndexes += bytes;
            prepared[index] = std::move(outlineIndex);
            return prepared[index]->RelationshipToPoint(x, y);
        }
    }
    return outline.strip.RelationshipToPoint(x, y);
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
