/*
 * Checks a closed ring of vertices held as interleaved x, y doubles, where the edge from last
 * vertex to first is implied. Construction and cloning trim a last vertex equal to the first,
 * while later edits store what they are given, so a ring's count depends on the path by which its
 * points arrived. Most tests start from a small triangle and probe the limits of indices, counts
 * and null pointers, filling outputs with -7 so that untouched memory can be told from written
 * values. Equality is tested twice, by a table of chosen rings and by random rings compared with a
 * brute-force reference. The remaining tests cover tessellation, transformation and the XML form,
 * including what a failure leaves behind.
 */
#include <ZephSelection/geometry/PointStrip.h>
#include <ZephSelection/platform/StatusException.h>
#include <ZephSelection/shapes/GeometryPolygon.h>
#include <ZephSelection/shapes/GeometryPolyline.h>

#include "ShapeTestSupport.h"
#include "support/AllocationFailure.h"
#include "support/StatusAssertions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <new>
#include <random>
#include <vector>

namespace zeph::test {
namespace {

constexpr double Missing = CPointStrip::MissingPointValue;
// NaN compares unequal to itself, so a vertex holding it cannot match even an identical copy.
constexpr double Nan = std::numeric_limits<double>::quiet_NaN();
// Kept open, with the first vertex not repeated, so construction has nothing to trim and the count
// stays at 3.
const std::vector<double> Triangle = {0, 0, 10, 0, 10, 10};

CGeometryPolygon MakeTriangle() {
    return CGeometryPolygon(Triangle.data(), 3);
}

TEST(GeometryPolygonTest, ConstructionDropsTheClosingVertex) {
    const struct {
        const char* name;
        std::vector<double> xy;
        int count;
    } cases[] = {
        {"closed ring", {0, 0, 10, 0, 10, 10, 0, 0}, 3},
        {"open ring", {0, 0, 10, 0, 10, 10}, 3},
        {"two equal points", {1, 1, 1, 1}, 1},
        {"one point", {1, 1}, 1},
        {"no points", {}, 0},
    };
    // The pointer, strip and span constructors must agree on the trimmed count. In "two equal
    // points" the last vertex matches the first and goes, leaving 1. In "one point" the last
    // vertex is the first itself and has to stay.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int points = static_cast<int>(c.xy.size() / 2);
        EXPECT_EQ(CGeometryPolygon(c.xy.data(), points).PointCount(), c.count);
        const CPointStrip strip(c.xy.data(), points);
        EXPECT_EQ(CGeometryPolygon(strip).PointCount(), c.count);
        const CGeometryPolygon fromSpan(c.xy);
        EXPECT_EQ(fromSpan.PointCount(), c.count);
        EXPECT_TRUE(fromSpan.Equals(CGeometryPolygon(c.xy.data(), points)));
    }
    // A null array or a negative count gives an empty polygon and no exception, unlike the
    // odd-length span in the next test.
    EXPECT_EQ(CGeometryPolygon(nullptr, 3).PointCount(), 0);
    EXPECT_EQ(CGeometryPolygon(Triangle.data(), -1).PointCount(), 0);
}

TEST(GeometryPolygonTest, SpanOfAnOddNumberOfValuesIsRefused) {
    // Five values make two points and an x without its y. The span constructor raises an error
    // rather than dropping the leftover value.
    const std::vector<double> odd = {0, 0, 10, 0, 10};
    EXPECT_TRUE(
        RaisesStatus([&] { CGeometryPolygon{odd}; }, E_INVALIDARG, "an odd number of coordinates"));
    EXPECT_TRUE(RaisesStatus([&] { CGeometryPolyline{odd}; }, E_INVALIDARG,
                             "an odd number of coordinates"));
}

TEST(GeometryPolygonTest, GetPointWrapsAroundTheRing) {
    const CGeometryPolygon polygon = MakeTriangle();
    const struct {
        int index;
        bool result;
        double x, y;
    } cases[] = {
        {0, true, 0, 0},
        {2, true, 10, 10},
        {3, true, 0, 0},
        {4, true, 10, 0},
        {-3, true, 0, 0},
        {-1, false, Missing, Missing},
        {-4, false, Missing, Missing},
    };
    // The accepted indices match the C++ remainder, which truncates toward zero: 4 % 3 is 1 and -3
    // % 3 is 0, both usable, while -1 % 3 and -4 % 3 are -1 and are refused. A refused index still
    // overwrites both outputs with Missing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        double x = -7;
        double y = -7;
        EXPECT_EQ(polygon.GetPoint(c.index, x, y), c.result);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
    const CGeometryPolygon empty;
    double x = -7;
    double y = -7;
    // An empty ring has no vertex count to wrap by, so even index 0 fails. Callers cannot rely on
    // Missing here, because the outputs keep their old values.
    EXPECT_FALSE(empty.GetPoint(0, x, y));
    EXPECT_EQ(x, -7.0) << "nothing is written without vertices";
    EXPECT_EQ(y, -7.0);
}

TEST(GeometryPolygonTest, SetPointWrapsAndEditsDoNotWrap) {
    CGeometryPolygon polygon = MakeTriangle();
    // Index 5 wraps to 5 % 3 = 2, so the third vertex is the one changed.
    EXPECT_TRUE(polygon.SetPoint(5, 1, 1));
    double x = 0;
    double y = 0;
    EXPECT_TRUE(polygon.GetPoint(2, x, y));
    EXPECT_EQ(x, 1.0);
    EXPECT_FALSE(polygon.SetPoint(-1, 1, 1));
    EXPECT_FALSE(CGeometryPolygon().SetPoint(0, 1, 1));

    // Insertion accepts positions from 0 to the count. With three vertices, 3 appends and 4 is
    // refused, although SetPoint would wrap it to 1.
    EXPECT_FALSE(polygon.InsertPoint(4, 5, 5));
    EXPECT_TRUE(polygon.InsertPoint(3, 5, 5));
    // The ring now has four vertices, so 3 is the last removable index. Index 4 is refused rather
    // than wrapped to 0, which would have removed the first vertex.
    EXPECT_FALSE(polygon.RemovePoint(4));
    EXPECT_TRUE(polygon.RemovePoint(3));
    EXPECT_EQ(polygon.PointCount(), 3);
    polygon.Empty();
    EXPECT_EQ(polygon.PointCount(), 0);
}

TEST(GeometryPolygonTest, GetPointsCanCloseTheRing) {
    const CGeometryPolygon polygon = MakeTriangle();
    const struct {
        const char* name;
        int count;
        std::vector<double> written;
    } leading[] = {
        {"closing vertex added", 4, {0, 0, 10, 0, 10, 10, 0, 0}},
        {"two vertices", 2, {0, 0, 10, 0}},
        {"too many", 5, {}},
        {"none", 0, {}},
    };
    // A count may exceed the vertices by one, and the extra point is the first vertex again. Five
    // is one too many and writes nothing, not even the points that exist. The buffer has room for
    // five points, so an overrun would show up in the -7 tail.
    for (const auto& c : leading) {
        SCOPED_TRACE(c.name);
        std::vector<double> xy(10, -7);
        polygon.GetPoints(xy.data(), c.count);
        for (std::size_t i = 0; i < xy.size(); ++i) {
            EXPECT_EQ(xy[i], i < c.written.size() ? c.written[i] : -7.0) << i;
        }
    }
    double closing[2] = {-7, -7};
    // A count of 1 is the vertex count plus one here, so it asks for just the closing vertex. With
    // no first vertex to repeat, Missing is written instead.
    CGeometryPolygon().GetPoints(closing, 1);
    EXPECT_EQ(closing[0], Missing);
    EXPECT_EQ(closing[1], Missing);
    polygon.GetPoints(nullptr, 2);
}

TEST(GeometryPolygonTest, RangedGetPointsWrapsPastTheLastVertex) {
    const CGeometryPolygon polygon = MakeTriangle();
    const struct {
        const char* name;
        int start;
        int count;
        bool result;
        std::vector<double> written;
    } cases[] = {
        {"wrapping ring", 1, 4, true, {10, 0, 10, 10, 0, 0, 10, 0}},
        {"inside", 0, 2, true, {0, 0, 10, 0}},
        {"no count", 0, 0, false, {}},
        {"start past the end", 3, 1, false, {}},
        {"negative start", -1, 1, false, {}},
        {"too many", 0, 5, false, {}},
    };
    // The start must be an existing index, with no wrapping, and the count must lie between 1 and
    // 4 for three vertices. From start 1, a count of 4 reads vertices 1, 2, 0 and 1. Refused
    // ranges leave the buffer alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> xy(10, -7);
        EXPECT_EQ(polygon.GetPoints(xy.data(), c.start, c.count), c.result);
        for (std::size_t i = 0; i < xy.size(); ++i) {
            EXPECT_EQ(xy[i], i < c.written.size() ? c.written[i] : -7.0) << i;
        }
    }
    EXPECT_FALSE(polygon.GetPoints(nullptr, 0, 1));
}

TEST(GeometryPolygonTest, SetPointsKeepsAClosingVertex) {
    CGeometryPolygon polygon;
    const double closed[] = {0, 0, 10, 0, 10, 10, 0, 0};
    polygon.SetPoints(closed, 4);
    // SetPoints does not trim as the constructor does, so the repeated (0, 0) is stored and counts
    // as a fourth vertex.
    EXPECT_EQ(polygon.PointCount(), 4);
    // A null array is ignored, and the vertices already held survive.
    polygon.SetPoints(nullptr, 2);
    EXPECT_EQ(polygon.PointCount(), 4);
    EXPECT_TRUE(polygon.SetPoints(closed, 0, 2));
    EXPECT_FALSE(polygon.SetPoints(nullptr, 0, 2));
}

TEST(GeometryPolygonTest, EqualsIgnoresTheStartingVertexOnly) {
    // The first vertex (0, 0) returns at position 2, so a match tried at one occurrence alone can
    // miss a valid rotation.
    const std::vector<double> repeated = {0, 0, 5, 5, 0, 0, 7, 7};
    const struct {
        const char* name;
        std::vector<double> mine;
        std::vector<double> theirs;
        bool equal;
    } cases[] = {
        {"same ring", Triangle, {0, 0, 10, 0, 10, 10}, true},
        {"rotated", Triangle, {10, 0, 10, 10, 0, 0}, true},
        {"reversed", Triangle, {0, 0, 10, 10, 10, 0}, false},
        {"other count", Triangle, {0, 0, 10, 0}, false},
        {"first vertex absent", Triangle, {1, 1, 10, 0, 10, 10}, false},
        {"negative zero", {0, 0, 1, 0, 0, 1}, {1, 0, -0.0, 1, -0.0, -0.0}, true},
        // The first vertex comes twice in the other ring: its second occurrence aligns.
        {"repeated first vertex, second occurrence", repeated, {0, 0, 7, 7, 0, 0, 5, 5}, true},
        {"repeated first vertex, started one later",
         {0, 0, 1, 0, 0, 0, 2, 0, 3, 0},
         {1, 0, 0, 0, 2, 0, 3, 0, 0, 0},
         true},
        {"repeated first vertex, no occurrence aligns", repeated, {0, 0, 7, 7, 5, 5, 0, 0}, false},
        {"same vertices, other multiplicities", {1, 1, 1, 1, 2, 2}, {1, 1, 2, 2, 2, 2}, false},
        {"one vertex repeated throughout", {3, 3, 3, 3, 3, 3}, {3, 3, 3, 3, 3, 3}, true},
        {"NaN vertex", {0, 0, Nan, 1, 2, 2}, {0, 0, Nan, 1, 2, 2}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CGeometryPolygon mine(c.mine.data(), static_cast<int>(c.mine.size() / 2));
        const CGeometryPolygon theirs(c.theirs.data(), static_cast<int>(c.theirs.size() / 2));
        // Both directions are checked because a search anchored on one ring's first vertex could
        // answer differently when the rings change places.
        EXPECT_EQ(mine.Equals(theirs), c.equal);
        EXPECT_EQ(theirs.Equals(mine), c.equal);
    }
    EXPECT_TRUE(CGeometryPolygon().Equals(CGeometryPolygon()));
    // The kind of shape counts too: a polyline with the same coordinates is not equal.
    EXPECT_FALSE(MakeTriangle().Equals(CGeometryPolyline(Triangle.data(), 3)));
    const double withNan[] = {0, 0, Nan, 1};
    const CGeometryPolygon itself(withNan, 2);
    // An object equals itself even with a NaN vertex, whereas two separate rings with the same NaN
    // coordinates do not.
    EXPECT_TRUE(itself.Equals(itself));
}

// True when `theirs` lists the ring `mine` from some starting vertex, trying every start.
bool IsRotation(const std::vector<double>& mine, const std::vector<double>& theirs) {
    if (mine.size() != theirs.size()) {
        return false;
    }
    const std::size_t n = mine.size() / 2;
    // The loop below would make no pass for two empty rings and report false, yet empty polygons
    // are equal.
    if (n == 0) {
        return true;
    }
    for (std::size_t start = 0; start < n; ++start) {
        bool same = true;
        for (std::size_t i = 0; i < n && same; ++i) {
            // Wraps past the end of the other ring: with n = 3 and start = 1, i = 0, 1, 2 reads
            // vertices 1, 2, 0.
            const std::size_t k = (start + i) % n;
            // Numeric comparison treats -0.0 and 0.0 as the same coordinate, which the rings
            // generated below depend on.
            same = mine[2 * i] == theirs[2 * k] && mine[2 * i + 1] == theirs[2 * k + 1];
        }
        if (same) {
            return true;
        }
    }
    return false;
}

TEST(GeometryPolygonTest, EqualsIsSymmetricAndMeansRotation) {
    // Rings over a tiny alphabet of vertices repeat vertices often; the second ring is a
    // rotation of the first, sometimes with one vertex swapped, reversed or replaced.
    std::mt19937 random(19);
    // Yields 0 to bound - 1, so bound must be at least 1. The engine is seeded with a constant,
    // but the distribution's algorithm is left to the standard library, so the rings can differ
    // between platforms.
    const auto below = [&](int bound) {
        return std::uniform_int_distribution<int>(0, bound - 1)(random);
    };
    int equalPairs = 0;
    for (int round = 0; round < 4000; ++round) {
        const int n = 1 + below(9);
        std::vector<double> mine;
        for (int i = 0; i < n; ++i) {
            // x is 0 or 1 and y is a zero of either sign, so numerically there are just two
            // distinct vertices.
            mine.push_back(below(2));
            mine.push_back(below(3) == 0 ? -0.0 : 0.0);
        }
        std::vector<double> theirs(mine);
        // The shift is an even number of doubles, which keeps each x with its y.
        std::rotate(theirs.begin(), theirs.begin() + 2 * below(n), theirs.end());
        // Values 2 to 5 leave the rotation unchanged, about two rounds in three.
        const int change = below(6);
        if (change == 0 && n > 1) {
            // The bound n - 1 leaves a following vertex to swap with: for n = 4, at is at most 4,
            // and elements 4 and 5 trade places with 6 and 7.
            const int at = 2 * below(n - 1);
            std::swap_ranges(theirs.begin() + at, theirs.begin() + at + 2, theirs.begin() + at + 2);
        } else if (change == 1) {
            theirs[static_cast<std::size_t>(2 * below(n))] = below(2);
        }
        // Drop a closing vertex equal to the first as the constructor does, so that the
        // reference sees the stored rings.
        const CGeometryPolygon a(mine.data(), n);
        const CGeometryPolygon b(theirs.data(), n);
        // A plain rotation may still be unequal once stored. The ring A B B keeps three vertices,
        // but its rotation B A B loses the closing B and keeps two.
        std::vector<double> storedA(2 * static_cast<std::size_t>(a.PointCount()));
        std::vector<double> storedB(2 * static_cast<std::size_t>(b.PointCount()));
        a.GetPoints(storedA.data(), a.PointCount());
        b.GetPoints(storedB.data(), b.PointCount());
        SCOPED_TRACE(::testing::Message() << "round " << round);
        const bool expected = IsRotation(storedA, storedB);
        ASSERT_EQ(a.Equals(b), expected);
        ASSERT_EQ(b.Equals(a), expected);
        equalPairs += expected ? 1 : 0;
    }
    // Both answers occur often enough for the comparison to mean something.
    EXPECT_GT(equalPairs, 1000);
    // The upper bound makes sure that enough unequal pairs were met as well.
    EXPECT_LT(equalPairs, 3500);
}

TEST(GeometryPolygonTest, CloneDropsAnEditedClosingVertex) {
    CGeometryPolygon polygon = MakeTriangle();
    ASSERT_TRUE(polygon.AddPoint(0, 0));
    EXPECT_EQ(polygon.PointCount(), 4);
    // Clone returns a reference to a new object that the caller must delete, so the smart pointer
    // takes it over at once.
    const std::unique_ptr<CMemberObject> clone(&polygon.Clone());
    // The edited ring holds four vertices, but the copy is trimmed as in construction. The clone
    // therefore differs from its source, as the next check confirms.
    EXPECT_EQ(static_cast<CGeometryPolygon&>(*clone).PointCount(), 3);
    EXPECT_FALSE(clone->Equals(polygon));
}

TEST(GeometryPolygonTest, CloneReportsRefusedStorage) {
    std::vector<double> ring;
    for (int i = 0; i < 20; ++i) {
        ring.push_back(i);
        ring.push_back(i * i);
    }
    const CGeometryPolygon polygon(ring.data(), 20);
    for (std::size_t successes : {0u, 1u}) {
        SCOPED_TRACE(successes);
        // Created anew in each pass and after the trace message, so that allocations made for the
        // trace come before the guard.
        CScopedAllocationFailure refuse(successes);
        EXPECT_THROW(static_cast<void>(polygon.Clone()), std::bad_alloc);
    }
}

TEST(GeometryPolygonTest, TessellateClosesTheRing) {
    CPointStrip strip;
    ASSERT_TRUE(MakeTriangle().Tessellate(strip, nullptr));
    EXPECT_EQ(PointsOf(strip), (Points{{0, 0}, {10, 0}, {10, 10}, {0, 0}}));
    CPointStrip none;
    // An empty ring succeeds with no output, since there is no first vertex to repeat.
    EXPECT_TRUE(CGeometryPolygon().Tessellate(none, nullptr));
    EXPECT_EQ(none.Count(), 0);
}

TEST(GeometryPolygonTest, BoundsAndTransformUseTheVertices) {
    CGeometryPolygon polygon = MakeTriangle();
    double box[4] = {-1, -1, 1, 1};
    // Failure leaves the box as it was, so its third value is still 1.
    EXPECT_FALSE(CGeometryPolygon().Bounds(box[0], box[1], box[2], box[3]));
    EXPECT_EQ(box[2], 1.0);
    EXPECT_TRUE(polygon.Bounds(box[0], box[1], box[2], box[3]));
    EXPECT_EQ(box[2], 10.0);

    CAffineTransformer refuseThird(2.0, 0.0);
    // Calls are counted from 0, so 2 refuses the third vertex. The transform is not undone on
    // failure: vertex 1 has already doubled to 20, while vertex 2 stays at 10.
    refuseThird.refuseCall = 2;
    EXPECT_FALSE(polygon.Transform(refuseThird));
    double x = 0;
    double y = 0;
    EXPECT_TRUE(polygon.GetPoint(1, x, y));
    EXPECT_EQ(x, 20.0);
    EXPECT_TRUE(polygon.GetPoint(2, x, y));
    EXPECT_EQ(x, 10.0) << "the refused vertex keeps its value";
}

TEST(GeometryPolygonTest, SerializeWritesThePointStripBody) {
    CRecordingStream empty;
    EXPECT_EQ(CGeometryPolygon().Serialize(&empty), S_OK);
    EXPECT_EQ(Narrow(empty.Text()), "<p xy=\"0\"></p>");

    CRecordingStream stream;
    EXPECT_EQ(MakeTriangle().Serialize(&stream), S_OK);
    EXPECT_EQ(Narrow(stream.Text()), "<p xy=\"3\"><x>0</x><y>0</y><x>10</x><y>0</y><x>10</x>"
                                     "<y>10</y></p>");
    // Pins how the text is divided into writes. Joining or splitting writes changes this number
    // even when the text stays the same.
    EXPECT_EQ(stream.WriteCount(), 20u);

    CRecordingStream deaf;
    deaf.SetDefaultBehaviour(WriteBehaviour::Refuse);
    // A stream that refuses writes is reported as E_OUTOFMEMORY, and a null stream as E_POINTER.
    EXPECT_EQ(MakeTriangle().Serialize(&deaf), E_OUTOFMEMORY);
    EXPECT_EQ(MakeTriangle().Serialize(nullptr), E_POINTER);
}

TEST(GeometryPolygonTest, DeserializeAppendsThePointsAnnounced) {
    const struct {
        const char* name;
        const char* document;
        HRESULT status;
        int points;
    } cases[] = {
        {"two points", "<p xy=\"2\"><x>1</x><y>2</y><x>3</x><y>4</y></p><after/>", S_OK, 2},
        {"more points than announced", "<p xy=\"1\"><x>1</x><y>2</y><x>3</x><y>4</y></p><after/>",
         E_FAIL, 1},
        {"fewer points than announced", "<p xy=\"3\"><x>1</x><y>2</y></p><after/>", E_FAIL, 1},
        {"negative count", "<p xy=\"-1\"></p><after/>", S_OK, 0},
        {"no count, no points", "<p></p><after/>", S_OK, 0},
        {"no count, points", "<p><x>1</x><y>2</y></p><after/>", E_FAIL, 0},
        {"empty-element form", "<p xy=\"0\"/><after/>", S_OK, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<CXmlParser> parser = ParserOn(c.document);
        CGeometryPolygon polygon;
        // The announced count limits what is stored, and a mismatch in either direction fails but
        // keeps the points read so far. A negative or absent count acts as zero.
        EXPECT_EQ(polygon.Deserialize(parser.get()), c.status);
        EXPECT_EQ(polygon.PointCount(), c.points);
        // Even after a failure, the parser has moved past the whole element, so a caller can carry
        // on with the next one.
        EXPECT_EQ(Narrow(parser->Current().Contents()), "<after/>");
    }

    const std::unique_ptr<CXmlParser> other = ParserOn("<l xy=\"0\"></l>");
    CGeometryPolygon polygon = MakeTriangle();
    EXPECT_EQ(polygon.Deserialize(other.get()), E_FAIL);
    EXPECT_EQ(other->Position(), 9) << "another element leaves the parser where it was";

    const std::unique_ptr<CXmlParser> more = ParserOn("<p xy=\"1\"><x>7</x><y>7</y></p>");
    ASSERT_EQ(polygon.Deserialize(more.get()), S_OK);
    // Three held vertices plus one read make 4, which also shows that the failed call before it
    // did not clear the ring.
    EXPECT_EQ(polygon.PointCount(), 4) << "read points join the vertices held";
    EXPECT_EQ(polygon.Deserialize(nullptr), E_POINTER);
}

} // namespace
} // namespace zeph::test
