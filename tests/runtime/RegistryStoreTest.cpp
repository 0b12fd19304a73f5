#include "runtime/RegistryStore.h"

#include "runtime/Crc32.h"

#include "support/ModuleTestSupport.h"
#include "support/RecordingStream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

namespace zeph::detail {
namespace {

TEST(RegistryStoreTest, KeysAndNamesIgnoreLetterCaseAndExistWhileTheyHoldValues) {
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
    EXPECT_EQ(tree.Values().size(), 3u);

    EXPECT_EQ(tree.DeleteKey(library + u"\\1.0"), 2u);
    EXPECT_FALSE(tree.HasKey(library + u"\\1.0"));
    EXPECT_EQ(tree.DeleteKey(library + u"\\2.0"), 1u);
    EXPECT_FALSE(tree.HasKey(u"TypeLib"));
    EXPECT_EQ(tree, CRegistryTree());
}

TEST(RegistryStoreTest, DeletingAKeySparesItsNamesakes) {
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

TEST(RegistryStoreTest, InvalidKeyPathsAndNamesAreRefused) {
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

TEST(RegistryStoreTest, TextFormKeepsEveryCodeUnit) {
    CRegistryTree tree;
    const std::u16string awkward = std::u16string(u"tab\there\nnew%line\\ \u00E9\u20AC", 21) +
                                   char16_t{0xD800} + char16_t{0} + u"end";
    ASSERT_TRUE(tree.SetValue(u"Key\\With Space\\%25", u"name\t%", awkward));
    ASSERT_TRUE(tree.SetValue(u"Key", u"", u""));
    const std::string text = WriteRegistryText(tree);
    for (const char c : text) {
        EXPECT_TRUE(c == '\n' || c == '\t' || (c >= 0x20 && c <= 0x7E)) << int(c);
    }
    CRegistryTree read;
    ASSERT_EQ(ReadRegistryText(text, read), S_OK);
    EXPECT_EQ(read, tree);
    ASSERT_NE(read.FindValue(u"key\\with space\\%25", u"NAME\t%"), nullptr);
    EXPECT_EQ(*read.FindValue(u"key\\with space\\%25", u"NAME\t%"), awkward);
}

TEST(RegistryStoreTest, CorruptTextIsRejected) {
    CRegistryTree tree;
    tree.SetValue(u"TypeLib\\{X}\\1.0", u"", u"ZephSelection");
    tree.SetValue(u"Interface\\{Y}", u"", u"IOvSet");
    const std::string good = WriteRegistryText(tree);
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"header only", "ZephSelection registry 1\n"},
        {"other format version", replaced("registry 1", "registry 2")},
        {"cut in the middle", good.substr(0, good.size() / 2)},
        {"missing final newline", good.substr(0, good.size() - 1)},
        {"altered data", replaced("IOvSet", "IOvSeT")},
        {"altered checksum", good.substr(0, good.size() - 3) + "00\n"},
        {"wrong count", replaced("end 2", "end 3")},
        {"count that is no number", replaced("end 2", "end x")},
        {"line appended after the end", good + "A\t\tB\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CRegistryTree read;
        read.SetValue(u"Untouched", u"", u"yes");
        EXPECT_EQ(ReadRegistryText(c.text, read), HRESULT_REGISTRY_CORRUPT);
        EXPECT_NE(read.FindValue(u"Untouched", u""), nullptr);
    }
}

TEST(RegistryStoreTest, MalformedLinesAreRejectedEvenWithAMatchingChecksum) {
    const char* lines[] = {
        "A\tB\n",           // two fields
        "A\tB\tC\tD\n",     // four fields
        "A\t\t%12\n",       // short escape
        "A\t\t%12G4\n",     // bad escape digit
        "A\t\t%00e9\n",     // lower-case escape digit
        "\\A\t\tC\n",       // invalid key path
        "A\t\tC\nA\t\tD\n", // the same value twice
        "A\t\tC\na\t\tD\n", // the same value in another case
        "A\t\t\x7F\n",      // unescaped control character
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        std::string body = std::string("ZephSelection registry 1\n") + line;
        std::size_t count = 0;
        for (const char c : std::string_view(line)) {
            count += c == '\n' ? 1 : 0;
        }
        // The trailer a writer would give this body: its line count and its checksum.
        char digits[9];
        std::snprintf(digits, sizeof digits, "%08X",
                      static_cast<unsigned>(Crc32(body.begin(), body.end())));
        const std::string text = body + "end " + std::to_string(count) + " " + digits + "\n";
        CRegistryTree read;
        EXPECT_EQ(ReadRegistryText(text, read), HRESULT_REGISTRY_CORRUPT);
    }
}

class RegistryStoreFolderTest : public ::testing::Test {
protected:
    test::CTemporaryFolder temporary;
    std::string folder = temporary.Path() + "/nested/registry";
    CRegistryStore store{folder};

    static HRESULT Set(CRegistryTree& tree, const char16_t* key, const char16_t* data) {
        return tree.SetValue(key, u"", data) ? S_OK : E_INVALIDARG;
    }
};

TEST_F(RegistryStoreFolderTest, UpdatesPersistAcrossStoreObjects) {
    CRegistryTree tree;
    ASSERT_EQ(store.Read(tree), S_OK);
    EXPECT_EQ(tree, CRegistryTree());
    EXPECT_FALSE(std::filesystem::exists(folder));

    ASSERT_EQ(store.Update([](CRegistryTree& t) { return Set(t, u"A\\B", u"1"); }), S_OK);
    EXPECT_EQ(test::ListFolder(folder), (std::vector<std::string>{"registry", "registry.lock"}));
    EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);

    const CRegistryStore again(folder);
    ASSERT_EQ(again.Read(tree), S_OK);
    ASSERT_NE(tree.FindValue(u"a\\b", u""), nullptr);
    EXPECT_EQ(*tree.FindValue(u"a\\b", u""), u"1");
}

TEST_F(RegistryStoreFolderTest, FailedOrEmptyChangesWriteNothing) {
    ASSERT_EQ(store.Update([](CRegistryTree& t) { return Set(t, u"A", u"1"); }), S_OK);
    const auto before = std::filesystem::last_write_time(folder + "/registry");
    const auto bytes = test::ReadFileBytes(folder + "/registry");

    EXPECT_EQ(store.Update([](CRegistryTree& t) {
        Set(t, u"B", u"2");
        return E_NOTIMPL;
    }),
              E_NOTIMPL);
    EXPECT_EQ(store.Update([](CRegistryTree& t) { return Set(t, u"a", u"1"); }), S_OK);
    EXPECT_EQ(test::ReadFileBytes(folder + "/registry"), bytes);
    EXPECT_EQ(std::filesystem::last_write_time(folder + "/registry"), before);
}

TEST_F(RegistryStoreFolderTest, CorruptFileIsReportedAndKept) {
    ASSERT_EQ(store.Update([](CRegistryTree& t) { return Set(t, u"A", u"1"); }), S_OK);
    std::vector<unsigned char> bytes = test::ReadFileBytes(folder + "/registry");
    bytes[bytes.size() / 2] ^= 0x01;
    ASSERT_TRUE(test::WriteFileBytes(folder + "/registry", bytes));

    CRegistryTree tree;
    EXPECT_EQ(store.Read(tree), HRESULT_REGISTRY_CORRUPT);
    EXPECT_EQ(store.Update([](CRegistryTree& t) { return Set(t, u"B", u"2"); }),
              HRESULT_REGISTRY_CORRUPT);
    EXPECT_EQ(test::ReadFileBytes(folder + "/registry"), bytes);
}

TEST_F(RegistryStoreFolderTest, LeftoversOfADeadWriterAreCleared) {
    ASSERT_EQ(store.Update([](CRegistryTree& t) { return Set(t, u"A", u"1"); }), S_OK);
    ASSERT_TRUE(test::WriteFileBytes(folder + "/registry.tmp.99999.1", {'h', 'a', 'l', 'f'}));
    ASSERT_TRUE(test::WriteFileBytes(folder + "/unrelated", {'k'}));
    ASSERT_EQ(store.Update([](CRegistryTree& t) { return Set(t, u"B", u"2"); }), S_OK);
    EXPECT_EQ(test::ListFolder(folder),
              (std::vector<std::string>{"registry", "registry.lock", "unrelated"}));
}

TEST_F(RegistryStoreFolderTest, LinksPlantedInTheFolderAreNotFollowed) {
    ASSERT_EQ(store.Update([](CRegistryTree& t) { return Set(t, u"A", u"1"); }), S_OK);
    const std::string outside = temporary.Path() + "/outside";
    ASSERT_TRUE(test::WriteFileBytes(outside, {'o'}));
    std::filesystem::remove(folder + "/registry.lock");
    std::filesystem::create_symlink(outside, folder + "/registry.lock");
    EXPECT_EQ(store.Update([](CRegistryTree& t) { return Set(t, u"B", u"2"); }),
              HRESULT_REGISTRY_IO_FAILED);

    std::filesystem::remove(folder + "/registry.lock");
    std::filesystem::remove(folder + "/registry");
    std::filesystem::create_symlink(outside, folder + "/registry");
    CRegistryTree tree;
    EXPECT_EQ(store.Read(tree), HRESULT_REGISTRY_IO_FAILED);
    EXPECT_EQ(test::ReadFileBytes(outside), (std::vector<unsigned char>{'o'}));
}

TEST_F(RegistryStoreFolderTest, FolderThatCannotBeMadeIsAnInputOutputFailure) {
    ASSERT_TRUE(test::WriteFileBytes(temporary.Path() + "/file", {'f'}));
    const CRegistryStore blocked(temporary.Path() + "/file/registry");
    EXPECT_EQ(blocked.Update([](CRegistryTree& t) { return Set(t, u"A", u"1"); }),
              HRESULT_REGISTRY_IO_FAILED);
    const CRegistryStore unnamed{std::string()};
    EXPECT_EQ(unnamed.Update([](CRegistryTree& t) { return Set(t, u"A", u"1"); }),
              HRESULT_REGISTRY_IO_FAILED);
}

TEST(RegistryStoreDefaultTest, FolderFollowsTheEnvironment) {
    const struct {
        const char* name;
        std::optional<std::string> registry;
        std::optional<std::string> dataHome;
        std::optional<std::string> home;
        std::string expected;
    } cases[] = {
        {"explicit folder", "/srv/reg", "/data", "/home/u", "/srv/reg"},
        {"empty explicit folder", "", "/data", "/home/u", "/data/ZephSelection/registry"},
        {"data home", std::nullopt, "/data", "/home/u", "/data/ZephSelection/registry"},
        {"relative data home", std::nullopt, "data", "/home/u",
         "/home/u/.local/share/ZephSelection/registry"},
        {"home", std::nullopt, std::nullopt, "/home/u",
         "/home/u/.local/share/ZephSelection/registry"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const test::CScopedEnvironment registry("ZEPH_REGISTRY", c.registry);
        const test::CScopedEnvironment dataHome("XDG_DATA_HOME", c.dataHome);
        const test::CScopedEnvironment home("HOME", c.home);
        std::string folder;
        ASSERT_EQ(CRegistryStore::DefaultFolder(folder), S_OK);
        EXPECT_EQ(folder, c.expected);
    }
}

} // namespace
} // namespace zeph::detail
