/*
 * Writes bytes to a file through C stdio and reports results as HRESULTs. A null `file` stands for
 * both a failed open and a closed stream, so a failed open first shows as E_UNEXPECTED from
 * `Write`.
 */
#include <ZephSelection/platform/FileStream.h>

#include "platform/OpenFile.h"

namespace zeph {

std::FILE* detail::OpenFile(const std::filesystem::path& path, bool write) noexcept {
#ifdef _WIN32
    return _wfopen(path.c_str(), write ? L"wb" : L"rb");
#else
    return std::fopen(path.c_str(), write ? "wb" : "rb");
#endif
}

CFileStream::CFileStream(const char* path) noexcept
    : file(path != nullptr ? std::fopen(path, "wb") : nullptr) {}

CFileStream::CFileStream(const std::filesystem::path& path) noexcept
    : file(detail::OpenFile(path, true)) {}

CFileStream::~CFileStream() {
    // A destructor cannot report; a host that needs to know closes the stream itself first.
    static_cast<void>(Close());
}

HRESULT ZEPH_COM_CALL CFileStream::Write(const void* data, ULONG size, ULONG* written) {
    if (written != nullptr) {
        *written = 0;
    }
    if (file == nullptr) {
        return E_UNEXPECTED;
    }
    // Tested before `data`, so an empty write may pass a null pointer.
    if (size == 0) {
        return S_OK;
    }
    if (data == nullptr) {
        return E_POINTER;
    }
    const std::size_t count = std::fwrite(data, 1, size, file);
    if (written != nullptr) {
        *written = static_cast<ULONG>(count);
    }
    return count == size ? S_OK : E_FAIL;
}

HRESULT CFileStream::Close() noexcept {
    if (file == nullptr) {
        return S_OK;
    }
    // `fclose` flushes buffered bytes, so a full disk may show only here, after every `Write`
    // succeeded. The handle is dropped even on failure, making a second `Close` return S_OK.
    const int result = std::fclose(file);
    file = nullptr;
    return result == 0 ? S_OK : E_FAIL;
}

} // namespace zeph
