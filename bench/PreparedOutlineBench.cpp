// Many questions to one outline: the prepared outline against the strip's walk, a plain
// crossing loop, GEOS's prepared polygon (whose point test is its indexed point-in-area
// locator) and a Boost.Geometry rtree of edge boxes; Locate against Boost.Geometry's
// distance. Every query point differs from the last, so that no branch is learnt.

#include <ZephSelection/geometry/PointLocation.h>
#include <ZephSelection/geometry/PointStrip.h>
#include <ZephSelection/geometry/PreparedOutline.h>

#include "BenchSupport.h"
#include "PlainCrossing.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

#ifdef ZEPH_BENCH_BOOST
#include <boost/geometry.hpp>
#include <boost/geometry/geometries/box.hpp>
#include <boost/geometry/geometries/linestring.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/index/rtree.hpp>
#endif

#ifdef ZEPH_BENCH_GEOS
#include <geos_c.h>
#endif

namespace {

using zeph::CPointStrip;
using zeph::CPreparedOutline;
using zeph::CStripPoint;
using zeph::bench::Keep;
using zeph::bench::PlainUpwardCrossing;
using zeph::bench::ReportRate;

// GeosPreparedContains checks the first 1000 points without looking at the vector's size, so this
// must not fall below 1000.
constexpr int kQueries = 100000;

// MakeOutline's switch has no default: a shape added here without a case there would put all its
// points at (0, 0).
enum class Shape { Star, Scribble, Modular, ZigZag, ModularRise };

// A closed outline of `points` points: a 50-lobe star on a 0.1 grid, a scribble of random
// chords across a square, vertices that follow a modular sequence in both coordinates, a
// zig-zag whose every segment spans the outline's width, or vertices rising steadily with a
// modular sequence across.
CPointStrip MakeOutline(Shape shape, int points) {
    CPointStrip strip(points);
    // The seed is fixed, so benchmarks that name the same shape and size work on the same outline
    // and their times can be compared.
    std::mt19937_64 random(3);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i + 1 < points; ++i) {
        double x = 0;
        double y = 0;
        switch (shape) {
        case Shape::Star: {
            const double angle = 2 * std::numbers::pi * i / (points - 1);
            // The radius swings between 300 and 700, fifty times in one turn. Rounding ten times
            // the coordinate and dividing by 10 then puts it on the 0.1 grid.
            const double radius = 500 + 200 * std::sin(50 * angle);
            x = std::round(10 * radius * std::cos(angle)) / 10;
            y = std::round(10 * radius * std::sin(angle)) / 10;
            break;
        }
        case Shape::Scribble:
            x = std::floor(1000 * unit(random));
            y = std::floor(1000 * unit(random));
            break;
        case Shape::Modular:
            // The index is widened first because i * 104729 passes the range of a 32-bit int
            // beyond i = 20505. For i = 1 the point is (7919 mod 1009, 104729 mod 997) = (856,
            // 44), and for i = 2 it is (703, 88).
            x = static_cast<double>((static_cast<std::int64_t>(i) * 7919) % 1009);
            y = static_cast<double>((static_cast<std::int64_t>(i) * 104729) % 997);
            break;
        case Shape::ZigZag:
            x = i % 2 == 0 ? 0.0 : 1000.0;
            // The product is formed in floating point, so y rises evenly from 0 and stays below
            // 1000.
            y = 1000.0 * i / points;
            break;
        case Shape::ModularRise:
            // Steps across by 37 and wraps at 1000: i = 27 gives 999 and i = 28 gives 36, so long
            // segments occur among many short ones.
            x = static_cast<double>((static_cast<std::int64_t>(i) * 37) % 1000);
            y = 1000.0 * i / points;
            break;
        }
        // Room for every point was made: no addition fails.
        static_cast<void>(strip.AddPoint(x, y));
    }
    // Closes the outline with an exact copy of its first point, which the loop must have stored,
    // so the size has to be at least 2.
    static_cast<void>(strip.AddPoint(strip.AsArray()[0], strip.AsArray()[1]));
    return strip;
}

// kQueries points spread over the outline's box, a little beyond it.
std::vector<CStripPoint> QueryPoints(const CPointStrip& strip) {
    double minX = 1e300;
    double minY = 1e300;
    double maxX = -1e300;
    double maxY = -1e300;
    static_cast<void>(strip.Bounds(minX, minY, maxX, maxY));
    // With a fixed seed, the same outline yields the same query points, so the prepared, walked
    // and plain variants answer identical questions.
    std::mt19937_64 random(9);
    // The margin of 10 units on each side lets some points fall outside the outline's box.
    std::uniform_real_distribution<double> x(minX - 10, maxX + 10);
    std::uniform_real_distribution<double> y(minY - 10, maxY + 10);
    std::vector<CStripPoint> points(kQueries);
    for (CStripPoint& p : points) {
        p = {x(random), y(random)};
    }
    return points;
}

// Times `answer(point)` over the varying query points after checking it against `expected`
// on every one of them; reports queries per second and the time per query.
template <typename Answer, typename Expected>
void TimeQueries(benchmark::State& state, const std::vector<CStripPoint>& queries, Answer answer,
                 Expected expected) {
    // Entries past the checked ones stay 0. They are not answers, and the timed loop must not
    // compare against them.
    std::vector<int> answers(queries.size());
    // The first points are checked (all of them would take the walk minutes on the longest
    // outlines), and the timed loop checks them again as it passes.
    const std::size_t checked = std::min<std::size_t>(queries.size(), 2000);
    for (std::size_t i = 0; i < checked; ++i) {
        answers[i] = expected(queries[i]);
        if (answer(queries[i]) != answers[i]) {
            state.SkipWithError("the answer differs from the reference");
            return;
        }
    }
    std::size_t next = 0;
    std::int64_t wrong = 0;
    for (auto _ : state) {
        const CStripPoint q = queries[next];
        // The call stands first on purpose: != binds tighter than &&, so the query is answered for
        // every point and only its result is ignored past the checked ones. With the operands
        // swapped, the short circuit would skip the timed work for those points.
        wrong += answer(q) != answers[next] && next < checked;
        // Wraps to the start with a comparison, which avoids the cost of a division in the timed
        // loop. The position carries on between iterations, so a long run goes through the points
        // repeatedly.
        next = next + 1 == queries.size() ? 0 : next + 1;
    }
    Keep(wrong);
    if (wrong != 0) {
        state.SkipWithError("the timed loop gave a different answer");
    }
    // Each iteration answers one query, whatever the outline's size.
    ReportRate(state, 1, "query");
}

int Inside(CPointStrip::PointRelationship relationship) {
    // On-edge and on-vertex become 0 just like outside, so callers comparing with a crossing test
    // must handle those two first.
    return relationship == CPointStrip::PointInside ? 1 : 0;
}

template <Shape kShape>
void PreparedRelationship(benchmark::State& state) {
    const CPointStrip strip = MakeOutline(kShape, static_cast<int>(state.range(0)));
    const CPreparedOutline prepared(strip);
    // Records whether the outline got an index, since the times of an indexed and an unindexed
    // outline are not alike. The size counter below is spread over all points, the repeated one
    // included.
    state.counters["indexed"] = prepared.IsIndexed() ? 1 : 0;
    state.counters["bytes/vertex"] =
        static_cast<double>(prepared.IndexBytes()) / static_cast<double>(strip.Count());
    // Relationships are compared as whole enum values, so the prepared outline must agree with the
    // walk on edges and vertices too, not just on inside and outside.
    TimeQueries(
        state, QueryPoints(strip),
        [&](CStripPoint q) { return static_cast<int>(prepared.RelationshipToPoint(q.x, q.y)); },
        [&](CStripPoint q) { return static_cast<int>(strip.RelationshipToPoint(q.x, q.y)); });
}

template <Shape kShape>
void WalkRelationship(benchmark::State& state) {
    const CPointStrip strip = MakeOutline(kShape, static_cast<int>(state.range(0)));
    TimeQueries(
        state, QueryPoints(strip),
        [&](CStripPoint q) { return static_cast<int>(strip.RelationshipToPoint(q.x, q.y)); },
        [&](CStripPoint q) { return static_cast<int>(strip.RelationshipToPoint(q.x, q.y)); });
}

template <Shape kShape>
void PlainLoop(benchmark::State& state) {
    const CPointStrip strip = MakeOutline(kShape, static_cast<int>(state.range(0)));
    const std::vector<CStripPoint> queries = QueryPoints(strip);
    // The plain loop has no edge band: it is checked where the walk finds no edge.
    TimeQueries(
        state, queries,
        [&](CStripPoint q) {
            return static_cast<int>(PlainUpwardCrossing(strip.AsArray(), strip.Count(), q.x, q.y));
        },
        [&](CStripPoint q) {
            const auto relationship = strip.RelationshipToPoint(q.x, q.y);
            // For a point on an edge or vertex the plain loop's own answer becomes the reference,
            // so the comparison passes there. Everywhere else the walk's answer, reduced to 0 or
            // 1, must match.
            return relationship == CPointStrip::PointOnEdge ||
                           relationship == CPointStrip::PointOnVertex
                       ? static_cast<int>(
                             PlainUpwardCrossing(strip.AsArray(), strip.Count(), q.x, q.y))
                       : Inside(relationship);
        });
}

// Preparing an outline: the time and the grid's bytes per vertex.
template <Shape kShape>
void PrepareOutline(benchmark::State& state) {
    const CPointStrip strip = MakeOutline(kShape, static_cast<int>(state.range(0)));
    std::int64_t bytes = 0;
    for (auto _ : state) {
        // Made and destroyed within each iteration, so the time covers both. Adding up its size
        // gives the construction a result that is used.
        const CPreparedOutline prepared(strip);
        bytes += static_cast<std::int64_t>(prepared.IndexBytes());
    }
    Keep(bytes);
    // One more preparation outside the timed loop, because the timed ones no longer exist when the
    // counters are filled in.
    const CPreparedOutline prepared(strip);
    state.counters["indexed"] = prepared.IsIndexed() ? 1 : 0;
    state.counters["bytes/vertex"] =
        static_cast<double>(prepared.IndexBytes()) / static_cast<double>(strip.Count());
    ReportRate(state, state.range(0), "vertex");
}

// Registers four benchmarks for one shape. The walk and the plain loop leave out the million-point
// size; the plain loop visits every segment for each query, so its cost grows with the outline.
// The last line has no semicolon, as each use supplies it.
#define ZEPH_OUTLINE_BENCHMARKS(kShape)                                                            \
    BENCHMARK_TEMPLATE(PreparedRelationship, kShape)                                               \
        ->Apply(zeph::bench::Sizes<1000, 100000, 1000000>);                                        \
    BENCHMARK_TEMPLATE(WalkRelationship, kShape)->Apply(zeph::bench::Sizes<1000, 100000>);         \
    BENCHMARK_TEMPLATE(PlainLoop, kShape)->Apply(zeph::bench::Sizes<1000, 100000>);                \
    BENCHMARK_TEMPLATE(PrepareOutline, kShape)->Apply(zeph::bench::Sizes<1000, 100000, 1000000>)

ZEPH_OUTLINE_BENCHMARKS(Shape::Star);
ZEPH_OUTLINE_BENCHMARKS(Shape::Scribble);
ZEPH_OUTLINE_BENCHMARKS(Shape::Modular);
ZEPH_OUTLINE_BENCHMARKS(Shape::ZigZag);
ZEPH_OUTLINE_BENCHMARKS(Shape::ModularRise);

// The first segment a short query segment from each point touches, prepared and walked.
template <bool kPrepared>
void FirstTouchedSegment(benchmark::State& state) {
    const CPointStrip strip = MakeOutline(Shape::Star, static_cast<int>(state.range(0)));
    // Built for both variants but outside the timed loop, so the walked variant's time is not
    // affected.
    const CPreparedOutline prepared(strip);
    const auto walked = [&](CStripPoint q) {
        int segment = -1;
        // The query runs 15 units right and 7.5 down from the point. A miss is turned into -1, so
        // whatever the call leaves in the index on a miss has no influence.
        return strip.IntersectsSegment(q.x, q.y, q.x + 15, q.y - 7.5, &segment) ? segment : -1;
    };
    TimeQueries(
        state, QueryPoints(strip),
        [&](CStripPoint q) {
            if (!kPrepared) {
                return walked(q);
            }
            int segment = -1;
            // The index itself is compared, so touching the outline is not enough: both must name
            // the same segment when the query touches several.
            return prepared.IntersectsSegment(q.x, q.y, q.x + 15, q.y - 7.5, &segment) ? segment
                                                                                       : -1;
        },
        walked);
}
BENCHMARK_TEMPLATE(FirstTouchedSegment, true)->Apply(zeph::bench::Sizes<1000, 100000>);
BENCHMARK_TEMPLATE(FirstTouchedSegment, false)->Apply(zeph::bench::Sizes<1000, 100000>);

// Locate within a tolerance of 0.5 on the star, prepared and walked.
void PreparedLocate(benchmark::State& state) {
    const CPointStrip strip = MakeOutline(Shape::Star, static_cast<int>(state.range(0)));
    const CPreparedOutline prepared(strip);
    TimeQueries(
        state, QueryPoints(strip),
        [&](CStripPoint q) { return static_cast<int>(prepared.Locate(q.x, q.y, 0.5)); },
        [&](CStripPoint q) {
            return static_cast<int>(zeph::Locate(strip.Points(), q.x, q.y, 0.5));
        });
}
BENCHMARK(PreparedLocate)->Apply(zeph::bench::Sizes<1000, 100000>);

void WalkLocate(benchmark::State& state) {
    const CPointStrip strip = MakeOutline(Shape::Star, static_cast<int>(state.range(0)));
    TimeQueries(
        state, QueryPoints(strip),
        [&](CStripPoint q) {
            // Timed and reference calls are the same function, which makes this the baseline for
            // PreparedLocate on the same star and points.
            return static_cast<int>(zeph::Locate(strip.Points(), q.x, q.y, 0.5));
        },
        [&](CStripPoint q) {
            return static_cast<int>(zeph::Locate(strip.Points(), q.x, q.y, 0.5));
        });
}
BENCHMARK(WalkLocate)->Apply(zeph::bench::Sizes<1000, 100000>);

void NearestSegmentWalk(benchmark::State& state) {
    const CPointStrip strip = MakeOutline(Shape::Star, static_cast<int>(state.range(0)));
    TimeQueries(
        state, QueryPoints(strip),
        [&](CStripPoint q) {
            // Only whether the distance is within 0.5 is kept, so that it can be compared with
            // Locate at the same tolerance.
            return zeph::NearestSegment(strip.Points(), q.x, q.y).distance <= 0.5 ? 1 : 0;
        },
        [&](CStripPoint q) {
            // Relies on the order of OutlineLocation: OnOutline and every value above it count as
            // within the tolerance. Reordering that enum would break this check and the one in
            // BoostDistance.
            return zeph::Locate(strip.Points(), q.x, q.y, 0.5) >= zeph::OutlineLocation::OnOutline
                       ? 1
                       : 0;
        });
}
BENCHMARK(NearestSegmentWalk)->Apply(zeph::bench::Sizes<1000, 100000>);

void PreparedNearestSegment(benchmark::State& state) {
    const CPointStrip strip = MakeOutline(Shape::Star, static_cast<int>(state.range(0)));
    const CPreparedOutline prepared(strip);
    TimeQueries(
        state, QueryPoints(strip),
        [&](CStripPoint q) { return static_cast<int>(prepared.NearestSegment(q.x, q.y).segment); },
        [&](CStripPoint q) {
            return static_cast<int>(zeph::NearestSegment(strip.Points(), q.x, q.y).segment);
        });
}
BENCHMARK(PreparedNearestSegment)->Apply(zeph::bench::Sizes<1000, 100000>);

#ifdef ZEPH_BENCH_BOOST
namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;
using BoostPoint = bg::model::d2::point_xy<double>;
using BoostBox = bg::model::box<BoostPoint>;
using BoostLine = bg::model::linestring<BoostPoint>;

// An rtree of the edges' boxes; a query counts the edges whose box the upward ray from the
// point meets and that it crosses.
template <Shape kShape>
void BoostRtreeOfEdges(benchmark::State& state) {
    const CPointStrip strip = MakeOutline(kShape, static_cast<int>(state.range(0)));
    const double* xy = strip.AsArray();
    std::vector<std::pair<BoostBox, int>> boxes;
    // Becomes the highest y of the outline, where the upward ray of a query can end because no
    // edge lies beyond it.
    double top = -1e300;
    for (int i = 0; i + 1 < strip.Count(); ++i) {
        const double* p = xy + 2 * i;
        // A box needs its lower corner first, while an edge may run in any direction, hence the
        // separate minimum and maximum for each coordinate. The edge's index is stored with it to
        // find its ends again.
        boxes.push_back({BoostBox(BoostPoint(std::min(p[0], p[2]), std::min(p[1], p[3])),
                                  BoostPoint(std::max(p[0], p[2]), std::max(p[1], p[3]))),
                         i});
        top = std::max({top, p[1], p[3]});
    }
    const bgi::rtree<std::pair<BoostBox, int>, bgi::rstar<16>> tree(boxes.begin(), boxes.end());
    std::vector<std::pair<BoostBox, int>> found;
    const auto answer = [&](CStripPoint q) {
        // Clearing keeps the vector's capacity, so once it has grown, the timed queries seldom
        // need to allocate.
        found.clear();
        // The ray is given as a box of zero width from the point up to the top. An edge whose box
        // it misses cannot be crossed by it.
        tree.query(bgi::intersects(BoostBox(BoostPoint(q.x, q.y), BoostPoint(q.x, top))),
                   std::back_inserter(found));
        bool inside = false;
        for (const auto& [box, i] : found) {
            const double* p = xy + 2 * i;
            // Meeting the box is not yet a crossing, so the test of the plain loop is repeated on
            // each candidate. For the edge from (0, 0) to (10, 10), the ray from (8, 2) crosses at
            // y = 8, while the one from (2, 8) meets the box but starts above the edge's y = 2.
            // Only the parity counts, so the order in which the tree returns edges does not
            // matter.
            if ((p[0] > q.x) != (p[2] > q.x) &&
                q.y < (p[3] - p[1]) * (q.x - p[0]) / (p[2] - p[0]) + p[1]) {
                inside = !inside;
            }
        }
        return static_cast<int>(inside);
    };
    TimeQueries(state, QueryPoints(strip), answer, [&](CStripPoint q) {
        return static_cast<int>(PlainUpwardCrossing(xy, strip.Count(), q.x, q.y));
    });
}
BENCHMARK_TEMPLATE(BoostRtreeOfEdges, Shape::Star)->Apply(zeph::bench::Sizes<1000, 100000>);
BENCHMARK_TEMPLATE(BoostRtreeOfEdges, Shape::Scribble)->Apply(zeph::bench::Sizes<1000, 100000>);

// Boost.Geometry's distance from the point to the outline as a line, compared with 0.5.
void BoostDistance(benchmark::State& state) {
    const CPointStrip strip = MakeOutline(Shape::Star, static_cast<int>(state.range(0)));
    // A linestring and not a ring, because Boost's distance to an area is 0 for every point within
    // it. The strip repeats its first point, so the line includes the closing edge.
    BoostLine line;
    for (const CStripPoint p : strip) {
        line.emplace_back(p.x, p.y);
    }
    TimeQueries(
        state, QueryPoints(strip),
        [&](CStripPoint q) { return bg::distance(BoostPoint(q.x, q.y), line) <= 0.5 ? 1 : 0; },
        [&](CStripPoint q) {
            return zeph::Locate(strip.Points(), q.x, q.y, 0.5) >= zeph::OutlineLocation::OnOutline
                       ? 1
                       : 0;
        });
}
BENCHMARK(BoostDistance)->Apply(zeph::bench::Sizes<1000, 100000>);
#endif

#ifdef ZEPH_BENCH_GEOS
// GEOS's prepared polygon, whose point test runs its indexed point-in-area locator. The query
// points are made as GEOS points before timing. Checked where the walk finds no edge.
template <Shape kShape>
void GeosPreparedContains(benchmark::State& state) {
    const CPointStrip strip = MakeOutline(kShape, static_cast<int>(state.range(0)));
    // The context is passed to every GEOS call below and is released last, after all the objects
    // made with it.
    GEOSContextHandle_t context = GEOS_init_r();
    GEOSCoordSequence* sequence =
        GEOSCoordSeq_create_r(context, static_cast<unsigned>(strip.Count()), 2);
    for (int i = 0; i < strip.Count(); ++i) {
        GEOSCoordSeq_setXY_r(context, sequence, static_cast<unsigned>(i), strip.AsArray()[2 * i],
                             strip.AsArray()[2 * i + 1]);
    }
    // The ring takes ownership of the sequence and the polygon that of the ring, so destroying the
    // polygon frees all three. GEOS requires a closed ring, which the outline's repeated first
    // point provides.
    GEOSGeometry* polygon = GEOSGeom_createPolygon_r(
        context, GEOSGeom_createLinearRing_r(context, sequence), nullptr, 0);
    // The prepared geometry refers to the polygon without owning it, so the polygon must outlive
    // it.
    const GEOSPreparedGeometry* prepared = GEOSPrepare_r(context, polygon);
    const std::vector<CStripPoint> queries = QueryPoints(strip);
    std::vector<GEOSGeometry*> points;
    for (const CStripPoint q : queries) {
        points.push_back(GEOSGeom_createPointFromXY_r(context, q.x, q.y));
    }
    std::size_t next = 0;
    int wrong = 0;
    for (std::size_t i = 0; i < 1000; ++i) {
        const auto relationship = strip.RelationshipToPoint(queries[i].x, queries[i].y);
        // The call returns 1 for true, 0 for false and 2 for an exception. Comparing with 1 keeps
        // an exception from passing as inside.
        if (relationship != CPointStrip::PointOnEdge &&
            relationship != CPointStrip::PointOnVertex &&
            (GEOSPreparedContains_r(context, prepared, points[i]) == 1) !=
                (Inside(relationship) == 1)) {
            ++wrong;
        }
    }
    if (wrong != 0) {
        // There is no early return here: control must reach the destroy calls below on this path
        // too.
        state.SkipWithError("GEOS and the walk disagree");
    } else {
        std::int64_t inside = 0;
        for (auto _ : state) {
            inside += GEOSPreparedContains_r(context, prepared, points[next]);
            // Moves through all the points in turn, as TimeQueries does. The loop is written out
            // here because the queries are GEOS objects, not strip points.
            next = next + 1 == points.size() ? 0 : next + 1;
        }
        Keep(inside);
        ReportRate(state, 1, "query");
    }
    // The vector holds plain pointers, so each point has to be destroyed by hand. The prepared
    // geometry goes before its polygon, and the context after both.
    for (GEOSGeometry* point : points) {
        GEOSGeom_destroy_r(context, point);
    }
    GEOSPreparedGeom_destroy_r(context, prepared);
    GEOSGeom_destroy_r(context, polygon);
    GEOS_finish_r(context);
}
BENCHMARK_TEMPLATE(GeosPreparedContains, Shape::Star)->Apply(zeph::bench::Sizes<1000, 100000>);
BENCHMARK_TEMPLATE(GeosPreparedContains, Shape::Scribble)->Apply(zeph::bench::Sizes<1000, 100000>);
#endif

} // namespace
