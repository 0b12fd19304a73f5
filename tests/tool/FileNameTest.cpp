// File and folder names beyond ASCII: the tool takes every path as UTF-8 text (from the UTF-16
// command line on Windows), opens the very files it names, prints it as given, and finds the
// module beside itself in a folder of such a name.
#include "ZephselTest.h"

#include <filesystem>
#include <ostream>
#include <string>

namespace {

using namespace zephsel::test;

struct CName {
    const char* label;
    const char* text;
};

void PrintTo(const CName& name, std::ostream* out) {
    *out << name.label;
}

// The euro sign and œ are in the ANSI code page of Western European Windows, Japanese is in
// the Japanese one only, and the emoji (outside the Basic Multilingual Plane, a surrogate pair
// in UTF-16) is in none.
const CName kNames[] = {
    {"Euro", "a\u20acb"},
    {"Oe", "\u0153uvre"},
    {"Japanese", "\u65e5\u672c"},
    {"OutsideAnyAnsiCodePage", "smile\U0001f600"},
};

class ZephselFileNameTest : public ZephselTest, public ::testing::WithParamInterface<CName> {};

std::string NameOf(const ::testing::TestParamInfo<CName>& info) {
    return info.param.label;
}

TEST_P(ZephselFileNameTest, DocumentIsWrittenAndReadBackUnderTheName) {
    const std::string name = GetParam().text;
    ASSERT_TRUE(fs::create_directory(PathOf(Here(name))));
    const std::string document = name + "/" + name + ".xml";
    const RunResult made = Run({"make", "circle:1,2,3", "-o", "%" + document});
    EXPECT_EQ(made.exitCode, 0) << made.err;
    EXPECT_TRUE(fs::is_regular_file(PathOf(Here(document))));

    const RunResult shown = Run({"show", "%" + document});
    EXPECT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_NE(shown.out.find("circle"), std::string::npos) << shown.out;

    const RunResult drawn = Run({"render", "%" + document, "-o", "%" + name + "/" + name + ".svg"});
    EXPECT_EQ(drawn.exitCode, 0) << drawn.err;
    EXPECT_TRUE(fs::is_regular_file(PathOf(Here(name + "/" + name + ".svg"))));

    // A message names a file as it was given.
    const std::string missing = name + "/missing.xml";
    const RunResult refused = Run({"show", "%" + missing});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("'" + Here(missing) + "'"), std::string::npos) << refused.err;
}

TEST_P(ZephselFileNameTest, DemoWritesIntoAFolderOfTheName) {
    const std::string name = GetParam().text;
    const RunResult result = Run({"demo", "--out", "%" + name});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(fs::is_regular_file(PathOf(Here(name)) / "zephsel-demo.xml"));
    EXPECT_TRUE(fs::is_regular_file(PathOf(Here(name)) / "zephsel-demo.svg"));
    EXPECT_NE(result.out.find(Here(name)), std::string::npos) << result.out;
}

// The tool and the module copied into a folder of the name, laid out as installed: the tool
// finds the module beside itself and reads the type library it carries.
TEST_P(ZephselFileNameTest, ToolFindsTheModuleInAFolderOfTheName) {
    const fs::path tool = CopyToolWithModule(PathOf(Here(GetParam().text)));
    ASSERT_FALSE(tool.empty());
    const RunResult result = RunProgram({PathText(tool), "typelib"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("library ZephSelection 1.0"), std::string::npos) << result.out;
}

INSTANTIATE_TEST_SUITE_P(Names, ZephselFileNameTest, ::testing::ValuesIn(kNames), NameOf);

} // namespace
