#pragma once

#include <cstddef>
#include <filesystem>

namespace zeph::detail {

/// The bytes of a regular file mapped into memory for reading, followed by at least one zero
/// byte pair, so that a document already in UTF-16LE is read where it lies, without a copy
/// and without fresh memory. Not copyable; unmaps the file when destroyed.
class CMappedText {
public:
    /// Maps the file at `path` when it is a regular file of an even, nonzero number of bytes
    /// whose last memory page has room for the zero code unit after them (the system fills
    /// the rest of that page with zeros); otherwise, and wherever mapping is not offered, maps
    /// nothing, and `Mapped` is false, so that the caller reads the file instead.
    explicit CMappedText(const std::filesystem::path& path) noexcept;
    ~CMappedText();

    CMappedText(const CMappedText&) = delete;
    CMappedText& operator=(const CMappedText&) = delete;

    /// True when the file is mapped.
    bool Mapped() const noexcept { return bytes != nullptr; }

    /// The file's bytes; null when nothing is mapped. A zero code unit follows them.
    const unsigned char* Bytes() const noexcept { return bytes; }

    /// The number of the file's bytes; 0 when nothing is mapped.
    std::size_t Size() const noexcept { return size; }

private:
    const unsigned char* bytes = nullptr;
    std::size_t size = 0;
};

} // namespace zeph::detail
