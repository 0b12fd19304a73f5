/*
 * Exercises the geometry set as an owning, ordered collection without equal members: adding and
 * taking, copying, set algebra, bounds, transformation, and writing and reading XML. Many checks
 * compare addresses as well as values, because the set keeps the very object it is given while
 * copies must hold clones. ShapesOf supplies those addresses in order. The failure tests refuse a
 * transformer call or an allocation partway and then check what the set still holds, who owns the
 * shape in hand and, when reading, where the parser stands.
 */
#include <ZephSelection/geometry/Transformer.h>
#include <ZephSelection/sets/GeometrySet.h>
#include <ZephSelection/sets/GeometrySetEnumerator.h>
#include <ZephSelection/sets/ObjectSetEnumerator.h>
#include <ZephSelection/shapes/GeometryCircle.h>
#include <ZephSelection/shapes/GeometryPolygon.h>
#include <ZephSelection/shapes/GeometryPolyline.h>
#include <ZephSelection/shapes/GeometryRectangle.h>
#include <ZephSelection/xml/XmlParser.h>

#include "support/AllocationFailure.h"
#include "support/HeapCounter.h"
#include "support/RecordingStream.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace zeph::test {
namespace {

// Adds `shift` to both coordinates of every point, refusing the call numbered `refuseCall`.
class CShiftTransformer : public CTransformer {
public:
    // Calls are counted from zero, so the default of -1 matches no call and the transformer
    // accepts every point.
    explicit CShiftTransformer(double distance, int refusedCall = -1)
        : shift(distance), refuseCall(refusedCall) {}

    bool TransformPoint(double x, double y, double& outX, double& outY) override {
        // The increment happens before the refusal, so a refused call is counted too. Refusing
        // call 2 leaves the counter at 3, and the outputs are left unwritten.
        if (calls++ == refuseCall) {
            return false;
        }
        outX = x + shift;
        outY = y + shift;
        return true;
    }

    // Public so that a test can read how many points were asked for, which shows where a
    // transformation stopped.
    int calls = 0;

private:
    double shift;
    int refuseCall;
};

// Returns the members' addresses in set order, for comparing identity as well as value. The
// pointers own nothing and dangle once the set destroys a member.
std::vector<const CGeometryMemberObject*> ShapesOf(const CGeometrySet& set) {
    std::vector<const CGeometryMemberObject*> shapes;
    CGeometrySetEnumerator walk(&set);
    // The enumerator starts before the first member, so Next has to succeed before Current may be
    // called. An empty set gives an empty vector.
    while (walk.Next()) {
        shapes.push_back(&walk.Current());
    }
    return shapes;
}

TEST(GeometrySetTest, AddKeepsTheShapeItselfAndRefusesAnEqualOne) {
    CGeometrySet set;
    auto* circle = new CGeometryCircle(1, 2, 3);
    ASSERT_TRUE(set.Add(*circle));
    EXPECT_EQ(&set.First(), circle);
    // The twin lives on the stack, which is sound only because the set refuses it and so never
    // owns it. It then serves as the probe for Remove, which searches by value and not by address.
    const CGeometryCircle twin(1, 2, 3);
    EXPECT_FALSE(set.Add(twin));
    EXPECT_EQ(set.Count(), 1);

    ASSERT_TRUE(set.Remove(twin));
    EXPECT_EQ(set.Count(), 0);
    // Remove unlinks the shape without destroying it, so ownership returns to the test and this
    // pointer frees it.
    std::unique_ptr<CGeometryCircle> handedBack(circle);
    double x = 0;
    double y = 0;
    handedBack->GetCenter(x, y);
    EXPECT_EQ(x, 1.0) << "the removed shape is alive and usable";
    EXPECT_FALSE(set.Remove(twin));
}

TEST(GeometrySetTest, OneMemberConstructorTakesTheShapeItself) {
    auto* rectangle = new CGeometryRectangle(0, 0, 1, 1);
    // The constructor stores the given object as Add does, so the set owns the rectangle and
    // destroys it.
    const CGeometrySet set(*rectangle);
    EXPECT_EQ(set.Count(), 1);
    EXPECT_EQ(&set.First(), rectangle);
}

TEST(GeometrySetTest, FirstOnAnEmptySetThrows) {
    const CGeometrySet set;
    EXPECT_THROW(set.First(), std::out_of_range);
}

TEST(GeometrySetTest, CopiesHoldClonesInOrder) {
    auto source = std::make_unique<CGeometrySet>();
    EXPECT_TRUE(source->Add(*new CGeometryCircle(0, 0, 1)));
    EXPECT_TRUE(source->Add(*new CGeometryRectangle(1, 2, 3, 4)));
    const std::vector<const CGeometryMemberObject*> originals = ShapesOf(*source);

    const CGeometrySet copy(*source);
    // The target starts with a circle of its own, so the later size check of 2 also shows that
    // assignment replaces the old members instead of adding to them.
    CGeometrySet assigned(*new CGeometryCircle(9, 9, 9));
    assigned = *source;
    const std::vector<const CGeometryMemberObject*> before = ShapesOf(assigned);
    // The cast names the same object. An assignment that cleared its target before copying would
    // lose everything here; comparing addresses shows that the members were not even cloned again.
    assigned = static_cast<const CGeometrySet&>(assigned);
    EXPECT_EQ(ShapesOf(assigned), before) << "self-assignment changes nothing";

    // These separate values stand in for the originals, whose addresses dangle once the source is
    // destroyed below.
    const CGeometryCircle firstValue(0, 0, 1);
    const CGeometryRectangle secondValue(1, 2, 3, 4);
    for (const CGeometrySet* set : {&copy, static_cast<const CGeometrySet*>(&assigned)}) {
        const std::vector<const CGeometryMemberObject*> shapes = ShapesOf(*set);
        ASSERT_EQ(shapes.size(), 2u);
        // A different address with an equal value is what marks a clone; the indexes check the
        // order as well.
        EXPECT_NE(shapes[0], originals[0]);
        EXPECT_NE(shapes[1], originals[1]);
        EXPECT_TRUE(shapes[0]->Equals(*originals[0]));
        EXPECT_TRUE(shapes[1]->Equals(*originals[1]));
    }
    // Destroying the source would leave the copies with dangling members if they shared any with
    // it.
    source.reset();
    EXPECT_TRUE(ShapesOf(copy)[0]->Equals(firstValue));
    EXPECT_TRUE(ShapesOf(assigned)[1]->Equals(secondValue));
}

TEST(GeometrySetTest, CompoundOperatorsPerformTheirOperations) {
    using Operator = CGeometrySet& (CGeometrySet::*)(const CGeometrySet&);
    // The operators do not follow the usual reading of bitwise symbols: &= unites and |=
    // intersects. With one circle on the left and one unrelated rectangle on the right, uniting
    // gives 2 members, intersecting 0, subtracting 1 and excluding 2.
    const struct {
        const char* name;
        Operator apply;
        long count;
    } cases[] = {
        {"&= unites", &CGeometrySet::operator&=, 2},
        {"|= intersects", &CGeometrySet::operator|=, 0},
        {"-= subtracts", &CGeometrySet::operator-=, 1},
        {"^= excludes", &CGeometrySet::operator^=, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CGeometrySet self(*new CGeometryCircle(0, 0, 1));
        const CGeometrySet other(*new CGeometryRectangle(0, 0, 1, 1));
        // The operator is called through a member pointer, and the address check confirms that it
        // returns the left operand itself and not a copy.
        EXPECT_EQ(&(self.*c.apply)(other), &self);
        EXPECT_EQ(self.Count(), c.count);
    }
}

TEST(GeometrySetTest, BoundsStartFromTheEmptyBox) {
    CGeometrySet set;
    // The box starts with plausible numbers so that a result merely widened from the caller's
    // values would show: -10 and 10 would survive.
    double minX = -10;
    double minY = -10;
    double maxX = 10;
    double maxY = 10;
    EXPECT_FALSE(set.Bounds(minX, minY, maxX, maxY));
    // An empty box is inverted, with the largest double as its minimum and the lowest as its
    // maximum, so the first real point replaces both. Callers must check the returned false before
    // using such a box.
    EXPECT_EQ(minX, DBL_MAX);
    EXPECT_EQ(maxX, -DBL_MAX);

    // A member without points contributes nothing, and the members after it still count.
    EXPECT_TRUE(set.Add(*new CGeometryPolygon()));
    minX = minY = -10;
    maxX = maxY = 10;
    EXPECT_FALSE(set.Bounds(minX, minY, maxX, maxY));
    EXPECT_EQ(minY, DBL_MAX);
    EXPECT_EQ(maxY, -DBL_MAX);

    EXPECT_TRUE(set.Add(*new CGeometryCircle(0, 0, 1)));
    EXPECT_TRUE(set.Add(*new CGeometryRectangle(2, 3, 4, 5)));
    minX = minY = -10;
    maxX = maxY = 10;
    // The circle spans -1 to 1 and the rectangle reaches (4, 5), so the joint box runs from (-1,
    // -1) to (4, 5). The empty polygon added first neither stops the walk nor stretches the box.
    EXPECT_TRUE(set.Bounds(minX, minY, maxX, maxY));
    EXPECT_EQ(minX, -1.0);
    EXPECT_EQ(minY, -1.0);
    EXPECT_EQ(maxX, 4.0);
    EXPECT_EQ(maxY, 5.0);
}

TEST(GeometrySetTest, TransformStopsAtTheFirstRefusingMember) {
    CGeometrySet empty;
    CShiftTransformer shift(1.0);
    // With no members there is nothing to refuse, so transforming an empty set succeeds.
    EXPECT_TRUE(empty.Transform(shift));

    CGeometrySet set;
    EXPECT_TRUE(set.Add(*new CGeometryRectangle(0, 0, 1, 1)));
    EXPECT_TRUE(set.Add(*new CGeometryRectangle(5, 5, 6, 6)));
    EXPECT_TRUE(set.Add(*new CGeometryRectangle(8, 8, 9, 9)));
    // Calls 0 and 1 map the first rectangle; call 2 is the second rectangle's first corner.
    CShiftTransformer refusing(1.0, 2);
    EXPECT_FALSE(set.Transform(refusing));
    // Two calls for the first rectangle plus the refused one make 3; a higher count would mean
    // that the walk went on after the refusal.
    EXPECT_EQ(refusing.calls, 3);
    const std::vector<const CGeometryMemberObject*> shapes = ShapesOf(set);
    // There is no rollback: the member mapped before the refusal keeps its new coordinates, and
    // the third rectangle, never reached, keeps its old ones. A caller that gets false holds a
    // partly moved set.
    EXPECT_TRUE(shapes[0]->Equals(CGeometryRectangle(1, 1, 2, 2)));
    EXPECT_TRUE(shapes[2]->Equals(CGeometryRectangle(8, 8, 9, 9)));
}

TEST(GeometrySetTest, SerializeWritesTheSetElement) {
    CGeometrySet set;
    CRecordingStream stream;
    // A null name selects the default element name, unlike the empty name below, which is written
    // literally.
    EXPECT_EQ(set.Serialize(&stream, nullptr), S_OK);
    EXPECT_EQ(Narrow(stream.Text()), "<GeometrySet></GeometrySet>");

    EXPECT_TRUE(set.Add(*new CGeometryCircle(1.5, -2, 0.25)));
    CRecordingStream named;
    EXPECT_EQ(set.Serialize(&named, u""), S_OK) << "an empty name is used as given";
    EXPECT_EQ(Narrow(named.Text()), "<><c><x>1.5</x><y>-2</y><radius>0.25</radius></c></>");
    EXPECT_EQ(set.Serialize(nullptr, nullptr), E_POINTER);
}

// These elements serve the reading tests, which expect them to come back as a circle at (1, 1) of
// radius 1 and a rectangle from (0, 0) to (1, 1).
constexpr const char* Circle1 = "<c><x>1</x><y>1</y><radius>1</radius></c>";
constexpr const char* Rectangle1 = "<r><x1>0</x1><y1>0</y1><x2>1</x2><y2>1</y2></r>";

// A polygon element with the vertices `xy` (x and y of each in turn).
std::string Polygon(const std::vector<int>& xy) {
    // The xy attribute holds the number of vertices, half the number of coordinates: six integers
    // give 3.
    std::string element = "<p xy=\"" + std::to_string(xy.size() / 2) + "\">";
    // Testing i + 1 instead of subtracting from the unsigned size keeps an empty list from
    // wrapping around, and it skips a trailing x that has no y.
    for (std::size_t i = 0; i + 1 < xy.size(); i += 2) {
        element += "<x>" + std::to_string(xy[i]) + "</x><y>" + std::to_string(xy[i + 1]) + "</y>";
    }
    return element + "</p>";
}

// One document with the outcome of reading it: the status, the number of members then held, and
// the text of the node on which the parser stands afterwards.
struct ReadCase {
    const char* name;
    std::string document;
    HRESULT status;
    long count;
    const char* currentAfter;
};

TEST(GeometrySetTest, DeserializeReportsAndRepositions) {
    const std::string c1 = Circle1;
    const std::string r1 = Rectangle1;
    // After an error inside the set no later shape is added, yet shapes already read stay and the
    // parser still moves past the end tag: an unclaimed element after one circle gives a count of
    // 1 and leaves the parser on the node that follows. If the text ends first, it stays on the
    // last node, and with a wrong set name it stays on the start tag. Duplicates are dropped
    // without spoiling S_OK. Polygons compare as directed rings, so starting at another vertex
    // changes nothing while reversing the direction does.
    const ReadCase cases[] = {
        {"two shapes", "<GeometrySet>" + c1 + r1 + "</GeometrySet><after/>", S_OK, 2, "<after/>"},
        {"no shapes", "<GeometrySet></GeometrySet><after/>", S_OK, 0, "<after/>"},
        {"empty-element set", "<GeometrySet/><after/>", S_OK, 0, "<after/>"},
        {"another set name", "<InstanceSet></InstanceSet>", E_FAIL, 0, "<InstanceSet>"},
        {"white space between shapes", "<GeometrySet>" + c1 + " " + r1 + "</GeometrySet><after/>",
         E_INVALIDARG, 1, "<after/>"},
        {"comment inside", "<GeometrySet><!-- x --></GeometrySet><after/>", E_INVALIDARG, 0,
         "<after/>"},
        {"unclaimed element", "<GeometrySet>" + c1 + "<q></q>" + r1 + "</GeometrySet><after/>",
         E_UNEXPECTED, 1, "<after/>"},
        {"malformed shape", "<GeometrySet><c/>" + r1 + "</GeometrySet><after/>", E_FAIL, 0,
         "<after/>"},
        {"duplicate shape is dropped", "<GeometrySet>" + c1 + c1 + r1 + "</GeometrySet><after/>",
         S_OK, 2, "<after/>"},
        {"text ends after a shape", "<GeometrySet>" + c1, E_INVALIDARG, 1, "</c>"},
        {"equal empty polygons", "<GeometrySet><p/><p/></GeometrySet><after/>", S_OK, 1,
         "<after/>"},
        {"text ends in an empty-element shape", "<GeometrySet><p/>", E_FAIL, 1, "<p/>"},
        {"zero and minus zero are one value",
         "<GeometrySet><c><x>0</x><y>1</y><radius>1</radius></c>"
         "<c><x>-0</x><y>1</y><radius>1</radius></c></GeometrySet><after/>",
         S_OK, 1, "<after/>"},
        {"not-a-number never repeats",
         "<GeometrySet><c><x>nan</x><y>1</y><radius>1</radius></c>"
         "<c><x>nan</x><y>1</y><radius>1</radius></c></GeometrySet><after/>",
         S_OK, 2, "<after/>"},
        {"a polygon listed from another vertex is a duplicate",
         "<GeometrySet>" + Polygon({0, 0, 4, 0, 4, 3}) + Polygon({4, 0, 4, 3, 0, 0}) +
             "</GeometrySet><after/>",
         S_OK, 1, "<after/>"},
        {"a polygon listed the other way round is not",
         "<GeometrySet>" + Polygon({0, 0, 4, 0, 4, 3}) + Polygon({0, 0, 4, 3, 4, 0}) +
             "</GeometrySet><after/>",
         S_OK, 2, "<after/>"},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The parser is given a raw pointer into this string, which is declared first and so
        // outlives it.
        const std::u16string text = Widen(c.document);
        CXmlParser parser(text.c_str());
        // Deserialize expects the parser to stand on the set's start tag already, so the caller
        // makes the first step.
        ASSERT_TRUE(parser.Next());
        CGeometrySet set;
        EXPECT_EQ(set.Deserialize(&parser, nullptr), c.status);
        EXPECT_EQ(set.Count(), c.count);
        EXPECT_EQ(Narrow(parser.Current().Contents()), c.currentAfter);
    }
}

TEST(GeometrySetTest, DeserializeStopsWhenAShapesPointsCannotBeStored) {
    const std::u16string text = Widen(std::string("<GeometrySet>") + Circle1 +
                                      "<p xy=\"2\"><x>0</x><y>0</y><x>1</x><y>1</y></p>" +
                                      Rectangle1 + "</GeometrySet><after/>");
    CXmlParser parser(text.c_str());
    ASSERT_TRUE(parser.Next());
    CGeometrySet set;
    {
        // The refused polygon is destroyed by the reader; the sanitizer build sees a leak.
        CScopedAllocationFailure refuse;
        // The refusal is confined to this block, so the checks after it can allocate normally.
        EXPECT_EQ(set.Deserialize(&parser, nullptr), E_OUTOFMEMORY);
    }
    // Running out of memory ends the reading as other errors do: the rectangle after the failed
    // polygon is not added, yet the parser is moved past the end tag.
    ASSERT_EQ(set.Count(), 1) << "the circle read before the failure stays";
    EXPECT_EQ(set.First().Type(), GeometryCircle);
    EXPECT_EQ(Narrow(parser.Current().Contents()), "<after/>");
}

// A host's circle that claims to equal every circle.
class CAnyCircle : public CGeometryCircle {
public:
    // The pointer form of dynamic_cast yields null for another kind of shape instead of throwing.
    // Centre and radius are ignored, so this equality differs from that of the built-in circle.
    bool Equals(const CMemberObject& other) const override {
        return dynamic_cast<const CGeometryCircle*>(&other) != nullptr;
    }
};

TEST(GeometrySetTest, DeserializeAsksEveryKindOfMemberHeldAboutEachShape) {
    // Many shapes, each twice: the second of each is dropped and the order is kept.
    std::string document = "<GeometrySet>";
    // The second round runs from 299 down to 0, so the repeats arrive in another order than the
    // first round. If a repeat replaced the earlier shape instead of being dropped, the order
    // checked below would change.
    for (const int round : {0, 1}) {
        for (int i = 0; i < 300; ++i) {
            const int k = round == 0 ? i : 299 - i;
            document += "<c><x>" + std::to_string(k) + "</x><y>" + std::to_string(k % 7) +
                        "</y><radius>1</radius></c>" + Polygon({k, 0, k + 1, 0, k, 1});
        }
    }
    document += "</GeometrySet>";
    const std::u16string text = Widen(document);
    CXmlParser parser(text.c_str());
    ASSERT_TRUE(parser.Next());
    CGeometrySet set;
    ASSERT_EQ(set.Deserialize(&parser, nullptr), S_OK);
    // Two rounds of 300 circles and 300 polygons make 1200 elements, half of them repeats. The y
    // values recur every seven circles, so those numbered 0 and 7 differ only in x and must both
    // stay.
    ASSERT_EQ(set.Count(), 600);
    CGeometrySetEnumerator members(&set);
    // Each pass takes two members, because the document alternates between a circle and a polygon.
    for (int i = 0; i < 300; ++i) {
        ASSERT_TRUE(members.Next());
        EXPECT_TRUE(members.Current().Equals(CGeometryCircle(i, i % 7, 1))) << i;
        ASSERT_TRUE(members.Next());
        const double xy[] = {double(i), 0, double(i + 1), 0, double(i), 1};
        EXPECT_TRUE(members.Current().Equals(CGeometryPolygon(xy, 3))) << i;
    }

    // A member of a host's own class is asked too, and its answer counts.
    const std::u16string other =
        Widen(std::string("<GeometrySet>") + Circle1 + Rectangle1 + "</GeometrySet>");
    CXmlParser second(other.c_str());
    ASSERT_TRUE(second.Next());
    CGeometrySet held;
    // The host's circle is the one already held, so its own Equals has to be consulted for the
    // circle read to be dropped. A search comparing only stored coordinates would miss it.
    EXPECT_TRUE(held.Add(*new CAnyCircle));
    ASSERT_EQ(held.Deserialize(&second, nullptr), S_OK);
    EXPECT_EQ(held.Count(), 2) << "the circle read equals the host's circle and is dropped";
}

TEST(GeometrySetTest, DeserializeAddsToTheShapesHeld) {
    const std::u16string text = Widen(std::string("<Picked>") + Circle1 + Rectangle1 + "</Picked>");
    CXmlParser parser(text.c_str());
    ASSERT_TRUE(parser.Next());
    // The set is not empty before reading, so the checks show that the shapes read are appended
    // after those held and do not replace them.
    CGeometrySet set(*new CGeometryCircle(7, 7, 7));
    ASSERT_EQ(set.Deserialize(&parser, u"Picked"), S_OK);
    const std::vector<const CGeometryMemberObject*> shapes = ShapesOf(set);
    ASSERT_EQ(shapes.size(), 3u);
    EXPECT_TRUE(shapes[0]->Equals(CGeometryCircle(7, 7, 7)));
    EXPECT_TRUE(shapes[1]->Equals(CGeometryCircle(1, 1, 1)));
    EXPECT_TRUE(shapes[2]->Equals(CGeometryRectangle(0, 0, 1, 1)));
    EXPECT_FALSE(parser.Next()) << "the reader stepped past the set's end tag, the last node";
    EXPECT_EQ(set.Deserialize(nullptr, nullptr), E_POINTER);
}

// Shapes of all four kinds for the allocation sweeps: 0 to 3 fill the left set, 2, 3, 4 and 5
// the right one, so that each set operation keeps, drops and adds some of each side. The
// polygons and polylines have more vertices than a new strip has room for.
std::unique_ptr<CGeometryMemberObject> SweepShape(int which) {
    // Eighteen points (i, i * i + which) along a parabola. The index shifts y, so the polygon and
    // the two polylines have different coordinates: for i = 2, shape 2 has y = 6 and shape 3 has y
    // = 7.
    std::vector<double> xy;
    for (int i = 0; i < 18; ++i) {
        xy.insert(xy.end(), {static_cast<double>(i), static_cast<double>(i * i + which)});
    }
    switch (which) {
    case 0:
        return std::make_unique<CGeometryCircle>(1, 2, 3);
    case 1:
        return std::make_unique<CGeometryRectangle>(0, 0, 4, 5);
    case 2:
        return std::make_unique<CGeometryPolygon>(xy.data(), 18);
    case 3:
        return std::make_unique<CGeometryPolyline>(xy.data(), 18);
    case 4:
        return std::make_unique<CGeometryCircle>(-1, -2, 0.5);
    // Any index beyond 4 lands here. One vertex fewer and a different shift in y keep shape 5
    // distinct from shape 3.
    default:
        return std::make_unique<CGeometryPolyline>(xy.data(), 17);
    }
}

// Returns void because the fatal ASSERT macros of GoogleTest leave the function with a plain
// return.
void FillSweepSet(CGeometrySet& set, const std::vector<int>& which) {
    for (int shape : which) {
        // Releasing the pointer passes ownership to the set. The indexes must differ, and differ
        // from the shapes already held, since a refused shape would then have no owner.
        ASSERT_TRUE(set.Add(*SweepShape(shape).release()));
    }
}

// The indexes, among shapes 0 to 5, of the members of `set` in order; -1 for a member equal
// to none of them.
std::vector<int> SweepShapesOf(const CGeometrySet& set) {
    std::vector<int> found;
    for (const CGeometryMemberObject* member : ShapesOf(set)) {
        int index = -1;
        // The search ends at the first match, when the index stops being negative. The six shapes
        // are distinct, so no second match is possible.
        for (int which = 0; which < 6 && index < 0; ++which) {
            if (member->Equals(*SweepShape(which))) {
                index = which;
            }
        }
        found.push_back(index);
    }
    return found;
}

// Each set operation, copy and assignment, with its first, second, ... allocation refused:
// std::bad_alloc comes out, nothing leaks, and the set holds distinct shapes of the two
// operands (it keeps what was linked before the failure); once nothing is refused the result
// is exact.
TEST(GeometrySetTest, EveryRefusedAllocationOfASetOperationLeavesDistinctOperandShapes) {
    using Operation = std::function<void(CGeometrySet & left, const CGeometrySet& right)>;
    // The result lists give order as well as content: the left set's surviving members come first,
    // and those taken from the right set follow.
    const struct {
        const char* name;
        Operation operation;
        std::vector<int> result;
    } cases[] = {
        {"Union", [](CGeometrySet& l, const CGeometrySet& r) { l.Union(r); }, {0, 1, 2, 3, 4, 5}},
        {"Intersection", [](CGeometrySet& l, const CGeometrySet& r) { l.Intersection(r); }, {2, 3}},
        {"Difference", [](CGeometrySet& l, const CGeometrySet& r) { l.Difference(r); }, {0, 1}},
        {"Xor", [](CGeometrySet& l, const CGeometrySet& r) { l.Xor(r); }, {0, 1, 4, 5}},
        {"assignment", [](CGeometrySet& l, const CGeometrySet& r) { l = r; }, {2, 3, 4, 5}},
        {"copy",
         [](CGeometrySet& l, const CGeometrySet& r) {
             // Copy construction is fitted to the common signature by uniting the copy with the
             // left set, so the expected result is that of Union.
             CGeometrySet copy(r);
             l.Union(copy);
         },
         {0, 1, 2, 3, 4, 5}},
    };
    // The right operand is built once and shared by every run of every case, so it must come
    // through each failure unchanged; this is checked after each sweep.
    CGeometrySet right;
    FillSweepSet(right, {2, 3, 4, 5});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t failures = 0;
        SweepAllocations([&](CRefusal& refusal) {
            // Each run needs a fresh left set, because a failed operation may leave it partly
            // changed.
            CGeometrySet left;
            FillSweepSet(left, {0, 1, 2, 3});
            // Only the operation itself runs under the refusal. Filling the set and inspecting it
            // allocate too, and must not use up the failure.
            refusal.Run([&] { c.operation(left, right); });
            const std::vector<int> shapes = SweepShapesOf(left);
            if (!refusal.Threw()) {
                EXPECT_EQ(shapes, c.result);
                return;
            }
            ++failures;
            for (std::size_t i = 0; i < shapes.size(); ++i) {
                // An index of -1 would mean a member equal to none of the six shapes, such as one
                // that was only half copied.
                EXPECT_GE(shapes[i], 0) << "member " << i;
                for (std::size_t j = 0; j < i; ++j) {
                    EXPECT_NE(shapes[i], shapes[j]) << "members " << j << " and " << i;
                }
            }
        });
        EXPECT_EQ(SweepShapesOf(right), (std::vector<int>{2, 3, 4, 5})) << "the operand stays";
        // Results of six shapes, and the assignment, need clones of the right set's members, so at
        // least one run must have thrown. Without this check a sweep that never refused anything
        // would pass unnoticed.
        if (c.result.size() > 4 || std::string(c.name) == "assignment") {
            EXPECT_GT(failures, 0u) << "cloning allocates";
        }
    }
}

// Only objects that outlive the statement can be handed to a set; a unique_ptr only by
// moving it.
template <class Argument>
concept AddableToGeometrySet = requires(CGeometrySet& set, Argument&& argument) {
    // Only whether this call compiles matters; it is never run. Forwarding keeps the value
    // category, so a type with & stands for a named object and a plain type for a temporary.
    set.Add(std::forward<Argument>(argument));
};
static_assert(AddableToGeometrySet<CGeometryCircle&>);
static_assert(!AddableToGeometrySet<CGeometryCircle>);
static_assert(AddableToGeometrySet<std::unique_ptr<CGeometryCircle>>);
static_assert(AddableToGeometrySet<std::unique_ptr<CGeometryMemberObject>>);
// A named unique_ptr is refused so that giving up ownership stays visible at the call as
// std::move.
static_assert(!AddableToGeometrySet<std::unique_ptr<CGeometryCircle>&>);
static_assert(std::is_constructible_v<CGeometrySet, CGeometryCircle&>);
static_assert(!std::is_constructible_v<CGeometrySet, CGeometryCircle>);

TEST(GeometrySetTest, OwnedShapesGoInAndComeBackOut) {
    CGeometrySet set;
    auto circle = std::make_unique<CGeometryCircle>(1, 2, 3);
    const CGeometryMemberObject* stored = circle.get();
    ASSERT_TRUE(set.Add(std::move(circle)));
    EXPECT_EQ(circle, nullptr);
    EXPECT_EQ(&set.First(), stored);

    auto twin = std::make_unique<CGeometryCircle>(1, 2, 3);
    // std::move only permits the transfer. A refused Add leaves the pointer full, which lets the
    // same twin serve as a probe below.
    EXPECT_FALSE(set.Add(std::move(twin)));
    ASSERT_NE(twin, nullptr) << "a refused shape comes back to the caller";
    // A null pointer is refused like a duplicate, without throwing and without changing the count.
    EXPECT_FALSE(set.Add(std::unique_ptr<CGeometryRectangle>()));
    EXPECT_EQ(set.Count(), 1);

    // Take searches by value and returns ownership of the stored object, while the probe stays
    // with its own pointer.
    std::unique_ptr<CGeometryMemberObject> taken = set.Take(*twin);
    EXPECT_EQ(taken.get(), stored) << "the stored shape, not the probe";
    EXPECT_TRUE(set.IsEmpty());
    EXPECT_EQ(set.Take(*twin), nullptr);

    // The cast selects the base class's Take, whose result fits a pointer to the general member
    // type. On an empty set it too returns null.
    std::unique_ptr<CMemberObject> viaBase = static_cast<CObjectSet&>(set).Take(*twin);
    EXPECT_EQ(viaBase, nullptr);
}

TEST(GeometrySetTest, AddingTheOwnedShapeLeavesItWithThePointerWhenLinkingFails) {
    CGeometrySet set;
    auto circle = std::make_unique<CGeometryCircle>(1, 2, 3);
    {
        // The circle is created before this block, so the allocation that fails is one made inside
        // Add.
        const CHeapCounter refuse(0);
        EXPECT_THROW(static_cast<void>(set.Add(std::move(circle))), std::bad_alloc);
    }
    // Ownership passes only once linking has succeeded. Were the pointer emptied earlier, the
    // exception would lose the shape or destroy it behind the caller's back.
    EXPECT_NE(circle, nullptr);
    EXPECT_TRUE(set.IsEmpty());
}

TEST(GeometrySetTest, RangeForVisitsTheShapesInOrder) {
    CGeometrySet set;
    std::vector<const CGeometryMemberObject*> added;
    for (double radius : {1.0, 2.0, 3.0}) {
        auto circle = std::make_unique<CGeometryCircle>(0, 0, radius);
        // The address is noted before the move, which leaves the unique_ptr empty.
        added.push_back(circle.get());
        ASSERT_TRUE(set.Add(std::move(circle)));
    }
    std::vector<const CGeometryMemberObject*> seen;
    for (const CGeometryMemberObject& shape : set) {
        seen.push_back(&shape);
    }
    EXPECT_EQ(seen, added);
    std::vector<const CMemberObject*> seenAsMembers;
    // Iterating through the base class visits the same objects in the same order, seen as general
    // members.
    for (const CMemberObject& member : static_cast<const CObjectSet&>(set)) {
        seenAsMembers.push_back(&member);
    }
    EXPECT_EQ(seenAsMembers, std::vector<const CMemberObject*>(added.begin(), added.end()));
    // The two iterators come from different temporary sets, so the end position must not depend on
    // which empty set it belongs to.
    EXPECT_EQ(CGeometrySet().begin(), CGeometrySet().end());

    // The caller owns this enumerator. Like one built directly, it stands before the first member
    // until Next is called.
    const std::unique_ptr<CObjectSetEnumerator> walk = set.EnumerateOwned();
    ASSERT_TRUE(walk->Next());
    EXPECT_EQ(&walk->Current(), added.front());
}

} // namespace
} // namespace zeph::test
