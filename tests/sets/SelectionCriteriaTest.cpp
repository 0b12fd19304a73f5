/*
 * Checks a criteria object that combines a geometry set, a variant word with a flag inside it and
 * a caller's data pointer. Much of it concerns who frees the geometry set: the criteria owns the
 * one it makes for itself or clones when copied, while a set passed in is owned only if the caller
 * says so. Inner scopes end the criteria's life early, so that the tests can look at what outlives
 * it. The last test refuses allocations one after another to check that failed construction is
 * clean.
 */
#include <ZephSelection/sets/GeometrySet.h>
#include <ZephSelection/sets/SelectionCriteria.h>
#include <ZephSelection/shapes/GeometryCircle.h>
#include <ZephSelection/shapes/GeometryPolygon.h>
#include <ZephSelection/shapes/GeometryRectangle.h>

#include "support/HeapCounter.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace zeph {
namespace {

using Variant = CSelectionCriteria::SelectionVariantType;

// Lets the tests pass plain numbers such as 5 where the setter and the constructor want the
// enumeration type.
constexpr Variant V(int value) {
    return static_cast<Variant>(value);
}

// The variant word's named values, and a word with every bit set.
constexpr int kDefaultVariant = CSelectionCriteria::SelectionVariantDefault;
constexpr int kTopmostOnlyBit = CSelectionCriteria::SelectionVariantTopmostOnly;
constexpr int kEveryBit = -1;

TEST(SelectionCriteriaTest, DefaultCriteria) {
    const CSelectionCriteria criteria;
    EXPECT_TRUE(criteria.Geometry().IsEmpty());
    EXPECT_EQ(criteria.SelectionVariant(), kDefaultVariant);
    EXPECT_FALSE(criteria.TopmostOnly());
    EXPECT_EQ(criteria.ExtraData(), nullptr);
}

// The flag has no storage of its own: setting it changes the word, and replacing the word changes
// the flag.
TEST(SelectionCriteriaTest, TopmostOnlyIsBitFourOfTheVariantWord) {
    CSelectionCriteria criteria;
    criteria.SetTopmostOnly(true);
    EXPECT_TRUE(criteria.TopmostOnly());
    EXPECT_EQ(criteria.SelectionVariant(), kDefaultVariant | kTopmostOnlyBit);
    criteria.SetTopmostOnly(false);
    EXPECT_EQ(criteria.SelectionVariant(), kDefaultVariant);
    criteria.SetTopmostOnly(true);
    // The whole word is replaced, flag included: 5 is binary 101 and has no bit 4, so the flag set
    // one line earlier is gone.
    criteria.SetSelectionVariant(V(5));
    EXPECT_FALSE(criteria.TopmostOnly());
    EXPECT_EQ(criteria.SelectionVariant(), 5);
    criteria.SetSelectionVariant(V(kEveryBit));
    EXPECT_TRUE(criteria.TopmostOnly());
    criteria.SetTopmostOnly(false);
    // Only one bit may be cleared: from -1, taking away 16 leaves -17.
    EXPECT_EQ(criteria.SelectionVariant(), kEveryBit & ~kTopmostOnlyBit);
}

TEST(SelectionCriteriaTest, ThreeArgumentConstructorUsesTheCallersSet) {
    // A true flag is merged into the word, so 2 becomes 2 | 16 = 18. A false flag does not clear
    // the bit: variant 16 stays 16 and still reads as topmost.
    const struct {
        const char* name;
        int variant;
        bool topmostOnly;
        int word;
        bool flag;
    } cases[] = {
        {"variant 2, topmost", 2, true, 18, true},
        {"variant 16 carries the flag", 16, false, 16, true},
        {"variant 7, not topmost", 7, false, 7, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CGeometrySet set(*new CGeometryCircle(0, 0, 1));
        {
            const CSelectionCriteria criteria(set, V(c.variant), c.topmostOnly);
            EXPECT_EQ(&criteria.Geometry(), &set);
            EXPECT_EQ(criteria.SelectionVariant(), c.word);
            EXPECT_EQ(criteria.TopmostOnly(), c.flag);
            EXPECT_EQ(criteria.ExtraData(), nullptr);
        }
        EXPECT_EQ(set.Count(), 1) << "an unowned set survives the criteria";
    }
}

TEST(SelectionCriteriaTest, CopyOwnsClonesAndKeepsTheRest) {
    CGeometrySet set;
    // The set takes over the new shape when Add returns true; on false it would still belong to
    // the caller.
    EXPECT_TRUE(set.Add(*new CGeometryCircle(0, 0, 1)));
    EXPECT_TRUE(set.Add(*new CGeometryRectangle(0, 0, 2, 2)));
    CSelectionCriteria source(set, V(4), true);
    int host = 0;
    source.SetExtraData(&host);
    {
        const CSelectionCriteria copy(source);
        EXPECT_NE(&copy.Geometry(), &set);
        EXPECT_EQ(copy.Geometry().Count(), 2);
        EXPECT_TRUE(copy.Geometry().First().Equals(set.First()));
        EXPECT_NE(&copy.Geometry().First(), &set.First());
        // The word is copied with the flag in it: 4 | 16 = 20.
        EXPECT_EQ(copy.SelectionVariant(), 20);
        EXPECT_TRUE(copy.TopmostOnly());
        // The pointer is carried over as it is; the data behind it stays the caller's and is
        // shared by both criteria.
        EXPECT_EQ(copy.ExtraData(), &host);
    }
    EXPECT_EQ(set.Count(), 2);
}

TEST(SelectionCriteriaTest, SetGeometryFollowsTheOwnershipFlag) {
    // The same set with `own` false: the criteria lets its own set go; the test frees it.
    std::unique_ptr<CGeometrySet> released;
    {
        CSelectionCriteria criteria;
        // Handing the criteria its own set must not destroy that set, only change who frees it.
        criteria.SetGeometry(criteria.Geometry(), false);
        // The test has to take the set before the scope ends, since afterwards nothing else refers
        // to it.
        released.reset(&criteria.Geometry());
    }
    EXPECT_TRUE(released->Add(*new CGeometryCircle(0, 0, 1)));
    EXPECT_EQ(released->Count(), 1);

    // Another set, owned: the criteria's own set is destroyed now, the new one later.
    {
        CSelectionCriteria criteria;
        auto* owned = new CGeometrySet(*new CGeometryCircle(1, 1, 1));
        criteria.SetGeometry(*owned, true);
        EXPECT_EQ(&criteria.Geometry(), owned);
    }

    // Another set, not owned: it outlives the criteria.
    CGeometrySet kept(*new CGeometryCircle(2, 2, 2));
    {
        CSelectionCriteria criteria;
        criteria.SetGeometry(kept, false);
        EXPECT_EQ(&criteria.Geometry(), &kept);
    }
    EXPECT_EQ(kept.Count(), 1);

    int data = 0;
    CSelectionCriteria criteria;
    criteria.SetExtraData(&data);
    EXPECT_EQ(criteria.ExtraData(), &data);
}

// Making and copying criteria with their first, second, ... allocation refused raise
// std::bad_alloc and leak nothing (the sanitizer build checks); once nothing is refused the copy
// owns clones equal to the original's. SetGeometry allocates nothing.
TEST(SelectionCriteriaTest, EveryRefusedAllocationOfACopyLeaksNothing) {
    const double xy[] = {0, 0, 4, 0, 4, 3, 0, 3};
    CSelectionCriteria original;
    EXPECT_TRUE(original.Geometry().Add(*new CGeometryCircle(1, 2, 3)));
    EXPECT_TRUE(original.Geometry().Add(*new CGeometryPolygon(xy, 4)));
    original.SetTopmostOnly(true);
    const std::size_t copyAllocations = test::SweepAllocations([&](test::CRefusal& refusal) {
        // The optional stays empty when the constructor throws, which tells a refused copy from a
        // finished one without a second flag.
        std::optional<CSelectionCriteria> copy;
        refusal.Run([&] { copy.emplace(original); });
        EXPECT_EQ(copy.has_value(), !refusal.Threw());
        if (copy) {
            EXPECT_EQ(copy->Geometry().Count(), 2);
            EXPECT_TRUE(copy->Geometry().Has(original.Geometry().First()));
            EXPECT_NE(&copy->Geometry(), &original.Geometry());
            EXPECT_EQ(copy->SelectionVariant(), original.SelectionVariant());
        }
    });
    // The copy needs a set of its own and a clone of each of the two shapes, so at least three
    // allocations.
    EXPECT_GT(copyAllocations, 2u);
    const std::size_t defaultAllocations = test::SweepAllocations([](test::CRefusal& refusal) {
        std::optional<CSelectionCriteria> made;
        refusal.Run([&] { made.emplace(); });
        EXPECT_EQ(made.has_value(), !refusal.Threw());
    });
    // The single allocation is the criteria's own set; an empty set needs no further memory.
    EXPECT_EQ(defaultAllocations, 1u);

    CGeometrySet replacement;
    const std::size_t setAllocations = test::SweepAllocations([&](test::CRefusal& refusal) {
        CSelectionCriteria criteria;
        refusal.Run([&] { criteria.SetGeometry(replacement, false); });
        // This holds in every run because the call has no allocation that could be refused before
        // the set is exchanged.
        EXPECT_EQ(&criteria.Geometry(), &replacement);
    });
    EXPECT_EQ(setAllocations, 0u);
}

} // namespace
} // namespace zeph
