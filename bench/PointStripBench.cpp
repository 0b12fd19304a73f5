#include <ZephSelection/geometry/PointStrip.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#ifdef ZEPH_BENCH_BOOST
#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/ring.hpp>
#endif

namespace {

using zeph::CPointStrip;

constexpr double kSemiAxisX = 1000.0;
constexpr double kSemiAxisY = 600.0;

// Read once per iteration so that the compiler cannot hoist a query out of the timed loop.
volatile double queryX = 3.5;
volatile double queryY = 1.25;
volatile long sink;

// A closed ellipse ring of `points` points, counter-clockwise, the last repeating the first.
CPointStrip EllipseRing(int points) {
    CPointStrip ring(points);
    // The strip was made with room for every point, so no addition can fail.
    for (int i = 0; i + 1 < points; ++i) {
        const double angle = 2 * std::numbers::pi * i / (points - 1);
        static_cast<void>(
            ring.AddPoint(kSemiAxisX * std::cos(angle), kSemiAxisY * std::sin(angle)));
    }
    static_cast<void>(ring.AddPoint(kSemiAxisX, 0));
    return ring;
}

// Reports the time per vertex of one query as well as vertices per second.
void ReportPerVertex(benchmark::State& state, long checksum, long expected) {
    sink = checksum;
    if (checksum != expected) {
        state.SkipWithError("the timed loop gave a different answer");
    }
    const auto vertices = static_cast<double>(state.range(0));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
    state.counters["per_vertex"] = benchmark::Counter(
        vertices, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void RelationshipToPoint(benchmark::State& state) {
    const CPointStrip ring = EllipseRing(static_cast<int>(state.range(0)));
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
BENCHMARK(RelationshipToPoint)->RangeMultiplier(10)->Range(100, 1000000);

// The textbook crossing-number test over the same interleaved array, for comparison.
bool PlainCrossingNumber(const double* xy, int points, double x, double y) {
    bool inside = false;
    for (int i = 0, j = points - 1; i < points; j = i++) {
        const double xi = xy[2 * i];
        const double yi = xy[2 * i + 1];
        const double xj = xy[2 * j];
        const double yj = xy[2 * j + 1];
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
        checksum += PlainCrossingNumber(ring.AsArray(), ring.Count(), queryX, queryY);
    }
    ReportPerVertex(state, checksum, static_cast<long>(state.iterations()));
}
BENCHMARK(PlainCrossingNumberLoop)->RangeMultiplier(10)->Range(100, 1000000);

#ifdef ZEPH_BENCH_BOOST
namespace bg = boost::geometry;
using BoostPoint = bg::model::d2::point_xy<double>;
using BoostRing = bg::model::ring<BoostPoint, false>;

void BoostWithin(benchmark::State& state) {
    const CPointStrip ring = EllipseRing(static_cast<int>(state.range(0)));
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
BENCHMARK(BoostWithin)->RangeMultiplier(10)->Range(100, 1000000);
#endif

// A short radial query across the middle of the ring's last segment, so that every segment
// before it is examined and missed.
void IntersectsSegmentAtLastSegment(benchmark::State& state) {
    const CPointStrip ring = EllipseRing(static_cast<int>(state.range(0)));
    const double* xy = ring.AsArray();
    const int last = ring.Count() - 2;
    const double midX = (xy[2 * last] + xy[2 * last + 2]) / 2;
    const double midY = (xy[2 * last + 1] + xy[2 * last + 3]) / 2;
    int segment = -1;
    if (!ring.IntersectsSegment(0.99 * midX, 0.99 * midY, 1.01 * midX, 1.01 * midY, &segment) ||
        segment != last) {
        state.SkipWithError("the query does not hit the last segment");
        return;
    }
    const double scale = queryX / 3.5;
    long checksum = 0;
    for (auto _ : state) {
        const double s = scale;
        ring.IntersectsSegment(0.99 * s * midX, 0.99 * s * midY, 1.01 * s * midX, 1.01 * s * midY,
                               &segment);
        checksum += segment;
    }
    ReportPerVertex(state, checksum, static_cast<long>(state.iterations()) * last);
}
BENCHMARK(IntersectsSegmentAtLastSegment)->RangeMultiplier(10)->Range(100, 1000000);

} // namespace
