#pragma once

// `CSelectionIndex`, the scene index of a drawing: the host's items by key, answering picks
// at a point and window or crossing selections over a region, topmost first.

#include <ZephSelection/Export.h>
#include <ZephSelection/select/SelectionPredicates.h>

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <span>
#include <type_traits>
#include <vector>

namespace zeph {

class CGeometryMemberObject;
class CGeometrySet;
class CSelectionCriteria;

namespace detail {
class CSelectionIndexState;
} // namespace detail

/// One item handed to `CSelectionIndex::Build`: the host's key and the shape to copy.
struct SelectionItem {
    std::uint64_t key;
    /// The shape; must not be null. The index copies it and keeps no reference.
    const CGeometryMemberObject* shape;
};

/// A scene index: it answers "what is under the cursor" (`Pick`) and "what lies in this
/// region" (`Select`) over items that the host files by key.
///
/// Each item is a host key, the index's own copy of a shape of any of the four kinds (taken
/// when the item is filed; later changes to the host's shape do not reach the index: file it
/// again with `Replace`), and a stacking position: an item with a higher position lies above
/// one with a lower; items filed without a position lie above every item filed before;
/// between equal positions the higher key lies above. Answers list keys topmost first, and
/// the shapes are tested as `SelectionPredicates.h` describes.
///
/// The items' bounds are kept in an R-tree packed on a bulk build and kept balanced under
/// edits: an edit costs O(log n) amortised; a query costs in proportion to the items it
/// meets, not to the whole scene.
///
/// Threads: the queries are const and may run from several threads at once on an index that
/// nobody edits meanwhile; an edit needs the index to itself. A query may call another from
/// its callback, but must not edit the index from there. Exhausted memory raises
/// `std::bad_alloc`; an edit or build that raises it leaves the index as it was.
class ZEPH_EXPORT CSelectionIndex {
public:
    /// The host's key of an item.
    using Key = std::uint64_t;

    /// A callback that receives the keys of an answer, one call per key, topmost first. It
    /// refers to the host's callable (which must outlive the query) and owns nothing.
    class CVisitor {
    public:
        /// Refers to `function`, callable with a `Key`.
        template <class Function>
        requires(std::invocable<Function&, Key> &&
                 !std::is_same_v<std::remove_cvref_t<Function>, CVisitor>)
            CVisitor(Function&& function)
        noexcept
            : target(const_cast<void*>(static_cast<const void*>(std::addressof(function)))),
              call([](void* callable, Key key) {
                  (*static_cast<std::remove_reference_t<Function>*>(callable))(key);
              }) {}

        /// Hands `key` to the host's callable.
        void operator()(Key key) const { call(target, key); }

    private:
        void* target;
        void (*call)(void*, Key);
    };

    /// An empty index.
    CSelectionIndex() noexcept;
    /// Releases the items and their shapes.
    ~CSelectionIndex();
    /// Takes `other`'s items; `other` is left empty.
    CSelectionIndex(CSelectionIndex&& other) noexcept;
    /// Releases this index's items and takes `other`'s; `other` is left empty.
    CSelectionIndex& operator=(CSelectionIndex&& other) noexcept;
    CSelectionIndex(const CSelectionIndex&) = delete;
    CSelectionIndex& operator=(const CSelectionIndex&) = delete;

    /// Replaces every item by copies of `set`'s members: member i (counted from 0 in the
    /// set's enumeration order) gets key i and stacking position i, so later members lie
    /// above earlier ones. Raises `CStatusException(E_INVALIDARG)`, with the index unchanged,
    /// for a set of 2^31 members or more.
    void Build(const CGeometrySet& set);

    /// Replaces every item by copies of `items`, the i-th at stacking position i. Raises
    /// `CStatusException(E_INVALIDARG)`, with the index unchanged, for a null shape, a key
    /// given twice or 2^31 items or more.
    void Build(std::span<const SelectionItem> items);

    /// Files a copy of `shape` under `key`, above every item filed before. False, with the
    /// index unchanged, when `key` is filed already or the index is full (2^31 - 1 items).
    [[nodiscard]] bool Insert(Key key, const CGeometryMemberObject& shape);

    /// Files a copy of `shape` under `key` at stacking `position`. False, with the index
    /// unchanged, when `key` is filed already or the index is full (2^31 - 1 items).
    [[nodiscard]] bool Insert(Key key, const CGeometryMemberObject& shape, std::int64_t position);

    /// Removes the item filed under `key`; false when there is none. The tree may need room
    /// to rebalance: exhausted memory raises `std::bad_alloc` with the item still filed.
    bool Remove(Key key);

    /// Replaces the shape of the item filed under `key` by a copy of `shape` (an item moved
    /// or reshaped); its stacking position stays. False, unchanged, when there is none.
    [[nodiscard]] bool Replace(Key key, const CGeometryMemberObject& shape);

    /// Moves the item filed under `key` to stacking `position`; false when there is none.
    bool SetPosition(Key key, std::int64_t position) noexcept;

    /// Removes every item.
    void Clear() noexcept;

    /// Number of items filed.
    std::size_t Count() const noexcept;

    /// True when an item is filed under `key`.
    bool Contains(Key key) const noexcept;

    /// Bytes the index holds for its own structures (the key table, the items' records and
    /// the tree), not counting the copies of the shapes.
    std::size_t IndexBytes() const noexcept;

    /// Calls `visit` with the key of each item whose shape holds the point (`x`, `y`): inside
    /// it or within `tolerance` drawing units of its outline (see `ShapeHoldsPoint`), topmost
    /// first; with `topmostOnly`, for the topmost of them only. No allocation per result.
    void Pick(double x, double y, double tolerance, bool topmostOnly, CVisitor visit) const;

    /// `Pick`, writing the keys to `out`; returns the iterator past the last written.
    template <std::output_iterator<Key> Output>
    requires(!std::invocable<Output&, Key>) Output
        Pick(double x, double y, double tolerance, bool topmostOnly, Output out)
    const {
        Pick(x, y, tolerance, topmostOnly, [&out](Key key) { *out++ = key; });
        return out;
    }

    /// `Pick`, with the keys in a new vector.
    [[nodiscard]] std::vector<Key> Pick(double x, double y, double tolerance,
                                        bool topmostOnly = false) const;

    /// Calls `visit` with the key of each item that meets the union of `region`'s shapes as
    /// `mode` asks (see `SelectionMode` and `ShapeMatchesRegion`), topmost first; with
    /// `topmostOnly`, for the topmost of them only. An empty region selects nothing.
    void Select(const CGeometrySet& region, SelectionMode mode, bool topmostOnly,
                CVisitor visit) const;

    /// `Select`, writing the keys to `out`; returns the iterator past the last written.
    template <std::output_iterator<Key> Output>
    requires(!std::invocable<Output&, Key>) Output
        Select(const CGeometrySet& region, SelectionMode mode, bool topmostOnly, Output out)
    const {
        Select(region, mode, topmostOnly, [&out](Key key) { *out++ = key; });
        return out;
    }

    /// `Select`, with the keys in a new vector.
    [[nodiscard]] std::vector<Key> Select(const CGeometrySet& region, SelectionMode mode,
                                          bool topmostOnly = false) const;

    /// `Select` with the criteria's geometry as the region and its topmost-only flag; the
    /// criteria's selection variant is the host's and is not read.
    void Select(const CSelectionCriteria& criteria, SelectionMode mode, CVisitor visit) const;

    /// `Select` with a criteria, writing the keys to `out`.
    template <std::output_iterator<Key> Output>
    requires(!std::invocable<Output&, Key>) Output
        Select(const CSelectionCriteria& criteria, SelectionMode mode, Output out)
    const {
        Select(criteria, mode, [&out](Key key) { *out++ = key; });
        return out;
    }

    /// `Select` with a criteria, with the keys in a new vector.
    [[nodiscard]] std::vector<Key> Select(const CSelectionCriteria& criteria,
                                          SelectionMode mode) const;

private:
    std::unique_ptr<detail::CSelectionIndexState> state;
};

} // namespace zeph
