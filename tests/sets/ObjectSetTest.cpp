/*
 * Checks the owning set core through a derived set that exposes its protected operations, with
 * members that report their construction, cloning, comparison and destruction to a log. Fill
 * creates the members on the heap and hands them to the set, and the tests then judge ownership by
 * the log's totals. Each test declares the log before its sets, because members still write to it
 * while the sets are destroyed. The set operations run from tables of function pointers, so one
 * test body covers all four. The last two tests refuse clones or heap allocations and look at what
 * remains.
 */
#include <ZephSelection/sets/ObjectSet.h>

#include "SetTestSupport.h"
#include "support/HeapCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>

namespace zeph::test {
namespace {

TEST(ObjectSetTest, NewSetIsEmpty) {
    CMemberLog log;
    CExposedSet set;
    const CCountingMember probe(log, 1);
    EXPECT_EQ(set.Count(), 0);
    EXPECT_TRUE(set.IsEmpty());
    EXPECT_FALSE(set.Has(probe));
    std::unique_ptr<CObjectSetEnumerator> walk(set.Enumerate());
    EXPECT_FALSE(walk->Next());
    EXPECT_THROW(set.Member(0), std::out_of_range);
}

TEST(ObjectSetTest, HasAsksTheStoredMemberAndReportsIt) {
    CMemberLog log;
    CExposedSet set;
    const std::vector<CCountingMember*> stored = Fill(set, log, {1, 2});
    const CCountingMember probe(log, 2);

    // Dropping earlier records makes the counts below cover the search alone.
    log.equalsCalls.clear();
    const CMemberObject* found = nullptr;
    ASSERT_TRUE(set.Has(probe, &found));
    EXPECT_EQ(found, stored[1]);
    // The search runs from the front and stops at the first yes: member 1 denies being equal to
    // the probe 2, member 2 confirms it, which makes two questions. The stored member is the one
    // asked and the probe is its argument.
    ASSERT_EQ(log.equalsCalls.size(), 2u);
    EXPECT_EQ(log.equalsCalls[0].first, stored[0]);
    EXPECT_EQ(log.equalsCalls[1].first, stored[1]);
    EXPECT_EQ(log.equalsCalls[1].second, &probe);

    const CCountingMember stranger(log, 9);
    EXPECT_FALSE(set.Has(stranger, &found));
    EXPECT_EQ(found, stored[1]) << "a failed search leaves the out-parameter alone";
}

TEST(ObjectSetTest, RemoveUnlinksTheStoredMemberAndDeleteDestroysIt) {
    CMemberLog log;
    CExposedSet set;
    const std::vector<CCountingMember*> stored = Fill(set, log, {1, 2, 3});
    const CCountingMember copyOfTwo(log, 2);
    const CCountingMember copyOfThree(log, 3);
    const CCountingMember stranger(log, 9);

    ASSERT_TRUE(set.RemoveStored(copyOfTwo));
    EXPECT_EQ(set.Count(), 2);
    EXPECT_TRUE(log.IsAlive(stored[1])) << "Remove hands the member back unharmed";
    // After a removal the caller owns the member, so it needs an owner here; Delete, by contrast,
    // destroys the member itself.
    std::unique_ptr<CCountingMember> handedBack(stored[1]);

    ASSERT_TRUE(set.Delete(copyOfThree));
    EXPECT_FALSE(log.IsAlive(stored[2]));
    EXPECT_EQ(KeysOf(set), std::vector<int>{1});

    EXPECT_FALSE(set.RemoveStored(stranger));
    EXPECT_FALSE(set.Delete(stranger));
    EXPECT_EQ(set.Count(), 1);
}

TEST(ObjectSetTest, CopyClonesInOrderAndDestroysWhatWasThere) {
    CMemberLog log;
    CExposedSet source;
    const std::vector<CCountingMember*> originals = Fill(source, log, {1, 2});
    CExposedSet target;
    Fill(target, log, {7});

    target.Copy(source);
    // Only the member with key 7 has died so far. The members of the source are cloned, not moved,
    // so they add nothing to this total.
    EXPECT_EQ(log.destructions, 1) << "the member held before is destroyed";
    const std::vector<const CCountingMember*> copies = MembersOf(target);
    ASSERT_EQ(copies.size(), 2u);
    for (std::size_t i = 0; i < copies.size(); ++i) {
        EXPECT_TRUE(copies[i]->IsClone());
        EXPECT_NE(copies[i], originals[i]);
        EXPECT_EQ(copies[i]->Key(), originals[i]->Key());
    }

    // Copying empties the target first, so without a check for the same set this call would
    // destroy the very members it is about to clone.
    target.Copy(target);
    EXPECT_EQ(MembersOf(target), copies) << "copying a set into itself changes nothing";
}

TEST(ObjectSetTest, DestroyingASetDestroysEachMemberOnce) {
    CMemberLog log;
    {
        CExposedSet set;
        Fill(set, log, {1, 2, 3});
        CExposedSet copy(set);
        EXPECT_EQ(log.clones, 3);
    }
    // Three members made by Fill and three clones made by the copy constructor give six
    // destructions. Fewer would mean a leak, more a member owned by both sets.
    EXPECT_EQ(log.destructions, log.constructions + log.clones);
    EXPECT_TRUE(log.alive.empty());
}

TEST(ObjectSetTest, EmptyDestroysInOrder) {
    CMemberLog log;
    CExposedSet set;
    const std::vector<CCountingMember*> stored = Fill(set, log, {1, 2});
    set.Empty();
    EXPECT_TRUE(set.IsEmpty());
    EXPECT_EQ(set.Count(), 0);
    EXPECT_FALSE(log.IsAlive(stored[0]));
    EXPECT_FALSE(log.IsAlive(stored[1]));
    // Emptying an already empty set is allowed and changes nothing.
    set.Empty();
    EXPECT_EQ(set.Count(), 0);
}

TEST(ObjectSetTest, EqualityOperatorAsksTheLeftMember) {
    CMemberLog log;
    const CCountingMember left(log, 1);
    CCountingMember right(log, 2);
    // A greedy member claims to equal everything, which makes the two directions of the comparison
    // give different answers. The operator, with a reference or a pointer on its right, must
    // therefore ask the left operand: left denies, right agrees.
    right.SetGreedy(true);
    EXPECT_FALSE(left == right);
    EXPECT_FALSE(left == &right);
    EXPECT_TRUE(right == left);
    ASSERT_EQ(log.equalsCalls.size(), 3u);
    EXPECT_EQ(log.equalsCalls[0].first, &left);
    EXPECT_EQ(log.equalsCalls[1].first, &left);
    EXPECT_EQ(log.equalsCalls[2].first, &right);
}

using SetOperation = void (*)(CInstanceSet& self, const CInstanceSet& other);

// The three lists are keys in insertion order. The expected list is compared in order too, so a
// row also fixes where members that enter are placed: behind those already there.
struct AlgebraCase {
    const char* name;
    SetOperation operation;
    std::vector<int> mine;
    std::vector<int> theirs;
    std::vector<int> expected;
};

// This and the next three functions give the member operations one plain signature, so that a
// table row can hold any of them.
void Unite(CInstanceSet& self, const CInstanceSet& other) {
    self.Union(other);
}
void Intersect(CInstanceSet& self, const CInstanceSet& other) {
    self.Intersection(other);
}
void Subtract(CInstanceSet& self, const CInstanceSet& other) {
    self.Difference(other);
}
void Exclude(CInstanceSet& self, const CInstanceSet& other) {
    self.Xor(other);
}

TEST(ObjectSetTest, SetOperationsFollowTheOwnershipRules) {
    // Repeated keys show that each member of the other set is judged against the set as it stands
    // by then. For xor with {4, 4}, the first 4 enters as a clone and the second finds that clone
    // and removes it, leaving nothing; for union the second 4 finds the clone and is skipped,
    // leaving {4}.
    const AlgebraCase cases[] = {
        {"union", Unite, {1, 2}, {2, 3}, {1, 2, 3}},
        {"intersection", Intersect, {1, 2}, {2, 3}, {2}},
        {"difference", Subtract, {1, 2}, {2, 3}, {1}},
        {"xor", Exclude, {1, 2}, {2, 3}, {1, 3}},
        {"union with empty other", Unite, {1, 2}, {}, {1, 2}},
        {"intersection with empty other", Intersect, {1, 2}, {}, {}},
        {"difference with empty other", Subtract, {1, 2}, {}, {1, 2}},
        {"xor with empty other", Exclude, {1, 2}, {}, {1, 2}},
        {"union into empty", Unite, {}, {3, 1}, {3, 1}},
        {"intersection of empty", Intersect, {}, {3, 1}, {}},
        {"difference of empty", Subtract, {}, {3, 1}, {}},
        {"xor into empty", Exclude, {}, {3, 1}, {3, 1}},
        {"union with repeated other member", Unite, {}, {4, 4}, {4}},
        {"xor with repeated other member", Exclude, {}, {4, 4}, {}},
        {"xor removes the first of equal members", Exclude, {5, 5, 6}, {5}, {5, 6}},
    };
    for (const AlgebraCase& c : cases) {
        SCOPED_TRACE(c.name);
        CMemberLog log;
        {
            CExposedSet self;
            CExposedSet other;
            // Serial numbers are noted before the operation because some of these members are
            // destroyed by it. Comparing old pointers afterwards would be unreliable, since a
            // clone may be given the address of a freed member.
            const std::vector<int> mine = SerialsOf(Fill(self, log, c.mine));
            const std::vector<int> theirs = SerialsOf(Fill(other, log, c.theirs));

            c.operation(self, other);

            EXPECT_EQ(KeysOf(self), c.expected);
            EXPECT_EQ(self.Count(), static_cast<long>(c.expected.size()));
            const std::vector<int> now = SerialsOf(MembersOf(self));
            for (const CCountingMember* member : MembersOf(self)) {
                // A member of this set stays the very object; one from the other set enters
                // as a clone.
                const bool original =
                    std::find(mine.begin(), mine.end(), member->Serial()) != mine.end();
                // Inequality of two booleans means that exactly one holds: the member is either
                // one of the originals or a clone, never both or neither.
                EXPECT_NE(original, member->IsClone()) << "key " << member->Key();
            }
            for (int serial : mine) {
                if (std::find(now.begin(), now.end(), serial) == now.end()) {
                    EXPECT_EQ(log.destroyed.count(serial), 1u) << "a member that leaves dies";
                }
            }
            // Serials show that these are the same objects in the same order; the keys on the next
            // line show that their values did not change either.
            EXPECT_EQ(SerialsOf(MembersOf(other)), theirs) << "the other set is untouched";
            EXPECT_EQ(KeysOf(other), c.theirs);
        }
        // Both sets have gone out of scope here, so a member still alive would have leaked.
        EXPECT_TRUE(log.alive.empty());
        EXPECT_EQ(log.destructions, log.constructions + log.clones);
    }
}

TEST(ObjectSetTest, SetOperationsWithThemselves) {
    const struct {
        const char* name;
        SetOperation operation;
        bool keeps;
    } cases[] = {
        {"union", Unite, true},
        {"intersection", Intersect, true},
        {"difference", Subtract, false},
        {"xor", Exclude, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMemberLog log;
        CExposedSet set;
        const std::vector<CCountingMember*> stored = Fill(set, log, {1, 2});
        // Passing the same set twice is the hard case for operations that change the set while
        // reading the other. Union and intersection must keep the very same objects, difference
        // and xor must empty the set, and none of them may clone on the way.
        c.operation(set, set);
        if (c.keeps) {
            EXPECT_EQ(MembersOf(set),
                      std::vector<const CCountingMember*>(stored.begin(), stored.end()));
        } else {
            EXPECT_TRUE(set.IsEmpty());
            EXPECT_EQ(log.destructions, 2);
        }
        EXPECT_EQ(log.clones, 0);
    }
}

TEST(ObjectSetTest, SetOperationsAskTheDocumentedSide) {
    const struct {
        const char* name;
        SetOperation operation;
        bool asksMine;
    } cases[] = {
        {"union", Unite, true},
        {"intersection", Intersect, false},
        {"difference", Subtract, false},
        {"xor", Exclude, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMemberLog log;
        CExposedSet self;
        CExposedSet other;
        const std::vector<CCountingMember*> mine = Fill(self, log, {1, 2});
        // The keys of the two sets are disjoint, so the side that was asked can be told by address
        // and no match cuts the first search short.
        const std::vector<CCountingMember*> theirs = Fill(other, log, {3, 4});
        log.equalsCalls.clear();
        c.operation(self, other);
        ASSERT_FALSE(log.equalsCalls.empty());
        // Before anything is removed or added, every call is between a member of this set
        // and one of the other; the first call shows which side judges.
        const CMemberObject* asked = log.equalsCalls.front().first;
        const CMemberObject* argument = log.equalsCalls.front().second;
        const std::vector<CCountingMember*>& judges = c.asksMine ? mine : theirs;
        const std::vector<CCountingMember*>& probes = c.asksMine ? theirs : mine;
        EXPECT_NE(std::find(judges.begin(), judges.end(), asked), judges.end());
        EXPECT_NE(std::find(probes.begin(), probes.end(), argument), probes.end());
    }
}

TEST(ObjectSetTest, RemovalTakesTheFirstStoredEqualMember) {
    // The greedy member equals everything, so removing the member 2 takes it instead: the
    // first stored member that claims equality is the one that leaves.
    CMemberLog log;
    CExposedSet self;
    CExposedSet other;
    const std::vector<CCountingMember*> mine = Fill(self, log, {1, 2});
    mine[0]->SetGreedy(true);
    Fill(other, log, {2});

    // The other set's 2 is not greedy, so it lets member 1 stay and claims only member 2. The
    // removal that follows is a new search in this set, and there the greedy member 1 answers
    // first. Member 2, which caused the removal, survives.
    self.Difference(other);
    ASSERT_EQ(self.Count(), 1);
    EXPECT_EQ(MembersOf(self).front(), mine[1]);
    EXPECT_FALSE(log.IsAlive(mine[0]));
}

TEST(ObjectSetTest, RefusedCloneKeepsWhatWasDone) {
    CMemberLog log;
    CExposedSet self;
    CExposedSet other;
    Fill(self, log, {1});
    Fill(other, log, {2, 3, 4});
    // One clone succeeds and the next one throws. Union clones 2 and links it, then fails on 3, so
    // the set is left as {1, 2}: work already done is not rolled back, and the count must agree
    // with the list.
    log.clonesBeforeFailure = 1;
    EXPECT_THROW(self.Union(other), std::bad_alloc);
    EXPECT_EQ(KeysOf(self), (std::vector<int>{1, 2}));
    EXPECT_EQ(self.Count(), 2);

    log.clonesBeforeFailure = 2;
    // The constructor fails on its third clone. A destructor does not run for an object whose
    // constructor threw, so the two clones made before must be released on the way out.
    EXPECT_THROW(CExposedSet copy(other), std::bad_alloc);
    log.clonesBeforeFailure = -1;
    // The sanitizer build checks that the half-made copy released its two clones.
    EXPECT_EQ(static_cast<int>(log.alive.size()), 5);
}

TEST(ObjectSetTest, RefusedLinkLeavesTheSetAsItWas) {
    CMemberLog log;
    CExposedSet set;
    Fill(set, log, {1});
    CExposedSet other;
    Fill(other, log, {3});
    // Room for the Equals records, so that the only allocations left are the set's own.
    log.equalsCalls.reserve(16);

    // The list cannot grow: the member handed in stays its owner's.
    auto* second = new CCountingMember(log, 2);
    {
        // No allocation is let through and the next one is refused. The counter lives only in this
        // block, so the code after it allocates normally again.
        const CHeapCounter refuseNext(0, 1);
        EXPECT_THROW(static_cast<void>(set.Add(*second)), std::bad_alloc);
    }
    EXPECT_TRUE(log.IsAlive(second));
    delete second;

    // A clone whose link is refused is destroyed, not leaked: the clone and its entry in the
    // log are the two allocations let through.
    const int clonesBefore = log.clones;
    {
        const CHeapCounter refuseThird(2, 1);
        EXPECT_THROW(set.Union(other), std::bad_alloc);
    }
    // One more clone proves that the refusal struck after cloning, at the link, and not while the
    // clone was being made.
    EXPECT_EQ(log.clones, clonesBefore + 1);
    EXPECT_EQ(KeysOf(set), (std::vector<int>{1}));
    EXPECT_EQ(set.Count(), 1);
    // The survivors are member 1 and the other set's member 3; member 2 was deleted by hand above
    // and the unlinked clone by the set.
    EXPECT_EQ(static_cast<int>(log.alive.size()), 2);
}

} // namespace
} // namespace zeph::test
