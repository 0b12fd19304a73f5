#include <ZephSelection/platform/MemoryStream.h>
#include <ZephSelection/sets/GeometrySet.h>
#include <ZephSelection/sets/GeometrySetEnumerator.h>
#include <ZephSelection/shapes/GeometryCircle.h>
#include <ZephSelection/shapes/GeometryPolygon.h>
#include <ZephSelection/shapes/GeometryPolyline.h>
#include <ZephSelection/shapes/GeometryRectangle.h>
#include <ZephSelection/xml/XmlParser.h>

#include "support/HeapCounter.h"
#include "support/RecordingStream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace zeph {
namespace {

using test::CRecordingStream;
using test::CRefusal;
using test::SweepAllocations;
using test::WriteBehaviour;

const char16_t* const kWorkedExample =
    u"<GeometrySet><c><x>1.5</x><y>-2</y><radius>0.25</radius></c><r><x1>0</x1><y1>0</y1><x2>"
    u"10</x2><y2>5</y2></r><p xy=\"3\"><x>0</x><y>0</y><x>4</x><y>0</y><x>4</x><y>3</y></p></"
    u"GeometrySet>";

// The circle, rectangle and polygon of the document above, in that order.
void AddWorkedExample(CGeometrySet& set) {
    const double vertices[] = {0, 0, 4, 0, 4, 3};
    ASSERT_TRUE(set.Add(*new CGeometryCircle(1.5, -2, 0.25)));
    ASSERT_TRUE(set.Add(*new CGeometryRectangle(0, 0, 10, 5)));
    ASSERT_TRUE(set.Add(*new CGeometryPolygon(vertices, 3)));
}

// Each member of `read` equals the member of `expected` at the same place, and the counts
// agree.
void ExpectSameMembers(const CGeometrySet& read, const CGeometrySet& expected) {
    ASSERT_EQ(read.Count(), expected.Count());
    CGeometrySetEnumerator readMembers(&read);
    CGeometrySetEnumerator expectedMembers(&expected);
    while (expectedMembers.Next()) {
        ASSERT_TRUE(readMembers.Next());
        EXPECT_EQ(readMembers.Current().Type(), expectedMembers.Current().Type());
        EXPECT_TRUE(readMembers.Current().Equals(expectedMembers.Current()));
    }
    EXPECT_FALSE(readMembers.Next());
}

TEST(GeometrySetDocumentTest, WorkedExampleIsWrittenPieceByPiece) {
    CGeometrySet set;
    AddWorkedExample(set);
    CRecordingStream stream;
    EXPECT_EQ(set.Serialize(&stream, nullptr), S_OK);

    const std::vector<std::u16string> pieces = {u"<GeometrySet>",
                                                u"<c>",
                                                u"<x>",
                                                u"1.5",
                                                u"</x>",
                                                u"<y>",
                                                u"-2",
                                                u"</y>",
                                                u"<radius>",
                                                u"0.25",
                                                u"</radius>",
                                                u"</c>",
                                                u"<r>",
                                                u"<x1>",
                                                u"0",
                                                u"</x1>",
                                                u"<y1>",
                                                u"0",
                                                u"</y1>",
                                                u"<x2>",
                                                u"10",
                                                u"</x2>",
                                                u"<y2>",
                                                u"5",
                                                u"</y2>",
                                                u"</r>",
                                                u"<p xy=\"3\">",
                                                u"<x>",
                                                u"0",
                                                u"</x>",
                                                u"<y>",
                                                u"0",
                                                u"</y>",
                                                u"<x>",
                                                u"4",
                                                u"</x>",
                                                u"<y>",
                                                u"0",
                                                u"</y>",
                                                u"<x>",
                                                u"4",
                                                u"</x>",
                                                u"<y>",
                                                u"3",
                                                u"</y>",
                                                u"</p>",
                                                u"</GeometrySet>"};
    ASSERT_EQ(pieces.size(), 47u);
    ASSERT_EQ(stream.WriteCount(), pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(stream.PieceText(i), pieces[i]);
        EXPECT_EQ(stream.RequestedSize(i), 2 * pieces[i].size());
    }
    EXPECT_EQ(stream.Text(), kWorkedExample);
    const std::vector<unsigned char> bytes = stream.Bytes();
    ASSERT_EQ(bytes.size(), 368u);
    EXPECT_EQ(std::u16string(kWorkedExample).size(), 184u);
    const unsigned char first[] = {0x3C, 0x00, 0x47, 0x00, 0x65, 0x00};
    EXPECT_TRUE(std::equal(std::begin(first), std::end(first), bytes.begin()));
}

TEST(GeometrySetDocumentTest, WorkedExampleReadsBackInOrder) {
    CXmlParser parser(kWorkedExample);
    ASSERT_TRUE(parser.Next());
    CGeometrySet read;
    EXPECT_EQ(read.Deserialize(&parser, nullptr), S_OK);
    CGeometrySet expected;
    AddWorkedExample(expected);
    ExpectSameMembers(read, expected);
    // The reader's last step went past the set's end tag, the end of the text.
    EXPECT_EQ(parser.Position(), 183);
    EXPECT_EQ(parser.Current().ContentsView(), u"</GeometrySet>");
    EXPECT_FALSE(parser.Next());
}

TEST(GeometrySetDocumentTest, ShortNumberWriteClosesEveryOpenElement) {
    const struct {
        const char* name;
        std::size_t write;
        ULONG partBytes;
        std::size_t writes;
        const char16_t* text;
    } cases[] = {
        {"circle's x", 3, 2, 7, u"<GeometrySet><c><x>1</x></c></GeometrySet>"},
        {"circle's x taken not at all", 3, 0, 7, u"<GeometrySet><c><x></x></c></GeometrySet>"},
        {"polygon's last y", 43, 0, 47,
         u"<GeometrySet><c><x>1.5</x><y>-2</y><radius>0.25</radius></c><r><x1>0</x1><y1>0</y1>"
         u"<x2>10</x2><y2>5</y2></r><p xy=\"3\"><x>0</x><y>0</y><x>4</x><y>0</y><x>4</x><y></y>"
         u"</p></GeometrySet>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CGeometrySet set;
        AddWorkedExample(set);
        CRecordingStream stream;
        stream.SetBehaviour(c.write, WriteBehaviour::TakePart, c.partBytes);
        EXPECT_EQ(set.Serialize(&stream, nullptr), E_OUTOFMEMORY);
        EXPECT_EQ(stream.WriteCount(), c.writes);
        EXPECT_EQ(stream.Text(), c.text);
    }
}

// A set holding each of the four kinds once; the polyline has more vertices than a new strip
// has room for, so that reading it must make room.
void AddEveryKind(CGeometrySet& set) {
    AddWorkedExample(set);
    std::vector<double> vertices;
    for (int i = 0; i < 17; ++i) {
        vertices.insert(vertices.end(), {i * 0.5, i - 8.25});
    }
    ASSERT_TRUE(set.Add(*new CGeometryPolyline(vertices.data(), 17)));
}

// A document reported written is one that reads back: whichever single write the stream takes
// short (refused, cut, or its count not reported), the set reports a failure; a stream that
// takes every write whole, whatever status it returns, gets the same bytes, which read back
// equal to the set.
TEST(GeometrySetDocumentTest, EveryShortWriteFailsTheSetAndWholeWritesReadBack) {
    CGeometrySet set;
    AddEveryKind(set);
    CMemoryStream whole;
    ASSERT_EQ(set.Serialize(&whole, nullptr), S_OK);
    CRecordingStream counted;
    ASSERT_EQ(set.Serialize(&counted, nullptr), S_OK);
    const std::size_t writes = counted.WriteCount();
    ASSERT_EQ(writes, 151u);

    const struct {
        const char* name;
        WriteBehaviour behaviour;
    } shortWrites[] = {
        {"refused", WriteBehaviour::Refuse},
        {"cut to one byte", WriteBehaviour::TakePart},
        {"count not reported", WriteBehaviour::ReportNothing},
    };
    for (const auto& shortWrite : shortWrites) {
        for (std::size_t k = 0; k < writes; ++k) {
            SCOPED_TRACE(std::string(shortWrite.name) + " at write " + std::to_string(k));
            CRecordingStream stream;
            stream.SetBehaviour(k, shortWrite.behaviour, 1);
            EXPECT_EQ(set.Serialize(&stream, nullptr), E_OUTOFMEMORY);
        }
    }

    CRecordingStream failingWhole;
    failingWhole.SetDefaultBehaviour(WriteBehaviour::FailWhole);
    EXPECT_EQ(set.Serialize(&failingWhole, nullptr), S_OK);
    EXPECT_EQ(failingWhole.Bytes(), whole.Bytes());
    EXPECT_EQ(counted.Bytes(), whole.Bytes());

    CXmlParser parser(whole.Text().c_str());
    ASSERT_TRUE(parser.Next());
    CGeometrySet read;
    EXPECT_EQ(read.Deserialize(&parser, nullptr), S_OK);
    ExpectSameMembers(read, set);
}

// Whichever allocation is refused while a set is written, into the library's memory stream or
// for the tags of a long set name, the write reports a failure (E_OUTOFMEMORY, or
// std::bad_alloc for a tag that cannot be formatted); once nothing is refused the document is
// the one written before.
TEST(GeometrySetDocumentTest, EveryRefusedAllocationWhileWritingFailsTheWrite) {
    CGeometrySet set;
    AddEveryKind(set);
    const std::u16string longName(200, u'n');
    const struct {
        const char* name;
        const char16_t* setName;
    } cases[] = {{"default name", nullptr}, {"long name", longName.c_str()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMemoryStream expected;
        ASSERT_EQ(set.Serialize(&expected, c.setName), S_OK);
        const std::size_t allocations = SweepAllocations([&](CRefusal& refusal) {
            CMemoryStream stream;
            HRESULT status = E_FAIL;
            refusal.Run([&] { status = set.Serialize(&stream, c.setName); });
            if (!refusal.Refused()) {
                EXPECT_EQ(status, S_OK);
                EXPECT_EQ(stream.Bytes(), expected.Bytes());
            } else if (!refusal.Threw()) {
                EXPECT_EQ(status, E_OUTOFMEMORY);
            }
        });
        EXPECT_GT(allocations, 0u);
    }
}

// Whichever allocation is refused while a set is read, the read fails as documented: a shape
// or the set's room for it raises std::bad_alloc, a strip's points give E_OUTOFMEMORY (or are
// made room for again, and the read completes). The set
// keeps, in order, the shapes read before, nothing leaks, and the parser stands past the set.
TEST(GeometrySetDocumentTest, EveryRefusedAllocationWhileReadingLeavesTheSetWhole) {
    CGeometrySet set;
    AddEveryKind(set);
    CMemoryStream written;
    ASSERT_EQ(set.Serialize(&written, nullptr), S_OK);
    const std::u16string text = written.Text();
    std::size_t outOfMemory = 0;
    std::size_t threw = 0;
    const std::size_t allocations = SweepAllocations([&](CRefusal& refusal) {
        CXmlParser parser(text.c_str());
        ASSERT_TRUE(parser.Next());
        CGeometrySet read;
        HRESULT status = E_FAIL;
        refusal.Run([&] { status = read.Deserialize(&parser, nullptr); });
        EXPECT_EQ(parser.Current().ContentsView(), u"</GeometrySet>");
        EXPECT_FALSE(parser.Next()) << "the parser stands past the set's end tag";
        // A new strip's first buffer may be refused: its reader obtains one all the same.
        if (!refusal.Refused() || (!refusal.Threw() && status == S_OK)) {
            EXPECT_EQ(status, S_OK);
            ExpectSameMembers(read, set);
            return;
        }
        if (refusal.Threw()) {
            ++threw;
        } else {
            EXPECT_EQ(status, E_OUTOFMEMORY);
            ++outOfMemory;
        }
        ASSERT_LT(read.Count(), set.Count());
        CGeometrySetEnumerator readMembers(&read);
        CGeometrySetEnumerator originals(&set);
        while (readMembers.Next()) {
            ASSERT_TRUE(originals.Next());
            EXPECT_TRUE(readMembers.Current().Equals(originals.Current()));
        }
    });
    EXPECT_GT(allocations, 0u);
    EXPECT_GT(threw, 0u);
    EXPECT_GT(outOfMemory, 0u);
}

// The readers see only the nodes the host's parser options leave: what an option passes over
// is harmless anywhere in the document, and the same text without the option is out of place.
TEST(GeometrySetDocumentTest, HostOptionsDecideWhatIsOutOfPlace) {
    const struct {
        const char* name;
        const char16_t* document;
        std::uint32_t options;
        HRESULT status;
        long count;
    } cases[] = {
        {"white space between shapes, kept",
         u"<GeometrySet><c><x>1</x><y>2</y><radius>3</radius></c>\n<p xy=\"0\"></p></GeometrySet>"
         u"<after/>",
         0, E_INVALIDARG, 1},
        {"white space between shapes, skipped",
         u"<GeometrySet><c><x>1</x><y>2</y><radius>3</radius></c>\n<p xy=\"0\"></p></GeometrySet>"
         u"<after/>",
         XmlOptionSkipWhitespaceText, S_OK, 2},
        {"white space between numbers, kept",
         u"<GeometrySet><c> <x>1</x> <y>2</y> <radius>3</radius> </c></GeometrySet><after/>", 0,
         E_FAIL, 0},
        {"white space between numbers, skipped",
         u"<GeometrySet><c> <x>1</x> <y>2</y> <radius>3</radius> </c></GeometrySet><after/>",
         XmlOptionSkipWhitespaceText, S_OK, 1},
        {"white space between points, skipped",
         u"<GeometrySet><l xy=\"2\">\r\n <x>1</x>\t<y>2</y> <x>3</x> <y>4</y>\r\n</l></GeometrySet>"
         u"<after/>",
         XmlOptionSkipWhitespaceText, S_OK, 1},
        {"comment between shapes, kept",
         u"<GeometrySet><!-- picked --><p xy=\"0\"></p></GeometrySet><after/>", 0, E_INVALIDARG, 0},
        {"comment between shapes, skipped",
         u"<GeometrySet><!-- picked --><p xy=\"0\"></p></GeometrySet><after/>",
         XmlOptionSkipComments, S_OK, 1},
        {"comment between numbers, skipped",
         u"<GeometrySet><c><x>1</x><!-- y --><y>2</y><radius>3</radius></c></GeometrySet><after/>",
         XmlOptionSkipComments, S_OK, 1},
        {"instruction inside the set, kept",
         u"<GeometrySet><?host a?><p xy=\"0\"></p></GeometrySet><after/>", 0, E_INVALIDARG, 0},
        {"instruction inside the set, skipped",
         u"<GeometrySet><?host a?><p xy=\"0\"></p></GeometrySet><after/>",
         XmlOptionSkipProcessingInstructions, S_OK, 1},
        {"white space inside a number, kept",
         u"<GeometrySet><c><x> 1 </x><y>\n2\n</y><radius>3</radius></c></GeometrySet><after/>", 0,
         S_OK, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CXmlParser parser(c.document);
        parser.SetOptions(c.options);
        ASSERT_TRUE(parser.Next());
        CGeometrySet set;
        EXPECT_EQ(set.Deserialize(&parser, nullptr), c.status);
        EXPECT_EQ(set.Count(), c.count);
        EXPECT_EQ(parser.Current().ContentsView(), u"<after/>");
    }
}

// A shape in the empty-element form right before the set's end tag: a circle or rectangle
// misses its numbers there, a polygon or polyline without "xy" announces no point. Either way
// the parser ends just past the set.
TEST(GeometrySetDocumentTest, EmptyElementShapeBeforeTheSetsEndTag) {
    const struct {
        const char* name;
        const char16_t* document;
        HRESULT status;
        long count;
    } cases[] = {
        {"circle", u"<GeometrySet><c/></GeometrySet><after/>", E_FAIL, 0},
        {"rectangle", u"<GeometrySet><r/></GeometrySet><after/>", E_FAIL, 0},
        {"polygon", u"<GeometrySet><p/></GeometrySet><after/>", S_OK, 1},
        {"polyline announcing a point", u"<GeometrySet><l xy=\"1\"/></GeometrySet><after/>", E_FAIL,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CXmlParser parser(c.document);
        ASSERT_TRUE(parser.Next());
        CGeometrySet set;
        EXPECT_EQ(set.Deserialize(&parser, nullptr), c.status);
        EXPECT_EQ(set.Count(), c.count);
        EXPECT_EQ(parser.Current().ContentsView(), u"<after/>");
    }
}

// A value with at most six significant digits, which "%g" writes without loss.
double SixDigitValue(std::mt19937& random) {
    const int mantissa = static_cast<int>(random() % 1999999) - 999999;
    const int exponent = static_cast<int>(random() % 25) - 12;
    const std::string text = std::to_string(mantissa) + "e" + std::to_string(exponent);
    return std::strtod(text.c_str(), nullptr);
}

CGeometryMemberObject* RandomShape(std::mt19937& random) {
    auto value = [&random] { return SixDigitValue(random); };
    switch (random() % 4) {
    case 0:
        return new CGeometryCircle(value(), value(), std::abs(value()));
    case 1:
        return new CGeometryRectangle(value(), value(), value(), value());
    default: {
        std::vector<double> xy(2 * (random() % 12));
        for (double& coordinate : xy) {
            coordinate = value();
        }
        const int count = static_cast<int>(xy.size() / 2);
        if (random() % 2 == 0) {
            return new CGeometryPolygon(xy.data(), count);
        }
        return new CGeometryPolyline(xy.data(), count);
    }
    }
}

TEST(GeometrySetDocumentTest, RandomSetsReadBackMemberForMember) {
    std::mt19937 random(5);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        CGeometrySet original;
        for (int n = static_cast<int>(random() % 16); n > 0; --n) {
            CGeometryMemberObject* shape = RandomShape(random);
            if (!original.Add(*shape)) {
                delete shape;
            }
        }
        CMemoryStream stream;
        ASSERT_EQ(original.Serialize(&stream, nullptr), S_OK);
        const std::u16string document = stream.Text();
        CXmlParser parser(document.c_str());
        ASSERT_TRUE(parser.Next());
        CGeometrySet read;
        ASSERT_EQ(read.Deserialize(&parser, nullptr), S_OK);
        ExpectSameMembers(read, original);
        EXPECT_FALSE(parser.Next()) << "the reader ends at the end of the text";
    }
}

} // namespace
} // namespace zeph
