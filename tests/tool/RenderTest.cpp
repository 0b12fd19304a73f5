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

// Runs render and checks the SVG it writes as plain text, by counting elements, finding labels and
// reading coordinates and colours back out. The input is worked.xml, or a drawing that the test
// builds with make or writes itself to force one property, such as huge numbers, many shapes or
// overlaps. OutlinePixels, Attribute and ShapeColours turn parts of the picture into numbers and
// strings, which the tests then compare with geometry worked out on their own. Bad calls are rows
// of the table: wrong arguments end with 2, and files that cannot be opened or created end with 1.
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
    {"WindowOfThreeNumbers",
     {"render", "@worked.xml", "-o", "%p.svg", "--window", "0", "0", "1"},
     2,
     {"--window"}},
    {"WindowWithText",
     {"render", "@worked.xml", "-o", "%p.svg", "--window", "0", "0", "1", "y"},
     2,
     {"window Y2 'y' is not a decimal number"}},
    {"EmptyWindow",
     {"render", "@worked.xml", "-o", "%p.svg", "--window", "0", "5", "1", "5"},
     2,
     {"the window needs X1 < X2 and Y1 < Y2"}},
    {"RenderIntoMissingFolder",
     {"render", "@worked.xml", "-o", "%no/such/folder/p.svg"},
     1,
     {"cannot create"}},
};
INSTANTIATE_TEST_SUITE_P(Render, ZephselFailureTest, ::testing::ValuesIn(kRenderFailures),
                         FailureName);

TEST_F(ZephselTest, RenderDrawsShapesPointsAndLegend) {
    // The third point is tied to its option by an equals sign, as its value starts with a minus
    // sign.
    const RunResult result = Run({"render", "@worked.xml", "-o", "%picture.svg", "--point", "3,1",
                                  "--point", "0,0", "--point=-5,-5"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out,
              "wrote a picture of 3 members and 3 points to '" + Here("picture.svg") + "'\n");
    const std::string svg = ReadFile(Here("picture.svg"));
    // rfind with position 0 looks at the start of the text alone, so this asks whether the picture
    // begins with the XML declaration.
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
        // The 4 skips the characters cy=" and stod stops by itself at the closing quote.
        const std::size_t at = result.out.find("cy=\"", from);
        return std::stod(result.out.substr(at + 4));
    };
    // The square is drawn as a polygon, so the first two circle elements are taken to be the test
    // points, in the order they were given.
    const std::size_t first = result.out.find("<circle cx=");
    const std::size_t second = result.out.find("<circle cx=", first + 1);
    ASSERT_NE(second, std::string::npos);
    // In SVG, y grows downwards, so the point at y = 0 must have the larger cy.
    EXPECT_GT(centreY(first), centreY(second));
}

TEST_F(ZephselTest, RenderDrawsAnOpenOutlineAsALine) {
    // An open outline has no inside, so the point (5, 5) cannot be classified and gets the marker
    // colour for undetermined.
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
    // The element is recognised only when points is its first attribute.
    std::size_t at = svg.find("<" + tag + " points=\"");
    for (std::size_t i = 0; i < index && at != std::string::npos; ++i) {
        // The search restarts one character on, or it would find the same element again. The loop
        // ends early when there are fewer elements than asked for.
        at = svg.find("<" + tag + " points=\"", at + 1);
    }
    std::vector<double> xy;
    if (at == std::string::npos) {
        // A missing element gives an empty list, so callers check the size before they use an
        // index.
        return xy;
    }
    // The 10 is the length of the opening bracket plus the text points=" with its leading space.
    // For polygon the numbers therefore start 17 characters after the bracket, and they run to the
    // next quote.
    std::string text = svg.substr(at + tag.size() + 10,
                                  svg.find('"', at + tag.size() + 10) - at - tag.size() - 10);
    // With the commas turned to spaces, the stream reads one flat list: x of the first point, its
    // y, x of the second, and so on.
    std::replace(text.begin(), text.end(), ',', ' ');
    std::istringstream numbers(text);
    double value = 0.0;
    while (numbers >> value) {
        xy.push_back(value);
    }
    return xy;
}

// Reads the number of the first attribute with this name in the text; the added 2 skips the equals
// sign and the quote. The attribute must be present. To read it from a later element, pass the
// text from that element on, as the window test does.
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
        // The drawing spans x from 0 to 10 and y from -2.25 to 5, so these labels show negative
        // and positive ticks on the vertical axis and both ends on the horizontal one.
        EXPECT_NE(svg.find(tick), std::string::npos) << tick;
    }
    // Without test points the legend lists no point kinds.
    EXPECT_EQ(svg.find("undetermined"), std::string::npos);
}

TEST_F(ZephselTest, RenderDrawsCirclesRoundAtAnyScale) {
    // The radii run from a millionth to a thousand million, while the picture stays the same size,
    // so the number of chords has to follow from pixels and not from drawing units.
    for (const char* circle : {"circle:0,0,0.000001", "circle:5,5,1", "circle:0,0,1000000000"}) {
        SCOPED_TRACE(circle);
        ASSERT_EQ(Run({"make", circle, "-o", "%c.xml"}).exitCode, 0);
        // A coarse chord tolerance classifies points; it does not change the picture.
        const RunResult result = Run({"render", "%c.xml", "-o", "-", "--tolerance", "1e9"});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const std::vector<double> xy = OutlinePixels(result.out, "polygon");
        // The list holds two numbers for each point, so this asks for at least 64 points, and it
        // guards the indexing below.
        ASSERT_GE(xy.size(), 2u * 64);
        double cx = 0.0;
        double cy = 0.0;
        // Counting the repeated point would pull the average, and with it the centre, towards the
        // start of the ring.
        const std::size_t n = xy.size() / 2 - 1; // the last point closes the ring
        // The corners are spread evenly around the circle, so their average is its centre in
        // pixels.
        for (std::size_t i = 0; i < n; ++i) {
            cx += xy[2 * i] / static_cast<double>(n);
            cy += xy[2 * i + 1] / static_cast<double>(n);
        }
        const double radius = std::hypot(xy[0] - cx, xy[1] - cy);
        EXPECT_GT(radius, 250.0); // the circle fills the picture
        // Every chord stays within a third of a pixel of the true circle.
        for (std::size_t i = 0; i < n; ++i) {
            // A chord is farthest from the circle at its middle. The last turn reads the closing
            // point, so the final chord is measured too. At a radius of 300 pixels, 64 chords
            // would fall short by 300 * (1 - cos(pi / 64)), about 0.36, and fail; 72 chords give
            // about 0.29 and pass.
            const double mx = (xy[2 * i] + xy[2 * i + 2]) / 2;
            const double my = (xy[2 * i + 1] + xy[2 * i + 3]) / 2;
            EXPECT_LT(radius - std::hypot(mx - cx, my - cy), 0.34) << "chord " << i;
        }
    }
}

TEST_F(ZephselTest, RenderListsAShapeThatCannotBeDrawn) {
    // One sound rectangle is followed by a circle with a centre that is not a number, a polygon
    // without points and a polyline that reaches infinity. The command must still succeed and draw
    // the rectangle.
    WriteFile(Here("nan.xml"),
              Utf16Le("<GeometrySet><r><x1>0</x1><y1>0</y1><x2>10</x2><y2>5</y2></r>"
                      "<c><x>nan</x><y>0</y><radius>1</radius></c><p xy=\"0\"></p>"
                      "<l xy=\"2\"><x>0</x><y>0</y><x>inf</x><y>1</y></l></GeometrySet>"));
    const RunResult result = Run({"render", "%nan.xml", "-o", "-"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(CountOf(result.out, "<polygon "), 1u);
    EXPECT_EQ(CountOf(result.out, "<polyline "), 0u);
    for (const char* entry :
         {">#1 rectangle, 10 \u00D7 5</text>", ">#2 circle (not drawn: NaN)</text>",
          ">#3 polygon (not drawn: no points)</text>",
          ">#4 polyline (not drawn: infinite value)</text>"}) {
        // Shapes that cannot be drawn keep their number and their place in the legend, with the
        // reason, so the numbering still agrees with the document.
        EXPECT_NE(result.out.find(entry), std::string::npos) << entry;
    }
    // The legend writes NaN with capitals; the lower-case form would come from a bad coordinate
    // printed into the picture.
    EXPECT_EQ(result.out.find("nan"), std::string::npos);
}

TEST_F(ZephselTest, RenderColoursTwelveShapesApart) {
    std::vector<std::string> args = {"make"};
    // Each rectangle is 5 wide and starts 10 after the one before, so none touch and the colours
    // are dealt out purely by turn. The thirteenth shows where the palette starts again.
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
        // The 9 skips the text stroke="# so that six hexadecimal digits follow, which are split
        // below into red, green and blue.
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
        // For the last i this is the thirteenth shape, which has the first colour again; that is
        // how the twelfth and the first get compared.
        const auto& b = colours[i + 1];
        // This is the straight-line distance between two colours, where black and white would be
        // about 442 apart. Mere inequality, as checked above, would let two nearly equal shades
        // pass.
        const double distance = std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
        EXPECT_GT(distance, 100.0) << "shapes " << i + 1 << " and " << i + 2;
    }
}

TEST_F(ZephselTest, RenderKeepsThePictureOfALargeSetToItsUsualHeight) {
    std::string document = "<GeometrySet>";
    // The circles form a grid of 200 columns and 150 rows. They are 10 apart with radius 4, so
    // neighbours leave a gap of 2.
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
    // All the shapes are in the picture with their titles; just the legend is cut short, after 20
    // entries, which leaves 30000 - 20 = 29980 for its closing line.
    EXPECT_EQ(CountOf(result.out, "<title>"), 30000u);
    EXPECT_NE(result.out.find(">#20 circle, radius 4</text>"), std::string::npos);
    EXPECT_EQ(result.out.find(">#21 circle"), std::string::npos);
    EXPECT_NE(result.out.find(">and 29980 more</text>"), std::string::npos);
}

TEST_F(ZephselTest, RenderPlacesADrawingThatSpansNearlyTheWholeRangeOfNumbers) {
    // The drawing is 2e308 wide, more than a double holds.
    ASSERT_EQ(Run({"make", "rect:-1e308,-1e308,1e308,1e308", "-o", "%huge.xml"}).exitCode, 0);
    const RunResult result = Run({"render", "%huge.xml", "-o", "-", "--point", "0,0"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Taking the width as right minus left would overflow to infinity, and further sums with it
    // could give values that are not numbers; either would show up as text in the picture.
    EXPECT_EQ(result.out.find("inf"), std::string::npos);
    EXPECT_EQ(result.out.find("nan"), std::string::npos);
    EXPECT_LT(Attribute(result.out, "height"), 800.0);
    EXPECT_NE(result.out.find("text-anchor=\"middle\">1e+308</text>"), std::string::npos);
    const std::vector<double> xy = OutlinePixels(result.out, "polygon");
    // Four corners and the repeated first one make five points, or ten numbers.
    ASSERT_EQ(xy.size(), 10u);
    // Indexes 0 and 4 are the x values of two opposite corners. Of the 640 pixels of the drawing,
    // 592.6 leave about 47 for the padding of both sides together.
    EXPECT_NEAR(xy[4] - xy[0], 592.6, 1.0); // the rectangle spans the frame less its padding
}

TEST_F(ZephselTest, RenderTakesPointsFromAFileToo) {
    // The second argument of Run is the text given on standard input, which the "-" after --points
    // reads as one point a line. Those two points add to the one from --point, so the message
    // counts three.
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

// The stroke colours of the shapes of `svg`, in drawing order.
std::vector<std::string> ShapeColours(const std::string& svg) {
    // All polygons are gathered before any polyline, so a position in this list matches a shape's
    // number just when the drawing has one kind of outline. The tests that use it draw rectangles,
    // which are all polygons.
    std::vector<std::string> colours;
    for (const char* tag : {"<polygon ", "<polyline "}) {
        for (std::size_t at = svg.find(tag); at != std::string::npos; at = svg.find(tag, at + 1)) {
            // The 8 stops before the # sign, so each entry is the whole colour, such as "#2ca02c".
            const std::size_t hex = svg.find("stroke=\"#", at) + 8;
            colours.push_back(svg.substr(hex, 7));
        }
    }
    return colours;
}

TEST_F(ZephselTest, RenderColoursShapesThatOverlapOrTouchApart) {
    // Twelve rectangles apart, then a thirteenth over the first, whose turn would give it the
    // first one's colour, and one that only touches the thirteenth's corner.
    std::vector<std::string> args = {"make"};
    // These twelve use up the palette once, with gaps between them so that no overlap changes the
    // order of colours.
    for (int i = 0; i < 12; ++i) {
        args.push_back("rect:" + std::to_string(i * 10) + ",0," + std::to_string(i * 10 + 5) +
                       ",5");
    }
    // The first extra rectangle lies inside shape 1, which covers (0, 0) to (5, 5). The second has
    // its corners given in falling y; it covers x from 3 to 4 and y from -20 to 3, so it meets the
    // other extra one at (3, 3) alone and also runs across shape 1.
    args.insert(args.end(), {"rect:1,1,3,3", "rect:3,3,4,-20", "-o", "%r.xml"});
    ASSERT_EQ(Run(args).exitCode, 0);
    const RunResult result = Run({"render", "%r.xml", "-o", "-"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> colours = ShapeColours(result.out);
    ASSERT_EQ(colours.size(), 14u);
    EXPECT_NE(colours[12], colours[0]);
    EXPECT_NE(colours[13], colours[12]);
    // The last shape meets both others, so avoiding the colour of its nearest predecessor is not
    // enough: the three need three colours.
    EXPECT_NE(colours[13], colours[0]);
}

TEST_F(ZephselTest, RenderGivesOverlappingBoxesDifferentColoursAsABruteForceCheckSays) {
    // Random boxes, few enough neighbours each for the palette: every pair that overlaps or
    // touches, found by trying all pairs, must differ.
    unsigned state = 12345;
    // A small generator with a fixed start gives the same boxes on each run, so a failure can be
    // repeated. Unsigned arithmetic wraps around without error. The lowest eight bits are dropped
    // because they repeat after short periods in this kind of generator. Results run from 0 to
    // range - 1.
    const auto next = [&state](int range) {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 8) % static_cast<unsigned>(range));
    };
    std::vector<std::array<int, 4>> boxes;
    std::string json = "{\"members\": [";
    for (int i = 0; i < 300; ++i) {
        const int x = next(400);
        const int y = next(400);
        // Values in braces are worked out from left to right, so the order of the calls, and with
        // it the set of boxes, is fixed. Sides are 1 to 12 long, so no box is empty.
        const std::array<int, 4> box = {x, y, x + 1 + next(12), y + 1 + next(12)};
        boxes.push_back(box);
        json += (i == 0 ? "" : ", ") + std::string("{\"kind\": \"rectangle\", \"x1\": ") +
                std::to_string(box[0]) + ", \"y1\": " + std::to_string(box[1]) +
                ", \"x2\": " + std::to_string(box[2]) + ", \"y2\": " + std::to_string(box[3]) + "}";
    }
    // Three hundred boxes go through a JSON file instead of the command line, and make turns them
    // into the document that render reads.
    WriteFile(Here("boxes.json"), json + "]}");
    ASSERT_EQ(Run({"make", "--from", "%boxes.json", "-o", "%boxes.xml"}).exitCode, 0);
    const RunResult result = Run({"render", "%boxes.xml", "-o", "-"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> colours = ShapeColours(result.out);
    // From here on, colour i belongs to box i, which holds only if each box gave exactly one
    // outline.
    ASSERT_EQ(colours.size(), boxes.size());
    std::size_t pairs = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        for (std::size_t k = i + 1; k < boxes.size(); ++k) {
            const auto& a = boxes[i];
            const auto& b = boxes[k];
            // Two boxes meet when their ranges meet on both axes. The comparisons allow equality,
            // so a box ending at x = 5 and one starting at x = 5 count as touching.
            if (a[0] <= b[2] && b[0] <= a[2] && a[1] <= b[3] && b[1] <= a[3]) {
                ++pairs;
                EXPECT_NE(colours[i], colours[k]) << "shapes " << i + 1 << " and " << k + 1;
            }
        }
    }
    EXPECT_GT(pairs, 50u); // the check has something to check
}

TEST_F(ZephselTest, RenderLegendNamesEachShapeByNumberKindAndSize) {
    std::string points;
    for (int i = 0; i < 1203; ++i) {
        // The 1203 corners are spread over a full turn on a circle of radius 1. to_string keeps
        // six decimals, and neighbours are about 0.005 apart, so they remain distinct points.
        const double angle = i * 6.283185307179586 / 1203;
        points += (i == 0 ? "" : ", ") + std::string("[") + std::to_string(std::cos(angle)) + ", " +
                  std::to_string(std::sin(angle)) + "]";
    }
    WriteFile(Here("shapes.json"),
              "{\"members\": [{\"kind\": \"circle\", \"x\": 0, \"y\": 0, \"radius\": 2.5}, "
              "{\"kind\": \"rectangle\", \"x1\": 4, \"y1\": 1, \"x2\": -6, \"y2\": 0.5}, "
              "{\"kind\": \"polyline\", \"points\": [[0, 0], [1, 1]]}, "
              "{\"kind\": \"polygon\", \"points\": [" +
                  points + "]}]}");
    ASSERT_EQ(Run({"make", "--from", "%shapes.json", "-o", "%shapes.xml"}).exitCode, 0);
    const RunResult result = Run({"render", "%shapes.xml", "-o", "-"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The rectangle's corners are (4, 1) and (-6, 0.5), so its size must come out positive
    // whichever corner is first: 10 by 0.5. A count above 999 is needed to show the grouped digits
    // of "1 203".
    for (const char* entry :
         {">#1 circle, radius 2.5</text>", ">#2 rectangle, 10 \u00D7 0.5</text>",
          ">#3 polyline, 2 vertices</text>", ">#4 polygon, 1 203 vertices</text>"}) {
        EXPECT_NE(result.out.find(entry), std::string::npos) << entry;
    }
}

TEST_F(ZephselTest, RenderShrinksManyMarkersAndDrawsOutlinesAboveThem) {
    std::string points;
    for (int i = 0; i < 10000; ++i) {
        // The points fill a grid of 100 by 100, row by row. The last part of this test relies on
        // that order when it cuts off the first rows.
        points += std::to_string(i % 100) + " " + std::to_string(i / 100) + "\n";
    }
    WriteFile(Here("points.txt"), points);
    RunResult result = Run({"render", "@worked.xml", "-o", "-", "--points", "%points.txt"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The rule given further down would make the radius 4 * sqrt(100 / 10000) = 0.4, so 0.75 is a
    // lower limit that keeps markers visible. The count is exact because the legend's markers have
    // another size.
    EXPECT_EQ(CountOf(result.out, "r=\"0.75\""), 10000u);
    // The markers come first, so the outlines and the numbers stand above them.
    EXPECT_LT(result.out.find("r=\"0.75\""), result.out.find("<polygon "));
    EXPECT_NE(result.out.find("\">2</text>"), std::string::npos);
    // A few points keep their size and stay above the outlines.
    result = Run({"render", "@worked.xml", "-o", "-", "--point", "3,1"});
    EXPECT_GT(result.out.find("r=\"4\" fill=\"#2ca02c\""), result.out.find("<polygon "));
    // A thousand points cover about as much as a hundred would: 4 * sqrt(100 / 1000).
    result = Run({"render", "@worked.xml", "-o", "-", "--points", "-"},
                 points.substr(0, points.find("0 10\n")));
    // The text was cut before the first line "0 10", which starts the eleventh row, so ten rows of
    // 100 points remain. The rule gives 4 * sqrt(0.1), rounded to 1.265.
    EXPECT_EQ(CountOf(result.out, "r=\"1.265\""), 1000u);
}

TEST_F(ZephselTest, RenderWindowDrawsOnlyThatPart) {
    // The window is given as X1 Y1 X2 Y2 and is a square of 3 by 3 units around the origin's
    // corner of the drawing. The rectangle and the triangle both reach beyond it, so they have to
    // be clipped.
    const RunResult result = Run({"render", "@worked.xml", "-o", "-", "--window", "-1", "-1", "2",
                                  "2", "--point", "1,1", "--point", "5,4"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string& svg = result.out;
    EXPECT_NE(svg.find(">GeometrySet: 3 members, window (-1, -1) to (2, 2)</text>"),
              std::string::npos);
    // The circle at (1.5, -2) with radius 0.25 lies below the window.
    EXPECT_EQ(CountOf(svg, "<polygon "), 2u);
    // A shape outside the window is counted in a note and gets no entry of its own, while the
    // heading still gives the full number of members.
    EXPECT_NE(svg.find(">1 shape outside the window</text>"), std::string::npos);
    EXPECT_EQ(svg.find(">#1 circle"), std::string::npos);
    // The point (5, 4) lies beyond the window; only (1, 1) is drawn, besides the legend's.
    EXPECT_EQ(CountOf(svg, "<circle "), 1u + 5u);
    // The frame is the window itself: -1 and 2 on both axes, the outlines clipped to it.
    EXPECT_NE(svg.find("<clipPath id=\"window\">"), std::string::npos);
    // The text is cut at the clip path so that its width is the first one found. The window fills
    // all 640 pixels, with no padding around it.
    EXPECT_EQ(Attribute(svg.substr(svg.find("<clipPath")), "width"), 640.0);
    // Labels have one decimal here, where those of the whole drawing read 0 and 10: the digits
    // follow the scale of what is shown.
    for (const char* tick :
         {"text-anchor=\"middle\">-1.0</text>", "text-anchor=\"middle\">2.0</text>",
          "text-anchor=\"end\">-1.0</text>", "text-anchor=\"end\">2.0</text>"}) {
        EXPECT_NE(svg.find(tick), std::string::npos) << tick;
    }
}

} // namespace
