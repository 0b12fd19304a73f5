#include "ZephselTest.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace zephsel::test {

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

std::string Utf16Le(const std::string& ascii) {
    std::string bytes;
    for (const char c : ascii) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

std::size_t CountOf(const std::string& text, const std::string& piece) {
    std::size_t count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos;
         at = text.find(piece, at + piece.size())) {
        ++count;
    }
    return count;
}

void ZephselTest::SetUp() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr ? tmp : "/tmp") + "/zephsel-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
}

void ZephselTest::TearDown() {
    fs::remove_all(folder);
}

std::string ZephselTest::Here(const std::string& name) const {
    return (folder / name).string();
}

RunResult ZephselTest::Run(const std::vector<std::string>& args, const std::string& input,
                           const char* output) const {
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
    return RunProgram(words, input, output);
}

RunResult ZephselTest::RunProgram(std::vector<std::string> words, const std::string& input,
                                  const char* output) const {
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

TEST_P(ZephselFailureTest, ExitsWithCodeAndMessage) {
    const FailureCase& failure = GetParam();
    const RunResult result = Run(failure.args);
    EXPECT_EQ(result.exitCode, failure.exitCode) << result.err;
    for (const std::string& message : failure.messages) {
        EXPECT_NE(result.err.find(message), std::string::npos)
            << "missing '" << message << "' in: " << result.err;
    }
    EXPECT_EQ(result.out.find("wrote"), std::string::npos) << result.out;
    // Every line of an error names the tool first, the argument parser's messages included.
    std::size_t line = 0;
    while (line < result.err.size()) {
        EXPECT_EQ(result.err.compare(line, 9, "zephsel: "), 0) << result.err;
        const std::size_t end = result.err.find('\n', line);
        line = end == std::string::npos ? result.err.size() : end + 1;
    }
}

} // namespace zephsel::test
