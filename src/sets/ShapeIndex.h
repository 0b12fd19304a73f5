#pragma once

#include <ZephSelection/persistence/MemberObject.h>

#include "shapes/ShapeWatcher.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace zeph::detail {

/// The index of one set's members, kept beside the set's member list so that finding the
/// first member that equals a probe costs a few `Equals` calls instead of one per member.
/// Members of the four shape kinds are filed under the hash of the values their `Equals`
/// compares; a filed shape tells the index before its values change (`CShapeWatcher`), and
/// is filed again under its new values before the next search. Members of any other class
/// are kept in list order and asked exactly as a walk of the whole list would ask them; a
/// probe of any other class is answered by that walk itself. Every answer is the one that
/// asking each member in list order, `member.Equals(probe)`, would give.
///
/// The index refers to the members and owns none: the list owns them, and the index is the
/// one place that links a member into it or unlinks one. It knows each member's place in the
/// list by a number that grows with every member linked, so a removal never renumbers the
/// others.
class CShapeIndex final : public CShapeWatcher {
public:
    /// A set's member list: each member owned by its element, in list order. A set operation
    /// under way may leave holes (null elements) that `Compact` closes.
    using CMemberList = std::vector<std::unique_ptr<CMemberObject>>;

    /// What a probe or member is looked up under, worked out once per operation.
    struct CKey {
        const CMemberObject* member = nullptr;
        /// True for a member of one of the four kinds, which is found by `hash`.
        bool filed = false;
        std::uint64_t hash = 0;
    };

    /// The key of `member`.
    static CKey KeyOf(const CMemberObject& member) noexcept;

    /// An index of no member over `members`, the set's list, which must be empty and which
    /// then changes only through this index.
    explicit CShapeIndex(CMemberList& members) noexcept;
    ~CShapeIndex();

    CShapeIndex(const CShapeIndex&) = delete;
    CShapeIndex& operator=(const CShapeIndex&) = delete;

    /// The position of the first member `m` in list order with `m.Equals(*key.member)`, or
    /// -1. With `limit`, only the members up to that position are considered. Whatever an
    /// `Equals` raises passes out unchanged.
    long Find(const CKey& key);
    long Find(const CKey& key, long limit);

    /// True when `Find(key)` would find a member, asking the same `Equals`.
    bool Holds(const CKey& key);

    /// Starts loading the part of the table where `key` is looked up, so that a walk over
    /// many probes overlaps its memory waits. Changes nothing.
    void Prefetch(const CKey& key) const noexcept;

    /// Room for `count` more members, so that linking them needs no further memory.
    /// Exhausted memory raises `std::bad_alloc` with nothing changed.
    void Reserve(std::size_t count);

    /// Room in the table for `count` more shapes, so that filing them never grows it.
    /// Exhausted memory raises `std::bad_alloc` with nothing changed.
    void ReserveShapes(std::size_t count);

    /// The number of shapes of the four kinds that the index files.
    std::size_t Shapes() const noexcept;

    /// Links `*key.member` (made with `new`) at the end of the list, which owns it from then
    /// on. Exhausted memory raises `std::bad_alloc` with nothing changed: the member is then
    /// still the caller's.
    void Append(const CKey& key);

    /// As `Append(key)` for the member that `member` owns, whose key `key` is: on return the
    /// list owns it and `member` is empty; when `std::bad_alloc` is raised `member` still owns
    /// it.
    void Append(const CKey& key, std::unique_ptr<CMemberObject>& member);

    /// Unlinks the member at `position`, closes the gap, and hands the member over.
    [[nodiscard]] std::unique_ptr<CMemberObject> Unlink(long position) noexcept;

    /// Unlinks the member at `position` and hands it over, leaving a hole (a null entry) in
    /// the list that `Compact` closes; the other positions stay as they are.
    [[nodiscard]] std::unique_ptr<CMemberObject> Vacate(long position) noexcept;

    /// Closes every hole that `Vacate` left, in one pass over the list.
    void Compact() noexcept;

    /// Forgets every member; the set has already detached its list and destroys every
    /// member next.
    void Clear() noexcept;

    void ShapeChanging(const CGeometryMemberObject& shape) noexcept override;

    /// The keys of the members of a list, in order, each worked out a few members ahead and
    /// its place in `index` prefetched, for walks that search for every member of a list.
    class CLookahead {
    public:
        CLookahead(const CMemberList& list, const CShapeIndex& index) noexcept;
        /// The key of the next member of the list; there must be one.
        CKey Next() noexcept;

    private:
        static constexpr std::size_t kAhead = 8;
        void Prepare(std::size_t at) noexcept;

        const CMemberList& list;
        const CShapeIndex& index;
        std::size_t next = 0;
        CKey keys[kAhead];
    };

private:
    struct CSlot {
        std::uint64_t hash;
        std::uint64_t order;
        const CMemberObject* member; // null: a free slot
    };

    struct CLinked {
        std::uint64_t order;
        const CMemberObject* member; // null: vacated
    };

    static constexpr std::uint64_t kNone = ~std::uint64_t{0};

    // Every allocation that linking the member of `key` needs, made before anything changes.
    void MakeRoomFor(const CKey& key);
    // Links `member`, whose key `key` is, into room that `MakeRoomFor` made.
    void Link(const CKey& key, std::unique_ptr<CMemberObject> member) noexcept;
    // The number of the member `Find` looks for, or kNone.
    std::uint64_t FindUpTo(const CKey& key, std::uint64_t limit);
    long PositionOf(std::uint64_t order) const noexcept;
    void Refresh() noexcept;
    void EnsureRoomForShape();
    void Grow(std::size_t capacity);
    void Place(const CSlot& slot) noexcept;
    void Unfile(const CMemberObject& member, std::uint64_t order, bool close) noexcept;
    bool Evict(const CMemberObject& shape, std::uint64_t hash, std::uint64_t* order) noexcept;

    CMemberList& members;
    // The number of each member in `members`, ascending; holes keep theirs until compacted.
    std::vector<std::uint64_t> orders;
    std::uint64_t nextOrder = 0;
    // Open addressing with linear probing; the size is zero or a power of two.
    std::vector<CSlot> slots;
    // Shapes filed in `slots` or waiting in `changed`.
    std::size_t shapes = 0;
    // Members of other classes, in list order.
    std::vector<CLinked> unfiled;
    // Shapes whose values changed since they were filed; always room for every shape.
    std::vector<CLinked> changed;
    bool hasHoles = false;
};

} // namespace zeph::detail
