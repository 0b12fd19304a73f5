/*
 * Tests the registry tree held in memory, where a value is found by key path and name without
 * regard to letter case and a key exists only as long as it or a key below it holds a value. Most
 * tests use small trees with known answers for lookup, deletion, limits and the revision number.
 * One runs long random edits on a tree and on a plain std::map side by side, and compares the two
 * after each step.
 */
#include "runtime/registry/RegistryTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace zeph::detail {
namespace {

// The revision moves exactly when the content does, which is how the store tells a change
// that changed nothing without a copy of the tree to compare with.
TEST(RegistryTreeTest, RevisionMovesOnlyWhenTheContentChanges) {
    CRegistryTree tree;
    // The steps run in this order on one tree and build on each other; the last one, for example,
    // finds exactly one value to delete.
    const struct {
        const char* name;
        // Returns true when the call had the outcome expected of it, which is why the refused key
        // is negated and the deletions are compared with a count.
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

    // Spelled unlike any of the keys above, so each lookup through it depends on letter case being
    // ignored.
    const std::u16string library = u"typeLib\\{AbCdEf00-0000-0000-0000-000000000000}";
    EXPECT_TRUE(tree.HasKey(u"TYPELIB"));
    EXPECT_TRUE(tree.HasKey(library + u"\\1.0\\flags"));
    EXPECT_FALSE(tree.HasKey(library + u"\\3.0"));
    // Part of a component's text is not a key.
    EXPECT_FALSE(tree.HasKey(u"TypeLi"));
    ASSERT_NE(tree.FindValue(library + u"\\2.0", u"name"), std::nullopt);
    EXPECT_EQ(*tree.FindValue(library + u"\\2.0", u"name"), u"z");
    // The key is there through its value Name, but it has no value with an empty name.
    EXPECT_EQ(tree.FindValue(library + u"\\2.0", u""), std::nullopt);
    EXPECT_EQ(tree.SubkeyNames(library), (std::vector<std::u16string>{u"1.0", u"2.0"}));
    EXPECT_EQ(tree.SubkeyNames(u"TypeLib\\{ABCDEF00-0000-0000-0000-000000000000}\\1.0"),
              (std::vector<std::u16string>{u"FLAGS"}));
    // Four calls made three values, because NAME replaced the data of Name.
    EXPECT_EQ(tree.Count(), 3u);

    // Takes the key's own value and the one of FLAGS below it.
    EXPECT_EQ(tree.DeleteKey(library + u"\\1.0"), 2u);
    EXPECT_FALSE(tree.HasKey(library + u"\\1.0"));
    EXPECT_EQ(tree.DeleteKey(library + u"\\2.0"), 1u);
    // The parents were never stored by themselves, so they go with the last value below them.
    EXPECT_FALSE(tree.HasKey(u"TypeLib"));
    EXPECT_EQ(tree, CRegistryTree());
}

TEST(RegistryTreeTest, DeletingAKeySparesItsNamesakes) {
    CRegistryTree tree;
    tree.SetValue(u"A\\B", u"", u"1");
    tree.SetValue(u"A\\B\\C", u"", u"2");
    // B1 and BC begin with the same text as B, so a deletion that compared plain text instead of
    // whole components would take them too.
    tree.SetValue(u"A\\B1", u"", u"3");
    tree.SetValue(u"A\\BC\\D", u"", u"4");
    // BC holds no value itself and is listed only because of D below it.
    EXPECT_EQ(tree.SubkeyNames(u"a"), (std::vector<std::u16string>{u"B", u"B1", u"BC"}));
    EXPECT_EQ(tree.DeleteKey(u"a\\b"), 2u);
    EXPECT_TRUE(tree.HasKey(u"A\\B1"));
    EXPECT_TRUE(tree.HasKey(u"A\\BC\\D"));
    EXPECT_EQ(tree.SubkeyNames(u"A"), (std::vector<std::u16string>{u"B1", u"BC"}));
}

TEST(RegistryTreeTest, InvalidKeyPathsAndNamesAreRefused) {
    const struct {
        const char* name;
        // The strings with a zero inside are given their length, since building them from the
        // literal alone would stop at the zero.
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
    // The longest forms accepted: 255 units in a component and 16383 in a name, each one less than
    // the refused lengths above. Empty data are allowed.
    CRegistryTree tree;
    EXPECT_TRUE(tree.SetValue(std::u16string(255, u'k'), std::u16string(16383, u'n'), u""));
}

// The tree against a map keyed by the folded key path and name, over random edits of keys and
// names that differ in letter case and hold code units the text form escapes.
TEST(RegistryTreeTest, AgreesWithAMapOfFoldedNamesOverRandomEdits) {
    // Folds only a to z and keeps the length, so positions in a folded key are also valid in the
    // original spelling, which subkeys below relies on.
    const auto fold = [](std::u16string text) {
        for (char16_t& unit : text) {
            unit = unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - u'a' + u'A') : unit;
        }
        return text;
    };
    // Neither part can hold a zero, so the zero keeps key and name apart without doubt. It also
    // sorts before every other unit, and the walk at the end of a round expects the tree's values
    // in this map's order.
    const auto entry = [&](const std::u16string& key, const std::u16string& name) {
        return fold(key) + u'\0' + fold(name);
    };
    // Kept small so that random keys often meet again. It holds no backslash and no zero, so a
    // word is always a valid component.
    const std::u16string alphabet = u"aAbB1%\x01\u00e9\u20ac!~";
    // A fixed seed gives the same edits on every run, so a failure can be repeated.
    std::mt19937 random(20261225);
    // Gives 0 to count - 1, so count must not be 0.
    const auto pick = [&](std::size_t count) { return random() % count; };
    const auto word = [&](std::size_t longest) {
        std::u16string text;
        for (std::size_t length = 1 + pick(longest); length > 0; --length) {
            text.push_back(alphabet[pick(alphabet.size())]);
        }
        return text;
    };
    // One to three components of one or two units each.
    const auto keyPath = [&] {
        std::u16string key = word(2);
        for (std::size_t more = pick(3); more > 0; --more) {
            key += u'\\' + word(2);
        }
        return key;
    };
    // The names of the keys directly below `key`, gathered from the map as the tree gives them.
    const auto subkeys = [&](const std::map<std::u16string, CRegistryValue>& values,
                             const std::u16string& key) {
        std::map<std::u16string, std::u16string> found;
        const std::u16string prefix = fold(key) + u'\\';
        for (const auto& [folded, value] : values) {
            if (folded.starts_with(prefix)) {
                // For the key A\bc\d below a, the prefix is two units long and the next separator
                // is at 4, which gives bc. If there is no further separator, the huge length that
                // results is cut by substr to the end of the key.
                const std::u16string name = value.key.substr(
                    prefix.size(), value.key.find(u'\\', prefix.size()) - prefix.size());
                // Keeps the first spelling met in map order when several values lie below the same
                // subkey; the tree is expected to choose the same one.
                found.try_emplace(fold(name), name);
            }
        }
        std::vector<std::u16string> names;
        for (const auto& named : found) {
            names.push_back(named.second);
        }
        return names;
    };

    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        // Each round starts empty, but the generator runs on, so the rounds differ.
        CRegistryTree tree;
        std::map<std::u16string, CRegistryValue> reference;
        for (int step = 0; step < 200; ++step) {
            const std::u16string key = keyPath();
            const std::u16string name = pick(3) == 0 ? u"" : word(2);
            const std::uint64_t before = tree.Revision();
            if (pick(5) == 0) {
                const std::u16string folded = fold(key);
                std::size_t removed = 0;
                for (auto it = reference.begin(); it != reference.end();) {
                    // A key owns its values, marked by the zero, and everything below it, marked
                    // by the backslash. Deleting A thus takes A\B but leaves AB.
                    const bool below = it->first.starts_with(folded + u'\0') ||
                                       it->first.starts_with(folded + u'\\');
                    removed += below ? 1 : 0;
                    it = below ? reference.erase(it) : std::next(it);
                }
                ASSERT_EQ(tree.DeleteKey(key), removed);
                EXPECT_EQ(tree.Revision() != before, removed > 0);
            } else {
                const std::u16string data = std::u16string(pick(40), u'd') + word(3);
                const auto old = reference.find(entry(key, name));
                // Has to be worked out before the map is updated on the next line. Only the data
                // count as a change; another spelling alone does not.
                const bool changes = old == reference.end() || old->second.data != data;
                reference.insert_or_assign(entry(key, name), CRegistryValue{key, name, data});
                ASSERT_TRUE(tree.SetValue(key, name, data));
                EXPECT_EQ(tree.Revision() != before, changes);
            }
            ASSERT_EQ(tree.Count(), reference.size());
            // A fresh key, so the lookups also meet keys that are missing or exist only as
            // parents.
            const std::u16string probe = keyPath();
            const std::u16string probeName = pick(2) == 0 ? u"" : word(2);
            const auto held = reference.find(entry(probe, probeName));
            EXPECT_EQ(tree.FindValue(probe, probeName),
                      held == reference.end() ? std::nullopt
                                              : std::optional<std::u16string>(held->second.data));
            // A key exists if it has subkeys or a value of its own; either is enough.
            EXPECT_EQ(tree.HasKey(probe),
                      !subkeys(reference, probe).empty() ||
                          std::any_of(reference.begin(), reference.end(), [&](const auto& value) {
                              return value.first.starts_with(fold(probe) + u'\0');
                          }));
            EXPECT_EQ(tree.SubkeyNames(probe), subkeys(reference, probe));
        }
        std::vector<CRegistryValue> visited;
        tree.ForEachValue([&](const CRegistryValue& value) { visited.push_back(value); });
        // Must stop the test on a mismatch, or the loop below could step past the end of the map.
        ASSERT_EQ(visited.size(), reference.size());
        auto expected = reference.begin();
        for (const CRegistryValue& value : visited) {
            EXPECT_EQ(value.key, expected->second.key);
            EXPECT_EQ(value.name, expected->second.name);
            EXPECT_EQ(value.data, expected->second.data);
            ++expected;
        }
        // Built once in sorted order, without the overwrites and deletions the other tree went
        // through, to show that equality depends on content and not on history.
        CRegistryTree copy;
        for (const auto& value : reference) {
            copy.SetValue(value.second.key, value.second.name, value.second.data);
        }
        EXPECT_EQ(tree, copy);
    }
}

// Values given other data over and over leave their old lines behind, which the tree clears
// away from time to time; every value keeps its last data through that.
TEST(RegistryTreeTest, ValuesKeepTheirDataThroughManyEdits) {
    CRegistryTree tree;
    constexpr int kKeys = 8;
    const auto keyOf = [](int key) { return u"Edited\\" + std::u16string(1, u'A' + key); };
    const auto dataOf = [](int key, int edit) {
        // The last unit follows the edit number, so two edits in a row always give different data
        // of the same length, 102 units.
        return std::u16string(100, u'a' + key) + u'\u00e9' + std::u16string(1, u'0' + edit % 10);
    };
    for (int edit = 0; edit < 100; ++edit) {
        for (int key = 0; key < kKeys; ++key) {
            ASSERT_TRUE(tree.SetValue(keyOf(key), u"", dataOf(key, edit)));
        }
        // Edit 0 sets GoneA and deletes GoneB, edit 1 sets GoneB and deletes GoneC, and so on, so
        // from the third edit each deletion removes a key set two edits before. Edit 99 sets GoneA
        // and deletes GoneB, leaving GoneC and GoneA.
        ASSERT_TRUE(tree.SetValue(u"Edited\\Gone" + std::u16string(1, u'A' + edit % 3), u"", u"x"));
        tree.DeleteKey(u"Edited\\Gone" + std::u16string(1, u'A' + (edit + 1) % 3));
        for (int key = 0; key < kKeys; ++key) {
            // All eight are checked after each edit, so a loss shows in the edit that caused it.
            ASSERT_EQ(tree.FindValue(keyOf(key), u""), dataOf(key, edit));
        }
    }
    // Of the three keys that come and go, the last two set remain.
    EXPECT_EQ(tree.Count(), static_cast<std::size_t>(kKeys) + 2);
}

TEST(RegistryTreeTest, KeyPathsJoinTheirComponents) {
    // One backslash between components and none at either end, which is the form SetValue accepts.
    EXPECT_EQ(RegistryKeyPath({u"TypeLib", u"{X}", u"1.0"}), u"TypeLib\\{X}\\1.0");
    EXPECT_EQ(RegistryKeyPath({u"Interface"}), u"Interface");
}

} // namespace
} // namespace zeph::detail
