/*
 * Checks an orientation predicate, two segment tests and a distance function against answers known
 * beforehand. Orientation gives 1, 0 or -1 for three points, and its tests choose coordinates
 * whose exact answer follows from integer or last-bit arithmetic, so they compare without a
 * tolerance. Segment meeting and crossing run from one table, and the distance from a few worked
 * points.
 */
#include "select/RobustOrientation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace zeph::detail {
namespace {

// The rounded determinant, as a plain implementation computes it.
int RoundedOrientation(double ax, double ay, double bx, double by, double cx, double cy) {
    const double determinant = (ax - cx) * (by - cy) - (ay - cy) * (bx - cx);
    return (determinant > 0) - (determinant < 0);
}

// A grid of points a few units in the last place around (0.5, 0.5), against the line
// through (12, 12) and (24, 24): the exact side is the sign of py - px, the rounded
// determinant gets many of them wrong, and the answer must not depend on the points' order.
TEST(RobustOrientationTest, NearlyCollinearPointsGetTheirExactSide) {
    const double qx = 12.0;
    const double qy = 12.0;
    const double rx = 24.0;
    const double ry = 24.0;
    int roundedWrong = 0;
    for (int i = 0; i < 256; ++i) {
        for (int j = 0; j < 256; ++j) {
            // Doubles in [0.5, 1) are 2^-53 apart, so the sums are exact and each step of i or j
            // moves a coordinate to the very next double.
            const double px = 0.5 + std::ldexp(i, -53);
            const double py = 0.5 + std::ldexp(j, -53);
            const int expected = (py > px) - (py < px);
            const int side = Orientation(px, py, qx, qy, rx, ry);
            ASSERT_EQ(side, expected) << i << ", " << j;
            // Swapping two points reverses the turn and so the sign; the two calls below only
            // rotate the order, which keeps it.
            ASSERT_EQ(Orientation(qx, qy, px, py, rx, ry), -side);
            ASSERT_EQ(Orientation(qx, qy, rx, ry, px, py), side);
            ASSERT_EQ(Orientation(rx, ry, px, py, qx, qy), side);
            roundedWrong += RoundedOrientation(px, py, qx, qy, rx, ry) != expected;
        }
    }
    // The cases are hard ones: the rounded formula fails on some of them.
    EXPECT_GT(roundedWrong, 0);
}

TEST(RobustOrientationTest, ExactlyCollinearPointsAtLargeCoordinatesGiveZero) {
    std::mt19937_64 random(7);
    std::uniform_int_distribution<int> steps(-1000, 1000);
    for (int i = 0; i < 2000; ++i) {
        // Every coordinate stays an integer far below 2^53, even with t * dx up to 1,000,000, so
        // nothing is rounded and the third point lies exactly on the line.
        const double ax = 1e15 + steps(random);
        const double ay = -3e14 + steps(random);
        const double dx = steps(random);
        const double dy = steps(random);
        const int t = steps(random);
        SCOPED_TRACE(i);
        EXPECT_EQ(Orientation(ax, ay, ax + dx, ay + dy, ax + t * dx, ay + t * dy), 0);
        // Shifting the third point by (-dy, dx) makes the determinant dx * dx + dy * dy: dx = 3,
        // dy = 4 gives 25, and the opposite shift gives -25. With a zero step there is no shift,
        // so the points would stay collinear.
        if (dx != 0 || dy != 0) {
            EXPECT_EQ(Orientation(ax, ay, ax + dx, ay + dy, ax + t * dx - dy, ay + t * dy + dx), 1);
            EXPECT_EQ(Orientation(ax, ay, ax + dx, ay + dy, ax + t * dx + dy, ay + t * dy - dx),
                      -1);
        }
    }
}

struct SegmentCase {
    const char* name;
    // Two segments of four numbers each: x and y of the start, then of the end.
    double segment[8];
    bool meet;
    bool crossProperly;
};

const SegmentCase SegmentCases[] = {
    {"proper crossing", {0, 0, 2, 2, 0, 2, 2, 0}, true, true},
    {"apart", {0, 0, 1, 0, 0, 1, 1, 1}, false, false},
    {"endpoint on the other's inside", {0, 0, 2, 0, 1, 0, 1, 5}, true, false},
    {"shared endpoint", {0, 0, 1, 1, 1, 1, 2, 0}, true, false},
    {"collinear overlap", {0, 0, 3, 0, 2, 0, 5, 0}, true, false},
    {"collinear apart", {0, 0, 1, 0, 2, 0, 3, 0}, false, false},
    {"point on segment", {0, 0, 4, 4, 1, 1, 1, 1}, true, false},
    {"point off segment's end", {0, 0, 4, 4, 5, 5, 5, 5}, false, false},
    {"two equal points", {3, 3, 3, 3, 3, 3, 3, 3}, true, false},
    {"line would cross beyond the end", {0, 0, 1, 1, 3, 0, 0, 3.1}, false, false},
};

TEST(RobustOrientationTest, SegmentsMeetAndCrossAsTheTableSays) {
    for (const SegmentCase& row : SegmentCases) {
        SCOPED_TRACE(row.name);
        const double* s = row.segment;
        EXPECT_EQ(SegmentsMeet(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7]), row.meet);
        // Neither the order of the segments nor their direction may change the answer.
        EXPECT_EQ(SegmentsMeet(s[4], s[5], s[6], s[7], s[0], s[1], s[2], s[3]), row.meet);
        EXPECT_EQ(SegmentsMeet(s[2], s[3], s[0], s[1], s[6], s[7], s[4], s[5]), row.meet);
        EXPECT_EQ(SegmentsCrossProperly(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7]),
                  row.crossProperly);
    }
}

TEST(RobustOrientationTest, SquaredDistanceToSegmentMeasuresToTheNearestPoint) {
    EXPECT_DOUBLE_EQ(SquaredDistanceToSegment(1, 1, 0, 0, 2, 0), 1.0);
    // Beyond an end, or with a segment of no length, the distance goes to the endpoint: (-3, 4) to
    // (0, 0) gives 9 + 16 = 25.
    EXPECT_DOUBLE_EQ(SquaredDistanceToSegment(-3, 4, 0, 0, 2, 0), 25.0);
    EXPECT_DOUBLE_EQ(SquaredDistanceToSegment(5, 4, 0, 0, 2, 0), 25.0);
    EXPECT_DOUBLE_EQ(SquaredDistanceToSegment(3, 4, 0, 0, 0, 0), 25.0);
}

} // namespace
} // namespace zeph::detail
