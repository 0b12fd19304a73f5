#pragma once

// `CFileStream`, a stream that writes to a file, for hosts and tests that save documents to
// disk.

#include <ZephSelection/Export.h>
#include <ZephSelection/platform/WriteOnlyStream.h>

#include <cstdio>
#include <filesystem>

namespace zeph {

/// A stream that writes to a file, which it creates or truncates when it is made and closes
/// when it is destroyed.
class ZEPH_EXPORT CFileStream : public CWriteOnlyStream {
public:
    /// Opens the file at `path` (a zero-terminated path in the system's narrow encoding) for
    /// writing, replacing any previous content. Check `IsOpen` for the outcome.
    explicit CFileStream(const char* path) noexcept;
    /// Opens the file at `path` as the other constructor does; the path keeps its own
    /// encoding (wide on Windows). Check `IsOpen` for the outcome.
    explicit CFileStream(const std::filesystem::path& path) noexcept;
    ~CFileStream() override;

    CFileStream(const CFileStream&) = delete;
    CFileStream& operator=(const CFileStream&) = delete;

    /// True when the file was opened and has not been closed.
    bool IsOpen() const noexcept { return file != nullptr; }

    /// Writes `size` bytes from `data` at the end of the file. Returns E_UNEXPECTED when the
    /// file is not open, E_POINTER when `data` is null and `size` is not zero, E_FAIL when the
    /// system wrote fewer bytes than asked (`written` then holds what it did write).
    [[nodiscard]] HRESULT ZEPH_COM_CALL Write(const void* data, ULONG size,
                                              ULONG* written) override;

    /// Flushes and closes the file. Returns S_OK, or E_FAIL when buffered bytes could not be
    /// written; closing a closed stream returns S_OK.
    [[nodiscard]] HRESULT Close() noexcept;

private:
    std::FILE* file;
};

} // namespace zeph
