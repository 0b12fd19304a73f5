/*
 * Walks a set of two shapes and checks that the enumerator starts before the first member, hands
 * out the stored objects in insertion order, throws from Current at both ends, and starts afresh
 * after Reset.
 */
#include <ZephSelection/sets/GeometrySet.h>
#include <ZephSelection/sets/GeometrySetEnumerator.h>
#include <ZephSelection/shapes/GeometryCircle.h>
#include <ZephSelection/shapes/GeometryRectangle.h>

#include <gtest/gtest.h>

#include <stdexcept>

namespace zeph {
namespace {

TEST(GeometrySetEnumeratorTest, HandsOutTheMembersAsShapes) {
    CGeometrySet set;
    // A successful Add hands both objects to the set, so nothing here deletes them.
    auto* circle = new CGeometryCircle(0, 0, 1);
    auto* rectangle = new CGeometryRectangle(0, 0, 1, 1);
    EXPECT_TRUE(set.Add(*circle));
    EXPECT_TRUE(set.Add(*rectangle));

    CGeometrySetEnumerator walk(&set);
    EXPECT_THROW(walk.Current(), std::out_of_range);
    ASSERT_TRUE(walk.Next());
    EXPECT_EQ(&walk.Current(), circle);
    EXPECT_EQ(walk.Current().Type(), GeometryCircle);
    ASSERT_TRUE(walk.Next());
    EXPECT_EQ(&walk.Current(), rectangle);
    EXPECT_FALSE(walk.Next());
    EXPECT_THROW(walk.Current(), std::out_of_range);
    walk.Reset();
    ASSERT_TRUE(walk.Next());
    EXPECT_EQ(&walk.Current(), circle);
}

} // namespace
} // namespace zeph
