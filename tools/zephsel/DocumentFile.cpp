#include "DocumentFile.h"

#include "ToolError.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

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
        // A file cut short would pass for a document; none is better than a broken one.
        std::remove(path.c_str());
        throw DocumentError("cannot write " + name + ": " + reason);
    }
}

DocumentText DecodeDocument(const std::vector<unsigned char>& bytes, const std::string& path) {
    if (bytes.size() % 2 != 0) {
        throw DocumentError(DisplayName(path) + " holds an odd number of bytes (" +
                            std::to_string(bytes.size()) +
                            "): a UTF-16LE document has two bytes per code unit");
    }
    DocumentText document;
    std::size_t first = 0;
    if (bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) {
        throw DocumentError(DisplayName(path) +
                            " starts with a big-endian byte-order mark: documents are UTF-16LE");
    }
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        first = 2;
        document.leadingUnits = 1;
    }
    document.text.reserve((bytes.size() - first) / 2);
    for (std::size_t i = first; i < bytes.size(); i += 2) {
        const auto unit = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
        if (unit == 0) {
            throw DocumentError(DisplayName(path) + " holds a zero code unit at code unit " +
                                std::to_string(i / 2) + " (byte " + std::to_string(i) + ")");
        }
        document.text += unit;
    }
    return document;
}

} // namespace zephsel
