/*
 * Exercises a rectangle stored as two corners, x1, y1, x2, y2, which keep the order they were
 * given until Normalize sorts them. The tests mostly build a rectangle, run one operation and
 * compare all four values at once through ValuesOf, so a change to a field that should have stayed
 * untouched fails too. Failure cases pin the partial result as well: which corners had already
 * changed, what text had been written, or where the parser stands afterwards.
 */
#include <ZephSelection/geometry/PointStrip.h>
#include <ZephSelection/geometry/TessellationInfo.h>
#include <ZephSelection/shapes/GeometryPolygon.h>
#include <ZephSelection/shapes/GeometryRectangle.h>

#include "ShapeTestSupport.h"
#include "support/NumberContentCases.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace zeph::test {
namespace {

using Values = std::array<double, 4>;

// The array holds x1, y1, x2, y2 in that order, and comparisons between arrays are exact, with no
// tolerance, so test values should be ones that doubles represent exactly.
Values ValuesOf(const CGeometryRectangle& rectangle) {
    Values values{};
    rectangle.GetRectangle(values[0], values[1], values[2], values[3]);
    return values;
}

TEST(GeometryRectangleTest, KeepsTheCornersAsGiven) {
    CGeometryRectangle rectangle(10, 20, 0, 5);
    EXPECT_EQ(ValuesOf(rectangle), (Values{10, 20, 0, 5}));
    rectangle.SetRectangle(3, 2, 1, 0);
    EXPECT_EQ(ValuesOf(rectangle), (Values{3, 2, 1, 0}));
    EXPECT_EQ(ValuesOf(CGeometryRectangle()), (Values{0, 0, 0, 0}));
}

// The flag affects y only; x ends ascending either way. With {10, 0, 0, 20} and false, x becomes 0
// to 10 while y runs from 20 down to 0.
TEST(GeometryRectangleTest, NormalizeOrdersTheCorners) {
    const struct {
        const char* name;
        Values before;
        bool yAscending;
        Values after;
    } cases[] = {
        {"y ascending", {10, 0, 0, 20}, true, {0, 0, 10, 20}},
        {"y descending", {10, 0, 0, 20}, false, {0, 20, 10, 0}},
        {"equal y descending", {0, 5, 10, 5}, false, {0, 5, 10, 5}},
        {"already ordered", {0, 0, 1, 1}, true, {0, 0, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CGeometryRectangle rectangle(c.before[0], c.before[1], c.before[2], c.before[3]);
        rectangle.Normalize(c.yAscending);
        EXPECT_EQ(ValuesOf(rectangle), c.after);
    }
}

// The ring is closed and runs (x1, y1), (x1, y2), (x2, y2), (x2, y1), (x1, y1), so swapping the
// stored corners moves the starting point: {10, 20, 0, 0} starts and ends at (10, 20).
TEST(GeometryRectangleTest, TessellateWalksTheCornersAsStored) {
    const struct {
        const char* name;
        Values corners;
        Points ring;
    } cases[] = {
        {"ordered", {0, 0, 10, 20}, {{0, 0}, {0, 20}, {10, 20}, {10, 0}, {0, 0}}},
        {"reversed", {10, 20, 0, 0}, {{10, 20}, {10, 0}, {0, 0}, {0, 20}, {10, 20}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CGeometryRectangle rectangle(c.corners[0], c.corners[1], c.corners[2], c.corners[3]);
        CPointStrip strip;
        CTessellationInfo coarse;
        // This tolerance exceeds both sides of the rectangle, yet all five points are expected: a
        // coarse setting must not drop corners.
        coarse.chordTolerance = 100;
        ASSERT_TRUE(rectangle.Tessellate(strip, &coarse));
        EXPECT_EQ(PointsOf(strip), c.ring);
    }
}

TEST(GeometryRectangleTest, BoundsTestEachCornerAgainstBothEnds) {
    const CGeometryRectangle rectangle(10, 20, 0, 0);
    double minX = 0;
    double minY = 0;
    double maxX = 0;
    double maxY = 0;
    // Bounds widens the box it is handed, so a fresh box has to go through InitBounds first.
    CGeometryMemberObject::InitBounds(minX, minY, maxX, maxY);
    EXPECT_TRUE(rectangle.Bounds(minX, minY, maxX, maxY));
    EXPECT_EQ((Values{minX, minY, maxX, maxY}), (Values{0, 0, 10, 20}));
    // This box already covers the corner (0, 0), so its minimums stay at -5, while the corner (10,
    // 20) pushes the maximums out.
    minX = minY = -5;
    maxX = maxY = 5;
    EXPECT_TRUE(rectangle.Bounds(minX, minY, maxX, maxY));
    EXPECT_EQ((Values{minX, minY, maxX, maxY}), (Values{-5, -5, 10, 20}));
}

TEST(GeometryRectangleTest, EqualsComparesFieldByField) {
    const CGeometryRectangle rectangle(0, 0, 10, 20);
    EXPECT_TRUE(rectangle.Equals(CGeometryRectangle(0, 0, 10, 20)));
    // The same area with its corners swapped is unequal, because nothing is normalized before
    // comparing.
    EXPECT_FALSE(rectangle.Equals(CGeometryRectangle(10, 20, 0, 0)));
    // The polygon visits the same four corners, given as x, y pairs, but a different kind of shape
    // is unequal whatever its outline.
    const double corners[] = {0, 0, 0, 20, 10, 20, 10, 0};
    EXPECT_FALSE(rectangle.Equals(CGeometryPolygon(corners, 4)));
}

TEST(GeometryRectangleTest, TransformMapsEachCornerInPlace) {
    CGeometryRectangle rectangle(0, 0, 10, 20);
    // Scale 1 and shift 5 add 5 to every coordinate, so (10, 20) becomes (15, 25).
    CAffineTransformer shift(1.0, 5.0);
    ASSERT_TRUE(rectangle.Transform(shift));
    EXPECT_EQ(ValuesOf(rectangle), (Values{5, 5, 15, 25}));

    CAffineTransformer refuseSecond(1.0, 5.0);
    // Call numbers start at 0, so this refuses the second corner. The first has already moved from
    // (5, 5) to (10, 10) and is not rolled back.
    refuseSecond.refuseCall = 1;
    EXPECT_FALSE(rectangle.Transform(refuseSecond));
    EXPECT_EQ(ValuesOf(rectangle), (Values{10, 10, 15, 25}));

    CAffineTransformer refuseFirst(1.0, 5.0);
    refuseFirst.refuseCall = 0;
    EXPECT_FALSE(rectangle.Transform(refuseFirst));
    EXPECT_EQ(refuseFirst.calls, 1) << "the second corner is not asked for";

    // The corner fields are the outputs themselves: what a refusing call stores stays.
    class CStoreThenRefuse : public CTransformer {
    public:
        bool TransformPoint(double, double, double& outX, double& outY) override {
            outX = -1;
            outY = -2;
            return false;
        }
    } storeThenRefuse;
    EXPECT_FALSE(rectangle.Transform(storeThenRefuse));
    // The second corner still holds the values left by the earlier steps, since the refusal of the
    // first one ends the transform.
    EXPECT_EQ(ValuesOf(rectangle), (Values{-1, -2, 15, 25}));
}

TEST(GeometryRectangleTest, SerializeWritesTheValuesInFieldOrder) {
    const CGeometryRectangle rectangle(10, 0, 0, 5);
    CRecordingStream stream;
    EXPECT_EQ(rectangle.Serialize(&stream), S_OK);
    EXPECT_EQ(Narrow(stream.Text()), "<r><x1>10</x1><y1>0</y1><x2>0</x2><y2>5</y2></r>");
    // The outer element takes two writes, and each of the four values takes three: opening tag,
    // number, closing tag. That gives 2 + 4 * 3 = 14.
    EXPECT_EQ(stream.WriteCount(), 14u);

    CRecordingStream shortStream;
    // Write 2, counted from 0, is the number "10" after the two opening tags; only its first
    // character is taken. The open elements are still closed, but y1, x2 and y2 are not attempted.
    shortStream.SetBehaviour(2, WriteBehaviour::TakePart, 2);
    EXPECT_EQ(rectangle.Serialize(&shortStream), E_OUTOFMEMORY);
    EXPECT_EQ(Narrow(shortStream.Text()), "<r><x1>1</x1></r>");
    EXPECT_EQ(rectangle.Serialize(nullptr), E_POINTER);
}

// Values are stored as they are read, so those before the faulty element survive a failure. When
// the outer element is complete, a failed read still leaves the parser on the element after it; a
// document that is cut short leaves it on the last piece it had.
TEST(GeometryRectangleTest, DeserializeReadsTheValuesAsStored) {
    const struct {
        const char* name;
        const char* document;
        HRESULT status;
        Values values;
        const char* currentAfter;
    } cases[] = {
        {"unordered corners",
         "<r><x1>10</x1><y1>20</y1><x2>0</x2><y2>0</y2></r><after/>",
         S_OK,
         {10, 20, 0, 0},
         "<after/>"},
        {"misnamed element",
         "<r><x1>1</x1><y1>2</y1><x>3</x><y2>4</y2></r><after/>",
         E_FAIL,
         {1, 2, 9, 9},
         "<after/>"},
        {"white space between numbers",
         "<r><x1>1</x1> <y1>2</y1><x2>3</x2><y2>4</y2></r><after/>",
         E_FAIL,
         {1, 9, 9, 9},
         "<after/>"},
        {"cut short", "<r><x1>1</x1>", E_FAIL, {1, 9, 9, 9}, "</x1>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<CXmlParser> parser = ParserOn(c.document);
        // No document here contains a 9, so a 9 that remains marks a field that was not stored.
        CGeometryRectangle rectangle(9, 9, 9, 9);
        EXPECT_EQ(rectangle.Deserialize(parser.get()), c.status);
        EXPECT_EQ(ValuesOf(rectangle), c.values);
        EXPECT_EQ(Narrow(parser->Current().Contents()), c.currentAfter);
    }
}

TEST(GeometryRectangleTest, NumberContentRules) {
    for (const CNumberContentCase& c : kNumberContentCases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<CXmlParser> parser = ParserOn(
            std::string("<r><x1>") + c.content + "</x1><y1>2</y1><x2>3</x2><y2>4</y2></r><after/>");
        CGeometryRectangle rectangle(9, 9, 9, 9);
        EXPECT_EQ(rectangle.Deserialize(parser.get()), c.accepted ? S_OK : E_FAIL);
        // The content under test sits in x1, the first value read, so a rejection leaves all four
        // fields at 9 even though the later elements are valid.
        const Values expected = c.accepted ? Values{c.value, 2, 3, 4} : Values{9, 9, 9, 9};
        EXPECT_EQ(ValuesOf(rectangle), expected);
        EXPECT_EQ(Narrow(parser->Current().Contents()), "<after/>");
    }
}

} // namespace
} // namespace zeph::test
