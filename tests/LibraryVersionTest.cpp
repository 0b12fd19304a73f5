/*
 * Joins the three version macros with dots and checks the result against the version string macro,
 * then checks that string against what LibraryVersion returns at run time.
 */
#include <ZephSelection/Version.h>

#include <gtest/gtest.h>

#include <string>

namespace zeph {
namespace {

TEST(LibraryVersionTest, LoadedLibraryAnswersTheVersionOfItsHeaders) {
    const std::string expected = std::to_string(ZEPH_VERSION_MAJOR) + "." +
                                 std::to_string(ZEPH_VERSION_MINOR) + "." +
                                 std::to_string(ZEPH_VERSION_PATCH);
    EXPECT_EQ(expected, ZEPH_VERSION_STRING);
    EXPECT_EQ(std::string(LibraryVersion()), ZEPH_VERSION_STRING);
}

} // namespace
} // namespace zeph
