/*
 * Collects output in a fixed-size buffer and passes it to a file or standard output, treating the
 * result as good only once Close has succeeded. Until then the destructor and the failure paths
 * close and remove a regular file the object opened, while standard output is never closed. A null
 * `file` marks that closing is already done.
 */
#include "OutputFile.h"

#include "FilePath.h"
#include "ToolError.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace zephsel {

namespace {

// A regular file cut short would pass for a whole one; none is better. A device such as
// /dev/full stays where it is.
void RemoveRegularFile(const std::string& path) {
    std::error_code ignored;
    if (std::filesystem::is_regular_file(FilePath(path), ignored)) {
        std::filesystem::remove(FilePath(path), ignored);
    }
}

} // namespace

COutputFile::COutputFile(const std::string& target)
    : path(target), name(target == "-" ? std::string("standard output") : "'" + target + "'") {
    if (target == "-") {
        file = stdout;
    } else {
        file = OpenFile(target, "wb");
        if (file == nullptr) {
            throw DocumentError("cannot create " + name + ": " + std::strerror(errno));
        }
        owned = true;
    }
    buffer.reserve(kBufferSize);
}

COutputFile::~COutputFile() {
    if (owned && file != nullptr) {
        std::fclose(file);
        RemoveRegularFile(path);
    }
}

void COutputFile::Write(std::string_view text) {
    // Flushing first keeps the output in order: with 65,530 bytes buffered, 10 more would pass
    // 65,536, so the old bytes go out before the new ones are buffered. Text larger than the whole
    // buffer is written directly.
    if (buffer.size() + text.size() > kBufferSize) {
        Flush();
        if (text.size() > kBufferSize) {
            if (std::fwrite(text.data(), 1, text.size(), file) != text.size()) {
                Fail(errno);
            }
            return;
        }
    }
    buffer.append(text);
}

void COutputFile::Flush() {
    if (!buffer.empty() && std::fwrite(buffer.data(), 1, buffer.size(), file) != buffer.size()) {
        Fail(errno);
    }
    buffer.clear();
}

void COutputFile::Close() {
    Flush();
    if (!owned) {
        if (std::fflush(file) != 0) {
            Fail(errno);
        }
        return;
    }
    // Closing flushes: a full disk can show only here.
    std::FILE* closing = file;
    // Cleared before the result is checked, so the destructor does not close the file again if
    // this throws.
    file = nullptr;
    if (std::fclose(closing) != 0) {
        // Saved first, as removing the file can change errno.
        const int error = errno;
        RemoveRegularFile(path);
        throw DocumentError("cannot write " + name + ": " + std::strerror(error));
    }
}

void COutputFile::Fail(int error) {
    if (owned) {
        std::fclose(file);
        file = nullptr;
        RemoveRegularFile(path);
    }
    throw DocumentError("cannot write " + name + ": " + std::strerror(error));
}

} // namespace zephsel
