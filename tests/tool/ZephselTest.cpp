// End-to-end tests of the zephsel tool: each test runs the built binary in a fresh temporary
// folder (its working folder, and the registry through ZEPH_REGISTRY) and checks the exit
// code, the output and the files it leaves.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct RunResult {
    /// The exit code, or minus the signal number when the tool did not exit by itself.
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Data(const std::string& name) {
    return std::string(ZEPHSEL_TEST_DATA) + "/" + name;
}

std::size_t CountOf(const std::string& text, const std::string& piece) {
    std::size_t count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos;
         at = text.find(piece, at + piece.size())) {
        ++count;
    }
    return count;
}

class ZephselTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr ? tmp : "/tmp") + "/zephsel-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }

    void TearDown() override { fs::remove_all(folder); }

    /// A path in the test's folder.
    std::string Here(const std::string& name) const { return (folder / name).string(); }

    /// Runs the tool with `args` in the test's folder, `input` on standard input. An argument
    /// "@name" stands for the fixture document `name`, "%name" for a path in the folder.
    /// Standard output goes to `output` when given (and `out` stays empty).
    RunResult Run(const std::vector<std::string>& args, const std::string& input = {},
                  const char* output = nullptr) const {
        std::vector<std::string> words = {ZEPHSEL_BINARY};
        for (const std::string& arg : args) {
            if (!arg.empty() && arg[0] == '@') {
                words.push_back(Data(arg.substr(1)));
            } else if (!arg.empty() && arg[0] == '%') {
                words.push_back(Here(arg.substr(1)));
            } else {
                words.push_back(arg);
            }
        }
        const fs::path in = folder / ".stdin";
        const fs::path out = folder / ".stdout";
        const fs::path err = folder / ".stderr";
        WriteFile(in, input);
        const std::string registry = Here("registry");
        const pid_t child = fork();
        if (child == 0) {
            std::vector<char*> argv;
            for (std::string& word : words) {
                argv.push_back(word.data());
            }
            argv.push_back(nullptr);
            const int inFd = open(in.c_str(), O_RDONLY);
            const int outFd =
                open(output != nullptr ? output : out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (inFd < 0 || outFd < 0 || errFd < 0 || dup2(inFd, 0) < 0 || dup2(outFd, 1) < 0 ||
                dup2(errFd, 2) < 0 || chdir(folder.c_str()) != 0 ||
                setenv("ZEPH_REGISTRY", registry.c_str(), 1) != 0) {
                _exit(127);
            }
            execv(argv[0], argv.data());
            _exit(127);
        }
        RunResult result;
        int status = 0;
        if (child > 0 && waitpid(child, &status, 0) == child) {
            result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
        }
        result.out = ReadFile(out);
        result.err = ReadFile(err);
        return result;
    }

    fs::path folder;
};

// ---- Cases that differ only in arguments, exit code and message --------------------------

struct FailureCase {
    const char* name;
    std::vector<std::string> args;
    int exitCode;
    std::vector<std::string> messages; ///< pieces of the standard error text, in any order
};

void PrintTo(const FailureCase& failure, std::ostream* out) {
    *out << failure.name;
}

class ZephselFailureTest : public ZephselTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ZephselFailureTest, ExitsWithCodeAndMessage) {
    const FailureCase& failure = GetParam();
    const RunResult result = Run(failure.args);
    EXPECT_EQ(result.exitCode, failure.exitCode) << result.err;
    for (const std::string& message : failure.messages) {
        EXPECT_NE(result.err.find(message), std::string::npos)
            << "missing '" << message << "' in: " << result.err;
    }
    EXPECT_EQ(result.out.find("wrote"), std::string::npos) << result.out;
}

const FailureCase kUsageErrors[] = {
    {"NoSubcommand", {}, 2, {"subcommand"}},
    {"UnknownSubcommand", {"frobnicate"}, 2, {"frobnicate"}},
    {"UnknownOption", {"show", "--bogus", "@worked.xml"}, 2, {"--bogus"}},
    {"UnknownOptionBeforeSubcommand", {"--bogus"}, 2, {"unknown option '--bogus'"}},
    {"MissingFile", {"show"}, 2, {"FILE"}},
    {"MissingY", {"hit", "@worked.xml", "1"}, 2, {"Y"}},
    {"MalformedX", {"hit", "@worked.xml", "abc", "1"}, 2, {"x 'abc' is not a decimal number"}},
    {"ZeroTolerance",
     {"hit", "@worked.xml", "1", "1", "--tolerance", "0"},
     2,
     {"tolerance '0' must be greater than zero"}},
    {"RenderWithoutOutput", {"render", "@worked.xml"}, 2, {"--output"}},
    {"MalformedPoint",
     {"render", "@worked.xml", "-o", "%p.svg", "--point", "1;2"},
     2,
     {"point '1;2' is not of the form X,Y"}},
    {"PointWithText",
     {"render", "@worked.xml", "-o", "%p.svg", "--point", "1,2y"},
     2,
     {"point y '2y' is not a decimal number"}},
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
    {"BothDocumentsFromInput",
     {"combine", "union", "-", "-", "-o", "%c.xml"},
     2,
     {"only one of the two documents can come from standard input"}},
    {"UnknownOperation",
     {"combine", "merge", "@set-a.xml", "@set-b.xml", "-o", "%c.xml"},
     2,
     {"merge"}},
};
INSTANTIATE_TEST_SUITE_P(Usage, ZephselFailureTest, ::testing::ValuesIn(kUsageErrors),
                         [](const auto& info) { return std::string(info.param.name); });

const FailureCase kDocumentErrors[] = {
    {"NoSuchFile", {"show", "%missing.xml"}, 1, {"cannot open", "missing.xml"}},
    {"EmptyFile", {"show", "@empty.xml"}, 1, {"holds no set element"}},
    {"OddByteCount",
     {"show", "@odd-bytes.xml"},
     1,
     {"holds an odd number of bytes (369)", "two bytes per code unit"}},
    {"BigEndianMark", {"show", "@big-endian.xml"}, 1, {"big-endian byte-order mark"}},
    {"ZeroCodeUnit", {"show", "@zero-unit.xml"}, 1, {"zero code unit at code unit 13 (byte 26)"}},
    {"UnknownElement",
     {"show", "@unknown-element.xml"},
     1,
     {"E_UNEXPECTED (0x8000FFFF)", "code unit 60, member 2: 'q' is not a shape element"}},
    {"UnknownElementAfterMark",
     {"show", "@unknown-element-bom.xml"},
     1,
     {"E_UNEXPECTED (0x8000FFFF)", "code unit 61, member 2"}},
    {"MalformedCircle",
     {"show", "@bad-circle.xml"},
     1,
     {"E_FAIL (0x80004005)", "code unit 60, in member 2 (a 'c' element)"}},
    {"SpaceBetweenShapes",
     {"show", "@space-between.xml"},
     1,
     {"E_INVALIDARG (0x80070057)", "code unit 60, where member 2 should start"}},
    {"TruncatedDocument",
     {"show", "@truncated.xml"},
     1,
     {"E_FAIL (0x80004005)", "in member 2 (a 'r' element)"}},
    {"ContentAfterSet",
     {"show", "@trailing.xml"},
     1,
     {"more content after the set element at code unit 184"}},
    {"EndTagAfterSet",
     {"show", "@end-tag-after-set.xml"},
     1,
     {"more content after the set element at code unit 27"}},
    {"ForeignEndTagClosingSet",
     {"show", "@foreign-end-tag.xml"},
     1,
     {"E_INVALIDARG (0x80070057)", "code unit 60, an end tag that does not close the set"}},
    {"TextBeforeSet",
     {"show", "@leading-text.xml"},
     1,
     {"text before the set element at code unit 0"}},
    {"HitOnBadDocument", {"hit", "@odd-bytes.xml", "0", "0"}, 1, {"odd number of bytes"}},
    {"RenderOnMissingFile", {"render", "%missing.xml", "-o", "%p.svg"}, 1, {"cannot open"}},
    {"RenderIntoMissingFolder",
     {"render", "@worked.xml", "-o", "%no/such/folder/p.svg"},
     1,
     {"cannot create"}},
    {"MakeIntoMissingFolder",
     {"make", "circle:0,0,1", "-o", "%no/such/folder/m.xml"},
     1,
     {"cannot create"}},
    {"CombineWithBadDocument",
     {"combine", "union", "@set-a.xml", "@unknown-element.xml", "-o", "%c.xml"},
     1,
     {"E_UNEXPECTED"}},
    {"DemoIntoUnwritableFolder",
     {"demo", "--out", "/proc/zephsel-demo"},
     1,
     {"cannot make the folder '/proc/zephsel-demo'"}},
    {"ModuleMissing", {"register", "%nothing.so"}, 1, {"cannot load module", "nothing.so"}},
    {"ModuleWithoutEntryPoints",
     {"register", "libm.so.6"},
     1,
     {"does not export DllRegisterServer"}},
    {"UnregisterWhatIsNotRegistered", {"unregister"}, 1, {"DllUnregisterServer", "failed"}},
    {"TypeLibraryFromDocument",
     {"typelib", "@worked.xml"},
     1,
     {"cannot read a type library from", "worked.xml"}},
};
INSTANTIATE_TEST_SUITE_P(Document, ZephselFailureTest, ::testing::ValuesIn(kDocumentErrors),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Help and version ---------------------------------------------------------------------

TEST_F(ZephselTest, HelpListsSubcommandsAndTheDocumentEncoding) {
    const RunResult result = Run({"--help"});
    EXPECT_EQ(result.exitCode, 0);
    for (const char* word :
         {"demo", "show", "hit", "render", "make", "combine", "register", "unregister", "typelib",
          "--version", "byte-order mark", "Exit codes"}) {
        EXPECT_NE(result.out.find(word), std::string::npos) << word;
    }
    for (const char* subcommand : {"demo", "show", "hit", "render", "make", "combine", "register",
                                   "unregister", "typelib"}) {
        SCOPED_TRACE(subcommand);
        const RunResult help = Run({subcommand, "--help"});
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_NE(help.out.find(subcommand), std::string::npos);
        EXPECT_EQ(help.err, "");
    }
    EXPECT_NE(Run({"show", "--help"}).out.find("byte-order mark"), std::string::npos);
    EXPECT_NE(Run({"register", "--help"}).out.find("ZEPH_REGISTRY"), std::string::npos);
}

TEST_F(ZephselTest, VersionIsTheProjectVersion) {
    const RunResult result = Run({"--version"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "zephsel 1.0.0\n");
}

TEST_F(ZephselTest, OutputThatCannotBeWrittenIsAFileError) {
    const std::vector<std::string> runs[] = {
        {"show", "@worked.xml"},
        {"hit", "@worked.xml", "1", "1"},
        {"make", "circle:0,0,1", "-o", "-"},
        {"demo", "--out", "%demo"},
        {"typelib"},
    };
    for (const std::vector<std::string>& args : runs) {
        SCOPED_TRACE(args.front());
        const RunResult result = Run(args, {}, "/dev/full");
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find("cannot write standard output"), std::string::npos) << result.err;
    }
}

// ---- show ---------------------------------------------------------------------------------

constexpr const char* kWorkedShow = "GeometrySet: 3 members\n"
                                    "  1   circle     centre (1.5, -2), radius 0.25\n"
                                    "  2   rectangle  corners (0, 0) and (10, 5)\n"
                                    "  3   polygon    3 vertices: (0, 0) (4, 0) (4, 3)\n"
                                    "bounds: (0, -2.25) to (10, 5)\n";

TEST_F(ZephselTest, ShowListsMembersInDocumentOrderWithBounds) {
    const RunResult result = Run({"show", "@worked.xml"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, kWorkedShow);
    EXPECT_EQ(result.err, "");
}

TEST_F(ZephselTest, ShowReadsTheSameSelectionInEveryAcceptedForm) {
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string input;
    } forms[] = {
        {"byte-order mark", {"show", "@worked-bom.xml"}, ""},
        {"declaration, comment and line breaks", {"show", "@worked-declared.xml"}, ""},
        {"standard input", {"show", "-"}, ReadFile(Data("worked.xml"))},
        {"standard input with byte-order mark", {"show", "-"}, ReadFile(Data("worked-bom.xml"))},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.name);
        const RunResult result = Run(form.args, form.input);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, kWorkedShow);
    }
}

TEST_F(ZephselTest, ShowJsonDescribesEveryMember) {
    const RunResult result = Run({"show", "--json", "@worked.xml"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out,
              "{\"name\": \"GeometrySet\", \"count\": 3, \"members\": [\n"
              "  {\"kind\": \"circle\", \"x\": 1.5, \"y\": -2, \"radius\": 0.25},\n"
              "  {\"kind\": \"rectangle\", \"x1\": 0, \"y1\": 0, \"x2\": 10, \"y2\": 5},\n"
              "  {\"kind\": \"polygon\", \"points\": [[0, 0], [4, 0], [4, 3]]}\n"
              "], \"bounds\": {\"minX\": 0, \"minY\": -2.25, \"maxX\": 10, \"maxY\": 5}}\n");
}

TEST_F(ZephselTest, ShowEmptySetHasNoBounds) {
    RunResult result = Run({"show", "@empty-set.xml"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "GeometrySet: 0 members\nbounds: none (no member has a point)\n");
    result = Run({"show", "--json", "@empty-set.xml"});
    EXPECT_EQ(result.out,
              "{\"name\": \"GeometrySet\", \"count\": 0, \"members\": [], \"bounds\": null}\n");
}

TEST_F(ZephselTest, ShowKeepsTheSetElementsOwnName) {
    const RunResult result = Run({"show", "@polyline.xml"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "Selection: 1 member\n"
                          "  1   polyline   4 vertices: (0, 0) (10, 0) (10, 10) (0, 10)\n"
                          "bounds: (0, 0) to (10, 10)\n");
}

TEST_F(ZephselTest, ShowPrintsANameBeyondAsciiAsUtf8) {
    // The set element's name holds an accented letter and a character beyond the basic plane.
    const std::string name = "S\xC3\xA9lection\xF0\x9F\x98\x80";
    RunResult result = Run({"show", "@named.xml"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out.substr(0, name.size() + 11), name + ": 1 member\n");
    result = Run({"show", "--json", "@named.xml"});
    EXPECT_EQ(result.out.substr(0, name.size() + 11), "{\"name\": \"" + name + "\"");
}

// ---- hit ----------------------------------------------------------------------------------

TEST_F(ZephselTest, HitClassifiesThePointAgainstEachMember) {
    const struct {
        const char* name;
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
        SCOPED_TRACE(point.name);
        std::vector<std::string> args = {"hit", "@worked.xml"};
        args.insert(args.end(), point.point.begin(), point.point.end());
        const RunResult result = Run(args);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, point.expected);
    }
}

TEST_F(ZephselTest, HitOnAnOpenOutlineIsUndetermined) {
    const RunResult result = Run({"hit", "@polyline.xml", "5", "5"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "point (5, 5), chord tolerance 0.5:\n  1   polyline   undetermined\n");
}

// ---- render -------------------------------------------------------------------------------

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

// ---- make ---------------------------------------------------------------------------------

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

// ---- combine ------------------------------------------------------------------------------

TEST_F(ZephselTest, CombineAppliesEachSetOperation) {
    // set-a: circle, rectangle; set-b: the same rectangle, a polygon.
    const struct {
        const char* operation;
        std::string members;
    } operations[] = {
        {"union", "3 members: circle rectangle polygon"},
        {"intersection", "1 member: rectangle"},
        {"difference", "1 member: circle"},
        {"xor", "2 members: circle polygon"},
    };
    for (const auto& operation : operations) {
        SCOPED_TRACE(operation.operation);
        const RunResult result =
            Run({"combine", operation.operation, "@set-a.xml", "@set-b.xml", "-o", "%c.xml"});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        const RunResult shown = Run({"show", "--json", "%c.xml"});
        std::string members = shown.out.substr(shown.out.find("\"count\": ") + 9);
        members = members.substr(0, members.find(','));
        members += members == "1" ? " member:" : " members:";
        for (std::size_t at = shown.out.find("\"kind\": \""); at != std::string::npos;
             at = shown.out.find("\"kind\": \"", at + 1)) {
            const std::size_t start = at + 9;
            members += " " + shown.out.substr(start, shown.out.find('"', start) - start);
        }
        EXPECT_EQ(members, operation.members);
    }
}

TEST_F(ZephselTest, CombineReadsOneDocumentFromInputAndWritesToOutput) {
    const RunResult result =
        Run({"combine", "intersection", "-", "@set-b.xml", "-o", "-"}, ReadFile(Data("set-a.xml")));
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::string rectangle = "<GeometrySet><r><x1>0</x1><y1>0</y1><x2>2</x2><y2>2</y2></r>"
                                  "</GeometrySet>";
    std::string expected;
    for (const char c : rectangle) {
        expected += c;
        expected += '\0';
    }
    EXPECT_EQ(result.out, expected);
}

// ---- demo ---------------------------------------------------------------------------------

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
    EXPECT_EQ(document.substr(0, 4), std::string("<\0G\0", 4));
    EXPECT_EQ(Run({"show", "%result/zephsel-demo.xml"}).out.substr(0, 23),
              "GeometrySet: 3 members\n");
    const std::string svg = ReadFile(Here("result/zephsel-demo.svg"));
    EXPECT_EQ(CountOf(svg, "<polygon "), 3u);
    // The grid finds points of every kind but undetermined, which needs an open outline.
    for (const char* colour : {"#2ca02c", "#9e9e9e", "#ff7f0e", "#d62728"}) {
        EXPECT_GT(CountOf(svg, std::string("r=\"4\" fill=\"") + colour), 1u) << colour;
    }
}

TEST_F(ZephselTest, DemoWritesIntoTheWorkingFolderByDefault) {
    const RunResult result = Run({"demo"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(fs::exists(Here("zephsel-demo.xml")));
    EXPECT_TRUE(fs::exists(Here("zephsel-demo.svg")));
}

// ---- register, unregister, typelib --------------------------------------------------------

TEST_F(ZephselTest, RegisterAndUnregisterTheModuleBesideTheTool) {
    RunResult result = Run({"register"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("DllRegisterServer"), std::string::npos);
    EXPECT_NE(result.out.find("S_OK (0x00000000)"), std::string::npos) << result.out;
    EXPECT_FALSE(fs::is_empty(Here("registry")));

    result = Run({"unregister", ZEPHSEL_MODULE});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("DllUnregisterServer of '" + std::string(ZEPHSEL_MODULE) +
                              "': S_OK (0x00000000)"),
              std::string::npos)
        << result.out;
}

TEST_F(ZephselTest, TypelibPrintsBothInterfaces) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"typelib"}, std::vector<std::string>{"typelib", ZEPHSEL_MODULE},
          std::vector<std::string>{"typelib", ZEPHSEL_TYPE_LIBRARY}}) {
        SCOPED_TRACE(args.back());
        const RunResult result = Run(args);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_NE(result.out.find("library ZephSelection 1.0 {"), std::string::npos);
        EXPECT_NE(result.out.find("\"ZephSelection 1.0 Type Library\""), std::string::npos);
        const std::size_t member = result.out.find("interface IOvMember : IDispatch\n");
        const std::size_t set = result.out.find("interface IOvSet : IDispatch\n");
        ASSERT_NE(member, std::string::npos);
        ASSERT_NE(set, std::string::npos);
        EXPECT_LT(member, set);
        EXPECT_EQ(CountOf(result.out, ", dual, oleautomation, dispatchable\n"), 2u);
        EXPECT_NE(result.out.find("13 members"), std::string::npos);
        EXPECT_NE(result.out.find("[id(-4), propget, restricted] _NewEnum("), std::string::npos)
            << result.out;
        EXPECT_EQ(CountOf(result.out, "restricted"), 1u);
    }
}

} // namespace
