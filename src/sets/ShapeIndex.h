#pragma once

#include <ZephSelection/persistence/MemberObject.h>

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace zeph {
class CGeometryMemberObject;
class CObjectSet;
} // namespace zeph

namespace zeph::detail {

/// A reader's index over the members of a geometry set, so that testing each shape read for
/// an equal member costs a few `Equals` calls instead of one per member held. Members of the
/// library's four kinds are filed under a hash of the values their `Equals` compares (equal
/// shapes hash alike); members of any other class are asked always, since their `Equals` may
/// accept anything. Answers exactly as asking every stored member `m.Equals(probe)` would.
/// Refers to the members; owns none.
class CShapeIndex {
public:
    /// Files every member of `set`, which must not change except through `Insert` while the
    /// index is used.
    explicit CShapeIndex(const CObjectSet& set);

    /// True when some member filed here gives `member.Equals(probe)`.
    bool HoldsEqual(const CGeometryMemberObject& probe) const;

    /// Files `member`, which the set has just linked.
    void Insert(const CMemberObject& member);

private:
    std::unordered_multimap<std::size_t, const CMemberObject*> filed;
    std::vector<const CMemberObject*> unfiled;
};

} // namespace zeph::detail
