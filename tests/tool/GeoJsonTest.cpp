// GeoJSON in and out: make --from reading a FeatureCollection, Feature or geometry, and show
// --geojson writing one that reads back as the same document.
#include "ZephselTest.h"

#include <string>
#include <vector>

namespace {

using namespace zephsel::test;

// Drives show and make through GeoJSON in both directions and checks the text, the documents and
// the messages that come out. Most tests write an input into the test's folder, turn it into a
// document with make --from, and list that document with show to see which members it got. Others
// start from a document and pass what show --geojson prints back to make through standard input.
// Exit code 1 stands for input text that is refused, 2 for options that do not go together. The
// constant is the full expected output for worked.xml.
constexpr const char* kWorkedGeoJson =
    "{\"type\": \"FeatureCollection\", \"name\": \"GeometrySet\", \"features\": [\n"
    "{\"type\": \"Feature\", \"properties\": {\"member\": 1, \"kind\": \"circle\", \"radius\": "
    "0.25}, \"geometry\": {\"type\": \"Point\", \"coordinates\": [1.5, -2]}},\n"
    "{\"type\": \"Feature\", \"properties\": {\"member\": 2, \"kind\": \"rectangle\"}, "
    "\"geometry\": {\"type\": \"Polygon\", \"coordinates\": [[[0, 0], [10, 0], [10, 5], [0, 5], "
    "[0, 0]]]}},\n"
    "{\"type\": \"Feature\", \"properties\": {\"member\": 3, \"kind\": \"polygon\"}, "
    "\"geometry\": {\"type\": \"Polygon\", \"coordinates\": [[[0, 0], [4, 0], [4, 3], [0, "
    "0]]]}}\n"
    "]}\n";

TEST_F(ZephselTest, ShowGeoJsonWritesAFeaturePerMember) {
    const RunResult result = Run({"show", "--geojson", "@worked.xml"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The match is exact, down to spaces and line breaks. The circle becomes a Point whose radius
    // survives only as a property, and the rectangle becomes a ring of five positions: its four
    // corners, then (0, 0) again to close it.
    EXPECT_EQ(result.out, kWorkedGeoJson);
    EXPECT_EQ(result.err, "");
}

// The round trip must give back the same bytes, so a number written differently, a reordered
// corner or a lost set name fails it. The rectangle runs from (5, 6) to (-1, 2), which shows that
// its corners are not sorted on the way. The polygon already ends at its first vertex, so its ring
// needs one more closing position: if reading dropped a closing vertex that writing had not added,
// four vertices would come back as three.
TEST_F(ZephselTest, ShowGeoJsonMakesTheSameDocumentAgain) {
    // Every kind, a polyline whose ends meet, a polygon that lists its closing vertex, a set
    // of its own name, and numbers that need every digit of a document.
    WriteFile(Here("kinds.xml"),
              Utf16Le("<Areas><c><x>1e-05</x><y>-3.14159</y><radius>100000</radius></c>"
                      "<r><x1>5</x1><y1>6</y1><x2>-1</x2><y2>2</y2></r>"
                      "<p xy=\"4\"><x>0</x><y>0</y><x>4</x><y>0</y><x>4</x><y>3</y><x>0</x><y>0</y>"
                      "</p><l xy=\"3\"><x>0</x><y>0</y><x>1</x><y>1</y><x>0</x><y>0</y></l>"
                      "</Areas>"));
    const RunResult shown = Run({"show", "--geojson", "%kinds.xml"});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    // The second argument of Run is the text given to standard input, which --from - reads.
    const RunResult made = Run({"make", "--from", "-", "-o", "%copy.xml"}, shown.out);
    ASSERT_EQ(made.exitCode, 0) << made.err;
    EXPECT_EQ(made.err, "");
    EXPECT_EQ(ReadFile(Here("copy.xml")), ReadFile(Here("kinds.xml")));
}

TEST_F(ZephselTest, ShowGeoJsonTessellatesCirclesWhenAsked) {
    RunResult result = Run({"show", "--geojson", "--tessellate", "@worked.xml"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The circle has centre (1.5, -2) and radius 0.25, so four vertices lie at 1.5 ± 0.25 on the x
    // axis and -2 ± 0.25 on the y axis, and the first is repeated to close the ring. The radius
    // stays in the properties although the geometry is now a Polygon.
    EXPECT_NE(result.out.find("{\"member\": 1, \"kind\": \"circle\", \"radius\": 0.25}, "
                              "\"geometry\": {\"type\": \"Polygon\", \"coordinates\": [[[1.75, "
                              "-2], [1.5, -1.75], [1.25, -2], [1.5, -2.25], [1.75, -2]]]}}"),
              std::string::npos)
        << result.out;
    result = Run({"show", "--geojson", "--tessellate", "--tolerance", "0.001", "@worked.xml"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Cutting the text at "rectangle" leaves only the circle's feature. Each "], [" stands between
    // two positions, so the count equals the number of sides: the four of the default tolerance
    // would fail, and the finer tolerance must give at least 21.
    EXPECT_GT(CountOf(result.out.substr(0, result.out.find("rectangle")), "], ["), 20u);
    // The ring reads back as a polygon.
    ASSERT_EQ(Run({"make", "--from", "-", "-o", "%ring.xml"}, result.out).exitCode, 0);
    // Comparing with 0 requires the listing to begin with this text. The feature still says
    // "kind": "circle" and has a radius, but its Polygon geometry decides, so member 1 is now a
    // polygon.
    EXPECT_EQ(Run({"show", "%ring.xml"}).out.find("GeometrySet: 3 members\n  1   polygon    "), 0u);
}

// A member that cannot be expressed does not stop the run: its feature stays in place with a null
// geometry, which keeps the member numbers in step with the document, and the exit code is 0. The
// reasons go to standard error, so standard output remains valid JSON.
TEST_F(ZephselTest, ShowGeoJsonGivesAMemberItCannotHoldANullGeometry) {
    WriteFile(Here("nan.xml"), Utf16Le("<GeometrySet><c><x>nan</x><y>0</y><radius>1</radius></c>"
                                       "<p xy=\"0\"></p></GeometrySet>"));
    const RunResult result = Run({"show", "--geojson", "%nan.xml"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(CountOf(result.out, "\"geometry\": null}"), 2u) << result.out;
    EXPECT_EQ(result.err, "zephsel: member 1 (a circle) has a NaN, which GeoJSON cannot hold; its "
                          "feature has a null geometry\n"
                          "zephsel: member 2 (a polygon) has no points, which GeoJSON cannot "
                          "hold; its feature has a null geometry\n");
}

// Each option depends on the one before it: --tolerance needs --tessellate, which needs --geojson.
// The third run therefore gives --geojson but is still refused. Messages are matched in part, so
// the rest of their wording may change freely.
TEST_F(ZephselTest, ShowGeoJsonOptionsAreRefusedOutOfPlace) {
    const struct {
        const char* name;
        std::vector<std::string> args;
        const char* message;
    } runs[] = {
        {"json and geojson", {"show", "--json", "--geojson", "@worked.xml"}, "excludes"},
        {"tessellate alone", {"show", "--tessellate", "@worked.xml"}, "requires --geojson"},
        {"tolerance alone", {"show", "--geojson", "--tolerance", "1", "@worked.xml"}, "requires"},
        {"zero tolerance",
         {"show", "--geojson", "--tessellate", "--tolerance", "0", "@worked.xml"},
         "must be greater than zero"},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        const RunResult result = Run(run.args);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.err.find(run.message), std::string::npos) << result.err;
    }
}

TEST_F(ZephselTest, MakeReadsEveryFormOfGeoJson) {
    // The square runs clockwise and the hole counterclockwise. Both are expected back in the order
    // given, so reading must not turn rings round.
    const std::string square = "[[0, 0], [0, 10], [10, 10], [10, 0], [0, 0]]";
    const std::string hole = "[[2, 2], [4, 2], [4, 4], [2, 4], [2, 2]]";
    // Five positions are listed as four vertices, because the closing one is dropped.
    const std::string squareShown =
        "  1   polygon    4 vertices: (0, 0) (0, 10) (10, 10) (10, 0)\n";
    // A few cases fix rules that are easy to break. A Point's radius may follow its geometry, so
    // the circle can be completed only once the whole Feature has been read. A LineString keeps an
    // end that meets its start, unlike a ring. The "kind" property alone does not make a
    // rectangle: the square is one in shape, but its second position is (0, 10), while show writes
    // a rectangle along x first, as (0, 0), (10, 0), so it stays a polygon.
    const struct {
        const char* name;
        std::string json;
        std::string members; ///< what show lists, without the count and bounds
    } forms[] = {
        {"bare Polygon, a ring each",
         "{\"type\": \"Polygon\", \"coordinates\": [" + square + ", " + hole + "]}",
         squareShown + "  2   polygon    4 vertices: (2, 2) (4, 2) (4, 4) (2, 4)\n"},
        {"type after coordinates", "{\"coordinates\": [" + square + "], \"type\": \"Polygon\"}",
         squareShown},
        {"Feature with properties after the geometry",
         "{\"type\": \"Feature\", \"geometry\": {\"type\": \"Point\", \"coordinates\": [1, 2]}, "
         "\"properties\": {\"name\": \"well\", \"depth\": [1, {\"a\": true}], \"radius\": 3}}",
         "  1   circle     centre (1, 2), radius 3\n"},
        {"MultiPolygon ring by ring",
         "{\"type\": \"MultiPolygon\", \"coordinates\": [[" + square +
             "], [[[20, 0], [25, 0], [20, 5], [20, 0]]]]}",
         squareShown + "  2   polygon    3 vertices: (20, 0) (25, 0) (20, 5)\n"},
        {"LineString and MultiLineString",
         "{\"type\": \"FeatureCollection\", \"features\": [{\"type\": \"Feature\", "
         "\"properties\": null, \"geometry\": {\"type\": \"LineString\", \"coordinates\": [[0, "
         "0], [1, 1]]}}, {\"type\": \"Feature\", \"id\": 7, \"bbox\": [0, 0, 3, 3], "
         "\"properties\": {}, \"geometry\": {\"type\": \"MultiLineString\", \"coordinates\": "
         "[[[2, 2], [3, 3], [2, 3]], [[0, 0], [1, 1], [0, 0]]]}}]}",
         "  1   polyline   2 vertices: (0, 0) (1, 1)\n"
         "  2   polyline   3 vertices: (2, 2) (3, 3) (2, 3)\n"
         "  3   polyline   3 vertices: (0, 0) (1, 1) (0, 0)\n"},
        {"a rectangle's ring kept as a polygon without its kind",
         "{\"type\": \"Polygon\", \"coordinates\": [[[0, 0], [10, 0], [10, 5], [0, 5], [0, "
         "0]]]}",
         "  1   polygon    4 vertices: (0, 0) (10, 0) (10, 5) (0, 5)\n"},
        {"a ring that is no rectangle's kept as a polygon",
         "{\"type\": \"Feature\", \"properties\": {\"kind\": \"rectangle\"}, \"geometry\": "
         "{\"type\": \"Polygon\", \"coordinates\": [" +
             square + "]}}",
         squareShown},
        {"empty collection", "{\"type\": \"FeatureCollection\", \"features\": []}", ""},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.name);
        WriteFile(Here("in.geojson"), form.json);
        const RunResult made = Run({"make", "--from", "%in.geojson", "-o", "%out.xml"});
        ASSERT_EQ(made.exitCode, 0) << made.err;
        // Silence matters as much as success: skipped properties, ids and boxes must not cause a
        // warning.
        EXPECT_EQ(made.err, "");
        const std::string shown = Run({"show", "%out.xml"}).out;
        const std::size_t first = shown.find('\n') + 1;
        // Takes what lies between the first line, which has the count, and the last "bounds:". For
        // the empty collection both positions are the same, so the piece has length 0 and equals
        // the empty string expected.
        EXPECT_EQ(shown.substr(first, shown.rfind("bounds:") - first), form.members);
    }
}

TEST_F(ZephselTest, MakeRefusesGeoJsonItCannotHoldAtItsPlace) {
    // Four positions make a closed triangle, the shortest ring accepted. In the "short ring" case
    // this one passes as ring 1, so the error must name ring 2.
    const std::string ring = "[[0, 0], [1, 0], [1, 1], [0, 0]]";
    // Puts the geometry into the second feature, on the third line, after a valid first one, so
    // that messages have to count both lines and features. The text before the geometry takes 52
    // characters, which is why an object is reported at column 53, its opening brace. A null is
    // reported at column 57, just past its four letters.
    const auto feature = [](const std::string& geometry) {
        return "{\"type\": \"FeatureCollection\", \"features\": [\n{\"type\": \"Feature\", "
               "\"properties\": {}, \"geometry\": {\"type\": \"Polygon\", \"coordinates\": [[[0, "
               "0], [1, 0], [1, 1], [0, 0]]]}},\n{\"type\": \"Feature\", \"properties\": null, "
               "\"geometry\": " +
               geometry + "}]}";
    };
    // The reported place depends on the fault. An open ring is reported at its opening bracket,
    // column 37, though the fault shows only at its end; a position with a third number is
    // reported at the comma before that number, column 53. The nesting case uses 300 brackets to
    // pass the limit of 256, inside a property that would otherwise be ignored, so skipped values
    // are checked too, as is the repeated key in "bbox".
    const struct {
        const char* name;
        std::string json;
        std::string message;
    } refusals[] = {
        {"MultiPoint", feature("{\"type\": \"MultiPoint\", \"coordinates\": [[0, 0]]}"),
         "line 3, column 53: the geometry of feature 2 of \"features\" is a MultiPoint, which no "
         "member kind holds: use Polygon, MultiPolygon"},
        {"GeometryCollection", feature("{\"type\": \"GeometryCollection\", \"geometries\": []}"),
         "line 3, column 53: the geometry of feature 2 of \"features\" is a GeometryCollection"},
        {"Point without radius", feature("{\"type\": \"Point\", \"coordinates\": [0, 0]}"),
         "is a Point without a numeric \"radius\" property"},
        {"null geometry", feature("null"),
         "line 3, column 57: feature 2 of \"features\" has no geometry (null)"},
        {"altitude", "{\"type\": \"LineString\", \"coordinates\": [[0, 0], [1, 1, 5]]}",
         "line 1, column 53: position 2 of the GeoJSON object has more than x and y"},
        {"open ring",
         "{\"type\": \"Polygon\", \"coordinates\": [[[0, 0], [1, 0], [1, 1], [0, 1]]]}",
         "line 1, column 37: ring 1 of the GeoJSON object does not end at its first position"},
        {"short ring",
         "{\"type\": \"Polygon\", \"coordinates\": [" + ring + ", [[0, 0], [1, 1], [0, 0]]]}",
         "ring 2 of the GeoJSON object has 3 positions, fewer than 4"},
        {"short line", "{\"type\": \"MultiLineString\", \"coordinates\": [[[0, 0]]]}",
         "line 1 of the GeoJSON object has 1 position, fewer than 2"},
        {"no type", "{\"type\": \"Feature\", \"geometry\": {\"coordinates\": [0, 0]}}",
         "column 33: the geometry of the GeoJSON object has no \"type\""},
        {"inner collection",
         "{\"type\": \"Feature\", \"geometry\": {\"type\": \"FeatureCollection\", \"features\": "
         "[]}}",
         "is a FeatureCollection, which only the whole text can be"},
        {"coordinates of a Feature", "{\"type\": \"Feature\", \"coordinates\": [0, 0]}",
         "the GeoJSON object (a Feature) has no \"geometry\""},
        {"repeated key",
         "{\"type\": \"Polygon\", \"coordinates\": [" + ring + "], \"bbox\": {\"a\": 1, \"a\": 2}}",
         "the key \"a\" appears twice"},
        {"string coordinate", "{\"type\": \"LineString\", \"coordinates\": [[0, \"1\"], [1, 1]]}",
         "y of position 1 of the GeoJSON object must be a number"},
        {"negative radius",
         "{\"type\": \"Feature\", \"properties\": {\"radius\": -1}, \"geometry\": {\"type\": "
         "\"Point\", \"coordinates\": [0, 0]}}",
         "the \"radius\" of the GeoJSON object is negative"},
        {"set name that cannot be written",
         "{\"type\": \"FeatureCollection\", \"name\": \"two words\", \"features\": []}",
         "\"name\""},
        {"deep nesting in a property",
         "{\"type\": \"Feature\", \"properties\": {\"x\": " + std::string(300, '[') +
             std::string(300, ']') + "}, \"geometry\": null}",
         "nested deeper than 256"},
        {"text after the object", "{\"type\": \"FeatureCollection\", \"features\": []} {}",
         "more text after the JSON value"},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        WriteFile(Here("in.geojson"), refusal.json);
        const RunResult result = Run({"make", "--from", "%in.geojson", "-o", "%out.xml"});
        EXPECT_EQ(result.exitCode, 1);
        // The file is named as a full path in quotes, followed by the line, whatever the kind of
        // refusal.
        EXPECT_NE(result.err.find("'" + Here("in.geojson") + "' line "), std::string::npos)
            << result.err;
        EXPECT_NE(result.err.find(refusal.message), std::string::npos) << result.err;
        // No refusal may leave an output file, not even when valid features came before the fault.
        // The cases share one output name, so a file left by one would also fail those after it.
        EXPECT_FALSE(fs::exists(Here("out.xml")));
    }
}

TEST_F(ZephselTest, MakeTellsGeoJsonFromItsOwnSchemaByTheFirstKeyThatDecides) {
    // "name" may come first in either; "members" decides for the tool's own schema.
    WriteFile(Here("own.json"), "{\"name\": \"S\", \"members\": [{\"kind\": \"circle\", \"x\": "
                                "0, \"y\": 0, \"radius\": 1}], \"type\": \"Point\"}");
    // "members" comes before "type" here, so the text is held to the tool's own schema, where
    // "type" is an unknown key and an error rather than something to skip.
    RunResult result = Run({"make", "--from", "%own.json", "-o", "%out.xml"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("unknown key \"type\""), std::string::npos) << result.err;
    WriteFile(Here("geo.json"),
              "{\"name\": \"S\", \"type\": \"FeatureCollection\", \"features\": [], "
              "\"members\": []}");
    // With "type" ahead of "members" the same two keys give the opposite result: the text is
    // GeoJSON, and "members" is passed over as a foreign key.
    result = Run({"make", "--from", "%geo.json", "-o", "%out.xml"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The name S shows that a "name" read before the format was decided is not lost.
    EXPECT_EQ(Run({"show", "%out.xml"}).out,
              "S: 0 members\nbounds: none (no member has a point)\n");
}

// The rings become two separate polygons, and nothing records that the second was a hole. The
// point (3, 3) lies within 0 to 10 and within 2 to 4 on both axes, so hit reports both members as
// inside. The rings run in opposite directions, yet the inner one does not cancel the outer.
TEST_F(ZephselTest, APointInAHoleIsInsideTheOuterRingAndTheHole) {
    WriteFile(Here("holed.geojson"), "{\"type\": \"Polygon\", \"coordinates\": [[[0, 0], [10, "
                                     "0], [10, 10], [0, 10], [0, 0]], [[2, 2], [2, 4], [4, 4], "
                                     "[4, 2], [2, 2]]]}");
    ASSERT_EQ(Run({"make", "--from", "%holed.geojson", "-o", "%holed.xml"}).exitCode, 0);
    const RunResult result = Run({"hit", "%holed.xml", "3", "3"});
    EXPECT_EQ(result.out, "point (3, 3), chord tolerance 0.5:\n"
                          "  1   polygon    inside\n  2   polygon    inside\n");
}

} // namespace
