#include <ZephSelection/sets/ObjectSet.h>

#include "xml/XmlElementWriter.h"

#include <memory>
#include <stdexcept>

namespace zeph {

using detail::CXmlElementWriter;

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
    std::vector<CMemberObject*> doomed;
    doomed.swap(members);
    for (CMemberObject* member : doomed) {
        delete member;
    }
}

bool CObjectSet::Has(const CMemberObject& member) const {
    return Find(member) >= 0;
}

bool CObjectSet::Has(const CMemberObject& member, const CMemberObject** found) const {
    const long index = Find(member);
    if (index < 0) {
        return false;
    }
    if (found != nullptr) {
        *found = members[static_cast<std::size_t>(index)];
    }
    return true;
}

CObjectSetEnumerator* CObjectSet::Enumerate() const {
    return new CObjectSetEnumerator(this);
}

HRESULT CObjectSet::Serialize(IStream* stream, const char16_t* name) const {
    if (stream == nullptr || name == nullptr) {
        return E_POINTER;
    }
    CXmlElementWriter element(stream, name);
    if (!element.Opened()) {
        return E_OUTOFMEMORY;
    }
    for (const CMemberObject* member : members) {
        const HRESULT status = member->Serialize(stream);
        if (FAILED(status)) {
            return status;
        }
    }
    return element.Close() ? S_OK : E_OUTOFMEMORY;
}

CMemberObject& CObjectSet::Member(long index) const {
    if (index < 0 || index >= Count()) {
        throw std::out_of_range("CObjectSet: member index out of range");
    }
    return *members[static_cast<std::size_t>(index)];
}

void CObjectSet::Copy(const CObjectSet& other) {
    if (&other == this) {
        return;
    }
    Empty();
    members.reserve(other.members.size());
    for (const CMemberObject* member : other.members) {
        AppendClone(*member);
    }
}

void CObjectSet::Insert(const CMemberObject& member) {
    // The set owns what it links; `Insert` takes the caller's heap object itself.
    members.push_back(const_cast<CMemberObject*>(&member));
}

bool CObjectSet::Add(const CMemberObject& member) {
    if (Has(member)) {
        return false;
    }
    Insert(member);
    return true;
}

bool CObjectSet::Remove(const CMemberObject& member) {
    const long index = Find(member);
    if (index < 0) {
        return false;
    }
    UnlinkAt(index);
    return true;
}

bool CObjectSet::Delete(const CMemberObject& member) {
    const long index = Find(member);
    if (index < 0) {
        return false;
    }
    DestroyAt(index);
    return true;
}

void CObjectSet::Union(const CObjectSet& other) {
    // Every member equals itself, so a set united with itself gains nothing.
    if (&other == this) {
        return;
    }
    for (const CMemberObject* candidate : other.members) {
        if (Find(*candidate) < 0) {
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

void CObjectSet::Xor(const CObjectSet& other) {
    if (&other == this) {
        Empty();
        return;
    }
    for (const CMemberObject* candidate : other.members) {
        // The search sees the clones added earlier in this call and not the members already
        // removed, so a repeated member of `other` undoes its earlier twin.
        const long index = Find(*candidate);
        if (index >= 0) {
            DestroyAt(index);
        } else {
            AppendClone(*candidate);
        }
    }
}

long CObjectSet::Find(const CMemberObject& probe) const {
    const std::size_t count = members.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (members[i]->Equals(probe)) {
            return static_cast<long>(i);
        }
    }
    return -1;
}

bool CObjectSet::HeldBy(const CObjectSet& other, const CMemberObject& member) {
    for (const CMemberObject* candidate : other.members) {
        if (candidate->Equals(member)) {
            return true;
        }
    }
    return false;
}

void CObjectSet::KeepWhere(const CObjectSet& other, bool keepHeld) {
    std::size_t i = 0;
    while (i < members.size()) {
        const CMemberObject& member = *members[i];
        if (HeldBy(other, member) == keepHeld) {
            ++i;
            continue;
        }
        // The member removed is the first stored one equal to `member`; it lies at or before
        // position i, so the element after it moves down to i and is examined next. A member
        // that does not equal even itself is removed where it stands.
        std::size_t victim = i;
        for (std::size_t j = 0; j <= i; ++j) {
            if (members[j]->Equals(member)) {
                victim = j;
                break;
            }
        }
        DestroyAt(static_cast<long>(victim));
    }
}

void CObjectSet::UnlinkAt(long index) noexcept {
    members.erase(members.begin() + index);
}

void CObjectSet::DestroyAt(long index) noexcept {
    CMemberObject* member = members[static_cast<std::size_t>(index)];
    UnlinkAt(index);
    delete member;
}

void CObjectSet::AppendClone(const CMemberObject& source) {
    // The clone is held until it is linked, so a refused growth of the list does not leak it.
    std::unique_ptr<CMemberObject> clone(&source.Clone());
    members.push_back(clone.get());
    clone.release();
}

} // namespace zeph
