#pragma once

#include "Members.h"

#include <ZephSelection/geometry/PreparedOutline.h>
#include <ZephSelection/sets/GeometrySet.h>

#include <cstddef>
#include <memory>
#include <vector>

namespace zephsel {

/// The outlines of a set's members, tessellated with one chord tolerance when first asked
/// for and kept while their points fit in a budget; a member beyond it is tessellated again
/// each time. So testing any number of points against the members holds no more than the
/// budget of outlines, and each member is tessellated once when they all fit.
class COutlineCache {
public:
    /// The outlines of the members of `set`, which must outlive the cache and stay unchanged,
    /// tessellated with `tolerance`, keeping at most `budgetBytes` of points.
    COutlineCache(const zeph::CGeometrySet& set, double tolerance, std::size_t budgetBytes);

    /// The outline of the member numbered `index` (from 0, in enumeration order), valid
    /// until the next call. Throws a document error when tessellating runs out of memory.
    const Outline& Get(std::size_t index);

    /// Prepares the cache for `queries` questions. For many of them, outlines are kept within
    /// twice the budget, since tessellating a member again for every point costs far more than
    /// the room saved, and a long outline is indexed once instead of walked each time, the
    /// indexes kept within a budget as large again.
    void ExpectQueries(std::size_t queries) noexcept;

    /// The relationship of (`x`, `y`) to the outline of the member numbered `index`, exactly
    /// as its strip gives it, through the outline's index where it has one. Throws as `Get`.
    zeph::CPointStrip::PointRelationship RelationshipToPoint(std::size_t index, double x, double y);

    /// The number of members.
    std::size_t Count() const noexcept { return members.size(); }

    /// The member numbered `index`.
    const zeph::CGeometryMemberObject& Member(std::size_t index) const { return *members[index]; }

private:
    std::vector<const zeph::CGeometryMemberObject*> members;
    std::vector<std::unique_ptr<Outline>> kept;
    std::vector<std::unique_ptr<zeph::CPreparedOutline>> prepared;
    // Members whose outline was considered for an index already.
    std::vector<bool> considered;
    std::size_t expected = 1;
    Outline scratch;
    double tolerance;
    std::size_t budget;
    std::size_t used = 0;
    std::size_t usedByIndexes = 0;
};

/// The bytes of outlines a command keeps while testing points against the members of a
/// document of `documentBytes` bytes: a quarter as many, and at least 1 MiB. Once the
/// document's text is gone the outlines and what the command keeps of each member take less
/// room than it did, so the command stays in proportion to the document whatever it holds.
std::size_t OutlineBudget(std::size_t documentBytes);

} // namespace zephsel
