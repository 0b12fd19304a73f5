// zephsel render: the SVG picture of a selection and of classified points.
#include "ZephselTest.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>

#include <string>
#include <vector>

namespace {

using namespace zephsel::test;

const FailureCase kRenderFailures[] = {
    {"DocumentAndPointsFromInput",
     {"render", "-", "--points", "-", "-o", "%p.svg"},
     2,
     {"only one of the document and the points can come from standard input"}},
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

// The numbers of a "points" attribute of the `index`-th element `tag` in `svg`, pixels.
std::vector<double> OutlinePixels(const std::string& svg, const std::string& tag,
                                  std::size_t index = 0) {
    std::size_t at = svg.find("<" + tag + " points=\"");
    for (std::size_t i = 0; i < index && at != std::string::npos; ++i) {
        at = svg.find("<" + tag + " points=\"", at + 1);
    }
    std::vector<double> xy;
    if (at == std::string::npos) {
        return xy;
    }
    std::string text = svg.substr(at + tag.size() + 10,
                                  svg.find('"', at + tag.size() + 10) - at - tag.size() - 10);
    std::replace(text.begin(), text.end(), ',', ' ');
    std::istringstream numbers(text);
    double value = 0.0;
    while (numbers >> value) {
        xy.push_back(value);
    }
    return xy;
}

double Attribute(const std::string& svg, const std::string& name) {
    return std::stod(svg.substr(svg.find(name + "=\"") + name.size() + 2));
}

TEST_F(ZephselTest, RenderGivesEachShapeATitleANumberAndAxes) {
    const RunResult result = Run({"render", "@worked.xml", "-o", "-"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string& svg = result.out;
    for (const char* title : {"<title>1 circle: centre (1.5, -2), radius 0.25</title></polygon>",
                              "<title>2 rectangle: corners (0, 0) and (10, 5)</title></polygon>",
                              "<title>3 polygon: 3 vertices: (0, 0) (4, 0) (4, 3)</title>"}) {
        EXPECT_NE(svg.find(title), std::string::npos) << title;
    }
    // Numbers on the two shapes large enough to carry one; the circle is a few pixels wide.
    EXPECT_NE(svg.find("\">2</text>"), std::string::npos);
    EXPECT_NE(svg.find("\">3</text>"), std::string::npos);
    // Ticks at round values in drawing units along both sides of the frame.
    for (const char* tick : {"text-anchor=\"middle\">0</text>", "text-anchor=\"middle\">10</text>",
                             "text-anchor=\"end\">-2</text>", "text-anchor=\"end\">4</text>"}) {
        EXPECT_NE(svg.find(tick), std::string::npos) << tick;
    }
    // Without test points the legend lists no point kinds.
    EXPECT_EQ(svg.find("undetermined"), std::string::npos);
}

TEST_F(ZephselTest, RenderDrawsCirclesRoundAtAnyScale) {
    for (const char* circle : {"circle:0,0,0.000001", "circle:5,5,1", "circle:0,0,1000000000"}) {
        SCOPED_TRACE(circle);
        ASSERT_EQ(Run({"make", circle, "-o", "%c.xml"}).exitCode, 0);
        // A coarse chord tolerance classifies points; it does not change the picture.
        const RunResult result = Run({"render", "%c.xml", "-o", "-", "--tolerance", "1e9"});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const std::vector<double> xy = OutlinePixels(result.out, "polygon");
        ASSERT_GE(xy.size(), 2u * 64);
        double cx = 0.0;
        double cy = 0.0;
        const std::size_t n = xy.size() / 2 - 1; // the last point closes the ring
        for (std::size_t i = 0; i < n; ++i) {
            cx += xy[2 * i] / static_cast<double>(n);
            cy += xy[2 * i + 1] / static_cast<double>(n);
        }
        const double radius = std::hypot(xy[0] - cx, xy[1] - cy);
        EXPECT_GT(radius, 250.0); // the circle fills the picture
        // Every chord stays within a third of a pixel of the true circle.
        for (std::size_t i = 0; i < n; ++i) {
            const double mx = (xy[2 * i] + xy[2 * i + 2]) / 2;
            const double my = (xy[2 * i + 1] + xy[2 * i + 3]) / 2;
            EXPECT_LT(radius - std::hypot(mx - cx, my - cy), 0.34) << "chord " << i;
        }
    }
}

TEST_F(ZephselTest, RenderListsAShapeThatCannotBeDrawn) {
    WriteFile(Here("nan.xml"),
              Utf16Le("<GeometrySet><r><x1>0</x1><y1>0</y1><x2>10</x2><y2>5</y2></r>"
                      "<c><x>nan</x><y>0</y><radius>1</radius></c><p xy=\"0\"></p>"
                      "<l xy=\"2\"><x>0</x><y>0</y><x>inf</x><y>1</y></l></GeometrySet>"));
    const RunResult result = Run({"render", "%nan.xml", "-o", "-"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(CountOf(result.out, "<polygon "), 1u);
    EXPECT_EQ(CountOf(result.out, "<polyline "), 0u);
    for (const char* entry : {">1 rectangle</text>", ">2 circle (not drawn: NaN)</text>",
                              ">3 polygon (not drawn: no points)</text>",
                              ">4 polyline (not drawn: infinite value)</text>"}) {
        EXPECT_NE(result.out.find(entry), std::string::npos) << entry;
    }
    EXPECT_EQ(result.out.find("nan"), std::string::npos);
}

TEST_F(ZephselTest, RenderColoursTwelveShapesApart) {
    std::vector<std::string> args = {"make"};
    for (int i = 0; i < 13; ++i) {
        args.push_back("rect:" + std::to_string(i * 10) + ",0," + std::to_string(i * 10 + 5) +
                       ",5");
    }
    args.insert(args.end(), {"-o", "%r.xml"});
    ASSERT_EQ(Run(args).exitCode, 0);
    const RunResult result = Run({"render", "%r.xml", "-o", "-"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::vector<std::array<int, 3>> colours;
    for (std::size_t at = result.out.find("<polygon "); at != std::string::npos;
         at = result.out.find("<polygon ", at + 1)) {
        const std::size_t hex = result.out.find("stroke=\"#", at) + 9;
        const int rgb = std::stoi(result.out.substr(hex, 6), nullptr, 16);
        colours.push_back({rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF});
    }
    ASSERT_EQ(colours.size(), 13u);
    EXPECT_EQ(colours[12], colours[0]); // the palette repeats after twelve
    for (std::size_t i = 0; i < 12; ++i) {
        for (std::size_t k = i + 1; k < 12; ++k) {
            EXPECT_NE(colours[i], colours[k]) << i << " " << k;
        }
        // Neighbours, the twelfth and the first included, differ plainly.
        const auto& a = colours[i];
        const auto& b = colours[i + 1];
        const double distance = std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
        EXPECT_GT(distance, 100.0) << "shapes " << i + 1 << " and " << i + 2;
    }
}

TEST_F(ZephselTest, RenderKeepsThePictureOfALargeSetToItsUsualHeight) {
    std::string document = "<GeometrySet>";
    for (int i = 0; i < 30000; ++i) {
        document += "<c><x>" + std::to_string(i % 200 * 10) + "</x><y>" +
                    std::to_string(i / 200 * 10) + "</y><radius>4</radius></c>";
    }
    WriteFile(Here("many.xml"), Utf16Le(document + "</GeometrySet>"));
    const RunResult result = Run({"render", "%many.xml", "-o", "-", "--point", "1,1"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The drawing's larger side is 640 pixels; the legend fits beside it.
    EXPECT_LT(Attribute(result.out, "height"), 800.0);
    EXPECT_LT(Attribute(result.out, "width"), 1100.0);
    EXPECT_EQ(CountOf(result.out, "<title>"), 30000u);
    EXPECT_NE(result.out.find(">20 circle</text>"), std::string::npos);
    EXPECT_EQ(result.out.find(">21 circle</text>"), std::string::npos);
    EXPECT_NE(result.out.find(">and 29980 more</text>"), std::string::npos);
}

TEST_F(ZephselTest, RenderPlacesADrawingThatSpansNearlyTheWholeRangeOfNumbers) {
    // The drawing is 2e308 wide, more than a double holds.
    ASSERT_EQ(Run({"make", "rect:-1e308,-1e308,1e308,1e308", "-o", "%huge.xml"}).exitCode, 0);
    const RunResult result = Run({"render", "%huge.xml", "-o", "-", "--point", "0,0"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out.find("inf"), std::string::npos);
    EXPECT_EQ(result.out.find("nan"), std::string::npos);
    EXPECT_LT(Attribute(result.out, "height"), 800.0);
    EXPECT_NE(result.out.find("text-anchor=\"middle\">1e+308</text>"), std::string::npos);
    const std::vector<double> xy = OutlinePixels(result.out, "polygon");
    ASSERT_EQ(xy.size(), 10u);
    EXPECT_NEAR(xy[4] - xy[0], 592.6, 1.0); // the rectangle spans the frame less its padding
}

TEST_F(ZephselTest, RenderTakesPointsFromAFileToo) {
    const RunResult result =
        Run({"render", "@worked.xml", "-o", "%picture.svg", "--point", "3,1", "--points", "-"},
            "0 0\n-5 -5\n");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out,
              "wrote a picture of 3 members and 3 points to '" + Here("picture.svg") + "'\n");
    const std::string svg = ReadFile(Here("picture.svg"));
    EXPECT_EQ(CountOf(svg, "r=\"4\" fill=\"#2ca02c\"/>"), 2u); // (3, 1) and the legend
    EXPECT_EQ(CountOf(svg, "r=\"4\" fill=\"#d62728\"/>"), 2u); // (0, 0) and the legend
    EXPECT_EQ(CountOf(svg, "r=\"4\" fill=\"#9e9e9e\"/>"), 2u); // (-5, -5) and the legend
}

} // namespace
