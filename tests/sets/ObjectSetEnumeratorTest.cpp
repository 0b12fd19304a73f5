/*
 * Checks how an enumerator steps through a set: each test fills a set, then drives Next, Current
 * and Reset and watches where the cursor stands. Current needs a preceding Next that returned
 * true; before that, past the end and after Reset it throws std::out_of_range. The set is read
 * live, so emptying it in mid-walk ends the walk.
 */
#include <ZephSelection/sets/ObjectSetEnumerator.h>

#include "SetTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace zeph::test {
namespace {

TEST(ObjectSetEnumeratorTest, WalksInInsertionOrderAndStaysAtTheEnd) {
    CMemberLog log;
    CExposedSet set;
    const std::vector<CCountingMember*> stored = Fill(set, log, {3, 1, 2});
    std::unique_ptr<CObjectSetEnumerator> walk(set.Enumerate());
    for (const CCountingMember* expected : stored) {
        ASSERT_TRUE(walk->Next());
        EXPECT_EQ(&walk->Current(), expected) << "the member itself, not a copy";
    }
    EXPECT_FALSE(walk->Next());
    // The second call shows that the end is stable: Next neither wraps round to the first member
    // nor throws.
    EXPECT_FALSE(walk->Next());
    walk->Reset();
    ASSERT_TRUE(walk->Next());
    EXPECT_EQ(&walk->Current(), stored[0]);
}

TEST(ObjectSetEnumeratorTest, CurrentOnNoMemberThrows) {
    CMemberLog log;
    CExposedSet set;
    Fill(set, log, {1});
    CObjectSetEnumerator walk(&set);
    EXPECT_THROW(walk.Current(), std::out_of_range) << "before the first Next";
    ASSERT_TRUE(walk.Next());
    EXPECT_NO_THROW(walk.Current());
    EXPECT_FALSE(walk.Next());
    EXPECT_THROW(walk.Current(), std::out_of_range) << "past the end";
    walk.Reset();
    EXPECT_THROW(walk.Current(), std::out_of_range) << "after Reset";
}

TEST(ObjectSetEnumeratorTest, NullSetWalksNothing) {
    CObjectSetEnumerator walk(nullptr);
    EXPECT_FALSE(walk.Next());
    EXPECT_THROW(walk.Current(), std::out_of_range);
}

TEST(ObjectSetEnumeratorTest, ShrunkSetIsNotReadPastItsEnd) {
    CMemberLog log;
    CExposedSet set;
    Fill(set, log, {1, 2, 3});
    CObjectSetEnumerator walk(&set);
    ASSERT_TRUE(walk.Next());
    ASSERT_TRUE(walk.Next());
    // Two of three members have been visited when the count drops to 0, so Next must go by the
    // present count.
    set.Empty();
    EXPECT_FALSE(walk.Next());
}

} // namespace
} // namespace zeph::test
