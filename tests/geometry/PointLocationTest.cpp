#include <ZephSelection/geometry/PointLocation.h>

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace zeph {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The closed square (0, 0), (10, 0), (10, 10), (0, 10), (0, 0).
const std::vector<CStripPoint> kSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
// The closed triangle (0, 0), (10, 10), (20, 0), (0, 0).
const std::vector<CStripPoint> kTriangle = {{0, 0}, {10, 10}, {20, 0}, {0, 0}};

TEST(PointLocationTest, RelationshipToPointNamesTheDecidingSegment) {
    const std::vector<CStripPoint> openSquare(kSquare.begin(), kSquare.end() - 1);
    struct Row {
        const char* name;
        const std::vector<CStripPoint>& outline;
        double x, y;
        CPointStrip::PointRelationship relationship;
        std::ptrdiff_t segment;
    };
    const Row rows[] = {
        {"inside", kSquare, 5, 5, CPointStrip::PointInside, -1},
        {"outside", kSquare, 15, 5, CPointStrip::PointOutside, -1},
        {"first corner, on segment 0 before the closing one", kSquare, 0, 0,
         CPointStrip::PointOnVertex, 0},
        {"far corner, end of segment 1", kSquare, 10, 10, CPointStrip::PointOnVertex, 1},
        {"bottom edge", kSquare, 5, 0, CPointStrip::PointOnEdge, 0},
        {"left edge, the closing segment", kSquare, 0, 5, CPointStrip::PointOnEdge, 3},
        {"within the band above the slope", kTriangle, 5, 5.3, CPointStrip::PointOnEdge, 0},
        {"within the band below the slope", kTriangle, 5, 4.6, CPointStrip::PointOnEdge, 0},
        {"open strip, odd crossings", openSquare, 5, 5, CPointStrip::PointUndetermined, -1},
        {"NaN query", kSquare, kNaN, 5, CPointStrip::PointOutside, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const CRayLocation location = RelationshipToPoint(row.outline, row.x, row.y);
        EXPECT_EQ(location.relationship, row.relationship);
        EXPECT_EQ(location.segment, row.segment);
    }
}

TEST(PointLocationTest, FewerThanTwoPointsHoldNothing) {
    const std::vector<CStripPoint> one = {{5, 5}};
    for (const std::span<const CStripPoint> points :
         {std::span<const CStripPoint>(), std::span<const CStripPoint>(one)}) {
        EXPECT_EQ(RelationshipToPoint(points, 5, 5).relationship, CPointStrip::PointOutside);
        EXPECT_FALSE(IntersectsSegment(points, 0, 0, 10, 10).Hit());
    }
}

TEST(PointLocationTest, IntersectsSegmentGivesTheIntersectionBeforeTruncation) {
    struct Row {
        const char* name;
        double x1, y1, x2, y2;
        std::ptrdiff_t start;
        std::ptrdiff_t segment;
        double x, y;
    };
    const Row rows[] = {
        {"crossing the first segment", 0, 2.5, 20, 2.5, 0, 0, 2.5, 2.5},
        {"from segment 1 on", 0, 2.5, 20, 2.5, 1, 1, 17.5, 2.5},
        {"a point query gives the point", 3, 3.9, 3, 3.9, 0, 0, 3, 3.9},
        {"collinear: parallel lines give the origin", 2, 2, 4, 4, 0, 0, 0, 0},
        {"through the apex: the first segment that meets there", 10, 10, 15, 20, 0, 0, 10, 10},
        {"beyond the tolerance", 3, 4.5, 3, 4.5, 0, -1, 0, 0},
        {"start at the segment count", 0, 2.5, 20, 2.5, 3, -1, 0, 0},
        {"negative start", 0, 2.5, 20, 2.5, -1, -1, 0, 0},
        {"NaN query", 0, kNaN, 20, 2.5, 0, -1, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const CSegmentHit hit =
            IntersectsSegment(kTriangle, row.x1, row.y1, row.x2, row.y2, row.start);
        EXPECT_EQ(hit.segment, row.segment);
        if (hit.Hit()) {
            EXPECT_DOUBLE_EQ(hit.x, row.x);
            EXPECT_DOUBLE_EQ(hit.y, row.y);
        }
    }
}

// The strip answers through the same walk over its own points, truncating the intersection.
TEST(PointLocationTest, TheStripForwardsToTheWalks) {
    std::vector<double> xy;
    for (const CStripPoint p : kTriangle) {
        xy.push_back(p.x);
        xy.push_back(p.y);
    }
    CPointStrip strip(xy.data(), static_cast<int>(kTriangle.size()));
    ASSERT_EQ(strip.Points().size(), kTriangle.size());
    EXPECT_EQ(strip.Points().data()[2], kTriangle[2]);
    EXPECT_TRUE(CPointStrip().Points().empty());

    int segment = -1;
    double x = 0;
    double y = 0;
    ASSERT_TRUE(strip.IntersectsSegment(0, 2.5, 20, 2.5, &segment, &x, &y, 1));
    const CSegmentHit hit = IntersectsSegment(strip.Points(), 0, 2.5, 20, 2.5, 1);
    EXPECT_EQ(segment, hit.segment);
    EXPECT_EQ(x, 17.0);
    EXPECT_EQ(y, 2.0);
    EXPECT_EQ(strip.RelationshipToPoint(5, 4.4),
              RelationshipToPoint(strip.Points(), 5, 4.4).relationship);
}

} // namespace
} // namespace zeph
