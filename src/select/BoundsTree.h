#pragma once

#include "platform/Prefetch.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace zeph::detail {

/// An axis-aligned box in single precision, rounded outward from the double box it stands
/// for, so that it always holds it.
struct CFloatBox {
    float minX;
    float minY;
    float maxX;
    float maxY;

    /// The smallest single-precision box holding (`minX`, `minY`)–(`maxX`, `maxY`); bounds
    /// beyond the single-precision range become infinite.
    static CFloatBox Around(double minX, double minY, double maxX, double maxY) noexcept;
};

/// An R-tree over boxes that stand for items numbered by the caller (0 up to a limit the
/// caller chooses; each number at most once). Every node holds up to `kMaxEntries` entries,
/// every node but the root at least `kMinEntries`, every leaf lies at the same depth. A bulk
/// build packs the leaves in sort-tile-recursive order; insertions choose the child needing
/// the least enlargement and split full nodes in two along their longer spread; removals
/// dissolve nodes that fall below the minimum and insert their entries again.
///
/// Edits never allocate: `PrepareInsert` and `PrepareRemove` secure beforehand whatever the
/// next edit needs, and may raise `std::bad_alloc`, leaving the tree as it was. Searches are
/// const and may run from several threads at once while nobody edits.
class CBoundsTree {
public:
    static constexpr int kMaxEntries = 16;
    static constexpr int kMinEntries = 6;
    static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

    /// An item and its box, for `Build`.
    struct CEntry {
        CFloatBox box;
        std::uint32_t item;
    };

    /// Removes every item; keeps the storage.
    void Clear() noexcept;

    /// Replaces the content by `entries`, packed; item numbers stay below `itemLimit`.
    /// Raises `std::bad_alloc` with the tree unchanged.
    void Build(std::span<const CEntry> entries, std::uint32_t itemLimit);

    /// Secures what inserting one item numbered below `itemLimit` needs.
    void PrepareInsert(std::uint32_t itemLimit);
    /// Adds `item` with `box`; `PrepareInsert` must have been called since the last edit.
    void Insert(const CFloatBox& box, std::uint32_t item) noexcept;

    /// Secures what removing one item needs.
    void PrepareRemove();
    /// Removes `item` if the tree holds it; `PrepareRemove` must have been called since the
    /// last edit.
    void Remove(std::uint32_t item) noexcept;

    /// True when the tree holds `item`.
    bool Holds(std::uint32_t item) const noexcept {
        return item < leafOf.size() && leafOf[item] != kNone;
    }

    /// Calls `visit(item, box)` for each item whose box meets the closed box
    /// (`minX`, `minY`)–(`maxX`, `maxY`), in no particular order.
    template <class Visit>
    void Search(double minX, double minY, double maxX, double maxY, Visit&& visit) const;

    /// Bytes of storage held (nodes and the item-to-leaf table).
    std::size_t MemoryBytes() const noexcept;

    /// Depth of the leaves below the root (0 when the root is a leaf).
    int Height() const noexcept { return nodes.empty() ? 0 : nodes[root].level; }

    /// Checks every structural rule; for tests. True when they all hold.
    bool Valid() const;

private:
    // Entries past `count` hold NaN boxes, which meet nothing, so that a search may test all
    // of them at once.
    struct CNode {
        void Reset(std::uint16_t nodeLevel) noexcept;

        float minX[kMaxEntries];
        float minY[kMaxEntries];
        float maxX[kMaxEntries];
        float maxY[kMaxEntries];
        // Items in a leaf, child nodes above.
        std::uint32_t entry[kMaxEntries];
        // The parent node; for a free node, the next free one.
        std::uint32_t parent;
        std::uint16_t count;
        // 0 for a leaf.
        std::uint16_t level;
    };

    // An entry waiting to be placed into a node of level `level`.
    struct COrphan {
        CFloatBox box;
        std::uint32_t entry;
        std::uint16_t level;
    };

    std::uint32_t NewNode(std::uint16_t level) noexcept;
    void FreeNode(std::uint32_t node) noexcept;
    void Reserve(std::size_t spareNodes);
    CFloatBox BoxOf(std::uint32_t node) const noexcept;
    CFloatBox EntryBox(const CNode& node, int index) const noexcept;
    void SetEntry(std::uint32_t node, int index, const CFloatBox& box,
                  std::uint32_t entry) noexcept;
    int IndexInParent(std::uint32_t node) const noexcept;
    void RefreshUpward(std::uint32_t node) noexcept;
    void Place(const CFloatBox& box, std::uint32_t entry, std::uint16_t level) noexcept;
    void AddEntry(std::uint32_t node, const CFloatBox& box, std::uint32_t entry) noexcept;
    void Split(std::uint32_t node, const CFloatBox& box, std::uint32_t entry) noexcept;
    void RemoveEntry(std::uint32_t node, int index) noexcept;
    void Adopt(std::uint32_t node, int index) noexcept;
    bool ValidNode(std::uint32_t node, std::size_t& items) const;

    std::vector<CNode> nodes;
    std::vector<std::uint32_t> leafOf;
    std::uint32_t root = kNone;
    std::uint32_t freeNodes = kNone;
    std::size_t freeCount = 0;
};

template <class Visit>
void CBoundsTree::Search(double minX, double minY, double maxX, double maxY, Visit&& visit) const {
    if (root == kNone) {
        return;
    }
    // The query in single precision, rounded outward, so that it meets every box the double
    // query meets.
    const CFloatBox query = CFloatBox::Around(minX, minY, maxX, maxY);
    // Depth-first; each level pushes at most one node's entries.
    std::uint32_t stack[kMaxEntries * 24];
    int top = 0;
    stack[top++] = root;
    while (top > 0) {
        const CNode& node = nodes[stack[--top]];
        // Every entry is tested without a branch (vacant ones hold NaN boxes), which lets
        // the compiler test them in vector lanes.
        // Every entry is tested without a branch (vacant ones hold NaN boxes, which fail),
        // as a float overlap per axis that the compiler can take in vector lanes.
        float overlap[kMaxEntries];
        for (int i = 0; i < kMaxEntries; ++i) {
            const float x = std::min(node.maxX[i], query.maxX) - std::max(node.minX[i], query.minX);
            const float y = std::min(node.maxY[i], query.maxY) - std::max(node.minY[i], query.minY);
            overlap[i] = std::min(x, y);
        }
        std::uint32_t hits = 0;
        for (int i = 0; i < kMaxEntries; ++i) {
            hits |= static_cast<std::uint32_t>(overlap[i] >= 0.0f) << i;
        }
        if (node.level == 0) {
            for (; hits != 0; hits &= hits - 1) {
                const int i = std::countr_zero(hits);
                visit(node.entry[i],
                      CFloatBox{node.minX[i], node.minY[i], node.maxX[i], node.maxY[i]});
            }
        } else {
            for (; hits != 0; hits &= hits - 1) {
                const std::uint32_t child = node.entry[std::countr_zero(hits)];
                // The four box arrays the child's test reads, loading while this level goes on.
                const CNode& next = nodes[child];
                PrefetchForRead(next.minX);
                PrefetchForRead(next.minY);
                PrefetchForRead(next.maxX);
                PrefetchForRead(next.maxY);
                stack[top++] = child;
            }
        }
    }
}

} // namespace zeph::detail
