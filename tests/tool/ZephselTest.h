// The shared fixture of the zephsel tool's end-to-end tests: each test runs the built binary
// in a fresh temporary folder (its working folder, and the registry through ZEPH_REGISTRY) and
// checks the exit code, the output and the files it leaves. One test file per subcommand.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace zephsel::test {

namespace fs = std::filesystem;

/// What one run of the tool gave.
struct RunResult {
    /// The exit code, or minus the signal number when the tool did not exit by itself.
    int exitCode = -1;
    std::string out;
    std::string err;
};

/// The file path that `text` (UTF-8, as the tool takes and prints paths) names.
fs::path PathOf(const std::string& text);

/// `path` as UTF-8 text.
std::string PathText(const fs::path& path);

/// Copies the built tool and module into `folder` (made when missing) laid out as installed:
/// the tool in bin/, the module where the installed tool looks for it. Returns the copied
/// tool's path, or an empty path when a copy failed.
fs::path CopyToolWithModule(const fs::path& folder);

/// All bytes of the file at `path`; empty when it cannot be read.
std::string ReadFile(const fs::path& path);

/// Writes `bytes` to the file at `path`, replacing it.
void WriteFile(const fs::path& path, const std::string& bytes);

/// The path of the fixture document `name` in tests/tool/data.
std::string Data(const std::string& name);

/// `ascii` as a document holds it: UTF-16LE, two bytes per character.
std::string Utf16Le(const std::string& ascii);

/// How often `piece` occurs in `text`, without overlaps.
std::size_t CountOf(const std::string& text, const std::string& piece);

/// Runs the tool in a temporary folder of its own, made for each test and removed after it.
class ZephselTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// A path in the test's folder, in UTF-8; `name` is UTF-8 too.
    std::string Here(const std::string& name) const;

    /// Runs the tool with `args` in the test's folder, `input` on standard input. An argument
    /// "@name" stands for the fixture document `name`, "%name" for a path in the folder.
    /// Standard output goes to `output` when given (and `out` stays empty).
    RunResult Run(const std::vector<std::string>& args, const std::string& input = {},
                  const char* output = nullptr) const;

    /// Runs the program `words[0]` (a path) with the arguments that follow, as Run does.
    RunResult RunProgram(std::vector<std::string> words, const std::string& input = {},
                         const char* output = nullptr) const;

    fs::path folder;
};

/// A run that fails: its arguments, its exit code and what standard error says.
struct FailureCase {
    const char* name;
    std::vector<std::string> args;
    int exitCode;
    std::vector<std::string> messages; ///< pieces of the standard error text, in any order
};

/// Names a failure case in test output.
inline void PrintTo(const FailureCase& failure, std::ostream* out) {
    *out << failure.name;
}

/// Cases that differ only in arguments, exit code and message; each subcommand's test file
/// instantiates it with its own table.
class ZephselFailureTest : public ZephselTest, public ::testing::WithParamInterface<FailureCase> {};

/// The test name of a failure case: its `name`.
inline std::string FailureName(const ::testing::TestParamInfo<FailureCase>& info) {
    return info.param.name;
}

} // namespace zephsel::test
