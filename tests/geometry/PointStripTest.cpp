/*
 * These tests fix the behaviour of CPointStrip, a growable buffer of x, y pairs, by running it
 * through tables of cases and comparing results, counts, capacities and buffer addresses. Points
 * copies a strip's content out for comparison, and Numbered builds strips whose coordinates reveal
 * each point's original index. Scoped allocation failures show that a refused growth changes
 * nothing. The later tests cover the geometry: bounds, transforms, point classification and
 * segment intersection. Long strips are finally checked against CSegmentwise, which gets the same
 * answers by asking one-segment strips in turn.
 */
#include <ZephSelection/geometry/PointStrip.h>

#include "support/AllocationFailure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace zeph {
namespace {

using test::CAllocationFailure;
using test::CScopedAllocationFailure;

// Compares unequal even to itself, so the tests that use it check indices, flags and
// classifications instead of comparing the stored coordinates.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The closed square (0, 0), (10, 0), (10, 10), (0, 10), (0, 0).
const double kSquare[] = {0, 0, 10, 0, 10, 10, 0, 10, 0, 0};
// The closed triangle (0, 0), (10, 10), (20, 0), (0, 0).
const double kTriangle[] = {0, 0, 10, 10, 20, 0, 0, 0};

// Copies Count() points as a flat x, y sequence, so one vector comparison checks both length and
// content. A strip without a buffer returns null from AsArray and gives an empty vector. The count
// is widened before it is doubled, which keeps the multiplication out of int.
std::vector<double> Points(const CPointStrip& strip) {
    const double* xy = strip.AsArray();
    return xy == nullptr ? std::vector<double>{}
                         : std::vector<double>(xy, xy + 2 * static_cast<size_t>(strip.Count()));
}

// Point i is (i, 100 + i), so after a move of the tail each coordinate still tells where it came
// from. The strip starts with the default room for 16 points and grows through AddPoint:
// Numbered(3) and Numbered(16) have capacity 16, Numbered(20) has 32.
CPointStrip Numbered(int count) {
    CPointStrip strip;
    for (int i = 0; i < count; ++i) {
        EXPECT_TRUE(strip.AddPoint(i, 100 + i));
    }
    return strip;
}

TEST(PointStripTest, ConstructorsReserveAsDocumented) {
    const double xy[] = {1, 2, 3, 4, 5, 6};
    struct Row {
        const char* name;
        CPointStrip strip;
        int capacity;
        bool hasBuffer;
        std::vector<double> points;
    };
    // Capacity 0 goes together with a null buffer, whether it comes from a zero or negative size
    // or from a null array. The array constructor reserves exactly the number of points it is
    // given: 3 points give capacity 3, not the default 16.
    Row rows[] = {
        {"default", CPointStrip(), 16, true, {}},
        {"capacity 5", CPointStrip(5), 5, true, {}},
        {"capacity 0", CPointStrip(0), 0, false, {}},
        {"negative capacity", CPointStrip(-3), 0, false, {}},
        {"array", CPointStrip(xy, 3), 3, true, {1, 2, 3, 4, 5, 6}},
        {"array of 0", CPointStrip(xy, 0), 0, false, {}},
        {"array of -1", CPointStrip(xy, -1), 0, false, {}},
        {"null array", CPointStrip(nullptr, 3), 0, false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.strip.Capacity(), row.capacity);
        EXPECT_EQ(row.strip.AsArray() != nullptr, row.hasBuffer);
        // The implicit conversion to const double* has to give the same pointer as AsArray, null
        // included.
        EXPECT_EQ(static_cast<const double*>(row.strip), row.strip.AsArray());
        EXPECT_EQ(Points(row.strip), row.points);
        EXPECT_EQ(row.strip.Count() * 2, static_cast<int>(row.points.size()));
    }
}

TEST(PointStripTest, ConstructorsWithRefusedAllocationGiveUsableEmptyStrips) {
    const double xy[] = {1, 2, 3, 4};
    // The refusal must hold for all three constructions below, not just the first, since each
    // strip is expected to come out without a buffer.
    CScopedAllocationFailure refuse(0);
    CPointStrip byDefault;
    CPointStrip sized(8);
    CPointStrip copied(xy, 2);
    for (const CPointStrip* strip : {&byDefault, &sized, &copied}) {
        EXPECT_EQ(strip->Count(), 0);
        EXPECT_EQ(strip->Capacity(), 0);
        EXPECT_EQ(strip->AsArray(), nullptr);
    }
    // Ends the refusal while the scoped object is still alive. The strip whose constructor got no
    // memory can then grow from capacity 0 to the usual first step of 16.
    CAllocationFailure::Reset();
    EXPECT_TRUE(byDefault.AddPoint(7, 8));
    EXPECT_EQ(byDefault.Capacity(), 16);
    EXPECT_EQ(Points(byDefault), (std::vector<double>{7, 8}));
}

TEST(PointStripTest, SinglePointsGrowInStepsAndReserveSizesExactly) {
    CPointStrip strip;
    // Points 0 to 15 fill the first 16 places, and the 17th forces a step to 32. Checking the
    // capacity after each append also shows that nothing grows early.
    for (int i = 0; i < 17; ++i) {
        ASSERT_TRUE(strip.AddPoint(i, -i));
        EXPECT_EQ(strip.Capacity(), i < 16 ? 16 : 32);
    }
    // Cuts the count to 10 but keeps room for 32, which sets up the Reserve cases. Points returns
    // a copy that lives until the call is done, so the source is not the strip's own buffer here.
    ASSERT_TRUE(strip.SetPoints(Points(strip).data(), 10));
    EXPECT_EQ(strip.Capacity(), 32);
    const double* before = strip.AsArray();
    // Reserve takes the number of further points, not a total. With 10 of 32 places used, 22 more
    // just fit, so none of these four calls may move the buffer. Zero and negative amounts succeed
    // without effect.
    EXPECT_TRUE(strip.Reserve(5));
    EXPECT_TRUE(strip.Reserve(22));
    EXPECT_TRUE(strip.Reserve(0));
    EXPECT_TRUE(strip.Reserve(-5));
    EXPECT_EQ(strip.Capacity(), 32);
    EXPECT_EQ(strip.AsArray(), before);
    // 10 held plus 30 more is 40, which becomes the exact capacity. Growth through AddPoint would
    // go in steps of 16 instead.
    EXPECT_TRUE(strip.Reserve(30));
    EXPECT_EQ(strip.Capacity(), 40);
    EXPECT_EQ(strip.Count(), 10);
    {
        // After a successful Reserve the appends need no allocation.
        CScopedAllocationFailure refuse(0);
        // These appends take the count from 10 to 40 while allocation is refused, so they pass
        // only if they use the reserved room.
        for (int i = 0; i < 30; ++i) {
            EXPECT_TRUE(strip.AddPoint(i, i));
        }
        EXPECT_EQ(strip.Count(), 40);
        EXPECT_FALSE(strip.AddPoint(0, 0)) << "full again, and growth is refused";
    }
}

TEST(PointStripTest, IndexedAccessRejectsIndicesOutOfRange) {
    CPointStrip strip = Numbered(3);
    double x = 0;
    double y = 0;
    EXPECT_TRUE(strip.GetPoint(2, x, y));
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 102);
    EXPECT_TRUE(strip.SetPoint(1, -5, -6));
    // With 3 points the valid indices are 0 to 2. The extremes INT_MIN and INT_MAX catch index
    // arithmetic that would overflow before the range check.
    for (int index : {-1, 3, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(index);
        // Cleared on every round so that the next checks prove a failed GetPoint writes both
        // outputs, rather than seeing values left from the round before.
        x = y = 0;
        EXPECT_FALSE(strip.GetPoint(index, x, y));
        EXPECT_EQ(x, 52685.0);
        EXPECT_EQ(y, 52685.0);
        EXPECT_FALSE(strip.SetPoint(index, 1, 1));
        EXPECT_FALSE(strip.RemovePoint(index));
    }
    // Insertion also accepts the index equal to Count(), which appends, so the first index
    // rejected above is 4 and not 3.
    for (int index : {-1, 4, INT_MIN, INT_MAX}) {
        EXPECT_FALSE(strip.InsertPoint(index, 1, 1)) << index;
    }
    // Only the accepted SetPoint(1, -5, -6) may show; every rejected call must leave the points
    // alone.
    EXPECT_EQ(Points(strip), (std::vector<double>{0, 100, -5, -6, 2, 102}));
    CPointStrip empty(0);
    EXPECT_FALSE(empty.GetPoint(0, x, y));
    EXPECT_EQ(x, CPointStrip::MissingPointValue);
}

TEST(PointStripTest, InsertAndRemoveMoveTheTail) {
    CPointStrip strip = Numbered(3);
    EXPECT_TRUE(strip.InsertPoint(0, -1, -1));
    // After the first insertion the x values are -1, 0, 1, 2, so index 2 places the new point
    // before the one that was numbered 1.
    EXPECT_TRUE(strip.InsertPoint(2, -2, -2));
    EXPECT_TRUE(strip.InsertPoint(strip.Count(), -3, -3));
    EXPECT_EQ(Points(strip), (std::vector<double>{-1, -1, 0, 100, -2, -2, 1, 101, 2, 102, -3, -3}));
    // Six points are held, so index 5 removes the last one, where there is no tail to move.
    // Removing 0 then leaves x values 0, -2, 1, 2, and removing 1 takes out the -2, which restores
    // the original three points.
    EXPECT_TRUE(strip.RemovePoint(5));
    EXPECT_TRUE(strip.RemovePoint(0));
    EXPECT_TRUE(strip.RemovePoint(1));
    EXPECT_EQ(Points(strip), (std::vector<double>{0, 100, 1, 101, 2, 102}));
    EXPECT_EQ(strip.Capacity(), 16);

    // A full strip has to reallocate and open a gap in the middle in one call. Points 8 to 15 move
    // up by one, so the point numbered 15 is found at index 16 afterwards.
    CPointStrip full = Numbered(16);
    EXPECT_TRUE(full.InsertPoint(8, -8, -8));
    EXPECT_EQ(full.Capacity(), 32);
    EXPECT_EQ(full.Count(), 17);
    double x = 0;
    double y = 0;
    EXPECT_TRUE(full.GetPoint(8, x, y));
    EXPECT_EQ(x, -8);
    EXPECT_TRUE(full.GetPoint(16, x, y));
    EXPECT_EQ(x, 15);
    // Removing the last point until none is left must not release or shrink the buffer.
    while (full.Count() > 0) {
        EXPECT_TRUE(full.RemovePoint(full.Count() - 1));
    }
    EXPECT_EQ(full.Capacity(), 32);
    EXPECT_NE(full.AsArray(), nullptr);
}

// The strip made with CPointStrip(4) has a buffer but no points, so iteration has to end at the
// count and not at the capacity. Points are compared in sequence, which checks the order as well
// as the number of visits.
TEST(PointStripTest, RangeForVisitsEveryPointInOrder) {
    const double xy[] = {1, 2, 3, 4, 5, 6};
    const struct {
        const char* name;
        CPointStrip strip;
        std::vector<CStripPoint> expected;
    } cases[] = {
        {"three points", CPointStrip(xy, 3), {{1, 2}, {3, 4}, {5, 6}}},
        {"no buffer", CPointStrip(), {}},
        {"room but no points", CPointStrip(4), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CStripPoint> seen;
        for (const CStripPoint point : c.strip) {
            seen.push_back(point);
        }
        EXPECT_EQ(seen, c.expected);
    }
}

// Empty only resets the count. The 32 places reached by appending 20 points stay at the same
// address for reuse.
TEST(PointStripTest, EmptyKeepsTheBuffer) {
    CPointStrip strip = Numbered(20);
    const double* before = strip.AsArray();
    strip.Empty();
    EXPECT_EQ(strip.Count(), 0);
    EXPECT_EQ(strip.Capacity(), 32);
    EXPECT_EQ(strip.AsArray(), before);
}

// Both coordinates are compared with plain equality, without tolerance. The search starts at the
// given index inclusively: (2, 2) is held at 1 and 3, so starting at 1 finds 1 and starting at 2
// finds 3. Starting at the count or at a negative index finds nothing. Zero equals negative zero,
// while a NaN x fails to match even where y is equal.
TEST(PointStripTest, FindPointMatchesExactlyFromStart) {
    const double xy[] = {1, 1, 2, 2, 0.0, -0.0, 2, 2, kNaN, 3};
    CPointStrip strip(xy, 5);
    struct Row {
        const char* name;
        double x, y;
        int start, expected;
    };
    const Row rows[] = {
        {"first of two", 2, 2, 0, 1},
        {"start on the first", 2, 2, 1, 1},
        {"start just past it", 2, 2, 2, 3},
        {"start past both", 2, 2, 4, -1},
        {"start at count", 1, 1, 5, -1},
        {"negative start", 1, 1, -1, -1},
        {"no match", 1, 2, 0, -1},
        {"zero matches negative zero", -0.0, 0.0, 0, 2},
        {"NaN never matches", kNaN, 3, 0, -1},
        {"near value does not match", std::nextafter(1.0, 2.0), 1, 0, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(strip.FindPoint(row.x, row.y, row.start), row.expected);
    }
    EXPECT_EQ(CPointStrip(0).FindPoint(0, 0, 0), -1);
}

// The result is true only if the requested count equals the number held: with 3 points, asking for
// 3 succeeds, while 6, 2 and 0 return false. The copy is made regardless, limited to what is held,
// so asking for 2 copies 2 points and still returns false. On an empty strip a count of 0
// therefore returns true.
TEST(PointStripTest, GetPointsCopiesTheFirstPoints) {
    CPointStrip strip = Numbered(3);
    struct Row {
        const char* name;
        int count;
        bool expected;
        int copied;
    };
    const Row rows[] = {
        {"all", 3, true, 3},   {"more than held", 6, false, 3}, {"fewer than held", 2, false, 2},
        {"none", 0, false, 0}, {"negative", -4, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Room for 6 points, each coordinate set to -1, so the largest request fits and any place
        // not written can be told apart from the copied x values 0, 1 and 2.
        std::vector<double> xy(12, -1);
        EXPECT_EQ(strip.GetPoints(xy.data(), row.count), row.expected);
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(xy[2 * i], i < row.copied ? i : -1) << i;
        }
    }
    EXPECT_FALSE(strip.GetPoints(nullptr, 3));
    double unused = -1;
    EXPECT_TRUE(CPointStrip().GetPoints(&unused, 0));
    EXPECT_EQ(unused, -1);
}

// Unlike the overload with only a count, this one copies the full range or nothing. The start must
// lie below the count even for an empty range: start 2 with count 0 succeeds on 3 points, start 3
// fails. The INT_MAX rows need a check that does not overflow when start and count are added.
TEST(PointStripTest, GetPointsCopiesARangeOrNothing) {
    CPointStrip strip = Numbered(3);
    struct Row {
        const char* name;
        int start, count;
        bool expected;
    };
    const Row rows[] = {
        {"whole", 0, 3, true},
        {"tail", 1, 2, true},
        {"empty range inside", 2, 0, true},
        {"empty range at the end", 3, 0, false},
        {"too long", 1, 3, false},
        {"negative start", -1, 1, false},
        {"negative count", 1, -1, false},
        {"sum overflows", INT_MAX, INT_MAX, false},
        {"start overflows the end", 2, INT_MAX, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<double> xy(8, -1);
        EXPECT_EQ(strip.GetPoints(xy.data(), row.start, row.count), row.expected);
        const int copied = row.expected ? row.count : 0;
        for (int i = 0; i < 4; ++i) {
            // Held x values equal their index, so a copied range begins with row.start; anything
            // beyond the copied part must still be -1.
            EXPECT_EQ(xy[2 * i], i < copied ? row.start + i : -1) << i;
        }
    }
    double unused = -1;
    EXPECT_FALSE(strip.GetPoints(nullptr, 0, 1));
    // An empty strip has no index below its count, so even an empty range at 0 is refused.
    EXPECT_FALSE(CPointStrip().GetPoints(&unused, 0, 0));
}

TEST(PointStripTest, SetPointsReplacesTheContent) {
    const double xy[] = {1, 2, 3, 4, 5, 6};
    CPointStrip strip = Numbered(4);
    // A null source or a negative count is rejected before the content is touched, so the four
    // points remain. A count of 0, further down, is valid and empties the strip.
    EXPECT_FALSE(strip.SetPoints(nullptr, 5));
    EXPECT_FALSE(strip.SetPoints(xy, -1));
    EXPECT_EQ(strip.Count(), 4);
    EXPECT_TRUE(strip.SetPoints(xy, 3));
    EXPECT_EQ(Points(strip), (std::vector<double>(xy, xy + 6)));
    EXPECT_EQ(strip.Capacity(), 16);
    EXPECT_TRUE(strip.SetPoints(xy, 0));
    EXPECT_EQ(strip.Count(), 0);

    std::vector<double> many(2 * 20, 7.5);
    // Replacing needs room for 20 points where there is room for 16, and the capacity becomes
    // exactly 20 rather than the next step of 32.
    EXPECT_TRUE(strip.SetPoints(many.data(), 20));
    EXPECT_EQ(strip.Capacity(), 20);
    EXPECT_EQ(Points(strip), many);
}

// A range write overwrites from the start index and raises the count only if the range ends past
// it. With 4 points, writing 3 at index 2 gives 5, while writing 1 at index 0 keeps 4. A start
// beyond the count is accepted: writing 1 at index 5 gives 6 points, and the skipped index 4 reads
// 0, 0.
TEST(PointStripTest, SetPointsWritesARange) {
    const double xy[] = {-1, -2, -3, -4, -5, -6};
    struct Row {
        const char* name;
        int start, count;
        std::vector<double> expected;
        int capacity;
    };
    const Row rows[] = {
        {"overwrite and extend", 2, 3, {0, 100, 1, 101, -1, -2, -3, -4, -5, -6}, 5},
        {"overwrite inside", 0, 1, {-1, -2, 1, 101, 2, 102, 3, 103}, 5},
        {"nothing at the end", 4, 0, {0, 100, 1, 101, 2, 102, 3, 103}, 5},
        {"beyond the count", 5, 1, {0, 100, 1, 101, 2, 102, 3, 103, 0, 0, -1, -2}, 6},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const double start[] = {0, 100, 1, 101, 2, 102, 3, 103};
        // Capacity 5 for 4 points leaves one spare place, so the first row extends the strip
        // without reallocating and the last row, which needs 6, has to grow to exactly 6.
        CPointStrip strip(5);
        ASSERT_TRUE(strip.SetPoints(start, 4));
        EXPECT_TRUE(strip.SetPoints(xy, row.start, row.count));
        EXPECT_EQ(Points(strip), row.expected);
        EXPECT_EQ(strip.Capacity(), row.capacity);
    }

    CPointStrip strip = Numbered(2);
    EXPECT_FALSE(strip.SetPoints(nullptr, 0, 1));
    EXPECT_FALSE(strip.SetPoints(xy, -1, 1));
    EXPECT_FALSE(strip.SetPoints(xy, 0, -1));
    CScopedAllocationFailure refuse(0);
    // INT_MAX + 1 points cannot be counted in an int. The end of the range has to be checked
    // before any memory is asked for, which the request counter confirms.
    EXPECT_FALSE(strip.SetPoints(xy, INT_MAX, 1));
    EXPECT_EQ(CAllocationFailure::Requests(), 0u) << "an impossible size is never requested";
    EXPECT_EQ(Points(strip), (std::vector<double>{0, 100, 1, 101}));
}

// The source pointer lies inside the strip's own buffer, and capacity 3 makes every case
// reallocate. The points must be taken before the old buffer goes away. In the second case points
// 1 and 2 go to indices 2 and 3, so index 2 is both read and written: its old value 5, 6 has to
// reach index 3 although 3, 4 replaces it.
TEST(PointStripTest, SetPointsTakesItsOwnPointsAcrossAGrowth) {
    const double xy[] = {1, 2, 3, 4, 5, 6};
    const struct {
        const char* name;
        int from, start, count;
        std::vector<double> expected;
    } cases[] = {
        {"appended to itself", 0, 3, 3, {1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6}},
        {"tail shifted out", 1, 2, 2, {1, 2, 3, 4, 3, 4, 5, 6}},
        {"beyond the count", 2, 4, 1, {1, 2, 3, 4, 5, 6, 0, 0, 5, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPointStrip strip(xy, 3);
        ASSERT_TRUE(strip.SetPoints(strip.AsArray() + 2 * c.from, c.start, c.count));
        EXPECT_EQ(Points(strip), c.expected);
    }
    CPointStrip strip(xy, 3);
    CScopedAllocationFailure refuse(0);
    // When the growth for a self-append is refused, the source points are also the content that
    // must survive.
    EXPECT_FALSE(strip.SetPoints(strip.AsArray(), 3, 3));
    EXPECT_EQ(Points(strip), (std::vector<double>(xy, xy + 6)));
}

TEST(PointStripTest, PointsSkippedByARangeWriteKeepWhatTheyHeld) {
    const double one[] = {9, 9};
    CPointStrip strip = Numbered(4);
    // Resets the count without clearing the places, so (0, 100) and (1, 101) are still in the
    // buffer. Writing one point at index 2 makes the count 3 and brings those two back into view.
    strip.Empty();
    ASSERT_TRUE(strip.SetPoints(one, 2, 1));
    EXPECT_EQ(Points(strip), (std::vector<double>{0, 100, 1, 101, 9, 9}));

    CPointStrip fresh(3);
    // Writes at index 30 of a strip with room for 3, giving 31 points or 62 doubles. The 30
    // skipped points were never written, so both the first room and the room added by growth have
    // to start as zeros.
    ASSERT_TRUE(fresh.SetPoints(one, 30, 1));
    const std::vector<double> points = Points(fresh);
    ASSERT_EQ(points.size(), 62u);
    for (size_t i = 0; i < 60; ++i) {
        EXPECT_EQ(points[i], 0.0) << i;
    }
}

// A move passes on the buffer itself, seen by its unchanged address, and leaves the source with
// count 0, capacity 0 and no buffer. The source stays usable: AddPoint on it allocates anew.
TEST(PointStripTest, MovingHandsOverTheBuffer) {
    CPointStrip source = Numbered(3);
    const double* buffer = source.AsArray();
    CPointStrip moved(std::move(source));
    EXPECT_EQ(moved.AsArray(), buffer);
    EXPECT_EQ(moved.Count(), 3);
    EXPECT_EQ(source.Count(), 0);
    EXPECT_EQ(source.Capacity(), 0);
    EXPECT_EQ(source.AsArray(), nullptr);
    EXPECT_TRUE(source.AddPoint(1, 2));

    CPointStrip target = Numbered(20);
    // The target had room for 32 points and must take over the source's capacity of 16 along with
    // its buffer, rather than copy into its own.
    target = std::move(moved);
    EXPECT_EQ(target.AsArray(), buffer);
    EXPECT_EQ(target.Capacity(), 16);
    EXPECT_EQ(moved.AsArray(), nullptr);
    CPointStrip& alias = target;
    // Source and target are the same object here. An assignment that released the target's buffer
    // before taking the source's would lose the three points.
    target = std::move(alias);
    EXPECT_EQ(target.AsArray(), buffer);
    EXPECT_EQ(target.Count(), 3);
}

// Every growing operation, run against a full strip whose next reallocation is refused.
class PointStripRefusal {
public:
    // Sixteen points in sixteen places: one more point is enough to force a reallocation.
    PointStripRefusal() : strip(Numbered(16)) {}

    // The address is compared as well as the content, because a strip that had moved to an equal
    // copy would leave callers with stale pointers.
    void ExpectUnchanged() const {
        EXPECT_EQ(strip.Count(), 16);
        EXPECT_EQ(strip.Capacity(), 16);
        EXPECT_EQ(strip.AsArray(), buffer);
        EXPECT_EQ(Points(strip), points);
    }

    CPointStrip strip;
    // Members are initialized in the order of declaration, so this and the next one have to stay
    // below strip, which they read.
    const double* buffer = strip.AsArray();
    std::vector<double> points = Points(strip);
};

TEST(PointStripTest, RefusedGrowthLeavesTheStripAsItWas) {
    const std::vector<double> xy(2 * 40, 1.0);
    struct Row {
        const char* name;
        // A plain function pointer suffices because the lambdas in the table capture nothing; the
        // strip and the source points come in as arguments.
        bool (*operation)(CPointStrip&, const double*);
        // Whether the size asked for can be represented at all. Adding INT_MAX to 16 points
        // cannot, so that row must fail without a memory request and must fail again when memory
        // is available.
        bool possible;
    };
    const Row rows[] = {
        {"AddPoint", [](CPointStrip& s, const double*) { return s.AddPoint(1, 1); }, true},
        {"InsertPoint", [](CPointStrip& s, const double*) { return s.InsertPoint(3, 1, 1); }, true},
        {"Reserve", [](CPointStrip& s, const double*) { return s.Reserve(1); }, true},
        {"SetPoints", [](CPointStrip& s, const double* p) { return s.SetPoints(p, 40); }, true},
        {"SetPoints range", [](CPointStrip& s, const double* p) { return s.SetPoints(p, 10, 7); },
         true},
        {"Reserve beyond int", [](CPointStrip& s, const double*) { return s.Reserve(INT_MAX); },
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PointStripRefusal fixture;
        {
            // Limited to the inner block so that the refusal is over before the operation is
            // repeated below.
            CScopedAllocationFailure refuse(0);
            EXPECT_FALSE(row.operation(fixture.strip, xy.data()));
            // Exactly one request for a possible size: the operation neither gives up before
            // asking nor retries with another size.
            EXPECT_EQ(CAllocationFailure::Requests(), row.possible ? 1u : 0u);
        }
        fixture.ExpectUnchanged();
        // The same call on the same strip now has to succeed, which shows that the failed attempt
        // left it in working order.
        EXPECT_EQ(row.operation(fixture.strip, xy.data()), row.possible);
    }
}

// The box is both input and output, in the order least x, least y, greatest x, greatest y.
// Starting from DBL_MAX and -DBL_MAX gives the exact bounds. Starting from -1, 2, 20, 5, the
// square lowers the least y to 0 and raises the greatest y to 10, while the x limits already
// contain it. An empty strip returns false and changes nothing.
TEST(PointStripTest, BoundsOnlyWidenTheBox) {
    CPointStrip square(kSquare, 5);
    double box[] = {DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX};
    EXPECT_TRUE(square.Bounds(box[0], box[1], box[2], box[3]));
    EXPECT_EQ(std::vector<double>(box, box + 4), (std::vector<double>{0, 0, 10, 10}));

    double wide[] = {-1, 2, 20, 5};
    EXPECT_TRUE(square.Bounds(wide[0], wide[1], wide[2], wide[3]));
    EXPECT_EQ(std::vector<double>(wide, wide + 4), (std::vector<double>{-1, 0, 20, 10}));

    double untouched[] = {1, 2, 3, 4};
    EXPECT_FALSE(CPointStrip().Bounds(untouched[0], untouched[1], untouched[2], untouched[3]));
    EXPECT_EQ(std::vector<double>(untouched, untouched + 4), (std::vector<double>{1, 2, 3, 4}));
}

// Doubles x and adds 1 to y; refuses the point numbered `refuse` (counting from 0) and
// records what the outputs held before each call.
class CRecordingTransformer : public CTransformer {
public:
    // The default of -1 refuses no call, since the call counter starts at 0.
    explicit CRecordingTransformer(int refusedCall = -1) : refuse(refusedCall) {}

    bool TransformPoint(double x, double y, double& outX, double& outY) override {
        // Reads the outputs before writing them, so callers must pass initialized variables.
        preloaded.push_back(outX);
        preloaded.push_back(outY);
        // The counter advances on the refused call too: refusing number 2 leaves calls at 3.
        if (calls++ == refuse) {
            return false;
        }
        outX = 2 * x;
        outY = y + 1;
        return true;
    }

    int refuse;
    int calls = 0;
    std::vector<double> preloaded;
};

TEST(PointStripTest, TransformMapsEveryPointUntilRefused) {
    CPointStrip square(kSquare, 5);
    CRecordingTransformer all;
    EXPECT_TRUE(square.Transform(all));
    EXPECT_EQ(Points(square), (std::vector<double>{0, 1, 20, 1, 20, 11, 0, 11, 0, 1}));
    // Transform hands over each point's old coordinates in the outputs, so a transformer that
    // leaves an output alone keeps that coordinate.
    EXPECT_EQ(all.preloaded, (std::vector<double>(kSquare, kSquare + 10)));

    CPointStrip partly(kSquare, 5);
    CRecordingTransformer third(2);
    EXPECT_FALSE(partly.Transform(third));
    EXPECT_EQ(third.calls, 3);
    // Points 0 and 1 are already mapped when the third is refused. There is no rollback, and the
    // refused point and those after it keep their old values.
    EXPECT_EQ(Points(partly), (std::vector<double>{0, 1, 20, 1, 10, 10, 0, 10, 0, 0}));

    CPointStrip empty;
    // Set to refuse its first call, so Transform could not return true if it called the
    // transformer for an empty strip.
    CRecordingTransformer none(0);
    EXPECT_TRUE(empty.Transform(none));
    EXPECT_EQ(none.calls, 0);
}

// A point is inside when an odd number of segments lies above it. On a sloped segment a band of
// 0.5 in y, inclusive, counts as the edge: at x = 5 the triangle's side is at y = 5, so 5.5 is on
// the edge and 5.6 outside. The square's flat bottom has no such band, as y = 0.4 is inside. An
// odd count on a strip that is not closed gives PointUndetermined.
TEST(PointStripTest, RelationshipToPointClassifiesAgainstTheOutline) {
    const double open[] = {0, 0, 10, 0, 10, 10, 0, 10};
    // Both segments above (5, 5) end in the NaN vertex and are not counted, so there are 0
    // crossings and the point is outside, although the bottom edge lies below it.
    const double nanVertex[] = {0, 0, 10, 0, 10, 10, kNaN, 10, 0, 0};
    const double one[] = {5, 5};
    struct Row {
        const char* name;
        const double* xy;
        int count;
        double x, y;
        CPointStrip::PointRelationship expected;
    };
    const Row rows[] = {
        {"square centre", kSquare, 5, 5, 5, CPointStrip::PointInside},
        {"right of the square", kSquare, 5, 15, 5, CPointStrip::PointOutside},
        {"below the square", kSquare, 5, 5, -3, CPointStrip::PointOutside},
        {"first vertex", kSquare, 5, 0, 0, CPointStrip::PointOnVertex},
        {"opposite vertex", kSquare, 5, 10, 10, CPointStrip::PointOnVertex},
        {"bottom edge", kSquare, 5, 5, 0, CPointStrip::PointOnEdge},
        {"left edge", kSquare, 5, 0, 5, CPointStrip::PointOnEdge},
        {"below the left edge", kSquare, 5, 0, -5, CPointStrip::PointOutside},
        {"just above the bottom edge", kSquare, 5, 5, 0.4, CPointStrip::PointInside},
        {"above the square", kSquare, 5, 5, 15, CPointStrip::PointOutside},
        {"above the left edge", kSquare, 5, 0, 15, CPointStrip::PointOutside},
        {"triangle band above", kTriangle, 4, 5, 5.3, CPointStrip::PointOnEdge},
        {"triangle band below", kTriangle, 4, 5, 4.6, CPointStrip::PointOnEdge},
        {"triangle band inclusive", kTriangle, 4, 5, 5.5, CPointStrip::PointOnEdge},
        {"triangle inside", kTriangle, 4, 5, 4.4, CPointStrip::PointInside},
        {"triangle outside", kTriangle, 4, 5, 5.6, CPointStrip::PointOutside},
        {"below the apex", kTriangle, 4, 10, 5, CPointStrip::PointInside},
        {"triangle base", kTriangle, 4, 12, 0, CPointStrip::PointOnEdge},
        {"below the triangle", kTriangle, 4, 10, -1, CPointStrip::PointOutside},
        {"open strip", open, 4, 5, 5, CPointStrip::PointUndetermined},
        {"one point", one, 1, 5, 5, CPointStrip::PointOutside},
        {"no points", nullptr, 0, 0, 0, CPointStrip::PointOutside},
        {"NaN x", kSquare, 5, kNaN, 5, CPointStrip::PointOutside},
        {"NaN y", kSquare, 5, 5, kNaN, CPointStrip::PointOutside},
        {"segments with NaN not crossed", nanVertex, 5, 5, 5, CPointStrip::PointOutside},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CPointStrip strip(row.xy, row.count);
        EXPECT_EQ(strip.RelationshipToPoint(row.x, row.y), row.expected);
    }
}

// Hits are reported with coordinates cut toward zero to whole numbers: y = 2.5 meets the first
// side at (2.5, 2.5), reported as 2, 2, and the second at (17.5, 2.5), reported as 17, 2. On the
// diagonal, -2.5 becomes -2, where rounding down would give -3. Four points have 3 segments, so a
// start of 3 finds nothing. Segments of no length or with a NaN end are skipped but keep their
// index.
TEST(PointStripTest, IntersectsSegmentFindsTheFirstTouchedSegment) {
    const double degenerate[] = {3, 3, 3, 3, 0, 0, 20, 20};
    const double nanPoint[] = {0, 0, kNaN, 10, 20, 0, 0, 0};
    const double diagonal[] = {-10, -10, 10, 10};
    // Products of these coordinates reach 1e20, more than a 64-bit integer holds, so the crossing
    // at the origin has to be computed in floating point.
    const double hugeBox[] = {-1e10, -1e10, 1e10, 1e10};
    struct Row {
        const char* name;
        const double* xy;
        int count;
        double x1, y1, x2, y2;
        int start;
        bool hit;
        int segment;
        double x, y;
    };
    const Row rows[] = {
        {"crossing", kTriangle, 4, 0, 10, 10, 0, 0, true, 0, 5, 5},
        {"truncated, not rounded", kTriangle, 4, 0, 2.5, 20, 2.5, 0, true, 0, 2, 2},
        {"from the next segment", kTriangle, 4, 0, 2.5, 20, 2.5, 1, true, 1, 17, 2},
        {"from the last segment", kTriangle, 4, 0, 2.5, 20, 2.5, 2, false, 0, 0, 0},
        {"point near a segment", kTriangle, 4, 3, 3.9, 3, 3.9, 0, true, 0, 3, 3},
        {"point too far", kTriangle, 4, 3, 4.5, 3, 4.5, 0, false, 0, 0, 0},
        {"collinear", kTriangle, 4, 2, 2, 4, 4, 0, true, 0, 0, 0},
        {"touching the apex", kTriangle, 4, 10, 10, 15, 20, 0, true, 0, 10, 10},
        {"negative truncated toward zero", diagonal, 2, -5, 0, 0, -5, 0, true, 0, -2, -2},
        {"negative fraction gives zero", diagonal, 2, -1, 0.4, 0.4, -1, 0, true, 0, 0, 0},
        {"boxes apart", kTriangle, 4, 30, 30, 40, 40, 0, false, 0, 0, 0},
        {"start is the segment count", kTriangle, 4, 0, 10, 10, 0, 3, false, 0, 0, 0},
        {"negative start", kTriangle, 4, 0, 10, 10, 0, -1, false, 0, 0, 0},
        {"one point", kTriangle, 1, 0, 0, 0, 0, 0, false, 0, 0, 0},
        {"degenerate segment skipped", degenerate, 4, 3, 3, 3, 3, 0, true, 1, 3, 3},
        {"NaN query", kTriangle, 4, kNaN, 10, 10, 0, 0, false, 0, 0, 0},
        {"NaN segment skipped", nanPoint, 4, 5, -5, 5, 5, 0, true, 2, 5, 0},
        {"huge coordinates", hugeBox, 2, -1e10, 1e10, 1e10, -1e10, 0, true, 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CPointStrip strip(row.xy, row.count);
        // The value -7 is in no expected row, so after a miss it shows that none of the three
        // outputs was written.
        int segment = -7;
        double x = -7;
        double y = -7;
        EXPECT_EQ(
            strip.IntersectsSegment(row.x1, row.y1, row.x2, row.y2, &segment, &x, &y, row.start),
            row.hit);
        // Each output pointer may be null, and leaving them out must not change the answer.
        EXPECT_EQ(strip.IntersectsSegment(row.x1, row.y1, row.x2, row.y2, nullptr, nullptr, nullptr,
                                          row.start),
                  row.hit);
        EXPECT_EQ(segment, row.hit ? row.segment : -7);
        EXPECT_EQ(x, row.hit ? row.x : -7);
        EXPECT_EQ(y, row.hit ? row.y : -7);
        // Cutting -0.3 toward zero in floating point gives -0, which EXPECT_EQ takes as equal to
        // 0, so the sign has to be checked separately.
        EXPECT_FALSE(x == 0 && std::signbit(x)) << "an integer has no negative zero";
        EXPECT_FALSE(y == 0 && std::signbit(y)) << "an integer has no negative zero";
    }
}

// The crossing at (-5e10 - 0.5, 3e10 + 0.75) has to lose its fraction and nothing more. A
// conversion through a 32-bit integer could not hold either value.
TEST(PointStripTest, IntersectionsBeyond32BitsKeepTheirTruncation) {
    const double line[] = {-1e12, 3e10 + 0.75, 1e12, 3e10 + 0.75};
    CPointStrip strip(line, 2);
    double x = 0;
    double y = 0;
    ASSERT_TRUE(strip.IntersectsSegment(-5e10 - 0.5, 0, -5e10 - 0.5, 1e11, nullptr, &x, &y));
    EXPECT_EQ(x, -5e10);
    EXPECT_EQ(y, 3e10);
}

TEST(PointStripTest, IntersectsSegmentWalksThroughEveryHit) {
    CPointStrip square(kSquare, 5);
    std::vector<int> segments;
    int segment = -1;
    // Each search resumes one past the last hit, beginning at 0. The line y = 5 crosses segment 1
    // on the right and segment 3 on the left. The next start is 4, equal to the segment count, so
    // the call returns false and the loop ends.
    while (square.IntersectsSegment(-1, 5, 11, 5, &segment, nullptr, nullptr, segment + 1)) {
        segments.push_back(segment);
    }
    EXPECT_EQ(segments, (std::vector<int>{1, 3}));
    double y = -1;
    EXPECT_TRUE(square.IntersectsSegment(-1, 5, 11, 5, nullptr, nullptr, &y, 0));
    EXPECT_EQ(y, 5);
}

// Long strips pass over blocks of segments without testing them one by one. A strip of one
// segment is always tested directly, so these tests compare the long strip's answers with
// those of its segments taken one at a time.
class CSegmentwise {
public:
    // Keeps a reference to the caller's vector instead of a copy, so the vector must outlive this
    // object.
    explicit CSegmentwise(const std::vector<double>& points) : xy(points) {}

    // Segment i joins points i and i + 1, which are the four doubles from index 2 * i. Valid
    // values of i run from 0 to Segments() - 1.
    CPointStrip Segment(int i) const { return CPointStrip(xy.data() + 2 * i, 2); }
    int Segments() const { return static_cast<int>(xy.size() / 2) - 1; }

    // Rebuilds the strip's answer from its segments. The first segment that reports a vertex or an
    // edge decides at once, in segment order; otherwise the crossings are counted and their parity
    // decides.
    CPointStrip::PointRelationship RelationshipToPoint(double x, double y) const {
        int crossings = 0;
        for (int i = 0; i < Segments(); ++i) {
            switch (Segment(i).RelationshipToPoint(x, y)) {
            case CPointStrip::PointOnVertex:
                return CPointStrip::PointOnVertex;
            case CPointStrip::PointOnEdge:
                return CPointStrip::PointOnEdge;
            // A strip of one segment is open, so a single crossing, which is odd, comes back as
            // PointUndetermined. Here that result simply means one crossing.
            case CPointStrip::PointUndetermined:
                ++crossings;
                break;
            default:
                break;
            }
        }
        if (crossings % 2 == 0) {
            return CPointStrip::PointOutside;
        }
        // Only an odd count needs this: equal first and last points mean inside, otherwise the
        // answer stays undetermined, as for the whole strip.
        const bool closed = xy[0] == xy[xy.size() - 2] && xy[1] == xy[xy.size() - 1];
        return closed ? CPointStrip::PointInside : CPointStrip::PointUndetermined;
    }

    // Returns the index of the first segment hit at or after start, or -1. Each one-segment strip
    // is searched from its own segment 0, so i and not the strip's result is the index in the
    // whole strip.
    int IntersectsSegment(double x1, double y1, double x2, double y2, int start, double& x,
                          double& y) const {
        for (int i = start; i < Segments(); ++i) {
            if (Segment(i).IntersectsSegment(x1, y1, x2, y2, nullptr, &x, &y, 0)) {
                return i;
            }
        }
        return -1;
    }

private:
    const std::vector<double>& xy;
};

// A closed ring of `points` points on a coarse grid around a circle, or (`scribble`) jumping
// anywhere on the grid so that no block of segments can be passed over, so that queries on
// the grid meet vertices, vertical and horizontal edges and band cases; every `nanEvery`-th
// point (0: none) has a NaN coordinate.
std::vector<double> GridRing(std::mt19937& random, int points, int nanEvery, bool scribble) {
    std::uniform_int_distribution<int> jitter(-2, 2);
    std::uniform_int_distribution<int> anywhere(-45, 45);
    std::vector<double> xy;
    // Makes points - 1 points; the first is then repeated at the end, which closes the ring and
    // brings the total to `points`.
    for (int i = 0; i + 1 < points; ++i) {
        const double angle = 2 * 3.141592653589793 * i / (points - 1);
        if (scribble) {
            xy.push_back(anywhere(random));
            xy.push_back(anywhere(random) / 2.0);
        } else {
            xy.push_back(std::round(40 * std::cos(angle)) + jitter(random));
            xy.push_back(std::round(25 * std::sin(angle)) + jitter(random) * 0.5);
        }
        if (nanEvery > 0 && i % nanEvery == nanEvery - 1) {
            // The last element is y and the one before it is x, so an even i loses its y and an
            // odd i its x. With 7, point 6 gets a NaN y and point 13 a NaN x. Point 0 is not
            // affected, so the ring still closes.
            xy[xy.size() - 1 - (i % 2)] = kNaN;
        }
    }
    xy.push_back(xy[0]);
    xy.push_back(xy[1]);
    return xy;
}

TEST(PointStripTest, LongStripsAnswerAsTheirSegmentsDo) {
    // A fixed seed makes a failure repeat with the same standard library, with the trace below
    // naming the query that failed.
    std::mt19937 random(20261222);
    std::uniform_int_distribution<int> grid(-90, 90);
    // 17 and 33 points give 16 and 32 segments, while 18 gives 17, one more than a multiple of 16,
    // so the sizes include runs that come out even and runs with a remainder.
    for (const int points : {17, 18, 33, 100, 161, 400, 1000}) {
        for (const int nanEvery : {0, 7}) {
            for (const bool scribble : {false, true}) {
                const std::vector<double> xy = GridRing(random, points, nanEvery, scribble);
                const CSegmentwise segmentwise(xy);
                CPointStrip strip(xy.data(), points);
                // The last valid segment index is points - 2.
                std::uniform_int_distribution<int> anyStart(0, points - 2);
                for (int query = 0; query < 400; ++query) {
                    double x = grid(random) / 2.0;
                    double y = grid(random) / 3.0;
                    // A short query from the middle of a segment (exactly on its line), searched
                    // from some blocks before it, so that the hit lies where whole blocks are
                    // screened.
                    const bool onSegment = query % 5 == 4;
                    int start = anyStart(random);
                    if (onSegment) {
                        const auto k = static_cast<std::size_t>(start);
                        // Ring coordinates are small multiples of 0.5, so the halved sum is exact
                        // and the query lies on the segment with no rounding. If an end is NaN the
                        // query becomes NaN, and both sides still have to agree.
                        x = (xy[2 * k] + xy[2 * k + 2]) / 2;
                        y = (xy[2 * k + 1] + xy[2 * k + 3]) / 2;
                        // Steps back up to 100 segments, stopping at 0, so that the search has to
                        // pass over earlier segments to reach the one chosen.
                        start = std::max(0, start - 100);
                    }
                    SCOPED_TRACE(testing::Message()
                                 << points << " points, NaN every " << nanEvery
                                 << (scribble ? ", scribble" : ", ring") << ", query " << query
                                 << " at " << x << ", " << y);
                    ASSERT_EQ(strip.RelationshipToPoint(x, y),
                              segmentwise.RelationshipToPoint(x, y));

                    // Queries on a segment get a short offset. Of the rest, every third one has
                    // equal ends and so tests a single point; the others run to a random grid
                    // point. The onSegment test comes first, so query 9, which fits both, gets the
                    // offset.
                    const double x2 = onSegment ? x + 0.5 : query % 3 == 0 ? x : grid(random) / 2.0;
                    const double y2 = onSegment        ? y + 0.25
                                      : query % 3 == 0 ? y
                                                       : grid(random) / 3.0;
                    double expectedX = 0;
                    double expectedY = 0;
                    const int expected =
                        segmentwise.IntersectsSegment(x, y, x2, y2, start, expectedX, expectedY);
                    int segment = -1;
                    double hitX = 0;
                    double hitY = 0;
                    ASSERT_EQ(strip.IntersectsSegment(x, y, x2, y2, &segment, &hitX, &hitY, start),
                              expected >= 0);
                    if (expected >= 0) {
                        EXPECT_EQ(segment, expected);
                        // Exact equality is intended: passing over blocks may save work but must
                        // not change the arithmetic of a hit.
                        EXPECT_EQ(hitX, expectedX);
                        EXPECT_EQ(hitY, expectedY);
                    }
                }
            }
        }
    }
}

// A zig-zag across x = 0, far above the queries so that whole blocks are counted, with an
// end at -0 (equal to 0) where a block starts and at the open end: each counts as an end on
// the query's x, as it does segment by segment.
TEST(PointStripTest, LongStripsCountEndsAtNegativeZeroAsTheirSegmentsDo) {
    std::vector<double> xy;
    // The sign of x alternates, so each of the 64 segments crosses x = 0, and each lies above y =
    // 0 where the queries are. The strip is open, so counting one crossing too many or too few
    // would turn PointOutside into PointUndetermined or the reverse.
    for (int i = 0; i < 65; ++i) {
        xy.push_back((i % 2 == 0 ? -1 : 1) * (100.0 + i));
        xy.push_back(1000.0 + 10 * i);
    }
    for (const std::size_t zero : {std::size_t{48}, std::size_t{64}}) {
        SCOPED_TRACE(testing::Message() << "-0 at point " << zero);
        std::vector<double> withZero = xy;
        // Changes only the x of the chosen point. Point 48 is shared by two segments, while point
        // 64 is the last and belongs to one.
        withZero[2 * zero] = -0.0;
        const CSegmentwise segmentwise(withZero);
        CPointStrip strip(withZero.data(), static_cast<int>(withZero.size() / 2));
        // Both zeros are asked for because they are equal in comparisons but differ in the sign
        // bit, so code that goes by the sign could count them differently.
        for (const double x : {0.0, -0.0}) {
            EXPECT_EQ(strip.RelationshipToPoint(x, 0), segmentwise.RelationshipToPoint(x, 0));
        }
    }
}

} // namespace
} // namespace zeph
