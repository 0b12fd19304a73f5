/*
 * Checks that a CPreparedOutline gives the same answers as the free functions that walk the
 * outline, over shapes chosen to strain an index. Cases builds the outlines, Queries derives
 * points from each one, and the parameterised test puts every point to both sides and compares the
 * results exactly, counting NaN as equal to NaN. Each case also states whether an index is
 * expected, so an outline that changes category fails even when its answers still agree. Two plain
 * tests follow: one takes a CPointStrip as the reference, the other covers outlines of zero, one
 * and five points.
 */
#include <ZephSelection/geometry/PointLocation.h>
#include <ZephSelection/geometry/PreparedOutline.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

namespace zeph {
namespace {

using Outline = std::vector<CStripPoint>;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Needs at least one point, since front() of an empty vector is undefined. The outline is taken by
// value, so the caller's copy stays open.
Outline Closed(Outline outline) {
    outline.push_back(outline.front());
    return outline;
}

// A ring of `points` points around the origin whose radius follows `radius(angle)`, rounded
// to a grid of `step` so that many vertices share coordinates.
Outline Radial(int points, double step, const std::function<double(double)>& radius) {
    Outline outline;
    for (int i = 0; i < points; ++i) {
        const double angle = 2 * std::numbers::pi * i / points;
        const double r = radius(angle);
        // Rounding can also merge neighbours into zero-length segments: with 4000 points, radius
        // 100 and step 0.5, point 1 is near (100, 0.157) and lands on (100, 0), the same as point
        // 0.
        outline.push_back({std::round(r * std::cos(angle) / step) * step,
                           std::round(r * std::sin(angle) / step) * step});
    }
    return Closed(outline);
}

struct COutlineCase {
    const char* name;
    Outline outline;
    // The expected IsIndexed() of the prepared outline, which has to be revised if the rule for
    // building an index changes.
    bool indexed;
};

std::vector<COutlineCase> Cases() {
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<COutlineCase> cases;
    cases.push_back({"star of 50 lobes on a 0.1 grid",
                     Radial(4000, 0.1, [](double a) { return 100 + 40 * std::sin(50 * a); }),
                     true});
    {
        // Every 80th vertex far out: long segments beside short ones.
        Outline spikes = Radial(4000, 0.5, [](double) { return 100.0; });
        // Starting at 40 and stopping before the last point leaves both ends alone, so the ring
        // stays closed. Indexes 40, 120, ... 3960 give 50 spikes reaching about 400 from the
        // origin.
        for (std::size_t i = 40; i + 1 < spikes.size(); i += 80) {
            spikes[i] = {spikes[i].x * 4, spikes[i].y * 4};
        }
        cases.push_back({"spikes", spikes, true});
        Outline dense =
            Radial(2000, 0.5, [](double a) { return std::fmod(a * 1000, 7) < 1 ? 400.0 : 20.0; });
        cases.push_back({"spikes too dense to index", dense, false});
    }
    {
        // The radius grows from 0 to about 450, so the first few points all round to the origin.
        // The open form ends far from its start; closing it adds one long segment back across the
        // turns.
        Outline spiral;
        for (int i = 0; i < 3000; ++i) {
            const double angle = i * 0.05;
            spiral.push_back(
                {std::round(angle * 3 * std::cos(angle)), std::round(angle * 3 * std::sin(angle))});
        }
        cases.push_back({"open spiral on whole numbers", spiral, true});
        cases.push_back({"closed spiral", Closed(spiral), true});
    }
    {
        Outline zigzag;
        // Pairs share a height: (0, 0), (100, 0), (0, 1), (100, 1) and so on, so level segments
        // alternate with slightly slanted ones, all spanning the full width.
        for (int i = 0; i < 2000; ++i) {
            zigzag.push_back({i % 2 == 0 ? 0.0 : 100.0, static_cast<double>(i / 2)});
        }
        zigzag.push_back({-10, 1000});
        cases.push_back({"zig-zag", Closed(zigzag), true});
    }
    {
        // A comb: long vertical teeth joined by horizontal runs, with collinear points on
        // every run.
        Outline comb;
        for (int tooth = 0; tooth < 200; ++tooth) {
            const double x = tooth * 4.0;
            for (int k = 0; k <= 5; ++k) {
                comb.push_back({x, 20.0 * k});
            }
            // Coming back down 2 to the right makes the tooth's second side; the next tooth starts
            // 4 along at height 0, which gives the short horizontal run between them.
            for (int k = 5; k >= 0; --k) {
                comb.push_back({x + 2, 20.0 * k});
            }
        }
        comb.push_back({800, -10});
        comb.push_back({0, -10});
        cases.push_back({"long horizontal and vertical runs", Closed(comb), true});
    }
    {
        // The ring is already closed, so its doubled form starts and ends on the same point
        // without Closed. Every other segment has zero length.
        Outline repeated;
        const Outline ring = Radial(700, 1, [](double a) { return 50 + 10 * std::cos(7 * a); });
        for (const CStripPoint p : ring) {
            repeated.push_back(p);
            repeated.push_back(p);
        }
        cases.push_back({"every vertex repeated", repeated, true});
    }
    {
        // Consecutive points jump far across the box, as in (0, 0), (37, 61), (74, 25), (10, 86),
        // so most segments are long and overlap many others.
        Outline modular;
        for (int i = 0; i < 3000; ++i) {
            modular.push_back(
                {static_cast<double>((i * 37) % 101), static_cast<double>((i * 61) % 97)});
        }
        cases.push_back({"vertices of a modular sequence", Closed(modular), false});
    }
    {
        // Here x creeps forward and y climbs by one every ten points; only the wrap at each
        // multiple of 300 makes a long step back.
        Outline modular;
        for (int i = 0; i < 3000; ++i) {
            modular.push_back({static_cast<double>(i % 300 + (i * 7) % 5),
                               static_cast<double>((i * 13) % 11 + i / 10)});
        }
        cases.push_back({"a slow modular walk", Closed(modular), true});
    }
    {
        Outline withNaN = Radial(1500, 0.25, [](double a) { return 30 + 5 * std::sin(9 * a); });
        // The step of 97 is odd, so the index changes parity each time and NaN falls in y at 17, x
        // at 114, y at 211. No point loses both coordinates here, and the closing point is left
        // alone.
        for (std::size_t i = 17; i + 1 < withNaN.size(); i += 97) {
            (i % 2 == 0 ? withNaN[i].x : withNaN[i].y) = kNaN;
        }
        cases.push_back({"NaN coordinates", withNaN, true});
        Outline nanStart = withNaN;
        nanStart.front() = {kNaN, kNaN};
        cases.push_back({"NaN at the start, so never closed", nanStart, true});
        // Points between two NaN points belong to no segment, but are vertices for Locate.
        Outline lone = withNaN;
        // Only even indexes change, so the odd points from 301 to 337 keep their own coordinates
        // but have a NaN neighbour on each side.
        for (std::size_t i = 300; i < 340; i += 2) {
            lone[i].x = kNaN;
        }
        cases.push_back({"points of no segment between NaN points", lone, true});
    }
    {
        Outline scribble;
        for (int i = 0; i < 3000; ++i) {
            // Braced initialisers are evaluated left to right, so x takes the first draw and y the
            // second. With plain function arguments the order would be unspecified.
            scribble.push_back({std::floor(1000 * unit(random)), std::floor(1000 * unit(random))});
        }
        cases.push_back({"scribble", Closed(scribble), false});
    }
    {
        Outline small;
        for (int i = 0; i < 20; ++i) {
            small.push_back({static_cast<double>(i), static_cast<double>(i % 3)});
        }
        cases.push_back({"too short to index", Closed(small), false});
    }
    {
        Outline wild = Radial(500, 1, [](double) { return 100; });
        wild[100].x = std::numeric_limits<double>::infinity();
        cases.push_back({"an infinite coordinate", wild, false});
    }
    return cases;
}

// Query points that test each rule at its edge: vertices themselves, points straight above
// and below vertices, at the edge band's limits, on segments, and anywhere in the box.
std::vector<CStripPoint> Queries(const Outline& outline, std::mt19937_64& random) {
    // Needs an outline of at least two points, one of them finite: otherwise the bounds stay
    // inverted, and size() - 2 below wraps round for shorter outlines.
    double minX = 1e300;
    double minY = 1e300;
    double maxX = -1e300;
    double maxY = -1e300;
    for (const CStripPoint p : outline) {
        // An infinite or NaN coordinate in the bounds would give the distributions below an
        // invalid range.
        if (std::isfinite(p.x) && std::isfinite(p.y)) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    }
    const double spanX = maxX - minX;
    const double spanY = maxY - minY;
    std::uniform_real_distribution<double> x(minX - 0.1 * spanX, maxX + 0.1 * spanX);
    std::uniform_real_distribution<double> y(minY - 0.1 * spanY, maxY + 0.1 * spanY);
    std::uniform_int_distribution<std::size_t> pick(0, outline.size() - 2);
    // Cycled by k, these include 0.5 and a value just past it, so a comparison at that limit that
    // is strict on one side only shows up.
    const double offsets[] = {0, 0.5, -0.5, 0.25, -0.75, 1, -3, 0.5000001};
    std::vector<CStripPoint> queries;
    for (int k = 0; k < 600; ++k) {
        queries.push_back({x(random), y(random)});
        // Whole-number points often fall exactly on vertices and level segments of the outlines
        // built on whole numbers.
        queries.push_back({std::round(x(random)), std::round(y(random))});
        const std::size_t i = pick(random);
        const CStripPoint p = outline[i];
        const CStripPoint q = outline[i + 1];
        const double offset = offsets[k % std::size(offsets)];
        queries.push_back({p.x, p.y + offset});
        queries.push_back({(p.x + q.x) / 2, (p.y + q.y) / 2 + offset});
        queries.push_back({p.x + 0.5 * offset, p.y});
    }
    queries.push_back({0.0, 0.0});
    // Negative zero equals zero but differs in sign, which matters to code that looks at the sign
    // bit or divides by it.
    queries.push_back({-0.0, 5.0});
    queries.push_back({kNaN, 0});
    const double infinity = std::numeric_limits<double>::infinity();
    // Squaring 1e300 overflows to infinity, so the distant finite points test overflow as well as
    // the truly infinite ones do.
    for (const double distant : {infinity, -infinity, 1e300, -1e300}) {
        queries.push_back({distant, (minY + maxY) / 2});
        queries.push_back({(minX + maxX) / 2, distant});
    }
    return queries;
}

class PreparedOutlineTest : public testing::TestWithParam<COutlineCase> {};

TEST_P(PreparedOutlineTest, AnswersExactlyAsTheWalk) {
    const Outline& outline = GetParam().outline;
    const CPreparedOutline prepared(outline);
    EXPECT_EQ(prepared.IsIndexed(), GetParam().indexed);
    // The memory limit is 24 bytes per point, for example 96,024 for a ring of 4001 points, and it
    // holds for outlines without an index too.
    EXPECT_LE(prepared.IndexBytes(), 24 * outline.size());
    std::mt19937_64 random(5);
    const std::vector<CStripPoint> queries = Queries(outline, random);
    std::uniform_int_distribution<int> pick(0, static_cast<int>(queries.size()) - 1);
    const double tolerances[] = {0, 0.5, 3};
    for (std::size_t k = 0; k < queries.size(); ++k) {
        const CStripPoint t = queries[k];
        const CRayLocation walked = RelationshipToPoint(outline, t.x, t.y);
        const CRayLocation answered = prepared.Relate(t.x, t.y);
        ASSERT_EQ(answered.relationship, walked.relationship)
            << "at (" << t.x << ", " << t.y << ")";
        ASSERT_EQ(answered.segment, walked.segment) << "at (" << t.x << ", " << t.y << ")";

        const CNearestSegment nearest = NearestSegment(outline, t.x, t.y);
        const CNearestSegment found = prepared.NearestSegment(t.x, t.y);
        ASSERT_EQ(found.segment, nearest.segment) << "at (" << t.x << ", " << t.y << ")";
        ASSERT_TRUE(found.distance == nearest.distance ||
                    (std::isnan(found.distance) && std::isnan(nearest.distance)));
        ASSERT_TRUE(found.x == nearest.x || (std::isnan(found.x) && std::isnan(nearest.x)));
        ASSERT_TRUE(found.y == nearest.y || (std::isnan(found.y) && std::isnan(nearest.y)));

        // Query kinds repeat every 5 entries, tolerances every 3, segment forms every 4 and starts
        // every 7. These periods share no factor, so all combinations meet within 420 queries;
        // keep that in mind when adding an entry to a list.
        const double tolerance = tolerances[k % std::size(tolerances)];
        ASSERT_EQ(prepared.Locate(t.x, t.y, tolerance), Locate(outline, t.x, t.y, tolerance))
            << "at (" << t.x << ", " << t.y << ") within " << tolerance;

        // Short and long queries, points and the walk through every hit from a later start.
        const CStripPoint u = queries[static_cast<std::size_t>(pick(random))];
        const CStripPoint ends[][2] = {
            {t, {t.x + 1.5, t.y - 0.75}}, {t, t}, {t, {t.x, t.y + 2}}, {t, u}};
        const CStripPoint* query = ends[k % std::size(ends)];
        std::ptrdiff_t start = static_cast<std::ptrdiff_t>(k % 7) * 3;
        // An outline of n points has segments 0 to n - 2, so a hit on the last one moves start to
        // n - 1 and ends the loop. Four hits at most keep long queries cheap.
        for (int hits = 0; hits < 4 && start < static_cast<std::ptrdiff_t>(outline.size()) - 1;
             ++hits) {
            const CSegmentHit expected =
                IntersectsSegment(outline, query[0].x, query[0].y, query[1].x, query[1].y, start);
            const CSegmentHit hit =
                prepared.TouchedSegment(query[0].x, query[0].y, query[1].x, query[1].y, start);
            ASSERT_EQ(hit.segment, expected.segment)
                << "(" << query[0].x << ", " << query[0].y << ")-(" << query[1].x << ", "
                << query[1].y << ") from " << start;
            if (!hit.Hit()) {
                break;
            }
            // NaN where an infinite coordinate makes the lines' crossing undefined.
            ASSERT_TRUE(hit.x == expected.x || (std::isnan(hit.x) && std::isnan(expected.x)));
            ASSERT_TRUE(hit.y == expected.y || (std::isnan(hit.y) && std::isnan(expected.y)));
            // Continuing one past the hit keeps the same segment from being reported again.
            start = hit.segment + 1;
        }
    }
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them unique, so
// case names must still differ once spaces and punctuation are dropped: "zig-zag" becomes
// "zigzag".
INSTANTIATE_TEST_SUITE_P(Outlines, PreparedOutlineTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<COutlineCase>& param) {
                             std::string name;
                             for (const char* c = param.param.name; *c != 0; ++c) {
                                 if (std::isalnum(static_cast<unsigned char>(*c))) {
                                     name += *c;
                                 }
                             }
                             return name;
                         });

TEST(PreparedOutlineTest, AStripsOutlineAnswersAsTheStrip) {
    CPointStrip strip;
    for (int i = 0; i < 400; ++i) {
        const double angle = 2 * std::numbers::pi * i / 400;
        ASSERT_TRUE(
            strip.AddPoint(std::round(100 * std::cos(angle)), std::round(60 * std::sin(angle))));
    }
    // Repeats point 0 to close the ellipse, which gives points 0 to 400 and segments 0 to 399.
    ASSERT_TRUE(strip.AddPoint(100, 0));
    const CPreparedOutline prepared(strip);
    ASSERT_TRUE(prepared.IsIndexed());
    const double queries[][4] = {{0, 0, 0, 0},       {100, 0, 0, 0},     {99.7, 1, 0, 0},
                                 {0, 2.5, 200, 2.5}, {50, 50, 50, 50.6}, {-200, -3, 200, -3}};
    for (const auto& q : queries) {
        SCOPED_TRACE(testing::Message() << q[0] << ", " << q[1] << ", " << q[2] << ", " << q[3]);
        EXPECT_EQ(prepared.RelationshipToPoint(q[0], q[1]), strip.RelationshipToPoint(q[0], q[1]));
        // Starts 0 to 399 name real segments; 400 is just past the last and -1 before the first,
        // where both sides must still agree.
        for (const int start : {0, 1, 200, 399, 400, -1}) {
            // Both sides start from the same odd value, so an output written by one and left
            // untouched by the other is caught, on a miss as well.
            int stripSegment = -7;
            int segment = -7;
            double stripX = -7;
            double stripY = -7;
            double x = -7;
            double y = -7;
            EXPECT_EQ(prepared.IntersectsSegment(q[0], q[1], q[2], q[3], &segment, &x, &y, start),
                      strip.IntersectsSegment(q[0], q[1], q[2], q[3], &stripSegment, &stripX,
                                              &stripY, start));
            EXPECT_EQ(segment, stripSegment);
            EXPECT_EQ(x, stripX);
            EXPECT_EQ(y, stripY);
        }
    }
}

TEST(PreparedOutlineTest, FewPointsAnswerAsTheWalk) {
    const Outline empty;
    const Outline one = {{1, 1}};
    const Outline square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    for (const Outline* outline : {&empty, &one, &square}) {
        const CPreparedOutline prepared(*outline);
        EXPECT_FALSE(prepared.IsIndexed());
        EXPECT_EQ(prepared.IndexBytes(), 0u);
        EXPECT_EQ(prepared.RelationshipToPoint(5, 5),
                  RelationshipToPoint(*outline, 5, 5).relationship);
        EXPECT_EQ(prepared.Locate(1, 1, 0), Locate(*outline, 1, 1, 0));
        // This segment lies wholly outside the square, and the other two outlines have no segments
        // to touch.
        EXPECT_FALSE(prepared.IntersectsSegment(20, 20, 30, 30));
    }
}

} // namespace
} // namespace zeph
