// The tool as a whole: subcommand choice, help, version, and output that cannot be written.
#include "ZephselTest.h"
#include "support/FileSizeLimit.h"

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace zephsel::test;

// These faults are found before any subcommand runs, so no row needs a document, and each expects
// exit code 2.
const FailureCase kCommandLineFailures[] = {
    {"NoSubcommand", {}, 2, {"subcommand"}},
    {"UnknownSubcommand", {"frobnicate"}, 2, {"frobnicate"}},
    {"UnknownOptionBeforeSubcommand", {"--bogus"}, 2, {"unknown option '--bogus'"}},
};
INSTANTIATE_TEST_SUITE_P(CommandLine, ZephselFailureTest, ::testing::ValuesIn(kCommandLineFailures),
                         FailureName);

TEST_F(ZephselTest, HelpListsSubcommandsAndTheDocumentEncoding) {
    const RunResult result = Run({"--help"});
    EXPECT_EQ(result.exitCode, 0);
    for (const char* word :
         {"demo", "show", "hit", "render", "make", "combine", "register", "unregister", "typelib",
          "--version", "byte-order mark", "Exit codes"}) {
        EXPECT_NE(result.out.find(word), std::string::npos) << word;
    }
    for (const char* subcommand : {"demo", "show", "hit", "pick", "select", "render", "make",
                                   "combine", "register", "unregister", "typelib"}) {
        SCOPED_TRACE(subcommand);
        const RunResult help = Run({subcommand, "--help"});
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_NE(help.out.find(subcommand), std::string::npos);
        // Help that was asked for is ordinary output, so nothing may appear on standard error.
        EXPECT_EQ(help.err, "");
    }
    EXPECT_NE(Run({"show", "--help"}).out.find("byte-order mark"), std::string::npos);
    EXPECT_NE(Run({"register", "--help"}).out.find("ZEPH_REGISTRY"), std::string::npos);
    // typelib reads no document and takes no "-".
    const std::string typelibHelp = Run({"typelib", "--help"}).out;
    EXPECT_EQ(typelibHelp.find("UTF-16LE"), std::string::npos) << typelibHelp;
    EXPECT_NE(typelibHelp.find("cannot come from standard input"), std::string::npos)
        << typelibHelp;
}

TEST_F(ZephselTest, VersionNamesTheToolAndTheLibraryLoaded) {
    const RunResult result = Run({"--version"});
    EXPECT_EQ(result.exitCode, 0);
    // The whole output is compared, and the tool and the library each have a line of their own, so
    // a new version of either one needs a change here.
    EXPECT_EQ(result.out, "zephsel 1.0.0\nZephSelection library 1.0.0\n");
}

TEST_F(ZephselTest, OutputThatCannotBeWrittenIsAFileError) {
    const std::vector<std::string> runs[] = {
        {"show", "@worked.xml"},          {"show", "--geojson", "@worked.xml"},
        {"hit", "@worked.xml", "1", "1"}, {"make", "circle:0,0,1", "-o", "-"},
        {"demo", "--out", "%demo"},       {"typelib"},
    };
    for (const std::vector<std::string>& args : runs) {
        SCOPED_TRACE(args.front());
        // Every write to `/dev/full` fails as on a full disk. The runs cover several subcommands
        // because each produces its output in its own way, and none may report success after
        // losing it.
        const RunResult result = Run(args, {}, "/dev/full");
        // hit fails with 2, as grep does, since its 1 says that no point met a member.
        EXPECT_EQ(result.exitCode, args.front() == "hit" ? 2 : 1);
        EXPECT_NE(result.err.find("cannot write standard output"), std::string::npos) << result.err;
    }
}

// Inputs that cannot begin what a command reads are refused at their first bytes, also when
// they never end: as a named file, and on standard input.
TEST_F(ZephselTest, EndlessInputIsRefusedAtItsFirstBytes) {
    // `/dev/zero` never ends, so a command that read all its input before checking it would never
    // return. The expected messages name the first line or code unit, which shows that the input
    // was refused right there.
    const struct {
        const char* name;
        std::string command;
        const char* message;
    } cases[] = {
        {"show", "show /dev/zero", "zero code unit at code unit 0"},
        {"show -", "show - < /dev/zero", "zero code unit at code unit 0"},
        {"make --from", "make --from /dev/zero -o out.xml", "line 1, column 1"},
        {"make --from -", "make --from - -o out.xml < /dev/zero", "line 1, column 1"},
        {"hit --points", "hit " + Data("worked.xml") + " --points - < /dev/zero", "line 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult result =
            RunProgram({"/bin/sh", "-c", std::string("exec \"$0\" ") + c.command, ZEPHSEL_BINARY});
        EXPECT_NE(result.exitCode, 0);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_FALSE(fs::exists(folder / "out.xml"));
    }
}

// A file size limit below the document's size makes the file write fall short, as a full disk
// does; the tool then fails and leaves no file behind that would pass for a document.
TEST_F(ZephselTest, DocumentThatCannotBeWrittenWholeLeavesNoFile) {
    const std::vector<std::string> runs[] = {
        {"make", "circle:1.5,-2,0.25", "rect:0,0,10,5", "polygon:0,0,4,0,4,3", "-o", "%out.xml"},
        {"combine", "union", "@set-a.xml", "@set-b.xml", "-o", "%out.xml"},
    };
    for (const std::vector<std::string>& args : runs) {
        SCOPED_TRACE(args.front());
        // A file is put there first so that the last check proves more than that nothing was
        // created: after a failed write the old content must not remain under that name either.
        WriteFile(Here("out.xml"), "an earlier file");
        RunResult result;
        {
            // The inner scope ends the limit once the tool has run, so the test's own writes, such
            // as the earlier file of the next round, are not held to it.
            const zeph::test::CFileSizeLimit limit(256);
            result = Run(args);
        }
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find("cannot write '" + Here("out.xml") + "'"), std::string::npos)
            << result.err;
        EXPECT_FALSE(std::filesystem::exists(Here("out.xml")));
    }
}

TEST_F(ZephselTest, HelpStartsWithUsageAndFitsEightyColumns) {
    for (const char* subcommand : {"", "demo", "show", "hit", "render", "make", "combine",
                                   "register", "unregister", "typelib"}) {
        SCOPED_TRACE(subcommand);
        const std::string name = subcommand;
        // The empty entry stands for the tool's own help, which is asked for without a subcommand.
        const RunResult help = Run(name.empty() ? std::vector<std::string>{"--help"}
                                                : std::vector<std::string>{name, "--help"});
        EXPECT_EQ(help.exitCode, 0);
        const std::string usage = "Usage: zephsel" + (name.empty() ? "" : " " + name) + " ";
        // With a start position of 0, `rfind` can match only at the very beginning, so this is a
        // test for a prefix.
        EXPECT_EQ(help.out.rfind(usage, 0), 0u) << help.out;
        std::size_t start = 0;
        // Walks the help line by line and measures a last line without a line break as well. For
        // "ab\ncd" the first round measures 2 and moves to position 3; the second finds no break,
        // measures 2 again and ends the loop.
        while (start < help.out.size()) {
            const std::size_t end = help.out.find('\n', start);
            const std::size_t length = (end == std::string::npos ? help.out.size() : end) - start;
            EXPECT_LE(length, 80u) << help.out.substr(start, length);
            start = end == std::string::npos ? help.out.size() : end + 1;
        }
    }
}

TEST_F(ZephselTest, ManualPageHoldsEverySubcommandsHelp) {
#ifndef ZEPHSEL_MAN_PAGE
    GTEST_SKIP() << "no manual page is made for a tool built for another machine";
#else
    const std::string page = ReadFile(ZEPHSEL_MAN_PAGE);
    // The two positions agree only when the first title macro on the page is this one. They would
    // also agree if both searches found nothing, which the next check rules out.
    EXPECT_EQ(page.find(".TH ZEPHSEL \"1\""), page.find(".TH"));
    EXPECT_NE(page.find(".TH"), std::string::npos);
    for (const char* subcommand : {"demo", "show", "hit", "pick", "select", "render", "make",
                                   "combine", "register", "unregister", "typelib"}) {
        EXPECT_NE(page.find(".SS \"zephsel " + std::string(subcommand) + "\""), std::string::npos)
            << subcommand;
    }
    // In the page's source a hyphen of an option is written as `\-`, so options have to be looked
    // for in that form.
    EXPECT_NE(page.find("\\-\\-points"), std::string::npos);
    for (const char* section :
         {".SH \"EXIT STATUS\"", ".SH ENVIRONMENT", ".SH FILES", ".SH EXAMPLES",
          ".SH \"JSON SCHEMA\"", ".SH \"GEOJSON SCHEMA\"", ".SH \"SEE ALSO\""}) {
        EXPECT_NE(page.find(section), std::string::npos) << section;
    }
    for (const char* word : {"ZEPH_REGISTRY", "XDG_DATA_HOME", "zephsel hit \\-\\-count"}) {
        EXPECT_NE(page.find(word), std::string::npos) << word;
    }
    // An example for each subcommand.
    const std::string examples = page.substr(page.find(".SH EXAMPLES"));
    for (const char* subcommand : {"demo", "show", "hit", "pick", "select", "render", "make",
                                   "combine", "register", "unregister", "typelib"}) {
        EXPECT_NE(examples.find("zephsel " + std::string(subcommand)), std::string::npos)
            << subcommand;
    }
#endif
}

TEST_F(ZephselTest, BashCompletionOffersSubcommandsOptionsAndWords) {
    const struct {
        const char* name;
        // A final `''` is an empty word, as when the user presses Tab after a space; then
        // everything that fits the position is expected.
        const char* line; ///< the words typed, the last one being completed
        // The suggestions joined by spaces and compared as one string, so their order matters.
        const char* expected;
    } cases[] = {
        {"subcommand", "zephsel s", "show select"},
        {"every subcommand", "zephsel ''",
         "demo show hit pick select render make combine register unregister typelib --help "
         "--version"},
        {"option", "zephsel hit --p", "--points"},
        {"operation", "zephsel combine ''", "union intersection difference xor"},
        {"option where the operation goes", "zephsel combine -",
         "-o --output --compact --strict --help"},
        {"shape kind", "zephsel make poly", "polygon: polyline:"},
        {"selection mode", "zephsel select d.xml --mode bounds-", "bounds-within bounds-crossing"},
        {"relationship", "zephsel hit --only ''", "inside edge vertex outside undetermined"},
        {"relationship after a comma", "zephsel hit --only inside,e", "inside,edge"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Does by hand what bash does on Tab: loads the script, fills `COMP_WORDS` with the typed
        // words, points `COMP_CWORD` at the last one and calls the function, which leaves its
        // suggestions in `COMPREPLY`. For "zephsel hit --p" there are three words, so the index is
        // 2.
        WriteFile(
            Here("complete.sh"),
            std::string("source '") + ZEPHSEL_COMPLETION + "'\nCOMP_WORDS=(" + row.line +
                ")\nCOMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n_zephsel\necho \"${COMPREPLY[*]}\"\n");
        const RunResult result = RunProgram({"/bin/bash", Here("complete.sh")});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, std::string(row.expected) + "\n");
    }
    // The script offers exactly the subcommands that the tool has.
    const std::string help = Run({"--help"}).out;
    std::string listed;
    // The 14 skips the heading with its two line breaks, so `at` is the start of the first entry.
    // Each step moves to the start of the next line, and the first line not indented by two spaces
    // ends the list.
    for (std::size_t at = help.find("\nSubcommands:\n") + 14; help.compare(at, 2, "  ") == 0;
         at = help.find('\n', at) + 1) {
        // A third space marks the continuation of a description, not a new entry. A name runs from
        // the third column to the next space.
        if (help[at + 2] != ' ') {
            listed +=
                (listed.empty() ? "" : " ") + help.substr(at + 2, help.find(' ', at + 2) - at - 2);
        }
    }
    // Refers to the table by position, so the row that expects every subcommand must stay second.
    // That row lists `--help` and `--version` after the subcommands, in this order.
    EXPECT_EQ(listed + " --help --version", cases[1].expected);
}

// The options a subcommand's help lists under "Options:" (their short and long names, -h
// aside), sorted.
std::set<std::string> HelpOptions(const std::string& help) {
    std::set<std::string> options;
    // The 10 skips the heading and its line breaks; the list ends at the first empty line or at
    // the end of the help.
    std::istringstream lines(help.substr(help.find("\nOptions:\n") + 10));
    for (std::string line; std::getline(lines, line) && !line.empty();) {
        // Keeps the text up to the first space after the indent, so "  -o,--output FILE" leaves "
        // -o,--output", which the commas then split into two names. A line indented further is cut
        // to blanks and adds nothing.
        std::istringstream names(line.substr(0, line.find(' ', 2)));
        for (std::string name; std::getline(names, name, ',');) {
            // For a name of blanks only, the search gives `npos` and the erase empties the string,
            // which the next test then drops.
            name.erase(0, name.find_first_not_of(' '));
            if (name.rfind("-", 0) == 0 && name != "-h") {
                options.insert(name);
            }
        }
    }
    return options;
}

TEST_F(ZephselTest, BashCompletionOffersTheOptionsEachSubcommandHas) {
    for (const char* subcommand : {"demo", "show", "hit", "pick", "select", "render", "make",
                                   "combine", "register", "unregister", "typelib"}) {
        SCOPED_TRACE(subcommand);
        // The line always has three words, the last a lone hyphen, so the index is fixed at 2.
        // Each suggestion is printed on a line of its own to be read back into a set.
        WriteFile(Here("complete.sh"), std::string("source '") + ZEPHSEL_COMPLETION +
                                           "'\nCOMP_WORDS=(zephsel " + subcommand +
                                           " -)\nCOMP_CWORD=2\n_zephsel\n"
                                           "printf '%s\\n' \"${COMPREPLY[@]}\"\n");
        const RunResult completed = RunProgram({"/bin/bash", Here("complete.sh")});
        // Stops the whole test here, since the output of a failed script says nothing about the
        // options.
        ASSERT_EQ(completed.exitCode, 0) << completed.err;
        std::set<std::string> offered;
        std::istringstream words(completed.out);
        for (std::string word; std::getline(words, word);) {
            offered.insert(word);
        }
        // Comparing sets finds differences both ways, an option the script lacks as well as one
        // the help does not list, whatever the order.
        EXPECT_EQ(offered, HelpOptions(Run({subcommand, "--help"}).out));
    }
}

} // namespace
