/*
 * Loads a whole input into memory and writes a whole output from memory, with "-" standing for the
 * standard streams. ReadFileBytes makes a CInputFile, which owns the stream as long as it lives,
 * and calls ReadMore until a short read ends the input or CheckRead turns it into a DocumentError.
 * WriteFileBytes hands everything to a COutputFile in one piece and then closes it explicitly.
 */
#include "DocumentFile.h"

#include "FilePath.h"
#include "OutputFile.h"
#include "ToolError.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace zephsel {

namespace {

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
    const std::uintmax_t size = std::filesystem::file_size(FilePath(path), error);
    return error ? 0 : static_cast<std::size_t>(size);
}

CInputFile::CInputFile(const std::string& fileName) : path(fileName), file(stdin) {
    if (path != "-") {
        file = OpenFile(path, "rb");
        if (file == nullptr) {
            throw DocumentError("cannot open " + DisplayName(path) + ": " + SystemReason());
        }
    }
}

CInputFile::~CInputFile() {
    // The stream is not null here: when opening fails the constructor throws, and then no
    // destructor runs.
    if (file != stdin) {
        std::fclose(file);
    }
}

bool CInputFile::ReadMore(std::vector<unsigned char>& bytes, std::size_t count) {
    const std::size_t before = bytes.size();
    bytes.resize(before + count);
    const std::size_t got = std::fread(bytes.data() + before, 1, count, file);
    bytes.resize(before + got);
    // The test follows the read, so an input of exactly the limit passes and one byte more throws.
    if (bytes.size() > kInputLimit) {
        throw DocumentError(DisplayName(path) + " is longer than the " +
                            std::to_string(kInputLimit >> 30) + " GiB an input may hold");
    }
    // A short count from fread means either the end or an error; CheckRead tells them apart.
    if (got < count) {
        CheckRead();
        return false;
    }
    return true;
}

void CInputFile::CheckRead() const {
    if (std::ferror(file)) {
        throw DocumentError("cannot read " + DisplayName(path) + ": " + SystemReason());
    }
}

std::vector<unsigned char> ReadFileBytes(const std::string& path, LeadJudge judge) {
    CInputFile input(path);
    std::vector<unsigned char> bytes;
    // The lead is read and judged on its own before anything else.
    if (judge != nullptr && input.ReadMore(bytes, kLeadBytes) && !judge(bytes)) {
        return bytes;
    }
    // A short last block is kept: 65546 bytes arrive as 65536 (true), then 10 (false).
    while (input.ReadMore(bytes, 65536)) {
    }
    return bytes;
}

void WriteFileBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    COutputFile file(path);
    file.Write(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    file.Close();
}

} // namespace zephsel
