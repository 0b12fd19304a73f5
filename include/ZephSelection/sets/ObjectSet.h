#pragma once

// `CObjectSet`, the base of every set: an ordered collection of distinct members that it
// owns, with the set algebra (union, intersection, difference, exclusive or) and member
// access by position.

#include <ZephSelection/Export.h>
#include <ZephSelection/persistence/MemberObject.h>
#include <ZephSelection/platform/Status.h>
#include <ZephSelection/platform/Stream.h>
#include <ZephSelection/sets/ObjectSetEnumerator.h>

#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

namespace zeph {

class CXmlParser;

namespace detail {
class CShapeIndex;
} // namespace detail

/// A forward iterator over the members of a set, each given as a `const Member&` (the set still
/// owns it). Valid while the set is not changed.
template <class Member>
class CMemberIterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Member;
    using difference_type = std::ptrdiff_t;
    using pointer = const Member*;
    using reference = const Member&;

    CMemberIterator() noexcept = default;
    explicit CMemberIterator(const std::unique_ptr<CMemberObject>* slot) noexcept : at(slot) {}

    // The set links only members of its own kind, so the cast holds.
    reference operator*() const noexcept { return static_cast<reference>(**at); }
    pointer operator->() const noexcept { return &**this; }
    CMemberIterator& operator++() noexcept {
        ++at;
        return *this;
    }
    CMemberIterator operator++(int) noexcept {
        CMemberIterator before = *this;
        ++at;
        return before;
    }
    bool operator==(const CMemberIterator&) const noexcept = default;

private:
    const std::unique_ptr<CMemberObject>* at = nullptr;
};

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

    /// A new enumerator over this set, before its first member, owned by the returned
    /// pointer; it must be destroyed before the set.
    [[nodiscard]] std::unique_ptr<CObjectSetEnumerator> EnumerateOwned() const {
        return std::unique_ptr<CObjectSetEnumerator>(Enumerate());
    }

    /// As `EnumerateOwned`, with the new enumerator made with `new` and handed out as a plain
    /// pointer: the caller deletes it, before the set is destroyed. This is the form hosts may
    /// rely on.
    [[nodiscard]] CObjectSetEnumerator* Enumerate() const;

    /// Unlinks the first stored member equal to `probe` (asked as `Has` asks) and hands it
    /// over: the caller owns it from then on. Null, with the set unchanged, when none is
    /// equal. Unlike `Remove`, the member cannot be lost.
    [[nodiscard]] std::unique_ptr<CMemberObject> Take(const CMemberObject& probe);

    /// The first member, for range-for: `for (const CMemberObject& m : set)` visits the
    /// members in enumeration order. The set must not change during the walk.
    CMemberIterator<CMemberObject> begin() const noexcept { return Iterate<CMemberObject>(0); }

    /// Just past the last member.
    CMemberIterator<CMemberObject> end() const noexcept {
        return Iterate<CMemberObject>(members.size());
    }

    /// Writes the set element named `name` to `stream`: the start tag, each member's
    /// `Serialize` in enumeration order, the end tag. The first failing member stops the
    /// writing; its status is returned after the end tag. A set tag that the stream reports
    /// not written whole stops the writing too, with E_OUTOFMEMORY, so that a document
    /// reported written reads back. The body writes the element for
    /// the concrete sets. Returns E_POINTER, writing nothing, when `stream` or `name` is null.
    [[nodiscard]] virtual HRESULT Serialize(IStream* stream, const char16_t* name) const = 0;

    /// Reads a set element named `name` from `parser` into this set.
    [[nodiscard]] virtual HRESULT Deserialize(CXmlParser* parser, const char16_t* name) = 0;

protected:
    /// An iterator on the member at `position` (0 .. `Count()`), seen as a `Member`.
    template <class Member>
    CMemberIterator<Member> Iterate(std::size_t position) const noexcept {
        return CMemberIterator<Member>(members.data() + position);
    }

    /// `Add` of the member `member` owns: on true the set owns it and `member` is empty; on
    /// false (an equal member held, `member` null, or `std::bad_alloc` raised) `member` keeps it.
    template <class Member>
    bool AddOwned(std::unique_ptr<Member>& member) {
        if (member == nullptr || !Add(static_cast<const CMemberObject&>(*member))) {
            return false;
        }
        static_cast<void>(member.release());
        return true;
    }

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
    [[nodiscard]] bool Add(const CMemberObject& member);

    /// Unlinks the first stored member equal to `member` without destroying it (it belongs
    /// to the caller again) and returns true; returns false when none is equal.
    [[nodiscard]] bool Remove(const CMemberObject& member);

    /// Unlinks and destroys the first stored member equal to `member`, returning true; returns
    /// false when none is equal.
    [[nodiscard]] bool Delete(const CMemberObject& member);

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

    // Each member owned by its element, in enumeration order.
    std::vector<std::unique_ptr<CMemberObject>> members;
    // Finds equal members without asking every member; kept in step with `members` by
    // every operation that links or unlinks one.
    std::unique_ptr<detail::CShapeIndex> index;
};

} // namespace zeph
