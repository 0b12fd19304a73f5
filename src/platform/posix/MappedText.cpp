/*
 * Maps a regular file of 16-bit text into memory read-only, and unmaps it on destruction. The
 * constructor reports no error: when the file cannot be opened, does not qualify or cannot be
 * mapped, `bytes` is simply not set here.
 */
#include "platform/MappedText.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zeph::detail {

CMappedText::CMappedText(const std::filesystem::path& path) noexcept {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return;
    }
    struct stat status {};
    const long page = ::sysconf(_SC_PAGESIZE);
    // The size must not be a multiple of the page size: the system fills the rest of the last page
    // with zeros, so at least one zero unit then follows the text. With 4096-byte pages, 8194
    // bytes qualify and 8192 do not.
    if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0 &&
        status.st_size % 2 == 0 && page > 0 && status.st_size % page != 0) {
        const auto length = static_cast<std::size_t>(status.st_size);
        int flags = MAP_PRIVATE;
#ifdef MAP_POPULATE
        // The whole text is read, so its pages are brought in at once rather than one fault
        // at a time.
        flags |= MAP_POPULATE;
#endif
        // The mapping stays valid after the descriptor is closed below.
        void* mapped = ::mmap(nullptr, length, PROT_READ, flags, descriptor, 0);
        if (mapped != MAP_FAILED) {
            bytes = static_cast<const unsigned char*>(mapped);
            size = length;
        }
    }
    ::close(descriptor);
}

CMappedText::~CMappedText() {
    if (bytes != nullptr) {
        ::munmap(const_cast<unsigned char*>(bytes), size);
    }
}

} // namespace zeph::detail
