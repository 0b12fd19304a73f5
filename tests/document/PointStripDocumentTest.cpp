/*
 * Pins down how a CPointStrip is written to a stream as XML and read back through a parser. The
 * writing tests hand Serialize a recording stream that keeps the pieces it is given and can fall
 * short at a chosen write, so they check the text and also what still follows a failure. The
 * reading tests step a CXmlParser onto the start tag, call Deserialize, then compare the status,
 * the points kept and where the parser stands. Other tests count or refuse allocations, and the
 * last one joins both directions in a round trip.
 */
#include <ZephSelection/geometry/PointStrip.h>
#include <ZephSelection/xml/XmlParser.h>

#include "support/AllocationFailure.h"
#include "support/CaseName.h"
#include "support/NumberContentCases.h"
#include "support/RecordingStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zeph {
namespace {

using test::CRecordingStream;
using test::Narrow;
using test::WriteBehaviour;

// Copies the coordinates out as one flat x, y, x, y list, two doubles for each point, so one
// comparison covers both the values and their number.
std::vector<double> Points(const CPointStrip& strip) {
    return std::vector<double>(strip.AsArray(), strip.AsArray() + 2 * strip.Count());
}

TEST(PointStripDocumentTest, WritesOnePiecePerTagAndNumber) {
    // Each piece is one write, so the table fixes how the text is divided as well as the text
    // itself. Numbers follow printf's %g with six significant digits: 1234567 becomes 1.23457e+06
    // and 999999.5 rounds up to 1e+06. A null element name falls back to "points", while an empty
    // one is used as it is.
    const struct {
        const char* name;
        std::vector<double> xy;
        const char16_t* element;
        std::vector<std::u16string> pieces;
    } cases[] = {
        {"empty, default name", {}, nullptr, {u"<points xy=\"0\">", u"</points>"}},
        {"empty polygon", {}, u"p", {u"<p xy=\"0\">", u"</p>"}},
        {"one vertex",
         {2, 3},
         u"l",
         {u"<l xy=\"1\">", u"<x>", u"2", u"</x>", u"<y>", u"3", u"</y>", u"</l>"}},
        {"printf numbers",
         {1234567, -0.0, 0.0001, 999999.5},
         u"s",
         {u"<s xy=\"2\">", u"<x>", u"1.23457e+06", u"</x>", u"<y>", u"-0", u"</y>", u"<x>",
          u"0.0001", u"</x>", u"<y>", u"1e+06", u"</y>", u"</s>"}},
        {"name written unchanged", {}, u"a<b", {u"<a<b xy=\"0\">", u"</a<b>"}},
        {"empty name", {}, u"", {u"< xy=\"0\">", u"</>"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CPointStrip strip(c.xy.data(), static_cast<int>(c.xy.size() / 2));
        CRecordingStream stream;
        EXPECT_EQ(strip.Serialize(&stream, c.element), S_OK);
        EXPECT_EQ(stream.PieceTexts(), c.pieces);
        for (std::size_t i = 0; i < stream.WriteCount(); ++i) {
            // Sizes are requested in bytes: <x> has three code units and asks for 6, with no
            // terminating zero.
            EXPECT_EQ(stream.RequestedSize(i), 2 * c.pieces[i].size());
        }
    }
}

TEST(PointStripDocumentTest, ShortNumberWriteStopsAfterClosingItsElements) {
    const double xy[] = {1, 2, 3, 4, 5, 6};
    const CPointStrip strip(xy, 3);
    // Writes count from 0: the strip's start tag is 0, the first <x> is 1 and its number is 2.
    // Each point takes six writes, so 11 is the second y and 17 the third. After a short number
    // only the end tags of the open number element and of the strip follow.
    const struct {
        const char* name;
        std::size_t write;
        WriteBehaviour behaviour;
        std::vector<std::u16string> pieces;
    } cases[] = {
        {"first x refused",
         2,
         WriteBehaviour::Refuse,
         {u"<p xy=\"3\">", u"<x>", u"", u"</x>", u"</p>"}},
        {"second y taken in part",
         11,
         WriteBehaviour::TakePart,
         {u"<p xy=\"3\">", u"<x>", u"1", u"</x>", u"<y>", u"2", u"</y>", u"<x>", u"3", u"</x>",
          u"<y>", u"", u"</y>", u"</p>"}},
        {"last y not reported",
         17,
         WriteBehaviour::ReportNothing,
         {u"<p xy=\"3\">", u"<x>", u"1", u"</x>", u"<y>", u"2", u"</y>", u"<x>", u"3",
          u"</x>",         u"<y>", u"4", u"</y>", u"<x>", u"5", u"</x>", u"<y>", u"6",
          u"</y>",         u"</p>"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CRecordingStream stream;
        // A partial write takes 1 byte here, half a code unit, so the second y is recorded as an
        // empty text.
        stream.SetBehaviour(c.write, c.behaviour, 1);
        EXPECT_EQ(strip.Serialize(&stream, u"p"), E_OUTOFMEMORY);
        EXPECT_EQ(stream.PieceTexts(), c.pieces);
    }
}

// A tag is judged as a number is: the first one that falls short stops the strip, which then
// writes only the end tags still owed; a tag taken whole with a failure status goes on.
TEST(PointStripDocumentTest, ShortTagStopsAfterClosingItsElements) {
    const double xy[] = {1, 2};
    const CPointStrip strip(xy, 1);
    // An end tag is owed as soon as its start tag has been tried, even if nothing of that was
    // taken: a refused <x> is still followed by </x> and </points>. An end tag that falls short
    // itself is not tried again.
    const struct {
        const char* name;
        std::size_t write;
        WriteBehaviour behaviour;
        HRESULT status;
        std::vector<std::u16string> pieces;
    } cases[] = {
        {"strip's start tag refused",
         0,
         WriteBehaviour::Refuse,
         E_OUTOFMEMORY,
         {u"", u"</points>"}},
        {"x start tag refused",
         1,
         WriteBehaviour::Refuse,
         E_OUTOFMEMORY,
         {u"<points xy=\"1\">", u"", u"</x>", u"</points>"}},
        {"x end tag taken in part",
         3,
         WriteBehaviour::TakePart,
         E_OUTOFMEMORY,
         {u"<points xy=\"1\">", u"<x>", u"1", u"<", u"</points>"}},
        {"strip's end tag not reported",
         7,
         WriteBehaviour::ReportNothing,
         E_OUTOFMEMORY,
         {u"<points xy=\"1\">", u"<x>", u"1", u"</x>", u"<y>", u"2", u"</y>", u"</points>"}},
        {"y start tag whole with a failure status",
         4,
         WriteBehaviour::FailWhole,
         S_OK,
         {u"<points xy=\"1\">", u"<x>", u"1", u"</x>", u"<y>", u"2", u"</y>", u"</points>"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CRecordingStream stream;
        // Two bytes make one code unit, which is why the partly taken </x> is recorded as "<".
        stream.SetBehaviour(c.write, c.behaviour, 2);
        EXPECT_EQ(strip.Serialize(&stream, nullptr), c.status);
        EXPECT_EQ(stream.PieceTexts(), c.pieces);
    }
}

TEST(PointStripDocumentTest, StreamThatAcceptsNothingFailsAtTheStartTag) {
    const double xy[] = {1, 2, 3, 4};
    const CPointStrip strip(xy, 2);
    CRecordingStream stream;
    stream.SetDefaultBehaviour(WriteBehaviour::Refuse);
    EXPECT_EQ(strip.Serialize(&stream, nullptr), E_OUTOFMEMORY);
    EXPECT_EQ(stream.WriteCount(), 2u) << "the start tag and the end tag owed for it";
}

TEST(PointStripDocumentTest, NullStreamOrParserIsRefused) {
    CPointStrip strip;
    EXPECT_EQ(strip.Serialize(nullptr, nullptr), E_POINTER);
    EXPECT_EQ(strip.Deserialize(nullptr, nullptr), E_POINTER);
}

// One document and the state expected after reading it. A failed read keeps the points completed
// before the fault, so `xy` can be filled in rows that expect E_FAIL.
struct ReadCase {
    const char* name;
    const char16_t* document;
    const char16_t* element;
    HRESULT status;
    std::vector<double> xy;
    // In these rows, the index of the last code unit of the parser's current piece. In "other
    // name, unmoved" the start tag fills units 0 to 9, so the position is 9; after "two points" it
    // is 56, the place of the "!".
    std::int32_t position;
    const char16_t* current;
};

class PointStripReadTest : public testing::TestWithParam<ReadCase> {};

TEST_P(PointStripReadTest, ReadsAndLeavesTheParserPastTheElement) {
    const ReadCase& c = GetParam();
    CXmlParser parser(c.document);
    // Deserialize works from the parser's current piece, so the caller has to step onto the start
    // tag first.
    ASSERT_TRUE(parser.Next());
    CPointStrip strip;
    EXPECT_EQ(strip.Deserialize(&parser, c.element), c.status);
    EXPECT_EQ(Points(strip), c.xy);
    // Checked for failures too: once the start tag has matched, a fault inside the element still
    // leaves the parser past the end tag if there is one, while an element of another name is not
    // consumed.
    EXPECT_EQ(parser.Position(), c.position);
    EXPECT_EQ(parser.Current().ContentsView(), c.current);
}

// A point counts only when x and then y were read, and the number of points must equal the
// announced one. With two points in the text, a count of 1 keeps the first and a count of 3 keeps
// both, and each gives E_FAIL. A missing or negative count acts as zero.
const ReadCase readCases[] = {
    {"two points",
     u"<points xy=\"2\"><x>1</x><y>2</y><x>3</x><y>4</y></points>!",
     nullptr,
     S_OK,
     {1, 2, 3, 4},
     56,
     u"!"},
    {"named", u"<p xy=\"1\"><x>1.5</x><y>-2</y></p>!", u"p", S_OK, {1.5, -2}, 33, u"!"},
    {"none", u"<p xy=\"0\"></p>!", u"p", S_OK, {}, 14, u"!"},
    {"empty element", u"<p xy=\"0\"/>!", u"p", S_OK, {}, 11, u"!"},
    {"negative count", u"<p xy=\"-1\"></p>!", u"p", S_OK, {}, 15, u"!"},
    {"count read as strtol",
     u"<p xy=\" +1st\"><x>1</x><y>2</y></p>!",
     u"p",
     S_OK,
     {1, 2},
     34,
     u"!"},
    {"count in apostrophes", u"<p xy='1'><x>1</x><y>2</y></p>!", u"p", S_OK, {1, 2}, 30, u"!"},
    {"no attribute, no points", u"<p></p>!", u"p", S_OK, {}, 7, u"!"},
    {"no attribute, points", u"<p><x>1</x><y>2</y></p>!", u"p", E_FAIL, {}, 23, u"!"},
    {"count too small",
     u"<p xy=\"1\"><x>1</x><y>2</y><x>3</x><y>4</y></p>!",
     u"p",
     E_FAIL,
     {1, 2},
     46,
     u"!"},
    {"count too large",
     u"<p xy=\"3\"><x>1</x><y>2</y><x>3</x><y>4</y></p>!",
     u"p",
     E_FAIL,
     {1, 2, 3, 4},
     46,
     u"!"},
    {"y before x", u"<p xy=\"1\"><y>2</y><x>1</x></p>!", u"p", E_FAIL, {}, 30, u"!"},
    {"x without y", u"<p xy=\"1\"><x>1</x></p>!", u"p", E_FAIL, {}, 22, u"!"},
    {"white space between numbers",
     u"<p xy=\"1\"><x>1</x> <y>2</y></p>!",
     u"p",
     E_FAIL,
     {},
     31,
     u"!"},
    {"other name, unmoved",
     u"<l xy=\"1\"><x>1</x><y>2</y></l>",
     u"p",
     E_FAIL,
     {},
     9,
     u"<l xy=\"1\">"},
    {"end of text", u"<p xy=\"2\"><x>1</x><y>2</y>", u"p", E_FAIL, {1, 2}, 25, u"</y>"},
    {"announced but empty element", u"<p xy=\"1\"/>!", u"p", E_FAIL, {}, 11, u"!"},
    {"huge count", u"<p xy=\"2000000000\"><x>1</x><y>2</y></p>!", u"p", E_FAIL, {1, 2}, 39, u"!"},
    {"count beyond 32 bits", u"<p xy=\"99999999999\"><x>1</x></p>!", u"p", E_FAIL, {}, 32, u"!"},
};

// googletest stops on two parameters with the same test name, so a new row needs a `name` that
// differs from the others.
INSTANTIATE_TEST_SUITE_P(Documents, PointStripReadTest, testing::ValuesIn(readCases),
                         test::CaseName<ReadCase>);

TEST(PointStripDocumentTest, NumberContentRules) {
    for (const test::CNumberContentCase& c : test::kNumberContentCases) {
        SCOPED_TRACE(c.name);
        // The content under test is the x and a good y follows it, so a refused x has to keep the
        // whole point out of the strip.
        const std::u16string document =
            u"<p xy=\"1\"><x>" + test::Widen(c.content) + u"</x><y>2</y></p>!";
        CXmlParser parser(document.c_str());
        ASSERT_TRUE(parser.Next());
        CPointStrip strip;
        EXPECT_EQ(strip.Deserialize(&parser, u"p"), c.accepted ? S_OK : E_FAIL);
        const std::vector<double> expected =
            c.accepted ? std::vector<double>{c.value, 2} : std::vector<double>{};
        EXPECT_EQ(Points(strip), expected);
        EXPECT_EQ(parser.Current().ContentsView(), u"!");
    }
}

TEST(PointStripDocumentTest, ReadPointsAreAppended) {
    const double xy[] = {9, 8};
    // The strip already holds a point, and reading adds behind it without clearing. A caller that
    // wants only the document's points must start with an empty strip.
    CPointStrip strip(xy, 1);
    CXmlParser parser(u"<points xy=\"1\"><x>1</x><y>2</y></points>");
    ASSERT_TRUE(parser.Next());
    EXPECT_EQ(strip.Deserialize(&parser, nullptr), S_OK);
    EXPECT_EQ(Points(strip), (std::vector<double>{9, 8, 1, 2}));
}

TEST(PointStripDocumentTest, ReservesOnceForTheAnnouncedPoints) {
    // The second form is the shortest text the reader takes for a point: empty-element number
    // tags followed by their text.
    const struct {
        const char* name;
        const char* point;
    } forms[] = {{"written form", "<x>7</x><y>1</y>"}, {"shortest form", "<x/>7<y/>1"}};
    for (const auto& form : forms) {
        SCOPED_TRACE(form.name);
        std::u16string document = u"<points xy=\"100\">";
        for (int i = 0; i < 100; ++i) {
            document += test::Widen(form.point);
        }
        document += u"</points>";
        CXmlParser parser(document.c_str());
        ASSERT_TRUE(parser.Next());
        CPointStrip strip(0);
        // Reset stands directly before the call, so requests made while building the document, the
        // parser and the strip are not counted.
        test::CAllocationFailure::Reset();
        EXPECT_EQ(strip.Deserialize(&parser, nullptr), S_OK);
        EXPECT_EQ(test::CAllocationFailure::Requests(), 1u);
        EXPECT_EQ(strip.Count(), 100);
        // Exactly the announced number, so the room was taken once from the count and not grown
        // point by point. The shortest point, <x/>7<y/>1, has ten code units; a limit based on the
        // text's length that assumed longer points would reserve too little here.
        EXPECT_EQ(strip.Capacity(), 100);
    }
}

TEST(PointStripDocumentTest, CountTheTextCannotHoldReservesNoMoreThanTheText) {
    const char16_t* document = u"<p xy=\"2000000000\"><x>1</x><y>2</y></p>";
    CXmlParser parser(document);
    ASSERT_TRUE(parser.Next());
    CPointStrip strip(0);
    EXPECT_EQ(strip.Deserialize(&parser, u"p"), E_FAIL);
    // At ten code units for the shortest point, the rest of this text has room for about two, so
    // the announced 2000000000 must not decide the storage.
    EXPECT_LE(strip.Capacity(), 3) << "21 code units after the start tag";
    EXPECT_EQ(strip.Count(), 1);
}

TEST(PointStripDocumentTest, RefusedReservationIsOutOfMemory) {
    CXmlParser parser(u"<p xy=\"1\"><x>1</x><y>2</y></p>!");
    ASSERT_TRUE(parser.Next());
    CPointStrip strip(0);
    HRESULT status = S_OK;
    {
        // The refusal ends with this block, so the checks below may allocate again.
        const test::CScopedAllocationFailure refuse;
        status = strip.Deserialize(&parser, u"p");
    }
    EXPECT_EQ(status, E_OUTOFMEMORY);
    EXPECT_EQ(strip.Count(), 0);
    // Even without storage for the point, the parser is taken past the element, as after a
    // successful read.
    EXPECT_EQ(parser.Current().ContentsView(), u"!");
}

TEST(PointStripDocumentTest, WrittenStripReadsBack) {
    // Each value has at most six significant digits, so its text reads back as the same double and
    // the comparison can be exact. A value such as 1234567 would come back as 1234570.
    const double xy[] = {0, 0, 4, 0, 4, 3, -1.5, 1e-05, 123456, 0.25};
    const CPointStrip strip(xy, 5);
    CRecordingStream stream;
    ASSERT_EQ(strip.Serialize(&stream, u"p"), S_OK);
    const std::u16string document = stream.Text();
    CXmlParser parser(document.c_str());
    ASSERT_TRUE(parser.Next());
    CPointStrip read;
    EXPECT_EQ(read.Deserialize(&parser, u"p"), S_OK);
    EXPECT_EQ(Points(read), Points(strip));
    EXPECT_FALSE(parser.Next());
}

} // namespace
} // namespace zeph
