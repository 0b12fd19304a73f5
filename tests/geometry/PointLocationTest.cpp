/*
 * Runs point and segment queries against outlines and compares the answers with tables of worked
 * cases, then with a brute-force reference on random outlines. The tables hold each query beside
 * its expected answer; the two tables of segment queries share one checking helper and differ in
 * the walk they pass to it. A closed square and a closed triangle serve the tables, and dropping
 * the square's last point gives an open variant. Segment i starts at point i, and -1 stands for no
 * segment.
 */
#include <ZephSelection/geometry/PointLocation.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <span>
#include <vector>

namespace zeph {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The closed square (0, 0), (10, 0), (10, 10), (0, 10), (0, 0).
const std::vector<CStripPoint> kSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
// The closed triangle (0, 0), (10, 10), (20, 0), (0, 0).
const std::vector<CStripPoint> kTriangle = {{0, 0}, {10, 10}, {20, 0}, {0, 0}};

// A segment query from (x1, y1) to (x2, y2) starting at segment `start`, and what it should
// meet: the segment (-1 for none) and, on a hit, the point (x, y).
struct SegmentQueryRow {
    const char* name;
    double x1, y1, x2, y2;
    std::ptrdiff_t start;
    std::ptrdiff_t segment;
    double x, y;
};

// Each row's query through `walk` gives the row's segment and, on a hit, its point.
template <class Walk>
void ExpectSegmentHits(std::span<const SegmentQueryRow> rows, Walk&& walk) {
    for (const SegmentQueryRow& row : rows) {
        SCOPED_TRACE(row.name);
        const SegmentHit hit = walk(row);
        EXPECT_EQ(hit.segment, row.segment);
        // On a miss the row's x and y are mere fillers, so only the segment is compared.
        if (hit.Hit()) {
            EXPECT_DOUBLE_EQ(hit.x, row.x);
            EXPECT_DOUBLE_EQ(hit.y, row.y);
        }
    }
}

TEST(PointLocationTest, RelationshipToPointNamesTheDecidingSegment) {
    // Without the repeated first point three segments remain and the left edge is gone. The rows
    // refer to their outlines instead of copying them, so this vector has to outlive them.
    const std::vector<CStripPoint> openSquare(kSquare.begin(), kSquare.end() - 1);
    struct Row {
        const char* name;
        const std::vector<CStripPoint>& outline;
        double x, y;
        CPointStrip::PointRelationship relationship;
        std::ptrdiff_t segment;
    };
    // Where two segments share a point, the lower index is expected: (10, 10) belongs to 1 and 2
    // and gives 1. The triangle's slope is y = x, so at x = 5 the two band queries lie 0.3 above
    // and 0.4 below it and still count as on the edge. The index is -1 when neither an edge nor a
    // vertex decided.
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
        const RayLocation location = RelationshipToPoint(row.outline, row.x, row.y);
        EXPECT_EQ(location.relationship, row.relationship);
        EXPECT_EQ(location.segment, row.segment);
    }
}

TEST(PointLocationTest, FewerThanTwoPointsHoldNothing) {
    // The lone point equals the query point and lies on the query segment, yet neither query finds
    // it, as one point makes no segment.
    const std::vector<CStripPoint> one = {{5, 5}};
    for (const std::span<const CStripPoint> points :
         {std::span<const CStripPoint>(), std::span<const CStripPoint>(one)}) {
        EXPECT_EQ(RelationshipToPoint(points, 5, 5).relationship, CPointStrip::PointOutside);
        EXPECT_FALSE(IntersectsSegment(points, 0, 0, 10, 10).Hit());
    }
}

TEST(PointLocationTest, IntersectsSegmentGivesTheIntersectionBeforeTruncation) {
    // The horizontal at 2.5 meets segment 0 at x = 2.5 and segment 1 at x = 20 - 2.5 = 17.5, so
    // the start decides which is found. (3, 3.9) is 0.9 above the slope and hits, while (3, 4.5)
    // is 1.5 above and misses. The collinear row is a hit too, but its point, the origin, lies
    // outside the query segment.
    const SegmentQueryRow rows[] = {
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
    ExpectSegmentHits(rows, [](const SegmentQueryRow& row) {
        return IntersectsSegment(kTriangle, row.x1, row.y1, row.x2, row.y2, row.start);
    });
}

// The strip answers through the same walk over its own points, truncating the intersection.
TEST(PointLocationTest, TheStripForwardsToTheWalks) {
    std::vector<double> xy;
    for (const CStripPoint p : kTriangle) {
        xy.push_back(p.x);
        xy.push_back(p.y);
    }
    // The constructor takes x and y in turn and a count of points: 8 doubles, 4 points.
    CPointStrip strip(xy.data(), static_cast<int>(kTriangle.size()));
    ASSERT_EQ(strip.Points().size(), kTriangle.size());
    EXPECT_EQ(strip.Points().data()[2], kTriangle[2]);
    EXPECT_TRUE(CPointStrip().Points().empty());

    int segment = -1;
    double x = 0;
    double y = 0;
    ASSERT_TRUE(strip.IntersectsSegment(0, 2.5, 20, 2.5, &segment, &x, &y, 1));
    const SegmentHit hit = IntersectsSegment(strip.Points(), 0, 2.5, 20, 2.5, 1);
    EXPECT_EQ(segment, hit.segment);
    // 17.5 and 2.5 lose their fractions here, while `hit` keeps them; rounding to nearest would
    // have given 18.
    EXPECT_EQ(x, 17.0);
    EXPECT_EQ(y, 2.0);
    EXPECT_EQ(strip.RelationshipToPoint(5, 4.4),
              RelationshipToPoint(strip.Points(), 5, 4.4).relationship);
}

TEST(PointLocationTest, LocateMeasuresTrueDistanceInTheCallersUnits) {
    const std::vector<CStripPoint> openSquare(kSquare.begin(), kSquare.end() - 1);
    using enum OutlineLocation;
    struct Row {
        const char* name;
        const std::vector<CStripPoint>& outline;
        OutlineForm form;
        double x, y, tolerance;
        OutlineLocation location;
    };
    // Distance is straight-line: (10.3, 10.3) is about 0.42 from the corner and counts as on it,
    // while (10.4, 10.4) is about 0.57 away and is outside, though each axis differs by only 0.4.
    // Beside the slope, (5.1, 5) lies about 0.07 away and (5.2, 5) about 0.14, on either side of
    // the tolerance of 0.1. A vertex outranks the edges that meet there, as at (0, 0) with no
    // tolerance.
    const Row rows[] = {
        {"inside", kSquare, OutlineForm::Strip, 5, 5, 0.5, Inside},
        {"outside", kSquare, OutlineForm::Strip, 15, 5, 0.5, Outside},
        {"just below the bottom edge", kSquare, OutlineForm::Strip, 5, -0.3, 0.5, OnOutline},
        {"just above the top edge", kSquare, OutlineForm::Strip, 5, 10.4, 0.5, OnOutline},
        {"just right of the right edge", kSquare, OutlineForm::Strip, 10.4, 5, 0.5, OnOutline},
        {"near a corner by distance", kSquare, OutlineForm::Strip, 10.3, 10.3, 0.5, OnVertex},
        {"within both axis distances, not the distance", kSquare, OutlineForm::Strip, 10.4, 10.4,
         0.5, Outside},
        {"a tolerance of a thousandth", kSquare, OutlineForm::Strip, -0.0003, 5, 0.001, OnOutline},
        {"beyond a tolerance of a thousandth", kSquare, OutlineForm::Strip, 0.002, 5, 0.001,
         Inside},
        {"exactly on an edge with no tolerance", kSquare, OutlineForm::Strip, 5, 0, 0, OnOutline},
        {"exactly on a vertex with no tolerance", kSquare, OutlineForm::Strip, 0, 0, 0, OnVertex},
        {"a negative tolerance counts as none", kSquare, OutlineForm::Strip, 5, 0.1, -1, Inside},
        {"a NaN tolerance counts as none", kSquare, OutlineForm::Strip, 5, 0.1, kNaN, Inside},
        {"a NaN query", kSquare, OutlineForm::Strip, kNaN, 5, 1, Outside},
        {"an open strip encloses nothing", openSquare, OutlineForm::Strip, 5, 5, 0.5, Outside},
        {"an open ring is closed", openSquare, OutlineForm::Ring, 5, 5, 0.5, Inside},
        {"on the ring's closing segment", openSquare, OutlineForm::Ring, 0, 5, 0, OnOutline},
        {"a line encloses nothing", kSquare, OutlineForm::Line, 5, 5, 0.5, Outside},
        {"on the slope of the triangle", kTriangle, OutlineForm::Strip, 5.1, 5, 0.1, OnOutline},
        {"beside the slope of the triangle", kTriangle, OutlineForm::Strip, 5.2, 5, 0.1, Inside},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Locate(row.outline, row.x, row.y, row.tolerance, row.form), row.location);
    }
}

TEST(PointLocationTest, NearestSegmentFindsTheFirstOfTheNearest) {
    const std::vector<CStripPoint> openSquare(kSquare.begin(), kSquare.end() - 1);
    // Segments 0 and 1 both touch the NaN point, so segment 2 is the first that can be measured;
    // it lies 5 from (5, 1), at (10, 1).
    const std::vector<CStripPoint> withNaN = {{0, 0}, {kNaN, 0}, {10, 0}, {10, 10}};
    struct Row {
        const char* name;
        const std::vector<CStripPoint>& outline;
        OutlineForm form;
        double x, y;
        std::ptrdiff_t segment;
        double distance, nearX, nearY;
    };
    // A tie goes to the lower index. (12, 13) is nearest to (10, 10), where segments 1 and 2 meet,
    // at the square root of 4 + 9. From (-1, 5) the open strip offers (0, 0) and (0, 10), each the
    // square root of 26 away, so segment 0 wins over 2; the ring adds segment 3 at distance 1.
    const Row rows[] = {
        {"below an edge", kSquare, OutlineForm::Strip, 5, -2, 0, 2, 5, 0},
        {"beyond a corner: the first segment that ends there", kSquare, OutlineForm::Strip, 12, 13,
         1, 3.605551275463989, 10, 10},
        {"inside, nearest the left edge", kSquare, OutlineForm::Strip, 1, 4, 3, 1, 0, 4},
        {"the open strip has no left edge: the first of two as near", openSquare,
         OutlineForm::Strip, -1, 5, 0, 5.0990195135927845, 0, 0},
        {"the ring's closing segment", openSquare, OutlineForm::Ring, -1, 5, 3, 1, 0, 5},
        {"segments with NaN are passed over", withNaN, OutlineForm::Strip, 5, 1, 2, 5, 10, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const SegmentDistance nearest = NearestSegment(row.outline, row.x, row.y, row.form);
        EXPECT_EQ(nearest.segment, row.segment);
        EXPECT_DOUBLE_EQ(nearest.distance, row.distance);
        EXPECT_DOUBLE_EQ(nearest.x, row.nearX);
        EXPECT_DOUBLE_EQ(nearest.y, row.nearY);
    }
    EXPECT_EQ(NearestSegment({}, 0, 0).segment, -1);
    // With a NaN query no segment is the nearest: the index is -1 and the distance is infinity,
    // not NaN.
    EXPECT_EQ(NearestSegment(kSquare, kNaN, 0).segment, -1);
    EXPECT_TRUE(std::isinf(NearestSegment(kSquare, kNaN, 0).distance));
}

TEST(PointLocationTest, FirstIntersectionMeetsExactly) {
    // No tolerance applies here: (3, 3.9), a hit for IntersectsSegment, is a miss. Queries along
    // the slope get the first shared point as seen from the query's start: (2, 2) when it starts
    // inside, (0, 0) when it comes from (-2, -2), and none when it ends before reaching the
    // segment.
    const SegmentQueryRow rows[] = {
        {"crossing the first segment", 0, 2.5, 20, 2.5, 0, 0, 2.5, 2.5},
        {"from segment 1 on", 0, 2.5, 20, 2.5, 1, 1, 17.5, 2.5},
        {"a crossing between whole numbers", 0, 10, 10, 0, 0, 0, 5, 5},
        {"a point on a segment", 3, 3, 3, 3, 0, 0, 3, 3},
        {"a point near a segment is no hit", 3, 3.9, 3, 3.9, 0, -1, 0, 0},
        {"collinear from inside: the query's start", 2, 2, 4, 4, 0, 0, 2, 2},
        {"collinear from beyond: the nearest end", -2, -2, 4, 4, 0, 0, 0, 0},
        {"collinear apart", -4, -4, -2, -2, 0, -1, 0, 0},
        {"touching the apex: the first segment that meets there", 10, 10, 15, 20, 0, 0, 10, 10},
        {"ending on a segment", 5, 0, 5, -3, 0, 2, 5, 0},
        {"a NaN query", kNaN, 0, 1, 1, 0, -1, 0, 0},
        {"start beyond the segments", 0, 2.5, 20, 2.5, 3, -1, 0, 0},
    };
    ExpectSegmentHits(rows, [](const SegmentQueryRow& row) {
        return FirstIntersection(kTriangle, row.x1, row.y1, row.x2, row.y2, row.start);
    });
}

// Against a straightforward reference: every vertex and segment measured, and the crossing
// number of a horizontal ray, on random outlines at random points.
TEST(PointLocationTest, LocateAgreesWithPlainMeasuresOnRandomOutlines) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> coordinate(-100, 100);
    for (int round = 0; round < 200; ++round) {
        // From 3 to 42 points, to which the closing point is added. The edges may cross one
        // another, which the parity of crossings can still judge.
        std::vector<CStripPoint> outline(3 + round % 40);
        for (CStripPoint& p : outline) {
            p = {coordinate(random), coordinate(random)};
        }
        outline.push_back(outline.front());
        for (int query = 0; query < 50; ++query) {
            const double x = coordinate(random);
            const double y = coordinate(random);
            const double tolerance = query % 5 == 0 ? 0.0 : 3.0;
            double vertex = std::numeric_limits<double>::infinity();
            double segment = vertex;
            bool inside = false;
            for (std::size_t i = 0; i + 1 < outline.size(); ++i) {
                const CStripPoint p = outline[i];
                const CStripPoint q = outline[i + 1];
                vertex = std::min(vertex, std::hypot(x - p.x, y - p.y));
                const double dx = q.x - p.x;
                const double dy = q.y - p.y;
                // How far along from p to q the nearest point lies, held to the segment's ends:
                // from (0, 0) to (10, 0), a query at (12, 5) gives 1.2, clamped to 1, so (10, 0)
                // is measured. p and q must differ, or the divisor is zero.
                const double t =
                    std::clamp(((x - p.x) * dx + (y - p.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
                segment = std::min(segment, std::hypot(x - p.x - t * dx, y - p.y - t * dy));
                // Counts crossings of a ray towards larger x. Using > for both ends treats a
                // vertex at the ray's height alike in its two segments, and horizontal segments
                // fail the first test, before dy divides.
                if ((p.y > y) != (q.y > y) && x < p.x + (y - p.y) * dx / dy) {
                    inside = !inside;
                }
            }
            // Points within rounding of the tolerance's edge may fall either way.
            if (std::fabs(vertex - tolerance) < 1e-9 || std::fabs(segment - tolerance) < 1e-9) {
                continue;
            }
            // The order matters: each vertex is an end of a segment, so a point near a vertex is
            // near a segment too, and testing the segment first would hide OnVertex.
            const OutlineLocation expected = vertex <= tolerance    ? OutlineLocation::OnVertex
                                             : segment <= tolerance ? OutlineLocation::OnOutline
                                             : inside               ? OutlineLocation::Inside
                                                                    : OutlineLocation::Outside;
            ASSERT_EQ(Locate(outline, x, y, tolerance), expected)
                << "round " << round << " at (" << x << ", " << y << ")";
            EXPECT_NEAR(NearestSegment(outline, x, y).distance, segment, 1e-9);
        }
    }
}

} // namespace
} // namespace zeph
