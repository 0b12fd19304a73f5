/*
 * Holds rectangle, polyline, polygon and circle to the contract they share through their base
 * class. The parameterised tests take a row of the Kinds table, build a fresh shape from it and
 * check cloning, hashing, equality, tessellation and bounds, including what happens when an
 * allocation is refused. The plain tests cover what needs particular shapes or none: equal shapes
 * that must hash alike, point location, the empty box, and the static CanDeserialize functions
 * that pick a kind from an XML start tag and hand a new shape to the caller.
 */
#include <ZephSelection/geometry/PointStrip.h>
#include <ZephSelection/geometry/TessellationInfo.h>
#include <ZephSelection/shapes/GeometryCircle.h>
#include <ZephSelection/shapes/GeometryMemberObject.h>
#include <ZephSelection/shapes/GeometryPolygon.h>
#include <ZephSelection/shapes/GeometryPolyline.h>
#include <ZephSelection/shapes/GeometryRectangle.h>

#include "ShapeTestSupport.h"
#include "shapes/ShapeHash.h"
#include "support/AllocationFailure.h"
#include "support/HeapCounter.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <typeinfo>

namespace zeph::test {
namespace {

using ShapePointer = std::unique_ptr<CGeometryMemberObject>;

// Three x, y pairs; the constructors take the number of points, 3, not of doubles. The side from
// (10, 10) back to (0, 0) exists only when the points form a polygon, which the Locate test relies
// on.
constexpr double Triangle[] = {0, 0, 10, 0, 10, 10};

struct ShapeKind {
    const char* name;
    // Makes a new shape per call, so a test that transforms its shape does not affect another.
    std::function<ShapePointer()> make;
    GeometryType type;
    const char* typeName;
};

// The rectangle's corners run from high to low, 10 to -3 and 20 to 4, so an implementation that
// took the first corner as the minimum would fail the bounds test.
const ShapeKind Kinds[] = {
    {"Rectangle", [] { return std::make_unique<CGeometryRectangle>(10, 20, -3, 4); },
     GeometryRectangle, "rectangle"},
    {"Polyline", [] { return std::make_unique<CGeometryPolyline>(Triangle, 3); }, GeometryPolyline,
     "polyline"},
    {"Polygon", [] { return std::make_unique<CGeometryPolygon>(Triangle, 3); }, GeometryPolygon,
     "polygon"},
    {"Circle", [] { return std::make_unique<CGeometryCircle>(2, 3, 4); }, GeometryCircle, "circle"},
};

class GeometryMemberObjectTest : public testing::TestWithParam<ShapeKind> {};

TEST_P(GeometryMemberObjectTest, CloneIsAnEqualObjectOfTheSameClass) {
    const ShapePointer shape = GetParam().make();
    // Clone returns a reference to an object the caller must delete, so its address goes straight
    // into a unique_ptr.
    std::unique_ptr<CMemberObject> clone(&shape->Clone());
    EXPECT_NE(clone.get(), shape.get());
    const CMemberObject& copy = *clone;
    const CMemberObject& original = *shape;
    // Through base references typeid gives the dynamic class, so a clone cut down to a base class
    // would fail here.
    EXPECT_EQ(typeid(copy), typeid(original));
    EXPECT_TRUE(shape->Equals(*clone));
    EXPECT_TRUE(clone->Equals(*shape));

    const ShapePointer owned = shape->CloneOwned();
    const CMemberObject& ownedCopy = *owned;
    EXPECT_EQ(typeid(ownedCopy), typeid(original));
    EXPECT_TRUE(shape->Equals(*owned));
    // Called through the CMemberObject reference, CloneOwned gives a pointer to that base; called
    // through the shape pointer above, it gives a ShapePointer.
    const std::unique_ptr<CMemberObject> asMember = original.CloneOwned();
    EXPECT_TRUE(asMember->Equals(original));
}

// The hash under which a set files the shape; fails the test for a class that has none.
std::uint64_t HashOf(const CMemberObject& shape) {
    std::uint64_t hash = 0;
    // EXPECT, not ASSERT: the fatal macros return without a value and cannot be used in a function
    // that returns one.
    EXPECT_TRUE(detail::CShapeHash::Of(shape, hash));
    return hash;
}

TEST_P(GeometryMemberObjectTest, CloneHashesAlike) {
    const ShapePointer shape = GetParam().make();
    std::unique_ptr<CMemberObject> clone(&shape->Clone());
    EXPECT_EQ(HashOf(*clone), HashOf(*shape));
}

// Shapes that compare equal must hash alike, or a set would miss one it already holds. Hashing raw
// bits would break this, since -0.0 equals 0.0 but has another sign bit. The rotated polygon is
// the same ring started at its third vertex, (10, 10), so the starting point must not count
// either.
TEST(GeometryMemberObjectTest, EqualShapesHashAlike) {
    const double ring[] = {0, 0, 10, 0, 10, 10, -0.0, 10};
    const double rotated[] = {10, 10, 0, 10, 0, 0, 10, 0};
    const double line[] = {-0.0, 0, 10, 0};
    const double signedLine[] = {0, -0.0, 10, -0.0};
    const struct {
        const char* name;
        ShapePointer a;
        ShapePointer b;
    } cases[] = {
        {"circle, -0.0 against 0.0", std::make_unique<CGeometryCircle>(-0.0, 1, 0),
         std::make_unique<CGeometryCircle>(0.0, 1, -0.0)},
        {"rectangle, -0.0 against 0.0", std::make_unique<CGeometryRectangle>(0, -0.0, 1, 2),
         std::make_unique<CGeometryRectangle>(-0.0, 0, 1, 2)},
        {"polyline, -0.0 against 0.0", std::make_unique<CGeometryPolyline>(line, 2),
         std::make_unique<CGeometryPolyline>(signedLine, 2)},
        {"polygon from another starting vertex", std::make_unique<CGeometryPolygon>(ring, 4),
         std::make_unique<CGeometryPolygon>(rotated, 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.a->Equals(*c.b));
        EXPECT_EQ(HashOf(*c.a), HashOf(*c.b));
    }
}

TEST(GeometryMemberObjectTest, ReorderedPolygonsAndNaNShapesHashApart) {
    // A set files these apart, so that many of them never share one bucket.
    const double ring[] = {0, 0, 10, 0, 10, 10, 0, 10};
    // The same four vertices with the second and third swapped. A hash that merely summed the
    // vertices would not tell this ring, or the reversed one below, from the original.
    const double reordered[] = {0, 0, 10, 10, 10, 0, 0, 10};
    const double reversed[] = {0, 10, 10, 10, 10, 0, 0, 0};
    const CGeometryPolygon polygon(ring, 4);
    EXPECT_NE(HashOf(polygon), HashOf(CGeometryPolygon(reordered, 4)));
    EXPECT_NE(HashOf(polygon), HashOf(CGeometryPolygon(reversed, 4)));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const CGeometryCircle first(nan, 0, 1);
    const CGeometryCircle second(nan, 0, 1);
    // Both circles come from the same arguments, so a hash of the values alone would match. NaN
    // makes them unequal, and a set full of such shapes would have to compare its way through one
    // long bucket.
    EXPECT_NE(HashOf(first), HashOf(second));
}

TEST_P(GeometryMemberObjectTest, TypeIsTheKindsConstant) {
    const ShapePointer shape = GetParam().make();
    EXPECT_EQ(shape->Type(), GetParam().type);
    // The negative scale turns the shape over, which must not change its kind.
    CAffineTransformer transformer(-2.0, 7.0);
    ASSERT_TRUE(shape->Transform(transformer));
    EXPECT_EQ(shape->Type(), GetParam().type);
}

TEST_P(GeometryMemberObjectTest, TypeNameIsTheKindsName) {
    EXPECT_STREQ(GeometryTypeName(GetParam().make()->Type()), GetParam().typeName);
}

TEST_P(GeometryMemberObjectTest, EqualsItselfAndNoOtherKind) {
    const ShapePointer shape = GetParam().make();
    EXPECT_TRUE(shape->Equals(*shape));
    for (const ShapeKind& other : Kinds) {
        if (other.type != GetParam().type) {
            EXPECT_FALSE(shape->Equals(*other.make())) << other.name;
        }
    }
}

TEST_P(GeometryMemberObjectTest, TessellateAppendsBehindExistingPoints) {
    const ShapePointer shape = GetParam().make();
    CPointStrip strip;
    ASSERT_TRUE(strip.AddPoint(-1, -1));
    ASSERT_TRUE(strip.AddPoint(-2, -2));
    ASSERT_TRUE(strip.AddPoint(-3, -3));
    CTessellationInfo info;
    ASSERT_TRUE(shape->Tessellate(strip, &info));
    EXPECT_GT(strip.Count(), 3);
    EXPECT_EQ(PointsOf(strip).front(), std::make_pair(-1.0, -1.0));
    EXPECT_EQ(PointsOf(strip)[2], std::make_pair(-3.0, -3.0));

    CPointStrip fromNull;
    // A null info has to act like a default-constructed one, so this ring must match the points
    // behind the first three of the other strip.
    ASSERT_TRUE(shape->Tessellate(fromNull, nullptr));
    EXPECT_EQ(PointsOf(fromNull), PointsOf(strip, 3)) << "default settings match 0.5";
}

TEST_P(GeometryMemberObjectTest, RefusedGrowthLeavesTheStripAlone) {
    const ShapePointer shape = GetParam().make();
    CPointStrip strip(0);
    {
        CScopedAllocationFailure refuse;
        EXPECT_FALSE(shape->Tessellate(strip, nullptr));
    }
    EXPECT_EQ(strip.Count(), 0);
}

// Clone with its first, second, ... allocation refused raises std::bad_alloc and leaks nothing
// (the sanitizer build checks), or, when the refusal could be made good, gives an equal clone.
TEST_P(GeometryMemberObjectTest, EveryRefusedAllocationOfCloneRaisesOrClonesWhole) {
    const ShapePointer shape = GetParam().make();
    std::size_t threw = 0;
    const std::size_t allocations = SweepAllocations([&](CRefusal& refusal) {
        std::unique_ptr<CMemberObject> clone;
        // If Clone throws, reset is not reached and the pointer stays null, so a null clone and a
        // thrown exception must go together.
        refusal.Run([&] { clone.reset(&shape->Clone()); });
        EXPECT_EQ(clone == nullptr, refusal.Threw());
        threw += refusal.Threw() ? 1 : 0;
        if (clone) {
            EXPECT_TRUE(shape->Equals(*clone));
        }
    });
    EXPECT_GT(allocations, 0u);
    // Guards against a sweep in which no refusal ever reached the caller, which would leave the
    // throwing path untested.
    EXPECT_GT(threw, 0u);
}

// Tessellate with its first, second, ... allocation refused returns false and leaves the
// strip exactly as it was; once nothing is refused it appends what it always does.
TEST_P(GeometryMemberObjectTest, EveryRefusedAllocationOfTessellateLeavesTheStripAlone) {
    const ShapePointer shape = GetParam().make();
    const double before[] = {-1, -1, -2, -2, -3, -3};
    CPointStrip expected(before, 3);
    ASSERT_TRUE(shape->Tessellate(expected, nullptr));
    const std::size_t allocations = SweepAllocations([&](CRefusal& refusal) {
        // Each pass starts from a fresh strip of three points, so the outcome of one refusal
        // cannot carry over into the next.
        CPointStrip strip(before, 3);
        bool appended = false;
        refusal.Run([&] { appended = shape->Tessellate(strip, nullptr); });
        EXPECT_FALSE(refusal.Threw());
        EXPECT_EQ(appended, !refusal.Refused());
        EXPECT_EQ(PointsOf(strip),
                  appended ? PointsOf(expected) : PointsOf(CPointStrip(before, 3)));
    });
    // One allocation means room for the whole outline is made before any point is added. Growing
    // point by point could fail halfway and leave part of an outline behind.
    EXPECT_EQ(allocations, 1u) << "the strip grows once";
}

TEST_P(GeometryMemberObjectTest, BoundsOnlyWiden) {
    const ShapePointer shape = GetParam().make();
    double minX = 0;
    double minY = 0;
    double maxX = 0;
    double maxY = 0;
    CGeometryMemberObject::InitBounds(minX, minY, maxX, maxY);
    ASSERT_TRUE(shape->Bounds(minX, minY, maxX, maxY));
    EXPECT_LE(minX, maxX);
    EXPECT_LE(minY, maxY);

    // A box that already encloses the shape must come back unchanged; a Bounds that assigned its
    // result instead of widening would fail here.
    double wideMinX = -1e9;
    double wideMinY = -1e9;
    double wideMaxX = 1e9;
    double wideMaxY = 1e9;
    EXPECT_TRUE(shape->Bounds(wideMinX, wideMinY, wideMaxX, wideMaxY));
    EXPECT_EQ(wideMinX, -1e9);
    EXPECT_EQ(wideMinY, -1e9);
    EXPECT_EQ(wideMaxX, 1e9);
    EXPECT_EQ(wideMaxY, 1e9);

    // A box inside the shape's own moves out to exactly the shape's box.
    const double midX = (minX + maxX) / 2;
    const double midY = (minY + maxY) / 2;
    // Starts from a single point at the middle. For the rectangle that is (3.5, 12), and the sides
    // must move out to -3, 4, 10 and 20.
    double innerMinX = midX;
    double innerMinY = midY;
    double innerMaxX = midX;
    double innerMaxY = midY;
    EXPECT_TRUE(shape->Bounds(innerMinX, innerMinY, innerMaxX, innerMaxY));
    EXPECT_EQ(innerMinX, minX);
    EXPECT_EQ(innerMinY, minY);
    EXPECT_EQ(innerMaxX, maxX);
    EXPECT_EQ(innerMaxY, maxY);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, GeometryMemberObjectTest, testing::ValuesIn(Kinds),
                         [](const testing::TestParamInfo<ShapeKind>& kind) {
                             // GoogleTest needs these names to be unique and made of letters,
                             // digits or underscores, so a new row in Kinds needs a name of that
                             // form.
                             return std::string(kind.param.name);
                         });

// A vertex wins over the sides that meet there: (10, 10.05) is 0.05 from the corner (10, 10) and
// also within 0.1 of a side, yet gives OnVertex. A circle has no vertices, so (6, 3), where its
// ring would start, is OnOutline. Circles are judged by the true distance from the centre: (2,
// 7.05) is 4.05 away from it, 0.05 off the radius of 4.
TEST(GeometryMemberObjectTest, LocateAnswersFromEachKindsOwnGeometry) {
    const CGeometryRectangle rectangle(10, 20, -3, 4);
    const CGeometryPolygon polygon(Triangle, 3);
    const CGeometryPolyline polyline(Triangle, 3);
    const CGeometryCircle circle(2, 3, 4);
    using enum OutlineLocation;
    struct Row {
        const char* name;
        // A reference, so the four shapes above must outlive the rows.
        const CGeometryMemberObject& shape;
        double x, y, tolerance;
        OutlineLocation location;
    };
    const Row rows[] = {
        {"inside a rectangle", rectangle, 0, 10, 0.1, Inside},
        {"on a corner of a rectangle", rectangle, -3, 4, 0, OnVertex},
        {"just beside a side of a rectangle", rectangle, -3.05, 10, 0.1, OnOutline},
        {"outside a rectangle", rectangle, 11, 10, 0.5, Outside},
        {"inside a polygon", polygon, 9, 1, 0.1, Inside},
        {"on the polygon's closing side", polygon, 5, 5, 0.1, OnOutline},
        {"near a vertex of a polygon", polygon, 10, 10.05, 0.1, OnVertex},
        {"outside a polygon", polygon, 2, 8, 0.1, Outside},
        {"a polyline encloses nothing", polyline, 9, 1, 0.1, Outside},
        {"a polyline has no closing side", polyline, 5, 5, 0.1, Outside},
        {"on a polyline", polyline, 10, 5, 0, OnOutline},
        {"inside a circle", circle, 2, 3, 0.1, Inside},
        {"on a circle exactly", circle, 6, 3, 0, OnOutline},
        {"on a circle between the chords of any tessellation", circle, 2 + 4 * std::sqrt(0.5),
         3 + 4 * std::sqrt(0.5), 1e-9, OnOutline},
        {"just outside a circle", circle, 2, 7.05, 0.1, OnOutline},
        {"outside a circle", circle, 7, 3, 0.5, Outside},
        {"a NaN query", circle, std::numeric_limits<double>::quiet_NaN(), 3, 1, Outside},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.shape.Locate(row.x, row.y, row.tolerance), row.location);
    }
}

TEST(GeometryMemberObjectTest, TypeNameOfAValueThatNamesNoKindIsEmpty) {
    for (const int value : {0, 5, 7}) {
        SCOPED_TRACE(value);
        // EXPECT_STREQ tells a null pointer from an empty string, so the function must return a
        // real, empty string here.
        EXPECT_STREQ(GeometryTypeName(static_cast<GeometryType>(value)), "");
    }
}

TEST(GeometryMemberObjectTest, InitBoundsGivesTheEmptyBox) {
    double minX = 0;
    double minY = 0;
    double maxX = 0;
    double maxY = 0;
    // The box is inside out, with the minima at the largest double and the maxima at its negative,
    // so the first finite point widened into it becomes both corners.
    CGeometryMemberObject::InitBounds(minX, minY, maxX, maxY);
    EXPECT_EQ(minX, 1.7976931348623157e+308);
    EXPECT_EQ(minY, DBL_MAX);
    EXPECT_EQ(maxX, -1.7976931348623157e+308);
    EXPECT_EQ(maxY, -DBL_MAX);
}

TEST(GeometryMemberObjectTest, CanDeserializeLetsTheClaimingKindRead) {
    const struct {
        const char* name;
        const char* document;
        HRESULT status;
        // The kind of shape expected, or 0 when no kind claims the tag. A claimed but malformed
        // element still yields a shape along with E_FAIL, so a caller has one to free even on that
        // failure.
        int type;
    } cases[] = {
        {"rectangle", "<r><x1>1</x1><y1>2</y1><x2>3</x2><y2>4</y2></r>", S_OK, GeometryRectangle},
        {"circle", "<c><x>1</x><y>2</y><radius>3</radius></c>", S_OK, GeometryCircle},
        {"polyline", "<l xy=\"1\"><x>1</x><y>2</y></l>", S_OK, GeometryPolyline},
        {"polygon", "<p xy=\"0\"></p>", S_OK, GeometryPolygon},
        {"claimed but malformed", "<c/>", E_FAIL, GeometryCircle},
        {"no kind claims it", "<q/>", E_UNEXPECTED, 0},
        {"not a start tag", "</c>", E_INVALIDARG, 0},
        {"text", "c", E_INVALIDARG, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<CXmlParser> parser = ParserOn(c.document);
        // A result that no claim replaces must come back as it was, not nulled.
        CGeometryCircle untouched;
        CGeometryMemberObject* member = &untouched;
        EXPECT_EQ(CGeometryMemberObject::CanDeserialize(parser.get(), &member), c.status);
        // Takes ownership only if the pointer was replaced, because untouched lives on the stack
        // and must not be deleted.
        const ShapePointer owned(member != &untouched ? member : nullptr);
        if (c.type == 0) {
            EXPECT_EQ(member, &untouched) << "no shape is made";
            // The position is the index of the last character of the current tag or text: 3 for
            // the four characters of the q element.
            EXPECT_EQ(parser->Position(), static_cast<int>(std::string(c.document).size()) - 1)
                << "the parser stays";
        } else {
            ASSERT_NE(member, &untouched);
            ASSERT_NE(member, nullptr);
            EXPECT_EQ(member->Type(), c.type);
        }

        // The owning form answers alike and replaces the pointer only with a shape it made.
        const std::unique_ptr<CXmlParser> again = ParserOn(c.document);
        auto kept = std::make_unique<CGeometryCircle>(9, 9, 9);
        // Noted before the move below, which leaves kept null.
        const CGeometryMemberObject* keptAddress = kept.get();
        ShapePointer result = std::move(kept);
        EXPECT_EQ(CGeometryMemberObject::CanDeserialize(again.get(), result), c.status);
        ASSERT_NE(result, nullptr);
        if (c.type == 0) {
            EXPECT_EQ(result.get(), keptAddress);
        } else {
            EXPECT_EQ(result->Type(), c.type);
        }
    }
}

TEST(GeometryMemberObjectTest, CanDeserializeRefusesNullArguments) {
    const std::unique_ptr<CXmlParser> parser = ParserOn("<c/>");
    CGeometryMemberObject* member = nullptr;
    EXPECT_EQ(CGeometryMemberObject::CanDeserialize(parser.get(), nullptr), E_POINTER);
    EXPECT_EQ(CGeometryMemberObject::CanDeserialize(nullptr, &member), E_POINTER);
    EXPECT_EQ(CGeometryCircle::CanDeserialize(nullptr, &member), E_POINTER);
    EXPECT_EQ(CGeometryPolygon::CanDeserialize(parser.get(), nullptr), E_POINTER);
    EXPECT_EQ(member, nullptr);
}

TEST(GeometryMemberObjectTest, KindIgnoresAnotherKindsElement) {
    const std::unique_ptr<CXmlParser> parser = ParserOn("<r></r>");
    CGeometryMemberObject* member = nullptr;
    // S_FALSE means the tag belongs to another kind. It counts as success for the SUCCEEDED macro,
    // so a caller has to compare with S_OK to learn whether a shape was made.
    EXPECT_EQ(CGeometryCircle::CanDeserialize(parser.get(), &member), S_FALSE);
    EXPECT_EQ(CGeometryPolygon::CanDeserialize(parser.get(), &member), S_FALSE);
    EXPECT_EQ(CGeometryPolyline::CanDeserialize(parser.get(), &member), S_FALSE);
    EXPECT_EQ(member, nullptr);
    // Index 2 is the end of the three-character start tag. Since the parser has not moved, the
    // next kind can be offered the same tag.
    EXPECT_EQ(parser->Position(), 2) << "the parser stays on the start tag";
}

} // namespace
} // namespace zeph::test
