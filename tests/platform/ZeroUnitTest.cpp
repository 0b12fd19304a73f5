#include "platform/ZeroUnit.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <vector>

namespace zeph::detail {
namespace {

std::size_t FirstZero(const std::vector<char16_t>& units, std::size_t count) {
    std::size_t i = 0;
    while (i < count && units[i] != 0) {
        ++i;
    }
    return i;
}

// The word-at-a-time scan against one unit at a time, over texts whose units sit at the
// edges of the lane test: a unit of 1 beside a zero (whose borrow reaches it), units with the
// high bit set, and zeros at every place of every length.
TEST(ZeroUnitTest, FindsTheFirstZeroAsAPlainScanDoes) {
    const char16_t edges[] = {1, 2, 0x7FFF, 0x8000, 0x8001, 0xFFFF, u'<', 0x0100};
    std::mt19937 random(20261225);
    int faults = 0;
    for (std::size_t count = 0; count <= 40; ++count) {
        for (int trial = 0; trial < 200; ++trial) {
            std::vector<char16_t> units(count + 1);
            for (char16_t& unit : units) {
                unit = edges[random() % std::size(edges)];
            }
            if (count > 0 && trial % 4 != 0) {
                units[random() % count] = 0;
                if (trial % 3 == 0) {
                    units[random() % count] = 0;
                }
            }
            if (FindZeroUnit(units.data(), count) != FirstZero(units, count) && ++faults <= 5) {
                ADD_FAILURE() << "count " << count << ", trial " << trial;
            }
        }
    }
    EXPECT_EQ(faults, 0);
    EXPECT_EQ(FindZeroUnit(nullptr, 0), 0u);
}

} // namespace
} // namespace zeph::detail
