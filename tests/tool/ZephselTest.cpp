/*
 * Runs the zephsel program as a child process and gives the tests its exit code and what it
 * printed. SetUp makes a fresh temporary folder for the test, Run expands the short file names
 * among the arguments, and RunProgram starts the program in that folder with its streams tied to
 * files there, waits for it to end and reads the files back. Windows and POSIX each have their own
 * SetUp and RunProgram behind the same interface. The parameterized test at the end sends the rows
 * of failure tables down the same path.
 */
#include "ZephselTest.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace zephsel::test {

// Going through char8_t makes the path class read the bytes as UTF-8. A plain char string would be
// read in the system's narrow encoding, which on Windows need not be UTF-8.
fs::path PathOf(const std::string& text) {
    return fs::path(std::u8string(text.begin(), text.end()));
}

std::string PathText(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// Gives a copy of the tool that has its module at the same relative place as an installed one.
// Each step runs only if those before it succeeded, and an empty path tells the caller that one
// failed.
fs::path CopyToolWithModule(const fs::path& folder) {
    const fs::path tool = folder / "bin" / fs::path(ZEPHSEL_BINARY).filename();
    const fs::path module =
        folder / "bin" / ZEPHSEL_MODULE_FROM_INSTALLED_TOOL / ZEPHSEL_MODULE_FILE;
    std::error_code error;
    fs::create_directories(module.parent_path(), error);
    if (!error) {
        fs::copy_file(ZEPHSEL_BINARY, tool, error);
    }
    if (!error) {
        fs::copy_file(ZEPHSEL_MODULE, module, error);
    }
    return error ? fs::path() : tool;
}

// Binary mode keeps Windows from changing line breaks, which would damage UTF-16 bytes. A file
// that cannot be opened reads as an empty string.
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

// Puts a zero byte after each character, so '<' becomes 3C 00. This is right only for ASCII input,
// and no byte-order mark is added.
std::string Utf16Le(const std::string& ascii) {
    std::string bytes;
    for (const char c : ascii) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

// Counts matches that do not overlap: "aa" is found twice in "aaaa". `piece` must not be empty,
// because the search moves on by its length.
std::size_t CountOf(const std::string& text, const std::string& piece) {
    std::size_t count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos;
         at = text.find(piece, at + piece.size())) {
        ++count;
    }
    return count;
}

#ifdef _WIN32
void ZephselTest::SetUp() {
    const fs::path root = fs::temp_directory_path();
    for (unsigned attempt = 0; folder.empty() && attempt < 1000; ++attempt) {
        const fs::path candidate =
            root / ("zephsel-" + std::to_string(GetCurrentProcessId()) + "-" +
                    std::to_string(GetTickCount64()) + "-" + std::to_string(attempt));
        std::error_code error;
        // True only when the call itself made the folder, so a name already taken leads to the
        // next attempt and two tests never share one.
        if (fs::create_directory(candidate, error)) {
            folder = candidate;
        }
    }
    ASSERT_FALSE(folder.empty());
}
#else
void ZephselTest::SetUp() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr ? tmp : "/tmp") + "/zephsel-XXXXXX";
    // mkdtemp creates the folder and writes the chosen name over the X's in place, so `pattern`
    // holds the real path afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
}
#endif

void ZephselTest::TearDown() {
    fs::remove_all(folder);
}

std::string ZephselTest::Here(const std::string& name) const {
    // With the system's separators, as the tool prints paths.
    const std::u8string text = (folder / PathOf(name)).make_preferred().u8string();
    return std::string(text.begin(), text.end());
}

// "@worked.xml" becomes a path in the test data and "%many.xml" one in the test's folder; other
// words, "-" among them, pass unchanged. `output`, if given, names the file that receives standard
// output, while the result's `out` is still read from .stdout.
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

#ifdef _WIN32
namespace {

// `word` quoted for the system's command line as its C runtime splits it back into arguments:
// backslashes double before a quote, quotes get a backslash, the whole in quotes.
std::wstring QuotedArgument(const std::string& word) {
    const std::wstring wide = PathOf(word).wstring();
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : wide) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are held back until the next character shows what they mean. One before a
        // quote becomes 2 * 1 + 1 = 3, while one before a letter stays single.
        quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    // Trailing backslashes would otherwise escape the closing quote.
    quoted.append(2 * backslashes, L'\\');
    return quoted + L"\"";
}

HANDLE OpenInherited(const fs::path& path, bool write) {
    // The TRUE marks the handle as inheritable; without it the child could not use the handle as a
    // standard stream.
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return CreateFileW(path.wstring().c_str(), write ? GENERIC_WRITE : GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                       write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

} // namespace

RunResult ZephselTest::RunProgram(std::vector<std::string> words, const std::string& input,
                                  const char* output) const {
    const fs::path in = folder / ".stdin";
    const fs::path out = folder / ".stdout";
    const fs::path err = folder / ".stderr";
    WriteFile(in, input);
    std::wstring command;
    for (const std::string& word : words) {
        command += (command.empty() ? L"" : L" ") + QuotedArgument(word);
    }
    const HANDLE inFile = OpenInherited(in, false);
    const HANDLE outFile = OpenInherited(output != nullptr ? PathOf(output) : out, true);
    const HANDLE errFile = OpenInherited(err, true);
    // Set in the test process itself, since the child is started with a copy of its environment.
    // The registry thus lies in the test's own folder.
    SetEnvironmentVariableW(L"ZEPH_REGISTRY", PathOf(Here("registry")).wstring().c_str());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inFile;
    startup.hStdOutput = outFile;
    startup.hStdError = errFile;
    PROCESS_INFORMATION process{};
    RunResult result;
    // The process is started only if all three files opened; otherwise `exitCode` keeps its
    // initial value. CreateProcessW may write to the command line, hence the mutable buffer.
    if (inFile != INVALID_HANDLE_VALUE && outFile != INVALID_HANDLE_VALUE &&
        errFile != INVALID_HANDLE_VALUE &&
        CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                       folder.wstring().c_str(), &startup, &process)) {
        WaitForSingleObject(process.hProcess, INFINITE);
        DWORD exitCode = 0;
        GetExitCodeProcess(process.hProcess, &exitCode);
        result.exitCode = static_cast<int>(exitCode);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    for (const HANDLE file : {inFile, outFile, errFile}) {
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
        }
    }
    result.out = ReadFile(out);
    result.err = ReadFile(err);
    return result;
}
#else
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
        // `words` is the function's own copy, so these pointers stay valid until execv takes over.
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        const int inFd = open(in.c_str(), O_RDONLY);
        // Opened before the chdir below, so a relative `output` is resolved against the directory
        // the tests run in.
        const int outFd =
            open(output != nullptr ? output : out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (inFd < 0 || outFd < 0 || errFd < 0 || dup2(inFd, 0) < 0 || dup2(outFd, 1) < 0 ||
            dup2(errFd, 2) < 0 || chdir(folder.c_str()) != 0 ||
            setenv("ZEPH_REGISTRY", registry.c_str(), 1) != 0) {
            // _exit ends the child without running the exit handlers or flushing the buffers it
            // copied from the test process.
            _exit(127);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    RunResult result;
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child) {
        // A child ended by a signal gives the negative signal number, for example -11 for SIGSEGV
        // on Linux, which no normal exit code can equal.
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }
    result.out = ReadFile(out);
    result.err = ReadFile(err);
    return result;
}

#endif

TEST_P(ZephselFailureTest, ExitsWithCodeAndMessage) {
    const FailureCase& failure = GetParam();
    const RunResult result = Run(failure.args);
    EXPECT_EQ(result.exitCode, failure.exitCode) << result.err;
    for (const std::string& message : failure.messages) {
        EXPECT_NE(result.err.find(message), std::string::npos)
            << "missing '" << message << "' in: " << result.err;
    }
    // A refused command must not claim to have written a file.
    EXPECT_EQ(result.out.find("wrote"), std::string::npos) << result.out;
    // Every line of an error names the tool first, the argument parser's messages included.
    std::size_t line = 0;
    while (line < result.err.size()) {
        // The prefix "zephsel: " is nine characters long. A last line without a line break is
        // checked too, and then ends the loop.
        EXPECT_EQ(result.err.compare(line, 9, "zephsel: "), 0) << result.err;
        const std::size_t end = result.err.find('\n', line);
        line = end == std::string::npos ? result.err.size() : end + 1;
    }
}

} // namespace zephsel::test
