// zephsel hit: classifying points against each member's outline.
#include "ZephselTest.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace zephsel::test;

// Runs the hit command as a user would and compares its exit status, standard output and standard
// error with literal text. The refusals sit in a table that one parameterised test works through;
// the remaining tests build an argument list, pass it to Run and inspect the RunResult. In
// arguments, "@name" stands for a stored test document and "%name" for a path in the test's own
// folder, so a file must be written with WriteFile before a run can name it. Expected text for
// @worked.xml relies on its three members: circle (1.5, -2) radius 0.25, rectangle (0, 0) to (10,
// 5) and triangle (0, 0) (4, 0) (4, 3).
const FailureCase kHitFailures[] = {
    {"NoPoint", {"hit", "@worked.xml"}, 2, {"hit needs one point as X Y or a file of points"}},
    {"PointAndPointsFile", {"hit", "@worked.xml", "1", "1", "--points", "%p.txt"}, 2, {"not both"}},
    {"DocumentAndPointsFromInput",
     {"hit", "-", "--points", "-"},
     2,
     {"only one of the document and the points can come from standard input"}},
    {"MissingPointsFile", {"hit", "@worked.xml", "--points", "%p.txt"}, 2, {"cannot open"}},
    {"MissingY", {"hit", "@worked.xml", "1"}, 2, {"Y"}},
    {"MalformedX", {"hit", "@worked.xml", "abc", "1"}, 2, {"x 'abc' is not a decimal number"}},
    {"ZeroTolerance",
     {"hit", "@worked.xml", "1", "1", "--tolerance", "0"},
     2,
     {"tolerance '0' must be greater than zero"}},
    {"HitOnBadDocument", {"hit", "@odd-bytes.xml", "0", "0"}, 2, {"odd number of bytes"}},
    {"UnknownRelationshipInOnly",
     {"hit", "@worked.xml", "1", "1", "--only", "inside,on edge"},
     2,
     {"--only takes inside, edge, vertex, outside and undetermined", "not 'on edge'"}},
    {"EmptyOnly", {"hit", "@worked.xml", "1", "1", "--only", "inside,"}, 2, {"not ''"}},
};
// One test is generated for each row, with FailureName supplying its name. GoogleTest requires
// such names to be unique and to hold only letters, digits and underscores, which is why the rows
// are named in one word.
INSTANTIATE_TEST_SUITE_P(Hit, ZephselFailureTest, ::testing::ValuesIn(kHitFailures), FailureName);

// The points are picked so that the members disagree. At (3, 1) the triangle's slanted side is at
// y = 2.25, so the point lies under it and inside, while (7, 5) is on the rectangle's top side and
// beyond the triangle. The last row takes the circle's rightmost point, 1.5 + 0.25 = 1.75, which
// is a vertex of its outline, and shows that a given tolerance replaces the default 0.5 in the
// heading.
TEST_F(ZephselTest, HitClassifiesThePointAgainstEachMember) {
    const struct {
        const char* name;
        // May also carry options after X and Y, as the row with --tolerance does, because the
        // whole list is appended to the arguments.
        std::vector<std::string> point;
        std::string expected;
    } points[] = {
        {"inside two",
         {"3", "1"},
         "point (3, 1), chord tolerance 0.5:\n"
         "  1   circle     outside\n  2   rectangle  inside\n  3   polygon    inside\n"},
        {"shared corner",
         {"0", "0"},
         "point (0, 0), chord tolerance 0.5:\n"
         "  1   circle     outside\n  2   rectangle  on vertex\n  3   polygon    on vertex\n"},
        {"negative coordinates",
         {"1.5", "-2"},
         "point (1.5, -2), chord tolerance 0.5:\n"
         "  1   circle     inside\n  2   rectangle  outside\n  3   polygon    outside\n"},
        {"on the rectangle's top edge",
         {"7", "5"},
         "point (7, 5), chord tolerance 0.5:\n"
         "  1   circle     outside\n  2   rectangle  on edge\n  3   polygon    outside\n"},
        {"finer circle",
         {"1.75", "-2", "--tolerance", "0.01"},
         "point (1.75, -2), chord tolerance 0.01:\n"
         "  1   circle     on vertex\n  2   rectangle  outside\n  3   polygon    outside\n"},
    };
    for (const auto& point : points) {
        // Names the row in any failure message, since all rows share the same assertions.
        SCOPED_TRACE(point.name);
        std::vector<std::string> args = {"hit", "@worked.xml"};
        args.insert(args.end(), point.point.begin(), point.point.end());
        const RunResult result = Run(args);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, point.expected);
    }
}

// An open outline has no inside, so the answer is neither inside nor outside. The exit status is
// still 0, not the 1 that a point outside all members gives.
TEST_F(ZephselTest, HitOnAnOpenOutlineIsUndetermined) {
    const RunResult result = Run({"hit", "@polyline.xml", "5", "5"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "point (5, 5), chord tolerance 0.5:\n  1   polyline   undetermined\n");
}

TEST_F(ZephselTest, HitTestsEveryPointOfAFile) {
    // Blank lines, tabs and a carriage return are passed over.
    // A point is "X Y" or "X,Y" as on the command line.
    const std::string points = "3 1\n\n  0\t0 \r\n1.5,-2\n";
    // The three points are ones already classified singly above, so the expected text is those
    // three blocks joined in file order, with nothing printed for the blank line.
    WriteFile(Here("points.txt"), points);
    const std::string expected =
        "point (3, 1), chord tolerance 0.5:\n"
        "  1   circle     outside\n  2   rectangle  inside\n  3   polygon    inside\n"
        "point (0, 0), chord tolerance 0.5:\n"
        "  1   circle     outside\n  2   rectangle  on vertex\n  3   polygon    on vertex\n"
        "point (1.5, -2), chord tolerance 0.5:\n"
        "  1   circle     inside\n  2   rectangle  outside\n  3   polygon    outside\n";
    RunResult result = Run({"hit", "@worked.xml", "--points", "%points.txt"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, expected);
    // Here "-" makes the tool read the points from standard input, which is Run's second argument.
    // The same bytes must give the same output as the file did.
    result = Run({"hit", "@worked.xml", "--points", "-"}, points);
    EXPECT_EQ(result.out, expected);
    // The JSON form lists the members once and then gives each point an array of relationships in
    // that same order, so position alone ties an answer to its member. The tolerance 0.25 differs
    // from the default to show that it is passed through.
    result = Run({"hit", "--json", "@worked.xml", "--points", "-", "--tolerance", "0.25"}, points);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out,
              "{\"tolerance\": 0.25, \"members\": [\"circle\", \"rectangle\", \"polygon\"], "
              "\"points\": [\n"
              "  {\"x\": 3, \"y\": 1, \"relationships\": [\"outside\", \"inside\", \"inside\"]},\n"
              "  {\"x\": 0, \"y\": 0, \"relationships\": [\"outside\", \"on vertex\", \"on "
              "vertex\"]},\n"
              "  {\"x\": 1.5, \"y\": -2, \"relationships\": [\"inside\", \"outside\", "
              "\"outside\"]}\n"
              "]}\n");
    // With no members the point is still reported, with an empty list of relationships, so the
    // number of points in the output matches the input.
    result = Run({"hit", "--json", "@empty-set.xml", "5", "5"});
    EXPECT_EQ(result.out, "{\"tolerance\": 0.5, \"members\": [], \"points\": [\n"
                          "  {\"x\": 5, \"y\": 5, \"relationships\": []}\n]}\n");
}

// A file of many points against a long polygon is answered through the polygon's index;
// every answer must be the one the point gets on its own, through the walk.
TEST_F(ZephselTest, HitAnswersAFileOfPointsAsEachPointAlone) {
    std::string json = "{\"members\": [{\"kind\": \"polygon\", \"points\": [";
    const int vertices = 600;
    for (int i = 0; i < vertices; ++i) {
        const double angle = 2 * 3.141592653589793 * i / vertices;
        // Alternating radii of 100 and 80 give a star with 300 spikes, so a ray across it can
        // cross the outline many times. Rounding puts the vertices on whole numbers, where test
        // points can meet them exactly.
        const double radius = i % 2 == 0 ? 100 : 80;
        json += (i == 0 ? "[" : ", [") + std::to_string(std::round(radius * std::cos(angle))) +
                ", " + std::to_string(std::round(radius * std::sin(angle))) + "]";
    }
    json += "]}]}";
    WriteFile(Here("star.json"), json);
    ASSERT_EQ(Run({"make", "--from", "%star.json", "-o", "%star.xml"}).exitCode, 0);
    std::vector<std::string> points;
    std::string file;
    // The multipliers scatter the points without randomness, so a failure can be repeated. x runs
    // from -115 to 114 and y from -105 to 104, a little past the star on each side. For i = 1 the
    // point is (37 - 115, 53 - 105) = (-78, -52).
    for (int i = 0; i < 80; ++i) {
        // Whole numbers hit vertices, edges and the ray's special cases; the rest fall anywhere.
        const std::string x = std::to_string((i * 37) % 230 - 115) + (i % 3 == 0 ? ".5" : "");
        const std::string y = std::to_string((i * 53) % 210 - 105);
        points.push_back(x + " " + y);
        file += points.back() + "\n";
    }
    // This is the star's first vertex (angle 0, radius 100), added so that at least one answer is
    // certain to be "on vertex" whatever the scattered points meet.
    points.push_back("100 0");
    file += "100 0\n";
    WriteFile(Here("points.txt"), file);
    const RunResult all = Run({"hit", "%star.xml", "--points", "%points.txt"});
    ASSERT_EQ(all.exitCode, 0) << all.err;
    std::string alone;
    for (const std::string& point : points) {
        // The file holds "X Y" on one line, but the command line takes two arguments, so the text
        // is split at its single space.
        const std::size_t space = point.find(' ');
        alone += Run({"hit", "%star.xml", point.substr(0, space), point.substr(space + 1)}).out;
    }
    EXPECT_EQ(all.out, alone);
    // Equality alone would also hold if both ways answered "outside" throughout. These two checks
    // make sure the comparison covered the more demanding answers.
    EXPECT_NE(all.out.find("on vertex"), std::string::npos);
    EXPECT_NE(all.out.find("inside"), std::string::npos);
}

TEST_F(ZephselTest, HitRefusesAMalformedPointsFile) {
    const struct {
        const char* name;
        std::string points;
        std::string message;
    } cases[] = {
        {"one number", "1 2\n3\n",
         "'%points.txt' line 2: a point is two numbers, X Y or X,Y, not 1 word\n"},
        {"three numbers", "1 2 3\n", "line 1: a point is two numbers, X Y or X,Y, not 3 words"},
        {"comma after one number", "1,\n",
         "line 1: a point is two numbers, X Y or X,Y, not 1 word"},
        {"only a comma", "1 2\n ,\n", "line 2: a point is two numbers, X Y or X,Y, not 0 words"},
        {"two commas", "1,,2\n", "line 1: a point is X,Y with one comma between its numbers"},
        {"comma first", ",1 2\n", "line 1: a point is X,Y with one comma between its numbers"},
        {"comma last", "1 2,\n", "line 1: a point is X,Y with one comma between its numbers"},
        {"text", "\n\n1 abc\n", "line 3: y 'abc' is not a decimal number"},
        {"out of range", "1e999 0\n", "line 1: x '1e999' is out of range"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        WriteFile(Here("points.txt"), row.points);
        const RunResult result = Run({"hit", "@worked.xml", "--points", "%points.txt"});
        EXPECT_EQ(result.exitCode, 2);
        std::string message = row.message;
        // Only a row that checks the file's name contains this placeholder. The real path is known
        // only at run time, so it replaces the 11 characters of "%points.txt" here; without the
        // npos test, replace would throw for the other rows.
        const std::size_t at = message.find("%points.txt");
        if (at != std::string::npos) {
            message.replace(at, 11, Here("points.txt"));
        }
        EXPECT_NE(result.err.find(message), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
    }
}

// Status 0 means that at least one point met a member, 1 that none did, and 2 that the run failed.
// One hit among many points is enough for 0, being on a vertex counts as a hit, and an input
// without points gives 1.
TEST_F(ZephselTest, HitExitsAsGrepDoes) {
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string input;
        int exitCode;
    } runs[] = {
        {"inside a member", {"hit", "@worked.xml", "3", "1"}, "", 0},
        {"on a vertex only", {"hit", "@worked.xml", "10", "5"}, "", 0},
        {"outside every member", {"hit", "@worked.xml", "50", "50"}, "", 1},
        {"one point of many met", {"hit", "@worked.xml", "--points", "-"}, "50 50\n3 1\n", 0},
        {"no point of many met", {"hit", "@worked.xml", "--points", "-"}, "50 50\n-9 9\n", 1},
        {"no points at all", {"hit", "@worked.xml", "--points", "-"}, "\n", 1},
        {"whatever --only prints", {"hit", "--only", "outside", "@worked.xml", "3", "1"}, "", 0},
        {"counted", {"hit", "--count", "@worked.xml", "50", "50"}, "", 1},
        {"a usage error", {"hit", "@worked.xml", "x", "1"}, "", 2},
        {"a document error", {"hit", "@truncated.xml", "1", "1"}, "", 2},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        EXPECT_EQ(Run(run.args, run.input).exitCode, run.exitCode);
    }
}

// The filter removes whole points as well as single lines: (3, 1) is only inside or outside, so
// its heading vanishes too. Output keeps the order of points and members, not the order of names
// after --only.
TEST_F(ZephselTest, HitOnlyPrintsTheRelationshipsAskedFor) {
    const std::string points = "3 1\n0 0\n50 50\n7 5\n";
    RunResult result =
        Run({"hit", "@worked.xml", "--points", "-", "--only", "vertex,edge"}, points);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "point (0, 0), chord tolerance 0.5:\n"
                          "  2   rectangle  on vertex\n  3   polygon    on vertex\n"
                          "point (7, 5), chord tolerance 0.5:\n"
                          "  2   rectangle  on edge\n");
    // Filtered JSON can no longer rely on position, so each hit is a pair of the member's number,
    // counted from 1, and its relationship. The rectangle is therefore 2 although it is the first
    // hit.
    result = Run({"hit", "--json", "@worked.xml", "--points", "-", "--only", "inside"}, points);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "{\"tolerance\": 0.5, \"members\": [\"circle\", \"rectangle\", "
                          "\"polygon\"], \"points\": [\n"
                          "  {\"x\": 3, \"y\": 1, \"hits\": [[2, \"inside\"], [3, \"inside\"]]}\n"
                          "]}\n");
    result =
        Run({"hit", "--json", "@worked.xml", "--points", "-", "--only", "undetermined"}, points);
    EXPECT_EQ(result.out, "{\"tolerance\": 0.5, \"members\": [\"circle\", \"rectangle\", "
                          "\"polygon\"], \"points\": []}\n");
}

// The counts are over pairs of point and member, so they add up to 4 x 3 = 12. The 7 outside are 1
// for (3, 1), 1 for (0, 0), 3 for (50, 50) and 2 for (7, 5).
TEST_F(ZephselTest, HitCountsEachRelationship) {
    const std::string points = "3 1\n0 0\n50 50\n7 5\n";
    RunResult result = Run({"hit", "--count", "@worked.xml", "--points", "-"}, points);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "4 points against 3 members, chord tolerance 0.5:\n"
                          "  inside        2\n  on edge       1\n  on vertex     2\n"
                          "  outside       7\n  undetermined  0\n");
    // Here --only limits which counts appear, while "points" and "members" keep the full totals of
    // 4 and 3.
    result = Run(
        {"hit", "--count", "--json", "--only", "inside,outside", "@worked.xml", "--points", "-"},
        points);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "{\"tolerance\": 0.5, \"points\": 4, \"members\": 3, \"counts\": "
                          "{\"inside\": 2, \"outside\": 7}}\n");
}

} // namespace
