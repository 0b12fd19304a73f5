/*
 * Gives the general object set a shape-typed surface: arguments are restricted to shapes on the
 * way in, and members are cast back to shapes on the way out. Searching, linking and cloning stay
 * in `CObjectSet`. Only `Bounds` and `Transform` do work of their own, walking the members by
 * position.
 */
#include <ZephSelection/sets/GeometrySet.h>

#include <stdexcept>

namespace zeph {

namespace {

const CGeometryMemberObject& AsShape(const CMemberObject& member) {
    // A geometry set links only shapes: `Add`, the one-member constructor, clones of shapes
    // and the reader.
    return static_cast<const CGeometryMemberObject&>(member);
}

} // namespace

CGeometrySet::CGeometrySet(const CGeometrySet& other) : CObjectSet(other) {}

// Links `member` itself, not a clone, so it must be a heap object that the set may delete.
CGeometrySet::CGeometrySet(const CGeometryMemberObject& member) {
    Insert(member);
}

CGeometrySet::~CGeometrySet() = default;

CGeometrySet& CGeometrySet::operator=(const CGeometrySet& other) {
    // The old members are destroyed before cloning starts, so an exception from a clone does not
    // bring them back. Assigning a set to itself changes nothing.
    Copy(other);
    return *this;
}

// On false an equal member is already held and `member` still belongs to the caller; on true the
// set owns it.
bool CGeometrySet::Add(const CGeometryMemberObject& member) {
    return CObjectSet::Add(member);
}

bool CGeometrySet::Remove(const CGeometryMemberObject& member) {
    return CObjectSet::Remove(member);
}

std::unique_ptr<CGeometryMemberObject> CGeometrySet::Take(const CGeometryMemberObject& probe) {
    // A geometry set links only shapes.
    return std::unique_ptr<CGeometryMemberObject>(
        static_cast<CGeometryMemberObject*>(CObjectSet::Take(probe).release()));
}

const CGeometryMemberObject& CGeometrySet::First() const {
    if (IsEmpty()) {
        throw std::out_of_range("CGeometrySet::First: the set is empty");
    }
    return AsShape(Member(0));
}

void CGeometrySet::Union(const CGeometrySet& other) {
    CObjectSet::Union(other);
}

void CGeometrySet::Intersection(const CGeometrySet& other) {
    CObjectSet::Intersection(other);
}

void CGeometrySet::Difference(const CGeometrySet& other) {
    CObjectSet::Difference(other);
}

void CGeometrySet::Xor(const CGeometrySet& other) {
    CObjectSet::Xor(other);
}

CGeometrySet& CGeometrySet::operator&=(const CGeometrySet& other) {
    CObjectSet::Union(other);
    return *this;
}

CGeometrySet& CGeometrySet::operator|=(const CGeometrySet& other) {
    CObjectSet::Intersection(other);
    return *this;
}

CGeometrySet& CGeometrySet::operator-=(const CGeometrySet& other) {
    CObjectSet::Difference(other);
    return *this;
}

CGeometrySet& CGeometrySet::operator^=(const CGeometrySet& other) {
    CObjectSet::Xor(other);
    return *this;
}

// True once at least one shape reports bounds; an empty set returns false and leaves the values
// from `InitBounds`.
bool CGeometrySet::Bounds(double& minX, double& minY, double& maxX, double& maxY) const {
    CGeometryMemberObject::InitBounds(minX, minY, maxX, maxY);
    bool contributed = false;
    const long count = Count();
    for (long i = 0; i < count; ++i) {
        if (AsShape(Member(i)).Bounds(minX, minY, maxX, maxY)) {
            contributed = true;
        }
    }
    return contributed;
}

bool CGeometrySet::Transform(CTransformer& transformer) {
    const long count = Count();
    for (long i = 0; i < count; ++i) {
        auto& shape = static_cast<CGeometryMemberObject&>(Member(i));
        // Stops at the first refusal; shapes before it have already been transformed and are not
        // rolled back.
        if (!shape.Transform(transformer)) {
            return false;
        }
    }
    return true;
}

} // namespace zeph
