/*
 * Compares searches in CBoundsTree with a plain walk over all boxes, after single insertions,
 * after a packed build and after removals. The fixture keeps the boxes in a list whose index is
 * the item number, and the tree itself tells which items it still holds. Each Insert is preceded
 * by PrepareInsert and each Remove by PrepareRemove. A last test checks how double coordinates
 * become the float boxes that the tree stores.
 */
#include "select/BoundsTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace zeph::detail {
namespace {

struct Box {
    double minX;
    double minY;
    double maxX;
    double maxY;
};

class BoundsTreeTest : public testing::Test {
protected:
    // Corners are spread evenly from 0 to 1000. Sides average 10 and are never negative, so a
    // maximum is never below its minimum. A box may reach past 1000: a corner at 990 with a side
    // of 25 ends at 1015.
    Box RandomBox() {
        std::uniform_real_distribution<double> at(0, 1000);
        std::exponential_distribution<double> size(0.1);
        const double x = at(random);
        const double y = at(random);
        return {x, y, x + size(random), y + size(random)};
    }

    // Every item whose box meets the query, found by the tree and by a walk over all.
    void ExpectSearchesAgree(const CBoundsTree& tree) {
        for (int q = 0; q < 50; ++q) {
            const Box query = RandomBox();
            std::vector<std::uint32_t> found;
            tree.Search(query.minX, query.minY, query.maxX, query.maxY,
                        [&](std::uint32_t item, const CFloatBox&) { found.push_back(item); });
            std::vector<std::uint32_t> expected;
            for (std::uint32_t item = 0; item < boxes.size(); ++item) {
                // Uses the rounded float box, as the tree does. Comparing the original doubles
                // could disagree at an edge that rounding moved. Boxes that only touch the query
                // count as meeting it.
                const CFloatBox& b = boxes[item];
                if (tree.Holds(item) && b.minX <= query.maxX && query.minX <= b.maxX &&
                    b.minY <= query.maxY && query.minY <= b.maxY) {
                    expected.push_back(item);
                }
            }
            // The tree may report items in any order, while the walk yields them in ascending
            // order. Sorting keeps duplicates, so an item reported twice still fails.
            std::sort(found.begin(), found.end());
            ASSERT_EQ(found, expected);
        }
    }

    // The fixed seed repeats the same sequence in each run, so a failure can be reproduced.
    std::mt19937_64 random{11};
    // Entries stay after their item is removed from the tree; Holds filters them out of the
    // expected result.
    std::vector<CFloatBox> boxes;
};

TEST_F(BoundsTreeTest, StaysBalancedAndFindsEveryBoxThroughInsertionsAndRemovals) {
    CBoundsTree tree;
    constexpr std::uint32_t kItems = 3000;
    for (std::uint32_t item = 0; item < kItems; ++item) {
        const Box b = RandomBox();
        boxes.push_back(CFloatBox::Around(b.minX, b.minY, b.maxX, b.maxY));
        // The argument is the item count including the new one, so item 0 passes 1.
        tree.PrepareInsert(item + 1);
        tree.Insert(boxes.back(), item);
    }
    ASSERT_TRUE(tree.Valid());
    ExpectSearchesAgree(tree);
    // Remove most items in random order, checking the structure as it shrinks.
    std::vector<std::uint32_t> order(kItems);
    for (std::uint32_t i = 0; i < kItems; ++i) {
        order[i] = i;
    }
    std::shuffle(order.begin(), order.end(), random);
    // Removes 2990 items and leaves 10, with full checks at 0, 500 and so on up to 2500.
    for (std::uint32_t i = 0; i < kItems - 10; ++i) {
        tree.PrepareRemove();
        tree.Remove(order[i]);
        if (i % 500 == 0) {
            ASSERT_TRUE(tree.Valid()) << i;
            ExpectSearchesAgree(tree);
        }
    }
    ASSERT_TRUE(tree.Valid());
    ExpectSearchesAgree(tree);
    for (std::uint32_t i = kItems - 10; i < kItems; ++i) {
        tree.PrepareRemove();
        tree.Remove(order[i]);
    }
    EXPECT_TRUE(tree.Valid());
    // Removing the last ten one by one must bring the tree back to height 0.
    EXPECT_EQ(tree.Height(), 0);
}

TEST_F(BoundsTreeTest, PackedBuildIsValidAndTakesEditsAfterwards) {
    for (const std::uint32_t count : {0u, 1u, 16u, 17u, 21u, 257u, 5000u}) {
        SCOPED_TRACE(count);
        // Item numbers start again at 0 for each count, so boxes from the previous count would be
        // matched to the wrong items.
        boxes.clear();
        std::vector<CBoundsTree::CEntry> entries;
        for (std::uint32_t item = 0; item < count; ++item) {
            const Box b = RandomBox();
            boxes.push_back(CFloatBox::Around(b.minX, b.minY, b.maxX, b.maxY));
            entries.push_back({boxes.back(), item});
        }
        CBoundsTree tree;
        tree.Build(entries, count);
        ASSERT_TRUE(tree.Valid());
        ExpectSearchesAgree(tree);
        // Removes items 0, 3, 6 and so on: 7 of 21. With a count of 1 this empties the tree, and
        // with 0 it does nothing.
        for (std::uint32_t item = 0; item < count; item += 3) {
            tree.PrepareRemove();
            tree.Remove(item);
        }
        ASSERT_TRUE(tree.Valid());
        ExpectSearchesAgree(tree);
    }
}

TEST_F(BoundsTreeTest, AnInfiniteQueryMeetsEveryItemOnceAndNoVacantEntry) {
    CBoundsTree tree;
    for (std::uint32_t item = 0; item < 3; ++item) {
        const Box b = RandomBox();
        boxes.push_back(CFloatBox::Around(b.minX, b.minY, b.maxX, b.maxY));
        tree.PrepareInsert(item + 1);
        tree.Insert(boxes.back(), item);
    }
    const double infinity = std::numeric_limits<double>::infinity();
    std::vector<std::uint32_t> found;
    // Each finite box meets this query, so no comparison can hide an unused slot; one reported by
    // mistake would show up as a fourth item.
    tree.Search(-infinity, -infinity, infinity, infinity,
                [&](std::uint32_t item, const CFloatBox&) { found.push_back(item); });
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::uint32_t>{0, 1, 2}));
}

TEST(CFloatBoxTest, RoundsOutwardAndClampsBeyondTheFloatRange) {
    const CFloatBox box = CFloatBox::Around(0.1, -0.1, 1e39, 0.3);
    // The float nearest to 0.1 is slightly above it, so an ordinary cast would fail here; the
    // minimum must be rounded down.
    EXPECT_LE(static_cast<double>(box.minX), 0.1);
    EXPECT_LE(static_cast<double>(box.minY), -0.1);
    EXPECT_GE(static_cast<double>(box.maxY), 0.3);
    // 1e39 is beyond the largest float, about 3.4e38, so the upper edge becomes infinite and still
    // covers the value.
    EXPECT_EQ(box.maxX, std::numeric_limits<float>::infinity());
    const CFloatBox low = CFloatBox::Around(-1e39, 1e39, -1e39, 1e39);
    EXPECT_EQ(low.minX, -std::numeric_limits<float>::infinity());
    // A minimum too large for float may not become positive infinity, or the box would no longer
    // contain it. The maximum below has the mirrored limit at negative infinity.
    EXPECT_LE(static_cast<double>(low.minY), 1e39);
    EXPECT_GE(static_cast<double>(low.maxX), -1e39);
}

} // namespace
} // namespace zeph::detail
