/*
 * Checks the text form of a registry tree: a header line, one line per value with key, name and
 * data separated by tabs, and a trailer with the number of values and a checksum. Trees go out
 * through WriteRegistryText and back through ReadRegistryText. To reach faults in the lines
 * themselves, bodies written by hand get a matching trailer from RegistryTrailer; otherwise the
 * checksum would reject them first.
 */
#include "runtime/registry/RegistryText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace zeph::detail {
namespace {

TEST(RegistryTextTest, TextFormKeepsEveryCodeUnit) {
    CRegistryTree tree;
    const std::u16string awkward = std::u16string(u"tab\there\nnew%line\\ \u00E9\u20AC", 21) +
                                   char16_t{0xD800} + char16_t{0} + u"end";
    // The key holds the characters %25 literally, and reading must not turn them into something
    // shorter.
    ASSERT_TRUE(tree.SetValue(u"Key\\With Space\\%25", u"name\t%", awkward));
    ASSERT_TRUE(tree.SetValue(u"Key", u"", u""));
    const std::string text = WriteRegistryText(tree);
    // Tabs and line breaks may appear only as separators; everything outside printable ASCII has
    // to be escaped.
    for (const char c : text) {
        EXPECT_TRUE(c == '\n' || c == '\t' || (c >= 0x20 && c <= 0x7E)) << int(c);
    }
    CRegistryTree read;
    ASSERT_EQ(ReadRegistryText(text, read), S_OK);
    EXPECT_EQ(read, tree);
    ASSERT_NE(read.FindValue(u"key\\with space\\%25", u"NAME\t%"), std::nullopt);
    EXPECT_EQ(*read.FindValue(u"key\\with space\\%25", u"NAME\t%"), awkward);
}

TEST(RegistryTextTest, CorruptTextIsRejected) {
    CRegistryTree tree;
    tree.SetValue(u"TypeLib\\{X}\\1.0", u"", u"ZephSelection");
    tree.SetValue(u"Interface\\{Y}", u"", u"IOvSet");
    const std::string good = WriteRegistryText(tree);
    // Changes the first place where from occurs. It must occur, since replace throws when find
    // comes back without a position.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // Line 1 is the header, lines 2 and 3 the values, line 4 the trailer, which is where a
    // body that no longer matches its checksum is found out.
    const struct {
        const char* name;
        // The altered checksum puts 00 in place of its last two characters, so the values above
        // must not be changed to ones whose checksum already ends in 00.
        std::string text;
        std::size_t line; // the line reported corrupt
    } cases[] = {
        {"empty", "", 1},
        {"header only", "ZephSelection registry 1\n", 1},
        {"other format version", replaced("registry 1", "registry 2"), 1},
        {"cut in the middle", good.substr(0, good.size() / 2), 2},
        {"missing final newline", good.substr(0, good.size() - 1), 4},
        {"altered data", replaced("IOvSet", "IOvSeT"), 4},
        {"altered checksum", good.substr(0, good.size() - 3) + "00\n", 4},
        {"wrong count", replaced("end 2", "end 3"), 4},
        {"count that is no number", replaced("end 2", "end x"), 4},
        {"line appended after the end", good + "A\t\tB\n", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CRegistryTree read;
        // Filled beforehand to show that a failed read leaves the caller's tree as it was.
        read.SetValue(u"Untouched", u"", u"yes");
        // No line has the number 0, so a read that fails without naming a line is noticed.
        std::size_t corruptLine = 0;
        EXPECT_EQ(ReadRegistryText(c.text, read, &corruptLine), HRESULT_REGISTRY_CORRUPT);
        EXPECT_EQ(corruptLine, c.line);
        EXPECT_NE(read.FindValue(u"Untouched", u""), std::nullopt);
    }
}

TEST(RegistryTextTest, MalformedLinesAreRejectedEvenWithAMatchingChecksum) {
    const struct {
        const char* name;
        const char* lines;
        std::size_t line; // the line reported corrupt
    } cases[] = {
        {"two fields", "A\tB\n", 2},
        {"four fields", "A\tB\tC\tD\n", 2},
        {"short escape", "A\t\t%12\n", 2},
        {"bad escape digit", "A\t\t%12G4\n", 2},
        {"lower-case escape digit", "A\t\t%00e9\n", 2},
        {"invalid key path", "\\A\t\tC\n", 2},
        {"the same value twice", "A\t\tC\nA\t\tD\n", 3},
        {"the same value in another case", "A\t\tC\na\t\tD\n", 3},
        {"unescaped control character", "A\t\t\x7F\n", 2},
        {"the same value twice, out of order", "B\t\tC\nA\t\tD\nb\t\tE\n", 4},
        {"the first of two values repeated, out of order",
         "C\t\t1\nA\t\t2\nB\t\t3\nB\t\t4\nA\t\t5\n", 5},
        {"a repeat before a malformed line", "B\t\tC\nA\t\tD\nB\t\tE\nA\tF\n", 4},
        {"a malformed line after lines out of order", "B\t\tC\nA\t\tD\nA\tF\n", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string body = std::string(kRegistryHeaderLine) + c.lines;
        std::size_t count = 0;
        for (const char unit : std::string_view(c.lines)) {
            count += unit == '\n' ? 1 : 0;
        }
        // Counting line breaks gives the number of values, so count and checksum both agree with
        // the body and cannot be the reason for the rejection.
        const std::string text = body + RegistryTrailer(body, count);
        CRegistryTree read;
        std::size_t corruptLine = 0;
        EXPECT_EQ(ReadRegistryText(text, read, &corruptLine), HRESULT_REGISTRY_CORRUPT);
        EXPECT_EQ(corruptLine, c.line);
    }
}

// A text whose lines are not in the tree's order (edited by hand, say) is still read, and
// written back in order.
TEST(RegistryTextTest, LinesOutOfOrderAreReadAndWrittenInOrder) {
    const std::string lines = "b\t\t2\nA\\C\tn\t3\nA\t\t1\n";
    const std::string body = std::string(kRegistryHeaderLine) + lines;
    CRegistryTree read;
    ASSERT_EQ(ReadRegistryText(body + RegistryTrailer(body, 3), read), S_OK);
    EXPECT_EQ(read.FindValue(u"B", u""), u"2");
    EXPECT_EQ(read.FindValue(u"a\\c", u"N"), u"3");
    // The order ignores letter case and puts a key before its subkeys, while b keeps the spelling
    // it was read with.
    const std::string ordered = std::string(kRegistryHeaderLine) + "A\t\t1\nA\\C\tn\t3\nb\t\t2\n";
    EXPECT_EQ(WriteRegistryText(read), ordered + RegistryTrailer(ordered, 3));
}

// The text written piece by piece is the text written whole, and a writer that fails stops it.
TEST(RegistryTextTest, TextWrittenInPiecesStopsAtAFailedPiece) {
    CRegistryTree tree;
    for (int i = 0; i < 10; ++i) {
        tree.SetValue(u"Key\\" + std::u16string(1, static_cast<char16_t>(u'A' + i)), u"", u"v");
    }
    std::string pieces;
    int calls = 0;
    EXPECT_TRUE(WriteRegistryText(tree, [&](std::string_view piece) {
        pieces += piece;
        ++calls;
        return true;
    }));
    EXPECT_EQ(pieces, WriteRegistryText(tree));
    // Fails the first, the second and the last piece in turn, which needs a text of at least two
    // pieces.
    for (const int failing : {1, 2, calls}) {
        SCOPED_TRACE(failing);
        int call = 0;
        // With failing at 2, the first call gives 1 < 2 and goes on, the second gives 2 < 2 and
        // stops. The count afterwards shows that no piece follows a refused one.
        EXPECT_FALSE(WriteRegistryText(tree, [&](std::string_view) { return ++call < failing; }));
        EXPECT_EQ(call, failing);
    }
}

} // namespace
} // namespace zeph::detail
