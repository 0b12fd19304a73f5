/*
 * Tests CSelectionIndex mainly by putting the same random questions to it and to a brute-force
 * reference, and requiring identical key lists, order included. CSceneMaker supplies shapes and
 * random numbers, CQueryMaker draws regions and tolerances from the same random stream, and
 * CReference applies the shape predicates to its items directly. An edit has to reach both the
 * index and the reference before ExpectAgreement compares them. The remaining tests cover stacking
 * order, output forms, point-like shapes, rejected input, concurrent queries and refused
 * allocations, mostly on small hand-made scenes.
 */
#include <ZephSelection/platform/StatusException.h>
#include <ZephSelection/select/SelectionIndex.h>
#include <ZephSelection/sets/SelectionCriteria.h>

#include "SelectTestSupport.h"
#include "support/HeapCounter.h"
#include "support/KeysTopmostFirst.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <string>
#include <thread>

namespace zeph::test {
namespace {

using Key = CSelectionIndex::Key;

constexpr SelectionMode Modes[] = {SelectionMode::Within, SelectionMode::Crossing,
                                   SelectionMode::BoundsWithin, SelectionMode::BoundsCrossing};

// What the index should hold, kept the plain way: every item with its shape and position,
// queried by testing each one.
class CReference {
public:
    // Owns a clone, so the reference doesn't depend on how long the inserted shape lives. A higher
    // position lies further up in the stacking order.
    struct CItem {
        ShapePointer shape;
        std::int64_t position;
    };

    // Overwrites an item already filed under the key, whereas the index refuses such an insertion,
    // so callers must pass only free keys.
    void Insert(Key key, const CGeometryMemberObject& shape, std::int64_t position) {
        items[key] = CItem{shape.CloneOwned(), position};
    }

    std::vector<Key> Pick(double x, double y, double tolerance, bool topmostOnly) const {
        // The result is compared with the index's as a whole vector, so both must order keys
        // alike: higher position first, and the higher key first where positions are equal.
        return KeysTopmostFirst(items, topmostOnly, [&](const CGeometryMemberObject& shape) {
            return ShapeHoldsPoint(shape, x, y, tolerance);
        });
    }

    std::vector<Key> Select(const CGeometrySet& region, SelectionMode mode,
                            bool topmostOnly) const {
        return KeysTopmostFirst(items, topmostOnly, [&](const CGeometryMemberObject& shape) {
            return ShapeMatchesRegion(shape, region, mode);
        });
    }

    std::map<Key, CItem> items;
};

// Random queries of every kind: points with and without a tolerance, rubber bands, lassos,
// circles, fences, regions of several overlapping shapes, a region holding a NaN shape.
class CQueryMaker {
public:
    // Keeps a reference, so the scene maker must outlive this object. Drawing a query also
    // advances the sequence that later shapes come from, so adding a draw here changes the scenes
    // that follow.
    explicit CQueryMaker(CSceneMaker& maker) : scene(maker) {}

    CGeometrySet Region() {
        CGeometrySet region;
        // One region in five is drawn as two to four shapes, the others as a single one.
        const std::size_t shapes = scene.Chance(0.2) ? 2 + scene.Index(3) : 1;
        for (std::size_t i = 0; i < shapes; ++i) {
            const double x = scene.Coordinate();
            const double y = scene.Coordinate();
            const double size =
                scene.Chance(0.1) ? scene.Uniform(500, 2000) : scene.Uniform(0, 200);
            switch (scene.Index(5)) {
            case 0:
                (void)region.Add(std::make_unique<CGeometryCircle>(x, y, size));
                break;
            case 1: {
                std::vector<double> xy;
                double angle = 0;
                // The bound is drawn again before each vertex, so a ring has at least 3 and at
                // most 22 vertices, and long rings are rare.
                for (std::size_t v = 0; v < 3 + scene.Index(20); ++v) {
                    angle += scene.Uniform(0.1, 1.0);
                    // x and y take separate random radii, and the angle can run past a full turn,
                    // so the lasso may be irregular or cross itself.
                    xy.push_back(x + size * scene.Uniform(0.2, 1) * std::cos(angle));
                    xy.push_back(y + size * scene.Uniform(0.2, 1) * std::sin(angle));
                }
                (void)region.Add(std::make_unique<CGeometryPolygon>(std::span<const double>(xy)));
                break;
            }
            case 2: {
                const double xy[] = {x,        y,       x + size, y + scene.Uniform(-size, size),
                                     x + size, y + size};
                (void)region.Add(std::make_unique<CGeometryPolyline>(std::span<const double>(xy)));
                break;
            }
            case 3:
                // One in ten of these draws adds a rectangle with a NaN coordinate and leaves the
                // switch; the rest fall through to an ordinary rectangle.
                if (scene.Chance(0.1)) {
                    (void)region.Add(std::make_unique<CGeometryRectangle>(
                        x, std::numeric_limits<double>::quiet_NaN(), x + size, y + size));
                    break;
                }
                [[fallthrough]];
            default:
                (void)region.Add(std::make_unique<CGeometryRectangle>(x, y, x + size,
                                                                      y + scene.Uniform(0, 200)));
            }
        }
        return region;
    }

    double Tolerance() {
        const double roll = scene.Uniform(0, 1);
        if (roll < 0.005) {
            // Beyond every coordinate: the whole plane.
            return scene.Chance(0.5) ? 1e200 : std::numeric_limits<double>::infinity();
        }
        // Just under a third of the tolerances are zero, six in ten lie below 5 and one in ten
        // between 5 and 100. A roll of 0.2 gives 0, and one of 0.95 gives a wide tolerance.
        return roll < 0.3 ? 0.0 : roll < 0.9 ? scene.Uniform(0, 5) : scene.Uniform(5, 100);
    }

private:
    CSceneMaker& scene;
};

class SelectionIndexTest : public testing::Test {
protected:
    // Every kind of query, each mode, with and without topmost-only, against the reference.
    void ExpectAgreement(const CSelectionIndex& index, int queries) {
        // A failed ASSERT returns from this helper only, so the calling test carries on with its
        // next statement.
        ASSERT_EQ(index.Count(), reference.items.size());
        for (int q = 0; q < queries; ++q) {
            SCOPED_TRACE("query " + std::to_string(q));
            // Drawn once per round, so the pick and the four region modes below all run with the
            // same flag.
            const bool topmostOnly = scene.Chance(0.3);
            double x = 0;
            double y = 0;
            scene.Point(x, y);
            const double tolerance = queryMaker.Tolerance();
            ASSERT_EQ(index.Pick(x, y, tolerance, topmostOnly),
                      reference.Pick(x, y, tolerance, topmostOnly))
                << x << ", " << y << " ± " << tolerance;
            const CGeometrySet region = queryMaker.Region();
            for (const SelectionMode mode : Modes) {
                SCOPED_TRACE(static_cast<int>(mode));
                ASSERT_EQ(index.Select(region, mode, topmostOnly),
                          reference.Select(region, mode, topmostOnly));
            }
        }
    }

    // Declared before queryMaker, which binds a reference to it; members are initialised in
    // declaration order.
    CSceneMaker scene{2024};
    CQueryMaker queryMaker{scene};
    CReference reference;
};

TEST_F(SelectionIndexTest, BuiltFromASetAnswersAsATestOfEveryItem) {
    CGeometrySet set;
    // Counts the set rather than the calls, because the scene repeats some shapes and a set holds
    // equal ones once.
    while (set.Count() < 1000) {
        (void)set.Add(scene.Shape());
    }
    // A build from a set is expected to number items from 0 in iteration order and to use that
    // number as the position too, so later shapes lie on top.
    Key key = 0;
    for (const CGeometryMemberObject& shape : set) {
        reference.Insert(key, shape, static_cast<std::int64_t>(key));
        ++key;
    }
    CSelectionIndex index;
    index.Build(set);
    ExpectAgreement(index, 150);
}

TEST_F(SelectionIndexTest, EditedItemByItemAnswersAsATestOfEveryItem) {
    // Items built from a span with scattered keys (duplicate shapes included), then edited
    // at random: insertions with and without positions, removals, replacements, moves in
    // the stacking order, a clear.
    std::vector<ShapePointer> shapes;
    // The items only point at shapes owned by the vector above, which must stay alive through
    // Build. Growth of that vector moves the owning pointers but not the shapes, so addresses
    // taken earlier remain valid.
    std::vector<SelectionItem> items;
    for (int i = 0; i < 1000; ++i) {
        shapes.push_back(scene.Shape());
        // The multiplier shares no factor with the modulus, so the 1000 keys are distinct but out
        // of order: i = 13 gives 102947 % 100003 = 2944. The position is the place in the span,
        // not the key.
        items.push_back({static_cast<Key>(i) * 7919 % 100003, shapes.back().get()});
        reference.Insert(items.back().key, *shapes.back(), i);
    }
    CSelectionIndex index;
    index.Build(items);
    // Mirrors the position the index gives an insertion without one: one above the highest
    // position used so far. The 1000 built items took 0 to 999. Removals don't lower it.
    std::int64_t next = 1000;
    for (int round = 0; round < 4; ++round) {
        for (int edit = 0; edit < 600; ++edit) {
            const Key key = static_cast<Key>(scene.Index(100003));
            // Read before the edit, since it is the expected return value of the operations below.
            const bool filed = reference.items.count(key) != 0;
            ASSERT_EQ(index.Contains(key), filed);
            switch (scene.Index(4)) {
            case 0: {
                const ShapePointer shape = scene.Shape();
                if (scene.Chance(0.5)) {
                    // A filed key makes Insert return false and change nothing, so the reference
                    // is left alone and no position is used up.
                    ASSERT_EQ(index.Insert(key, *shape), !filed);
                    if (!filed) {
                        reference.Insert(key, *shape, next++);
                    }
                } else {
                    // The range overlaps positions already in use, so ties occur and the order by
                    // key is exercised as well.
                    const auto position = static_cast<std::int64_t>(scene.Index(2000));
                    ASSERT_EQ(index.Insert(key, *shape, position), !filed);
                    if (!filed) {
                        reference.Insert(key, *shape, position);
                        next = std::max(next, position + 1);
                    }
                }
                break;
            }
            case 1: {
                // Remove a filed key, then the random one.
                if (reference.items.empty()) {
                    break;
                }
                auto at = reference.items.begin();
                std::advance(at, static_cast<std::ptrdiff_t>(scene.Index(reference.items.size())));
                // Copied because erasing the iterator below invalidates it.
                const Key removed = at->first;
                ASSERT_TRUE(index.Remove(removed));
                reference.items.erase(at);
                // The random key may be the one just removed, in which case the second removal
                // must fail although filed is still true.
                ASSERT_EQ(index.Remove(key), filed && removed != key);
                reference.items.erase(key);
                break;
            }
            case 2: {
                const ShapePointer shape = scene.Shape();
                ASSERT_EQ(index.Replace(key, *shape), filed);
                if (filed) {
                    // Only the shape changes: a replaced item keeps its place in the stacking
                    // order.
                    reference.items[key].shape = shape->CloneOwned();
                }
                break;
            }
            default: {
                const auto position = static_cast<std::int64_t>(scene.Index(2000));
                ASSERT_EQ(index.SetPosition(key, position), filed);
                if (filed) {
                    reference.items[key].position = position;
                    // Moving an item up also raises the next free position: a move to 1999 makes
                    // the next insertion without a position take at least 2000.
                    next = std::max(next, position + 1);
                }
            }
            }
        }
        ExpectAgreement(index, 30);
    }
    index.Clear();
    reference.items.clear();
    ExpectAgreement(index, 3);
}

TEST_F(SelectionIndexTest, StackingPutsLaterAndHigherItemsFirst) {
    CSelectionIndex index;
    // All items share one square, so a pick at its middle finds each of them and only the stacking
    // order decides the result.
    const CGeometryRectangle square(0, 0, 10, 10);
    ASSERT_TRUE(index.Insert(5, square));
    ASSERT_TRUE(index.Insert(3, square));
    // An explicit position below the highest leaves the automatic counter as it was, which is why
    // key 2 later gets 2 and not -3.
    ASSERT_TRUE(index.Insert(9, square, -4));
    ASSERT_TRUE(index.Insert(1, square, 1));
    ASSERT_TRUE(index.Insert(2, square));
    EXPECT_FALSE(index.Insert(2, square));
    // Positions: 5 at 0, 3 at 1, 9 at -4, 1 at 1, 2 at 2; equal positions put the higher key
    // first.
    EXPECT_EQ(index.Pick(5, 5, 0), (std::vector<Key>{2, 3, 1, 5, 9}));
    EXPECT_EQ(index.Pick(5, 5, 0, true), (std::vector<Key>{2}));
    // Takes key 9 from the bottom of the stack to the top.
    ASSERT_TRUE(index.SetPosition(9, 100));
    EXPECT_EQ(index.Pick(5, 5, 0, true), (std::vector<Key>{9}));

    // The criteria's topmost-only flag is applied; its variant is not read.
    CGeometrySet band = MakeSet({Rectangle(-1, -1, 11, 11)});
    CSelectionCriteria criteria(band, static_cast<CSelectionCriteria::SelectionVariantType>(7),
                                false);
    EXPECT_EQ(index.Select(criteria, SelectionMode::Within).size(), 5u);
    criteria.SetTopmostOnly(true);
    EXPECT_EQ(index.Select(criteria, SelectionMode::Within), (std::vector<Key>{9}));
    std::vector<Key> written;
    index.Select(criteria, SelectionMode::Crossing, std::back_inserter(written));
    EXPECT_EQ(written, (std::vector<Key>{9}));
}

TEST_F(SelectionIndexTest, CallbacksAndOutputIteratorsGetTheSameAnswer) {
    CSelectionIndex index;
    // The set is a temporary that is gone after this statement, so the queries below must work
    // without it. The keys are 0 for the rectangle, 1 for the circle and 2 for the polyline.
    index.Build(MakeSet({Rectangle(0, 0, 10, 10), Circle(5, 5, 3), Polyline({0, 5, 10, 5})}));
    std::vector<Key> visited;
    index.Pick(5, 5, 0.5, false, [&](Key key) {
        visited.push_back(key);
        // A query from inside a callback gets its own answer.
        EXPECT_EQ(index.Pick(9, 9, 0).size(), 1u);
    });
    EXPECT_EQ(visited, (std::vector<Key>{2, 1, 0}));
    // No size is passed with a plain array, so it needs room for every match. The returned pointer
    // is one past the last key written, here keys + 3.
    Key keys[3] = {};
    const Key* end = index.Pick(5, 5, 0.5, false, keys);
    EXPECT_EQ(end - keys, 3);
    EXPECT_EQ(keys[0], 2u);
}

TEST_F(SelectionIndexTest, PointLikeItemsAndRegionsAnswerAsThePredicatesDo) {
    // Shapes of no extent at the origin, where a bound's rounding step is the smallest there
    // is, against regions of no extent there too.
    const CGeometrySet items = MakeSet({Circle(0, 0, 0), Rectangle(0, 0, 0, 0), Polygon({0, 0}),
                                        Polyline({0, 0, 0, 0}), Circle(1e-300, 0, 1e-300)});
    CSelectionIndex index;
    index.Build(items);
    for (const ShapeMaker& region :
         {Rectangle(0, 0, 0, 0), Circle(0, 0, 0), Polygon({0, 0}), Polyline({0, 0, 0, 0})}) {
        const CGeometrySet set = MakeSet({region});
        for (const SelectionMode mode : Modes) {
            SCOPED_TRACE(static_cast<int>(mode));
            std::vector<Key> expected;
            Key key = 0;
            for (const CGeometryMemberObject& item : items) {
                if (ShapeMatchesRegion(item, set, mode)) {
                    // Inserting at the front turns ascending keys into topmost-first order,
                    // because later items of a set lie higher.
                    expected.insert(expected.begin(), key);
                }
                ++key;
            }
            // Without this, an index and a predicate that both found nothing would pass.
            EXPECT_FALSE(expected.empty());
            EXPECT_EQ(index.Select(set, mode), expected);
        }
    }
}

TEST_F(SelectionIndexTest, BuildRefusesNullShapesAndRepeatedKeysLeavingTheIndexAsItWas) {
    CSelectionIndex index;
    index.Build(MakeSet({Rectangle(0, 0, 10, 10)}));
    const CGeometryCircle circle(0, 0, 1);
    const SelectionItem repeated[] = {{4, &circle}, {4, &circle}};
    // The null comes second, so a valid item precedes it and a build that applied items one by one
    // would be noticed.
    const SelectionItem null[] = {{4, &circle}, {5, nullptr}};
    for (const auto& items :
         {std::span<const SelectionItem>(repeated), std::span<const SelectionItem>(null)}) {
        // Caught by hand so that the status can be checked as well as the type; the failure line
        // is reached only if Build returns normally.
        try {
            index.Build(items);
            ADD_FAILURE() << "no exception";
        } catch (const CStatusException& error) {
            EXPECT_EQ(error.Status(), E_INVALIDARG);
        }
        // Key 0 is the rectangle from the first build. The circle doesn't reach (5, 5), so an
        // index that had been emptied or refilled would give a different answer.
        EXPECT_EQ(index.Pick(5, 5, 0), (std::vector<Key>{0}));
    }
    EXPECT_FALSE(index.Remove(3));
    EXPECT_FALSE(index.Replace(3, circle));
    EXPECT_FALSE(index.SetPosition(3, 1));
    // An index that was never built answers queries with nothing, refuses removals and reports
    // zero bytes.
    CSelectionIndex empty;
    EXPECT_TRUE(empty.Pick(0, 0, 100).empty());
    EXPECT_FALSE(empty.Remove(0));
    EXPECT_EQ(empty.IndexBytes(), 0u);
}

TEST_F(SelectionIndexTest, QueriesRunFromSeveralThreadsAtOnce) {
    CGeometrySet set;
    while (set.Count() < 1000) {
        (void)set.Add(scene.Shape());
    }
    CSelectionIndex index;
    index.Build(set);
    // Questions and expected answers are all computed on this thread first. Once the workers
    // start, these vectors are only read, so they need no lock.
    std::vector<std::pair<double, double>> points;
    std::vector<CGeometrySet> regions;
    std::vector<std::vector<Key>> picks;
    std::vector<std::vector<Key>> selections;
    for (int q = 0; q < 50; ++q) {
        double x = 0;
        double y = 0;
        scene.Point(x, y);
        points.emplace_back(x, y);
        picks.push_back(index.Pick(x, y, 2));
        regions.push_back(queryMaker.Region());
        selections.push_back(index.Select(regions.back(), SelectionMode::Crossing));
    }
    std::vector<std::thread> threads;
    // One counter per thread, sized in advance, so no two threads write the same element and the
    // vector doesn't reallocate under them.
    std::vector<int> mismatches(4, 0);
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop changes it while threads run; the rest is
        // captured by reference and outlives them thanks to the joins below.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 10; ++round) {
                for (std::size_t q = 0; q < points.size(); ++q) {
                    mismatches[t] += index.Pick(points[q].first, points[q].second, 2) != picks[q];
                    mismatches[t] +=
                        index.Select(regions[q], SelectionMode::Crossing) != selections[q];
                }
            }
        });
    }
    // Joining comes before the counters are read, and destroying a thread that is still joinable
    // would end the program.
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

// A refused allocation in any operation either leaves it undone, with the index as it was,
// or does not touch it.
TEST_F(SelectionIndexTest, RefusedAllocationsLeaveTheIndexAsItWas) {
    const CGeometrySet set = MakeSet({Rectangle(0, 0, 10, 10), Circle(5, 5, 3),
                                      Polygon({0, 0, 10, 0, 5, 8}), Polyline({0, 5, 10, 5})});
    // The rectangle encloses all four items, so a Within query lists every one still in place; the
    // circle makes the region one of several shapes.
    const CGeometrySet band = MakeSet({Rectangle(-1, -1, 11, 11), Circle(0, 0, 1)});
    const std::vector<Key> all{3, 2, 1, 0};
    // Lies wholly beyond the band, whose edge is at 11, so an item given this shape drops out of
    // the band's answer.
    const CGeometryPolygon moved(std::vector<double>{20, 20, 30, 20, 25, 28});
    const auto check = [&](const CSelectionIndex& index, const std::vector<Key>& expected) {
        EXPECT_EQ(index.Select(band, SelectionMode::Within), expected);
    };

    // Each pass starts with a new index, so a refused build must leave it empty and a completed
    // one must list all four keys.
    SweepAllocations([&](CRefusal& refusal) {
        CSelectionIndex index;
        refusal.Run([&] { index.Build(set); });
        check(index, refusal.Threw() ? std::vector<Key>{} : all);
    });
    // Enough insertions that the tree splits and every table grows.
    std::vector<ShapePointer> many;
    // A row of unit squares from x = 100 to 140, outside the band but inside the rectangle queried
    // below, so new and original items can be checked separately.
    for (int i = 0; i < 40; ++i) {
        many.push_back(std::make_unique<CGeometryRectangle>(100 + i, 100, 101 + i, 101));
    }
    SweepAllocations([&](CRefusal& refusal) {
        CSelectionIndex index;
        index.Build(set);
        std::size_t inserted = 0;
        refusal.Run([&] {
            for (const ShapePointer& shape : many) {
                ASSERT_TRUE(index.Insert(100 + inserted, *shape));
                // Reached only after an insertion has succeeded. If the sixth one throws, the
                // count stays at 5 and the index must hold 4 + 5 = 9 items.
                ++inserted;
            }
        });
        EXPECT_EQ(index.Count(), 4 + inserted);
        EXPECT_EQ(
            index.Select(MakeSet({Rectangle(99, 99, 200, 102)}), SelectionMode::Within).size(),
            inserted);
        // The four items filed earlier must still be found after a refused insertion.
        check(index, all);
    });
    SweepAllocations([&](CRefusal& refusal) {
        CSelectionIndex index;
        index.Build(set);
        refusal.Run([&] { ASSERT_TRUE(index.Replace(2, moved)); });
        // After a refusal key 2 must still have its old shape inside the band; after success it
        // has moved away and only 3, 1 and 0 remain.
        check(index, refusal.Threw() ? all : std::vector<Key>{3, 1, 0});
    });
    SweepAllocations([&](CRefusal& refusal) {
        CSelectionIndex index;
        index.Build(set);
        refusal.Run([&] { ASSERT_TRUE(index.Remove(1)); });
        // Removal is held to the same rule: if it throws, the item must still be found, not half
        // removed.
        check(index, refusal.Threw() ? all : std::vector<Key>{3, 2, 0});
    });
    // A single index serves the whole sweep because Select doesn't edit it; the check after each
    // pass confirms that a refused query left it usable.
    CSelectionIndex index;
    index.Build(set);
    SweepAllocations([&](CRefusal& refusal) {
        std::vector<Key> answer;
        refusal.Run([&] { answer = index.Select(band, SelectionMode::Crossing); });
        if (!refusal.Threw()) {
            EXPECT_EQ(answer, all);
        }
        check(index, all);
    });
}

} // namespace
} // namespace zeph::test
