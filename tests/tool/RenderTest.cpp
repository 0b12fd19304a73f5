// zephsel render: the SVG picture of a selection and of classified points.
#include "ZephselTest.h"

#include <string>
#include <vector>

namespace {

using namespace zephsel::test;

const FailureCase kRenderFailures[] = {
    {"RenderWithoutOutput", {"render", "@worked.xml"}, 2, {"--output"}},
    {"MalformedPoint",
     {"render", "@worked.xml", "-o", "%p.svg", "--point", "1;2"},
     2,
     {"point '1;2' is not of the form X,Y"}},
    {"PointWithText",
     {"render", "@worked.xml", "-o", "%p.svg", "--point", "1,2y"},
     2,
     {"point y '2y' is not a decimal number"}},
    {"RenderOnMissingFile", {"render", "%missing.xml", "-o", "%p.svg"}, 1, {"cannot open"}},
    {"RenderIntoMissingFolder",
     {"render", "@worked.xml", "-o", "%no/such/folder/p.svg"},
     1,
     {"cannot create"}},
};
INSTANTIATE_TEST_SUITE_P(Render, ZephselFailureTest, ::testing::ValuesIn(kRenderFailures),
                         FailureName);

TEST_F(ZephselTest, RenderDrawsShapesPointsAndLegend) {
    const RunResult result = Run({"render", "@worked.xml", "-o", "%picture.svg", "--point", "3,1",
                                  "--point", "0,0", "--point=-5,-5"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out,
              "wrote a picture of 3 members and 3 points to '" + Here("picture.svg") + "'\n");
    const std::string svg = ReadFile(Here("picture.svg"));
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
    EXPECT_EQ(CountOf(svg, "<polygon "), 3u);    // every outline is closed
    EXPECT_EQ(CountOf(svg, "r=\"4\""), 3u + 5u); // the points and the legend's five markers
    EXPECT_NE(svg.find("fill=\"#2ca02c\"/>"), std::string::npos); // (3, 1) inside
    EXPECT_NE(svg.find("fill=\"#d62728\"/>"), std::string::npos); // (0, 0) on a vertex
    for (const char* word : {"inside", "outside", "on edge", "on vertex", "undetermined",
                             "1 circle", "2 rectangle", "3 polygon"}) {
        EXPECT_NE(svg.find(word), std::string::npos) << word;
    }
}

TEST_F(ZephselTest, RenderFlipsYSoThatItPointsUp) {
    ASSERT_EQ(Run({"make", "rect:0,0,10,10", "-o", "%square.xml"}).exitCode, 0);
    const RunResult result =
        Run({"render", "%square.xml", "-o", "-", "--point", "5,0", "--point", "5,10"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out.rfind("<?xml", 0), 0u); // nothing but the picture on standard output
    // The point on the bottom edge lies lower in the picture than the one on the top edge.
    const auto centreY = [&](std::size_t from) {
        const std::size_t at = result.out.find("cy=\"", from);
        return std::stod(result.out.substr(at + 4));
    };
    const std::size_t first = result.out.find("<circle cx=");
    const std::size_t second = result.out.find("<circle cx=", first + 1);
    ASSERT_NE(second, std::string::npos);
    EXPECT_GT(centreY(first), centreY(second));
}

TEST_F(ZephselTest, RenderDrawsAnOpenOutlineAsALine) {
    const RunResult result = Run({"render", "@polyline.xml", "-o", "-", "--point", "5,5"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find(">Selection: 1 member</text>"), std::string::npos);
    EXPECT_EQ(CountOf(result.out, "<polyline "), 1u);
    EXPECT_EQ(CountOf(result.out, "<polygon "), 0u);
    EXPECT_NE(result.out.find("r=\"4\" fill=\"#9467bd\"/>"), std::string::npos); // undetermined
}

} // namespace
