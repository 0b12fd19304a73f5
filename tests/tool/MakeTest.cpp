// zephsel make: building a document from shapes.
#include "ZephselTest.h"

#include <string>
#include <vector>

namespace {

using namespace zephsel::test;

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
INSTANTIATE_TEST_SUITE_P(Make, ZephselFailureTest, ::testing::ValuesIn(kMakeFailures), FailureName);

TEST_F(ZephselTest, MakeWritesExactlyWhatTheLibraryWrites) {
    const std::vector<std::string> shapes = {"make", "circle:1.5,-2,0.25", "rect:0,0,10,5",
                                             "polygon:0,0,4,0,4,3"};
    std::vector<std::string> toFile = shapes;
    toFile.insert(toFile.end(), {"-o", "%made.xml"});
    RunResult result = Run(toFile);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "wrote 3 members to '" + Here("made.xml") + "'\n");
    const std::string worked = ReadFile(Data("worked.xml"));
    EXPECT_EQ(ReadFile(Here("made.xml")), worked); // UTF-16LE, no byte-order mark

    std::vector<std::string> toOutput = shapes;
    toOutput.insert(toOutput.end(), {"--output", "-"});
    result = Run(toOutput);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, worked);
}

TEST_F(ZephselTest, MakeKeepsOneOfEqualShapes) {
    const RunResult result =
        Run({"make", "circle:0,0,1", "circle:0,0,1.0", "polyline:0,0,+1,1e0", "-o", "%m.xml"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("shape argument 2 ('circle:0,0,1.0') equals an earlier shape"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(Run({"show", "%m.xml"}).out, "GeometrySet: 2 members\n"
                                           "  1   circle     centre (0, 0), radius 1\n"
                                           "  2   polyline   2 vertices: (0, 0) (1, 1)\n"
                                           "bounds: (-1, -1) to (1, 1)\n");
}

} // namespace
