// A drawing host whose other headers define TRUE and FALSE as macros, as many C headers do,
// includes the umbrella header after them.
#define TRUE 1
#define FALSE 0

#include <ZephSelection/ZephSelection.h>

#include <gtest/gtest.h>

namespace {

TEST(UmbrellaHeaderTest, ServesAHostWhoseHeadersDefineTrueAndFalse) {
    zeph::CGeometrySet set;
    ASSERT_TRUE(set.Add(*new zeph::CGeometryCircle(1.0, 2.0, 3.0))); // the set owns it
    zeph::CMemoryStream stream;
    // The statuses are the system's macros on Windows and the library's constants elsewhere.
    using namespace zeph;
    EXPECT_EQ(set.Serialize(&stream, u"Selection"), S_OK);
    EXPECT_FALSE(stream.Text().empty());
    EXPECT_EQ(TRUE, 1);
    EXPECT_EQ(FALSE, 0);
}

} // namespace
