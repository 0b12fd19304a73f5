// The set's index against a plain linear set: random sequences of operations on random sets
// of shapes and host members, compared after every step for members, order, object identity
// and every Equals call, clone and destruction of the host members.
#include <ZephSelection/geometry/Transformer.h>
#include <ZephSelection/sets/GeometrySet.h>
#include <ZephSelection/sets/GeometrySetEnumerator.h>
#include <ZephSelection/sets/ObjectSet.h>
#include <ZephSelection/shapes/GeometryCircle.h>
#include <ZephSelection/shapes/GeometryPolygon.h>
#include <ZephSelection/shapes/GeometryPolyline.h>
#include <ZephSelection/shapes/GeometryRectangle.h>

#include "shapes/ShapeHash.h"
#include "support/CollidingCircles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace zeph::test {
namespace {

// NaN is unequal to itself, so a shape that holds it may deny being equal even to itself. Such
// members are where looking up by value and asking one by one are most likely to disagree.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Everything one world's host members did, in order.
struct CWorld {
    // Each event is a letter with names and ends in a semicolon: "D3;" for a destruction, "C3>7;"
    // for member 3 cloned as 7, "E3?h1;" for member 3 asked about host member 1. Comparing two
    // such strings compares the events and their order at once.
    std::string events;
    // Names are handed out in order of construction, so both worlds agree as long as they make the
    // same host members in the same order. One clone too many or too few shifts the names that
    // follow.
    int nextName = 0;
};

// Copies the raw bytes instead of printing the number, so two texts match only when the doubles
// are identical. Comparing with == would take -0.0 for 0.0 and would never match NaN. The text may
// contain zero bytes, so it must be handled with its length.
void AppendBits(std::string& text, double value) {
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    text.append(bytes, sizeof value);
}

class CLoggedMember;
class CHostCircle;

// The kind and exact values (bit for bit, so -0.0 differs from 0.0) of a member, or the name
// of a host member.
std::string Describe(const CMemberObject& member);

// A host member: equal to another host member with its key, or, when greedy, to every one.
class CLoggedMember : public CMemberObject {
public:
    CLoggedMember(CWorld& owner, int identity, bool equalsAll)
        : world(owner), name(owner.nextName++), key(identity), greedy(equalsAll) {}
    CLoggedMember(const CLoggedMember&) = delete;
    CLoggedMember& operator=(const CLoggedMember&) = delete;
    ~CLoggedMember() override { world.events += "D" + std::to_string(name) + ";"; }

    // The question is logged before it is answered, so denials are recorded as well. An index that
    // skips a host member, or asks it twice, is therefore caught even when the result is right.
    // Anything but a CLoggedMember is denied, even by a greedy member.
    bool Equals(const CMemberObject& other) const override {
        world.events += "E" + std::to_string(name) + "?" + Describe(other) + ";";
        const auto* host = dynamic_cast<const CLoggedMember*>(&other);
        return host != nullptr && (greedy || host->key == key);
    }
    CMemberObject& Clone() const override {
        // The clone keeps the key but is never greedy, so the clone of a member that equals
        // everything equals only its own key. Both worlds clone through this method, so the change
        // is the same on both sides.
        auto* clone = new CLoggedMember(world, key, false);
        world.events += "C" + std::to_string(name) + ">" + std::to_string(clone->name) + ";";
        return *clone;
    }
    HRESULT Serialize(IStream*) const override { return E_NOTIMPL; }
    HRESULT Deserialize(CXmlParser*) override { return E_NOTIMPL; }

    int Name() const noexcept { return name; }

private:
    CWorld& world;
    int name;
    int key;
    bool greedy;
};

// A host's subclass of a shape kind: compared as a circle, but logging every question.
class CHostCircle : public CGeometryCircle {
public:
    CHostCircle(CWorld& owner, double x, double y, double circleRadius)
        : CGeometryCircle(x, y, circleRadius), world(owner), name(owner.nextName++) {}
    ~CHostCircle() override { world.events += "D" + std::to_string(name) + ";"; }

    // Only questions put to this object appear in the log. When a plain circle is asked about a
    // host circle, nothing is written.
    bool Equals(const CMemberObject& other) const override {
        world.events += "E" + std::to_string(name) + "?" + Describe(other) + ";";
        return CGeometryCircle::Equals(other);
    }
    CMemberObject& Clone() const override {
        double x = 0;
        double y = 0;
        GetCenter(x, y);
        // The clone is built with the same world, so it goes on logging and takes its own name
        // there.
        auto* clone = new CHostCircle(world, x, y, GetRadius());
        world.events += "C" + std::to_string(name) + ">" + std::to_string(clone->name) + ";";
        return *clone;
    }

    int Name() const noexcept { return name; }

private:
    CWorld& world;
    int name;
};

std::string DescribeVertices(char kind, int count, const double* xy) {
    std::string text(1, kind);
    // The count in front separates lists of different length. A rectangle is passed as two
    // vertices, which covers its four values.
    text += std::to_string(count);
    for (int i = 0; i < 2 * count; ++i) {
        AppendBits(text, xy[i]);
    }
    return text;
}

// The order of the tests matters. A host member is known by its name alone and returns at once. A
// host circle is also a circle, so it first gets its "hc" prefix and then goes through the circle
// branch, which for that reason appends to the text instead of assigning. A member of no known
// kind gives an empty text.
std::string Describe(const CMemberObject& member) {
    if (const auto* host = dynamic_cast<const CLoggedMember*>(&member)) {
        return "h" + std::to_string(host->Name());
    }
    std::string text;
    if (const auto* host = dynamic_cast<const CHostCircle*>(&member)) {
        text = "hc" + std::to_string(host->Name());
    }
    if (const auto* circle = dynamic_cast<const CGeometryCircle*>(&member)) {
        double x = 0;
        double y = 0;
        circle->GetCenter(x, y);
        text += "c";
        AppendBits(text, x);
        AppendBits(text, y);
        AppendBits(text, circle->GetRadius());
    } else if (const auto* rectangle = dynamic_cast<const CGeometryRectangle*>(&member)) {
        double values[4];
        rectangle->GetRectangle(values[0], values[1], values[2], values[3]);
        text = DescribeVertices('r', 2, values);
    } else if (const auto* polygon = dynamic_cast<const CGeometryPolygon*>(&member)) {
        // The two extra elements keep the buffer from being empty, so data() points to real
        // storage even for a polygon without points.
        std::vector<double> xy(2 * static_cast<std::size_t>(polygon->PointCount()) + 2);
        polygon->GetPoints(xy.data(), polygon->PointCount());
        text = DescribeVertices('p', polygon->PointCount(), xy.data());
    } else if (const auto* polyline = dynamic_cast<const CGeometryPolyline*>(&member)) {
        std::vector<double> xy(2 * static_cast<std::size_t>(polyline->PointCount()) + 2);
        polyline->GetPoints(xy.data(), polyline->PointCount());
        text = DescribeVertices('l', polyline->PointCount(), xy.data());
    }
    return text;
}

// How to make one member, the same in both worlds.
struct CRecipe {
    int kind = 0; // 0 circle, 1 rectangle, 2 polygon, 3 polyline, 4 host, 5 host circle
    // Three numbers for circles, four for a rectangle and x, y pairs for polygons and polylines.
    // Kind 4 leaves this empty and uses the key and the greedy flag instead.
    std::vector<double> values;
    int key = 0;
    bool greedy = false;
};

// The caller owns the result. Values are read by position without a check, so the recipe must hold
// as many as its kind needs. Calling this once per world gives two separate objects with equal
// content.
CMemberObject* Make(CWorld& world, const CRecipe& recipe) {
    const std::vector<double>& v = recipe.values;
    switch (recipe.kind) {
    case 0:
        return new CGeometryCircle(v[0], v[1], v[2]);
    case 1:
        return new CGeometryRectangle(v[0], v[1], v[2], v[3]);
    case 2:
        return new CGeometryPolygon(v.data(), static_cast<int>(v.size() / 2));
    case 3:
        return new CGeometryPolyline(v.data(), static_cast<int>(v.size() / 2));
    case 4:
        return new CLoggedMember(world, recipe.key, recipe.greedy);
    default:
        return new CHostCircle(world, v[0], v[1], v[2]);
    }
}

// Random recipes from small pools, so that equal members, 0.0 against -0.0, NaN, polygons
// listed from another vertex and reordered polygons all come up often.
class CRecipes {
public:
    // The seed alone determines the sequence within one build, so the number in a failure message
    // is enough to replay it.
    explicit CRecipes(std::uint32_t seed) : random(seed) {}

    // The distribution includes both ends, hence the minus one: the result lies in 0 to bound - 1.
    // The bound must be at least 1.
    int Below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random); }

    double Coordinate() {
        // 0.0 and 1.0 stand in the pool twice, so each comes up in a quarter of the draws and the
        // other four values in an eighth each. That makes equal coordinates frequent.
        static constexpr double pool[] = {0.0, -0.0, 1.0, 2.0, 1.0, 0.0, kNaN, 3.0};
        return pool[Below(8)];
    }

    CRecipe Next() {
        CRecipe recipe;
        // Out of 20 rolls, 6 give a circle, 3 a rectangle, 5 a polygon, 2 a polyline, 3 a host
        // member and 1 a host circle.
        const int roll = Below(20);
        recipe.kind = roll < 6    ? 0
                      : roll < 9  ? 1
                      : roll < 14 ? 2
                      : roll < 16 ? 3
                      : roll < 19 ? 4
                                  : 5;
        if (recipe.kind == 0 || recipe.kind == 5) {
            recipe.values = {Coordinate(), Coordinate(), static_cast<double>(Below(2))};
        } else if (recipe.kind == 1) {
            for (int i = 0; i < 4; ++i) {
                // Without a random value the rectangle is 0, 1, 0, 1, the same four numbers that
                // Mutate passes to SetRectangle, so a changed rectangle often meets an equal one.
                recipe.values.push_back(Below(3) == 0 ? Coordinate() : static_cast<double>(i % 2));
            }
        } else if (recipe.kind == 2) {
            recipe.values = Ring();
        } else if (recipe.kind == 3) {
            // The bound is drawn again at each test. Indices 0 and 1 always pass, index 2 passes
            // in half the cases and index 3 never does, which gives two or three points.
            for (int i = 0; i < 2 + Below(2); ++i) {
                recipe.values.push_back(static_cast<double>(Below(2)));
                recipe.values.push_back(Below(6) == 0 ? Coordinate() : static_cast<double>(i));
            }
        } else {
            // Four keys are few enough for equal host members to be common; one in ten is greedy.
            recipe.key = Below(4);
            recipe.greedy = Below(10) == 0;
        }
        return recipe;
    }

private:
    // One of a few rings, rotated, sometimes reordered, reversed or with a value changed.
    std::vector<double> Ring() {
        static const std::vector<std::vector<double>> rings = {
            {0, 0, 10, 0, 10, 10},
            {0, 0, 10, 0, 10, 10, 0, 10},
            // Its first vertex comes twice, so two starting points align in Equals.
            {0, 0, 1, 1, 0, 0, 2, 2},
            {},
        };
        std::vector<double> ring = rings[static_cast<std::size_t>(Below(4))];
        const int count = static_cast<int>(ring.size() / 2);
        // An empty ring has nothing to rotate, and Below(0) would ask for an empty range.
        if (count == 0) {
            return ring;
        }
        // Vertex indices are shuffled rather than coordinates, so that each x stays with its y.
        std::vector<int> order(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            order[static_cast<std::size_t>(i)] = i;
        }
        // With four vertices and a draw of 1 the order becomes 1, 2, 3, 0: the same outline listed
        // from another start. A draw of 0 leaves it as it was.
        std::rotate(order.begin(), order.begin() + Below(count), order.end());
        // Values 0, 1 and 2 each select one alteration; the other five leave a plain rotation. The
        // swap can rely on a second vertex, because the rings that are not empty have at least
        // three.
        const int change = Below(8);
        if (change == 0) {
            std::swap(order[0], order[1]);
        } else if (change == 1) {
            std::reverse(order.begin(), order.end());
        }
        std::vector<double> xy;
        for (const int i : order) {
            xy.push_back(ring[2 * static_cast<std::size_t>(i)]);
            xy.push_back(ring[2 * static_cast<std::size_t>(i) + 1]);
        }
        if (change == 2) {
            // The new value may happen to equal the old one, so this is a likely change, not a
            // certain one.
            xy[static_cast<std::size_t>(Below(2 * count))] = Coordinate();
        }
        return xy;
    }

    std::mt19937 random;
};

// The set under test, with the protected operations opened.
class CIndexedSet : public CObjectSet {
public:
    CIndexedSet() = default;
    CIndexedSet(const CIndexedSet& other) : CObjectSet(other) {}
    CIndexedSet& operator=(const CIndexedSet&) = delete;

    using CObjectSet::Add;
    using CObjectSet::Copy;
    using CObjectSet::Delete;
    using CObjectSet::Difference;
    using CObjectSet::Has;
    using CObjectSet::Insert;
    using CObjectSet::Intersection;
    using CObjectSet::Member;
    using CObjectSet::Remove;
    using CObjectSet::Union;
    using CObjectSet::Xor;

    HRESULT Serialize(IStream*, const char16_t*) const override { return E_NOTIMPL; }
    HRESULT Deserialize(CXmlParser*, const char16_t*) override { return E_NOTIMPL; }
};

// The reference: every operation as a walk over a plain list, as the rules state them.
struct CEntry {
    CMemberObject* member;
    // Stands for the object's identity across steps. Each member that enters gets a fresh number,
    // which lets Same tell whether the indexed set kept an object or replaced it.
    int id;
};

class CLinearSet {
public:
    CLinearSet() = default;
    CLinearSet(const CLinearSet&) = delete;
    CLinearSet& operator=(const CLinearSet&) = delete;
    ~CLinearSet() { Empty(); }

    // The list owns its members. It is open because the driver also adds and removes entries
    // directly; whoever pushes a pointer gives it away, and whoever erases an entry must delete
    // the member.
    std::vector<CEntry> entries;

    // Asks the stored members, never the probe, from the front and stops at the first yes; -1
    // means none. The limit is inclusive, and its default, all bits set, is larger than any index.
    // The order and number of questions are part of the reference, because host members log them.
    long Find(const CMemberObject& probe, std::size_t limit = ~std::size_t{0}) const {
        for (std::size_t i = 0; i < entries.size() && i <= limit; ++i) {
            if (entries[i].member->Equals(probe)) {
                return static_cast<long>(i);
            }
        }
        return -1;
    }
    void Empty() {
        std::vector<CEntry> doomed;
        // The entries are moved out first, so the list is already empty while the destructors run.
        // They run from front to back, which fixes the order of the destruction events.
        doomed.swap(entries);
        for (const CEntry& entry : doomed) {
            delete entry.member;
        }
    }
    void Destroy(long position) {
        CMemberObject* doomed = entries[static_cast<std::size_t>(position)].member;
        // The entry leaves the list before its member dies, so the list never holds a dangling
        // pointer.
        entries.erase(entries.begin() + position);
        delete doomed;
    }
    void AppendClone(const CMemberObject& source, int& nextId) {
        // The counter is passed in because all three reference sets draw from it; numbers would
        // otherwise repeat between sets.
        entries.push_back({&source.Clone(), nextId++});
    }
    void Copy(const CLinearSet& other, int& nextId) {
        if (&other == this) {
            return;
        }
        // The old members die before the first clone is made, and the event log makes this order
        // binding for the indexed set too.
        Empty();
        for (const CEntry& entry : other.entries) {
            AppendClone(*entry.member, nextId);
        }
    }
    void Union(const CLinearSet& other, int& nextId) {
        if (&other == this) {
            return;
        }
        for (const CEntry& entry : other.entries) {
            // The search sees clones added earlier in the same loop, so two equal members of the
            // other set add only one.
            if (Find(*entry.member) < 0) {
                AppendClone(*entry.member, nextId);
            }
        }
    }
    // Serves intersection with true and difference with false. The other set's members are asked
    // whether they hold each member; one with the wrong answer leads to a removal. The other set
    // must not be this one, since the loop erases entries while searching there.
    void KeepWhere(const CLinearSet& other, bool keepHeld) {
        std::size_t i = 0;
        while (i < entries.size()) {
            const CMemberObject& member = *entries[i].member;
            if ((other.Find(member) >= 0) == keepHeld) {
                ++i;
                continue;
            }
            // The one removed is the first that claims equality, looked for no further than the
            // member just tested. If a greedy member at 0 answers for the member at 1, the one at
            // 0 goes, the tested one slides to 0 and is not tested again. A shape with NaN may
            // deny even itself; the search then gives -1 and the tested member goes.
            const long victim = Find(member, i);
            Destroy(victim >= 0 ? victim : static_cast<long>(i));
        }
    }
    void Xor(const CLinearSet& other, int& nextId) {
        if (&other == this) {
            Empty();
            return;
        }
        for (const CEntry& entry : other.entries) {
            // Each step sees the result of the one before: for {4, 4} against an empty set, the
            // first 4 is cloned in and the second removes that clone.
            const long position = Find(*entry.member);
            if (position >= 0) {
                Destroy(position);
            } else {
                AppendClone(*entry.member, nextId);
            }
        }
    }
};

// Moves a shape's values through the host's transformer.
class CShift : public CTransformer {
public:
    explicit CShift(double distance) : by(distance) {}
    bool TransformPoint(double x, double y, double& outX, double& outY) override {
        // The one number shifts x but scales y. With 1.0, x moves by one and y stays; with 0.0, x
        // stays and finite y values become zero, which flattens a polygon onto one line.
        outX = x + by;
        outY = y * by;
        return true;
    }

private:
    double by;
};

// Changes the values of a stored shape, the same way in both worlds; false when the member
// is not a shape.
bool Mutate(CMemberObject& member, int how) {
    // This also matches host circles. Assigning a plain circle to one replaces only its circle
    // part, so its name and world stay.
    if (auto* circle = dynamic_cast<CGeometryCircle*>(&member)) {
        // Two setters and an assignment are different ways for a stored circle to change its
        // values behind the set's back, and a lookup must give the right answer after each of
        // them.
        if (how % 3 == 0) {
            circle->SetCenter(-0.0, 1.0);
        } else if (how % 3 == 1) {
            circle->SetRadius(how % 2);
        } else {
            *circle = CGeometryCircle(0.0, 0.0, 0.0);
        }
        return true;
    }
    if (auto* rectangle = dynamic_cast<CGeometryRectangle*>(&member)) {
        if (how % 2 == 0) {
            rectangle->Normalize(true);
        } else {
            rectangle->SetRectangle(0, 1, 0, 1);
        }
        return true;
    }
    if (auto* polygon = dynamic_cast<CGeometryPolygon*>(&member)) {
        switch (how % 4) {
        // An edit the polygon refuses (too few vertices) leaves it as it was, which the
        // comparison with the linear set covers as well.
        case 0:
            static_cast<void>(polygon->AddPoint(0, 10));
            break;
        case 1:
            static_cast<void>(polygon->RemovePoint(0));
            break;
        case 2:
            static_cast<void>(polygon->SetPoint(1, 10, 0));
            break;
        default: {
            CShift shift(0.0);
            EXPECT_TRUE(polygon->Transform(shift));
        }
        }
        return true;
    }
    if (auto* polyline = dynamic_cast<CGeometryPolyline*>(&member)) {
        if (how % 2 == 0) {
            polyline->Empty();
        } else {
            CShift shift(1.0);
            EXPECT_TRUE(polyline->Transform(shift));
        }
        return true;
    }
    return false;
}

// Holds three indexed sets beside three linear ones and carries out each operation on both. Random
// choices are drawn once and used for both sides, while host members report to separate worlds.
// Step acts, noting in verdicts whether the return values agreed; Same then compares the contents
// and resets the per-step records, so it has to run after every step.
class CDifferential {
public:
    explicit CDifferential(std::uint32_t seed) : recipes(seed) {}

    // Runs `steps` random operations, comparing after each; false at the first difference.
    // Runs `steps` random operations on both kinds of set and returns the first one after
    // which they differ ("Union at step 4"), or an empty string when they never do.
    std::string FirstDivergence(int steps) {
        for (int step = 0; step < steps; ++step) {
            const std::string operation = Step();
            if (!Same()) {
                return operation + " at step " + std::to_string(step);
            }
        }
        return {};
    }

private:
    static constexpr int kSets = 3;

    std::vector<CMemberObject*> Members(const CIndexedSet& set) const {
        std::vector<CMemberObject*> members;
        for (long i = 0; i < set.Count(); ++i) {
            members.push_back(&set.Member(i));
        }
        return members;
    }

    // Supplies the same probe for both sides. A stored probe is taken from the same position in
    // each, which relies on Same having confirmed equal order; it still belongs to the sets, so
    // null is returned. Otherwise two new members are made, and the non-null result tells the
    // caller to delete both. An empty set falls back to new ones.
    CMemberObject* Probe(int s, bool stored, const CRecipe& recipe, CMemberObject*& linear,
                         CMemberObject*& mine) {
        if (stored && !reference[s].entries.empty()) {
            const auto at = static_cast<std::size_t>(
                recipes.Below(static_cast<int>(reference[s].entries.size())));
            linear = reference[s].entries[at].member;
            mine = &indexed[s].Member(static_cast<long>(at));
            return nullptr;
        }
        linear = Make(linearWorld, recipe);
        mine = Make(indexedWorld, recipe);
        return linear;
    }

    std::string Step() {
        const int s = recipes.Below(kSets);
        // Drawn independently of s, so about one operation in three works on a set and itself.
        const int t = recipes.Below(kSets);
        CIndexedSet& mine = indexed[s];
        CLinearSet& linear = reference[s];
        // 0 to 2 add, 3 inserts, 4 to 6 look up or remove by a probe, 7 to 11 involve a second
        // set, and 12 and 13 change stored values.
        const int operation = recipes.Below(14);
        if (operation <= 3) {
            const CRecipe recipe = recipes.Next();
            CMemberObject* a = Make(linearWorld, recipe);
            CMemberObject* b = Make(indexedWorld, recipe);
            // Insert links without looking for an equal member, which is how duplicates get into
            // the sets.
            if (operation == 3) {
                linear.entries.push_back({a, nextId++});
                mine.Insert(*b);
                return "Insert";
            }
            const bool addedLinear = linear.Find(*a) < 0;
            if (addedLinear) {
                linear.entries.push_back({a, nextId++});
            } else {
                delete a;
            }
            const bool added = mine.Add(*b);
            if (!added) {
                // A refused member still belongs to the caller. The linear side deletes its own
                // after its search as well, so the events come in the same order.
                delete b;
            }
            verdicts = addedLinear == added;
            return "Add";
        }
        if (operation <= 6) {
            CMemberObject* linearProbe = nullptr;
            CMemberObject* myProbe = nullptr;
            CMemberObject* made =
                Probe(s, recipes.Below(2) == 0, recipes.Next(), linearProbe, myProbe);
            // The reference answer is found before the set acts, because Remove and Delete may
            // take the stored probe itself.
            const long position = linear.Find(*linearProbe);
            // The indexed set reports no position, so its addresses are noted now; the one at the
            // linear position is the object that must be found or handed back.
            const std::vector<CMemberObject*> before = Members(mine);
            std::string name;
            if (operation == 4) {
                name = "Has";
                const CMemberObject* found = nullptr;
                const bool has = mine.Has(*myProbe, &found);
                verdicts = has == (position >= 0) &&
                           (!has || found == before[static_cast<std::size_t>(position)]);
            } else if (operation == 5) {
                name = "Remove";
                const bool removed = mine.Remove(*myProbe);
                verdicts = removed == (position >= 0);
                if (removed && position >= 0) {
                    // The member handed back is the one the walk found; it is the caller's.
                    CMemberObject* handedBack = before[static_cast<std::size_t>(position)];
                    const std::vector<CMemberObject*> after = Members(mine);
                    verdicts = verdicts &&
                               std::find(after.begin(), after.end(), handedBack) == after.end();
                    CMemberObject* linearMember =
                        linear.entries[static_cast<std::size_t>(position)].member;
                    linear.entries.erase(linear.entries.begin() + position);
                    delete linearMember;
                    delete handedBack;
                }
            } else {
                name = "Delete";
                // The probe may be the stored member that is about to be destroyed, so this also
                // covers a set that must not read its argument after the deletion.
                const bool deleted = mine.Delete(*myProbe);
                verdicts = deleted == (position >= 0);
                if (position >= 0) {
                    linear.Destroy(position);
                }
            }
            // A stored probe may have died in the operation and is never deleted here; only probes
            // made for this step are.
            if (made != nullptr) {
                delete linearProbe;
                delete myProbe;
            }
            return name;
        }
        switch (operation) {
        case 7:
            linear.Copy(reference[t], nextId);
            mine.Copy(indexed[t]);
            return "Copy";
        case 8:
            linear.Union(reference[t], nextId);
            mine.Union(indexed[t]);
            return "Union";
        case 9:
            // With itself, every member stays and no questions are asked. A walk would instead
            // drop shapes with NaN that deny being equal to themselves.
            if (&linear != &reference[t]) {
                linear.KeepWhere(reference[t], true);
            }
            mine.Intersection(indexed[t]);
            return "Intersection";
        case 10:
            if (&linear == &reference[t]) {
                linear.Empty();
            } else {
                linear.KeepWhere(reference[t], false);
            }
            mine.Difference(indexed[t]);
            return "Difference";
        case 11:
            linear.Xor(reference[t], nextId);
            mine.Xor(indexed[t]);
            return "Xor";
        case 12: {
            if (linear.entries.empty()) {
                return "Mutate nothing";
            }
            // Twelve is a multiple of 2, 3 and 4, so each way of changing a shape is equally
            // likely for its kind.
            const int how = recipes.Below(12);
            const auto at =
                static_cast<std::size_t>(recipes.Below(static_cast<int>(linear.entries.size())));
            Mutate(*linear.entries[at].member, how);
            // The value is changed through the member, with no call that tells the set of it.
            // Later lookups must still match a walk that asks every member afresh.
            Mutate(mine.Member(static_cast<long>(at)), how);
            return "Mutate";
        }
        default:
            // Every shape changes, as the transformation of a geometry set changes them.
            for (std::size_t i = 0; i < linear.entries.size(); ++i) {
                // With 3, circles move their centre, rectangles get fixed values, and polygons and
                // polylines pass through the transformer. Host members that are not shapes are
                // left alone.
                Mutate(*linear.entries[i].member, 3);
                Mutate(mine.Member(static_cast<long>(i)), 3);
            }
            return "Mutate all";
        }
    }

    // True when the indexed sets hold what the linear ones do and reported the same events.
    bool Same() {
        bool same = verdicts && linearWorld.events == indexedWorld.events;
        // Only operations that return an answer set this flag, so it goes back to true for the
        // others. The events are cleared for the same reason: each step is judged by its own.
        verdicts = true;
        linearWorld.events.clear();
        indexedWorld.events.clear();
        std::map<int, CMemberObject*> seen;
        for (int s = 0; s < kSets && same; ++s) {
            const std::vector<CMemberObject*> mine = Members(indexed[s]);
            const std::vector<CEntry>& linear = reference[s].entries;
            same = mine.size() == linear.size();
            for (std::size_t i = 0; i < linear.size() && same; ++i) {
                same = Describe(*mine[i]) == Describe(*linear[i].member);
                // A member the reference kept is the very object it was; one it made is an
                // object that no other place holds.
                const auto known = address.find(linear[i].id);
                // An object known from the last step must be at the same address, while a new
                // number may have any. The insertion fails if a number turns up twice.
                same = same && (known == address.end() || known->second == mine[i]) &&
                       seen.emplace(linear[i].id, mine[i]).second;
            }
        }
        if (same) {
            std::vector<CMemberObject*> objects;
            for (const auto& [id, object] : seen) {
                objects.push_back(object);
            }
            std::sort(objects.begin(), objects.end());
            // After sorting, one object held in two places shows up as equal neighbours; both
            // holders would later destroy it.
            same = std::adjacent_find(objects.begin(), objects.end()) == objects.end();
        }
        // Replacing the whole map forgets members that have gone, so their freed addresses may be
        // reused by later objects without a false alarm.
        address = std::move(seen);
        return same;
    }

    CRecipes recipes;
    // Both worlds are declared before the sets and so are destroyed after them. The sets' members
    // write their last events into these worlds.
    CWorld linearWorld;
    CWorld indexedWorld;
    CLinearSet reference[kSets];
    CIndexedSet indexed[kSets];
    std::map<int, CMemberObject*> address;
    int nextId = 0;
    bool verdicts = true;
};

TEST(ShapeIndexTest, RandomOperationsMatchALinearSet) {
    // 2000 seeds with 30 steps each make up to 60000 compared operations. Each seed starts with
    // empty sets, so a failure can be replayed from its seed alone.
    for (std::uint32_t seed = 1; seed <= 2000; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        CDifferential differential(seed);
        const std::string divergence = differential.FirstDivergence(30);
        ASSERT_TRUE(divergence.empty())
            << "the indexed set differs from the linear one after " << divergence;
    }
}

TEST(ShapeIndexTest, CirclesSolvedForOneFixedHashSpreadOverTheTable) {
    constexpr std::size_t kCount = 2000;
    // These circles share one value under the unseeded hash, which the loop below confirms for
    // each. Without that check the test could pass with circles that prove nothing.
    const std::vector<CCircleValues> circles = CollidingCircles(kCount);
    const std::uint64_t target = CUnseededCircleHash::Of(circles[0]);
    std::set<std::uint64_t> hashes;
    std::set<std::uint64_t> homes;
    for (const CCircleValues& c : circles) {
        ASSERT_EQ(CUnseededCircleHash::Of(c), target) << "the generator must collide";
        std::uint64_t hash = 0;
        ASSERT_TRUE(detail::CShapeHash::Of(CGeometryCircle(c.x, c.y, c.radius), hash));
        hashes.insert(hash);
        // Masking with 4095 keeps the low 12 bits, one of 4096 places. Full hashes that differ
        // would be of little use if these bits were the same.
        homes.insert(hash & 4095);
    }
    // A seed the document's author cannot know spreads them as any other circles.
    EXPECT_EQ(hashes.size(), kCount);
    // 2000 evenly spread values would be expected to fill about 1580 of the 4096 places, so asking
    // for more than 1000 leaves room for chance but fails on clustering.
    EXPECT_GT(homes.size(), kCount / 2);

    // The answers are those of any set: every circle enters, in order, and is found again.
    CGeometrySet set;
    for (const CCircleValues& c : circles) {
        // A true result each time also shows that no two of the circles are equal, since a
        // duplicate would be refused.
        ASSERT_TRUE(set.Add(std::make_unique<CGeometryCircle>(c.x, c.y, c.radius)));
    }
    ASSERT_EQ(set.Count(), static_cast<long>(kCount));
    CGeometrySetEnumerator members(&set);
    for (const CCircleValues& c : circles) {
        ASSERT_TRUE(members.Next());
        EXPECT_TRUE(members.Current().Equals(CGeometryCircle(c.x, c.y, c.radius)));
        EXPECT_TRUE(set.Has(CGeometryCircle(c.x, c.y, c.radius)));
        // The radius moves to the next smaller double, the nearest possible miss. It must not be
        // found, so a match has to rest on exact values.
        EXPECT_FALSE(set.Has(CGeometryCircle(c.x, c.y, std::nextafter(c.radius, 0.0))));
    }
}

} // namespace
} // namespace zeph::test
