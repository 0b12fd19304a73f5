/*
 * Checks ownership and set algebra of the instance set with counting members that report
 * constructions, clones and destructions to a shared log. The log shows what values alone cannot:
 * that adding stores the object itself, that copies hold clones, and that nothing leaks. The last
 * tests cover writing, including a member that fails midway, and the refusal to read a set back.
 * The log is declared before the sets and members that use it, so that it is destroyed after them.
 */
#include <ZephSelection/sets/InstanceSet.h>
#include <ZephSelection/xml/XmlParser.h>

#include "SetTestSupport.h"
#include "support/RecordingStream.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace zeph::test {
namespace {

TEST(InstanceSetTest, AddTakesTheObjectItselfUnlessAnEqualIsHeld) {
    CMemberLog log;
    CInstanceSet set;
    auto* first = new CCountingMember(log, 1);
    ASSERT_TRUE(set.Add(*first));
    auto twin = std::make_unique<CCountingMember>(log, 1);
    // Were this object accepted, both the set and the unique_ptr would own it, so the refusal is
    // what keeps it from being destroyed twice.
    EXPECT_FALSE(set.Add(*twin)) << "the refused member stays the caller's";
    EXPECT_EQ(set.Count(), 1);
    EXPECT_EQ(MembersOf(set).front(), first);
    EXPECT_EQ(log.clones, 0);

    ASSERT_TRUE(set.Remove(*twin));
    EXPECT_TRUE(set.IsEmpty());
    EXPECT_TRUE(log.IsAlive(first)) << "Remove unlinks without destroying";
    // Remove gave the member back to the test, which now has to destroy it.
    delete first;
    EXPECT_FALSE(set.Remove(*twin));
}

// A temporary cannot be handed to a set; a unique_ptr only by moving it.
template <class Set, class Argument>
concept Addable = requires(Set& set, Argument&& argument) {
    // Checked for validity only and never run; the forwarded type decides whether a named object
    // or a temporary is offered.
    set.Add(std::forward<Argument>(argument));
};
static_assert(Addable<CInstanceSet, CCountingMember&>);
static_assert(!Addable<CInstanceSet, CCountingMember>);
static_assert(Addable<CInstanceSet, std::unique_ptr<CCountingMember>>);
static_assert(!Addable<CInstanceSet, std::unique_ptr<CCountingMember>&>);

TEST(InstanceSetTest, OwnedMembersGoInAndComeBackOut) {
    CMemberLog log;
    {
        // The inner block destroys the set, the twin and the taken member before the log's totals
        // are compared.
        CInstanceSet set;
        auto first = std::make_unique<CCountingMember>(log, 1);
        const CCountingMember* address = first.get();
        ASSERT_TRUE(set.Add(std::move(first)));
        EXPECT_EQ(first, nullptr) << "the set took it";
        auto twin = std::make_unique<CCountingMember>(log, 1);
        EXPECT_FALSE(set.Add(std::move(twin)));
        ASSERT_NE(twin, nullptr) << "a refused member comes back";
        EXPECT_FALSE(set.Add(std::unique_ptr<CCountingMember>()));
        EXPECT_FALSE(set.Add(std::make_unique<CCountingMember>(log, 1)))
            << "a refused temporary is destroyed with its pointer";

        std::unique_ptr<CInstanceMemberObject> taken = set.Take(*twin);
        EXPECT_EQ(taken.get(), address) << "the stored member, not the probe";
        EXPECT_TRUE(set.IsEmpty());
        EXPECT_EQ(set.Take(*twin), nullptr);
        EXPECT_TRUE(log.IsAlive(address));
    }
    // Equal totals mean that every member constructed was also destroyed, whether it was taken by
    // the set, refused, or handed back.
    EXPECT_EQ(log.destructions, log.constructions) << "nothing leaked";
}

TEST(InstanceSetTest, CopiesHoldClones) {
    CMemberLog log;
    auto source = std::make_unique<CInstanceSet>();
    EXPECT_TRUE(source->Add(*new CCountingMember(log, 1)));
    EXPECT_TRUE(source->Add(*new CCountingMember(log, 2)));

    CInstanceSet copy(*source);
    CInstanceSet assigned;
    // Key 9 must be gone after the assignment, since the target's old members are replaced.
    EXPECT_TRUE(assigned.Add(*new CCountingMember(log, 9)));
    assigned = *source;
    const CInstanceSet& same = assigned;
    assigned = same;
    source.reset();

    for (const CInstanceSet* set : {&copy, &assigned}) {
        EXPECT_EQ(KeysOf(*set), (std::vector<int>{1, 2}));
        for (const CCountingMember* member : MembersOf(*set)) {
            EXPECT_TRUE(member->IsClone());
            EXPECT_TRUE(log.IsAlive(member));
        }
    }
    // Two clones for the copy and two for the assignment make four; cloning on self-assignment
    // would raise the count to six.
    EXPECT_EQ(log.clones, 4) << "self-assignment makes no clones";
}

TEST(InstanceSetTest, CompoundOperatorsPerformTheirOperations) {
    using Operator = CInstanceSet& (CInstanceSet::*)(const CInstanceSet&);
    // The operands {1, 2} and {2, 3} share only key 2, so each operation gives a different result
    // and no two operators could be swapped unnoticed.
    const struct {
        const char* name;
        Operator apply;
        std::vector<int> expected;
    } cases[] = {
        {"&= unites", &CInstanceSet::operator&=, {1, 2, 3}},
        {"|= intersects", &CInstanceSet::operator|=, {2}},
        {"-= subtracts", &CInstanceSet::operator-=, {1}},
        {"^= excludes", &CInstanceSet::operator^=, {1, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMemberLog log;
        CExposedSet self;
        CExposedSet other;
        Fill(self, log, {1, 2});
        Fill(other, log, {2, 3});
        CInstanceSet& result = (self.*c.apply)(other);
        EXPECT_EQ(&result, &self);
        EXPECT_EQ(KeysOf(self), c.expected);
    }
}

TEST(InstanceSetTest, SerializeWritesEachMemberInsideTheSetElement) {
    const struct {
        const char* name;
        const char16_t* elementName;
        std::vector<int> keys;
        const char* expected;
    } cases[] = {
        {"empty, default name", nullptr, {}, "<InstanceSet></InstanceSet>"},
        {"two members", nullptr, {1, 2}, "<InstanceSet><m>1</m><m>2</m></InstanceSet>"},
        {"own name", u"Picked", {5}, "<Picked><m>5</m></Picked>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMemberLog log;
        CExposedSet set;
        Fill(set, log, c.keys);
        CRecordingStream stream;
        EXPECT_EQ(set.Serialize(&stream, c.elementName), S_OK);
        EXPECT_EQ(Narrow(stream.Text()), c.expected);
    }
}

// The cast is needed because the value does not fit a signed 32-bit literal. Its top bit is set,
// which makes it negative and so a failure in HRESULT terms.
constexpr HRESULT HostFailure = static_cast<HRESULT>(0x80070005u);

TEST(InstanceSetTest, FailingMemberStopsTheWritingAfterTheEndTag) {
    CMemberLog log;
    CExposedSet set;
    const std::vector<CCountingMember*> members = Fill(set, log, {1, 2, 3});
    // The second of three members fails, so the third is not written, yet the set's end tag still
    // follows and the member's own status is returned unchanged.
    members[1]->SetSerializeStatus(HostFailure);
    // S_FALSE is a success code that differs from S_OK. Stopping on anything other than S_OK would
    // end the writing after the first member.
    members[0]->SetSerializeStatus(S_FALSE);
    CRecordingStream stream;
    EXPECT_EQ(set.Serialize(&stream, nullptr), HostFailure);
    EXPECT_EQ(Narrow(stream.Text()), "<InstanceSet><m>1</m></InstanceSet>");
    EXPECT_EQ(set.Serialize(nullptr, nullptr), E_POINTER);
}

TEST(InstanceSetTest, CannotBeReadBack) {
    CXmlParser parser(u"<InstanceSet></InstanceSet>");
    ASSERT_TRUE(parser.Next());
    CInstanceSet set;
    EXPECT_EQ(set.Deserialize(&parser, nullptr), E_NOTIMPL);
    // The start tag has 13 characters, so 12 is the zero-based index of its closing bracket.
    EXPECT_EQ(parser.Position(), 12) << "the parser stays on the start tag";
}

} // namespace
} // namespace zeph::test
