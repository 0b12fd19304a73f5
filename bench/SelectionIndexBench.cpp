// The scene index: picks at a moving cursor, 1000 x 1000 rubber bands, a lasso, bulk builds
// and single edits over a scene of mixed shapes (a third each circles, rectangles and 5- to
// 12-vertex polygons, of realistic sizes, over a 10^5 x 10^5 plane). Beside each figure: a
// brute-force scan over the items (bounds first, then the same exact test), and, where their
// packages were found, Boost.Geometry's packed rtree with an exact test, GEOS's STRtree with
// prepared geometry, and Qt's QGraphicsScene item index. The peers see circles as 64-gons.
#include <ZephSelection/select/SelectionIndex.h>
#include <ZephSelection/sets/GeometrySet.h>
#include <ZephSelection/shapes/GeometryCircle.h>
#include <ZephSelection/shapes/GeometryPolygon.h>
#include <ZephSelection/shapes/GeometryRectangle.h>

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <map>
#include <memory>
#include <numbers>
#include <random>
#include <set>
#include <stdexcept>
#include <vector>

#ifdef ZEPH_BENCH_BOOST
#include <boost/geometry.hpp>
#include <boost/geometry/geometries/box.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <boost/iterator/function_output_iterator.hpp>
#endif
#ifdef ZEPH_BENCH_GEOS
#include <geos_c.h>
#endif
#ifdef ZEPH_BENCH_QT
#include <QApplication>
#include <QGraphicsEllipseItem>
#include <QGraphicsPolygonItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#endif

namespace {

using namespace zeph;
using zeph::bench::Keep;
using zeph::bench::ReportRate;
using zeph::bench::Sizes;

// Side of the square plane for 10^5 items. Scene shrinks it for smaller sizes, while MakeQtScene
// uses it whole as the scene rectangle at any size.
constexpr double kPlane = 1e5;
// Side of a rubber band. LassoPoints scales its star from it too, so changing it resizes both
// kinds of region query.
constexpr double kBand = 1000;
// The vertices lie on the circle, so the polygon falls short of it by at most r * (1 - cos(pi /
// 64)), about 0.15 for the largest radius of 125. CheckPeerCounts leaves room for that difference.
constexpr int kPeerCircleSides = 64;
// Length of the cursor and band lists. Picks cycle through all the cursors, while the region
// benchmarks and the count checks use the first 256 bands.
constexpr std::size_t kQueries = 4096;

// One item of the scene in plain numbers, from which every contender builds its own form.
struct CItem {
    // Follows i % 3 in Scene and decides how the other fields are read: x and y are the centre of
    // a circle or polygon but the lower-left corner of a rectangle.
    int kind; // 0 circle, 1 rectangle, 2 polygon
    double x;
    double y;
    // Drawn for every kind. It is the true radius of a circle and the outer limit of a polygon's
    // vertices; a rectangle's shape does not depend on it.
    double radius;
    // Flat x, y pairs: four numbers for a rectangle (min corner, max corner), 10 to 24 for a
    // polygon, and empty for a circle, so check the kind before indexing.
    std::vector<double> xy; // rectangle corners (2) or polygon vertices
    // Min x, min y, max x, max y, taken from the library shape's own Bounds. The brute-force scans
    // and the Boost tree values both rely on this order.
    double box[4];
};

// The outline the peers get: a polygon's vertices, a rectangle's four corners, a circle's
// 64-gon.
std::vector<double> Outline(const CItem& item) {
    switch (item.kind) {
    case 0: {
        // A circle's outline is computed from its centre and radius at angles of 2 * pi * i / 64,
        // counter-clockwise from the point (x + r, y). The first vertex is not repeated at the
        // end, so the peers close the ring themselves.
        std::vector<double> xy;
        for (int i = 0; i < kPeerCircleSides; ++i) {
            const double angle = 2 * std::numbers::pi * i / kPeerCircleSides;
            xy.push_back(item.x + item.radius * std::cos(angle));
            xy.push_back(item.y + item.radius * std::sin(angle));
        }
        return xy;
    }
    case 1:
        // Walks round the corners so that the edges do not cross: with xy = {0, 0, 2, 1} the
        // result is (0,0), (0,1), (2,1), (2,0). This runs clockwise, unlike the circles and
        // polygons.
        return {item.xy[0], item.xy[1], item.xy[0], item.xy[3],
                item.xy[2], item.xy[3], item.xy[2], item.xy[1]};
    default:
        return item.xy;
    }
}

// A generated scene in two forms, with the queries to run on it. items[i], shapes[i] and the i-th
// member added to the set describe the same object, and the brute-force scans report that i as the
// key, so the three must stay in step.
struct CScene {
    std::vector<CItem> items;
    // Holds clones, so the set and the shapes vector own separate objects. This is what the index
    // is built from.
    CGeometrySet set;
    std::vector<std::unique_ptr<CGeometryMemberObject>> shapes; // the set's members, in order
    // Pick positions, uniform over the scene's plane.
    std::vector<std::pair<double, double>> cursors;
    // Corners are drawn as centre minus half a band, so they can lie as low as -500 while the
    // band's centre stays on the plane. The lasso queries take the same pair as the centre of the
    // star instead.
    std::vector<std::pair<double, double>> bands; // lower-left corners
};

// Builds the scene of a given size on first use and keeps it for the rest of the run. The
// benchmark library may call a benchmark function several times while it settles the iteration
// count, and the cache keeps those calls from generating the scene again.
const CScene& Scene(std::int64_t size) {
    static std::map<std::int64_t, std::unique_ptr<CScene>> scenes;
    // A reference into a std::map stays valid when other sizes are added, and the scene itself
    // sits behind a pointer, so references handed out earlier remain good.
    std::unique_ptr<CScene>& scene = scenes[size];
    if (scene) {
        return *scene;
    }
    scene = std::make_unique<CScene>();
    // The fixed seed makes the scene and its queries repeat from run to run with the same standard
    // library. Adding, removing or reordering a draw below changes everything that is generated
    // after it.
    std::mt19937_64 random(17);
    std::uniform_real_distribution<double> at(0, kPlane);
    std::uniform_real_distribution<double> unit(0, 1);
    // Fewer items keep the same density on a smaller plane.
    const double plane = kPlane * std::sqrt(static_cast<double>(size) / 1e5);
    std::uniform_real_distribution<double> where(0, plane);
    for (std::int64_t i = 0; i < size; ++i) {
        CItem item;
        // Cycling through the kinds gives equal thirds, up to the remainder, and mixes them
        // through the stacking order.
        item.kind = static_cast<int>(i % 3);
        item.x = where(random);
        item.y = where(random);
        // From 10 up to 125, so circles are 20 to 250 across, the same range as the rectangle
        // sides below.
        item.radius = 10 + 115 * unit(random);
        std::unique_ptr<CGeometryMemberObject> shape;
        if (item.kind == 0) {
            shape = std::make_unique<CGeometryCircle>(item.x, item.y, item.radius);
        } else if (item.kind == 1) {
            const double w = 20 + 230 * unit(random);
            const double h = 20 + 230 * unit(random);
            item.xy = {item.x, item.y, item.x + w, item.y + h};
            shape = std::make_unique<CGeometryRectangle>(item.x, item.y, item.x + w, item.y + h);
        } else {
            // The draw lies in [0, 8), so truncation adds 0 to 7 and the count runs from 5 to 12.
            const int count = 5 + static_cast<int>(unit(random) * 8);
            double angle = 0;
            for (int v = 0; v < count; ++v) {
                // Each vertex lies at 0.4 to 1 times the radius from the centre. Because the
                // angles rise by equal steps through one full turn, the outline is often concave
                // but does not cross itself.
                const double r = item.radius * (0.4 + 0.6 * unit(random));
                item.xy.push_back(item.x + r * std::cos(angle));
                item.xy.push_back(item.y + r * std::sin(angle));
                angle += 2 * std::numbers::pi / count;
            }
            shape = std::make_unique<CGeometryPolygon>(std::span<const double>(item.xy));
        }
        double minX = 0;
        double minY = 0;
        double maxX = 0;
        double maxY = 0;
        CGeometryMemberObject::InitBounds(minX, minY, maxX, maxY);
        (void)shape->Bounds(minX, minY, maxX, maxY);
        // Stored as plain numbers so that the scans can reject an item without calling into its
        // shape.
        item.box[0] = minX;
        item.box[1] = minY;
        item.box[2] = maxX;
        item.box[3] = maxY;
        // The set gets a clone because the original goes into shapes below. A refused shape must
        // stop the run: skipping it would shift the set's later positions against items and
        // shapes, and keys would then name different objects.
        if (!scene->set.Add(shape->CloneOwned())) {
            throw std::logic_error("scene shapes must differ");
        }
        // Both moves come last, since the shape was still needed for its bounds and its clone.
        scene->shapes.push_back(std::move(shape));
        scene->items.push_back(std::move(item));
    }
    // Drawn after the items from the same generator, so the queries depend on the scene size as
    // well as on the seed.
    for (std::size_t q = 0; q < kQueries; ++q) {
        scene->cursors.emplace_back(where(random), where(random));
        scene->bands.emplace_back(where(random) - kBand / 2, where(random) - kBand / 2);
    }
    (void)at;
    return *scene;
}

// A region set with one square, x to x + 1000 and y to y + 1000, where (x, y) is the lower-left
// corner.
CGeometrySet BandRegion(double x, double y) {
    CGeometrySet region;
    (void)region.Add(std::make_unique<CGeometryRectangle>(x, y, x + kBand, y + kBand));
    return region;
}

// A lasso around (x, y): a 24-vertex star reaching 0.6 of a band's side from its centre.
std::vector<double> LassoPoints(double x, double y) {
    std::vector<double> xy;
    // Vertices stand 15 degrees apart and alternate between 600 and 400 units from the centre,
    // giving twelve spikes. A chord between neighbouring spikes passes about 580 units from the
    // centre, so the vertices at 400 are real notches and the outline is concave.
    for (int v = 0; v < 24; ++v) {
        const double angle = 2 * std::numbers::pi * v / 24;
        const double r = kBand * (v % 2 == 0 ? 0.6 : 0.4);
        xy.push_back(x + r * std::cos(angle));
        xy.push_back(y + r * std::sin(angle));
    }
    return xy;
}

// The same star as a region set for the library. The peers build theirs from LassoPoints directly,
// so all contenders ask about the same outline.
CGeometrySet LassoRegion(double x, double y) {
    const std::vector<double> xy = LassoPoints(x, y);
    CGeometrySet region;
    (void)region.Add(std::make_unique<CGeometryPolygon>(std::span<const double>(xy)));
    return region;
}

// The brute-force reference: every item's bounds scanned, the exact test on those that meet.
std::vector<CSelectionIndex::Key> BrutePick(const CScene& scene, double x, double y) {
    std::vector<CSelectionIndex::Key> keys;
    // Counts down from the last item, so the keys come out in descending order. Index compares
    // whole vectors, which means that the index must give the same order and not just the same
    // keys. The test before the decrement also ends the loop correctly for an empty scene.
    for (std::size_t i = scene.items.size(); i-- > 0;) {
        const double* box = scene.items[i].box;
        // The bounds test is inclusive, so a point on the edge of a box still reaches the exact
        // test.
        if (box[0] <= x && x <= box[2] && box[1] <= y && y <= box[3] &&
            ShapeHoldsPoint(*scene.shapes[i], x, y, 0)) {
            keys.push_back(i);
        }
    }
    return keys;
}

// Does for regions what BrutePick does for points, with the same descending key order. The box
// test drops items whose bounds miss the region's, which suits the modes used with it here,
// Crossing and Within, as both need the shape and the region to meet.
std::vector<CSelectionIndex::Key> BruteSelect(const CScene& scene, const CGeometrySet& region,
                                              SelectionMode mode) {
    double minX = 0;
    double minY = 0;
    double maxX = 0;
    double maxY = 0;
    (void)region.Bounds(minX, minY, maxX, maxY);
    std::vector<CSelectionIndex::Key> keys;
    for (std::size_t i = scene.items.size(); i-- > 0;) {
        const double* box = scene.items[i].box;
        // Two boxes meet when they overlap on both axes. Equality counts, so boxes that only touch
        // go on to the exact test.
        if (box[0] <= maxX && minX <= box[2] && box[1] <= maxY && minY <= box[3] &&
            ShapeMatchesRegion(*scene.shapes[i], region, mode)) {
            keys.push_back(i);
        }
    }
    return keys;
}

// Builds the index for a size once, compares it with the brute-force scan and then shares it
// read-only. Benchmarks that edit build an index of their own, so this one keeps matching the
// scene.
const CSelectionIndex& Index(std::int64_t size) {
    static std::map<std::int64_t, std::unique_ptr<CSelectionIndex>> indexes;
    std::unique_ptr<CSelectionIndex>& index = indexes[size];
    if (!index) {
        index = std::make_unique<CSelectionIndex>();
        index->Build(Scene(size).set);
        // The answer is checked before anything is timed.
        const CScene& scene = Scene(size);
        // For 64 queries the point pick, the crossing band and the enclosing lasso must equal the
        // scan's answers exactly, order included. A mismatch throws, so no figures are reported
        // for wrong answers.
        for (std::size_t q = 0; q < 64; ++q) {
            const auto [x, y] = scene.cursors[q];
            const auto [bx, by] = scene.bands[q];
            if (index->Pick(x, y, 0) != BrutePick(scene, x, y) ||
                index->Select(BandRegion(bx, by), SelectionMode::Crossing) !=
                    BruteSelect(scene, BandRegion(bx, by), SelectionMode::Crossing) ||
                index->Select(LassoRegion(bx, by), SelectionMode::Within) !=
                    BruteSelect(scene, LassoRegion(bx, by), SelectionMode::Within)) {
                throw std::logic_error("the index disagrees with the brute-force scan");
            }
        }
    }
    return *index;
}

// The region queries that every contender answers: a rubber band as a crossing and as a
// window selection, and a lasso as a crossing selection.
enum class CRegionQuery { BandCrossing, BandWithin, LassoCrossing };
// The enumerators' values 0, 1 and 2 also serve as positions in CAnswerCounts::regions, so a new
// query kind needs a larger array there and a wider loop in CheckPeerCounts.
constexpr CRegionQuery kRegionQueries[] = {CRegionQuery::BandCrossing, CRegionQuery::BandWithin,
                                           CRegionQuery::LassoCrossing};

// Counts of the answers over the first queries, to compare the peers' with ours.
struct CAnswerCounts {
    std::size_t picks = 0;
    // One total per CRegionQuery, indexed by the enumerator's value.
    std::size_t regions[3] = {0, 0, 0};
};

// Maps a query kind to the index's region and mode, so that ours and the peers' answers can be
// counted by the same code. The band kinds read (x, y) as a corner and the lasso reads it as a
// centre.
std::size_t OurRegionCount(const CSelectionIndex& index, CRegionQuery query, double x, double y) {
    switch (query) {
    case CRegionQuery::BandCrossing:
        return index.Select(BandRegion(x, y), SelectionMode::Crossing).size();
    case CRegionQuery::BandWithin:
        return index.Select(BandRegion(x, y), SelectionMode::Within).size();
    case CRegionQuery::LassoCrossing:
        return index.Select(LassoRegion(x, y), SelectionMode::Crossing).size();
    }
    // Reached only with a value outside the enumerators.
    return 0;
}

// The counts of `pick` and `region` (each called with a query kind where it takes one) over
// the first 256 cursors and bands.
template <class Pick, class Region>
CAnswerCounts CountAnswers(const CScene& scene, Pick&& pick, Region&& region) {
    CAnswerCounts counts;
    // Takes the first 256 entries, the same bands that the region benchmarks time, so the regions
    // that are timed are the ones that were checked.
    for (std::size_t q = 0; q < 256; ++q) {
        counts.picks += pick(scene.cursors[q].first, scene.cursors[q].second);
        for (const CRegionQuery query : kRegionQueries) {
            counts.regions[static_cast<int>(query)] +=
                region(query, scene.bands[q].first, scene.bands[q].second);
        }
    }
    return counts;
}

// A peer sees circles as polygons, so its counts may differ a little from ours; more than
// that is a fault in the benchmark.
void CheckPeerCounts(std::int64_t size, const CAnswerCounts& peer) {
    // Index has already compared itself with the brute-force scan, so the peer is measured against
    // a reference that was itself checked.
    const CSelectionIndex& index = Index(size);
    const CAnswerCounts ours = CountAnswers(
        Scene(size), [&](double x, double y) { return index.Pick(x, y, 0).size(); },
        [&](CRegionQuery query, double x, double y) { return OurRegionCount(index, query, x, y); });
    // Allows 3 percent of the larger count plus 2. Totals of 1000 and 1032 agree, since 32 is
    // below 0.03 * 1032 + 2 = 32.96, while 1000 and 1040 do not, since 40 exceeds 33.2. The fixed
    // 2 keeps very small totals from failing over a single item.
    const auto near = [](std::size_t a, std::size_t b) {
        return std::fabs(static_cast<double>(a) - static_cast<double>(b)) <=
               0.03 * static_cast<double>(std::max(a, b)) + 2;
    };
    bool agree = near(ours.picks, peer.picks);
    for (int i = 0; i < 3; ++i) {
        agree = agree && near(ours.regions[i], peer.regions[i]);
    }
    // Totals are compared, not keys, so this catches a peer set up wrongly, for instance with the
    // wrong mode or region, but not errors that cancel out.
    if (!agree) {
        throw std::logic_error("a peer's answers disagree with ours");
    }
}

// Times `region(query, x, y)` over the bands, for the peers.
template <class Region>
void RegionBenchmark(benchmark::State& state, CRegionQuery query, Region&& region) {
    const CScene& scene = Scene(state.range(0));
    std::size_t q = 0;
    std::int64_t found = 0;
    for (auto _ : state) {
        // The callable gets plain coordinates, so whatever it does to build its probe, such as
        // making a polygon, falls inside the timed loop.
        const auto [x, y] = scene.bands[q++ % 256];
        found += static_cast<std::int64_t>(region(query, x, y));
    }
    Keep(found);
    // Average number of items found per query, which shows whether contenders did comparable work.
    // The maximum with 1 avoids a division by zero.
    state.counters["items"] = static_cast<double>(found) /
                              static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
    ReportRate(state, 1, "query");
}

// Times `pick(x, y)`, which gives the number of items it found, over the cursors.
template <class Pick>
void PickBenchmark(benchmark::State& state, Pick&& pick) {
    const CScene& scene = Scene(state.range(0));
    std::size_t q = 0;
    std::int64_t found = 0;
    for (auto _ : state) {
        // Cycles through 4096 scattered cursors, so successive picks seldom fall in the same part
        // of the scene.
        const auto [x, y] = scene.cursors[q++ % kQueries];
        found += static_cast<std::int64_t>(pick(x, y));
    }
    Keep(found);
    ReportRate(state, 1, "pick");
}

// A peer library's pick and region benchmarks. `Made(size)` gives its form of the scene of
// `size` items, built once; `PeerPick(scene, x, y)` and `PeerRegion(scene, query, x, y)` count
// its answers, which are checked against ours once per size before anything is timed.
template <class PeerScene, PeerScene& (*Made)(std::int64_t),
          std::size_t (*PeerPick)(PeerScene&, double, double),
          std::size_t (*PeerRegion)(PeerScene&, CRegionQuery, double, double)>
struct CPeerBenchmarks {
    // Builds the peer's scene, or fetches it, and checks it the first time a size is seen. The
    // check also runs the peer's first queries, so a tree or index that is built lazily on its
    // first query is complete before timing begins.
    static PeerScene& Checked(std::int64_t size) {
        // A separate set exists for each instantiation, so one peer's check does not stand in for
        // another's.
        static std::set<std::int64_t> checked;
        PeerScene& peer = Made(size);
        // insert reports true only when the size was not there yet, so the check is skipped when
        // the benchmark function is called again.
        if (checked.insert(size).second) {
            CheckPeerCounts(size, CountAnswers(
                                      Scene(size),
                                      [&](double x, double y) { return PeerPick(peer, x, y); },
                                      [&](CRegionQuery query, double x, double y) {
                                          return PeerRegion(peer, query, x, y);
                                      }));
        }
        return peer;
    }

    // Fetches the peer through Checked before the timed loop starts, so neither building nor
    // checking enters the figure.
    static void Pick(benchmark::State& state) {
        PeerScene& peer = Checked(state.range(0));
        PickBenchmark(state, [&](double x, double y) { return PeerPick(peer, x, y); });
    }

    static void Region(benchmark::State& state, CRegionQuery query) {
        PeerScene& peer = Checked(state.range(0));
        RegionBenchmark(state, query, [&](CRegionQuery kind, double x, double y) {
            return PeerRegion(peer, kind, x, y);
        });
    }
};

// ----- ours and the brute-force scan

// Times the index's picks with `tolerance` and `topmostOnly`, counted through its callback.
void IndexPickBenchmark(benchmark::State& state, double tolerance, bool topmostOnly) {
    const CSelectionIndex& index = Index(state.range(0));
    PickBenchmark(state, [&](double x, double y) {
        std::int64_t found = 0;
        index.Pick(x, y, tolerance, topmostOnly,
                   [&found](CSelectionIndex::Key key) { found += key != 0; });
        return found;
    });
}

void BM_Pick_Index(benchmark::State& state) {
    IndexPickBenchmark(state, 0, false);
}

void BM_Pick_IndexTopmostWithTolerance(benchmark::State& state) {
    // A tolerance of 3 units around the cursor, asking for the topmost hit alone.
    IndexPickBenchmark(state, 3, true);
}

void BM_Pick_BruteForce(benchmark::State& state) {
    // Index is fetched here only for its side effect: it compares itself with the scan, so the
    // check also runs when this benchmark is selected alone.
    const CScene& scene = Scene(state.range(0));
    (void)Index(state.range(0));
    PickBenchmark(state, [&](double x, double y) { return BrutePick(scene, x, y).size(); });
}

// Shared body of the index's band and lasso benchmarks; the wrappers below choose the mode and the
// region.
void BandBenchmark(benchmark::State& state, SelectionMode mode, bool lasso) {
    const CScene& scene = Scene(state.range(0));
    const CSelectionIndex& index = Index(state.range(0));
    std::vector<CGeometrySet> regions;
    // The regions are made ahead of the loop, so the figure covers the selection itself and not
    // the building of sets and polygons.
    for (std::size_t q = 0; q < 256; ++q) {
        const auto [x, y] = scene.bands[q];
        regions.push_back(lasso ? LassoRegion(x, y) : BandRegion(x, y));
    }
    std::size_t q = 0;
    std::int64_t found = 0;
    for (auto _ : state) {
        // The callback only counts, so no result vector is built here.
        index.Select(regions[q++ % regions.size()], mode, false,
                     [&found](CSelectionIndex::Key) { ++found; });
    }
    Keep(found);
    state.counters["items"] = static_cast<double>(found) /
                              static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
    ReportRate(state, 1, "query");
}

void BM_Band_IndexCrossing(benchmark::State& state) {
    BandBenchmark(state, SelectionMode::Crossing, false);
}
void BM_Band_IndexWithin(benchmark::State& state) {
    BandBenchmark(state, SelectionMode::Within, false);
}
void BM_Band_IndexBoundsCrossing(benchmark::State& state) {
    // Asks for the BoundsCrossing mode with the same bands as the two benchmarks above, so the
    // three figures can be set side by side.
    BandBenchmark(state, SelectionMode::BoundsCrossing, false);
}
void BM_Lasso_IndexCrossing(benchmark::State& state) {
    BandBenchmark(state, SelectionMode::Crossing, true);
}

void BM_Band_BruteForce(benchmark::State& state) {
    const CScene& scene = Scene(state.range(0));
    (void)Index(state.range(0));
    // Made before timing, as in BandBenchmark, so that the two figures compare like with like.
    std::vector<CGeometrySet> regions;
    for (std::size_t q = 0; q < 256; ++q) {
        regions.push_back(BandRegion(scene.bands[q].first, scene.bands[q].second));
    }
    std::size_t q = 0;
    std::int64_t found = 0;
    for (auto _ : state) {
        // Each iteration scans the boxes of the whole scene, so the time grows with the item count
        // even though the number of hits stays about the same.
        found += static_cast<std::int64_t>(
            BruteSelect(scene, regions[q++ % regions.size()], SelectionMode::Crossing).size());
    }
    Keep(found);
    ReportRate(state, 1, "query");
}

// Bytes in use on the C heap, where the system tells (glibc); 0 elsewhere.
std::size_t HeapInUse() {
#ifdef __GLIBC__
    return mallinfo2().uordblks;
#else
    // The difference taken in BM_Build_Index is then 0, so a heap figure of 0 means that it was
    // not measured.
    return 0;
#endif
}

// Reports the time of a bulk build and two memory figures: the heap growth around one build, and
// the index's own count of its bytes.
void BM_Build_Index(benchmark::State& state) {
    const CScene& scene = Scene(state.range(0));
    (void)Index(state.range(0));
    {
        // The heap the index takes as a whole, its copies of the shapes included.
        const std::size_t before = HeapInUse();
        CSelectionIndex index;
        index.Build(scene.set);
        state.counters["heap bytes/item"] =
            static_cast<double>(HeapInUse() - before) / static_cast<double>(index.Count());
    }
    std::int64_t count = 0;
    for (auto _ : state) {
        // The index lives for one iteration, so its destruction is timed along with its
        // construction and build.
        CSelectionIndex index;
        index.Build(scene.set);
        count += static_cast<std::int64_t>(index.Count());
        // Assigned again on each pass, so the last value stands. The same set is built each time.
        state.counters["index bytes/item"] =
            static_cast<double>(index.IndexBytes()) / static_cast<double>(index.Count());
    }
    Keep(count);
    ReportRate(state, state.range(0), "item");
}

// Times replacing an item's shape under an unchanged key. The keys and the moved shapes are
// prepared before the loop, so drawing random numbers and allocating shapes do not enter the
// figure.
void BM_Edit_IndexReplace(benchmark::State& state) {
    const CScene& scene = Scene(state.range(0));
    (void)Index(state.range(0));
    // A private index: the edits would otherwise leave the shared one out of step with the scene
    // that other benchmarks check and query.
    CSelectionIndex index;
    index.Build(scene.set);
    // Each edit moves a random item by up to 200 units and back on its next turn.
    std::mt19937_64 random(5);
    std::vector<std::size_t> keys(kQueries);
    std::vector<std::unique_ptr<CGeometryMemberObject>> moved;
    for (std::size_t q = 0; q < kQueries; ++q) {
        keys[q] = random() % scene.items.size();
        const CItem& item = scene.items[keys[q]];
        // A whole number from -200 to 199, applied to x alone.
        const double dx = static_cast<double>(random() % 400) - 200;
        // The moved form is a circle whatever the item's kind, so replacing a rectangle or polygon
        // also changes the type of the shape stored under the key.
        moved.push_back(std::make_unique<CGeometryCircle>(item.x + dx, item.y, item.radius));
    }
    std::size_t q = 0;
    std::int64_t done = 0;
    for (auto _ : state) {
        const std::size_t at = q++ % kQueries;
        const bool back = (q / kQueries) % 2 == 1;
        // Adds 1 for an accepted edit and 0 for a refused one, which the test after the loop
        // depends on.
        done += index.Replace(keys[at], back ? *scene.shapes[keys[at]] : *moved[at]);
    }
    Keep(done);
    // A refused edit costs less than a real one and would distort the rate, so the run is marked
    // as failed unless the count equals the number of iterations.
    if (done != static_cast<std::int64_t>(state.iterations())) {
        state.SkipWithError("an edit was refused");
    }
    // What the tree holds once edits have left its nodes less than full.
    state.counters["index bytes/item"] =
        static_cast<double>(index.IndexBytes()) / static_cast<double>(index.Count());
    ReportRate(state, 1, "edit");
}

// Times removing and inserting in a cycle that ends where it began. The index holds the same keys
// and shapes after an iteration as before it, so the loop can run for any number of iterations.
void BM_Edit_IndexInsertRemove(benchmark::State& state) {
    const CScene& scene = Scene(state.range(0));
    (void)Index(state.range(0));
    CSelectionIndex index;
    index.Build(scene.set);
    std::size_t q = 0;
    std::int64_t done = 0;
    // The scene's keys are 0 to count - 1, so count + at cannot clash with one of them.
    const auto count = static_cast<CSelectionIndex::Key>(scene.items.size());
    for (auto _ : state) {
        const std::size_t at = q++ % scene.items.size();
        // With 1000 items and at = 7: key 7 is removed, its shape goes in under 1007, 1007 is
        // removed, and 7 is put back. Removing first also means that the same shape is not in the
        // index twice.
        done += index.Remove(at);
        done += index.Insert(count + at, *scene.shapes[at]);
        done += index.Remove(count + at);
        done += index.Insert(at, *scene.shapes[at]);
    }
    Keep(done);
    // Four edits per iteration must all succeed; one refusal would leave a key missing or doubled
    // for later rounds.
    if (done != 4 * static_cast<std::int64_t>(state.iterations())) {
        state.SkipWithError("an edit was refused");
    }
    state.counters["index bytes/item"] =
        static_cast<double>(index.IndexBytes()) / static_cast<double>(index.Count());
    ReportRate(state, 4, "edit");
}

#ifdef ZEPH_BENCH_BOOST
// ----- Boost.Geometry: a packed rtree of item boxes, the exact test on the item's polygon.

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;
using BPoint = bg::model::d2::point_xy<double>;
using BBox = bg::model::box<BPoint>;
using BPolygon = bg::model::polygon<BPoint>;
using BValue = std::pair<BBox, std::uint32_t>;
using BTree = bgi::rtree<BValue, bgi::quadratic<16>>;

// The second half of a value is a position in polygons, so the vector's order must not change
// while the tree is in use.
struct CBoostScene {
    std::vector<BPolygon> polygons;
    // Kept beside the tree because the build and edit benchmarks make their own trees from the
    // same values.
    std::vector<BValue> values;
    std::unique_ptr<BTree> tree;
};

const CBoostScene& BoostScene(std::int64_t size) {
    static std::map<std::int64_t, std::unique_ptr<CBoostScene>> scenes;
    std::unique_ptr<CBoostScene>& made = scenes[size];
    if (made) {
        return *made;
    }
    made = std::make_unique<CBoostScene>();
    const CScene& scene = Scene(size);
    // The tree gets the library's own boxes, a circle's exact bounds included, while the exact
    // test runs on the outline polygon.
    for (std::size_t i = 0; i < scene.items.size(); ++i) {
        const std::vector<double> xy = Outline(scene.items[i]);
        BPolygon polygon;
        for (std::size_t v = 0; v < xy.size(); v += 2) {
            bg::append(polygon.outer(), BPoint(xy[v], xy[v + 1]));
        }
        // The default Boost polygon is clockwise and closed. Outline gives open rings,
        // counter-clockwise for circles and polygons, so without this step the area and the inside
        // tests would come out wrong.
        bg::correct(polygon);
        made->polygons.push_back(std::move(polygon));
        const double* box = scene.items[i].box;
        made->values.emplace_back(BBox(BPoint(box[0], box[1]), BPoint(box[2], box[3])),
                                  static_cast<std::uint32_t>(i));
    }
    // The constructor that takes a range bulk-loads the tree by packing, which gives fuller nodes
    // than inserting values one at a time.
    made->tree = std::make_unique<BTree>(made->values.begin(), made->values.end());
    return *made;
}

std::size_t BoostPick(const CBoostScene& scene, double x, double y) {
    std::size_t found = 0;
    const BPoint point(x, y);
    // The box predicate prunes whole subtrees; the polygon test then runs on the values whose box
    // holds the point. covered_by counts a point on the boundary as a hit, which within would not.
    scene.tree->query(bgi::intersects(point) && bgi::satisfies([&](const BValue& value) {
                          return bg::covered_by(point, scene.polygons[value.second]);
                      }),
                      boost::make_function_output_iterator([&found](const BValue&) { ++found; }));
    return found;
}

std::size_t BoostRegion(const CBoostScene& scene, CRegionQuery query, double x, double y) {
    std::size_t found = 0;
    // The tree writes its results through an output iterator, and this one just counts. Copies of
    // it are harmless because the lambda refers to the same counter.
    const auto count = boost::make_function_output_iterator([&found](const BValue&) { ++found; });
    const BBox band(BPoint(x, y), BPoint(x + kBand, y + kBand));
    if (query == CRegionQuery::BandCrossing) {
        scene.tree->query(bgi::intersects(band) && bgi::satisfies([&](const BValue& value) {
                              // The exact test of the item's outline against the band, reached
                              // once the item's box has met it.
                              return bg::intersects(scene.polygons[value.second], band);
                          }),
                          count);
    } else if (query == CRegionQuery::BandWithin) {
        // A shape lies in a box exactly when its bounding box does, so the tree's own test on
        // the items' boxes is the exact one (the library has no polygon-in-box test).
        scene.tree->query(bgi::covered_by(band), count);
    } else {
        const std::vector<double> xy = LassoPoints(x, y);
        BPolygon lasso;
        for (std::size_t v = 0; v < xy.size(); v += 2) {
            bg::append(lasso.outer(), BPoint(xy[v], xy[v + 1]));
        }
        // Needed for the same reason as with the items: LassoPoints gives an open,
        // counter-clockwise ring.
        bg::correct(lasso);
        // The lasso's bounding box steers the descent through the tree, and the costlier polygon
        // test then settles the items that are left.
        scene.tree->query(bgi::intersects(bg::return_envelope<BBox>(lasso)) &&
                              bgi::satisfies([&](const BValue& value) {
                                  return bg::intersects(scene.polygons[value.second], lasso);
                              }),
                          count);
    }
    return found;
}

using CBoostBenchmarks = CPeerBenchmarks<const CBoostScene, BoostScene, BoostPick, BoostRegion>;

void BM_Pick_BoostRtree(benchmark::State& state) {
    CBoostBenchmarks::Pick(state);
}
void BM_Band_BoostRtreeCrossing(benchmark::State& state) {
    CBoostBenchmarks::Region(state, CRegionQuery::BandCrossing);
}
void BM_Band_BoostRtreeWithin(benchmark::State& state) {
    CBoostBenchmarks::Region(state, CRegionQuery::BandWithin);
}
void BM_Lasso_BoostRtreeCrossing(benchmark::State& state) {
    CBoostBenchmarks::Region(state, CRegionQuery::LassoCrossing);
}

// Bulk-loads a tree from boxes prepared beforehand, so the time covers the tree alone and not the
// making of polygons or boxes.
void BM_Build_BoostRtree(benchmark::State& state) {
    const CBoostScene& boost = BoostScene(state.range(0));
    std::int64_t count = 0;
    for (auto _ : state) {
        const BTree tree(boost.values.begin(), boost.values.end());
        count += static_cast<std::int64_t>(tree.size());
    }
    Keep(count);
    ReportRate(state, state.range(0), "item");
}

// One iteration makes four edits: remove an item's box, insert it shifted, remove the shifted one,
// and insert the original. The tree ends with the values it started with. Unlike the index's
// edits, these touch boxes only and store no shape.
void BM_Edit_BoostRtree(benchmark::State& state) {
    const CBoostScene& boost = BoostScene(state.range(0));
    // A private copy, so the shared tree used for queries stays as it was packed.
    BTree tree(boost.values.begin(), boost.values.end());
    std::mt19937_64 random(5);
    std::size_t q = 0;
    std::int64_t done = 0;
    for (auto _ : state) {
        // A copy, because the shift below changes the box. Removal looks for an equal value, box
        // and number together, so the second removal must be given the shifted copy.
        BValue value = boost.values[q++ % boost.values.size()];
        done += static_cast<std::int64_t>(tree.remove(value));
        const double dx = static_cast<double>(random() % 400) - 200;
        // Shifting both corners by the same amount moves the box along x and keeps its width.
        bg::set<bg::min_corner, 0>(value.first, bg::get<bg::min_corner, 0>(value.first) + dx);
        bg::set<bg::max_corner, 0>(value.first, bg::get<bg::max_corner, 0>(value.first) + dx);
        tree.insert(value);
        done += static_cast<std::int64_t>(tree.remove(value));
        // q has already been advanced, so q - 1 names the item taken at the top of this iteration.
        tree.insert(boost.values[(q - 1) % boost.values.size()]);
    }
    Keep(done);
    ReportRate(state, 4, "edit");
}
#endif

#ifdef ZEPH_BENCH_GEOS
// ----- GEOS: an STRtree of item geometries, each item prepared for the pick; the band
// prepared for the band query.

void GeosNotice(const char*, void*) {}

// The handles behind one GEOS scene. A prepared geometry refers to the geometry it was made from,
// so geometries[i] must live as long as prepared[i], and calls on them go through this context.
struct CGeosScene {
    GEOSContextHandle_t context = nullptr;
    std::vector<GEOSGeometry*> geometries;
    std::vector<const GEOSPreparedGeometry*> prepared;
    GEOSSTRtree* tree = nullptr;
};

// Takes the points by value because it appends the first one again: GEOS requires a ring to end
// where it starts. A 64-gon thus becomes 130 numbers, or 65 points. The ring takes over the
// sequence and the polygon takes over the ring, so the caller has one object to destroy.
GEOSGeometry* GeosPolygon(GEOSContextHandle_t context, std::vector<double> xy) {
    xy.push_back(xy[0]);
    xy.push_back(xy[1]);
    GEOSCoordSequence* sequence = GEOSCoordSeq_copyFromBuffer_r(
        context, xy.data(), static_cast<unsigned int>(xy.size() / 2), 0, 0);
    return GEOSGeom_createPolygon_r(context, GEOSGeom_createLinearRing_r(context, sequence),
                                    nullptr, 0);
}

const CGeosScene& GeosScene(std::int64_t size) {
    static std::map<std::int64_t, std::unique_ptr<CGeosScene>> scenes;
    std::unique_ptr<CGeosScene>& made = scenes[size];
    if (made) {
        return *made;
    }
    made = std::make_unique<CGeosScene>();
    made->context = GEOS_init_r();
    // Sends the library's notices to a function that does nothing, so they do not mix with the
    // benchmark's output.
    GEOSContext_setNoticeMessageHandler_r(made->context, GeosNotice, nullptr);
    const CScene& scene = Scene(size);
    // The 10 is the node capacity. BM_Build_GeosStrtree uses the same number, so the tree timed
    // there is like the one queried here.
    made->tree = GEOSSTRtree_create_r(made->context, 10);
    for (std::size_t i = 0; i < scene.items.size(); ++i) {
        GEOSGeometry* geometry = GeosPolygon(made->context, Outline(scene.items[i]));
        made->geometries.push_back(geometry);
        made->prepared.push_back(GEOSPrepare_r(made->context, geometry));
    }
    // The tree is given the item's number in place of a pointer, and the query callbacks cast it
    // back. All insertions come before the first query, since an STRtree cannot take more items
    // once a query has built it.
    for (std::size_t i = 0; i < scene.items.size(); ++i) {
        GEOSSTRtree_insert_r(made->context, made->tree, made->geometries[i],
                             reinterpret_cast<void*>(i));
    }
    return *made;
}

// State for one query. The C interface takes a plain function pointer, so the callbacks cannot
// capture anything and reach this through their void pointer instead.
struct CGeosQuery {
    const CGeosScene* scene;
    const GEOSGeometry* probe;
    // Set for region queries and null for picks, where the items are the prepared side.
    const GEOSPreparedGeometry* preparedProbe;
    std::size_t found;
};

std::size_t GeosPick(const CGeosScene& scene, double x, double y) {
    GEOSGeometry* point = GEOSGeom_createPointFromXY_r(scene.context, x, y);
    CGeosQuery query{&scene, point, nullptr, 0};
    // The tree calls back for items whose envelope meets the point's, and the callback makes the
    // exact test against the prepared item.
    GEOSSTRtree_query_r(
        scene.context, scene.tree, point,
        [](void* item, void* data) {
            auto* q = static_cast<CGeosQuery*>(data);
            const auto i = reinterpret_cast<std::size_t>(item);
            // The predicate returns 1 for true, 0 for false and 2 for an error, so comparing with
            // 1 keeps an error from being counted as a hit.
            q->found +=
                GEOSPreparedIntersects_r(q->scene->context, q->scene->prepared[i], q->probe) == 1;
        },
        &query);
    // The point belongs to this call and is freed after the query, because the callbacks still
    // read it through query.probe.
    GEOSGeom_destroy_r(scene.context, point);
    return query.found;
}

std::size_t GeosRegion(const CGeosScene& scene, CRegionQuery query, double x, double y) {
    // Both branches give a geometry owned by this call. The lasso takes (x, y) as its centre and
    // the rectangle as its lower-left corner.
    GEOSGeometry* region =
        query == CRegionQuery::LassoCrossing
            ? GeosPolygon(scene.context, LassoPoints(x, y))
            : GEOSGeom_createRectangle_r(scene.context, x, y, x + kBand, y + kBand);
    // One region is tested against many candidates, so preparing it once pays off. The cost of
    // preparing is part of the timed query.
    const GEOSPreparedGeometry* prepared = GEOSPrepare_r(scene.context, region);
    CGeosQuery found{&scene, region, prepared, 0};
    if (query == CRegionQuery::BandWithin) {
        GEOSSTRtree_query_r(
            scene.context, scene.tree, region,
            [](void* item, void* data) {
                auto* q = static_cast<CGeosQuery*>(data);
                const auto i = reinterpret_cast<std::size_t>(item);
                // Asks whether the region covers the item, which accepts an item touching the
                // region's edge from inside.
                q->found += GEOSPreparedCovers_r(q->scene->context, q->preparedProbe,
                                                 q->scene->geometries[i]) == 1;
            },
            &found);
    } else {
        GEOSSTRtree_query_r(
            scene.context, scene.tree, region,
            [](void* item, void* data) {
                auto* q = static_cast<CGeosQuery*>(data);
                const auto i = reinterpret_cast<std::size_t>(item);
                q->found += GEOSPreparedIntersects_r(q->scene->context, q->preparedProbe,
                                                     q->scene->geometries[i]) == 1;
            },
            &found);
    }
    // The prepared form refers to the region, so it is released first.
    GEOSPreparedGeom_destroy_r(scene.context, prepared);
    GEOSGeom_destroy_r(scene.context, region);
    return found.found;
}

using CGeosBenchmarks = CPeerBenchmarks<const CGeosScene, GeosScene, GeosPick, GeosRegion>;

void BM_Pick_GeosStrtreePrepared(benchmark::State& state) {
    CGeosBenchmarks::Pick(state);
}
void BM_Band_GeosStrtreePreparedCrossing(benchmark::State& state) {
    CGeosBenchmarks::Region(state, CRegionQuery::BandCrossing);
}
void BM_Band_GeosStrtreePreparedWithin(benchmark::State& state) {
    CGeosBenchmarks::Region(state, CRegionQuery::BandWithin);
}
void BM_Lasso_GeosStrtreePreparedCrossing(benchmark::State& state) {
    CGeosBenchmarks::Region(state, CRegionQuery::LassoCrossing);
}

// Times the tree alone: the geometries already exist and are lent to each new tree, which does not
// own them.
void BM_Build_GeosStrtree(benchmark::State& state) {
    const CScene& scene = Scene(state.range(0));
    const CGeosScene& geos = GeosScene(state.range(0));
    std::int64_t count = 0;
    for (auto _ : state) {
        GEOSSTRtree* tree = GEOSSTRtree_create_r(geos.context, 10);
        for (std::size_t i = 0; i < scene.items.size(); ++i) {
            GEOSSTRtree_insert_r(geos.context, tree, geos.geometries[i],
                                 reinterpret_cast<void*>(i));
        }
        // The tree is built on its first query.
        GEOSGeometry* point = GEOSGeom_createPointFromXY_r(geos.context, 0, 0);
        // This query makes GEOS arrange the inserted items into a tree. Without it the loop would
        // time little more than filling a list. The callback adds its hits to count through the
        // data pointer.
        GEOSSTRtree_query_r(
            geos.context, tree, point,
            [](void*, void* data) { ++*static_cast<std::int64_t*>(data); }, &count);
        GEOSGeom_destroy_r(geos.context, point);
        // Frees the tree but not the geometries, which the shared scene goes on using. This falls
        // inside the timed loop.
        GEOSSTRtree_destroy_r(geos.context, tree);
        count += static_cast<std::int64_t>(scene.items.size());
    }
    Keep(count);
    ReportRate(state, state.range(0), "item");
}
#endif

#ifdef ZEPH_BENCH_QT
// ----- Qt: a QGraphicsScene with its default item index, shapes tested exactly.

QApplication& Application() {
    // No display: the offscreen platform serves the scene.
    static int argc = 1;
    static char name[] = "SelectionIndexBench";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<QApplication> application = [] {
        // The platform plugin is chosen while the application is constructed, so the variable must
        // be set before that. The initializer runs once, on the first call.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return std::make_unique<QApplication>(argc, argv);
    }();
    return *application;
}

// Makes a fresh Qt scene from the item list. The scene owns the graphics items, so pointers
// collected through the optional list are good only while the returned scene lives.
std::unique_ptr<QGraphicsScene> MakeQtScene(const CScene& scene,
                                            std::vector<QGraphicsItem*>* items) {
    auto qtScene = std::make_unique<QGraphicsScene>(0, 0, kPlane, kPlane);
    for (const CItem& item : scene.items) {
        QAbstractGraphicsShapeItem* made = nullptr;
        if (item.kind == 0) {
            // Qt takes an ellipse as its bounding rectangle: corner at centre minus radius, sides
            // of twice the radius. With no pen, the outline adds nothing to the shape that is
            // tested.
            made = qtScene->addEllipse(item.x - item.radius, item.y - item.radius, 2 * item.radius,
                                       2 * item.radius, Qt::NoPen, Qt::SolidPattern);
        } else if (item.kind == 1) {
            made = qtScene->addRect(item.xy[0], item.xy[1], item.xy[2] - item.xy[0],
                                    item.xy[3] - item.xy[1], Qt::NoPen, Qt::SolidPattern);
        } else {
            // Circles and rectangles go in as Qt's own item types; only true polygons are built
            // from vertices.
            QPolygonF polygon;
            for (std::size_t v = 0; v < item.xy.size(); v += 2) {
                polygon << QPointF(item.xy[v], item.xy[v + 1]);
            }
            made = qtScene->addPolygon(polygon, Qt::NoPen, Qt::SolidPattern);
        }
        if (items != nullptr) {
            items->push_back(made);
        }
    }
    return qtScene;
}

std::size_t QtRegion(QGraphicsScene& scene, CRegionQuery query, double x, double y) {
    if (query == CRegionQuery::LassoCrossing) {
        const std::vector<double> xy = LassoPoints(x, y);
        QPolygonF lasso;
        for (std::size_t v = 0; v < xy.size(); v += 2) {
            lasso << QPointF(xy[v], xy[v + 1]);
        }
        // Collects the full list of items in stacking order, topmost first, and takes its size, so
        // the sorting is part of the timed query.
        return static_cast<std::size_t>(
            scene.items(lasso, Qt::IntersectsItemShape, Qt::DescendingOrder).size());
    }
    // The two band kinds differ in the mode alone: ContainsItemShape for items wholly inside,
    // IntersectsItemShape for those that meet the band.
    return static_cast<std::size_t>(scene
                                        .items(QRectF(x, y, kBand, kBand),
                                               query == CRegionQuery::BandWithin
                                                   ? Qt::ContainsItemShape
                                                   : Qt::IntersectsItemShape,
                                               Qt::DescendingOrder)
                                        .size());
}

QGraphicsScene& QtScene(std::int64_t size) {
    static std::map<std::int64_t, std::unique_ptr<QGraphicsScene>> scenes;
    std::unique_ptr<QGraphicsScene>& made = scenes[size];
    if (!made) {
        // The application object must exist before graphics items are made and queried, so it is
        // created ahead of the scene.
        Application();
        made = MakeQtScene(Scene(size), nullptr);
    }
    return *made;
}

std::size_t QtPick(QGraphicsScene& scene, double x, double y) {
    // IntersectsItemShape makes Qt test the item's shape and not just its bounding rectangle, to
    // match the exact picks of the others.
    return static_cast<std::size_t>(
        scene.items(QPointF(x, y), Qt::IntersectsItemShape, Qt::DescendingOrder).size());
}

using CQtBenchmarks = CPeerBenchmarks<QGraphicsScene, QtScene, QtPick, QtRegion>;

void BM_Pick_QtGraphicsScene(benchmark::State& state) {
    CQtBenchmarks::Pick(state);
}
void BM_Band_QtGraphicsSceneCrossing(benchmark::State& state) {
    CQtBenchmarks::Region(state, CRegionQuery::BandCrossing);
}
void BM_Band_QtGraphicsSceneWithin(benchmark::State& state) {
    CQtBenchmarks::Region(state, CRegionQuery::BandWithin);
}
void BM_Lasso_QtGraphicsSceneCrossing(benchmark::State& state) {
    CQtBenchmarks::Region(state, CRegionQuery::LassoCrossing);
}

// Times creating the graphics items together with their index, then destroying the scene. The
// Boost and GEOS builds start from finished boxes or geometries, so this figure covers more work
// than theirs.
void BM_Build_QtGraphicsScene(benchmark::State& state) {
    const CScene& scene = Scene(state.range(0));
    Application();
    std::int64_t count = 0;
    for (auto _ : state) {
        std::unique_ptr<QGraphicsScene> qtScene = MakeQtScene(scene, nullptr);
        // The index is built on the first query.
        count += qtScene->items(QPointF(0, 0)).size();
        // Added to the query's hits so that the count stays above zero even when nothing lies at
        // the origin.
        count += static_cast<std::int64_t>(scene.items.size());
    }
    Keep(count);
    ReportRate(state, state.range(0), "item");
}

// Times moving one item and the query that follows. The scene is private, because the moves would
// make the shared one differ from the items that its answers were checked against.
void BM_Edit_QtGraphicsScene(benchmark::State& state) {
    const CScene& scene = Scene(state.range(0));
    Application();
    std::vector<QGraphicsItem*> items;
    // A query follows this at once, so the first build of the item index is not charged to the
    // first edit.
    std::unique_ptr<QGraphicsScene> qtScene = MakeQtScene(scene, &items);
    (void)qtScene->items(QPointF(0, 0));
    std::mt19937_64 random(5);
    std::size_t q = 0;
    std::int64_t found = 0;
    for (auto _ : state) {
        QGraphicsItem* item = items[q++ % items.size()];
        // Items were created with scene coordinates and a position of (0, 0), so the position is
        // an offset from the original place. Setting it again replaces the earlier offset, and
        // repeated moves do not add up.
        item->setPos(static_cast<double>(random() % 400) - 200, 0);
        // A query makes the index take the move in.
        found += qtScene->items(QPointF(0, 0)).size();
    }
    Keep(found);
    ReportRate(state, 1, "edit");
}
#endif

} // namespace

// Sizes: 10^3 items (the smoke run's) and the 10^5 of the figures.
BENCHMARK(BM_Pick_Index)->Apply(Sizes<1000, 100000>);
BENCHMARK(BM_Pick_IndexTopmostWithTolerance)->Apply(Sizes<1000, 100000>);
BENCHMARK(BM_Pick_BruteForce)->Apply(Sizes<1000, 100000>);
BENCHMARK(BM_Band_IndexCrossing)->Apply(Sizes<1000, 100000>);
BENCHMARK(BM_Band_IndexWithin)->Apply(Sizes<1000, 100000>);
BENCHMARK(BM_Band_IndexBoundsCrossing)->Apply(Sizes<1000, 100000>);
BENCHMARK(BM_Lasso_IndexCrossing)->Apply(Sizes<1000, 100000>);
BENCHMARK(BM_Band_BruteForce)->Apply(Sizes<1000, 100000>);
// A build handles the whole scene in one iteration, so its time is shown in milliseconds; the
// queries and edits keep the default unit.
BENCHMARK(BM_Build_Index)->Apply(Sizes<1000, 100000>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Edit_IndexReplace)->Apply(Sizes<1000, 100000>);
BENCHMARK(BM_Edit_IndexInsertRemove)->Apply(Sizes<1000, 100000>);
#ifdef ZEPH_BENCH_BOOST
// Registered under the same macro that guards the functions above, so a build without the library
// has neither. The sizes match ours, so the rows can be compared directly.
BENCHMARK(BM_Pick_BoostRtree)->Apply(Sizes<1000, 100000>);
BENCHMARK(BM_Band_BoostRtreeCrossing)->Apply(Sizes<1000, 100000>);
BENCHMARK(BM_Band_BoostRtreeWithin)->Apply(Sizes<1000, 100000>);
BENCHMARK(BM_Lasso_BoostRtreeCrossing)->Apply(Sizes<1000, 100000>);
BENCHMARK(BM_Build_BoostRtree)->Apply(Sizes<1000, 100000>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Edit_BoostRtree)->Apply(Sizes<1000, 100000>);
#endif
#ifdef ZEPH_BENCH_GEOS
BENCHMARK(BM_Pick_GeosStrtreePrepared)->Apply(Sizes<1000, 100000>);
BENCHMARK(BM_Band_GeosStrtreePreparedCrossing)->Apply(Sizes<1000, 100000>);
BENCHMARK(BM_Band_GeosStrtreePreparedWithin)->Apply(Sizes<1000, 100000>);
BENCHMARK(BM_Lasso_GeosStrtreePreparedCrossing)->Apply(Sizes<1000, 100000>);
BENCHMARK(BM_Build_GeosStrtree)->Apply(Sizes<1000, 100000>)->Unit(benchmark::kMillisecond);
#endif
#ifdef ZEPH_BENCH_QT
BENCHMARK(BM_Pick_QtGraphicsScene)->Apply(Sizes<1000, 100000>);
BENCHMARK(BM_Band_QtGraphicsSceneCrossing)->Apply(Sizes<1000, 100000>);
BENCHMARK(BM_Band_QtGraphicsSceneWithin)->Apply(Sizes<1000, 100000>);
BENCHMARK(BM_Lasso_QtGraphicsSceneCrossing)->Apply(Sizes<1000, 100000>);
BENCHMARK(BM_Build_QtGraphicsScene)->Apply(Sizes<1000, 100000>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Edit_QtGraphicsScene)->Apply(Sizes<1000, 100000>);
#endif
