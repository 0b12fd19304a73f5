/*
 * Times point-in-outline and segment-crossing queries on closed strips, beside textbook loops over
 * the same coordinate array and, when ZEPH_BENCH_BOOST is defined, Boost.Geometry's within. Each
 * benchmark builds its outline from the size argument and checks an answer before timing, skipping
 * with an error if it is wrong. The timed loop then adds up the answers, and ReportPerVertex
 * compares the total with the iteration count times the known answer. Factors taken from the
 * volatile query coordinates keep the compiler from treating the repeated queries as constants.
 */
#include <ZephSelection/geometry/PointStrip.h>

#include "BenchSupport.h"
#include "PlainCrossing.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>

#ifdef ZEPH_BENCH_BOOST
#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/ring.hpp>
#endif

namespace {

using zeph::CPointStrip;
using zeph::bench::Keep;
using zeph::bench::PlainUpwardCrossing;
using zeph::bench::Thousand1ToMillion;

constexpr double kSemiAxisX = 1000.0;
constexpr double kSemiAxisY = 600.0;

// Read once per iteration so that the compiler cannot hoist a query out of the timed loop.
volatile double queryX = 3.5;
// With the semi-axes above, (3.5, 1.25) lies close to the ellipse's centre, so the expected answer
// is inside at every size.
volatile double queryY = 1.25;

// A closed ellipse ring of `points` points, counter-clockwise, the last repeating the first.
CPointStrip EllipseRing(int points) {
    CPointStrip ring(points);
    // The strip was made with room for every point, so no addition can fail.
    for (int i = 0; i + 1 < points; ++i) {
        // Dividing by points - 1 leaves one place for the repeated point: 5 points give angles of
        // 0, 90, 180 and 270 degrees and then the first point again.
        const double angle = 2 * std::numbers::pi * i / (points - 1);
        static_cast<void>(
            ring.AddPoint(kSemiAxisX * std::cos(angle), kSemiAxisY * std::sin(angle)));
    }
    // Written out instead of computed at a full turn, where the sine of the rounded angle would
    // not be exactly 0 and the ring would not close exactly. It equals the first point, whose
    // angle is 0.
    static_cast<void>(ring.AddPoint(kSemiAxisX, 0));
    return ring;
}

// Reports the time per vertex of one query as well as vertices per second.
void ReportPerVertex(benchmark::State& state, long checksum, long expected) {
    Keep(checksum);
    // One differing answer is enough to shift the total, unless another difference cancels it.
    if (checksum != expected) {
        state.SkipWithError("the timed loop gave a different answer");
    }
    const auto vertices = static_cast<double>(state.range(0));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
    // The rate flag forms vertices times iterations per second, and the invert flag turns that
    // into seconds per vertex. A query of 2 microseconds over 1000 vertices shows as 2
    // nanoseconds.
    state.counters["per_vertex"] = benchmark::Counter(
        vertices, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void RelationshipToPoint(benchmark::State& state) {
    const CPointStrip ring = EllipseRing(static_cast<int>(state.range(0)));
    // Two points guard against a query that gives the same answer everywhere. The ellipse reaches
    // x = 1000 only at y = 0, so (1000, 1) is outside.
    if (ring.RelationshipToPoint(queryX, queryY) != CPointStrip::PointInside ||
        ring.RelationshipToPoint(kSemiAxisX, 1) != CPointStrip::PointOutside) {
        state.SkipWithError("wrong classification");
        return;
    }
    long checksum = 0;
    for (auto _ : state) {
        checksum += ring.RelationshipToPoint(queryX, queryY);
    }
    ReportPerVertex(state, checksum,
                    static_cast<long>(state.iterations()) * CPointStrip::PointInside);
}
BENCHMARK(RelationshipToPoint)->Apply(zeph::bench::Sizes<100, 1000, 10000, 100000, 1000000>);

// The textbook crossing-number test over the same interleaved array, for comparison.
bool PlainCrossingNumber(const double* xy, int points, double x, double y) {
    bool inside = false;
    // Here j trails i by one and starts at the last point. On a closed ring that first pair is two
    // equal points, which the test below never counts.
    for (int i = 0, j = points - 1; i < points; j = i++) {
        const double xi = xy[2 * i];
        const double yi = xy[2 * i + 1];
        const double xj = xy[2 * j];
        const double yj = xy[2 * j + 1];
        // The ray runs towards increasing x. An end counts as above only if strictly greater than
        // y, so a vertex shared by two segments is not counted twice where the outline passes
        // through, and a horizontal segment fails the first test before its zero height could
        // divide. For (1, 0) and the segment from (5, -1) to (5, 3), the crossing is at x = 5 and
        // 1 < 5 flips the answer.
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) {
            inside = !inside;
        }
    }
    return inside;
}

void PlainCrossingNumberLoop(benchmark::State& state) {
    const CPointStrip ring = EllipseRing(static_cast<int>(state.range(0)));
    if (!PlainCrossingNumber(ring.AsArray(), ring.Count(), queryX, queryY)) {
        state.SkipWithError("wrong classification");
        return;
    }
    long checksum = 0;
    for (auto _ : state) {
        // A bool adds 0 or 1, so the expected total is simply the number of iterations.
        checksum += PlainCrossingNumber(ring.AsArray(), ring.Count(), queryX, queryY);
    }
    ReportPerVertex(state, checksum, static_cast<long>(state.iterations()));
}
BENCHMARK(PlainCrossingNumberLoop)->Apply(zeph::bench::Sizes<100, 1000, 10000, 100000, 1000000>);

#ifdef ZEPH_BENCH_BOOST
namespace bg = boost::geometry;
using BoostPoint = bg::model::d2::point_xy<double>;
using BoostRing = bg::model::ring<BoostPoint, false>;

void BoostWithin(benchmark::State& state) {
    const CPointStrip ring = EllipseRing(static_cast<int>(state.range(0)));
    // The ring type's false argument means counter-clockwise, and Boost's rings are closed by
    // default. Both agree with EllipseRing, so the points are copied as they are, the repeated one
    // included.
    BoostRing boostRing;
    for (int i = 0; i < ring.Count(); ++i) {
        boostRing.emplace_back(ring.AsArray()[2 * i], ring.AsArray()[2 * i + 1]);
    }
    if (!bg::within(BoostPoint(double(queryX), double(queryY)), boostRing)) {
        state.SkipWithError("wrong classification");
        return;
    }
    long checksum = 0;
    for (auto _ : state) {
        checksum += bg::within(BoostPoint(double(queryX), double(queryY)), boostRing);
    }
    ReportPerVertex(state, checksum, static_cast<long>(state.iterations()));
}
BENCHMARK(BoostWithin)->Apply(zeph::bench::Sizes<100, 1000, 10000, 100000, 1000000>);
#endif

// A short radial query across the middle of the ring's last segment, so that every segment
// before it is examined and missed.
void IntersectsSegmentAtLastSegment(benchmark::State& state) {
    const CPointStrip ring = EllipseRing(static_cast<int>(state.range(0)));
    const double* xy = ring.AsArray();
    // A strip of n points has n - 1 segments numbered from 0, so with 100 points the last one is
    // 98.
    const int last = ring.Count() - 2;
    const double midX = (xy[2 * last] + xy[2 * last + 2]) / 2;
    const double midY = (xy[2 * last + 1] + xy[2 * last + 3]) / 2;
    int segment = -1;
    // The query runs along the radius from 1% inside the segment's midpoint to 1% outside it.
    // Starting the index at -1 means a stale value cannot pass for the expected one.
    if (!ring.IntersectsSegment(0.99 * midX, 0.99 * midY, 1.01 * midX, 1.01 * midY, &segment) ||
        segment != last) {
        state.SkipWithError("the query does not hit the last segment");
        return;
    }
    // 3.5 / 3.5 is exactly 1, so the timed query has the same coordinates as the checked one,
    // though the compiler cannot know it.
    const double scale = queryX / 3.5;
    long checksum = 0;
    for (auto _ : state) {
        const double s = scale;
        ring.IntersectsSegment(0.99 * s * midX, 0.99 * s * midY, 1.01 * s * midX, 1.01 * s * midY,
                               &segment);
        // The index is summed instead of the hit, so stopping at a wrong segment changes the total
        // as well.
        checksum += segment;
    }
    ReportPerVertex(state, checksum, static_cast<long>(state.iterations()) * last);
}
BENCHMARK(IntersectsSegmentAtLastSegment)
    ->Apply(zeph::bench::Sizes<100, 1000, 10000, 100000, 1000000>);

// Outlines that the block screen cannot pass over, each queried at a point near its middle:
// a pseudo-random scribble over a square a billion units wide (so that no segment passes
// within the half-unit edge band of the query), and a zig-zag whose every segment crosses the
// query's x. Both are closed, their last point repeating the first.
enum class Outline { Scribble, ZigZag };

// The fractions are exact in binary. Scribble vertices are whole numbers and zig-zag vertices stay
// at least 1000 units to either side, so no vertex shares the query's x.
constexpr double kQueryX = 5.0e8 + 0.375;
constexpr double kQueryY = 5.0e8 + 0.625;

CPointStrip MakeOutline(Outline outline, int points) {
    CPointStrip strip(points);
    // A fixed seed makes the library's run and the plain loop's run use the same outline for a
    // given size.
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    const auto next = [&state] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The upper 30 bits of the state over 2^30 give a number from 0 up to, but not including,
        // 1. The multiplication above relies on unsigned wrap-around.
        return static_cast<double>(state >> 34) / static_cast<double>(1ull << 30);
    };
    for (int i = 0; i + 1 < points; ++i) {
        if (outline == Outline::Scribble) {
            static_cast<void>(
                strip.AddPoint(std::floor(1.0e9 * next()), std::floor(1.0e9 * next())));
        } else {
            // Even points go left of the query's x and odd ones right, each by 1000 to 1999 units,
            // while y rises from 0 towards 1e9. Consecutive points are thus on opposite sides.
            const double side = i % 2 == 0 ? -1.0 : 1.0;
            static_cast<void>(strip.AddPoint(
                kQueryX + side * (1000.0 + std::floor(1000.0 * next())), 1.0e9 * i / points));
        }
    }
    // The strip was made with room for every point: no addition fails.
    static_cast<void>(strip.AddPoint(strip.AsArray()[0], strip.AsArray()[1]));
    return strip;
}

template <Outline kOutline, bool kPlain>
void RelationshipOnOutline(benchmark::State& state) {
    const CPointStrip strip = MakeOutline(kOutline, static_cast<int>(state.range(0)));
    const double* xy = strip.AsArray();
    // Whether the point is inside depends on the generated outline, so the plain loop decides it.
    // An answer of on-edge or on-vertex from the strip would fail the comparison.
    const bool inside = PlainUpwardCrossing(xy, strip.Count(), kQueryX, kQueryY);
    const auto expected = inside ? CPointStrip::PointInside : CPointStrip::PointOutside;
    if (strip.RelationshipToPoint(kQueryX, kQueryY) != expected) {
        state.SkipWithError("the strip and the plain loop disagree");
        return;
    }
    long checksum = 0;
    for (auto _ : state) {
        // The factor is 1, so x stays kQueryX, but the volatile read makes each iteration compute
        // it anew.
        const double x = kQueryX * (queryX / 3.5);
        if (kPlain) {
            checksum += PlainUpwardCrossing(xy, strip.Count(), x, kQueryY);
        } else {
            checksum += strip.RelationshipToPoint(x, kQueryY);
        }
    }
    // The plain loop adds 0 or 1 and the strip adds its enum value, so the expected total is
    // scaled to match the one that ran.
    ReportPerVertex(state, checksum,
                    static_cast<long>(state.iterations()) *
                        (kPlain ? static_cast<long>(inside) : static_cast<long>(expected)));
}
BENCHMARK_TEMPLATE(RelationshipOnOutline, Outline::Scribble, false)->Apply(Thousand1ToMillion);
BENCHMARK_TEMPLATE(RelationshipOnOutline, Outline::Scribble, true)->Apply(Thousand1ToMillion);
BENCHMARK_TEMPLATE(RelationshipOnOutline, Outline::ZigZag, false)->Apply(Thousand1ToMillion);
BENCHMARK_TEMPLATE(RelationshipOnOutline, Outline::ZigZag, true)->Apply(Thousand1ToMillion);

// The plain orientation loop: the first segment that the query crosses properly.
double Orientation(const double* p, const double* q, double x, double y) {
    // The cross product of q - p with the point's offset from p: positive to the left of the line
    // from p to q, negative to the right, zero on it. For p = (0, 0), q = (2, 0) and the point (1,
    // 3) it is 2 * 3 - 0 = 6.
    return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0]);
}

long PlainFirstCrossing(const double* xy, int points, double ax, double ay, double bx, double by) {
    const double a[] = {ax, ay};
    const double b[] = {bx, by};
    for (int i = 0; i + 1 < points; ++i) {
        const double* p = xy + 2 * i;
        const double* q = p + 2;
        const double d1 = Orientation(p, q, ax, ay);
        const double d2 = Orientation(p, q, bx, by);
        const double d3 = Orientation(a, b, p[0], p[1]);
        const double d4 = Orientation(a, b, q[0], q[1]);
        // Both pairs must have strictly opposite signs: the query's ends on either side of the
        // segment, and the segment's ends on either side of the query. A mere touch or an overlap
        // gives a zero and is not counted.
        if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) &&
            ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) {
            return i;
        }
    }
    return -1;
}

// A short query across the middle of the outline's last segment.
template <Outline kOutline, bool kPlain>
void IntersectsOnOutline(benchmark::State& state) {
    const CPointStrip strip = MakeOutline(kOutline, static_cast<int>(state.range(0)));
    const double* xy = strip.AsArray();
    const int last = strip.Count() - 2;
    const double* p = xy + 2 * last;
    const double midX = (p[0] + p[2]) / 2;
    const double midY = (p[1] + p[3]) / 2;
    // Across the segment: along its normal, two units each way.
    const double dx = p[2] - p[0];
    const double dy = p[3] - p[1];
    const double length = std::sqrt(dx * dx + dy * dy);
    // Turns the direction by a quarter and scales it to length 2. For dx = 3 and dy = 4 the length
    // is 5 and the normal is (-1.6, 1.2).
    const double nx = -dy / length * 2;
    const double ny = dx / length * 2;
    int segment = -1;
    const long plain =
        PlainFirstCrossing(xy, strip.Count(), midX - nx, midY - ny, midX + nx, midY + ny);
    // An earlier segment may also cross this short query, so the reference is the plain loop's
    // first index, not last. No crossing at all is an error too.
    if (!strip.IntersectsSegment(midX - nx, midY - ny, midX + nx, midY + ny, &segment) ||
        segment != plain || plain < 0) {
        state.SkipWithError("the strip and the plain loop disagree");
        return;
    }
    long checksum = 0;
    for (auto _ : state) {
        // The factor is 1 and scales only the x offset, which is enough to make every iteration's
        // query depend on a volatile read.
        const double s = queryX / 3.5;
        if (kPlain) {
            checksum += PlainFirstCrossing(xy, strip.Count(), midX - s * nx, midY - ny,
                                           midX + s * nx, midY + ny);
        } else {
            strip.IntersectsSegment(midX - s * nx, midY - ny, midX + s * nx, midY + ny, &segment);
            checksum += segment;
        }
    }
    ReportPerVertex(state, checksum, static_cast<long>(state.iterations()) * plain);
}
BENCHMARK_TEMPLATE(IntersectsOnOutline, Outline::Scribble, false)->Apply(Thousand1ToMillion);
BENCHMARK_TEMPLATE(IntersectsOnOutline, Outline::Scribble, true)->Apply(Thousand1ToMillion);
BENCHMARK_TEMPLATE(IntersectsOnOutline, Outline::ZigZag, false)->Apply(Thousand1ToMillion);
BENCHMARK_TEMPLATE(IntersectsOnOutline, Outline::ZigZag, true)->Apply(Thousand1ToMillion);

} // namespace
