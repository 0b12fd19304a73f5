/*
 * Restricts the general object set to instance members. Each call forwards to `CObjectSet`, which
 * owns the linked members and finds equal ones; the only conversion back is in `Take`.
 */
#include <ZephSelection/sets/InstanceSet.h>

namespace zeph {

CInstanceSet::CInstanceSet(const CInstanceSet& other) : CObjectSet(other) {}

CInstanceSet::~CInstanceSet() = default;

CInstanceSet& CInstanceSet::operator=(const CInstanceSet& other) {
    Copy(other);
    return *this;
}

bool CInstanceSet::Add(const CInstanceMemberObject& member) {
    return CObjectSet::Add(member);
}

// The unlinked member is not destroyed: ownership returns to the caller, unlike `Take`, which
// hands it over in a smart pointer.
bool CInstanceSet::Remove(const CInstanceMemberObject& member) {
    return CObjectSet::Remove(member);
}

std::unique_ptr<CInstanceMemberObject> CInstanceSet::Take(const CInstanceMemberObject& probe) {
    // An instance set links only instance members and their clones, which are of the same kind.
    return std::unique_ptr<CInstanceMemberObject>(
        static_cast<CInstanceMemberObject*>(CObjectSet::Take(probe).release()));
}

void CInstanceSet::Union(const CInstanceSet& other) {
    CObjectSet::Union(other);
}

// Survivors are this set's own members; nothing is cloned from `other`.
void CInstanceSet::Intersection(const CInstanceSet& other) {
    CObjectSet::Intersection(other);
}

void CInstanceSet::Difference(const CInstanceSet& other) {
    CObjectSet::Difference(other);
}

// With itself as `other`, the set ends up empty.
void CInstanceSet::Xor(const CInstanceSet& other) {
    CObjectSet::Xor(other);
}

CInstanceSet& CInstanceSet::operator&=(const CInstanceSet& other) {
    CObjectSet::Union(other);
    return *this;
}

CInstanceSet& CInstanceSet::operator|=(const CInstanceSet& other) {
    CObjectSet::Intersection(other);
    return *this;
}

CInstanceSet& CInstanceSet::operator-=(const CInstanceSet& other) {
    CObjectSet::Difference(other);
    return *this;
}

CInstanceSet& CInstanceSet::operator^=(const CInstanceSet& other) {
    CObjectSet::Xor(other);
    return *this;
}

} // namespace zeph
