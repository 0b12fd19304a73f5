// zephsel pick and zephsel select: the members under a point and in a region, topmost first.
#include "ZephselTest.h"

#include <string>
#include <vector>

namespace {

using namespace zephsel::test;

// Checks which members the pick and select commands report, in what order and with what exit code,
// and that render marks the same choice in its picture. Bad calls are rows of a table for the
// shared failure test; the other tests run the tool on worked.xml and compare whole outputs. An
// argument that starts with @ names a file of the test data, and one that starts with % a file in
// the test's own folder, where later steps read it back. Exit code 1 means that nothing was found,
// so the failures here all end with 2.
const FailureCase kPickSelectFailures[] = {
    {"PickWithoutY", {"pick", "@worked.xml", "1"}, 2, {"Y"}},
    {"PickMalformedX", {"pick", "@worked.xml", "x", "1"}, 2, {"x 'x' is not a decimal number"}},
    {"PickNegativeTolerance",
     {"pick", "@worked.xml", "1", "1", "--tolerance", "-1"},
     2,
     {"tolerance '-1' must not be negative"}},
    {"PickOnBadDocument", {"pick", "@odd-bytes.xml", "0", "0"}, 2, {"odd number of bytes"}},
    {"PickOnMissingFile", {"pick", "%missing.xml", "0", "0"}, 2, {"cannot open"}},
    {"SelectWithoutRegion",
     {"select", "@worked.xml", "--mode", "within"},
     2,
     {"select needs a region as --rect X1 Y1 X2 Y2 or --region FILE, not neither"}},
    {"SelectWithoutMode", {"select", "@worked.xml", "--rect", "0", "0", "1", "1"}, 2, {"--mode"}},
    {"SelectUnknownMode",
     {"select", "@worked.xml", "--rect", "0", "0", "1", "1", "--mode", "inside"},
     2,
     {"--mode takes within, crossing, bounds-within or bounds-crossing, not 'inside'"}},
    {"SelectRectangleOfThreeNumbers",
     {"select", "@worked.xml", "--rect", "0", "0", "1", "--mode", "within"},
     2,
     {"--rect"}},
    {"SelectRectangleWithText",
     {"select", "@worked.xml", "--rect", "0", "0", "1", "y", "--mode", "within"},
     2,
     {"Y2 'y' is not a decimal number"}},
    {"SelectOnMissingRegion",
     {"select", "@worked.xml", "--region", "%missing.xml", "--mode", "within"},
     2,
     {"cannot open"}},
    {"SelectDocumentAndRegionFromInput",
     {"select", "-", "--region", "-", "--mode", "within"},
     2,
     {"only one of the document and the region can come from standard input"}},
    {"RenderModeWithoutSelect",
     {"render", "@worked.xml", "-o", "%p.svg", "--mode", "within"},
     2,
     {"--mode requires --select"}},
    {"RenderPickWithText",
     {"render", "@worked.xml", "-o", "%p.svg", "--pick", "1,y"},
     2,
     {"'y' is not a decimal number"}},
};
INSTANTIATE_TEST_SUITE_P(PickSelect, ZephselFailureTest, ::testing::ValuesIn(kPickSelectFailures),
                         FailureName);

// worked.xml: 1 a circle at (1.5, -2) of radius 0.25, 2 the rectangle (0, 0)-(10, 5), 3 the
// triangle (0, 0) (4, 0) (4, 3).
TEST_F(ZephselTest, PickListsTheMembersHoldingThePointTopmostFirst) {
    // The two circle cases stand on either side of the limit: (1.5, -2.3) is 0.3 from the centre,
    // which is 0.05 beyond the radius of 0.25, so a tolerance of 0.06 reaches the circle and 0.04
    // does not.
    const struct {
        const char* name;
        std::vector<std::string> args;
        int exitCode;
        std::string expected;
    } cases[] = {
        {"inside two",
         {"3", "1"},
         0,
         "point (3, 1), tolerance 0: 2 members\n"
         "  3   polygon    3 vertices: (0, 0) (4, 0) (4, 3)\n"
         "  2   rectangle  corners (0, 0) and (10, 5)\n"},
        {"topmost only",
         {"3", "1", "--topmost"},
         0,
         "point (3, 1), tolerance 0: 1 member\n"
         "  3   polygon    3 vertices: (0, 0) (4, 0) (4, 3)\n"},
        {"near the circle, by its radius",
         {"1.5", "-2.3", "--tolerance", "0.06"},
         0,
         "point (1.5, -2.3), tolerance 0.06: 1 member\n"
         "  1   circle     centre (1.5, -2), radius 0.25\n"},
        {"beyond the circle's tolerance",
         {"1.5", "-2.3", "--tolerance", "0.04"},
         1,
         "point (1.5, -2.3), tolerance 0.04: 0 members\n"},
        {"nothing there", {"20", "20"}, 1, "point (20, 20), tolerance 0: 0 members\n"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> args = {"pick", "@worked.xml"};
        args.insert(args.end(), row.args.begin(), row.args.end());
        const RunResult result = Run(args);
        // An empty result ends with 1 and still prints its heading, which lets a script test for a
        // hit without reading the text.
        EXPECT_EQ(result.exitCode, row.exitCode) << result.err;
        EXPECT_EQ(result.out, row.expected);
    }
    // The origin is a corner of both the triangle and the rectangle, so this also shows that a
    // point on the boundary is a hit at tolerance 0. The circle is more than two units away.
    const RunResult json = Run({"pick", "@worked.xml", "0", "0", "--json"});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    EXPECT_EQ(json.out, "{\"x\": 0, \"y\": 0, \"tolerance\": 0, \"members\": [\n"
                        "  {\"number\": 3, \"kind\": \"polygon\", \"points\": [[0, 0], [4, 0], "
                        "[4, 3]]},\n"
                        "  {\"number\": 2, \"kind\": \"rectangle\", \"x1\": 0, \"y1\": 0, \"x2\": "
                        "10, \"y2\": 5}\n]}\n");
}

TEST_F(ZephselTest, SelectListsWhatARubberBandChoosesInEachMode) {
    // The band from (-1, -1) to (5, 4) holds the triangle whole, cuts the rectangle, which runs on
    // to x = 10, and misses the circle, whose top is at y = -1.75. For these shapes the bounds
    // modes therefore choose the same members as the exact ones, and just the heading differs.
    const struct {
        const char* mode;
        int exitCode;
        std::string expected;
    } cases[] = {
        {"within", 0, "within: 1 member\n  3   polygon    3 vertices: (0, 0) (4, 0) (4, 3)\n"},
        {"crossing", 0,
         "crossing: 2 members\n  3   polygon    3 vertices: (0, 0) (4, 0) (4, 3)\n"
         "  2   rectangle  corners (0, 0) and (10, 5)\n"},
        {"bounds-within", 0,
         "bounds-within: 1 member\n  3   polygon    3 vertices: (0, 0) (4, 0) (4, 3)\n"},
        {"bounds-crossing", 0,
         "bounds-crossing: 2 members\n  3   polygon    3 vertices: (0, 0) (4, 0) (4, 3)\n"
         "  2   rectangle  corners (0, 0) and (10, 5)\n"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.mode);
        // The band starts with negative numbers, which have to be read as values of --rect and not
        // as options.
        const RunResult result =
            Run({"select", "@worked.xml", "--rect", "-1", "-1", "5", "4", "--mode", row.mode});
        EXPECT_EQ(result.exitCode, row.exitCode) << result.err;
        EXPECT_EQ(result.out, row.expected);
    }
    // This band lies beyond all three shapes, so even the most generous kind of test, crossing,
    // finds nothing.
    const RunResult none =
        Run({"select", "@worked.xml", "--rect", "50", "50", "60", "60", "--mode", "crossing"});
    EXPECT_EQ(none.exitCode, 1) << none.err;
    EXPECT_EQ(none.out, "crossing: 0 members\n");
}

TEST_F(ZephselTest, SelectWritesTheChosenMembersAsADocumentAndTakesARegionDocument) {
    // The band reaches past every extreme of the drawing: the circle goes down to y = -2.25 and
    // the rectangle up to (10, 5). All three members are chosen, so the written document must
    // equal the source exactly.
    RunResult result = Run({"select", "@worked.xml", "--rect", "-1", "-3", "11", "6", "--mode",
                            "within", "-o", "%chosen.xml"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // With an output file the list of members is left out.
    EXPECT_EQ(result.out, "");
    // In document order, as a document of their own.
    EXPECT_EQ(ReadFile(Here("chosen.xml")), ReadFile(Data("worked.xml")));

    // The region is the union of a document's shapes: a circle around the small one and a
    // four-sided polygon over the triangle.
    result = Run({"make", "-o", "%region.xml", "circle:1.5,-2,1", "polygon:-1,-1,6,-1,6,4,-1,4"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The region's circle has radius 1 around the small circle's centre, and its polygon covers x
    // from -1 to 6 and y from -1 to 4. The rectangle ends at x = 10 and so is not within the
    // region.
    result =
        Run({"select", "@worked.xml", "--region", "%region.xml", "--mode", "within", "--json"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // Members keep the numbers they have in the document, so 3 and 1 appear here with a gap where
    // 2 was not chosen.
    EXPECT_EQ(result.out, "{\"mode\": \"within\", \"count\": 2, \"members\": [\n"
                          "  {\"number\": 3, \"kind\": \"polygon\", \"points\": [[0, 0], [4, 0], "
                          "[4, 3]]},\n"
                          "  {\"number\": 1, \"kind\": \"circle\", \"x\": 1.5, \"y\": -2, "
                          "\"radius\": 0.25}\n]}\n");
}

TEST_F(ZephselTest, RenderHighlightsWhatAPickOrASelectionChose) {
    // A picture without a choice comes first, to show that the word counted below comes from the
    // highlighting alone.
    RunResult result = Run({"render", "@worked.xml", "-o", "%plain.svg"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(CountOf(ReadFile(Here("plain.svg")), "(chosen)"), 0u);
    // Here the point is one argument, X,Y, unlike the two that pick takes. It is the circle's
    // centre and lies below the rectangle and the triangle, which start at y = 0.
    result = Run({"render", "@worked.xml", "-o", "%picked.svg", "--pick", "1.5,-2"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string picked = ReadFile(Here("picked.svg"));
    EXPECT_EQ(CountOf(picked, "(chosen)"), 1u);
    EXPECT_EQ(CountOf(picked, "1 circle: centre (1.5, -2), radius 0.25 (chosen)"), 1u);
    // This is the band of the select test above, so crossing must mark the same two members, the
    // triangle and the rectangle.
    result = Run({"render", "@worked.xml", "-o", "%selected.svg", "--select", "-1", "-1", "5", "4",
                  "--mode", "crossing"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(CountOf(ReadFile(Here("selected.svg")), "(chosen)"), 2u);
}

} // namespace
