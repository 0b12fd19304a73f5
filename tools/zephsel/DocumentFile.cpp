#include "DocumentFile.h"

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

std::vector<unsigned char> ReadFileBytes(const std::string& path) {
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
    while (true) {
        const std::size_t got = std::fread(chunk, 1, sizeof chunk, file);
        bytes.insert(bytes.end(), chunk, chunk + got);
        if (got < sizeof chunk) {
            break;
        }
    }
    if (std::ferror(file)) {
        throw DocumentError("cannot read " + DisplayName(path) + ": " + SystemReason());
    }
    return bytes;
}

void WriteFileBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    const std::string name = path == "-" ? std::string("standard output") : "'" + path + "'";
    if (path == "-") {
        if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() ||
            std::fflush(stdout) != 0) {
            throw DocumentError("cannot write " + name + ": " + SystemReason());
        }
        return;
    }
    FilePointer file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        throw DocumentError("cannot create " + name + ": " + SystemReason());
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    // Closing flushes: a full disk can show only here.
    const bool closed = std::fclose(file.release()) == 0;
    if (!written || !closed) {
        const std::string reason = SystemReason();
        // A file cut short would pass for a document; none is better than a broken one. Only
        // a regular file goes: a device such as /dev/full stays where it is.
        std::error_code ignored;
        if (std::filesystem::is_regular_file(path, ignored)) {
            std::filesystem::remove(path, ignored);
        }
        throw DocumentError("cannot write " + name + ": " + reason);
    }
}

} // namespace zephsel
