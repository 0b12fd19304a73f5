/*
 * Checks a stream that appends each write to one buffer in memory, which can be read as raw bytes
 * or as UTF-16 text. A refused write must report zero bytes and leave the buffer as it was.
 */
#include <ZephSelection/platform/MemoryStream.h>

#include "support/HeapCounter.h"

#include <gtest/gtest.h>

#include <vector>

namespace zeph {
namespace {

TEST(MemoryStreamTest, AppendsWritesAndReportsEveryByte) {
    CMemoryStream stream;
    const char16_t first[] = u"<a>";
    const char16_t second[] = u"</a>";
    ULONG written = 99;
    // Sizes count bytes without the terminating null: three code units make 6, the next four make
    // 8, together 14.
    EXPECT_EQ(stream.Write(first, 6, &written), S_OK);
    EXPECT_EQ(written, 6u);
    EXPECT_EQ(stream.Write(second, 8, nullptr), S_OK);
    EXPECT_EQ(stream.Bytes().size(), 14u);
    // '<' is U+003C, and its low byte comes first.
    EXPECT_EQ(stream.Bytes()[0], 0x3C);
    EXPECT_EQ(stream.Bytes()[1], 0x00);
    EXPECT_EQ(stream.Text(), u"<a></a>");
    stream.Clear();
    EXPECT_TRUE(stream.Bytes().empty());
}

TEST(MemoryStreamTest, EmptyWriteSucceedsAndNullDataIsRefused) {
    CMemoryStream stream;
    ULONG written = 99;
    EXPECT_EQ(stream.Write(nullptr, 0, &written), S_OK);
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(stream.Write(nullptr, 4, &written), E_POINTER);
    EXPECT_EQ(written, 0u);
    EXPECT_TRUE(stream.Bytes().empty());
}

// A growth the heap refuses is reported as nothing written, so that the writers see a short
// write, and what the stream held before stays.
TEST(MemoryStreamTest, RefusedGrowthIsReportedAsNothingWritten) {
    CMemoryStream stream;
    const char16_t first[] = u"<a>";
    ASSERT_EQ(stream.Write(first, 6, nullptr), S_OK);
    const std::vector<unsigned char> before = stream.Bytes();
    const std::vector<unsigned char> large(4096, 0x41);
    ULONG written = 99;
    HRESULT status = S_OK;
    {
        // The refusal covers the write alone. Both vectors are filled before it and the checks run
        // after it, because they may need the heap themselves.
        const test::CHeapCounter refuseEvery(0);
        status = stream.Write(large.data(), static_cast<ULONG>(large.size()), &written);
    }
    EXPECT_EQ(status, E_OUTOFMEMORY);
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(stream.Bytes(), before);
}

} // namespace
} // namespace zeph
