// The README's code sample is the example host program, which CI builds against the
// installed package, and its tool sessions are what the tool prints; these keep them from
// drifting apart.
#include "ZephselTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace zephsel::test {
namespace {

std::string Readme() {
    return ReadFile(ZEPHSEL_SOURCE_DIR "/README.md");
}

TEST(ReadmeTest, CodeSampleIsTheExampleProgram) {
    const std::string readme = Readme();
    const std::string example = ReadFile(ZEPHSEL_SOURCE_DIR "/examples/SelectionExample.cpp");
    ASSERT_FALSE(example.empty());
    const std::string opening = "```cpp\n";
    const std::size_t start = readme.find(opening);
    ASSERT_NE(start, std::string::npos);
    const std::size_t end = readme.find("```\n", start + opening.size());
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(readme.substr(start + opening.size(), end - start - opening.size()), example);
}

// A session of the README: the commands after "$ " and the lines the terminal shows after
// them, standard error and standard output as they arrive.
struct CSession {
    std::string script;
    std::string expected;
};

// Every text block that holds commands, in the README's order. A block with an
// elided part ("...") shows what only one machine prints, so it is left to the reader.
std::vector<CSession> ReadmeSessions() {
    const std::string readme = Readme();
    std::vector<CSession> sessions;
    const std::string opening = "```text\n";
    for (std::size_t start = readme.find(opening); start != std::string::npos;
         start = readme.find(opening, start)) {
        start += opening.size();
        const std::size_t end = readme.find("```\n", start);
        if (end == std::string::npos) {
            break;
        }
        std::istringstream block(readme.substr(start, end - start));
        CSession session;
        bool elided = false;
        for (std::string line; std::getline(block, line);) {
            if (line.rfind("$ ", 0) == 0) {
                session.script += line.substr(2) + "\n";
            } else {
                elided = elided || line == "...";
                session.expected += line + "\n";
            }
        }
        if (!session.script.empty() && !elided) {
            sessions.push_back(session);
        }
        start = end;
    }
    return sessions;
}

// The sessions run one after the other in one folder, as a reader would type them.
TEST_F(ZephselTest, ReadmeSessionsPrintWhatTheReadmeShows) {
    const std::vector<CSession> sessions = ReadmeSessions();
    ASSERT_GE(sessions.size(), 8u);
    const std::string tools = std::filesystem::path(ZEPHSEL_BINARY).parent_path().string();
    for (const CSession& session : sessions) {
        SCOPED_TRACE(session.script);
        const RunResult result = RunProgram(
            {"/bin/sh", "-c", "exec 2>&1\nPATH='" + tools + "':$PATH\n" + session.script});
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.out, session.expected);
    }
}

} // namespace
} // namespace zephsel::test
