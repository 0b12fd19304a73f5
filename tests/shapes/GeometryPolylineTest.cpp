/*
 * Checks an open line of points, which is stored exactly as given and gets none of the ring
 * treatment a polygon has. Indices and ranges must name existing points, and a repeated first
 * point survives construction and cloning. Equality needs the same kind of shape and the same
 * points in the same order. The last test writes a line as XML and reads that text back, so both
 * directions must agree on the format.
 */
#include <ZephSelection/geometry/PointStrip.h>
#include <ZephSelection/shapes/GeometryPolygon.h>
#include <ZephSelection/shapes/GeometryPolyline.h>

#include "ShapeTestSupport.h"
#include "support/AllocationFailure.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <span>
#include <vector>

namespace zeph::test {
namespace {

constexpr double Missing = CPointStrip::MissingPointValue;
const std::vector<double> Corner = {0, 0, 10, 0, 10, 10};

CGeometryPolyline MakeCorner() {
    return CGeometryPolyline(Corner.data(), 3);
}

TEST(GeometryPolylineTest, KeepsEveryPointAsGiven) {
    const double closed[] = {0, 0, 10, 0, 10, 10, 0, 0};
    EXPECT_EQ(CGeometryPolyline(closed, 4).PointCount(), 4);
    // The span covers eight doubles, which make four points.
    EXPECT_EQ(CGeometryPolyline(std::span<const double>(closed)).PointCount(), 4);
    const CPointStrip strip(closed, 4);
    EXPECT_EQ(CGeometryPolyline(strip).PointCount(), 4);
    // With a null array the count of 4 is disregarded and the line is empty.
    EXPECT_EQ(CGeometryPolyline(nullptr, 4).PointCount(), 0);
    EXPECT_EQ(CGeometryPolyline().PointCount(), 0);
}

TEST(GeometryPolylineTest, IndicesDoNotWrap) {
    CGeometryPolyline polyline = MakeCorner();
    double x = 0;
    double y = 0;
    // Index 3 is one past the end and is refused, where a three-vertex polygon would return its
    // first vertex. The outputs are still set to Missing.
    EXPECT_FALSE(polyline.GetPoint(3, x, y));
    EXPECT_EQ(x, Missing);
    EXPECT_TRUE(polyline.GetPoint(2, x, y));
    EXPECT_EQ(y, 10.0);
    EXPECT_FALSE(polyline.SetPoint(3, 1, 1));
    EXPECT_TRUE(polyline.SetPoint(0, 1, 1));

    std::vector<double> xy(8, -7);
    // Four is one more than the line holds. A polygon would add its closing vertex here, but a
    // line has none to offer.
    polyline.GetPoints(xy.data(), 4);
    EXPECT_EQ(xy, std::vector<double>(8, -7)) << "more than there are: nothing written";
    polyline.GetPoints(xy.data(), 2);
    EXPECT_EQ(xy, (std::vector<double>{1, 1, 10, 0, -7, -7, -7, -7}));
    // Start 2 with count 2 would need point 3, so the range is refused. Start 1 with count 2 ends
    // exactly at the last point.
    EXPECT_FALSE(polyline.GetPoints(xy.data(), 2, 2));
    EXPECT_TRUE(polyline.GetPoints(xy.data(), 1, 2));
    EXPECT_TRUE(polyline.SetPoints(xy.data(), 0, 2));
    EXPECT_FALSE(polyline.SetPoints(nullptr, 0, 2));
}

TEST(GeometryPolylineTest, EqualsNeedsTheSameOrder) {
    const double forward[] = {0, 0, 10, 0};
    const double backward[] = {10, 0, 0, 0};
    const CGeometryPolyline polyline(forward, 2);
    EXPECT_TRUE(polyline.Equals(CGeometryPolyline(forward, 2)));
    EXPECT_FALSE(polyline.Equals(CGeometryPolyline(backward, 2)));
    EXPECT_FALSE(polyline.Equals(CGeometryPolyline(Corner.data(), 3)));
    // The same two points held as a polygon are not equal to the line.
    EXPECT_FALSE(polyline.Equals(CGeometryPolygon(forward, 2)));
    EXPECT_TRUE(CGeometryPolyline().Equals(CGeometryPolyline()));
}

TEST(GeometryPolylineTest, TessellateLeavesTheOutlineOpen) {
    CPointStrip strip;
    ASSERT_TRUE(MakeCorner().Tessellate(strip, nullptr));
    // Three points in, three out: no segment leads back to (0, 0).
    EXPECT_EQ(PointsOf(strip), (Points{{0, 0}, {10, 0}, {10, 10}}));
    CPointStrip none;
    EXPECT_TRUE(CGeometryPolyline().Tessellate(none, nullptr));
    EXPECT_EQ(none.Count(), 0);
}

TEST(GeometryPolylineTest, CloneKeepsAClosingPointAndReportsRefusedStorage) {
    const double closed[] = {0, 0, 10, 0, 0, 0};
    const CGeometryPolyline polyline(closed, 3);
    const std::unique_ptr<CMemberObject> clone(&polyline.Clone());
    // Equality holds because the copy keeps the final (0, 0), unlike a polygon's clone, which
    // would drop it.
    EXPECT_TRUE(clone->Equals(polyline));
    // Declared after the first clone, which has to succeed. The guard lasts until the end of the
    // test.
    CScopedAllocationFailure refuse;
    EXPECT_THROW(static_cast<void>(polyline.Clone()), std::bad_alloc);
}

TEST(GeometryPolylineTest, DocumentHoldsThePointStripBody) {
    const double point[] = {2, 3};
    CRecordingStream stream;
    EXPECT_EQ(CGeometryPolyline(point, 1).Serialize(&stream), S_OK);
    EXPECT_EQ(Narrow(stream.Text()), "<l xy=\"1\"><x>2</x><y>3</y></l>");
    EXPECT_EQ(CGeometryPolyline().Serialize(nullptr), E_POINTER);

    // The extra element after the line shows where reading stops: the parser must end up on it,
    // having consumed the line and nothing more.
    const std::unique_ptr<CXmlParser> parser = ParserOn(Narrow(stream.Text()) + "<after/>");
    CGeometryPolyline polyline;
    ASSERT_EQ(polyline.Deserialize(parser.get()), S_OK);
    EXPECT_TRUE(polyline.Equals(CGeometryPolyline(point, 1)));
    EXPECT_EQ(Narrow(parser->Current().Contents()), "<after/>");

    const std::unique_ptr<CXmlParser> polygon = ParserOn("<p xy=\"0\"></p>");
    // A polygon element is refused because of its tag, even though its body has the same form.
    EXPECT_EQ(polyline.Deserialize(polygon.get()), E_FAIL);
    EXPECT_EQ(polyline.Deserialize(nullptr), E_POINTER);
}

} // namespace
} // namespace zeph::test
