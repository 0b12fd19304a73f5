#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace zephsel {

/// A file being written, or standard output, through a buffer of bounded size, so that a
/// command writes output of any length while holding only a little of it.
///
/// A regular file that cannot be written whole is removed rather than left cut short, also
/// when the object is destroyed before `Close` (an error while the output was being made).
class COutputFile {
public:
    /// Creates or replaces the file at `path`, or writes to standard output when `path` is
    /// "-". Throws a document error naming the file when it cannot be created.
    explicit COutputFile(const std::string& path);
    ~COutputFile();

    COutputFile(const COutputFile&) = delete;
    COutputFile& operator=(const COutputFile&) = delete;

    /// Appends `text`; the buffer goes to the file whenever it fills. Throws a document error
    /// naming the file when the system refuses a write.
    void Write(std::string_view text);

    /// Appends `text`, as `Write` does.
    COutputFile& operator<<(std::string_view text) {
        Write(text);
        return *this;
    }

    /// Appends `text`, as `Write` does.
    COutputFile& operator+=(std::string_view text) {
        Write(text);
        return *this;
    }

    /// Writes what is buffered and closes the file (flushes standard output). Throws a
    /// document error naming the file, after removing a regular file, when the output did
    /// not reach the file whole.
    void Close();

private:
    static constexpr std::size_t kBufferSize = 1 << 16;

    void Flush();
    [[noreturn]] void Fail(int error);

    std::string path;
    std::string name;
    std::FILE* file = nullptr;
    bool owned = false;
    std::string buffer;
};

} // namespace zephsel
