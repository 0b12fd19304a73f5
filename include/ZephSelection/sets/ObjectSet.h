#pragma once

#include <ZephSelection/Export.h>
#include <ZephSelection/platform/Status.h>
#include <ZephSelection/platform/Stream.h>
#include <ZephSelection/persistence/MemberObject.h>
#include <ZephSelection/sets/ObjectSetEnumerator.h>

#include <memory>
#include <vector>

namespace zeph {

class CXmlParser;

namespace detail {
class CShapeIndex;
} // namespace detail

/// Abstract base of the sets: an owning list of members in insertion order. Membership is
/// decided by the members' `Equals`, called on the stored member with the probe as argument.
/// The set destroys a member when it is emptied or destroyed and when a set operation removes
/// it; `Remove` hands a member back without destroying it. Exhausted memory raises
/// `std::bad_alloc`; the set then keeps the members linked before the failure.
class ZEPH_EXPORT CObjectSet {
public:
    /// Destroys every member in enumeration order.
    virtual ~CObjectSet();

    /// The number of members.
    long Count() const noexcept { return static_cast<long>(members.size()); }

    /// True when the set holds no member.
    bool IsEmpty() const noexcept { return members.empty(); }

    /// Destroys every member in enumeration order and leaves the set empty.
    void Empty() noexcept;

    /// True when some stored member `m` gives `m.Equals(member)`.
    bool Has(const CMemberObject& member) const;

    /// A new enumerator over this set, before its first member, made with `new`; the caller
    /// deletes it, before the set is destroyed.
    CObjectSetEnumerator* Enumerate() const;

    /// Writes the set element named `name` to `stream`: the start tag, each member's
    /// `Serialize` in enumeration order, the end tag. The first failing member stops the
    /// writing; its status is returned after the end tag. A set tag that the stream reports
    /// not written whole stops the writing too, with E_OUTOFMEMORY, so that a document
    /// reported written reads back. The body writes the element for
    /// the concrete sets. Returns E_POINTER, writing nothing, when `stream` or `name` is null.
    virtual HRESULT Serialize(IStream* stream, const char16_t* name) const = 0;

    /// Reads a set element named `name` from `parser` into this set.
    virtual HRESULT Deserialize(CXmlParser* parser, const char16_t* name) = 0;

protected:
    /// An empty set.
    CObjectSet() noexcept;

    /// An empty set, then `Copy(other)`.
    CObjectSet(const CObjectSet& other);

    CObjectSet& operator=(const CObjectSet&) = delete;

    /// As the public `Has`; on true `*found` (which must not be null) receives the first
    /// stored member that matched; on false it is left as it was.
    bool Has(const CMemberObject& member, const CMemberObject** found) const;

    /// The member at `index` in enumeration order, still owned by the set. Throws
    /// `std::out_of_range` for an index outside 0 .. `Count()` - 1.
    CMemberObject& Member(long index) const;

    /// Destroys this set's members, then links a clone of each member of `other` in its
    /// order. Copying a set into itself leaves it unchanged.
    void Copy(const CObjectSet& other);

    /// Links `member` itself (made with `new`) at the end; the set owns it from then on. No
    /// equality test: the caller must not pass an object the set already holds.
    void Insert(const CMemberObject& member);

    /// Links `member` itself (made with `new`) at the end and returns true, unless a stored
    /// member equals it: then returns false and `member` stays the caller's. When linking
    /// raises `std::bad_alloc`, `member` also stays the caller's.
    bool Add(const CMemberObject& member);

    /// Unlinks the first stored member equal to `member` without destroying it (it belongs
    /// to the caller again) and returns true; returns false when none is equal.
    bool Remove(const CMemberObject& member);

    /// Unlinks and destroys the first stored member equal to `member`, returning true; returns
    /// false when none is equal.
    bool Delete(const CMemberObject& member);

    /// Adds a clone of each member of `other` that has no equal here (asked of this set's
    /// members), in `other`'s order. `other` is never changed.
    void Union(const CObjectSet& other);

    /// Destroys each member that no member of `other` equals (asked of `other`'s members).
    void Intersection(const CObjectSet& other);

    /// Destroys each member that some member of `other` equals (asked of `other`'s members).
    void Difference(const CObjectSet& other);

    /// For each member of `other` in order: destroys the first member here that equals it,
    /// or, when none does, adds a clone of it.
    void Xor(const CObjectSet& other);

private:
    friend class CObjectSetEnumerator;

    // The index, made when the first member is linked.
    detail::CShapeIndex& Index();
    // Position of the first stored member m with m.Equals(probe), or -1.
    long Find(const CMemberObject& probe) const;
    // Destroys each member whose being held by `other` differs from `keepHeld`.
    void KeepWhere(const CObjectSet& other, bool keepHeld);
    void AppendClone(const CMemberObject& source);

    std::vector<CMemberObject*> members;
    // Finds equal members without asking every member; kept in step with `members` by
    // every operation that links or unlinks one.
    std::unique_ptr<detail::CShapeIndex> index;
};

} // namespace zeph
