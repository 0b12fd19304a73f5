/*
 * Finds the stored shapes that lie at a point or match a region, and reports their keys topmost
 * first. Every item has a slot: the key table leads from a key to its slot, the tree from a
 * rectangle to candidate slots, and parallel arrays hold each slot's key, position and record. A
 * query searches the tree, gathers slots in a candidate list and hands them to `Answer`, which
 * applies the exact tests and the stacking order. Changes claim storage first and only then touch
 * arrays, table and tree, so that these stay in step. A null state stands for an empty index.
 */
#include <ZephSelection/select/SelectionIndex.h>

#include "select/BoundsTree.h"
#include "select/KeyTable.h"
#include "select/ShapeRecord.h"

#include <ZephSelection/platform/StatusException.h>
#include <ZephSelection/sets/GeometrySet.h>
#include <ZephSelection/sets/SelectionCriteria.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace zeph {
namespace detail {
namespace {

// Serves both as the table's answer for an absent key and as the end of the free-slot list. Slots
// stay below `kSure`, so it cannot be a real one.
constexpr std::uint32_t kNoSlot = std::numeric_limits<std::uint32_t>::max();
// Marks a candidate that its box alone shows to match; slots stay below it.
constexpr std::uint32_t kSure = 0x80000000u;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Room for one more element, doubling so that appending stays amortised constant-time.
template <class Element>
void ReserveOneMore(std::vector<Element>& list) {
    // Growing apart from the append leaves room for a later push_back, which then has no
    // allocation to fail. From an empty list the requests are 16, 32, then 64 elements.
    if (list.size() == list.capacity()) {
        list.reserve(std::max<std::size_t>(16, 2 * list.capacity()));
    }
}

CFloatBox TreeBox(const CShapeRecord& record) noexcept {
    return CFloatBox::Around(record.MinX(), record.MinY(), record.MaxX(), record.MaxY());
}

// The candidate list of a query. Each thread keeps one and reuses its storage, so that a
// query allocates only while the list grows past its largest size so far; a query started
// from another query's callback on the same thread takes a list of its own.
class CCandidates {
public:
    CCandidates() noexcept : shared(Shared()), list(shared.busy ? own : shared.list) {
        if (&list == &shared.list) {
            shared.busy = true;
            // Clearing keeps the capacity, which is what the next query reuses.
            list.clear();
        }
    }
    // Only the query that took the shared list gives it back; a nested one leaves the flag set for
    // the outer query still using the list. This also runs when a visitor throws.
    ~CCandidates() {
        if (&list == &shared.list) {
            shared.busy = false;
        }
    }
    // A copy would release the shared list while the first object still uses it.
    CCandidates(const CCandidates&) = delete;
    CCandidates& operator=(const CCandidates&) = delete;

    std::vector<std::uint32_t>& List() noexcept { return list; }

private:
    struct CShared {
        std::vector<std::uint32_t> list;
        bool busy = false;
    };
    static CShared& Shared() noexcept {
        thread_local CShared shared;
        return shared;
    }

    CShared& shared;
    // Filled only by a nested query; otherwise it stays empty.
    std::vector<std::uint32_t> own;
    std::vector<std::uint32_t>& list;
};

} // namespace

/// The items of a `CSelectionIndex`, slot by slot, with the key table and the tree over them.
class CSelectionIndexState {
public:
    // Per slot: the key (for a free slot, the next free slot), the stacking position and the
    // shape's record (null for a free slot).
    std::vector<std::uint64_t> keys;
    std::vector<std::int64_t> positions;
    std::vector<CShapeRecordPtr> shapes;
    // Head of the free slots, linked through `keys`. In a full index, removing slot 2 and then
    // slot 5 makes this 5, `keys[5]` 2 and `keys[2]` `kNoSlot`, so slot 5 is reused first.
    std::uint32_t freeSlot = kNoSlot;
    // Filed items, unmatchable ones included; `keys.size()` counts the free slots as well.
    std::size_t count = 0;
    std::int64_t nextPosition = 0;
    CKeyTable table;
    // Holds the boxes of matchable records only. Other items keep their key and position, but no
    // query finds them.
    CBoundsTree tree;

    std::uint32_t Find(std::uint64_t key) const noexcept { return table.Find(key, keys); }

    // Keeps `nextPosition` above the positions noted: 10 makes it 11, and a later 4 leaves it
    // there. At the largest 64-bit value it stays put instead of overflowing, and equal positions
    // are then ordered by key. Removals do not lower it.
    void NotePosition(std::int64_t position) noexcept {
        if (position >= nextPosition) {
            nextPosition =
                position == std::numeric_limits<std::int64_t>::max() ? position : position + 1;
        }
    }

    // True when slot `a` lies above slot `b`.
    bool Above(std::uint32_t a, std::uint32_t b) const noexcept {
        // Keys are unique, so this is the strict order that std::sort needs: of two items at
        // position 7, key 9 lies above key 3.
        return positions[a] != positions[b] ? positions[a] > positions[b] : keys[a] > keys[b];
    }

    // Files `record` under `key` at `position`; false when `key` is filed already.
    bool Insert(std::uint64_t key, CShapeRecordPtr record, std::int64_t position) {
        if (Find(key) != kNoSlot) {
            return false;
        }
        const bool fresh = freeSlot == kNoSlot;
        const std::uint32_t slot = fresh ? static_cast<std::uint32_t>(keys.size()) : freeSlot;
        if (fresh) {
            ReserveOneMore(keys);
            ReserveOneMore(positions);
            ReserveOneMore(shapes);
        }
        // Table and tree claim their room before the first change, so a failed allocation leaves
        // no half-filed item. The tree is told how many slots it must cover, hence `slot + 1`.
        table.Reserve(count + 1, keys);
        const bool indexed = record->Matchable();
        if (indexed) {
            tree.PrepareInsert(slot + 1);
        }
        // Nothing below allocates.
        const CFloatBox box = TreeBox(*record);
        if (fresh) {
            keys.push_back(key);
            positions.push_back(position);
            shapes.push_back(std::move(record));
        } else {
            // The link to the next free slot sits where the new key goes, so it must be read
            // first.
            freeSlot = static_cast<std::uint32_t>(keys[slot]);
            keys[slot] = key;
            positions[slot] = position;
            shapes[slot] = std::move(record);
        }
        // The table gets only the slot and finds the key through `keys`, so the key must be in
        // place by now.
        table.Insert(slot, keys);
        if (indexed) {
            tree.Insert(box, slot);
        }
        ++count;
        NotePosition(position);
        return true;
    }

    bool Remove(std::uint64_t key) {
        const std::uint32_t slot = Find(key);
        if (slot == kNoSlot) {
            return false;
        }
        tree.PrepareRemove();
        // Must run while `keys[slot]` still holds the key; two steps on, that entry becomes a
        // free-list link.
        table.Erase(key, keys);
        // Called for unmatchable items too, although `Insert` never gave those to the tree.
        tree.Remove(slot);
        shapes[slot].reset();
        keys[slot] = freeSlot;
        freeSlot = slot;
        --count;
        return true;
    }

    // Key, slot and position stay, so the item keeps its place in the stack. When old and new
    // records differ in being matchable, the item enters or leaves the tree.
    bool Replace(std::uint64_t key, CShapeRecordPtr record) {
        const std::uint32_t slot = Find(key);
        if (slot == kNoSlot) {
            return false;
        }
        const bool indexed = record->Matchable();
        tree.PrepareRemove();
        if (indexed) {
            tree.PrepareInsert(slot + 1);
        }
        // Taken before `record` is moved from.
        const CFloatBox box = TreeBox(*record);
        tree.Remove(slot);
        shapes[slot] = std::move(record);
        if (indexed) {
            tree.Insert(box, slot);
        }
        return true;
    }

    // Keys of the candidate slots that `matches` accepts, topmost first, to `visit`.
    template <class Matches>
    void Answer(std::vector<std::uint32_t>& candidates, bool topmostOnly, Matches&& matches,
                const CSelectionIndex::CVisitor& visit) const {
        const auto above = [this](std::uint32_t a, std::uint32_t b) {
            return Above(a & ~kSure, b & ~kSure);
        };
        const auto accepted = [&](std::uint32_t candidate) {
            // The flag is tested first: it spares the exact test and keeps a flagged value from
            // being used as an index into `shapes`.
            return (candidate & kSure) != 0 || matches(*shapes[candidate]);
        };
        if (topmostOnly) {
            // Test from the top down and stop at the first match.
            std::sort(candidates.begin(), candidates.end(), above);
            for (const std::uint32_t candidate : candidates) {
                if (accepted(candidate)) {
                    visit(keys[candidate & ~kSure]);
                    return;
                }
            }
            return;
        }
        // Every match is wanted here, so rejects are dropped first and only the matches are
        // sorted.
        const auto end =
            std::remove_if(candidates.begin(), candidates.end(),
                           [&](std::uint32_t candidate) { return !accepted(candidate); });
        candidates.erase(end, candidates.end());
        std::sort(candidates.begin(), candidates.end(), above);
        // Slots are turned into keys as the loop runs, so `visit` must not change the index:
        // removing an item would put a free-list link where a later key is read.
        for (const std::uint32_t candidate : candidates) {
            visit(keys[candidate & ~kSure]);
        }
    }
};

} // namespace detail

using detail::CShapeRecord;
using detail::CShapeRecordPtr;

// Defaulted here because destroying the state needs its complete type, which is defined above.
CSelectionIndex::CSelectionIndex() noexcept = default;
CSelectionIndex::~CSelectionIndex() = default;
CSelectionIndex::CSelectionIndex(CSelectionIndex&& other) noexcept = default;
CSelectionIndex& CSelectionIndex::operator=(CSelectionIndex&& other) noexcept = default;

namespace {

// Builds a complete state from records made by `recordOf(i)` and keys `keyOf(i)`, i from 0
// to `count` - 1, stacked in that order. Unless `keysDistinct` promises otherwise, raises
// CStatusException(E_INVALIDARG) for a key given twice.
template <class RecordOf, class KeyOf>
std::unique_ptr<detail::CSelectionIndexState> BuildState(std::size_t count, RecordOf&& recordOf,
                                                         KeyOf&& keyOf, bool keysDistinct) {
    // Built aside and returned whole, so an exception on the way leaves the caller's present state
    // untouched.
    auto built = std::make_unique<detail::CSelectionIndexState>();
    built->keys.reserve(count);
    built->positions.reserve(count);
    built->shapes.reserve(count);
    built->table.Reserve(count, built->keys);
    std::vector<detail::CBoundsTree::CEntry> entries;
    entries.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t key = keyOf(i);
        // The table fills in this same loop, so each key is compared with those before it: keys 4,
        // 9, 4 raise at the third.
        if (!keysDistinct && built->Find(key) != detail::kNoSlot) {
            throw CStatusException(E_INVALIDARG, "key given twice");
        }
        CShapeRecordPtr record = recordOf(i);
        const auto slot = static_cast<std::uint32_t>(i);
        if (record->Matchable()) {
            entries.push_back({detail::TreeBox(*record), slot});
        }
        built->keys.push_back(key);
        built->positions.push_back(static_cast<std::int64_t>(i));
        built->shapes.push_back(std::move(record));
        built->table.Insert(slot, built->keys);
    }
    // `entries` lacks the unmatchable items, but its slot numbers can still reach `count` - 1, so
    // the tree is given the full slot count.
    built->tree.Build(entries, static_cast<std::uint32_t>(count));
    built->count = count;
    built->nextPosition = static_cast<std::int64_t>(count);
    return built;
}

} // namespace

void CSelectionIndex::Build(const CGeometrySet& set) {
    // Slots must leave the `kSure` bit clear, so at most 0x7FFFFFFF items are taken.
    if (static_cast<std::size_t>(set.Count()) >= detail::kSure) {
        throw CStatusException(E_INVALIDARG, "too many items");
    }
    // `BuildState` asks for shapes by number, which these pointers allow. Their coordinates are
    // copied into records, so the set need not outlive the call.
    std::vector<const CGeometryMemberObject*> members;
    members.reserve(static_cast<std::size_t>(set.Count()));
    for (const CGeometryMemberObject& shape : set) {
        members.push_back(&shape);
    }
    state = BuildState(
        members.size(), [&](std::size_t i) { return CShapeRecord::Of(*members[i]); },
        [](std::size_t i) { return static_cast<Key>(i); }, true);
}

void CSelectionIndex::Build(std::span<const SelectionItem> items) {
    if (items.size() >= detail::kSure) {
        throw CStatusException(E_INVALIDARG, "too many items");
    }
    // Checked before anything is built, since `Of` takes a reference and cannot be given a null
    // shape.
    for (const SelectionItem& item : items) {
        if (item.shape == nullptr) {
            throw CStatusException(E_INVALIDARG, "null shape");
        }
    }
    // The place in the span becomes the position, so the last item lies on top.
    state = BuildState(
        items.size(), [&](std::size_t i) { return CShapeRecord::Of(*items[i].shape); },
        [&](std::size_t i) { return items[i].key; }, false);
}

bool CSelectionIndex::Insert(Key key, const CGeometryMemberObject& shape) {
    const std::int64_t position = state ? state->nextPosition : 0;
    return Insert(key, shape, position);
}

bool CSelectionIndex::Insert(Key key, const CGeometryMemberObject& shape, std::int64_t position) {
    if (!state) {
        state = std::make_unique<detail::CSelectionIndexState>();
    }
    // Tested before the record is made, so a refused key costs no copying. The size includes free
    // slots, and the limit keeps new slots below `kSure`.
    if (state->Find(key) != detail::kNoSlot || state->keys.size() + 1 >= detail::kSure) {
        return false;
    }
    return state->Insert(key, CShapeRecord::Of(shape), position);
}

bool CSelectionIndex::Remove(Key key) {
    return state && state->Remove(key);
}

bool CSelectionIndex::Replace(Key key, const CGeometryMemberObject& shape) {
    // Looked up here first so that an absent key does not cost a record.
    if (!state || state->Find(key) == detail::kNoSlot) {
        return false;
    }
    return state->Replace(key, CShapeRecord::Of(shape));
}

bool CSelectionIndex::SetPosition(Key key, std::int64_t position) noexcept {
    if (!state) {
        return false;
    }
    const std::uint32_t slot = state->Find(key);
    if (slot == detail::kNoSlot) {
        return false;
    }
    // Neither tree nor table is given positions; they matter only when `Answer` sorts, so nothing
    // else needs updating.
    state->positions[slot] = position;
    state->NotePosition(position);
    return true;
}

// Positions start from 0 again after this.
void CSelectionIndex::Clear() noexcept {
    state.reset();
}

std::size_t CSelectionIndex::Count() const noexcept {
    return state ? state->count : 0;
}

bool CSelectionIndex::Contains(Key key) const noexcept {
    return state && state->Find(key) != detail::kNoSlot;
}

std::size_t CSelectionIndex::IndexBytes() const noexcept {
    if (!state) {
        return 0;
    }
    // Shape records count by their pointers only, without the coordinates they hold.
    return sizeof(detail::CSelectionIndexState) + state->keys.capacity() * sizeof(std::uint64_t) +
           state->positions.capacity() * sizeof(std::int64_t) +
           state->shapes.capacity() * sizeof(CShapeRecordPtr) + state->table.MemoryBytes() +
           state->tree.MemoryBytes();
}

void CSelectionIndex::Pick(double x, double y, double tolerance, bool topmostOnly,
                           CVisitor visit) const {
    // std::max returns its first argument when the comparison fails, so NaN survives to the test
    // below, while a negative tolerance becomes 0.
    tolerance = std::max(tolerance, 0.0);
    if (!state || std::isnan(x) || std::isnan(y) || std::isnan(tolerance)) {
        return;
    }
    detail::CCandidates candidates;
    std::vector<std::uint32_t>& list = candidates.List();
    // `x - tolerance` may round inwards and miss an item that the exact test accepts, so each side
    // moves one step outward. For x = 10 and a tolerance of 2, the search runs from just below 8
    // to just above 12.
    state->tree.Search(
        std::nextafter(x - tolerance, -detail::kInfinity),
        std::nextafter(y - tolerance, -detail::kInfinity),
        std::nextafter(x + tolerance, detail::kInfinity),
        std::nextafter(y + tolerance, detail::kInfinity),
        [&list](std::uint32_t slot, const detail::CFloatBox&) { list.push_back(slot); });
    state->Answer(
        list, topmostOnly,
        [&](const CShapeRecord& shape) { return detail::Holds(shape, x, y, tolerance); }, visit);
}

std::vector<CSelectionIndex::Key> CSelectionIndex::Pick(double x, double y, double tolerance,
                                                        bool topmostOnly) const {
    std::vector<Key> keys;
    Pick(x, y, tolerance, topmostOnly, [&keys](Key key) { keys.push_back(key); });
    return keys;
}

// Searches the tree once per region shape and then tests the pooled candidates, so `topmostOnly`
// yields at most one key for the whole region, not one per shape. A region without matchable
// shapes selects nothing.
void CSelectionIndex::Select(const CGeometrySet& region, SelectionMode mode, bool topmostOnly,
                             CVisitor visit) const {
    if (!state || state->count == 0) {
        return;
    }
    const std::vector<CShapeRecordPtr> regions = detail::RegionRecords(region);
    detail::CCandidates candidates;
    std::vector<std::uint32_t>& list = candidates.List();
    // With one rectangle as the region, an item whose box lies inside it matches in every
    // mode: the box holds the whole item. Such items need no exact test. In the modes that
    // ask for an item inside a region shape, an item whose box does not lie inside that
    // shape's box cannot match it; the box is taken a little larger (by 2^-24 of its largest
    // coordinate and the least single-precision step, beyond what rounding in a circle's
    // bounds or tests can reach) and rounded outward as the tree's boxes are.
    const bool oneBox = regions.size() == 1 && regions.front()->Box();
    const bool inside = mode == SelectionMode::Within || mode == SelectionMode::BoundsWithin;
    for (const CShapeRecordPtr& shape : regions) {
        const double minX = shape->MinX();
        const double minY = shape->MinY();
        const double maxX = shape->MaxX();
        const double maxY = shape->MaxY();
        // A region reaching to 1000 gets a margin of about 0.00006. The added smallest float keeps
        // the margin above zero when all bounds are 0.
        const double margin = 0x1p-24 * std::max({std::fabs(minX), std::fabs(minY), std::fabs(maxX),
                                                  std::fabs(maxY)}) +
                              std::numeric_limits<float>::denorm_min();
        const detail::CFloatBox outer =
            detail::CFloatBox::Around(minX - margin, minY - margin, maxX + margin, maxY + margin);
        state->tree.Search(minX, minY, maxX, maxY,
                           [&](std::uint32_t slot, const detail::CFloatBox& box) {
                               if (inside && !(outer.minX <= box.minX && box.maxX <= outer.maxX &&
                                               outer.minY <= box.minY && box.maxY <= outer.maxY)) {
                                   return;
                               }
                               // Compared with the region's own bounds, not the enlarged ones,
                               // because no exact test follows. For a region from 0 to 10 on both
                               // axes, a box from 2 to 9 is sure, while one reaching 10.5 is not.
                               const bool sure = oneBox && minX <= box.minX && box.maxX <= maxX &&
                                                 minY <= box.minY && box.maxY <= maxY;
                               list.push_back(sure ? slot | detail::kSure : slot);
                           });
    }
    if (regions.size() > 1) {
        // An item can be found once for each region shape, and its key must be reported once.
        // Sorting by slot brings the repeats together; with several regions no flag is set, so
        // they are equal.
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
    }
    // Each candidate is tested against all the regions, whichever search found it.
    state->Answer(
        list, topmostOnly,
        [&](const CShapeRecord& item) { return detail::MatchesAny(item, regions, mode); }, visit);
}

std::vector<CSelectionIndex::Key>
CSelectionIndex::Select(const CGeometrySet& region, SelectionMode mode, bool topmostOnly) const {
    std::vector<Key> keys;
    Select(region, mode, topmostOnly, [&keys](Key key) { keys.push_back(key); });
    return keys;
}

// The criteria supply both the region and the topmost-only choice.
void CSelectionIndex::Select(const CSelectionCriteria& criteria, SelectionMode mode,
                             CVisitor visit) const {
    Select(criteria.Geometry(), mode, criteria.TopmostOnly(), visit);
}

std::vector<CSelectionIndex::Key> CSelectionIndex::Select(const CSelectionCriteria& criteria,
                                                          SelectionMode mode) const {
    return Select(criteria.Geometry(), mode, criteria.TopmostOnly());
}

} // namespace zeph
