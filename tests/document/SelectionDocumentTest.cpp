/*
 * Checks that selection documents, UTF-16LE XML with one set element full of shapes, load and save
 * with the right status, place and reason. LoadCases() is the shared table: one test compares each
 * row with its expected result, and the in-memory, file and pipe tests run its rows through
 * ExpectLoadsAsTheBytesDo, which takes loading from bytes as the reference. A changed row
 * therefore acts on several tests. The saving tests compare the written bytes, load them again, or
 * make names, streams, files and allocations fail. The file tests use a fixture that gives each of
 * them its own folder.
 */
#include <ZephSelection/document/SelectionDocument.h>
#include <ZephSelection/platform/MemoryStream.h>
#include <ZephSelection/platform/StatusException.h>
#include <ZephSelection/sets/GeometrySet.h>
#include <ZephSelection/shapes/GeometryCircle.h>
#include <ZephSelection/shapes/GeometryPolygon.h>
#include <ZephSelection/shapes/GeometryRectangle.h>
#include <ZephSelection/xml/XmlParser.h>

#include "support/CaseName.h"
#ifndef _WIN32
#include "support/FileSizeLimit.h"
#endif
#include "support/HeapCounter.h"
#include "support/RecordingStream.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#ifdef __linux__
#include <fcntl.h>
#include <unistd.h>
#endif

namespace zeph {
namespace {

// The order of the inner elements matters: the "malformed circle" row has the radius first and is
// refused.
constexpr std::string_view kCircle = "<c><x>1.5</x><y>-2</y><radius>0.25</radius></c>";
constexpr std::string_view kRectangle = "<r><x1>0</x1><y1>0</y1><x2>10</x2><y2>5</y2></r>";
// Three members: a circle, a rectangle and a polygon of three vertices. The text has to stay
// exactly what the writer gives by default, set name and number form included, because the
// allocation test compares a saved copy with these bytes.
const std::string kWorked = "<GeometrySet>" + std::string(kCircle) + std::string(kRectangle) +
                            "<p xy=\"3\"><x>0</x><y>0</y><x>4</x><y>0</y><x>4</x><y>3</y></p>"
                            "</GeometrySet>";

// The UTF-16LE bytes of an ASCII `text`.
std::vector<unsigned char> Bytes(std::string_view text) {
    std::vector<unsigned char> bytes;
    for (const char c : text) {
        // Low byte first, then a zero high byte: '<' becomes 3C 00.
        bytes.push_back(static_cast<unsigned char>(c));
        bytes.push_back(0);
    }
    return bytes;
}

std::vector<unsigned char> WithMark(std::vector<unsigned char> bytes) {
    // FF FE is the UTF-16 little-endian byte-order mark; it takes one code unit.
    bytes.insert(bytes.begin(), {0xFF, 0xFE});
    return bytes;
}

// One document and what loading it must give. Rows that expect S_OK are checked for status, member
// count and an empty reason only, so their other fields have no effect in the table's own test.
struct LoadCase {
    const char* name;
    std::vector<unsigned char> bytes;
    HRESULT status;
    SelectionDocumentPart part;
    // Where reading stopped: the first occurrence of `at` in the document, counted in code
    // units from the start of the bytes; the end of the text when `at` is empty.
    std::string at;
    // Counted from 1, and 0 when the fault belongs to no member. With a circle read and <q> next,
    // it is 2.
    std::size_t member;
    // A part of the expected reason, not all of it. The tests also look for "UTF-8" in it, both to
    // know what `utf8` must be and to leave out rows that are no UTF-16LE text, so the wording of
    // a row has effects beyond the comparison.
    std::string reason;
    // Shapes in the set afterwards. Members read before a fault stay, so this can be above 0 in a
    // failing row.
    long members;
};

std::vector<LoadCase> LoadCases() {
    using P = SelectionDocumentPart;
    // The worked example without its last character, the '>' of the set's end tag. All three
    // members are complete, so they are still expected in the set.
    const std::string cut = kWorked.substr(0, kWorked.size() - 1);
    // `at` is looked up by its first occurrence, so it must not appear earlier in the same row:
    // "malformed circle" puts the rectangle first to make its <c> the first one, and "content
    // after the set" searches for <c></c> because <c> alone would be found inside the set. The
    // zero code unit row passes the length 28 explicitly, since the literal would otherwise end at
    // its zero; 13 units come before it, hence unit 13 and byte 26.
    return {
        {"worked example", Bytes(kWorked), S_OK, P::Set, "", 0, "", 3},
        {"byte-order mark", WithMark(Bytes(kWorked)), S_OK, P::Set, "", 0, "", 3},
        {"declaration comment and line breaks",
         Bytes("<?xml version=\"1.0\"?>\r\n<!-- a selection -->\n" + kWorked + "\n<!-- end -->\n"),
         S_OK, P::Set, "", 0, "", 3},
        {"empty element set of another name", Bytes("<Selection/>"), S_OK, P::Set, "", 0, "", 0},
        {"big endian mark",
         {0xFE, 0xFF, 0, '<'},
         E_INVALIDARG,
         P::Encoding,
         "",
         0,
         "big-endian byte-order mark",
         0},
        {"UTF-8 markup", std::vector<unsigned char>(kWorked.begin(), kWorked.end()), E_INVALIDARG,
         P::Encoding, "", 0, "the document is UTF-8 text", 0},
        {"UTF-8 markup after its mark and white space",
         {0xEF, 0xBB, 0xBF, '\n', ' ', '<', 'G', 'S', '/', '>'},
         E_INVALIDARG,
         P::Encoding,
         "",
         0,
         "the document is UTF-8 text",
         0},
        {"UTF-8 markup after white space",
         {' ', '\t', '<', 'S', '/', '>'},
         E_INVALIDARG,
         P::Encoding,
         "",
         0,
         "the document is UTF-8 text",
         0},
        {"odd byte count",
         {'<', 0, 'a'},
         E_INVALIDARG,
         P::Encoding,
         "",
         0,
         "odd number of bytes (3)",
         0},
        {"zero code unit", Bytes(std::string("<GeometrySet>\0</GeometrySet>", 28)), E_INVALIDARG,
         P::Encoding, "", 0, "zero code unit at code unit 13 (byte 26)", 0},
        {"empty file", {}, E_FAIL, P::BeforeSet, "", 0, "holds no set element", 0},
        {"only a comment", Bytes("<!-- nothing -->"), E_FAIL, P::BeforeSet, "", 0,
         "holds no set element", 0},
        {"text before the set", Bytes("x" + kWorked), E_INVALIDARG, P::BeforeSet, "x", 0,
         "text before the set element at code unit 0", 0},
        {"unclaimed element",
         Bytes("<GeometrySet>" + std::string(kCircle) + "<q></q></GeometrySet>"), E_UNEXPECTED,
         P::Set, "<q>", 2, "member 2: 'q' is not a shape element", 1},
        {"malformed circle",
         Bytes("<GeometrySet>" + std::string(kRectangle) +
               "<c><radius>1</radius><x>0</x><y>0</y></c></GeometrySet>"),
         E_FAIL, P::Set, "<c>", 2, "in member 2 (a 'c' element)", 1},
        {"white space between shapes",
         Bytes("<GeometrySet>" + std::string(kCircle) + " " + std::string(kRectangle) +
               "</GeometrySet>"),
         E_INVALIDARG, P::Set, " ", 2, "where member 2 should start", 1},
        {"foreign end tag", Bytes("<GeometrySet>" + std::string(kCircle) + "</Other>"),
         E_INVALIDARG, P::Set, "</Other>", 2, "an end tag that does not close the set", 1},
        {"cut off inside a member",
         Bytes("<GeometrySet>" + std::string(kCircle) + std::string(kRectangle.substr(0, 20))),
         E_FAIL, P::Set, "<r>", 2, "in member 2 (a 'r' element)", 1},
        {"cut off after a member", Bytes("<GeometrySet>" + std::string(kCircle)), E_INVALIDARG,
         P::Set, "", 2, "the end of the document, before the set element's end tag", 1},
        {"only the set's start tag", Bytes("<GeometrySet>"), E_UNEXPECTED, P::Set, "", 1,
         "the end of the document, before the set element's end tag", 0},
        {"set end tag without its >", Bytes(cut), E_INVALIDARG, P::Set, "</GeometrySet", 0,
         "the set element's end tag lacks its '>'", 3},
        {"unterminated comment after the set", Bytes(kWorked + "\n<!-- note"), E_INVALIDARG,
         P::AfterSet, "<!--", 0, "a comment after the set element is cut off", 3},
        {"unterminated instruction after the set", Bytes(kWorked + "<?pi x"), E_INVALIDARG,
         P::AfterSet, "<?pi", 0, "a processing instruction after the set element is cut off", 3},
        {"unterminated declaration after the set", Bytes(kWorked + "<!DOCTYPE x"), E_INVALIDARG,
         P::AfterSet, "<!DOCTYPE", 0, "a declaration after the set element", 3},
        {"content after the set", Bytes(kWorked + "<c></c>"), E_INVALIDARG, P::AfterSet, "<c></c>",
         0, "more content after the set element", 3},
        {"end tag after the set", Bytes(kWorked + "\n</Other>"), E_INVALIDARG, P::AfterSet,
         "</Other>", 0, "more content after the set element", 3},
    };
}

class SelectionDocumentLoadTest : public testing::TestWithParam<LoadCase> {};

TEST_P(SelectionDocumentLoadTest, GivesStatusPlaceAndReason) {
    const LoadCase& c = GetParam();
    CGeometrySet set;
    const CSelectionDocumentResult result = LoadSelectionDocument(c.bytes, set);
    EXPECT_EQ(result.status, c.status) << result.reason;
    EXPECT_EQ(set.Count(), c.members);
    // A successful load gives no part, member or stopping place to compare, so the row ends here.
    if (c.status == S_OK) {
        EXPECT_TRUE(result.Succeeded());
        EXPECT_EQ(result.reason, "");
        return;
    }
    EXPECT_FALSE(result.Succeeded());
    EXPECT_EQ(result.part, c.part);
    EXPECT_EQ(result.member, c.member);
    EXPECT_NE(result.reason.find(c.reason), std::string::npos) << result.reason;
    // The reason has to stay on one line, whatever the document holds at the faulty place.
    EXPECT_EQ(result.reason.find('\n'), std::string::npos);
    EXPECT_EQ(result.utf8, c.reason.find("UTF-8") != std::string::npos);
    // Encoding rows leave `at` empty without meaning the end of the text, and bytes that are not
    // UTF-16LE have no code units to search, so the stopping place is not compared.
    if (c.part == SelectionDocumentPart::Encoding) {
        return;
    }
    // The document's text as a string of code units, mark included, to find `at` in.
    std::string text;
    for (std::size_t i = 0; i + 1 < c.bytes.size(); i += 2) {
        // Exactly one character for each code unit, so an index in this string is a code unit
        // index. A unit above 0xFF, such as the mark, becomes '?' and still takes its place.
        text += c.bytes[i + 1] == 0 ? static_cast<char>(c.bytes[i]) : '?';
    }
    const std::size_t expected = c.at.empty() ? text.size() : text.find(c.at);
    EXPECT_EQ(result.stoppedAt, expected);
}

INSTANTIATE_TEST_SUITE_P(Documents, SelectionDocumentLoadTest, testing::ValuesIn(LoadCases()),
                         test::CaseName<LoadCase>);

// What `load` gives for `bytes` equals what loading the bytes from memory gives: the result
// field by field and the number of members read.
template <class Load>
void ExpectLoadsAsTheBytesDo(const std::vector<unsigned char>& bytes, Load&& load) {
    // Two separate sets, so that neither load sees the members of the other and the counts can be
    // compared.
    CGeometrySet fromBytes;
    CGeometrySet other;
    const CSelectionDocumentResult expected = LoadSelectionDocument(bytes, fromBytes);
    const CSelectionDocumentResult result = load(other);
    EXPECT_EQ(result.status, expected.status);
    EXPECT_EQ(result.part, expected.part);
    EXPECT_EQ(result.stoppedAt, expected.stoppedAt);
    EXPECT_EQ(result.member, expected.member);
    EXPECT_EQ(result.reason, expected.reason);
    EXPECT_EQ(result.utf8, expected.utf8);
    EXPECT_EQ(result.name, expected.name);
    EXPECT_EQ(other.Count(), fromBytes.Count());
}

TEST(SelectionDocumentTest, TextInMemoryLoadsInPlaceAsItsBytesDo) {
    for (const LoadCase& c : LoadCases()) {
        // Bytes that are no UTF-16LE text have no code units to give.
        if (c.bytes.size() % 2 != 0 || c.reason.find("UTF-8") != std::string::npos) {
            // The parity test alone is not enough: some UTF-8 rows have an even number of bytes
            // and are recognised by their reason.
            continue;
        }
        SCOPED_TRACE(c.name);
        std::u16string text(c.bytes.size() / 2, u'\0');
        for (std::size_t i = 0; i < text.size(); ++i) {
            // Puts the low byte first: 3C 00 gives 0x003C and a leading FF FE gives 0xFEFF, so a
            // mark stays in the text as its first unit.
            text[i] = static_cast<char16_t>(c.bytes[2 * i] | (c.bytes[2 * i + 1] << 8));
        }
        ExpectLoadsAsTheBytesDo(
            c.bytes, [&](CGeometrySet& set) { return LoadSelectionDocument(text, set); });
    }
}

TEST(SelectionDocumentTest, MarkCountsAsOneCodeUnitOfTheStoppingPlace) {
    const std::string document = "<GeometrySet>" + std::string(kCircle) + "<q></q></GeometrySet>";
    CGeometrySet plain;
    CGeometrySet marked;
    const CSelectionDocumentResult withoutMark = LoadSelectionDocument(Bytes(document), plain);
    const CSelectionDocumentResult withMark =
        LoadSelectionDocument(WithMark(Bytes(document)), marked);
    // The set's start tag has 13 code units and the circle 47, so <q> starts at 60, and at 61
    // behind a mark.
    EXPECT_EQ(withoutMark.stoppedAt, document.find("<q>"));
    EXPECT_EQ(withMark.stoppedAt, withoutMark.stoppedAt + 1);
}

// Saving into bytes and loading from them with the first, second, ... allocation refused:
// std::bad_alloc or a failure status, nothing leaked (the sanitizer build checks), no bytes
// from a failed save and a loaded set that keeps only whole shapes; once nothing is refused,
// or a refusal was made good, the document of the worked example.
TEST(SelectionDocumentTest, EveryRefusedAllocationOfSavingOrLoadingFailsCleanly) {
    CGeometrySet worked;
    ASSERT_TRUE(LoadSelectionDocument(Bytes(kWorked), worked).Succeeded());
    const std::size_t saveAllocations = test::SweepAllocations([&](test::CRefusal& refusal) {
        // Filled beforehand, so the check for empty bytes shows that a failed save clears what the
        // caller passed in.
        std::vector<unsigned char> bytes = {1, 2, 3};
        CSelectionDocumentResult result;
        refusal.Run([&] { result = SaveSelectionDocument(worked, bytes); });
        // After an exception `result` was never assigned and says nothing about the save, so
        // Threw() is asked first.
        if (refusal.Threw() || !result.Succeeded()) {
            // A failure is accepted only when an allocation really was refused in this round.
            EXPECT_TRUE(refusal.Refused());
            EXPECT_TRUE(bytes.empty());
        } else {
            EXPECT_EQ(bytes, Bytes(kWorked));
        }
    });
    // A sweep that met no allocation would have tested nothing.
    EXPECT_GT(saveAllocations, 0u);
    const std::vector<unsigned char> document = WithMark(Bytes(kWorked));
    const std::size_t loadAllocations = test::SweepAllocations([&](test::CRefusal& refusal) {
        CGeometrySet set;
        CSelectionDocumentResult result;
        refusal.Run([&] { result = LoadSelectionDocument(document, set); });
        if (refusal.Threw() || !result.Succeeded()) {
            EXPECT_TRUE(refusal.Refused());
            // Fewer than all three members, since a load that failed must not have completed the
            // set.
            EXPECT_LT(set.Count(), 3);
            // A refusal may surface as an exception or as a status; only in the second case is
            // there a status to compare.
            if (!refusal.Threw()) {
                EXPECT_EQ(result.status, E_OUTOFMEMORY);
            }
        } else {
            EXPECT_EQ(set.Count(), 3);
        }
    });
    EXPECT_GT(loadAllocations, 0u);
}

TEST(SelectionDocumentTest, KeepsTheSetNameAndCountsDroppedDuplicates) {
    // Circle, rectangle and the same circle again: the repeated one is left out and counted in
    // `dropped`, and the load still succeeds with two members.
    const std::string document = "<Chosen>" + std::string(kCircle) + std::string(kRectangle) +
                                 std::string(kCircle) + "</Chosen>";
    CGeometrySet set;
    const CSelectionDocumentResult result = LoadSelectionDocument(Bytes(document), set);
    ASSERT_TRUE(result.Succeeded()) << result.reason;
    EXPECT_EQ(result.name, u"Chosen");
    EXPECT_EQ(result.dropped, 1u);
    EXPECT_EQ(set.Count(), 2);
}

// A set name is written as it is into both tags, so saving takes only names that the reader
// gives back unchanged; any other would save as a success and load under another name or not
// at all.
TEST(SelectionDocumentTest, SavesOnlySetNamesThatAreXmlNames) {
    CGeometrySet set;
    // One shape, so that the reloaded set can be told from an empty one.
    ASSERT_TRUE(set.Add(std::make_unique<CGeometryCircle>(1.5, -2, 0.25)));
    // Positions in the reasons count code units from 0, so the '&' of a&b is at 1. The pair for
    // U+10000 counts as a single character and is accepted. The lone surrogates are put together
    // from char16_t values because C++ does not allow a surrogate as a universal character name in
    // a literal.
    const struct {
        const char* name;
        std::u16string setName;
        // Empty when the name is saved; else a part of the reason.
        const char* refusal;
    } cases[] = {
        {"plain", u"Selection", ""},
        {"underscore first, digits, hyphen and point later", u"_1-a.b", ""},
        {"beyond ASCII", u"\u00e9t\u00e9", ""},
        {"middle dot after the first", u"a\u00b7b", ""},
        {"a character beyond U+FFFF", u"\U00010000x", ""},
        {"digit first", u"1a", "its first character, '1' (U+0031), cannot start"},
        {"hyphen first", u"-a", "its first character, '-' (U+002D), cannot start"},
        {"combining mark first", u"\u0300a", "its first character, U+0300, cannot start"},
        {"ampersand", u"a&b", "'&' (U+0026) at code unit 1 cannot stand in an XML name"},
        {"double quote", u"x\"y", "'\"' (U+0022) at code unit 1"},
        {"apostrophe", u"x'y", "''' (U+0027) at code unit 1"},
        {"no-break space", u"a\u00a0b", "U+00A0 at code unit 1"},
        {"colon", u"a:b", "':' (U+003A) at code unit 1 cannot stand in it: a set name takes no"},
        {"lone high surrogate", std::u16string(u"ab") + char16_t(0xD800),
         "U+D800 at code unit 2 is a surrogate without its partner"},
        {"lone low surrogate first", std::u16string(1, char16_t(0xDC00)) + u"a",
         "U+DC00 at code unit 0 is a surrogate without its partner"},
        {"empty", u"", "an empty name cannot name the set element"},
        {"space", u"a b", "U+0020 at code unit 1"},
        {"less-than", u"a<b", "'<' (U+003C) at code unit 1"},
        {"slash", u"a/b", "'/' (U+002F) at code unit 1"},
        {"declaration mark first", u"!x", "its first character, '!' (U+0021)"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // The name rule must not depend on how numbers are written, so each name is tried with
        // both forms.
        for (const NumberForm form : {NumberForm::Compact, NumberForm::Lossless}) {
            // Not empty, so that a refused name is seen to clear the buffer.
            std::vector<unsigned char> bytes = {1};
            const CSelectionDocumentResult saved =
                SaveSelectionDocument(set, bytes, row.setName.c_str(), WriteOptions{form});
            if (*row.refusal != '\0') {
                EXPECT_EQ(saved.status, E_INVALIDARG);
                EXPECT_EQ(saved.part, SelectionDocumentPart::Set);
                EXPECT_NE(saved.reason.find(row.refusal), std::string::npos) << saved.reason;
                EXPECT_TRUE(bytes.empty());
                continue;
            }
            ASSERT_TRUE(saved.Succeeded()) << saved.reason;
            CGeometrySet loaded;
            const CSelectionDocumentResult result = LoadSelectionDocument(bytes, loaded);
            ASSERT_TRUE(result.Succeeded()) << result.reason;
            EXPECT_EQ(result.name, row.setName);
            EXPECT_EQ(loaded.Count(), 1);
        }
    }
    // The set's own writer keeps writing the name it is given.
    CMemoryStream stream;
    // The name check therefore belongs to SaveSelectionDocument; a caller that uses Serialize
    // directly gets no such check.
    EXPECT_EQ(set.Serialize(&stream, u"1a&b"), S_OK);
    EXPECT_TRUE(stream.Text().starts_with(u"<1a&b>"));
}

TEST(SelectionDocumentTest, SaveReportsWhatTheNumberFormChanged) {
    CGeometrySet set;
    ASSERT_TRUE(set.Add(std::make_unique<CGeometryCircle>(500796.542984, 5400183.43, 2.5)));
    ASSERT_TRUE(set.Add(std::make_unique<CGeometryCircle>(1.5, -2, 0.25)));
    std::vector<unsigned char> compact;
    const CSelectionDocumentResult plain = SaveSelectionDocument(set, compact);
    ASSERT_TRUE(plain.Succeeded()) << plain.reason;
    // Six significant digits turn 500796.542984 into 500797 and 5400183.43 into 5.40018e+06, which
    // is 5400180. That makes two changed numbers, the larger change being 3.43; the remaining ones
    // fit and are not counted.
    EXPECT_EQ(plain.changes.changed, 2u);
    EXPECT_NEAR(plain.changes.largest, 3.43, 1e-6);

    NumberChanges total;
    // Starts above zero to tell adding from replacing: the lossless save adds 0 and leaves 5, the
    // later compact save adds 2 and gives 7. The `changes` in each result cover that one save
    // only.
    total.changed = 5;
    std::vector<unsigned char> lossless;
    const CSelectionDocumentResult exact = SaveSelectionDocument(
        set, lossless, u"Selection", WriteOptions{NumberForm::Lossless, &total});
    ASSERT_TRUE(exact.Succeeded()) << exact.reason;
    EXPECT_EQ(exact.changes.changed, 0u);
    EXPECT_EQ(total.changed, 5u) << "added to, not replaced";
    CGeometrySet loaded;
    ASSERT_TRUE(LoadSelectionDocument(lossless, loaded).Succeeded());
    ASSERT_EQ(loaded.Count(), 2);
    // The circle is found under its original numbers, which the compact form would have moved by
    // up to 3.43.
    EXPECT_TRUE(loaded.Has(CGeometryCircle(500796.542984, 5400183.43, 2.5)));

    const CSelectionDocumentResult counted =
        SaveSelectionDocument(set, compact, nullptr, WriteOptions{NumberForm::Compact, &total});
    EXPECT_EQ(counted.changes.changed, 2u);
    EXPECT_EQ(total.changed, 7u);
}

TEST(SelectionDocumentTest, SaveToAStreamWritesAsItGoes) {
    CGeometrySet set;
    ASSERT_TRUE(set.Add(std::make_unique<CGeometryCircle>(1.5, -2, 0.25)));
    ASSERT_TRUE(set.Add(std::make_unique<CGeometryRectangle>(0, 0, 10, 5)));
    const WriteOptions compact{NumberForm::Compact, nullptr};
    std::vector<unsigned char> whole;
    ASSERT_TRUE(SaveSelectionDocument(set, whole).Succeeded());

    // The same document, in many pieces: no copy of it is gathered first.
    test::CRecordingStream stream;
    const CSelectionDocumentResult saved = SaveSelectionDocument(set, &stream, nullptr, compact);
    ASSERT_TRUE(saved.Succeeded()) << saved.reason;
    // More than two writes means that the text was not handed over as one finished block.
    EXPECT_GT(stream.WriteCount(), 2u);
    EXPECT_EQ(stream.Bytes(), whole);

    test::CRecordingStream refusing;
    // Writes count from 0, so three are taken before the refusal and the failure falls in the
    // middle of the document.
    refusing.SetBehaviour(3, test::WriteBehaviour::Refuse);
    const CSelectionDocumentResult refused =
        SaveSelectionDocument(set, &refusing, nullptr, compact);
    EXPECT_FALSE(refused.Succeeded());
    EXPECT_EQ(refused.part, SelectionDocumentPart::Set);

    test::CRecordingStream named;
    const CSelectionDocumentResult badName = SaveSelectionDocument(set, &named, u"a b", compact);
    EXPECT_EQ(badName.status, E_INVALIDARG);
    // The name has to be checked before the first write, because a stream cannot take back what it
    // was given.
    EXPECT_EQ(named.WriteCount(), 0u) << "a refused name writes nothing";
    EXPECT_EQ(SaveSelectionDocument(set, nullptr, nullptr, compact).status, E_POINTER);
}

// Each test works in a folder of its own, made afresh, so tests running side by side in
// separate processes never share one.
class SelectionDocumentFileTest : public testing::Test {
protected:
    // Must stay declared before `folder`: members are initialised in the order of their
    // declaration, and `folder` asks this one for its path.
    test::CTemporaryFolder temporary;
    std::filesystem::path folder = temporary.Path();

    // Returns void because ASSERT_TRUE needs that. A failed assertion leaves only this function,
    // and the calling test goes on.
    static void Write(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
        ASSERT_TRUE(test::WriteFileBytes(path.string(), bytes));
    }

    static std::vector<unsigned char> Read(const std::filesystem::path& path) {
        return test::ReadFileBytes(path.string());
    }
};

// A file loads as its bytes do: every case of the table, and each once more with white space
// after it up to a size that is a whole number of memory pages, where the text's storage ends
// just before the zero code unit that follows it.
TEST_F(SelectionDocumentFileTest, FileLoadsAsItsBytesDoWhateverItsSize) {
    const std::filesystem::path path = folder / "case.xml";
    for (const LoadCase& c : LoadCases()) {
        // 0 leaves the bytes as they are. 65536 is a multiple of each smaller power of two, so it
        // also ends on a page boundary on systems with pages larger than 4096 bytes.
        for (const std::size_t pageMultiple :
             {std::size_t{0}, std::size_t{4096}, std::size_t{65536}}) {
            SCOPED_TRACE(std::string(c.name) + ", size " + std::to_string(pageMultiple));
            std::vector<unsigned char> bytes = c.bytes;
            if (pageMultiple != 0) {
                // Padding adds two bytes at a time, so an odd size would never reach the even
                // target, and a longer document cannot be cut down to it.
                if (bytes.size() % 2 != 0 || bytes.size() > pageMultiple) {
                    continue;
                }
                while (bytes.size() < pageMultiple) {
                    bytes.insert(bytes.end(), {'\n', 0});
                }
            }
            Write(path, bytes);
            // The padded bytes are loaded from memory as well, so the expectation comes from what
            // the file really holds and not from the row, whose result the added white space may
            // change.
            ExpectLoadsAsTheBytesDo(
                bytes, [&](CGeometrySet& set) { return LoadSelectionDocument(path, set); });
        }
    }
}

#ifdef __linux__
// What is not a regular file is read as it arrives, into storage that grows as the bytes come:
// every case of the table, and a document many times longer than the storage first taken,
// read from a pipe (through its /proc/self/fd name) load as their bytes do.
TEST_F(SelectionDocumentFileTest, PipeLoadsAsItsBytesDo) {
    struct Document {
        std::string name;
        std::vector<unsigned char> bytes;
    };
    std::vector<Document> documents;
    for (const LoadCase& c : LoadCases()) {
        documents.push_back({c.name, c.bytes});
    }
    // One polygon of 8001 vertices. A vertex takes at least 27 code units in the compact form, as
    // in <x>500000</x><y>5.4e+06</y>, or 54 bytes, which gives more than 430000 bytes: above the
    // 262144 asked for below and well under the 1048576 requested for the pipe.
    CGeometrySet large;
    std::vector<double> xy;
    for (int i = 0; i < 8000; ++i) {
        xy.insert(xy.end(), {500000.25 + i, 5400000.5 + (i % 7)});
    }
    xy.insert(xy.end(), {500000.25, 5400100.5});
    ASSERT_TRUE(large.Add(*new CGeometryPolygon(xy.data(), static_cast<int>(xy.size() / 2))));
    Document longDocument{"a document longer than the storage first taken", {}};
    ASSERT_TRUE(SaveSelectionDocument(large, longDocument.bytes).Succeeded());
    ASSERT_GT(longDocument.bytes.size(), std::size_t{4} * 65536);
    documents.push_back(std::move(longDocument));

    for (const Document& c : documents) {
        SCOPED_TRACE(c.name);
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        // The whole document fits in the pipe, so it is written before the load begins.
        ASSERT_GE(::fcntl(ends[1], F_SETPIPE_SZ, 1 << 20), static_cast<int>(c.bytes.size()));
        // One write must take everything, as nobody reads yet. The writing end is closed right
        // after it; the loader would otherwise wait for more bytes and never see the end of the
        // document. For the empty row the end is all it sees.
        ASSERT_EQ(::write(ends[1], c.bytes.data(), c.bytes.size()),
                  static_cast<ssize_t>(c.bytes.size()));
        ::close(ends[1]);
        // The name leads to the pipe's reading end, so that descriptor has to stay open until the
        // load is done.
        const std::filesystem::path path = "/proc/self/fd/" + std::to_string(ends[0]);
        ExpectLoadsAsTheBytesDo(
            c.bytes, [&](CGeometrySet& set) { return LoadSelectionDocument(path, set); });
        ::close(ends[0]);
    }
}
#endif

#ifndef _WIN32
// A regular file whose size already passes the loader's limit is refused before any of it is
// read or any storage is taken for it: the file here is sparse, so it costs no disk.
TEST_F(SelectionDocumentFileTest, FileLongerThanTheLimitIsRefusedByItsSize) {
    const std::filesystem::path path = folder / "long.xml";
    Write(path, Bytes("<GeometrySet>"));
    // MaxLength + 2 code units at two bytes each, one unit more than a text of MaxLength behind a
    // byte-order mark would take. MaxLength is widened before the addition, so the sum cannot
    // overflow its own type.
    std::filesystem::resize_file(path, 2 * (std::uintmax_t{CXmlParser::MaxLength} + 1) + 2);
    CGeometrySet set;
    // This refusal arrives as a CStatusException and not as a result with a failure status, so a
    // load that returns at all is a failure of the test.
    try {
        (void)LoadSelectionDocument(path, set);
        ADD_FAILURE() << "the load did not refuse the file";
    } catch (const CStatusException& error) {
        EXPECT_EQ(error.Status(), E_INVALIDARG);
    }
}
#endif

TEST_F(SelectionDocumentFileTest, SaveThenLoadGivesTheSameDocument) {
    CGeometrySet set;
    ASSERT_TRUE(set.Add(*new CGeometryCircle(1.5, -2, 0.25)));
    ASSERT_TRUE(set.Add(*new CGeometryRectangle(0, 0, 10, 5)));
    const std::filesystem::path path = folder / "saved.xml";

    const CSelectionDocumentResult saved = SaveSelectionDocument(set, path, u"Saved");
    ASSERT_TRUE(saved.Succeeded()) << saved.reason;
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(SaveSelectionDocument(set, bytes, u"Saved").Succeeded());
    // Saving to a path and saving to bytes must give the same document, here with the name in both
    // tags and no byte-order mark.
    EXPECT_EQ(Read(path), bytes);
    EXPECT_EQ(bytes,
              Bytes("<Saved>" + std::string(kCircle) + std::string(kRectangle) + "</Saved>"));

    CGeometrySet loaded;
    const CSelectionDocumentResult result = LoadSelectionDocument(path, loaded);
    ASSERT_TRUE(result.Succeeded()) << result.reason;
    EXPECT_EQ(result.name, u"Saved");
    EXPECT_EQ(loaded.Count(), 2);
}

TEST_F(SelectionDocumentFileTest, FileAndBufferGiveTheSameResult) {
    // The mark and the unknown second member make the stopping place and the reason worth
    // comparing; the circle before them stays in the set.
    const std::vector<unsigned char> bytes =
        WithMark(Bytes("<GeometrySet>" + std::string(kCircle) + "<q></q></GeometrySet>"));
    Write(folder / "refused.xml", bytes);
    CGeometrySet fromFile;
    CGeometrySet fromBuffer;
    const CSelectionDocumentResult file = LoadSelectionDocument(folder / "refused.xml", fromFile);
    const CSelectionDocumentResult buffer = LoadSelectionDocument(bytes, fromBuffer);
    EXPECT_EQ(file.status, E_UNEXPECTED);
    EXPECT_EQ(file.status, buffer.status);
    EXPECT_EQ(file.stoppedAt, buffer.stoppedAt);
    EXPECT_EQ(file.member, buffer.member);
    EXPECT_EQ(file.reason, buffer.reason);
    EXPECT_EQ(fromFile.Count(), 1);
}

#ifndef _WIN32
// A file size limit below the document's size cuts the write short, as a full disk does; the
// earlier file is gone rather than left as a broken document.
TEST_F(SelectionDocumentFileTest, FileThatCannotBeWrittenWholeIsRemoved) {
    CGeometrySet set;
    // 200 vertices of <x>1.25</x><y>1.25</y>, 22 code units or 44 bytes each, come to 8800 bytes,
    // far above the limit of 256.
    const std::vector<double> xy(400, 1.25);
    ASSERT_TRUE(set.Add(*new CGeometryPolygon(xy.data(), 200)));
    const std::filesystem::path path = folder / "cut.xml";
    // An earlier file is put there first, so its absence at the end shows that the save removed
    // it.
    Write(path, {'o', 'l', 'd'});
    CSelectionDocumentResult result;
    {
        // The limit holds for this block only; it must be gone before anything else in the process
        // writes a file.
        const test::CFileSizeLimit limit(256);
        result = SaveSelectionDocument(set, path);
    }
    EXPECT_EQ(result.status, E_FAIL);
    EXPECT_EQ(result.part, SelectionDocumentPart::File);
    // rfind with position 0 looks at the start only, so this asks whether the reason begins with
    // these words.
    EXPECT_EQ(result.reason.rfind("cannot write the file", 0), 0u) << result.reason;
    EXPECT_FALSE(std::filesystem::exists(path));
}
#endif

TEST_F(SelectionDocumentFileTest, FilesThatCannotBeUsedAreNamedAsSuch) {
    CGeometrySet set;
    const struct {
        const char* name;
        // The loads and the save run while the table is being built, so each row already holds a
        // finished result and the loop only compares.
        CSelectionDocumentResult result;
        const char* reason;
    } cases[] = {
        {"missing file", LoadSelectionDocument(folder / "missing.xml", set), "cannot open"},
#ifdef _WIN32
        // Windows refuses to open a folder as a file; POSIX systems open it and refuse reading.
        {"folder", LoadSelectionDocument(folder, set), "cannot open"},
#else
        {"folder", LoadSelectionDocument(folder, set), "cannot read"},
#endif
        {"file in a missing folder", SaveSelectionDocument(set, folder / "no" / "x.xml"),
         "cannot create"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.result.status, E_FAIL);
        EXPECT_EQ(c.result.part, SelectionDocumentPart::File);
        EXPECT_EQ(c.result.reason.rfind(c.reason, 0), 0u) << c.result.reason;
    }
}

#ifndef _WIN32
// An endless stream whose first code unit cannot begin a document is refused at that unit,
// without waiting for an end that never comes.
TEST(SelectionDocumentTest, EndlessStreamIsJudgedByItsFirstCodeUnit) {
    CGeometrySet set;
    // /dev/zero never ends, so a loader that first gathered the whole input would not return from
    // this call.
    const CSelectionDocumentResult result = LoadSelectionDocument("/dev/zero", set);
    EXPECT_EQ(result.status, E_INVALIDARG);
    EXPECT_EQ(result.part, SelectionDocumentPart::Encoding);
    // Here the stopping place is checked for an encoding fault, which the table's own test leaves
    // out.
    EXPECT_EQ(result.stoppedAt, 0u);
    EXPECT_NE(result.reason.find("zero code unit"), std::string::npos) << result.reason;
}
#endif

} // namespace
} // namespace zeph
