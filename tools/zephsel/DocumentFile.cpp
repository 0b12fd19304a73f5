#include "DocumentFile.h"

#include "OutputFile.h"
#include "ToolError.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

namespace zephsel {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};
using FilePointer = std::unique_ptr<std::FILE, FileCloser>;

std::string SystemReason() {
    return std::strerror(errno);
}

} // namespace

std::string DisplayName(const std::string& path) {
    return path == "-" ? std::string("standard input") : "'" + path + "'";
}

std::size_t InputSize(const std::string& path) {
    if (path == "-") {
        return 0;
    }
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    return error ? 0 : static_cast<std::size_t>(size);
}

std::vector<unsigned char> ReadFileBytes(const std::string& path, LeadJudge judge) {
    FilePointer owned;
    std::FILE* file = stdin;
    if (path != "-") {
        owned.reset(std::fopen(path.c_str(), "rb"));
        if (!owned) {
            throw DocumentError("cannot open " + DisplayName(path) + ": " + SystemReason());
        }
        file = owned.get();
    }
    std::vector<unsigned char> bytes;
    unsigned char chunk[65536];
    // The lead is read and judged on its own before anything else.
    std::size_t wanted = judge != nullptr ? kLeadBytes : sizeof chunk;
    while (true) {
        const std::size_t got = std::fread(chunk, 1, wanted, file);
        bytes.insert(bytes.end(), chunk, chunk + got);
        if (bytes.size() > kInputLimit) {
            throw DocumentError(DisplayName(path) + " is longer than the " +
                                std::to_string(kInputLimit >> 30) + " GiB an input may hold");
        }
        if (got < wanted) {
            break;
        }
        if (judge != nullptr && bytes.size() == kLeadBytes && !judge(bytes)) {
            return bytes;
        }
        wanted = sizeof chunk;
    }
    if (std::ferror(file)) {
        throw DocumentError("cannot read " + DisplayName(path) + ": " + SystemReason());
    }
    return bytes;
}

void WriteFileBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    COutputFile file(path);
    file.Write(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    file.Close();
}

} // namespace zephsel
