#pragma once

#include "Members.h"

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

    /// The number of members.
    std::size_t Count() const noexcept { return members.size(); }

    /// The member numbered `index`.
    const zeph::CGeometryMemberObject& Member(std::size_t index) const { return *members[index]; }

private:
    std::vector<const zeph::CGeometryMemberObject*> members;
    std::vector<std::unique_ptr<Outline>> kept;
    Outline scratch;
    double tolerance;
    std::size_t budget;
    std::size_t used = 0;
};

/// The bytes of outlines a command keeps while testing points against the members of a
/// document of `documentBytes` bytes: a quarter as many, and at least 1 MiB. Once the
/// document's text is gone the outlines and what the command keeps of each member take less
/// room than it did, so the command stays in proportion to the document whatever it holds.
std::size_t OutlineBudget(std::size_t documentBytes);

} // namespace zephsel
