#include "runtime/system/ByteSource.h"

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zeph::detail {

CFileByteSource::CFileByteSource(const std::string& path) noexcept {
    // Without O_NONBLOCK, opening a named pipe would wait for a writer that may never come;
    // it changes nothing for the regular files this source reads.
    CFileDescriptor opened(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (!opened.IsOpen() || ::fstat(opened.Get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size < 0) {
        return;
    }
    file = std::move(opened);
    size = static_cast<std::uint64_t>(status.st_size);
}

bool CFileByteSource::ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const noexcept {
    if (!file.IsOpen() || offset > size || count > size - offset) {
        return false;
    }
    auto* out = static_cast<unsigned char*>(buffer);
    while (count != 0) {
        const ssize_t got = ::pread(file.Get(), out, count, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false; // an error, or the file shrank under us
        }
        out += got;
        offset += static_cast<std::uint64_t>(got);
        count -= static_cast<std::size_t>(got);
    }
    return true;
}

} // namespace zeph::detail
