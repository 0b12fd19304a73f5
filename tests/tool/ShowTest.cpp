// zephsel show: listing a document, as text and as JSON, and the documents it refuses.
#include "ZephselTest.h"

#include <string>
#include <vector>

namespace {

using namespace zephsel::test;

// Each row gives a test name, the arguments, the exit code and the pieces of text that must all
// turn up on standard error. Code 2 goes with a wrong command line, such as an option the tool
// does not know, and code 1 with a document that cannot be opened or is refused. Arguments
// starting with '@' name files in the test data folder, those starting with '%' files in the
// test's own folder. Positions count UTF-16 code units from 0, so unit 13 is byte 26, and a
// leading byte-order mark takes one unit: the same error moves from 60 to 61.
const FailureCase kShowFailures[] = {
    {"UnknownOption", {"show", "--bogus", "@worked.xml"}, 2, {"--bogus"}},
    {"MissingFile", {"show"}, 2, {"FILE"}},
    {"NoSuchFile", {"show", "%missing.xml"}, 1, {"cannot open", "missing.xml"}},
    {"EmptyFile", {"show", "@empty.xml"}, 1, {"holds no set element"}},
    {"OddByteCount",
     {"show", "@odd-bytes.xml"},
     1,
     {"holds an odd number of bytes (369)", "two bytes per code unit"}},
    {"BigEndianMark", {"show", "@big-endian.xml"}, 1, {"big-endian byte-order mark"}},
    {"Utf8Document",
     {"show", "@utf8.xml"},
     1,
     {"the document is UTF-8 text", "convert it with: iconv -f UTF-8 -t UTF-16LE '",
      "utf8.xml' > '", "utf8.utf16.xml'"}},
    {"ZeroCodeUnit", {"show", "@zero-unit.xml"}, 1, {"zero code unit at code unit 13 (byte 26)"}},
    {"UnknownElement",
     {"show", "@unknown-element.xml"},
     1,
     {"E_UNEXPECTED (0x8000FFFF)", "code unit 60, member 2: 'q' is not a shape element"}},
    {"UnknownElementAfterMark",
     {"show", "@unknown-element-bom.xml"},
     1,
     {"E_UNEXPECTED (0x8000FFFF)", "code unit 61, member 2"}},
    {"MalformedCircle",
     {"show", "@bad-circle.xml"},
     1,
     {"E_FAIL (0x80004005)", "code unit 60, in member 2 (a 'c' element)"}},
    {"SpaceBetweenShapes",
     {"show", "@space-between.xml"},
     1,
     {"E_INVALIDARG (0x80070057)", "code unit 60, where member 2 should start"}},
    {"TruncatedDocument",
     {"show", "@truncated.xml"},
     1,
     {"E_FAIL (0x80004005)", "in member 2 (a 'r' element)"}},
    {"ContentAfterSet",
     {"show", "@trailing.xml"},
     1,
     {"more content after the set element at code unit 184"}},
    {"EndTagAfterSet",
     {"show", "@end-tag-after-set.xml"},
     1,
     {"more content after the set element at code unit 27"}},
    {"ForeignEndTagClosingSet",
     {"show", "@foreign-end-tag.xml"},
     1,
     {"E_INVALIDARG (0x80070057)", "code unit 60, an end tag that does not close the set"}},
    {"TextBeforeSet",
     {"show", "@leading-text.xml"},
     1,
     {"text before the set element at code unit 0"}},
    {"SetEndTagWithoutItsClose",
     {"show", "@set-end-without-gt.xml"},
     1,
     {"E_INVALIDARG (0x80070057)", "code unit 170, the set element's end tag lacks its '>'"}},
    {"UnterminatedCommentAfterSet",
     {"show", "@open-comment-after-set.xml"},
     1,
     {"a comment after the set element is cut off before its '>' at code unit 185"}},
};
// Turns each row into a test of its own. The body that runs them is the TEST_P in ZephselTest.cpp,
// so a new refusal needs only a new row here.
INSTANTIATE_TEST_SUITE_P(Show, ZephselFailureTest, ::testing::ValuesIn(kShowFailures), FailureName);

// The text listing expected for worked.xml, shared by the tests that read the same selection in
// other forms. The lower y bound comes from the circle, -2 - 0.25 = -2.25. Its x range, 1.25 to
// 1.75, lies inside the rectangle's 0 to 10, so the rectangle sets the other three limits.
constexpr const char* kWorkedShow = "GeometrySet: 3 members\n"
                                    "  1   circle     centre (1.5, -2), radius 0.25\n"
                                    "  2   rectangle  corners (0, 0) and (10, 5)\n"
                                    "  3   polygon    3 vertices: (0, 0) (4, 0) (4, 3)\n"
                                    "bounds: (0, -2.25) to (10, 5)\n";

// Compares the whole output, so a change of spacing or order fails too. Standard error must be
// empty because the tool also reports there on runs that succeed, as it does for dropped
// duplicates.
TEST_F(ZephselTest, ShowListsMembersInDocumentOrderWithBounds) {
    const RunResult result = Run({"show", "@worked.xml"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, kWorkedShow);
    EXPECT_EQ(result.err, "");
}

// The listing must not depend on how the document is wrapped or delivered: each form has to give
// the text of kWorkedShow to the last byte.
TEST_F(ZephselTest, ShowReadsTheSameSelectionInEveryAcceptedForm) {
    const struct {
        const char* name;
        std::vector<std::string> args;
        // Bytes fed to the tool's standard input. They matter only for the forms whose file
        // argument is "-"; the forms that name a file leave them empty.
        std::string input;
    } forms[] = {
        {"byte-order mark", {"show", "@worked-bom.xml"}, ""},
        {"declaration, comment and line breaks", {"show", "@worked-declared.xml"}, ""},
        {"standard input", {"show", "-"}, ReadFile(Data("worked.xml"))},
        {"standard input with byte-order mark", {"show", "-"}, ReadFile(Data("worked-bom.xml"))},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.name);
        const RunResult result = Run(form.args, form.input);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, kWorkedShow);
    }
}

// The same members and bounds as kWorkedShow, here with named fields. The line breaks between
// members are part of the comparison, so the layout is fixed as well as the values.
TEST_F(ZephselTest, ShowJsonDescribesEveryMember) {
    const RunResult result = Run({"show", "--json", "@worked.xml"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out,
              "{\"name\": \"GeometrySet\", \"count\": 3, \"members\": [\n"
              "  {\"kind\": \"circle\", \"x\": 1.5, \"y\": -2, \"radius\": 0.25},\n"
              "  {\"kind\": \"rectangle\", \"x1\": 0, \"y1\": 0, \"x2\": 10, \"y2\": 5},\n"
              "  {\"kind\": \"polygon\", \"points\": [[0, 0], [4, 0], [4, 3]]}\n"
              "], \"bounds\": {\"minX\": 0, \"minY\": -2.25, \"maxX\": 10, \"maxY\": 5}}\n");
}

// A set element without members is a valid document and exits with 0, unlike empty.xml in the
// failure table, which has no set element at all. With no point to enclose, the text form says
// "none" and the JSON form gives null in place of a box.
TEST_F(ZephselTest, ShowEmptySetHasNoBounds) {
    RunResult result = Run({"show", "@empty-set.xml"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "GeometrySet: 0 members\nbounds: none (no member has a point)\n");
    result = Run({"show", "--json", "@empty-set.xml"});
    EXPECT_EQ(result.out,
              "{\"name\": \"GeometrySet\", \"count\": 0, \"members\": [], \"bounds\": null}\n");
}

// The heading takes its name from the document, here "Selection", and not from a fixed
// "GeometrySet". The single member also checks the singular "1 member".
TEST_F(ZephselTest, ShowKeepsTheSetElementsOwnName) {
    const RunResult result = Run({"show", "@polyline.xml"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "Selection: 1 member\n"
                          "  1   polyline   4 vertices: (0, 0) (10, 0) (10, 10) (0, 10)\n"
                          "bounds: (0, 0) to (10, 10)\n");
}

TEST_F(ZephselTest, ShowPrintsANameBeyondAsciiAsUtf8) {
    // The set element's name holds an accented letter and a character beyond the basic plane.
    const std::string name = "S\xC3\xA9lection\xF0\x9F\x98\x80";
    // In UTF-16 the last character takes a surrogate pair, which has to come out as one four-byte
    // UTF-8 sequence and not as two separate halves.
    RunResult result = Run({"show", "@named.xml"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // Only the start of the output is compared. The 11 is the length of ": 1 member" with its line
    // break, so with the 14 bytes of the name the first 25 bytes are checked.
    EXPECT_EQ(result.out.substr(0, name.size() + 11), name + ": 1 member\n");
    result = Run({"show", "--json", "@named.xml"});
    // The 11 here is a different sum that happens to agree: ten characters from the opening brace
    // to the quote before the name, and one for the quote after it.
    EXPECT_EQ(result.out.substr(0, name.size() + 11), "{\"name\": \"" + name + "\"");
}

// The two corners are given out of order on purpose. The member line must keep them as the
// document has them, while the bounds line must sort each axis, so x1 = 100000 ends up as the
// upper x limit and y2 = -1e+300 as the lower y limit.
TEST_F(ZephselTest, ShowPrintsNumbersThatReadBackExactly) {
    // Plain digits where "%g" would write 1e+05 or 1e-05, and every digit a document holds.
    WriteFile(Here("numbers.xml"),
              Utf16Le("<GeometrySet><r><x1>100000</x1><y1>1e-05</y1><x2>3.14159265358979</x2>"
                      "<y2>-1e+300</y2></r></GeometrySet>"));
    RunResult result = Run({"show", "%numbers.xml"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "GeometrySet: 1 member\n"
                          "  1   rectangle  corners (100000, 0.00001) and (3.14159265358979, "
                          "-1e+300)\n"
                          "bounds: (3.14159265358979, -1e+300) to (100000, 0.00001)\n");
    // The JSON form must write the numbers in the same way as the text form. A search for the four
    // fields is enough here, as the layout has its own test.
    result = Run({"show", "--json", "%numbers.xml"});
    EXPECT_NE(result.out.find("\"x1\": 100000, \"y1\": 0.00001, \"x2\": 3.14159265358979, "
                              "\"y2\": -1e+300}"),
              std::string::npos)
        << result.out;
}

TEST_F(ZephselTest, ShowNeverPrintsTheEmptyBoxAsBounds) {
    // No member has a finite x, so the bounds have no point, though y has values.
    WriteFile(Here("nan.xml"), Utf16Le("<GeometrySet><c><x>nan</x><y>0</y><radius>1</radius></c>"
                                       "<r><x1>nan</x1><y1>0</y1><x2>nan</x2><y2>1</y2></r>"
                                       "</GeometrySet>"));
    RunResult result = Run({"show", "%nan.xml"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("\nbounds: none (no member has a point)\n"), std::string::npos)
        << result.out;
    result = Run({"show", "--json", "%nan.xml"});
    EXPECT_NE(result.out.find("\"bounds\": null}"), std::string::npos) << result.out;
    // The largest finite double prints with the exponent e+308. Finding it would mean that the
    // limits of a box no point has entered had been printed as if they were coordinates.
    EXPECT_EQ(result.out.find("e+308"), std::string::npos) << result.out;
}

TEST_F(ZephselTest, ShowAndHitLineUpTheKindColumnAtAnyMemberNumber) {
    // Four-digit member numbers ran into the kind ("1000circle") in a column four wide.
    std::string json = "{\"members\": [";
    // Each circle has its own x, so no two members are equal and none is dropped as a duplicate;
    // the set keeps all 1000 and the last one gets a four-digit number.
    for (int i = 0; i < 1000; ++i) {
        json += (i == 0 ? "" : ", ") + std::string("{\"kind\": \"circle\", \"x\": ") +
                std::to_string(i) + ", \"y\": 0, \"radius\": 1}";
    }
    WriteFile(Here("many.json"), json + "]}");
    // The listings below need this file, so the test stops here if it cannot be made.
    ASSERT_EQ(Run({"make", "--from", "%many.json", "-o", "%many.xml"}).exitCode, 0);
    const struct {
        const char* name;
        // The hit listing has to show all 1000 members as well, including circles far from the
        // point (0, 0), such as the one at x = 999 with radius 1.
        std::vector<std::string> args;
    } listings[] = {
        {"show", {"show", "%many.xml"}},
        {"hit", {"hit", "%many.xml", "0", "0"}},
    };
    for (const auto& listing : listings) {
        SCOPED_TRACE(listing.name);
        const RunResult result = Run(listing.args);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        std::size_t rows = 0;
        std::size_t start = 0;
        // Walks the output line by line, with `start` just after the previous line break. Text
        // after the last break would not be looked at.
        for (std::size_t end = result.out.find('\n'); end != std::string::npos;
             start = end + 1, end = result.out.find('\n', start)) {
            const std::string line = result.out.substr(start, end - start);
            // Headings and other lines that name no circle are passed over.
            if (line.find("circle") != std::string::npos) {
                ++rows;
                // The kind starts at column 6 in a short listing, as in kWorkedShow. With 1000
                // members it moves to 7 on every row, the first included: two spaces, four digits
                // and one space.
                EXPECT_EQ(line.find("circle"), 7u) << line;
            }
        }
        // Without this count the column check would also pass on a listing that has no circle
        // rows.
        EXPECT_EQ(rows, 1000u);
    }
}

// The document holds a circle, a rectangle and the same circle twice more. The two repeats are
// dropped, which leaves 2 of 4, although the first repeat does not directly follow its original.
// The run still succeeds, and the notice goes to standard error, where it cannot spoil the JSON on
// standard output.
TEST_F(ZephselTest, ShowSaysWhenADuplicateMemberWasDropped) {
    const std::string circle = "<c><x>0</x><y>0</y><radius>1</radius></c>";
    WriteFile(Here("twice.xml"),
              Utf16Le("<GeometrySet>" + circle + "<r><x1>0</x1><y1>0</y1><x2>1</x2><y2>1</y2></r>" +
                      circle + circle + "</GeometrySet>"));
    for (const char* form : {"text", "json"}) {
        SCOPED_TRACE(form);
        const RunResult result = std::string(form) == "json" ? Run({"show", "--json", "%twice.xml"})
                                                             : Run({"show", "%twice.xml"});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.err, "zephsel: '" + Here("twice.xml") +
                                  "': 2 member elements equal to an earlier member dropped; the "
                                  "set holds 2 of 4\n");
    }
    // A document without repeats must bring no notice.
    EXPECT_EQ(Run({"show", "@worked.xml"}).err, "");
}

} // namespace
