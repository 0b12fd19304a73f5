/*
 * Checks that bytes written to a file stream arrive on disk and that misuse comes back as a result
 * code: E_POINTER for null data, E_UNEXPECTED for a stream that is closed or never opened. Files
 * are created in a temporary folder and examined once the stream's block has ended.
 */
#include <ZephSelection/platform/FileStream.h>

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace zeph {
namespace {

TEST(FileStreamTest, WritesBytesToTheFileAndClosesIt) {
    const test::CTemporaryFolder folder;
    const std::string path = folder.Path() + "/file.bin";
    {
        CFileStream stream(path.c_str());
        ASSERT_TRUE(stream.IsOpen());
        ULONG written = 0;
        EXPECT_EQ(stream.Write("abc", 3, &written), S_OK);
        EXPECT_EQ(written, 3u);
        EXPECT_EQ(stream.Write(nullptr, 2, &written), E_POINTER);
        EXPECT_EQ(stream.Close(), S_OK);
        EXPECT_FALSE(stream.IsOpen());
        EXPECT_EQ(stream.Write("d", 1, &written), E_UNEXPECTED);
        // Closing a second time succeeds and does nothing more.
        EXPECT_EQ(stream.Close(), S_OK);
    }
    // Only the first write shows: the two refused ones added no bytes.
    EXPECT_EQ(test::ReadFileBytes(path), (std::vector<unsigned char>{'a', 'b', 'c'}));
}

TEST(FileStreamTest, OpensAFileSystemPath) {
    const test::CTemporaryFolder folder;
    const std::filesystem::path path =
        std::filesystem::path(folder.Path()) / "zeph file stream \u00fc.bin";
    {
        CFileStream stream(path);
        ASSERT_TRUE(stream.IsOpen());
        ULONG written = 0;
        EXPECT_EQ(stream.Write("xy", 2, &written), S_OK);
        EXPECT_EQ(stream.Close(), S_OK);
    }
    EXPECT_EQ(std::filesystem::file_size(path), 2u);
    const CFileStream missing(std::filesystem::path("/nonexistent-folder-of-zeph") / "f.xml");
    EXPECT_FALSE(missing.IsOpen());
}

TEST(FileStreamTest, UnopenablePathGivesAClosedStream) {
    CFileStream stream("/nonexistent-folder-of-zeph/file.xml");
    EXPECT_FALSE(stream.IsOpen());
    // The start value 7 makes sure that the 0 below was stored by the refused write.
    ULONG written = 7;
    EXPECT_EQ(stream.Write("a", 1, &written), E_UNEXPECTED);
    EXPECT_EQ(written, 0u);
    CFileStream nullPath(nullptr);
    EXPECT_FALSE(nullPath.IsOpen());
}

} // namespace
} // namespace zeph
