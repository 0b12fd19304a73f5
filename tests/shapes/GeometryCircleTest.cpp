/*
 * Pins how a circle shape behaves, from construction to being read back from XML. The geometry
 * tests check the ring that Tessellate appends, the bounds, equality, and the radius after a
 * transformer has moved the circle. The later tests write a circle to a recording stream that can
 * refuse writes, then read circles through a parser and check the status, the fields left in the
 * object and the element the parser ends on. Tables of cases run in loops under SCOPED_TRACE, so a
 * failure names its row.
 */
#include <ZephSelection/geometry/PointStrip.h>
#include <ZephSelection/geometry/TessellationInfo.h>
#include <ZephSelection/shapes/GeometryCircle.h>
#include <ZephSelection/shapes/GeometryRectangle.h>

#include "ShapeTestSupport.h"
#include "support/NumberContentCases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>

namespace zeph::test {
namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The constructor and SetRadius both drop the sign. NaN passes through as NaN, which needs isnan
// because NaN compares unequal even to itself.
TEST(GeometryCircleTest, RadiusIsStoredAsAMagnitude) {
    EXPECT_EQ(CGeometryCircle(1, 2, -3).GetRadius(), 3.0);
    CGeometryCircle circle;
    EXPECT_EQ(circle.GetRadius(), 0.0);
    circle.SetRadius(-2);
    EXPECT_EQ(circle.GetRadius(), 2.0);
    circle.SetRadius(NaN);
    EXPECT_TRUE(std::isnan(circle.GetRadius()));
    circle.SetCenter(4, 5);
    double x = 0;
    double y = 0;
    circle.GetCenter(x, y);
    EXPECT_EQ(x, 4.0);
    EXPECT_EQ(y, 5.0);
}

// The expected counts fit floor(pi / acos(1 - tolerance / radius)), held between 4 and 128. Radius
// 100 with tolerance 0.5 gives pi / 0.1000, about 31.4, hence 31; tolerance 0.125 gives about
// 62.8, hence 62. Radius 1 gives about 3 and is raised to 4. Where the formula yields NaN, as for
// a negative tolerance, 4 is expected; where the angle is 0, as for an infinite radius, 128.
TEST(GeometryCircleTest, ChordCountFollowsRadiusAndToleranceWithinLimits) {
    const struct {
        const char* name;
        double radius;
        bool withInfo;
        double tolerance;
        int chords;
    } cases[] = {
        {"default settings, radius 100", 100, false, 0, 31},
        {"tolerance 0.5 as the default", 100, true, 0.5, 31},
        {"tolerance 0.125", 100, true, 0.125, 62},
        {"radius 1 raised to the minimum", 1, false, 0, 4},
        {"radius 10", 10, false, 0, 9},
        {"radius 1660", 1660, false, 0, 127},
        {"radius 1661 reaches the maximum", 1661, false, 0, 128},
        {"radius 1e6 capped", 1e6, false, 0, 128},
        {"radius 0", 0, false, 0, 4},
        {"zero tolerance", 5, true, 0, 128},
        {"zero tolerance and radius", 0, true, 0, 4},
        {"negative tolerance", 5, true, -1, 4},
        {"NaN tolerance", 5, true, NaN, 4},
        {"infinite tolerance", 5, true, Infinity, 4},
        {"infinite radius", Infinity, false, 0, 128},
        {"NaN radius", NaN, false, 0, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CGeometryCircle circle(0, 0, c.radius);
        CTessellationInfo info;
        info.chordTolerance = c.tolerance;
        CPointStrip strip;
        // Rows without info pass null, so their tolerance column has no effect and the default
        // applies.
        ASSERT_TRUE(circle.Tessellate(strip, c.withInfo ? &info : nullptr));
        // The start point is repeated at the end, so n chords take n + 1 points.
        EXPECT_EQ(strip.Count(), c.chords + 1);
    }
}

TEST(GeometryCircleTest, RingStartsAtAngleZeroAndClosesExactly) {
    const CGeometryCircle circle(5, 7, 100);
    CPointStrip strip;
    ASSERT_TRUE(strip.AddPoint(-1, -1));
    ASSERT_TRUE(circle.Tessellate(strip, nullptr));
    const Points ring = PointsOf(strip, 1);
    ASSERT_EQ(ring.size(), 32u);
    EXPECT_EQ(ring.front(), std::make_pair(105.0, 7.0));
    EXPECT_EQ(ring.back(), ring.front());
    // The angle grows by repeated addition of 2 pi / n, counter-clockwise.
    const double step = 6.283185307179586 / 31;
    double angle = 0;
    // Stops before the closing point, which must equal the first exactly and so cannot come from
    // the cosine and sine of a rounded 2 pi. The comparisons are exact as well: computing i * step
    // instead of adding step each time could round differently and fail.
    for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ring[i].first, 5 + 100 * std::cos(angle));
        EXPECT_EQ(ring[i].second, 7 + 100 * std::sin(angle));
        angle += step;
    }
    EXPECT_GT(ring[1].second, 7.0);
}

TEST(GeometryCircleTest, ZeroRadiusRingSitsOnTheCentre) {
    const CGeometryCircle circle(3, 4, 0);
    CPointStrip strip;
    ASSERT_TRUE(circle.Tessellate(strip, nullptr));
    EXPECT_EQ(PointsOf(strip), Points(5, {3.0, 4.0}));
}

TEST(GeometryCircleTest, BoundsWidenByTheRadius) {
    const CGeometryCircle circle(2, 3, 1);
    double minX = 0;
    double minY = 0;
    double maxX = 0;
    double maxY = 0;
    // InitBounds leaves the minima above the maxima, so the circle sets all four sides: 2 - 1 and
    // 2 + 1 in x, 3 - 1 and 3 + 1 in y.
    CGeometryMemberObject::InitBounds(minX, minY, maxX, maxY);
    EXPECT_TRUE(circle.Bounds(minX, minY, maxX, maxY));
    EXPECT_EQ(minX, 1.0);
    EXPECT_EQ(minY, 2.0);
    EXPECT_EQ(maxX, 3.0);
    EXPECT_EQ(maxY, 4.0);
}

TEST(GeometryCircleTest, EqualsComparesExactly) {
    const CGeometryCircle circle(1, 2, 3);
    EXPECT_TRUE(circle.Equals(CGeometryCircle(1, 2, 3)));
    EXPECT_TRUE(circle == CGeometryCircle(1, 2, -3));
    EXPECT_FALSE(circle.Equals(CGeometryCircle(1, 2, 3.5)));
    EXPECT_FALSE(circle.Equals(CGeometryCircle(1, 2.0000001, 3)));
    EXPECT_FALSE(circle.Equals(CGeometryRectangle(1, 2, 3, 0)));
    // NaN makes any comparison of the centres false, so a circle like this equals itself only by
    // being the same object.
    const CGeometryCircle vague(NaN, 0, 1);
    EXPECT_TRUE(vague.Equals(vague)) << "the same object";
    EXPECT_FALSE(vague.Equals(CGeometryCircle(NaN, 0, 1)));
}

// Turns (x, y) by `angle` radians about (`aboutX`, `aboutY`).
class CTurn : public CTransformer {
public:
    CTurn(double angle, double centreX, double centreY)
        : cosine(std::cos(angle)), sine(std::sin(angle)), aboutX(centreX), aboutY(centreY) {}

    // x and y arrive by value, so writing outX does not disturb the outY line even if a caller
    // passes the same variables for input and output. In the sixth-of-a-turn row, (10, 6) lies 10
    // above the pivot (10, -4) and lands at about (1.34, 1).
    bool TransformPoint(double x, double y, double& outX, double& outY) override {
        outX = aboutX + cosine * (x - aboutX) - sine * (y - aboutY);
        outY = aboutY + sine * (x - aboutX) + cosine * (y - aboutY);
        return true;
    }

private:
    double cosine;
    double sine;
    double aboutX;
    double aboutY;
};

// Transform maps the centre, then the rightmost point, and takes the distance between the images
// as the radius. Doubling sends (1, 1) to (2, 2) and (3, 1) to (6, 2), so 2 becomes 4; the
// mirrored images (-3, -3) and (-9, -3) still give a positive 6. Rows with tolerance 0 demand
// exact doubles, so the translation row repeats the same additions: near 500000, doubles are too
// coarse to give back 0.3 exactly.
TEST(GeometryCircleTest, TransformMeasuresTheRadiusBetweenTheImages) {
    CAffineTransformer doubling(2.0, 0.0);
    CAffineTransformer shifting(1.0, 500000.25);
    CAffineTransformer mirroring(-3.0, 0.0);
    CQuarterTurn quarterTurn;
    CTurn sixthTurn(std::numbers::pi / 3, 10, -4);
    const struct {
        const char* name;
        CTransformer* transformer;
        CGeometryCircle before;
        CGeometryCircle after;
        double tolerance;
    } cases[] = {
        {"doubling", &doubling, CGeometryCircle(1, 1, 2), CGeometryCircle(2, 2, 4), 0.0},
        // The horizontal distance of the images, as a translation gives it.
        {"translation keeps the radius bit for bit", &shifting, CGeometryCircle(0.1, 0.2, 0.3),
         CGeometryCircle(0.1 + 500000.25, 0.2 + 500000.25,
                         (0.1 + 0.3 + 500000.25) - (0.1 + 500000.25)),
         0.0},
        {"mirroring scale", &mirroring, CGeometryCircle(1, 1, 2), CGeometryCircle(-3, -3, 6), 0.0},
        {"quarter turn keeps the radius", &quarterTurn, CGeometryCircle(1, 2, 3),
         CGeometryCircle(-2, 1, 3), 0.0},
        {"a sixth of a turn about another point", &sixthTurn, CGeometryCircle(10, 6, 5),
         CGeometryCircle(10 - 10 * std::sin(std::numbers::pi / 3),
                         -4 + 10 * std::cos(std::numbers::pi / 3), 5),
         1e-12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CGeometryCircle circle = c.before;
        ASSERT_TRUE(circle.Transform(*c.transformer));
        double x = 0;
        double y = 0;
        double expectedX = 0;
        double expectedY = 0;
        circle.GetCenter(x, y);
        c.after.GetCenter(expectedX, expectedY);
        EXPECT_NEAR(x, expectedX, c.tolerance);
        EXPECT_NEAR(y, expectedY, c.tolerance);
        if (c.tolerance == 0.0) {
            EXPECT_EQ(circle.GetRadius(), c.after.GetRadius());
        } else {
            EXPECT_NEAR(circle.GetRadius(), c.after.GetRadius(), c.tolerance);
        }
    }

    const struct {
        const char* name;
        // Counts calls from 0, so a refusal at call r leaves r + 1 calls made.
        int refuseCall;
    } refusals[] = {{"centre refused", 0}, {"rightmost point refused", 1}};
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.name);
        CGeometryCircle other(1, 1, 2);
        CAffineTransformer refusing(2.0, 0.0);
        refusing.refuseCall = r.refuseCall;
        EXPECT_FALSE(other.Transform(refusing));
        EXPECT_EQ(refusing.calls, r.refuseCall + 1) << "no call after a refusal";
    }
}

// The split into pieces matters as well as the text, because the next test chooses the write that
// fails by its index.
TEST(GeometryCircleTest, SerializeWritesOnePiecePerTagAndNumber) {
    const CGeometryCircle circle(1.5, -2, 0.25);
    CRecordingStream stream;
    EXPECT_EQ(circle.Serialize(&stream), S_OK);
    EXPECT_EQ(PiecesOf(stream),
              (std::vector<std::string>{"<c>", "<x>", "1.5", "</x>", "<y>", "-2", "</y>",
                                        "<radius>", "0.25", "</radius>", "</c>"}));
    EXPECT_EQ(circle.Serialize(nullptr), E_POINTER);
}

TEST(GeometryCircleTest, ShortNumberEndsTheElement) {
    const CGeometryCircle circle(1, 2, 3);
    const struct {
        const char* name;
        WriteBehaviour behaviour;
        const char* text;
    } cases[] = {
        {"refused", WriteBehaviour::Refuse, "<c><x>1</x><y></y></c>"},
        {"reported as nothing", WriteBehaviour::ReportNothing, "<c><x>1</x><y>2</y></c>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CRecordingStream stream;
        // Writes count from 0, so write 5 is the number in y, after the c and x start tags, the 1,
        // the x end tag and the y start tag. A refused 2 is missing from the text, while one
        // reported as nothing is there but still counts as a failure. Both ways the open y and c
        // are closed and the radius is not begun.
        stream.SetBehaviour(5, c.behaviour);
        EXPECT_EQ(circle.Serialize(&stream), E_OUTOFMEMORY);
        EXPECT_EQ(Narrow(stream.Text()), c.text);
    }
    CRecordingStream deaf;
    deaf.SetDefaultBehaviour(WriteBehaviour::Refuse);
    EXPECT_EQ(circle.Serialize(&deaf), E_OUTOFMEMORY);
    EXPECT_EQ(deaf.WriteCount(), 2u) << "the start tag and the end tag owed for it";
}

// The content goes into x, the first field read, so a rejected number leaves the whole circle at
// 9. Accepted or not, the element is consumed up to the one after it.
TEST(GeometryCircleTest, NumberContentRules) {
    for (const CNumberContentCase& c : kNumberContentCases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<CXmlParser> parser = ParserOn(
            std::string("<c><x>") + c.content + "</x><y>2</y><radius>3</radius></c><after/>");
        CGeometryCircle circle(9, 9, 9);
        EXPECT_EQ(circle.Deserialize(parser.get()), c.accepted ? S_OK : E_FAIL);
        double x = 0;
        double y = 0;
        circle.GetCenter(x, y);
        EXPECT_EQ(x, c.accepted ? c.value : 9);
        EXPECT_EQ(y, c.accepted ? 2 : 9);
        EXPECT_EQ(circle.GetRadius(), c.accepted ? 3 : 9);
        EXPECT_EQ(Narrow(parser->Current().Contents()), "<after/>");
    }
}

// Fields are read in the order x, y, radius and stored as they are read, so a failure keeps what
// came before it: with the radius missing, 1 and 2 have replaced the 9s and the radius is still 9.
// A malformed c element is consumed all the same, but an r element is left alone, with the parser
// still on its start tag.
TEST(GeometryCircleTest, DeserializeReadsTheElementAndMovesPastIt) {
    const struct {
        const char* name;
        const char* document;
        HRESULT status;
        double x, y, radius;
        const char* currentAfter;
    } cases[] = {
        {"whole", "<c><x>1.5</x><y>-2</y><radius>0.25</radius></c><after/>", S_OK, 1.5, -2, 0.25,
         "<after/>"},
        {"negative radius", "<c><x>0</x><y>0</y><radius>-3</radius></c><after/>", S_OK, 0, 0, 3,
         "<after/>"},
        {"radius first", "<c><radius>5</radius><x>1</x><y>2</y></c><after/>", E_FAIL, 9, 9, 9,
         "<after/>"},
        {"missing radius", "<c><x>1</x><y>2</y></c><after/>", E_FAIL, 1, 2, 9, "<after/>"},
        {"extra element", "<c><x>1</x><y>2</y><radius>3</radius><z>0</z></c><after/>", E_FAIL, 1, 2,
         3, "<after/>"},
        {"empty-element form", "<c/><after/>", E_FAIL, 9, 9, 9, "<after/>"},
        {"another element", "<r></r>", E_FAIL, 9, 9, 9, "<r>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<CXmlParser> parser = ParserOn(c.document);
        CGeometryCircle circle(9, 9, 9);
        EXPECT_EQ(circle.Deserialize(parser.get()), c.status);
        double x = 0;
        double y = 0;
        circle.GetCenter(x, y);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(circle.GetRadius(), c.radius);
        EXPECT_EQ(Narrow(parser->Current().Contents()), c.currentAfter);
    }
    CGeometryCircle circle;
    EXPECT_EQ(circle.Deserialize(nullptr), E_POINTER);
}

} // namespace
} // namespace zeph::test
