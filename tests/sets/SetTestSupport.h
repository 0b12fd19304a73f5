#pragma once

#include <ZephSelection/sets/InstanceSet.h>
#include <ZephSelection/sets/ObjectSetEnumerator.h>

#include "support/CountingMember.h"

#include <vector>

namespace zeph::test {

/// An instance set that opens the protected operations of the set core to the tests.
class CExposedSet : public CInstanceSet {
public:
    using CObjectSet::Copy;
    using CObjectSet::Delete;
    using CObjectSet::Has;
    using CObjectSet::Insert;
    using CObjectSet::Member;

    bool RemoveStored(const CMemberObject& member) { return CObjectSet::Remove(member); }
};

/// The members of `set` in enumeration order.
inline std::vector<const CCountingMember*> MembersOf(const CObjectSet& set) {
    std::vector<const CCountingMember*> members;
    CObjectSetEnumerator walk(&set);
    while (walk.Next()) {
        members.push_back(&dynamic_cast<const CCountingMember&>(walk.Current()));
    }
    return members;
}

/// The keys of the members of `set` in enumeration order.
inline std::vector<int> KeysOf(const CObjectSet& set) {
    std::vector<int> keys;
    for (const CCountingMember* member : MembersOf(set)) {
        keys.push_back(member->Key());
    }
    return keys;
}

/// The serial numbers of `members`, in order.
template <class Member>
std::vector<int> SerialsOf(const std::vector<Member*>& members) {
    std::vector<int> serials;
    for (const Member* member : members) {
        serials.push_back(member->Serial());
    }
    return serials;
}

/// Adds a new member for each key (duplicates included, linked without a test) and returns
/// the members in order.
inline std::vector<CCountingMember*> Fill(CExposedSet& set, CMemberLog& log,
                                          const std::vector<int>& keys) {
    std::vector<CCountingMember*> made;
    for (int key : keys) {
        auto* member = new CCountingMember(log, key);
        set.Insert(*member);
        made.push_back(member);
    }
    return made;
}

} // namespace zeph::test
