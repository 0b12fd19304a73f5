/*
 * Checks that numbers are written as elements such as <x>1.5</x> and read back from them. The
 * writing tests use a stream that records each piece and can be told to refuse or shorten one. The
 * reading tests first step a parser onto its first node, then check the result, the value and the
 * node the parser stands on afterwards. The last test joins both halves by parsing what was
 * written.
 */
#include "persistence/NumberElement.h"

#include "support/CaseName.h"
#include "support/NumberContentCases.h"
#include "support/RecordingStream.h"

#include <ZephSelection/xml/XmlParser.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace zeph {

using detail::CNumberElementWriter;
using detail::CNumberTarget;
using detail::ReadNumberElement;
using detail::ReadNumberElements;
using detail::WriteNumberElement;
namespace {

using test::CRecordingStream;
using test::Narrow;
using test::WriteBehaviour;

TEST(NumberElementTest, WritesStartTagNumberAndEndTagAsThreePieces) {
    CRecordingStream stream;
    EXPECT_TRUE(WriteNumberElement(&stream, u"radius", 0.25));
    ASSERT_EQ(stream.WriteCount(), 3u);
    EXPECT_EQ(stream.PieceText(0), u"<radius>");
    EXPECT_EQ(stream.PieceText(1), u"0.25");
    // Sizes are in bytes: "0.25" is four UTF-16 units of two bytes, with no terminator written.
    EXPECT_EQ(stream.RequestedSize(1), 8u);
    EXPECT_EQ(stream.PieceText(2), u"</radius>");
}

TEST(NumberElementTest, WritesNumbersAsPrintfG) {
    // The form is that of %g with six significant digits. 999999.5 rounds up to seven digits and
    // so turns to an exponent, while 123456 still fits. Small numbers stay in fixed form down to
    // 0.0001, and 0.00001 becomes 1e-05.
    const struct {
        double value;
        const char16_t* text;
    } cases[] = {
        {1234567, u"1.23457e+06"},
        {999999.5, u"1e+06"},
        {123456, u"123456"},
        {0.0001, u"0.0001"},
        {-0.0, u"-0"},
        {3.14159265, u"3.14159"},
        {10, u"10"},
        {0.00001, u"1e-05"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.text));
        CRecordingStream stream;
        EXPECT_TRUE(WriteNumberElement(&stream, u"x", c.value));
        EXPECT_EQ(stream.Text(), u"<x>" + std::u16string(c.text) + u"</x>");
    }
}

// Every piece is judged by the count the stream reports, never by its status; after a short
// start tag the number is not written, and the end tag is written on every path.
TEST(NumberElementTest, EveryPiecesReportedCountDecides) {
    // The write index picks the piece: 0 is the start tag, 1 the number, 2 the end tag. partBytes
    // counts bytes, so 2 lets one character through and "1.5" arrives as "1". When the start tag's
    // count falls short only two writes follow in all, even if the stream did store the whole tag.
    const struct {
        const char* name;
        std::size_t write;
        WriteBehaviour behaviour;
        ULONG partBytes;
        bool result;
        std::size_t writes;
        const char16_t* text;
    } cases[] = {
        {"number refused", 1, WriteBehaviour::Refuse, 0, false, 3, u"<x></x>"},
        {"number taken in part", 1, WriteBehaviour::TakePart, 2, false, 3, u"<x>1</x>"},
        {"number count not reported", 1, WriteBehaviour::ReportNothing, 0, false, 3, u"<x>1.5</x>"},
        {"start tag refused", 0, WriteBehaviour::Refuse, 0, false, 2, u"</x>"},
        {"start tag taken in part", 0, WriteBehaviour::TakePart, 2, false, 2, u"<</x>"},
        {"end tag refused", 2, WriteBehaviour::Refuse, 0, false, 3, u"<x>1.5"},
        {"start tag count not reported", 0, WriteBehaviour::ReportNothing, 0, false, 2, u"<x></x>"},
        {"whole, status a failure", 1, WriteBehaviour::FailWhole, 0, true, 3, u"<x>1.5</x>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CRecordingStream stream;
        stream.SetBehaviour(c.write, c.behaviour, c.partBytes);
        EXPECT_EQ(WriteNumberElement(&stream, u"x", 1.5), c.result);
        EXPECT_EQ(stream.WriteCount(), c.writes) << "the end tag is written on every path";
        EXPECT_EQ(stream.Text(), c.text);
    }
}

TEST(NumberElementTest, StreamThatAcceptsNothingStillGetsTheEndTag) {
    CRecordingStream stream;
    stream.SetDefaultBehaviour(WriteBehaviour::Refuse);
    EXPECT_FALSE(WriteNumberElement(&stream, u"y", 2));
    ASSERT_EQ(stream.WriteCount(), 2u);
    // "<y>" is three units or 6 bytes, and "</y>" is four units or 8 bytes, so the two sizes show
    // that the number was left out between the tags.
    EXPECT_EQ(stream.RequestedSize(0), 6u);
    EXPECT_EQ(stream.RequestedSize(1), 8u);
}

// The writer formats its tags once and writes the same pieces for every number.
TEST(NumberElementTest, OneWriterWritesARunOfNumbers) {
    const CNumberElementWriter writer(u"x");
    CRecordingStream stream;
    EXPECT_TRUE(writer.Write(&stream, 1) && writer.Write(&stream, -2.5));
    EXPECT_EQ(stream.Text(), u"<x>1</x><x>-2.5</x>");
    EXPECT_EQ(stream.WriteCount(), 6u);
    // A null stream is answered with false and not dereferenced.
    EXPECT_FALSE(writer.Write(nullptr, 1));
}

// Reads the element "x" from `document` after one step of a fresh parser, and reports where
// the parser stands afterwards.
struct ReadCase {
    const char* name;
    const char16_t* document;
    bool result;
    double value;
    std::int32_t position; // index of the current node's last code unit afterwards
    const char16_t* current;
};

class NumberElementReadTest : public testing::TestWithParam<ReadCase> {};

TEST_P(NumberElementReadTest, ReadsAndLeavesTheParserPastTheElement) {
    const ReadCase& c = GetParam();
    CXmlParser parser(c.document);
    // Reading starts from the parser's current node, so one step is needed first to stand on the
    // document's first node.
    ASSERT_TRUE(parser.Next());
    // No document here contains -7, so finding it afterwards shows that a failed read left the
    // caller's value alone.
    double value = -7.0;
    EXPECT_EQ(ReadNumberElement(&parser, u"x", value), c.result);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(parser.Position(), c.position);
    EXPECT_EQ(parser.Current().ContentsView(), c.current);
}

// Only a start tag of the exact name moves the parser. After that a wrong node does not stop it at
// once: in "<x>1</z></x><y>" it goes on past </x> to <y>, whose last unit is 14. In the nested
// case the inner </x> ends the search, and one more step lands on the outer one. Without a
// following node the parser stays on the last.
const ReadCase readCases[] = {
    {"end of text after the element", u"<x>2</x>", true, 2, 7, u"</x>"},
    {"other name, unmoved", u"<y>1</y>", false, -7, 2, u"<y>"},
    {"end tag, unmoved", u"</x><x>1</x>", false, -7, 3, u"</x>"},
    {"text, unmoved", u"1<x>1</x>", false, -7, 0, u"1"},
    {"other end tag after the text", u"<x>1</z></x><y>", false, -7, 14, u"<y>"},
    {"text ends the document", u"<x>1", false, -7, 3, u"1"},
    {"no end tag", u"<x>1<y>", false, -7, 6, u"<y>"},
    {"nested element of the same name", u"<x><x>1</x></x><y>", false, -7, 14, u"</x>"},
    {"name compared exactly", u"<X>1</X>", false, -7, 2, u"<X>"},
    {"empty-element tag takes the following text", u"<x/>5<y>", true, 5, 7, u"<y>"},
};

INSTANTIATE_TEST_SUITE_P(Documents, NumberElementReadTest, testing::ValuesIn(readCases),
                         test::CaseName<ReadCase>);

TEST(NumberElementTest, ContentRules) {
    for (const test::CNumberContentCase& c : test::kNumberContentCases) {
        SCOPED_TRACE(c.name);
        const std::u16string document = u"<x>" + test::Widen(c.content) + u"</x><y>";
        CXmlParser parser(document.c_str());
        ASSERT_TRUE(parser.Next());
        double value = -7.0;
        EXPECT_EQ(ReadNumberElement(&parser, u"x", value), c.accepted);
        EXPECT_EQ(value, c.accepted ? c.value : -7.0);
        // The <y> added after the element gives the parser a node to land on. It must get there
        // whether the content was accepted or not, so the position is the document's last index.
        EXPECT_EQ(parser.Position(), static_cast<std::int32_t>(document.size()) - 1);
        EXPECT_EQ(parser.Current().ContentsView(), u"<y>");
    }
}

TEST(NumberElementTest, RunsOfElementsReadAsOneByOne) {
    // Read as a run, elements that stand as the writer writes them are matched in the text
    // itself; every other text is read node by node. Either way the values, the result and
    // where the parser stands must be those of reading the elements one by one.
    const char16_t* documents[] = {
        u"<x>1.5</x><y>2</y><z>",    u"<x>1.5</x><y>2</y>",    u"<x>1e5</x><y>-0</y><z/>",
        u"<x> </x><y>2</y><z>",      u"<x></x><y>2</y><z>",    u"<x>1</x> <y>2</y><z>",
        u"<x>1</x><!--c--><y>2</y>", u"<x>1</x><y>2</y> <z>",  u"<x>1</x><y>2</y><!--c--><z>",
        u"<x>1</x><y>2</y><?p?><z>", u"<x>1>2</x><y>2</y><z>", u"<x>1</x ><y>2</y><z>",
        u"<x>1</y><y>2</y><z>",      u"<x>1</x><x>2</x><z>",   u"<xx>1</xx><y>2</y><z>",
        u"<x>1</x><y>2</y",          u"<x>1</x><y>2",          u"<x/>5<y>2</y><z>",
        u"<x>\t1</x><y>2 </y><z>",   u"<x>1</x><y>2</y> ",     u"<x>1<!--c--></x><y>2</y>",
    };
    for (const char16_t* document : documents) {
        // Goes through every combination of the three lowest option bits, since options may change
        // which nodes the parser reports.
        for (std::uint32_t options = 0; options < 8; ++options) {
            SCOPED_TRACE(testing::Message() << Narrow(document) << ", options " << options);
            CXmlParser byNodes(document);
            CXmlParser asRun(document);
            byNodes.SetOptions(options);
            asRun.SetOptions(options);
            ASSERT_TRUE(byNodes.Next() && asRun.Next());
            double expected[] = {-7, -7};
            // The && stops after a failed first element, so the second value stays at -7. The run
            // must do the same and leave its second target untouched.
            const bool expectedResult = ReadNumberElement(&byNodes, u"x", expected[0]) &&
                                        ReadNumberElement(&byNodes, u"y", expected[1]);
            double values[] = {-7, -7};
            const CNumberTarget targets[] = {{u"x", &values[0]}, {u"y", &values[1]}};
            EXPECT_EQ(ReadNumberElements(&asRun, targets, 2), expectedResult);
            EXPECT_EQ(values[0], expected[0]);
            EXPECT_EQ(values[1], expected[1]);
            EXPECT_EQ(asRun.Position(), byNodes.Position());
            EXPECT_EQ(asRun.Current().Type(), byNodes.Current().Type());
            // Compared as offsets into each parser's own text, since raw pointers would match only
            // if both parsers shared one buffer.
            EXPECT_EQ(asRun.Current().Start(),
                      asRun.Text().data() + (byNodes.Current().Start() - byNodes.Text().data()));
            EXPECT_EQ(asRun.Current().ContentsView(), byNodes.Current().ContentsView());
        }
    }
}

TEST(NumberElementTest, WrittenNumbersReadBack) {
    const double values[] = {0.0, -0.0, 1.5, -2, 1234567, 1e-300, 4.94066e-324, 1e308};
    for (const double value : values) {
        SCOPED_TRACE(value);
        CRecordingStream stream;
        ASSERT_TRUE(WriteNumberElement(&stream, u"v", value));
        const std::u16string document = stream.Text();
        CXmlParser parser(document.c_str());
        ASSERT_TRUE(parser.Next());
        // Starts at 1, which is not among the values, so a read that stored nothing would be
        // noticed.
        double read = 1;
        ASSERT_TRUE(ReadNumberElement(&parser, u"v", read));
        // Compared with the text that was written and not with the original, because six digits
        // lose precision: 1234567 is written as 1.23457e+06 and reads back as 1234570.
        EXPECT_EQ(read, std::strtod(Narrow(stream.PieceText(1)).c_str(), nullptr));
        // The sign needs its own check, as -0.0 and 0.0 compare equal.
        EXPECT_EQ(std::signbit(read), std::signbit(value));
    }
}

} // namespace
} // namespace zeph
