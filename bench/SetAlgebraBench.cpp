// Set algebra and Add on geometry sets, each beside a plain hashed set written here that does
// the same work: the same clones made and destroyed, the same members kept, in order.
#include <ZephSelection/sets/GeometrySet.h>
#include <ZephSelection/sets/GeometrySetEnumerator.h>
#include <ZephSelection/shapes/GeometryCircle.h>
#include <ZephSelection/shapes/GeometryPolygon.h>
#include <ZephSelection/shapes/GeometryPolyline.h>
#include <ZephSelection/shapes/GeometryRectangle.h>

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

using namespace zeph;
using zeph::bench::Keep;
using zeph::bench::ReportRate;
using zeph::bench::Sizes;

// Circles keeps every shape of one type, so hashing and comparing take a single path; FourKinds
// changes the type from one shape to the next.
enum class Mix { Circles, FourKinds };

// Shape number `i`: a circle, or in the mix the four kinds in turn.
CGeometryMemberObject* MakeShape(std::int64_t i, Mix mix) {
    const auto v = static_cast<double>(i);
    // In the circle mix the selector is fixed at 0. Otherwise the remainder picks the kind: shape
    // 6 gives 2, a polygon, and shape 8 gives 0, a circle again.
    switch (mix == Mix::Circles ? 0 : i % 4) {
    case 0:
        // The centre alone makes circles differ, since the radius only cycles through 1 to 5:
        // shape 7 has centre (7, -7) and radius 3.
        return new CGeometryCircle(v, -v, 1 + static_cast<double>(i % 5));
    case 1:
        return new CGeometryRectangle(v, v, v + 3, v + 4);
    case 2: {
        const double ring[] = {v, 0, v + 4, 0, v + 4, 3, v, 3};
        // The count is of points, not of doubles: eight values make four vertices.
        return new CGeometryPolygon(ring, 4);
    }
    default: {
        const double line[] = {v, 1, v + 2, 5, v + 7, 2};
        return new CGeometryPolyline(line, 3);
    }
    }
}

// Two sets of `shapes` shapes each, half of them in both.
void FillSets(std::int64_t shapes, Mix mix, CGeometrySet& a, CGeometrySet& b) {
    // The same number builds an equal shape in either set, so the overlap comes from shifting the
    // numbers. With 1000 shapes, `a` gets 0 to 999 and `b` gets 500 to 1499, sharing 500 to 999.
    for (std::int64_t i = 0; i < shapes; ++i) {
        // The shapes of one set are all different: none is refused.
        static_cast<void>(a.Add(std::unique_ptr<CGeometryMemberObject>(MakeShape(i, mix))));
        static_cast<void>(
            b.Add(std::unique_ptr<CGeometryMemberObject>(MakeShape(i + shapes / 2, mix))));
    }
}

// The reference: a list in insertion order and a standard hash map from a hash of the
// shape's values to its place, asking `Equals` only of members under the same hash.
std::uint64_t Mixed(std::uint64_t seed, double value) {
    // The multiplication makes the result depend on the order in which values are folded in, and
    // the shift brings high bits of the seed back down. Unsigned overflow simply wraps. Zero and
    // negative zero hash alike, as they compare equal.
    return (seed ^ std::hash<double>{}(value)) * 0x100000001B3ull + (seed >> 29);
}

// Shapes that `Equals` treats as the same must get the same hash here, or a lookup would search
// under another key and miss the member. The reverse is harmless: a collision only costs another
// `Equals` call.
std::uint64_t ReferenceHash(const CGeometryMemberObject& shape) {
    std::uint64_t hash = static_cast<std::uint64_t>(shape.Type());
    double x = 0;
    double y = 0;
    switch (shape.Type()) {
    case GeometryCircle: {
        const auto& circle = static_cast<const CGeometryCircle&>(shape);
        circle.GetCenter(x, y);
        return Mixed(Mixed(Mixed(hash, x), y), circle.GetRadius());
    }
    case GeometryRectangle: {
        double x2 = 0;
        double y2 = 0;
        static_cast<const CGeometryRectangle&>(shape).GetRectangle(x, y, x2, y2);
        return Mixed(Mixed(Mixed(Mixed(hash, x), y), x2), y2);
    }
    case GeometryPolygon: {
        // Rotations are equal: the vertices are summed, in no order.
        const auto& polygon = static_cast<const CGeometryPolygon&>(shape);
        std::uint64_t sum = 0;
        for (int i = 0; i < polygon.PointCount(); ++i) {
            static_cast<void>(polygon.GetPoint(i, x, y));
            // Each vertex starts from seed 0, so its share does not depend on its position: A, B,
            // C and B, C, A give the same sum.
            sum += Mixed(Mixed(0, x), y);
        }
        // Converting a large sum to double drops low bits, which can only add collisions, never
        // split equal polygons.
        return Mixed(hash, static_cast<double>(sum));
    }
    default: {
        const auto& polyline = static_cast<const CGeometryPolyline&>(shape);
        for (int i = 0; i < polyline.PointCount(); ++i) {
            static_cast<void>(polyline.GetPoint(i, x, y));
            // Here the running hash is the seed for the next point, so the order of the points
            // counts, unlike for the polygon.
            hash = Mixed(Mixed(hash, x), y);
        }
        return hash;
    }
    }
}

// Owns its members through raw pointers, hence no copying: two sets would delete the same shapes.
// Between calls each member has exactly one index entry holding its place, and no place is null;
// nulls appear only inside KeepWhere and Xor, until Compact runs.
class CHashedSet {
public:
    CHashedSet() = default;
    CHashedSet(const CHashedSet&) = delete;
    CHashedSet& operator=(const CHashedSet&) = delete;
    ~CHashedSet() {
        for (CGeometryMemberObject* member : members) {
            delete member;
        }
    }

    // A copy of `set`'s members (clones), indexed.
    explicit CHashedSet(const CGeometrySet& set) {
        CGeometrySetEnumerator walk(&set);
        members.reserve(static_cast<std::size_t>(set.Count()));
        while (walk.Next()) {
            // The members come out of a set and already differ from each other, so they are linked
            // without a search. The clone belongs to this set, whose destructor deletes it.
            Link(static_cast<CGeometryMemberObject*>(&walk.Current().Clone()));
        }
    }

    bool Has(const CGeometryMemberObject& probe) const {
        const auto [first, last] = index.equal_range(ReferenceHash(probe));
        for (auto i = first; i != last; ++i) {
            const CGeometryMemberObject* member = members[i->second];
            // Different shapes may share a hash, so each candidate is compared. Emptied places
            // lose their index entry before they become null, so the null test is only a second
            // guard.
            if (member != nullptr && member->Equals(probe)) {
                return true;
            }
        }
        return false;
    }

    // Takes ownership only when it returns true; after false the caller still owns `member` and
    // has to delete it.
    bool Add(CGeometryMemberObject* member) {
        if (Has(*member)) {
            return false;
        }
        Link(member);
        return true;
    }

    // Appends clones of the members missing here, in the order of `other`, which keeps its own.
    // With 1000 shapes a set, 500 are added to 1000.
    void Union(const CHashedSet& other) {
        for (const CGeometryMemberObject* member : other.members) {
            if (!Has(*member)) {
                Link(static_cast<CGeometryMemberObject*>(&member->Clone()));
            }
        }
    }

    // Destroys the members whose being held by `other` is not `keepHeld`, then closes the
    // gaps in one pass.
    void KeepWhere(const CHashedSet& other, bool keepHeld) {
        // `keepHeld` true gives the intersection, false the difference. A member that `other`
        // lacks yields false, which differs from true, so the intersection destroys it and the
        // difference keeps it.
        for (std::size_t i = 0; i < members.size(); ++i) {
            if (other.Has(*members[i]) != keepHeld) {
                // Must come before the delete, because Unindex hashes the member again to find its
                // entry. Leaving a null instead of erasing keeps the later places, and so their
                // index entries, valid during the loop.
                Unindex(i);
                delete members[i];
                members[i] = nullptr;
            }
        }
        Compact();
    }

    void Xor(const CHashedSet& other) {
        for (const CGeometryMemberObject* member : other.members) {
            // A member found in both is removed, one found only in `other` is cloned to the end.
            // As the members of `other` all differ, a clone just linked is not matched by a later
            // one.
            const std::size_t found = Find(*member);
            if (found != kNone) {
                Unindex(found);
                delete members[found];
                members[found] = nullptr;
            } else {
                Link(static_cast<CGeometryMemberObject*>(&member->Clone()));
            }
        }
        Compact();
    }

    // Counts places, nulls included, so it is right only once Compact has run.
    long Count() const { return static_cast<long>(members.size()); }

private:
    // The largest size_t value, which no place in the vector can reach.
    static constexpr std::size_t kNone = ~std::size_t{0};

    std::size_t Find(const CGeometryMemberObject& probe) const {
        const auto [first, last] = index.equal_range(ReferenceHash(probe));
        for (auto i = first; i != last; ++i) {
            const CGeometryMemberObject* member = members[i->second];
            if (member != nullptr && member->Equals(probe)) {
                return i->second;
            }
        }
        return kNone;
    }

    void Link(CGeometryMemberObject* member) {
        // The size before push_back is the place the member is about to take, so the entry has to
        // be made first. Duplicates are not checked here; callers search beforehand when one is
        // possible.
        index.emplace(ReferenceHash(*member), members.size());
        members.push_back(member);
    }

    void Unindex(std::size_t at) {
        const auto [first, last] = index.equal_range(ReferenceHash(*members[at]));
        for (auto i = first; i != last; ++i) {
            // Matches on the place, not just the hash, so that another member with the same hash
            // keeps its entry. The erase invalidates the iterator, hence the immediate return.
            if (i->second == at) {
                index.erase(i);
                return;
            }
        }
    }

    // Places change, so the index is built again, as a plain set would after a pass.
    void Compact() {
        std::size_t kept = 0;
        for (CGeometryMemberObject* member : members) {
            if (member != nullptr) {
                // `kept` never passes the place being read, so moving in place overwrites nothing
                // still needed, and order is preserved: A, null, C becomes A, C, with C going from
                // place 2 to 1.
                members[kept++] = member;
            }
        }
        members.resize(kept);
        index.clear();
        for (std::size_t i = 0; i < members.size(); ++i) {
            index.emplace(ReferenceHash(*members[i]), i);
        }
    }

    std::vector<CGeometryMemberObject*> members;
    // A multimap, since unequal shapes with one hash each need their own entry.
    std::unordered_multimap<std::uint64_t, std::size_t> index;
};

enum class Operation { Union, Intersection, Difference, Xor };

// The sets are shifted by shapes / 2, which rounds down. For 5 shapes, `a` holds 0 to 4 and `b` 2
// to 6: union 7, intersection 3, difference 2, exclusive or 4.
long Expected(Operation operation, std::int64_t shapes) {
    switch (operation) {
    case Operation::Union:
        return static_cast<long>(shapes + shapes / 2);
    case Operation::Intersection:
        return static_cast<long>(shapes - shapes / 2);
    case Operation::Difference:
        return static_cast<long>(shapes / 2);
    default:
        return static_cast<long>(2 * (shapes / 2));
    }
}

long Library(Operation operation, const CGeometrySet& a, const CGeometrySet& b) {
    CGeometrySet result(a);
    switch (operation) {
    case Operation::Union:
        result.Union(b);
        break;
    case Operation::Intersection:
        result.Intersection(b);
        break;
    case Operation::Difference:
        result.Difference(b);
        break;
    case Operation::Xor:
        result.Xor(b);
        break;
    }
    return result.Count();
}

// `a` arrives as a geometry set so that cloning it is part of the work, as in Library, while `b`
// is already indexed.
long Reference(Operation operation, const CGeometrySet& a, const CHashedSet& b) {
    CHashedSet result(a);
    switch (operation) {
    case Operation::Union:
        result.Union(b);
        break;
    case Operation::Intersection:
        result.KeepWhere(b, true);
        break;
    case Operation::Difference:
        result.KeepWhere(b, false);
        break;
    case Operation::Xor:
        result.Xor(b);
        break;
    }
    return result.Count();
}

// `a` copied, then combined with `b`: the work of `CGeometrySet result(a); result.Op(b);`.
template <Operation kOperation, Mix kMix, bool kReference>
void SetOperation(benchmark::State& state) {
    const std::int64_t shapes = state.range(0);
    CGeometrySet a;
    CGeometrySet b;
    FillSets(shapes, kMix, a, b);
    // Built once before timing, just as the library's `b` is filled beforehand.
    const CHashedSet hashedB(b);
    const long expected = Expected(kOperation, shapes);
    const auto once = [&] {
        return kReference ? Reference(kOperation, a, hashedB) : Library(kOperation, a, b);
    };
    // An untimed first run checks the size, so a wrong result is reported instead of measured.
    if (once() != expected) {
        state.SkipWithError("the operation gave a set of another size");
        return;
    }
    for (auto _ : state) {
        Keep(once());
    }
    ReportRate(state, 2 * shapes, "member");
}

// A new set filled by `Add` with `shapes` new shapes, every other one equal to the one before
// it (refused and destroyed again), then destroyed.
template <Mix kMix, bool kReference>
void AddShapes(benchmark::State& state) {
    const std::int64_t shapes = state.range(0);
    const auto once = [&] {
        long added = 0;
        if (kReference) {
            CHashedSet set;
            for (std::int64_t i = 0; i < shapes; ++i) {
                // Halving the counter makes the pairs: 5 shapes use numbers 0, 0, 1, 1, 2, of
                // which 3 are kept, matching (5 + 1) / 2.
                CGeometryMemberObject* shape = MakeShape(i / 2, kMix);
                if (set.Add(shape)) {
                    ++added;
                } else {
                    delete shape;
                }
            }
        } else {
            CGeometrySet set;
            for (std::int64_t i = 0; i < shapes; ++i) {
                CGeometryMemberObject* shape = MakeShape(i / 2, kMix);
                if (set.Add(*shape)) {
                    ++added;
                } else {
                    // Only a refused shape is freed here; an accepted one is left to the set.
                    delete shape;
                }
            }
        }
        return added;
    };
    if (once() != (shapes + 1) / 2) {
        state.SkipWithError("Add kept another number of shapes");
        return;
    }
    for (auto _ : state) {
        Keep(once());
    }
    ReportRate(state, shapes, "member");
}

// Registers the library run (false) and then the reference (true) with equal sizes and unit, so
// their figures compare directly. It is variadic because the template arguments contain commas.
#define ZEPH_SET_BENCHMARKS(Name, ...)                                                             \
    BENCHMARK_TEMPLATE(Name, __VA_ARGS__, false)                                                   \
        ->Apply(Sizes<1000, 10000, 100000>)                                                        \
        ->Unit(benchmark::kMicrosecond);                                                           \
    BENCHMARK_TEMPLATE(Name, __VA_ARGS__, true)                                                    \
        ->Apply(Sizes<1000, 10000, 100000>)                                                        \
        ->Unit(benchmark::kMicrosecond)

ZEPH_SET_BENCHMARKS(AddShapes, Mix::Circles);
ZEPH_SET_BENCHMARKS(AddShapes, Mix::FourKinds);
ZEPH_SET_BENCHMARKS(SetOperation, Operation::Union, Mix::Circles);
ZEPH_SET_BENCHMARKS(SetOperation, Operation::Union, Mix::FourKinds);
ZEPH_SET_BENCHMARKS(SetOperation, Operation::Intersection, Mix::Circles);
ZEPH_SET_BENCHMARKS(SetOperation, Operation::Intersection, Mix::FourKinds);
ZEPH_SET_BENCHMARKS(SetOperation, Operation::Difference, Mix::Circles);
ZEPH_SET_BENCHMARKS(SetOperation, Operation::Difference, Mix::FourKinds);
ZEPH_SET_BENCHMARKS(SetOperation, Operation::Xor, Mix::Circles);
ZEPH_SET_BENCHMARKS(SetOperation, Operation::Xor, Mix::FourKinds);

} // namespace
