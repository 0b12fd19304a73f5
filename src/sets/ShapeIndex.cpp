#include "sets/ShapeIndex.h"

#include "platform/Prefetch.h"
#include "shapes/ShapeHash.h"

#include <algorithm>
#include <utility>

namespace zeph::detail {
namespace {

const CGeometryMemberObject& AsShape(const CMemberObject& member) noexcept {
    // Only the four kinds are filed, and each of them is a shape.
    return static_cast<const CGeometryMemberObject&>(member);
}

// Room for `needed` elements, growing by doubling so that appending stays amortised
// constant-time.
template <class Element>
void ReserveFor(std::vector<Element>& list, std::size_t needed) {
    if (needed > list.capacity()) {
        list.reserve(std::max(needed, 2 * list.capacity()));
    }
}

} // namespace

CShapeIndex::CKey CShapeIndex::KeyOf(const CMemberObject& member) noexcept {
    CKey key;
    key.member = &member;
    key.filed = CShapeHash::Of(member, key.hash);
    return key;
}

CShapeIndex::CShapeIndex(CMemberList& memberList) noexcept : members(memberList) {}

CShapeIndex::~CShapeIndex() {
    Clear();
}

long CShapeIndex::Find(const CKey& key) {
    const std::uint64_t order = FindUpTo(key, kNone);
    return order == kNone ? -1 : PositionOf(order);
}

long CShapeIndex::Find(const CKey& key, long limit) {
    const std::uint64_t order = FindUpTo(key, orders[static_cast<std::size_t>(limit)]);
    return order == kNone ? -1 : PositionOf(order);
}

bool CShapeIndex::Holds(const CKey& key) {
    return FindUpTo(key, kNone) != kNone;
}

std::uint64_t CShapeIndex::FindUpTo(const CKey& key, std::uint64_t limit) {
    const CMemberObject& probe = *key.member;
    if (!key.filed) {
        // A probe of another class may be equal to members of any class: every member is
        // asked, in list order, as without an index.
        for (std::size_t i = 0; i < members.size() && orders[i] <= limit; ++i) {
            if (members[i] != nullptr && members[i]->Equals(probe)) {
                return orders[i];
            }
        }
        return kNone;
    }
    Refresh();
    // A shape of the four kinds equals only a shape of its own kind with the same values,
    // which is filed under the same hash; among those the first in list order is wanted.
    std::uint64_t best = kNone;
    if (!slots.empty()) {
        const std::size_t mask = slots.size() - 1;
        for (std::size_t i = key.hash & mask; slots[i].member != nullptr; i = (i + 1) & mask) {
            const CSlot& slot = slots[i];
            if (slot.hash == key.hash && slot.order < best && slot.order <= limit &&
                slot.member->Equals(probe)) {
                best = slot.order;
            }
        }
    }
    // Members of other classes before that one are asked in list order, as a walk of the
    // whole list would ask them, and the first that claims the probe wins.
    for (const CLinked& linked : unfiled) {
        if (linked.order >= best || linked.order > limit) {
            break;
        }
        if (linked.member != nullptr && linked.member->Equals(probe)) {
            best = linked.order;
            break;
        }
    }
    return best;
}

void CShapeIndex::Append(const CKey& key) {
    MakeRoomFor(key);
    // The list adopts the caller's object only once nothing can fail.
    Link(key, std::unique_ptr<CMemberObject>(const_cast<CMemberObject*>(key.member)));
}

void CShapeIndex::Append(const CKey& key, std::unique_ptr<CMemberObject>& member) {
    MakeRoomFor(key);
    Link(key, std::move(member));
}

void CShapeIndex::MakeRoomFor(const CKey& key) {
    // Every allocation happens before anything changes, so a refusal leaves all as it was.
    ReserveFor(members, members.size() + 1);
    ReserveFor(orders, orders.size() + 1);
    if (key.filed) {
        EnsureRoomForShape();
    } else {
        ReserveFor(unfiled, unfiled.size() + 1);
    }
}

void CShapeIndex::Link(const CKey& key, std::unique_ptr<CMemberObject> member) noexcept {
    const CMemberObject* linked = member.get();
    const std::uint64_t order = nextOrder++;
    members.push_back(std::move(member));
    orders.push_back(order);
    if (key.filed) {
        ++shapes;
        Place({key.hash, order, linked});
        Watch(AsShape(*linked), this);
    } else {
        unfiled.push_back({order, linked});
    }
}

std::unique_ptr<CMemberObject> CShapeIndex::Unlink(long position) noexcept {
    const auto at = static_cast<std::size_t>(position);
    Unfile(*members[at], orders[at], true);
    std::unique_ptr<CMemberObject> unlinked = std::move(members[at]);
    members.erase(members.begin() + position);
    orders.erase(orders.begin() + position);
    return unlinked;
}

std::unique_ptr<CMemberObject> CShapeIndex::Vacate(long position) noexcept {
    const auto at = static_cast<std::size_t>(position);
    Unfile(*members[at], orders[at], false);
    hasHoles = true;
    return std::move(members[at]);
}

void CShapeIndex::Compact() noexcept {
    if (!hasHoles) {
        return;
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (members[i] != nullptr) {
            members[kept] = std::move(members[i]);
            orders[kept] = orders[i];
            ++kept;
        }
    }
    members.resize(kept);
    orders.resize(kept);
    std::erase_if(unfiled, [](const CLinked& linked) { return linked.member == nullptr; });
    hasHoles = false;
}

void CShapeIndex::Clear() noexcept {
    // Only `Empty` clears, and it destroys every member next: no shape is left to unwatch.
    orders.clear();
    slots.clear();
    unfiled.clear();
    changed.clear();
    shapes = 0;
    hasHoles = false;
}

void CShapeIndex::Prefetch(const CKey& key) const noexcept {
    if (key.filed && !slots.empty()) {
        PrefetchForRead(&slots[key.hash & (slots.size() - 1)]);
    }
}

CShapeIndex::CLookahead::CLookahead(const CMemberList& memberList,
                                    const CShapeIndex& shapeIndex) noexcept
    : list(memberList), index(shapeIndex) {
    for (std::size_t i = 0; i < kAhead && i < memberList.size(); ++i) {
        Prepare(i);
    }
}

CShapeIndex::CKey CShapeIndex::CLookahead::Next() noexcept {
    const CKey key = keys[next % kAhead];
    if (next + kAhead < list.size()) {
        Prepare(next + kAhead);
    }
    ++next;
    return key;
}

void CShapeIndex::CLookahead::Prepare(std::size_t at) noexcept {
    const CMemberObject* member = list[at].get();
    // A hole left by a removal under way has no key; it is never asked for.
    keys[at % kAhead] = member != nullptr ? KeyOf(*member) : CKey{};
    index.Prefetch(keys[at % kAhead]);
}

void CShapeIndex::Reserve(std::size_t count) {
    ReserveFor(members, members.size() + count);
    ReserveFor(orders, orders.size() + count);
    ReserveShapes(count);
}

void CShapeIndex::ReserveShapes(std::size_t count) {
    if (count == 0) {
        return;
    }
    ReserveFor(changed, shapes + count);
    std::size_t capacity = slots.empty() ? 64 : slots.size();
    while (capacity < 2 * (shapes + count)) {
        capacity *= 2;
    }
    if (capacity > slots.size()) {
        Grow(capacity);
    }
}

std::size_t CShapeIndex::Shapes() const noexcept {
    return shapes;
}

void CShapeIndex::ShapeChanging(const CGeometryMemberObject& shape) noexcept {
    // The shape still holds the values it was filed under. It waits, unwatched, until the
    // next search files it under its new ones: a shape changed many times is filed once.
    std::uint64_t order = 0;
    if (Evict(shape, KeyOf(shape).hash, &order)) {
        changed.push_back({order, &shape});
    }
    Watch(shape, nullptr);
}

long CShapeIndex::PositionOf(std::uint64_t order) const noexcept {
    return static_cast<long>(std::lower_bound(orders.begin(), orders.end(), order) -
                             orders.begin());
}

void CShapeIndex::Refresh() noexcept {
    for (const CLinked& linked : changed) {
        Place({KeyOf(*linked.member).hash, linked.order, linked.member});
        Watch(AsShape(*linked.member), this);
    }
    changed.clear();
}

void CShapeIndex::EnsureRoomForShape() {
    // A table at most half full keeps probe runs short; `changed` can take every shape, so
    // that a shape's notice of a change never needs memory.
    ReserveFor(changed, shapes + 1);
    if (2 * (shapes + 1) > slots.size()) {
        Grow(std::max<std::size_t>(64, 2 * slots.size()));
    }
}

void CShapeIndex::Grow(std::size_t capacity) {
    std::vector<CSlot> old(capacity, CSlot{0, 0, nullptr});
    old.swap(slots);
    for (const CSlot& slot : old) {
        if (slot.member != nullptr) {
            Place(slot);
        }
    }
}

void CShapeIndex::Place(const CSlot& slot) noexcept {
    const std::size_t mask = slots.size() - 1;
    std::size_t i = slot.hash & mask;
    while (slots[i].member != nullptr) {
        i = (i + 1) & mask;
    }
    slots[i] = slot;
}

void CShapeIndex::Unfile(const CMemberObject& member, std::uint64_t order, bool close) noexcept {
    const CKey key = KeyOf(member);
    if (!key.filed) {
        const auto linked = std::lower_bound(
            unfiled.begin(), unfiled.end(), order,
            [](const CLinked& entry, std::uint64_t value) { return entry.order < value; });
        if (close) {
            unfiled.erase(linked);
        } else {
            linked->member = nullptr;
        }
        return;
    }
    const auto& shape = AsShape(member);
    if (WatcherOf(shape) == this) {
        Evict(shape, key.hash, nullptr);
        Watch(shape, nullptr);
    } else {
        // Changed since it was filed: it waits in `changed`.
        const auto waiting =
            std::find_if(changed.begin(), changed.end(),
                         [&](const CLinked& entry) { return entry.member == &member; });
        if (waiting != changed.end()) {
            *waiting = changed.back();
            changed.pop_back();
        }
    }
    --shapes;
}

bool CShapeIndex::Evict(const CMemberObject& shape, std::uint64_t hash,
                        std::uint64_t* order) noexcept {
    if (slots.empty()) {
        return false;
    }
    const std::size_t mask = slots.size() - 1;
    std::size_t i = hash & mask;
    while (slots[i].member != nullptr && slots[i].member != &shape) {
        i = (i + 1) & mask;
    }
    if (slots[i].member == nullptr) {
        // Not under its hash: its values changed without notice. The slot is still found,
        // so that no slot outlives the member it names.
        const auto stale = std::find_if(slots.begin(), slots.end(),
                                        [&](const CSlot& slot) { return slot.member == &shape; });
        if (stale == slots.end()) {
            return false;
        }
        i = static_cast<std::size_t>(stale - slots.begin());
    }
    if (order != nullptr) {
        *order = slots[i].order;
    }
    // Backward-shift deletion: later slots of the run move up into the gap unless they
    // already sit at or after their home slot, so no search ever meets a tombstone.
    std::size_t gap = i;
    for (std::size_t j = (i + 1) & mask; slots[j].member != nullptr; j = (j + 1) & mask) {
        const std::size_t home = slots[j].hash & mask;
        const bool movable = gap <= j ? (home <= gap || home > j) : (home <= gap && home > j);
        if (movable) {
            slots[gap] = slots[j];
            gap = j;
        }
    }
    slots[gap] = CSlot{0, 0, nullptr};
    return true;
}

} // namespace zeph::detail
