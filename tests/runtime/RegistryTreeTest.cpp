#include "runtime/registry/RegistryTree.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zeph::detail {
namespace {

// The revision moves exactly when the content does, which is how the store tells a change
// that changed nothing without a copy of the tree to compare with.
TEST(RegistryTreeTest, RevisionMovesOnlyWhenTheContentChanges) {
    CRegistryTree tree;
    const struct {
        const char* name;
        bool (*edit)(CRegistryTree&);
        bool changes;
    } steps[] = {
        {"new value", [](CRegistryTree& t) { return t.SetValue(u"A\\B", u"N", u"1"); }, true},
        {"same data", [](CRegistryTree& t) { return t.SetValue(u"A\\B", u"N", u"1"); }, false},
        {"same data, other spelling",
         [](CRegistryTree& t) { return t.SetValue(u"a\\b", u"n", u"1"); }, false},
        {"other data", [](CRegistryTree& t) { return t.SetValue(u"A\\B", u"N", u"2"); }, true},
        {"refused key", [](CRegistryTree& t) { return !t.SetValue(u"", u"N", u"3"); }, false},
        {"missing key deleted", [](CRegistryTree& t) { return t.DeleteKey(u"C") == 0; }, false},
        {"key deleted", [](CRegistryTree& t) { return t.DeleteKey(u"A") == 1; }, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        const std::uint64_t before = tree.Revision();
        ASSERT_TRUE(step.edit(tree));
        EXPECT_EQ(tree.Revision() != before, step.changes);
    }
}

TEST(RegistryTreeTest, KeysAndNamesIgnoreLetterCaseAndExistWhileTheyHoldValues) {
    CRegistryTree tree;
    ASSERT_TRUE(tree.SetValue(u"TypeLib\\{ABCDEF00-0000-0000-0000-000000000000}\\1.0", u"", u"x"));
    ASSERT_TRUE(
        tree.SetValue(u"typelib\\{abcdef00-0000-0000-0000-000000000000}\\1.0\\FLAGS", u"", u"0"));
    ASSERT_TRUE(
        tree.SetValue(u"TYPELIB\\{ABCDEF00-0000-0000-0000-000000000000}\\2.0", u"Name", u"y"));
    ASSERT_TRUE(
        tree.SetValue(u"TypeLib\\{ABCDEF00-0000-0000-0000-000000000000}\\2.0", u"NAME", u"z"));

    const std::u16string library = u"typeLib\\{AbCdEf00-0000-0000-0000-000000000000}";
    EXPECT_TRUE(tree.HasKey(u"TYPELIB"));
    EXPECT_TRUE(tree.HasKey(library + u"\\1.0\\flags"));
    EXPECT_FALSE(tree.HasKey(library + u"\\3.0"));
    EXPECT_FALSE(tree.HasKey(u"TypeLi"));
    ASSERT_NE(tree.FindValue(library + u"\\2.0", u"name"), nullptr);
    EXPECT_EQ(*tree.FindValue(library + u"\\2.0", u"name"), u"z");
    EXPECT_EQ(tree.FindValue(library + u"\\2.0", u""), nullptr);
    EXPECT_EQ(tree.SubkeyNames(library), (std::vector<std::u16string>{u"1.0", u"2.0"}));
    EXPECT_EQ(tree.SubkeyNames(u"TypeLib\\{ABCDEF00-0000-0000-0000-000000000000}\\1.0"),
              (std::vector<std::u16string>{u"FLAGS"}));
    EXPECT_EQ(tree.Count(), 3u);

    EXPECT_EQ(tree.DeleteKey(library + u"\\1.0"), 2u);
    EXPECT_FALSE(tree.HasKey(library + u"\\1.0"));
    EXPECT_EQ(tree.DeleteKey(library + u"\\2.0"), 1u);
    EXPECT_FALSE(tree.HasKey(u"TypeLib"));
    EXPECT_EQ(tree, CRegistryTree());
}

TEST(RegistryTreeTest, DeletingAKeySparesItsNamesakes) {
    CRegistryTree tree;
    tree.SetValue(u"A\\B", u"", u"1");
    tree.SetValue(u"A\\B\\C", u"", u"2");
    tree.SetValue(u"A\\B1", u"", u"3");
    tree.SetValue(u"A\\BC\\D", u"", u"4");
    EXPECT_EQ(tree.SubkeyNames(u"a"), (std::vector<std::u16string>{u"B", u"B1", u"BC"}));
    EXPECT_EQ(tree.DeleteKey(u"a\\b"), 2u);
    EXPECT_TRUE(tree.HasKey(u"A\\B1"));
    EXPECT_TRUE(tree.HasKey(u"A\\BC\\D"));
    EXPECT_EQ(tree.SubkeyNames(u"A"), (std::vector<std::u16string>{u"B1", u"BC"}));
}

TEST(RegistryTreeTest, InvalidKeyPathsAndNamesAreRefused) {
    const struct {
        const char* name;
        std::u16string key;
        std::u16string valueName;
    } cases[] = {
        {"empty key", u"", u""},
        {"leading separator", u"\\A", u""},
        {"trailing separator", u"A\\", u""},
        {"empty component", u"A\\\\B", u""},
        {"component too long", std::u16string(256, u'k'), u""},
        {"zero in a component", std::u16string(u"A\0B", 3), u""},
        {"zero in a name", u"A", std::u16string(u"n\0m", 3)},
        {"name too long", u"A", std::u16string(16384, u'n')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CRegistryTree tree;
        EXPECT_FALSE(tree.SetValue(c.key, c.valueName, u"data"));
        EXPECT_EQ(tree, CRegistryTree());
    }
    CRegistryTree tree;
    EXPECT_TRUE(tree.SetValue(std::u16string(255, u'k'), std::u16string(16383, u'n'), u""));
}

TEST(RegistryTreeTest, KeyPathsJoinTheirComponents) {
    EXPECT_EQ(RegistryKeyPath({u"TypeLib", u"{X}", u"1.0"}), u"TypeLib\\{X}\\1.0");
    EXPECT_EQ(RegistryKeyPath({u"Interface"}), u"Interface");
}

} // namespace
} // namespace zeph::detail
