/*
 * Checks the writer that puts XML tags into a stream as UTF-16 bytes, and the two functions that
 * write text between them. A CXmlElementWriter writes its start tag when made and its end tag on
 * Close or, failing that, on destruction, so the nesting of C++ scopes becomes the nesting of
 * elements. WriteFormatted and WriteText pass their text on as one write and return whether the
 * stream reported all of it as taken. A recording stream keeps the pieces and can be told to
 * refuse them; a counting stream, which allocates nothing, serves the tests that watch the heap.
 */
#include "xml/XmlElementWriter.h"

#include <ZephSelection/platform/StatusException.h>

#include "support/HeapCounter.h"
#include "support/RecordingStream.h"
#include "support/StatusAssertions.h"
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace zeph {

using detail::CXmlElementWriter;
using detail::WriteFormatted;
using detail::WriteText;
namespace {

using test::CRecordingStream;
using test::WriteBehaviour;

// The pieces written, each as text, and checks that each write asked for exactly two bytes
// per code unit.
std::vector<std::u16string> Pieces(const CRecordingStream& stream) {
    const std::vector<std::u16string> pieces = stream.PieceTexts();
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_EQ(stream.RequestedSize(i), 2 * pieces[i].size()) << "write " << i;
    }
    return pieces;
}

TEST(XmlElementWriterTest, WritesOneStartAndOneEndTag) {
    struct Case {
        const char* name;
        const char16_t* element;
        // Null and empty both give a tag without a blank; other text follows the name after one
        // blank and is written as it stands.
        const char16_t* attributes;
        std::vector<std::u16string> pieces;
    };
    const Case cases[] = {
        {"no attributes", u"GeometrySet", nullptr, {u"<GeometrySet>", u"</GeometrySet>"}},
        {"empty attributes", u"p", u"", {u"<p>", u"</p>"}},
        {"attributes", u"p", u"xy=\"3\"", {u"<p xy=\"3\">", u"</p>"}},
        {"markup in the name", u"a<b", nullptr, {u"<a<b>", u"</a<b>"}},
        {"empty name", u"", nullptr, {u"<>", u"</>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRecordingStream stream;
        { const CXmlElementWriter writer(&stream, c.element, c.attributes); }
        // The writer's scope has ended by now, so its destructor has already added the end tag.
        EXPECT_EQ(Pieces(stream), c.pieces);
    }
}

TEST(XmlElementWriterTest, BytesAreLittleEndianWithoutTerminator) {
    CRecordingStream stream;
    { const CXmlElementWriter writer(&stream, u"GeometrySet"); }
    ASSERT_EQ(stream.WriteCount(), 2u);
    // `<GeometrySet>` has 13 units and so 26 bytes, its end tag 14 units and 28 bytes; a
    // terminating zero would add two to each.
    EXPECT_EQ(stream.Piece(0).size(), 26u);
    EXPECT_EQ(stream.Piece(1).size(), 28u);
    EXPECT_EQ(stream.Piece(0)[0], 0x3C);
    EXPECT_EQ(stream.Piece(0)[1], 0x00);
    CRecordingStream wide;
    { const CXmlElementWriter writer(&wide, u"\u20AC"); }
    // U+20AC is stored with its low byte first, as AC 20.
    const std::vector<unsigned char> expected = {0x3C, 0x00, 0xAC, 0x20, 0x3E, 0x00};
    EXPECT_EQ(wide.Piece(0), expected);
}

TEST(XmlElementWriterTest, NestedElementsCloseInnermostFirstOnEveryExit) {
    CRecordingStream stream;
    try {
        const CXmlElementWriter outer(&stream, u"GeometrySet");
        const CXmlElementWriter inner(&stream, u"p", u"xy=\"1\"");
        ASSERT_TRUE(WriteFormatted(&stream, u"%g", 2.5));
        // Unwinding destroys `inner` before `outer`, the reverse of the order in which they were
        // made, and so closes the elements correctly without a handler inside the scope.
        throw std::runtime_error("leaving early");
    } catch (const std::runtime_error&) {
    }
    const std::vector<std::u16string> expected = {u"<GeometrySet>", u"<p xy=\"1\">", u"2.5",
                                                  u"</p>", u"</GeometrySet>"};
    EXPECT_EQ(Pieces(stream), expected);
}

// The writer itself attempts every tag; it reports through Opened and Close whether the
// stream took them whole, judged by the reported count alone.
TEST(XmlElementWriterTest, EveryTagIsAttemptedAndJudgedByItsReportedCount) {
    const struct {
        const char* name;
        WriteBehaviour behaviour;
        bool whole;
    } cases[] = {
        {"refused", WriteBehaviour::Refuse, false},
        {"taken in part", WriteBehaviour::TakePart, false},
        {"reported nothing", WriteBehaviour::ReportNothing, false},
        {"whole with a failure status", WriteBehaviour::FailWhole, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CRecordingStream stream;
        stream.SetDefaultBehaviour(c.behaviour, 2);
        // The writes are, in order, `<a>`, `<b>`, `</b>` from Close and `</a>` from the
        // destructor. Write 1 alone is accepted, so in the failing cases `inner` opens inside an
        // element whose own start tag did not get through.
        stream.SetBehaviour(1, WriteBehaviour::Accept);
        bool outerOpened = false;
        bool innerOpened = false;
        bool innerClosed = false;
        {
            const CXmlElementWriter outer(&stream, u"a");
            CXmlElementWriter inner(&stream, u"b");
            outerOpened = outer.Opened();
            innerOpened = inner.Opened();
            innerClosed = inner.Close();
            // False here means that nothing was left to write, even where the first Close
            // succeeded. The destructor of `inner` adds no further tag either, or the count below
            // would be 5.
            EXPECT_FALSE(inner.Close()) << "a second close writes nothing";
        }
        ASSERT_EQ(stream.WriteCount(), 4u) << "every tag was still attempted";
        EXPECT_EQ(stream.RequestedSize(0), 6u);
        EXPECT_EQ(stream.PieceText(1), u"<b>");
        EXPECT_EQ(stream.RequestedSize(2), 8u);
        EXPECT_EQ(stream.RequestedSize(3), 8u);
        // In the last case the stream returns a failure status but reports the full count, and the
        // tag still counts as written.
        EXPECT_EQ(outerOpened, c.whole);
        EXPECT_TRUE(innerOpened);
        EXPECT_EQ(innerClosed, c.whole);
    }
}

TEST(XmlElementWriterTest, BadArgumentsWriteNothing) {
    CRecordingStream stream;
    EXPECT_TRUE(
        test::RaisesStatus([&] { const CXmlElementWriter writer(&stream, nullptr, u"x=\"1\""); },
                           E_INVALIDARG, "null or mistyped argument for %s in a format"));
    // The exception leaves the constructor, so no writer exists whose destructor could write an
    // end tag.
    EXPECT_EQ(stream.WriteCount(), 0u) << "no start tag, and no end tag owed";
    { const CXmlElementWriter writer(nullptr, u"a"); }
    // A null stream, unlike a null name, raises nothing: the writer above is made and destroyed
    // quietly, and the function returns false.
    EXPECT_FALSE(WriteFormatted(nullptr, u"%d", 1));
}

TEST(XmlElementWriterTest, WriteFormattedJudgesOnlyTheReportedCount) {
    struct Case {
        const char* name;
        WriteBehaviour behaviour;
        bool result;
    };
    const Case cases[] = {
        {"accepted", WriteBehaviour::Accept, true},
        {"refused", WriteBehaviour::Refuse, false},
        {"taken in part", WriteBehaviour::TakePart, false},
        {"reported nothing", WriteBehaviour::ReportNothing, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRecordingStream stream;
        stream.SetBehaviour(0, c.behaviour, 2);
        EXPECT_EQ(WriteFormatted(&stream, u"%g", -1.25), c.result);
        // After a partial write the stream holds the beginning of the text, and a false result
        // does not tell the caller how much of it.
        ASSERT_EQ(stream.WriteCount(), 1u) << "the rest is not written again";
        // The text is `-1.25`, 5 units of two bytes.
        EXPECT_EQ(stream.RequestedSize(0), 10u);
    }
}

TEST(XmlElementWriterTest, EmptyTextIsOneWriteOfZeroBytes) {
    CRecordingStream stream;
    EXPECT_TRUE(WriteFormatted(&stream, u""));
    ASSERT_EQ(stream.WriteCount(), 1u);
    EXPECT_EQ(stream.RequestedSize(0), 0u);
    CRecordingStream silent;
    silent.SetDefaultBehaviour(WriteBehaviour::ReportNothing);
    // Success means that the reported count equals the requested one, so a stream that reports
    // nothing passes here, while it fails with the non-empty text of the previous test.
    EXPECT_TRUE(WriteFormatted(&silent, u"%s", u"")) << "zero bytes asked, zero reported";
}

TEST(XmlElementWriterTest, WriteTextWritesARunAsOnePiece) {
    CRecordingStream stream;
    const char16_t units[] = u"12.5e3";
    // The length alone ends the run: 4 of the 6 units are written, so the text needs no
    // terminating zero at that point.
    EXPECT_TRUE(WriteText(&stream, units, 4));
    // A null pointer is accepted for an empty run and refused below as soon as the length is 1.
    EXPECT_TRUE(WriteText(&stream, nullptr, 0));
    ASSERT_EQ(stream.WriteCount(), 2u);
    EXPECT_EQ(stream.PieceText(0), u"12.5");
    EXPECT_EQ(stream.RequestedSize(1), 0u);
    EXPECT_TRUE(test::RaisesStatus([&] { WriteText(&stream, nullptr, 1); }, E_INVALIDARG,
                                   "null written text"));
    // The length is checked before the units are touched, as `units` is far shorter than it
    // claims. 2^31 units would make 2^32 bytes, one more than a 32-bit `ULONG` can hold, while
    // 2^31 - 1 units still fit.
    EXPECT_TRUE(test::RaisesStatus([&] { WriteText(&stream, units, std::size_t{1} << 31); },
                                   E_INVALIDARG, "written text longer than 2^31 - 1 code units"));
    EXPECT_EQ(stream.WriteCount(), 2u);
}

// RefusedLongTagPassesOutAndWritesNothing shows that a name of 500 units already needs the heap,
// so this one does too; its tags must still arrive as one write each.
TEST(XmlElementWriterTest, LongNamesAreWrittenWhole) {
    const std::u16string name(1000, u'n');
    CRecordingStream stream;
    { const CXmlElementWriter writer(&stream, name.c_str(), u"k=\"v\""); }
    const std::vector<std::u16string> expected = {u"<" + name + u" k=\"v\">", u"</" + name + u">"};
    EXPECT_EQ(Pieces(stream), expected);
}

// Counts bytes without storing them, so that it allocates nothing itself.
class CCountingStream : public CWriteOnlyStream {
public:
    HRESULT ZEPH_COM_CALL Write(const void*, ULONG size, ULONG* written) override {
        bytes += size;
        ++writes;
        if (written != nullptr) {
            *written = size;
        }
        return S_OK;
    }
    std::size_t bytes = 0;
    std::size_t writes = 0;
};

TEST(XmlElementWriterTest, TagsAndNumbersAllocateNothing) {
    CCountingStream stream;
    bool written = false;
    const test::CHeapCounter counter;
    {
        const CXmlElementWriter set(&stream, u"GeometrySet");
        const CXmlElementWriter strip(&stream, u"p", u"xy=\"1\"");
        const CXmlElementWriter x(&stream, u"x");
        // The second number is written only when the first succeeded, so `written` covers both.
        written = WriteFormatted(&stream, u"%g", -1.2345678e-300) &&
                  WriteFormatted(&stream, u"%d", -2147483647);
    }
    // Read before the expectations, which may allocate on this thread themselves while the counter
    // is alive.
    const std::size_t allocations = counter.Allocations();
    EXPECT_TRUE(written);
    EXPECT_EQ(allocations, 0u);
    // Three start tags, two numbers and three end tags.
    EXPECT_EQ(stream.writes, 8u);
}

TEST(XmlElementWriterTest, RefusedLongTagPassesOutAndWritesNothing) {
    // Made before the counter, which would refuse the allocation of this string as well.
    const std::u16string name(500, u'n');
    CCountingStream stream;
    {
        const test::CHeapCounter counter(0);
        // The tag is put together in full before the stream is called, so a refused allocation
        // leaves no half tag behind.
        EXPECT_THROW(CXmlElementWriter(&stream, name.c_str()), std::bad_alloc);
        EXPECT_THROW(WriteFormatted(&stream, u"%s", name.c_str()), std::bad_alloc);
    }
    // Checked after the counter's scope, when allocations succeed again.
    EXPECT_EQ(stream.writes, 0u);
}

} // namespace
} // namespace zeph
