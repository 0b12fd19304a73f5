/*
 * Two table-driven tests pin down the geometric predicates behind picking and region selection.
 * ShapeHoldsPoint is asked about one shape, a point and a tolerance; ShapeMatchesRegion is asked
 * about one item against a set of region shapes in four modes. Rows carry makers instead of
 * finished shapes, so each loop builds the geometry it needs when its row comes up. Expected
 * values mostly sit on or just beside a boundary, which shows whether a limit is inclusive and
 * whether a shape is tested exactly or by its box.
 */
#include <ZephSelection/select/SelectionPredicates.h>
#include <ZephSelection/sets/GeometrySet.h>
#include <ZephSelection/shapes/GeometryCircle.h>
#include <ZephSelection/shapes/GeometryPolygon.h>
#include <ZephSelection/shapes/GeometryPolyline.h>
#include <ZephSelection/shapes/GeometryRectangle.h>

#include "SelectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace zeph::test {
namespace {

// NaN compares unequal to everything, itself included, so a comparison on it yields false. The
// rows place it in the point, the tolerance and the shape, and expect no match each time.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// A pentagram of radius 10 around the origin, drawn as one self-crossing ring.
ShapeMaker Pentagram() {
    std::vector<double> xy;
    for (int k = 0; k < 5; ++k) {
        // The first vertex is at the top and each step turns 144 degrees (90, 234, 18 and so on),
        // joining every second corner of a regular pentagon. Five steps make 720 degrees, so the
        // ring winds twice around the origin, and even-odd counting therefore puts the centre
        // outside.
        const double angle = std::numbers::pi / 2 + k * 4 * std::numbers::pi / 5;
        xy.push_back(10 * std::cos(angle));
        xy.push_back(10 * std::sin(angle));
    }
    return Polygon(xy);
}

// One pick query and its answer. The shape member is a maker that has to be called to obtain the
// shape.
struct PickCase {
    const char* name;
    ShapeMaker shape;
    double x;
    double y;
    double tolerance;
    bool holds;
};

TEST(SelectionPredicatesTest, ShapeHoldsPointInsideOrWithinToleranceOfItsOutline) {
    // A point between the circle and the 128-chord ring its tessellation would give.
    const double angle = std::numbers::pi / 128;
    // Limits are inclusive: (13, 0) is exactly 3 from a circle of radius 10 and holds at tolerance
    // 3, while 13.01 does not. The point at radius 99.99 lies beyond the chord's middle, about
    // 99.97 from the centre, so only a true disk test accepts it. At a rectangle's corner, (11,
    // 11) is about 1.414 from (10, 10), hence out at 1.2 and in at 1.5; a test on each axis alone
    // would accept both.
    const PickCase cases[] = {
        {"inside a circle", Circle(0, 0, 10), 3, 4, 0, true},
        {"near a circle", Circle(0, 0, 10), 13, 0, 3, true},
        {"beyond a circle's tolerance", Circle(0, 0, 10), 13.01, 0, 3, false},
        {"circle tested as a disk, not as chords", Circle(0, 0, 100), 99.99 * std::cos(angle),
         99.99 * std::sin(angle), 0, true},
        {"on a rectangle's edge", Rectangle(10, 10, 0, 0), 10, 5, 0, true},
        {"rectangle's corner by Euclidean distance, out", Rectangle(0, 0, 10, 10), 11, 11, 1.2,
         false},
        {"rectangle's corner by Euclidean distance, in", Rectangle(0, 0, 10, 10), 11, 11, 1.5,
         true},
        {"collapsed rectangle within tolerance", Rectangle(0, 0, 10, 0), 5, 0.5, 0.5, true},
        {"collapsed rectangle beyond tolerance", Rectangle(0, 0, 10, 0), 5, 0.5, 0.4, false},
        {"bow tie lobe", Polygon({0, 0, 10, 10, 10, 0, 0, 10}), 2, 5, 0, true},
        {"between a bow tie's lobes", Polygon({0, 0, 10, 10, 10, 0, 0, 10}), 5, 2, 0, false},
        {"pentagram's centre is outside by even-odd", Pentagram(), 0, 0, 0, false},
        {"pentagram's tip", Pentagram(), 0, 8, 0, true},
        {"repeated vertices change nothing", Polygon({0, 0, 0, 0, 10, 0, 10, 10, 10, 10, 0, 10}), 5,
         5, 0, true},
        {"near a polyline's segment", Polyline({0, 0, 10, 0, 10, 10}), 5, 0.9, 1, true},
        {"a polyline encloses nothing", Polyline({0, 0, 10, 0, 10, 10}), 5, 5, 1, false},
        {"polyline of one vertex", Polyline({3, 3}), 3, 4, 1, true},
        {"polygon without vertices", Polygon({}), 0, 0, 100, false},
        {"negative tolerance counts as none", Rectangle(0, 0, 10, 10), 10, 5, -1, true},
        {"NaN point", Rectangle(0, 0, 10, 10), NaN, 5, 1, false},
        {"NaN tolerance", Rectangle(0, 0, 10, 10), 5, 5, NaN, false},
        {"NaN in the shape", Circle(NaN, 0, 10), 0, 0, 1, false},
        {"infinite shape", Rectangle(0, 0, std::numeric_limits<double>::infinity(), 10), 5, 5, 1,
         false},
        {"huge shape", Rectangle(-1e100, -1e100, 1e100, 1e100), 5, 5, 0, true},
        {"tiny shape", Circle(1e5, 1e5, 1e-9), 1e5 + 1e-10, 1e5, 0, true},
    };
    for (const PickCase& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ShapeHoldsPoint(*row.shape(), row.x, row.y, row.tolerance), row.holds);
    }
}

// One item tested against a region of several shapes, or of none. The expected array is read by
// position, so its column order must agree with the modes array in the test below.
struct RegionCase {
    const char* name;
    ShapeMaker item;
    std::vector<ShapeMaker> region;
    // Within, Crossing, BoundsWithin, BoundsCrossing.
    bool expected[4];
};

TEST(SelectionPredicatesTest, ShapeMatchesRegionInEachMode) {
    // A U: the notch between x 3 and 7 reaches down to y 3.
    const ShapeMaker u = Polygon({0, 0, 10, 0, 10, 10, 7, 10, 7, 3, 3, 3, 3, 10, 0, 10});
    // This maker serves as the region in most rows and as the item in a few, which swaps the roles
    // of the same geometry.
    const ShapeMaker square = Rectangle(0, 0, 10, 10);
    // The columns part where outline and box disagree. The circle at (5, 5) straddles the
    // triangle's slanted edge, so it is not Within, yet its box from 4 to 6 fits the triangle's
    // box from 0 to 10. The rectangle from x 4 to 6 is covered by two region shapes together but
    // by neither alone, so both Within modes refuse it. The pentagram's central hole surrounds the
    // circle of radius 1, leaving only the boxes to cross.
    const RegionCase cases[] = {
        {"inside", Rectangle(2, 2, 4, 4), {square}, {true, true, true, true}},
        {"straddling", Rectangle(8, 8, 12, 12), {square}, {false, true, false, true}},
        {"touching from outside", Rectangle(10, 0, 12, 2), {square}, {false, true, false, true}},
        {"touching from inside", Rectangle(5, 0, 10, 2), {square}, {true, true, true, true}},
        {"apart", Rectangle(11, 0, 12, 2), {square}, {false, false, false, false}},
        {"enclosing the region", square, {Rectangle(4, 4, 6, 6)}, {false, true, false, true}},
        {"circle in a circle", Circle(0, 0, 1), {Circle(0.5, 0, 2)}, {true, true, true, true}},
        {"circle out of a circle",
         Circle(0, 0, 1),
         {Circle(1.5, 0, 2)},
         {false, true, false, true}},
        {"circle in a rectangle", Circle(5, 5, 2), {square}, {true, true, true, true}},
        {"circle over a rectangle's edge", Circle(5, 5, 6), {square}, {false, true, false, true}},
        {"circle centred on a triangle's edge",
         Circle(5, 5, 1),
         {Polygon({0, 0, 10, 0, 0, 10})},
         {false, true, true, true}},
        {"circle region inside a polygon item",
         square,
         {Circle(5, 5, 1)},
         {false, true, false, true}},
        {"segment leaving a concave region between its vertices",
         Polyline({1, 8, 9, 8}),
         {u},
         {false, true, true, true}},
        {"edge running along the region's outline",
         Rectangle(0, 0, 10, 3),
         {u},
         {true, true, true, true}},
        {"spanning two shapes is not within either",
         Rectangle(4, 1, 6, 2),
         {Rectangle(0, 0, 5, 5), Rectangle(5, 0, 10, 5)},
         {false, true, false, true}},
        {"within the second shape",
         Rectangle(6, 1, 7, 2),
         {Rectangle(0, 0, 5, 5), Rectangle(5, 0, 10, 5)},
         {true, true, true, true}},
        {"fence crosses", square, {Polyline({1, -1, 1, 3})}, {false, true, false, true}},
        {"on the fence",
         Polyline({1, 0, 1, 1}),
         {Polyline({1, -1, 1, 3})},
         {true, true, true, true}},
        {"collapsed rectangle inside", Rectangle(2, 5, 8, 5), {square}, {true, true, true, true}},
        {"NaN item", Rectangle(2, NaN, 8, 5), {square}, {false, false, false, false}},
        {"NaN region shape is left out",
         Rectangle(2, 2, 4, 4),
         {Rectangle(NaN, 0, 1, 1), square},
         {true, true, true, true}},
        {"only a NaN region shape",
         Rectangle(2, 2, 4, 4),
         {Rectangle(NaN, 0, 1, 1)},
         {false, false, false, false}},
        {"empty region", Rectangle(2, 2, 4, 4), {}, {false, false, false, false}},
        {"bow tie's hole is not inside",
         Circle(5, 3, 0.5),
         {Polygon({0, 0, 10, 10, 10, 0, 0, 10})},
         {false, false, true, true}},
        {"pentagram item around a pentagon region hole",
         Pentagram(),
         {Circle(0, 0, 1)},
         {false, false, false, true}},
    };
    // The loop uses one index for this array and for the expected columns, so reordering either
    // one alone would compare answers of different modes.
    const SelectionMode modes[] = {SelectionMode::Within, SelectionMode::Crossing,
                                   SelectionMode::BoundsWithin, SelectionMode::BoundsCrossing};
    for (const RegionCase& row : cases) {
        SCOPED_TRACE(row.name);
        const CGeometrySet region = MakeSet(row.region);
        // The item and the region are built once per row and shared by the four calls, so a call
        // that altered either would disturb the modes after it.
        const auto item = row.item();
        for (int m = 0; m < 4; ++m) {
            // The index in the trace names the failing mode, since the row's name alone covers
            // four checks.
            SCOPED_TRACE(m);
            EXPECT_EQ(ShapeMatchesRegion(*item, region, modes[m]), row.expected[m]);
        }
    }
}

} // namespace
} // namespace zeph::test
