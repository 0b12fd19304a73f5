#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

namespace zephsel {

/// Whether the first bytes of an input (up to `kLeadBytes` of them, fewer when the input is
/// that short) can begin what the command expects; false stops reading there.
using LeadJudge = bool (*)(std::span<const unsigned char> lead);

/// How many bytes a `LeadJudge` sees.
inline constexpr std::size_t kLeadBytes = 64;

/// The most bytes the tool reads from one input: 4 GiB, as much as a document can hold.
inline constexpr std::uint64_t kInputLimit = std::uint64_t{1} << 32;

/// An input open for reading: the file named `fileName`, or standard input for "-".
class CInputFile {
public:
    /// Opens the input. Throws a document error naming the file when it cannot be opened.
    explicit CInputFile(const std::string& fileName);
    /// Closes a file it opened; standard input stays open.
    ~CInputFile();

    CInputFile(const CInputFile&) = delete;
    CInputFile& operator=(const CInputFile&) = delete;

    /// The open stream, for reading it piece by piece; it belongs to this object.
    std::FILE* Stream() const noexcept { return file; }

    /// Appends up to `count` further bytes to `bytes`; false once the input has ended. Throws
    /// a document error naming the file when it cannot be read, or once all that was read is
    /// longer than `kInputLimit`.
    bool ReadMore(std::vector<unsigned char>& bytes, std::size_t count);

    /// Throws a document error naming the file when reading it failed.
    void CheckRead() const;

private:
    std::string path;
    std::FILE* file;
};

/// All bytes of the file at `path`, or of standard input when `path` is "-". When `judge`
/// refuses the first bytes, only those are returned, so that whoever reads them says what is
/// wrong without the rest of an endless stream being read. Throws a document error naming the
/// file when it cannot be opened or read, or once it is longer than `kInputLimit`.
std::vector<unsigned char> ReadFileBytes(const std::string& path, LeadJudge judge = nullptr);

/// Writes `bytes` to the file at `path` (created or replaced), or to standard output when
/// `path` is "-". Throws a document error naming the file when it cannot be written whole,
/// after removing the file it began.
void WriteFileBytes(const std::string& path, const std::vector<unsigned char>& bytes);

/// The size in bytes of the file at `path`; 0 for standard input ("-") and for a file whose
/// size the system does not tell.
std::size_t InputSize(const std::string& path);

/// The name that messages use for `path`: "standard input" for "-", else the path quoted.
std::string DisplayName(const std::string& path);

} // namespace zephsel
