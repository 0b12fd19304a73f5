#include <ZephSelection/sets/ObjectSet.h>

#include "sets/ShapeIndex.h"

#include <memory>
#include <stdexcept>

namespace zeph {

CObjectSet::CObjectSet() noexcept = default;

CObjectSet::CObjectSet(const CObjectSet& other) : CObjectSet() {
    // Delegating first makes the set fully constructed, so a clone failing half-way through
    // the copy still has its destructor release the clones already linked.
    Copy(other);
}

CObjectSet::~CObjectSet() {
    Empty();
}

void CObjectSet::Empty() noexcept {
    // The list is detached before any member is destroyed, so a member's destructor never
    // sees a set that still links destroyed members.
    std::vector<std::unique_ptr<CMemberObject>> doomed;
    doomed.swap(members);
    if (index) {
        index->Clear();
    }
    for (std::unique_ptr<CMemberObject>& member : doomed) {
        member.reset();
    }
}

bool CObjectSet::Has(const CMemberObject& member) const {
    // Without an index the set has never linked a member.
    return index && index->Holds(detail::CShapeIndex::KeyOf(member));
}

bool CObjectSet::Has(const CMemberObject& member, const CMemberObject** found) const {
    const long position = Find(member);
    if (position < 0) {
        return false;
    }
    if (found != nullptr) {
        *found = members[static_cast<std::size_t>(position)].get();
    }
    return true;
}

CObjectSetEnumerator* CObjectSet::Enumerate() const {
    return new CObjectSetEnumerator(this);
}

CMemberObject& CObjectSet::Member(long position) const {
    if (position < 0 || position >= Count()) {
        throw std::out_of_range("CObjectSet: member index out of range");
    }
    return *members[static_cast<std::size_t>(position)];
}

void CObjectSet::Copy(const CObjectSet& other) {
    if (&other == this) {
        return;
    }
    Empty();
    if (other.members.empty()) {
        return;
    }
    detail::CShapeIndex& held = Index();
    held.Reserve(other.members.size());
    // A clone hashes as its original, so the original's key finds its place ahead of time.
    detail::CShapeIndex::CLookahead ahead(other.members, held);
    for (const std::unique_ptr<CMemberObject>& member : other.members) {
        ahead.Next();
        AppendClone(*member);
    }
}

void CObjectSet::Insert(const CMemberObject& member) {
    // The set owns what it links; `Insert` takes the caller's heap object itself.
    Index().Append(detail::CShapeIndex::KeyOf(member));
}

bool CObjectSet::Add(const CMemberObject& member) {
    // The key is worked out once, for the search and for filing the new member.
    const detail::CShapeIndex::CKey key = detail::CShapeIndex::KeyOf(member);
    detail::CShapeIndex& held = Index();
    if (held.Holds(key)) {
        return false;
    }
    held.Append(key);
    return true;
}

bool CObjectSet::Remove(const CMemberObject& member) {
    const long position = Find(member);
    if (position < 0) {
        return false;
    }
    // The member belongs to the caller again, who reaches it by its address.
    static_cast<void>(index->Unlink(position).release());
    return true;
}

std::unique_ptr<CMemberObject> CObjectSet::Take(const CMemberObject& probe) {
    const long position = Find(probe);
    if (position < 0) {
        return nullptr;
    }
    return index->Unlink(position);
}

bool CObjectSet::Delete(const CMemberObject& member) {
    const long position = Find(member);
    if (position < 0) {
        return false;
    }
    index->Unlink(position).reset();
    return true;
}

void CObjectSet::Union(const CObjectSet& other) {
    // Every member equals itself, so a set united with itself gains nothing.
    if (&other == this) {
        return;
    }
    if (other.members.empty()) {
        return;
    }
    detail::CShapeIndex& held = Index();
    // Room in the table for every shape of `other`, so that it never grows during the walk.
    held.ReserveShapes(other.index->Shapes());
    detail::CShapeIndex::CLookahead ahead(other.members, held);
    for (const std::unique_ptr<CMemberObject>& candidate : other.members) {
        if (!held.Holds(ahead.Next())) {
            AppendClone(*candidate);
        }
    }
}

void CObjectSet::Intersection(const CObjectSet& other) {
    if (&other == this) {
        return;
    }
    KeepWhere(other, true);
}

void CObjectSet::Difference(const CObjectSet& other) {
    if (&other == this) {
        Empty();
        return;
    }
    KeepWhere(other, false);
}

namespace {

// Closes the holes that the removals of one set operation left, once, on every way out of
// the operation, an exception from a clone or a host's `Equals` included.
class CCompaction {
public:
    explicit CCompaction(detail::CShapeIndex* shapeIndex) noexcept : index(shapeIndex) {}
    CCompaction(const CCompaction&) = delete;
    CCompaction& operator=(const CCompaction&) = delete;
    ~CCompaction() {
        if (index != nullptr) {
            index->Compact();
        }
    }

private:
    detail::CShapeIndex* index;
};

} // namespace

void CObjectSet::Xor(const CObjectSet& other) {
    if (&other == this) {
        Empty();
        return;
    }
    if (other.members.empty()) {
        return;
    }
    detail::CShapeIndex& held = Index();
    held.ReserveShapes(other.index->Shapes());
    const CCompaction compaction(&held);
    detail::CShapeIndex::CLookahead ahead(other.members, held);
    for (const std::unique_ptr<CMemberObject>& candidate : other.members) {
        // The search sees the clones added earlier in this call and not the members already
        // removed, so a repeated member of `other` undoes its earlier twin.
        const long position = held.Find(ahead.Next());
        if (position >= 0) {
            held.Vacate(position).reset();
        } else {
            AppendClone(*candidate);
        }
    }
}

detail::CShapeIndex& CObjectSet::Index() {
    if (!index) {
        index = std::make_unique<detail::CShapeIndex>(members);
    }
    return *index;
}

long CObjectSet::Find(const CMemberObject& probe) const {
    // Without an index the set has never linked a member.
    return index ? index->Find(detail::CShapeIndex::KeyOf(probe)) : -1;
}

void CObjectSet::KeepWhere(const CObjectSet& other, bool keepHeld) {
    if (members.empty()) {
        return;
    }
    detail::CShapeIndex& held = *index;
    const CCompaction compaction(&held);
    // Walked while members at or before the current one are removed; those after it stay.
    // A set that never linked a member has no index and holds nothing.
    detail::CShapeIndex::CLookahead ahead(members, other.index ? *other.index : held);
    for (std::size_t i = 0; i < members.size(); ++i) {
        const detail::CShapeIndex::CKey key = ahead.Next();
        if (members[i] == nullptr) {
            // Removed already, in place of an equal member after it.
            continue;
        }
        const bool isHeld = other.index && other.index->Holds(key);
        if (isHeld == keepHeld) {
            continue;
        }
        // The member removed is the first stored one equal to `member`; it lies at or before
        // position i, so the walk goes on after i. A member that does not equal even itself
        // is removed where it stands.
        long victim = held.Find(key, static_cast<long>(i));
        if (victim < 0) {
            victim = static_cast<long>(i);
        }
        held.Vacate(victim).reset();
    }
}

void CObjectSet::AppendClone(const CMemberObject& source) {
    // The clone is held until it is linked, so a refused growth of the list does not leak it.
    std::unique_ptr<CMemberObject> clone = source.CloneOwned();
    Index().Append(detail::CShapeIndex::KeyOf(*clone), clone);
}

} // namespace zeph
