#pragma once

#include "runtime/system/FileDescriptor.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace zeph::detail {

/// A random-access source of bytes of known size: an open file or a block of memory.
class CByteSource {
public:
    virtual ~CByteSource() = default;

    /// The number of bytes the source holds.
    virtual std::uint64_t Size() const noexcept = 0;

    /// Copies `size` bytes starting at `offset` into `buffer`. Returns false, with `buffer`
    /// unspecified, when the range is not wholly inside the source or reading fails.
    virtual bool ReadAt(std::uint64_t offset, void* buffer, std::size_t size) const noexcept = 0;
};

/// A byte source over `size` bytes at `data`, which the caller keeps alive.
class CMemoryByteSource : public CByteSource {
public:
    CMemoryByteSource(const void* bytes, std::size_t length) noexcept
        : data(static_cast<const unsigned char*>(bytes)), size(length) {}

    std::uint64_t Size() const noexcept override { return size; }
    bool ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const noexcept override;

private:
    const unsigned char* data;
    std::size_t size;
};

/// A byte source over a regular file, opened read-only when made and closed when destroyed.
class CFileByteSource : public CByteSource {
public:
    /// Opens the file at `path` (UTF-8) without waiting. Check `IsOpen`: a missing or
    /// unreadable file, or one that is not a regular file (a named pipe, a device), is not
    /// opened.
    explicit CFileByteSource(const std::string& path) noexcept;

    /// True when the file was opened.
    bool IsOpen() const noexcept { return file.IsOpen(); }

    std::uint64_t Size() const noexcept override { return size; }
    bool ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const noexcept override;

private:
    CFileDescriptor file;
    std::uint64_t size = 0;
};

} // namespace zeph::detail
