// zephsel demo: the built-in walk through the library.
#include "ZephselTest.h"

#include <string>
#include <vector>

namespace {

using namespace zephsel::test;

// Runs the demo command and checks its exit code, its printed report and the two files it leaves.
// The table feeds a parameterised suite with refused runs, where 2 marks a bad argument and 1 a
// folder that cannot be made. The tests after it read the files back from the test's folder, to
// which a leading % in an argument points.
const FailureCase kDemoFailures[] = {
    {"DemoIntoStandardOutput", {"demo", "--out", "-"}, 2, {"--out needs a folder name, not '-'"}},
    {"DemoIntoUnwritableFolder",
     {"demo", "--out", "/proc/zephsel-demo"},
     1,
     {"cannot make the folder '/proc/zephsel-demo'"}},
};
INSTANTIATE_TEST_SUITE_P(Demo, ZephselFailureTest, ::testing::ValuesIn(kDemoFailures), FailureName);

TEST_F(ZephselTest, DemoWritesTheDocumentAndThePicture) {
    const RunResult result = Run({"demo", "--out", "%result"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("the set's bounds: (10, 10) to (110, 100)"), std::string::npos);
    EXPECT_NE(result.out.find("3 members, each equal to its original"), std::string::npos);
    EXPECT_NE(result.out.find("files: " + Here("result/zephsel-demo.xml") + " and " +
                              Here("result/zephsel-demo.svg")),
              std::string::npos)
        << result.out;
    const std::string document = ReadFile(Here("result/zephsel-demo.xml"));
    // The length is given because the literal holds NUL bytes, at which a plain C string would
    // end. The four bytes are "<G" in UTF-16 little-endian, so no byte order mark may come first.
    EXPECT_EQ(document.substr(0, 4), std::string("<\0G\0", 4));
    EXPECT_EQ(Run({"show", "%result/zephsel-demo.xml"}).out.substr(0, 23),
              "GeometrySet: 3 members\n");
    const std::string svg = ReadFile(Here("result/zephsel-demo.svg"));
    EXPECT_EQ(CountOf(svg, "<polygon "), 3u);
    // The grid finds points of every kind but undetermined, which needs an open outline; the
    // legend has a marker of each kind too.
    for (const char* colour : {"#2ca02c", "#9e9e9e", "#ff7f0e", "#d62728"}) {
        // The legend accounts for one marker of a colour, so it takes a second to show that the
        // grid has such a point.
        EXPECT_GT(CountOf(svg, std::string("\" fill=\"") + colour + "\"/>"), 1u) << colour;
    }
}

TEST_F(ZephselTest, DemoWritesIntoTheWorkingFolderByDefault) {
    const RunResult result = Run({"demo"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(fs::exists(Here("zephsel-demo.xml")));
    EXPECT_TRUE(fs::exists(Here("zephsel-demo.svg")));
}

TEST_F(ZephselTest, DemoMakesNoFolderNamedLikeStandardOutput) {
    EXPECT_EQ(Run({"demo", "--out", "-"}).exitCode, 2);
    // The exit code alone would not reveal a folder made before the refusal.
    EXPECT_FALSE(fs::exists(Here("-")));
}

// The README shows examples/zephsel-demo.svg as the demo's picture; this keeps it current.
TEST_F(ZephselTest, DemoPictureIsTheOneTheReadmeShows) {
    // Whole files are compared, so a change to the drawing also needs a new example picture.
    ASSERT_EQ(Run({"demo", "--out", "%result"}).exitCode, 0);
    EXPECT_EQ(ReadFile(Here("result/zephsel-demo.svg")),
              ReadFile(ZEPHSEL_SOURCE_DIR "/examples/zephsel-demo.svg"));
}

} // namespace
