#include <ZephSelection/platform/MemoryStream.h>

#include <gtest/gtest.h>

namespace zeph {
namespace {

TEST(MemoryStreamTest, AppendsWritesAndReportsEveryByte) {
    CMemoryStream stream;
    const char16_t first[] = u"<a>";
    const char16_t second[] = u"</a>";
    ULONG written = 99;
    EXPECT_EQ(stream.Write(first, 6, &written), S_OK);
    EXPECT_EQ(written, 6u);
    EXPECT_EQ(stream.Write(second, 8, nullptr), S_OK);
    EXPECT_EQ(stream.Bytes().size(), 14u);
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

} // namespace
} // namespace zeph
