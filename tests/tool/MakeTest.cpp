// zephsel make: building a document from shapes.
#include "ZephselTest.h"

#include <filesystem>

#include <string>
#include <vector>

namespace {

using namespace zephsel::test;

// Builds documents with the make command and checks them byte for byte against stored ones, or
// through what show prints for them. Shapes reach the tool as KIND:numbers arguments, as JSON
// given to --from, or as both together, and the tests hold the two routes to the same rules. The
// exit status tells them apart: a bad argument gives 2, while bad JSON or an output that cannot be
// created gives 1. As a refused run must leave no document behind, several tests also check that
// the output file does not exist.
const FailureCase kMakeFailures[] = {
    {"MakeWithoutOutput", {"make", "circle:0,0,1"}, 2, {"--output"}},
    {"MakeWithoutShapes", {"make", "-o", "%m.xml"}, 2, {"SHAPE"}},
    {"CircleShortOfNumbers",
     {"make", "circle:1,2", "-o", "%m.xml"},
     2,
     {"shape argument 1 ('circle:1,2'): a circle takes 3 numbers X,Y,R, not 2"}},
    {"RectangleWithText",
     {"make", "circle:0,0,1", "rect:1,2,3,x", "-o", "%m.xml"},
     2,
     {"shape argument 2 ('rect:1,2,3,x'): rectangle number 4 'x' is not a decimal number"}},
    {"UnknownKind", {"make", "triangle:1,2", "-o", "%m.xml"}, 2, {"unknown shape kind 'triangle'"}},
    {"NoKind", {"make", "1,2,3", "-o", "%m.xml"}, 2, {"'1,2,3' has no kind"}},
    {"PolygonOfTwoVertices",
     {"make", "polygon:0,0,1,1", "-o", "%m.xml"},
     2,
     {"a polygon needs at least 3 vertices, not 2"}},
    {"PolylineOddNumbers",
     {"make", "polyline:0,0,1", "-o", "%m.xml"},
     2,
     {"a polyline takes pairs X,Y, but has an odd count of 3 numbers"}},
    {"NegativeRadius",
     {"make", "circle:0,0,-1", "-o", "%m.xml"},
     2,
     {"a circle's radius must not be negative"}},
    {"NumberOutOfRange",
     {"make", "circle:1e999,0,1", "-o", "%m.xml"},
     2,
     {"circle number 1 '1e999' is out of range"}},
    {"NotANumber",
     {"make", "circle:nan,0,1", "-o", "%m.xml"},
     2,
     {"circle number 1 'nan' is not a decimal number"}},
    {"EmptyNumber", {"make", "circle:0,,1", "-o", "%m.xml"}, 2, {"circle number 2 is empty"}},
    {"MakeIntoMissingFolder",
     {"make", "circle:0,0,1", "-o", "%no/such/folder/m.xml"},
     1,
     {"cannot create"}},
};
// The rows expect messages that count from 1, both for the shape among the shape arguments and for
// the number within it: in 'rect:1,2,3,x' the bad text is number 4 of shape argument 2.
INSTANTIATE_TEST_SUITE_P(Make, ZephselFailureTest, ::testing::ValuesIn(kMakeFailures), FailureName);

// These shapes are the members of worked.xml in the same order, so the stored file serves as the
// expected result. It is compared as raw bytes, which also pins down the encoding and the way
// numbers are written.
TEST_F(ZephselTest, MakeWritesExactlyWhatTheLibraryWrites) {
    const std::vector<std::string> shapes = {"make", "circle:1.5,-2,0.25", "rect:0,0,10,5",
                                             "polygon:0,0,4,0,4,3"};
    std::vector<std::string> toFile = shapes;
    toFile.insert(toFile.end(), {"-o", "%made.xml"});
    RunResult result = Run(toFile);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The message shows the full path, so the expected text is built with Here.
    EXPECT_EQ(result.out, "wrote 3 members to '" + Here("made.xml") + "'\n");
    const std::string worked = ReadFile(Data("worked.xml"));
    EXPECT_EQ(ReadFile(Here("made.xml")), worked); // UTF-16LE, no byte-order mark

    std::vector<std::string> toOutput = shapes;
    toOutput.insert(toOutput.end(), {"--output", "-"});
    result = Run(toOutput);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // When the document itself goes to standard output, the "wrote 3 members" line must not be
    // there, or it would corrupt the document for whatever reads it.
    EXPECT_EQ(result.out, worked);
}

// Shapes are compared by value and not by spelling: a radius of 1.0 equals 1. The repeat is
// reported but is no error, so the exit status stays 0. The polyline's "+1" and "1e0" show two
// further accepted spellings of 1.
TEST_F(ZephselTest, MakeKeepsOneOfEqualShapes) {
    const RunResult result =
        Run({"make", "circle:0,0,1", "circle:0,0,1.0", "polyline:0,0,+1,1e0", "-o", "%m.xml"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("shape argument 2 ('circle:0,0,1.0') equals an earlier shape"),
              std::string::npos)
        << result.err;
    // Members are numbered after the repeat is dropped, so the polyline, third on the command
    // line, is member 2.
    EXPECT_EQ(Run({"show", "%m.xml"}).out, "GeometrySet: 2 members\n"
                                           "  1   circle     centre (0, 0), radius 1\n"
                                           "  2   polyline   2 vertices: (0, 0) (1, 1)\n"
                                           "bounds: (-1, -1) to (1, 1)\n");
}

// What show --json prints must be complete enough for make to rebuild the document exactly,
// including a set's name and a set without members. Standard error must be empty as well, so no
// member may be taken for a repeat on the way.
TEST_F(ZephselTest, MakeFromShowJsonWritesTheSameDocument) {
    for (const char* document :
         {"worked.xml", "named.xml", "polyline.xml", "set-a.xml", "empty-set.xml"}) {
        SCOPED_TRACE(document);
        const RunResult shown = Run({"show", "--json", std::string("@") + document});
        // Stops here on failure, because the output of this run is the input of the next one.
        ASSERT_EQ(shown.exitCode, 0) << shown.err;
        const RunResult made = Run({"make", "--from", "-", "-o", "%made.xml"}, shown.out);
        EXPECT_EQ(made.exitCode, 0) << made.err;
        EXPECT_EQ(made.err, "");
        EXPECT_EQ(ReadFile(Here("made.xml")), ReadFile(Data(document)));
    }
}

TEST_F(ZephselTest, MakeFromAFileTakesAPolygonOfAHundredThousandVertices) {
    // Far beyond what a command line holds: 2 MB of JSON.
    std::string json = "{\"members\": [{\"kind\": \"polygon\", \"points\": [";
    constexpr int kVertices = 100000;
    for (int i = 0; i < kVertices; ++i) {
        // A comb: the teeth alternate between y 0 and y 10, all on whole numbers.
        json += (i == 0 ? "[" : ", [") + std::to_string(i) + ", " + (i % 2 == 0 ? "0" : "10") + "]";
    }
    // Two more vertices below the teeth close the comb into a polygon, which makes 100002 in all.
    // They also set the lowest y of the bounds, -5.
    json += ", [99999, -5], [0, -5]]}]}";
    WriteFile(Here("comb.json"), json);
    const RunResult made = Run({"make", "--from", "%comb.json", "-o", "%comb.xml"});
    EXPECT_EQ(made.exitCode, 0) << made.err;
    EXPECT_EQ(made.out, "wrote 1 member to '" + Here("comb.xml") + "'\n");
    const RunResult shown = Run({"show", "%comb.xml"});
    // Only the start of the line is compared, and a failure prints no more than 200 characters,
    // since the full output lists all the vertices.
    EXPECT_NE(shown.out.find("  1   polygon    100002 vertices: (0, 0) (1, 10) (2, 0)"),
              std::string::npos)
        << shown.out.substr(0, 200);
    EXPECT_NE(shown.out.find("bounds: (0, -5) to (99999, 10)\n"), std::string::npos);
    // Takes the large polygon through JSON once more. Identical files show that no vertex was
    // lost, moved or altered in either direction.
    const RunResult json2 = Run({"show", "--json", "%comb.xml"});
    ASSERT_EQ(Run({"make", "--from", "-", "-o", "%again.xml"}, json2.out).exitCode, 0);
    EXPECT_EQ(ReadFile(Here("again.xml")), ReadFile(Here("comb.xml")));
}

TEST_F(ZephselTest, MakeFromAFileThenArgumentsUnderTheFilesName) {
    WriteFile(Here("shapes.json"),
              "\xEF\xBB\xBF{ \"name\" : \"S\\u00e9lection\\ud83d\\ude00\",\r\n \"members\": [\n"
              "  {\"points\": [[0, 0], [4, 0], [4, 3], [0, 0]], \"kind\": \"polygon\"},\n"
              "  {\"kind\": \"polyline\", \"points\": [[0, 0], [0, 0]]}], \"bounds\": null}\n");
    // The circle stands before --from, yet it comes out as member 3: the file's members go in
    // first wherever the option stands. The repeats are numbered among the shape arguments alone,
    // so the polygon is 2 although the file already supplied two shapes.
    const RunResult made = Run({"make", "circle:1,2,3", "--from", "%shapes.json",
                                "polygon:0,0,4,0,4,3", "polyline:0,0,0,0", "-o", "%made.xml"});
    EXPECT_EQ(made.exitCode, 0) << made.err;
    // A ring is one member however it is given: the closing vertex goes in the file as on the
    // command line, so the argument's polygon and polyline equal the file's.
    EXPECT_EQ(made.err, "zephsel: shape argument 2 ('polygon:0,0,4,0,4,3') equals an earlier "
                        "shape; a set holds it once\n"
                        "zephsel: shape argument 3 ('polyline:0,0,0,0') equals an earlier shape; "
                        "a set holds it once\n");
    // The file's polygon listed four points, the last equal to the first, and is shown with 3
    // vertices. The polyline keeps both of its equal points. The bounds come from the circle
    // alone: 1 - 3 = -2 to 1 + 3 = 4 across and 2 - 3 = -1 to 2 + 3 = 5 up.
    EXPECT_EQ(Run({"show", "%made.xml"}).out, "S\xC3\xA9lection\xF0\x9F\x98\x80: 3 members\n"
                                              "  1   polygon    3 vertices: (0, 0) (4, 0) (4, 3)\n"
                                              "  2   polyline   2 vertices: (0, 0) (0, 0)\n"
                                              "  3   circle     centre (1, 2), radius 3\n"
                                              "bounds: (-2, -1) to (4, 5)\n");
}

// A closing vertex does not count towards a polygon's minimum of 3: (0, 0) (4, 0) (0, 0) has only
// two besides it. Each row is given both ways and must draw the same wording, but the argument is
// a usage error with status 2 and the JSON a failed input with status 1.
TEST_F(ZephselTest, MakeHoldsRingsToOneRuleOnTheCommandLineAndInAFile) {
    const struct {
        const char* name;
        const char* argument;
        const char* points; ///< the same vertices as JSON
        const char* message;
    } cases[] = {
        {"polygon of two vertices", "polygon:0,0,4,0", "[[0, 0], [4, 0]]",
         "a polygon needs at least 3 vertices, not 2"},
        {"closed polygon of two vertices", "polygon:0,0,4,0,0,0", "[[0, 0], [4, 0], [0, 0]]",
         "a polygon needs at least 3 vertices besides a closing one, not 2"},
        {"polyline of one vertex", "polyline:1,2", "[[1, 2]]",
         "a polyline needs at least 2 vertices, not 1"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const RunResult argument = Run({"make", row.argument, "-o", "%made.xml"});
        EXPECT_EQ(argument.exitCode, 2);
        EXPECT_NE(argument.err.find(row.message), std::string::npos) << argument.err;
        // The JSON needs the kind as a separate value, so it is taken from the argument. "polygon"
        // has seven letters, and a polyline's first seven, "polylin", differ from it.
        const std::string kind =
            std::string(row.argument).substr(0, 7) == "polygon" ? "polygon" : "polyline";
        const RunResult file =
            Run({"make", "--from", "-", "-o", "%made.xml"},
                "{\"members\": [{\"kind\": \"" + kind + "\", \"points\": " + row.points + "}]}");
        EXPECT_EQ(file.exitCode, 1);
        // In JSON the shape is located as a member, where the command line names the shape
        // argument; only the text after that prefix is shared.
        EXPECT_NE(file.err.find("member 1: " + std::string(row.message)), std::string::npos)
            << file.err;
        // Checked after both runs, so neither refusal may have created the file.
        EXPECT_FALSE(fs::exists(Here("made.xml")));
    }
}

// Each row breaks one rule in input that is otherwise as plain as possible, so that the expected
// message is the one reported. Columns count from 1 and in characters, not bytes: in the last row
// the two accented letters take four bytes but two columns, which puts the stray byte at column 31
// and not 33.
TEST_F(ZephselTest, MakeFromRefusesJsonOutsideTheSchema) {
    const struct {
        const char* name;
        std::string json;
        std::string message;
    } cases[] = {
        {"not an object", "[]", "line 1, column 1: expected a JSON object"},
        {"empty input", "", "line 1, column 1: expected a JSON object"},
        {"no members", "{\"name\": \"S\"}", "the object has no \"members\""},
        {"unknown key", "{\"members\": [], \"colour\": 1}", "unknown key \"colour\""},
        {"repeated key", "{\"members\": [], \"members\": []}", "\"members\" appears twice"},
        {"count differs",
         "{\"count\": 2, \"members\": [{\"kind\": \"circle\", \"x\": 0, \"y\": 0, \"radius\": 1}]}",
         "\"count\" says 2 members, but \"members\" holds 1"},
        {"count beyond any whole number type", "{\"count\": 1e300, \"members\": []}",
         "\"count\" says 1e+300 members, but \"members\" holds 0"},
        {"count with a fraction", "{\"count\": 0.5, \"members\": []}",
         "\"count\" says 0.5 members, but \"members\" holds 0"},
        {"unknown kind", "{\"members\": [{\"kind\": \"triangle\"}]}",
         "member 1 is of the unknown kind \"triangle\""},
        {"no kind", "{\"members\": [{\"x\": 1}]}", "member 1 has no \"kind\""},
        {"missing value", "{\"members\": [{\"kind\": \"circle\", \"x\": 0, \"y\": 0}]}",
         "the circle of member 1 lacks \"radius\""},
        {"foreign value",
         "{\"members\": [{\"kind\": \"rectangle\", \"x1\": 0, \"y1\": 0, \"x2\": 1, \"y2\": 1, "
         "\"radius\": 2}]}",
         "the rectangle of member 1 cannot have \"radius\""},
        {"points of a circle",
         "{\"members\": [{\"kind\": \"circle\", \"x\": 0, \"y\": 0, \"radius\": 1, \"points\": "
         "[]}]}",
         "the circle of member 1 cannot have \"points\""},
        {"null number",
         "{\"members\": [{\"kind\": \"circle\", \"x\": null, \"y\": 0, \"radius\": 1}]}",
         "member 1's \"x\" is null: only finite numbers can be written"},
        {"number as text",
         "{\"members\": [{\"kind\": \"circle\", \"x\": \"1\", \"y\": 0, \"radius\": 1}]}",
         "member 1's \"x\" must be a number"},
        {"three numbers in a point",
         "{\"members\": [{\"kind\": \"polyline\", \"points\": [[0, 0, 0]]}]}",
         "expected ']' to close member 1's \"points\" point 1"},
        {"negative radius",
         "{\"members\": [{\"kind\": \"circle\", \"x\": 0, \"y\": 0, \"radius\": -1}]}",
         "the circle of member 1 has a negative \"radius\""},
        {"number out of range",
         "{\"members\": [{\"kind\": \"circle\", \"x\": 1e999, \"y\": 0, \"radius\": 1}]}",
         "the number '1e999' is out of range"},
        {"leading zero",
         "{\"members\": [{\"kind\": \"circle\", \"x\": 01, \"y\": 0, \"radius\": 1}]}",
         "column 38: expected a number"},
        {"trailing comma", "{\"members\": [],}", "column 16: expected a string"},
        {"text after the object", "{\"members\": []} x", "more text after the JSON value"},
        {"name that is no element name", "{\"name\": \"a<b\", \"members\": []}",
         "\"name\" 'a<b' cannot name the set element"},
        {"name with a zero character", "{\"name\": \"a\\u0000b\", \"members\": []}",
         "\"name\" holds a zero character"},
        {"name the reader would cut short", "{\"name\": \"a?b\", \"members\": []}",
         "\"name\" 'a?b' cannot name the set element"},
        {"unterminated string", "{\"name\": \"S", "the text ends inside a string"},
        {"lone surrogate", "{\"name\": \"\\ud800x\", \"members\": []}",
         "a \\u escape holds a lone surrogate"},
        {"high surrogate before another escape", "{\"name\": \"\\ud800\\u0041\", \"members\": []}",
         "a \\u escape holds a lone surrogate"},
        {"lone low surrogate", "{\"name\": \"\\udc00\", \"members\": []}",
         "a \\u escape holds a lone surrogate"},
        {"error on a later line", "{\n  \"members\": [\n    {\"kind\": 4}\n  ]\n}",
         "line 3, column 14: member 1's \"kind\" must be a string"},
        // UTF-8 that is not well formed is refused where it stands, never replaced.
        {"truncated sequence in the name", "{\"name\": \"ab\xC3\", \"members\": []}",
         "line 1, column 13: invalid UTF-8 inside a string"},
        {"overlong form", "{\"name\": \"\xC0\xAF\", \"members\": []}",
         "line 1, column 11: invalid UTF-8 inside a string"},
        {"encoded surrogate", "{\"name\": \"\xED\xA0\x80\", \"members\": []}",
         "line 1, column 11: invalid UTF-8 inside a string"},
        {"beyond U+10FFFF", "{\"members\": [], \"name\": \"\xF4\x90\x80\x80\"}",
         "line 1, column 26: invalid UTF-8 inside a string"},
        {"stray byte between tokens", "{\"members\": []\xFF}", "line 1, column 15: invalid UTF-8"},
        {"columns count characters", "{\"name\": \"\xC3\xA9\xC3\xA9\", \"members\": [], \xFF}",
         "line 1, column 31: invalid UTF-8"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const RunResult result = Run({"make", "--from", "-", "-o", "%made.xml"}, row.json);
        EXPECT_EQ(result.exitCode, 1);
        // Searching backwards from position 0 can match only at the very start, so this tests that
        // the message begins with its source and a line number.
        EXPECT_EQ(result.err.rfind("zephsel: standard input line ", 0), 0u) << result.err;
        EXPECT_NE(result.err.find(row.message), std::string::npos) << result.err;
        EXPECT_FALSE(fs::exists(Here("made.xml")));
    }
}

// The compact form keeps six significant digits, which alters four of the values: 0.1234567,
// 3.0000001, 1234567 and 3.14159265. The largest change is 1234567 to 1.23457e+06, a difference of
// 3. The circle's 100000, 0.25 and 1e-05 fit in six digits and are not counted. With --strict such
// a loss becomes a failure with status 1, while without --compact nothing is lost and --strict has
// no effect.
TEST_F(ZephselTest, MakeKeepsEveryValueUnlessAskedForTheCompactForm) {
    WriteFile(Here("shapes.json"), "{\"members\": [{\"kind\": \"polyline\", \"points\": "
                                   "[[0.1234567, 1], [2, 3.0000001], [4, 1234567]]}]}");
    const std::vector<std::string> shapes = {"make", "circle:100000,0.25,1e-05",
                                             "rect:0,0,3.14159265,1", "--from", "%shapes.json"};
    const struct {
        const char* name;
        std::vector<std::string> flags;
        int exitCode;
        const char* err;
        const char* document; ///< a piece of the document written; null when none is
    } cases[] = {
        {"lossless by default", {}, 0, "", "<x>0.1234567</x>"},
        {"strict and lossless", {"--strict"}, 0, "", "<x2>3.14159265</x2>"},
        {"compact",
         {"--compact"},
         0,
         "zephsel: 'made.xml': the compact form (six significant digits) changes 4 values, by up "
         "to 3; without --compact every value is kept\n",
         "<y>1.23457e+06</y>"},
        {"strict and compact",
         {"--compact", "--strict"},
         1,
         "zephsel: 'made.xml': the compact form (six significant digits) changes 4 values, by up "
         "to 3; nothing written (--strict)\n",
         nullptr},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // The rows share one output name. Without this, a document left by an earlier row would
        // make the last one fail, as it expects no file, and could hide a run that wrote nothing.
        fs::remove(Here("made.xml"));
        std::vector<std::string> args = shapes;
        args.insert(args.end(), row.flags.begin(), row.flags.end());
        // The bare name, without "%", is passed on as it stands, so the messages contain
        // 'made.xml' and can be compared in full. The file is still found through Here, as the
        // tool runs in the test's folder.
        args.insert(args.end(), {"-o", "made.xml"});
        const RunResult result = Run(args);
        EXPECT_EQ(result.exitCode, row.exitCode) << result.err;
        EXPECT_EQ(result.err, row.err);
        if (row.document == nullptr) {
            EXPECT_FALSE(fs::exists(Here("made.xml")));
        } else {
            // The document is stored as UTF-16LE, so the piece looked for has to be converted
            // before its bytes can match.
            EXPECT_NE(ReadFile(Here("made.xml")).find(Utf16Le(row.document)), std::string::npos);
        }
    }
}

} // namespace
