/*
 * Keeps item boxes in a balanced R-tree whose leaves all lie at level 0 and whose parent entries
 * hold the exact union of their child's boxes. Nodes sit in one vector and refer to each other by
 * index; `leafOf` leads from an item straight to its leaf, and freed nodes form a list through
 * their `parent` field. `Build` packs a new tree from the bottom up, while `Insert` and `Remove`
 * change it in place. Those two cannot report a lack of memory, so `PrepareInsert` or
 * `PrepareRemove` has to secure the nodes before each call. `Valid` checks the structure.
 */
#include "select/BoundsTree.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

namespace zeph::detail {
namespace {

constexpr float kFloatInfinity = std::numeric_limits<float>::infinity();
constexpr double kFloatMax = std::numeric_limits<float>::max();
// What a vacant entry holds: a box that no search meets, not even an infinite one, since
// every comparison with NaN is false.
constexpr float kVacant = std::numeric_limits<float>::quiet_NaN();
constexpr CFloatBox kEmptyBox{kVacant, kVacant, kVacant, kVacant};

// The next float below the finite `value`.
float StepDown(float value) noexcept {
    // Covers both zeros. The bit arithmetic below would wrap around for +0, whose pattern is all
    // zero bits.
    if (value == 0.0f) {
        return -std::numeric_limits<float>::denorm_min();
    }
    // Neighbouring floats of one sign have neighbouring bit patterns that grow with magnitude. So
    // 1.0f, 0x3F800000, becomes 0x3F7FFFFF, while -1.0f, 0xBF800000, becomes 0xBF800001, further
    // from zero and thus lower.
    const auto bits = std::bit_cast<std::uint32_t>(value);
    return std::bit_cast<float>(value > 0.0f ? bits - 1 : bits + 1);
}

// A key whose unsigned order is the order of `value` (finite or infinite, not NaN).
std::uint32_t OrderKey(float value) noexcept {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    // Negative patterns grow as the value falls, so they are inverted; the others get the top bit
    // and land above them. -1.0f maps to 0x407FFFFF and 1.0f to 0xBF800000.
    return (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
}

// Sorts `keys` (a sort key in the high half, a payload in the low half) by their high halves,
// stably, in four byte-wide counting passes; `scratch` is working room of the same size.
void RadixSort(std::vector<std::uint64_t>& keys, std::vector<std::uint64_t>& scratch) {
    scratch.resize(keys.size());
    // The passes go from the lowest key byte to the highest. Each is stable, so the order made by
    // earlier passes survives among equal bytes. The low half is never looked at.
    for (int shift = 32; shift < 64; shift += 8) {
        std::size_t counts[257] = {};
        for (const std::uint64_t key : keys) {
            // Counting one place up makes `counts[b]` the first position for byte `b` once the
            // sums are formed. For the bytes 2, 0, 2 the starts are 0 for byte 0 and 1 for byte 2.
            ++counts[((key >> shift) & 0xFF) + 1];
        }
        for (int i = 0; i < 256; ++i) {
            counts[i + 1] += counts[i];
        }
        for (const std::uint64_t key : keys) {
            scratch[counts[(key >> shift) & 0xFF]++] = key;
        }
        // Swapping after each pass leaves the latest order in `keys`, for the next pass and for
        // the caller.
        keys.swap(scratch);
    }
}

// `index` must fit in 32 bits, or it would spill into the key half. Callers get it back by masking
// the low half.
std::uint64_t SortKey(double center, std::size_t index) noexcept {
    return (static_cast<std::uint64_t>(OrderKey(static_cast<float>(center))) << 32) | index;
}

// The largest float not above `value` (minus infinity below the float range).
float FloatBelow(double value) noexcept {
    // Values outside the float range are settled before the cast, whose result would be undefined
    // for them.
    if (value > kFloatMax) {
        return std::numeric_limits<float>::max();
    }
    if (value < -kFloatMax) {
        return -kFloatInfinity;
    }
    // The cast may round either way. 0.1 becomes about 0.1000000015, which is too large, so this
    // function steps down once, while `FloatAbove` keeps the rounded value.
    const auto rounded = static_cast<float>(value);
    return static_cast<double>(rounded) > value ? StepDown(rounded) : rounded;
}

// The smallest float not below `value` (infinity above the float range).
float FloatAbove(double value) noexcept {
    if (value < -kFloatMax) {
        return -std::numeric_limits<float>::max();
    }
    if (value > kFloatMax) {
        return kFloatInfinity;
    }
    const auto rounded = static_cast<float>(value);
    // Negating before and after turns the step down into a step up.
    return static_cast<double>(rounded) < value ? -StepDown(-rounded) : rounded;
}

// Widened to double before subtracting, so that neither the differences nor their product overflow
// for finite floats.
double Area(const CFloatBox& box) noexcept {
    return (static_cast<double>(box.maxX) - box.minX) * (static_cast<double>(box.maxY) - box.minY);
}

CFloatBox Union(const CFloatBox& a, const CFloatBox& b) noexcept {
    return {std::min(a.minX, b.minX), std::min(a.minY, b.minY), std::max(a.maxX, b.maxX),
            std::max(a.maxY, b.maxY)};
}

// A vacant box is not the same as any box, itself included, because its NaN coordinates compare
// unequal.
bool SameBox(const CFloatBox& a, const CFloatBox& b) noexcept {
    return a.minX == b.minX && a.minY == b.minY && a.maxX == b.maxX && a.maxY == b.maxY;
}

double CenterX(const CFloatBox& box) noexcept {
    return 0.5 * (static_cast<double>(box.minX) + box.maxX);
}

double CenterY(const CFloatBox& box) noexcept {
    return 0.5 * (static_cast<double>(box.minY) + box.maxY);
}

} // namespace

// A node taken from the free list still holds its old entries, so all places are cleared and not
// only those that `count` covers.
void CBoundsTree::CNode::Reset(std::uint16_t nodeLevel) noexcept {
    std::fill(std::begin(minX), std::end(minX), kVacant);
    std::fill(std::begin(minY), std::end(minY), kVacant);
    std::fill(std::begin(maxX), std::end(maxX), kVacant);
    std::fill(std::begin(maxY), std::end(maxY), kVacant);
    std::fill(std::begin(entry), std::end(entry), 0u);
    parent = kNone;
    count = 0;
    level = nodeLevel;
}

// The lower edges round down and the upper edges round up, so the float box contains the double
// one.
CFloatBox CFloatBox::Around(double minX, double minY, double maxX, double maxY) noexcept {
    return {FloatBelow(minX), FloatBelow(minY), FloatAbove(maxX), FloatAbove(maxY)};
}

// `leafOf` keeps its length, so item numbers that were within range before still are.
void CBoundsTree::Clear() noexcept {
    nodes.clear();
    std::fill(leafOf.begin(), leafOf.end(), kNone);
    root = kNone;
    freeNodes = kNone;
    freeCount = 0;
}

void CBoundsTree::Build(std::span<const CEntry> entries, std::uint32_t itemLimit) {
    // Everything is built aside and moved in at the end, so running out of memory leaves the
    // present tree as it was. Items must be below `itemLimit`, because `Adopt` uses them to index
    // `leafOf`.
    CBoundsTree built;
    built.leafOf.assign(itemLimit, kNone);
    built.nodes.reserve(entries.size() / (kMaxEntries - 2) + 8);
    std::vector<CEntry> level(entries.begin(), entries.end());
    std::vector<CEntry> above;
    std::vector<CEntry> sorted;
    std::vector<std::uint64_t> keys;
    std::vector<std::uint64_t> slice;
    std::vector<std::uint64_t> scratch;
    std::uint16_t height = 0;
    for (;;) {
        const std::size_t count = level.size();
        // The last round: what fits into one node becomes the root. This also covers an empty
        // input, which yields a leaf without entries.
        if (count <= kMaxEntries) {
            built.root = static_cast<std::uint32_t>(built.nodes.size());
            built.nodes.emplace_back();
            CNode& node = built.nodes.back();
            node.Reset(height);
            for (const CEntry& entry : level) {
                // `SetEntry` has to come before `Adopt`, which reads the entry back from the node.
                // Above level 0 the `item` of an entry is the number of a child node.
                built.SetEntry(built.root, node.count, entry.box, entry.item);
                built.Adopt(built.root, node.count);
                ++node.count;
            }
            break;
        }
        // Sort-tile-recursive packing: vertical slices of whole nodes by centre x, each
        // sorted by centre y and cut into full nodes.
        const std::size_t nodeCount = (count + kMaxEntries - 1) / kMaxEntries;
        // With 10 nodes to fill, the square root 3.16 rounds up to 4, so a slice holds the entries
        // of 4 nodes and the slices take 4, 4 and 2 nodes.
        const auto slices =
            static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(nodeCount))));
        const std::size_t sliceSize = slices * kMaxEntries;
        // Sort keys computed once per entry (the centres' single-precision order suffices
        // for packing).
        keys.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            keys[i] = SortKey(CenterX(level[i].box), i);
        }
        RadixSort(keys, scratch);
        sorted.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            sorted[i] = level[keys[i] & 0xFFFFFFFFu];
        }
        for (std::size_t start = 0; start < count; start += sliceSize) {
            const std::size_t end = std::min(count, start + sliceSize);
            slice.clear();
            for (std::size_t i = start; i < end; ++i) {
                // The payload is the position in `sorted`, counted from the start of the whole
                // level and not of the slice.
                slice.push_back(SortKey(CenterY(sorted[i].box), i));
            }
            RadixSort(slice, scratch);
            // `level` can be overwritten in place because its entries were copied to `sorted`
            // above.
            for (std::size_t i = start; i < end; ++i) {
                level[i] = sorted[slice[i - start] & 0xFFFFFFFFu];
            }
        }
        above.clear();
        above.reserve(nodeCount);
        for (std::size_t start = 0; start < count;) {
            // Slices are whole multiples of `kMaxEntries`, so full nodes end at slice borders and
            // only the tail can fall short. If a node held 16 entries and needed 6, the last 18
            // would be cut 9 and 9 instead of 16 and 2.
            std::size_t take = std::min<std::size_t>(kMaxEntries, count - start);
            const std::size_t rest = count - start - take;
            if (rest > 0 && rest < kMinEntries) {
                // The last two nodes share what is left, so that neither falls short.
                take = (take + rest) / 2;
            }
            const auto id = static_cast<std::uint32_t>(built.nodes.size());
            built.nodes.emplace_back();
            // This reference is valid only until the next `emplace_back`, so it is fetched anew
            // for each node.
            CNode& node = built.nodes.back();
            node.Reset(height);
            for (std::size_t i = start; i < start + take; ++i) {
                built.SetEntry(id, node.count, level[i].box, level[i].item);
                built.Adopt(id, node.count);
                ++node.count;
            }
            // The finished node becomes an entry of the next level, with its number in place of an
            // item.
            above.push_back(CEntry{built.BoxOf(id), id});
            start += take;
        }
        level.swap(above);
        ++height;
    }
    *this = std::move(built);
}

void CBoundsTree::Reserve(std::size_t spareNodes) {
    // Nodes on the free list count as room, since `NewNode` uses them before it appends. At
    // capacity 800, with every node in use and 5 wanted, the vector grows to 900.
    const std::size_t spare = nodes.capacity() - nodes.size() + freeCount;
    if (spare < spareNodes) {
        // Growing by an eighth keeps appending amortised constant-time without doubling the
        // tree's memory at the first split after a packed build.
        nodes.reserve(nodes.capacity() + std::max(spareNodes, nodes.capacity() / 8));
    }
}

void CBoundsTree::PrepareInsert(std::uint32_t itemLimit) {
    if (leafOf.size() < itemLimit) {
        if (leafOf.capacity() < itemLimit) {
            // Doubling keeps a run of insertions with rising item numbers from copying the table
            // each time.
            leafOf.reserve(std::max<std::size_t>(itemLimit, 2 * leafOf.capacity()));
        }
        leafOf.resize(itemLimit, kNone);
    }
    // An insertion can split one node on each level and then add a new root. If this allocation
    // fails, the tree has merely gained unused places in `leafOf`.
    Reserve(static_cast<std::size_t>(Height()) + 3);
}

void CBoundsTree::PrepareRemove() {
    const auto levels = static_cast<std::size_t>(Height()) + 1;
    // A removal can dissolve a node on each level, leaving up to `kMinEntries - 1` entries from
    // each to be placed again, and each of those can split nodes all the way up. Nodes freed
    // during the removal are not counted on.
    Reserve((kMinEntries - 1) * levels * (levels + 2) + 2);
}

std::uint32_t CBoundsTree::NewNode(std::uint16_t level) noexcept {
    std::uint32_t id = freeNodes;
    if (id != kNone) {
        // The link to the next free node is in `parent`, so it must be taken before `Reset`
        // overwrites it.
        freeNodes = nodes[id].parent;
        --freeCount;
    } else {
        // The capacity was secured by Reserve.
        id = static_cast<std::uint32_t>(nodes.size());
        nodes.emplace_back();
    }
    nodes[id].Reset(level);
    return id;
}

// The entries are not cleared, and `parent` now belongs to the free list. Callers must have read
// the parent and moved the entries before this call.
void CBoundsTree::FreeNode(std::uint32_t node) noexcept {
    nodes[node].count = 0;
    nodes[node].parent = freeNodes;
    freeNodes = node;
    ++freeCount;
}

CFloatBox CBoundsTree::EntryBox(const CNode& node, int index) const noexcept {
    return {node.minX[index], node.minY[index], node.maxX[index], node.maxY[index]};
}

CFloatBox CBoundsTree::BoxOf(std::uint32_t node) const noexcept {
    const CNode& n = nodes[node];
    // Starts inside out, so that the first union replaces it entirely. A node without entries
    // returns this inverted box.
    CFloatBox box{kFloatInfinity, kFloatInfinity, -kFloatInfinity, -kFloatInfinity};
    for (int i = 0; i < n.count; ++i) {
        box = Union(box, EntryBox(n, i));
    }
    return box;
}

// Writes the place only. Raising `count` and setting the link back from the child or item, through
// `Adopt`, are left to the caller.
void CBoundsTree::SetEntry(std::uint32_t node, int index, const CFloatBox& box,
                           std::uint32_t entry) noexcept {
    CNode& n = nodes[node];
    n.minX[index] = box.minX;
    n.minY[index] = box.minY;
    n.maxX[index] = box.maxX;
    n.maxY[index] = box.maxY;
    n.entry[index] = entry;
}

void CBoundsTree::Adopt(std::uint32_t node, int index) noexcept {
    const CNode& n = nodes[node];
    if (n.level == 0) {
        leafOf[n.entry[index]] = node;
    } else {
        nodes[n.entry[index]].parent = node;
    }
}

int CBoundsTree::IndexInParent(std::uint32_t node) const noexcept {
    const CNode& parent = nodes[nodes[node].parent];
    int index = 0;
    // The search has no bound: it relies on the parent really holding `node`, and so must not be
    // called for the root.
    while (parent.entry[index] != node) {
        ++index;
    }
    return index;
}

void CBoundsTree::RefreshUpward(std::uint32_t node) noexcept {
    while (node != root) {
        const std::uint32_t parent = nodes[node].parent;
        const int index = IndexInParent(node);
        const CFloatBox box = BoxOf(node);
        // The boxes further up depend on this node only through this entry, so when it is
        // unchanged they are right already.
        if (SameBox(box, EntryBox(nodes[parent], index))) {
            return;
        }
        SetEntry(parent, index, box, node);
        node = parent;
    }
}

// `PrepareInsert` must have run with a limit above `item`, and the item must not be in the tree
// yet, since `leafOf` can name only one leaf for it.
void CBoundsTree::Insert(const CFloatBox& box, std::uint32_t item) noexcept {
    if (root == kNone) {
        root = NewNode(0);
    }
    Place(box, item, 0);
}

// `level` is that of the node to receive the entry. Above 0, `entry` is itself a node one level
// lower, as happens when `Remove` puts back what it set aside.
void CBoundsTree::Place(const CFloatBox& box, std::uint32_t entry, std::uint16_t level) noexcept {
    if (level > 0 && nodes[root].level == 0 && nodes[root].count == 0) {
        // An empty tree takes a whole subtree as its root.
        FreeNode(root);
        root = entry;
        nodes[entry].parent = kNone;
        return;
    }
    // The tree may be too low to have a node on that level. If a level 1 subtree has just become
    // the root and a second one is to go into a level 2 node, a new root is put above the first.
    while (nodes[root].level < level) {
        const std::uint32_t grown = NewNode(static_cast<std::uint16_t>(nodes[root].level + 1));
        SetEntry(grown, 0, BoxOf(root), root);
        nodes[grown].count = 1;
        nodes[root].parent = grown;
        root = grown;
    }
    std::uint32_t node = root;
    while (nodes[node].level > level) {
        const CNode& n = nodes[node];
        int best = 0;
        double bestGrowth = 0.0;
        double bestArea = 0.0;
        for (int i = 0; i < n.count; ++i) {
            const CFloatBox child = EntryBox(n, i);
            const double area = Area(child);
            const double growth = Area(Union(child, box)) - area;
            // The child whose box grows least is taken, and the smaller one on a tie: if two
            // children of areas 4 and 9 both contain the box, the growth is 0 for each and the
            // first is chosen.
            if (i == 0 || growth < bestGrowth || (growth == bestGrowth && area < bestArea)) {
                best = i;
                bestGrowth = growth;
                bestArea = area;
            }
        }
        node = n.entry[best];
    }
    AddEntry(node, box, entry);
}

void CBoundsTree::AddEntry(std::uint32_t node, const CFloatBox& box, std::uint32_t entry) noexcept {
    CNode& n = nodes[node];
    if (n.count < kMaxEntries) {
        const int index = n.count++;
        SetEntry(node, index, box, entry);
        Adopt(node, index);
        // Needed after every addition, as the new box may reach beyond the one recorded in the
        // parent.
        RefreshUpward(node);
        return;
    }
    Split(node, box, entry);
}

void CBoundsTree::Split(std::uint32_t node, const CFloatBox& box, std::uint32_t entry) noexcept {
    constexpr int kAll = kMaxEntries + 1;
    CFloatBox boxes[kAll];
    std::uint32_t entries[kAll];
    int order[kAll];
    double centers[kAll];
    {
        // The entries are copied out first because the node is refilled below in sorted order.
        const CNode& n = nodes[node];
        for (int i = 0; i < kMaxEntries; ++i) {
            boxes[i] = EntryBox(n, i);
            entries[i] = n.entry[i];
        }
        boxes[kMaxEntries] = box;
        entries[kMaxEntries] = entry;
    }
    // Cut along the axis on which the entries' centres spread further.
    double minX = CenterX(boxes[0]);
    double maxX = minX;
    double minY = CenterY(boxes[0]);
    double maxY = minY;
    for (int i = 1; i < kAll; ++i) {
        minX = std::min(minX, CenterX(boxes[i]));
        maxX = std::max(maxX, CenterX(boxes[i]));
        minY = std::min(minY, CenterY(boxes[i]));
        maxY = std::max(maxY, CenterY(boxes[i]));
    }
    const bool alongX = maxX - minX >= maxY - minY;
    for (int i = 0; i < kAll; ++i) {
        order[i] = i;
        centers[i] = alongX ? CenterX(boxes[i]) : CenterY(boxes[i]);
    }
    // Only the indices are sorted, so boxes and entries stay paired.
    std::sort(order, order + kAll, [&](int a, int b) { return centers[a] < centers[b]; });

    const std::uint16_t level = nodes[node].level;
    const std::uint32_t sibling = NewNode(level);
    constexpr int kKept = kAll / 2;
    for (int i = 0; i < kAll; ++i) {
        const std::uint32_t target = i < kKept ? node : sibling;
        const int index = i < kKept ? i : i - kKept;
        SetEntry(target, index, boxes[order[i]], entries[order[i]]);
        // Entries that move to the sibling need their link changed, or `Remove` would look for
        // them in the old node.
        Adopt(target, index);
    }
    // The places given up must become vacant again. The sibling's spare places already are, from
    // `NewNode`.
    for (int i = kKept; i < kMaxEntries; ++i) {
        SetEntry(node, i, kEmptyBox, 0);
    }
    nodes[node].count = kKept;
    nodes[sibling].count = kAll - kKept;

    // With no parent to take the sibling, a new root is put above both halves and the tree gains a
    // level.
    if (node == root) {
        const std::uint32_t grown = NewNode(static_cast<std::uint16_t>(level + 1));
        SetEntry(grown, 0, BoxOf(node), node);
        SetEntry(grown, 1, BoxOf(sibling), sibling);
        nodes[grown].count = 2;
        nodes[node].parent = grown;
        nodes[sibling].parent = grown;
        root = grown;
        return;
    }
    const std::uint32_t parent = nodes[node].parent;
    // The kept half has shrunk, so its box is corrected before the sibling is added. `AddEntry`
    // may split the parent in turn and would otherwise work with the outdated box.
    SetEntry(parent, IndexInParent(node), BoxOf(node), node);
    AddEntry(parent, BoxOf(sibling), sibling);
}

void CBoundsTree::RemoveEntry(std::uint32_t node, int index) noexcept {
    CNode& n = nodes[node];
    const int last = n.count - 1;
    // The last entry fills the gap, which keeps the live entries together at the front. It stays
    // in the same node, so no link changes. The parent's box is left for the caller to refresh.
    if (index != last) {
        SetEntry(node, index, EntryBox(n, last), n.entry[last]);
    }
    // A vacant entry holds an empty box, which no search meets.
    SetEntry(node, last, kEmptyBox, 0);
    n.count = static_cast<std::uint16_t>(last);
}

void CBoundsTree::Remove(std::uint32_t item) noexcept {
    if (!Holds(item)) {
        return;
    }
    std::uint32_t node = leafOf[item];
    leafOf[item] = kNone;
    {
        const CNode& leaf = nodes[node];
        int index = 0;
        while (leaf.entry[index] != item) {
            ++index;
        }
        RemoveEntry(node, index);
    }
    // Dissolve the nodes that fell short, from the leaf up, keeping their entries aside.
    COrphan orphans[(kMinEntries - 1) * 24];
    // A dissolved node has at most `kMinEntries - 1` entries and each level loses at most one
    // node, so the array has room for 24 levels.
    int orphanCount = 0;
    while (node != root && nodes[node].count < kMinEntries) {
        const std::uint32_t parent = nodes[node].parent;
        const CNode& n = nodes[node];
        for (int i = 0; i < n.count; ++i) {
            orphans[orphanCount++] = COrphan{EntryBox(n, i), n.entry[i], n.level};
        }
        // The index must be looked up before `FreeNode` replaces the parent link.
        RemoveEntry(parent, IndexInParent(node));
        FreeNode(node);
        node = parent;
    }
    // `node` is now the lowest node on the path that stays. The boxes above it are corrected
    // before anything is placed again, because `Place` chooses its way by them.
    RefreshUpward(node);
    // An inner root without children offers no way down. An empty leaf replaces it, which `Place`
    // recognises and exchanges for a whole subtree.
    if (nodes[root].level > 0 && nodes[root].count == 0) {
        FreeNode(root);
        root = NewNode(0);
    }
    // Higher subtrees go first, so that the tree regains its height before the lower entries look
    // for a node on their level.
    std::sort(orphans, orphans + orphanCount,
              [](const COrphan& a, const COrphan& b) { return a.level > b.level; });
    for (int i = 0; i < orphanCount; ++i) {
        Place(orphans[i].box, orphans[i].entry, orphans[i].level);
    }
    // A root with a single child adds only a step to each search, so the child takes over,
    // repeatedly if need be. Its parent link is cleared, as `Valid` expects of a root.
    while (nodes[root].level > 0 && nodes[root].count == 1) {
        const std::uint32_t child = nodes[root].entry[0];
        FreeNode(root);
        root = child;
        nodes[child].parent = kNone;
    }
}

std::size_t CBoundsTree::MemoryBytes() const noexcept {
    // Counts capacity, so freed nodes and reserved room are included.
    return nodes.capacity() * sizeof(CNode) + leafOf.capacity() * sizeof(std::uint32_t);
}

bool CBoundsTree::ValidNode(std::uint32_t node, std::size_t& items) const {
    const CNode& n = nodes[node];
    // The root alone may have fewer than `kMinEntries` entries.
    if (n.count > kMaxEntries || (node != root && n.count < kMinEntries)) {
        return false;
    }
    for (int i = n.count; i < kMaxEntries; ++i) {
        if (!std::isnan(n.minX[i]) || !std::isnan(n.minY[i]) || !std::isnan(n.maxX[i]) ||
            !std::isnan(n.maxY[i])) {
            return false;
        }
    }
    for (int i = 0; i < n.count; ++i) {
        const std::uint32_t entry = n.entry[i];
        if (n.level == 0) {
            if (entry >= leafOf.size() || leafOf[entry] != node) {
                return false;
            }
            ++items;
            continue;
        }
        const CNode& child = nodes[entry];
        // The recorded box must equal the child's union exactly; one that merely encloses it
        // fails.
        if (child.parent != node || child.level + 1 != n.level ||
            !SameBox(BoxOf(entry), EntryBox(n, i)) || !ValidNode(entry, items)) {
            return false;
        }
    }
    return true;
}

bool CBoundsTree::Valid() const {
    // Each leaf entry is checked against `leafOf` during the descent. Comparing the totals also
    // finds items that `leafOf` lists but no leaf holds.
    const auto held = static_cast<std::size_t>(std::count_if(
        leafOf.begin(), leafOf.end(), [](std::uint32_t leaf) { return leaf != kNone; }));
    if (root == kNone) {
        return held == 0;
    }
    std::size_t items = 0;
    return nodes[root].parent == kNone && ValidNode(root, items) && items == held;
}

} // namespace zeph::detail
