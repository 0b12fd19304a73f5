#include "runtime/system/FileDescriptor.h"

#include <unistd.h>

namespace zeph::detail {

bool CFileDescriptor::Close() noexcept {
    if (file == kNone) {
        return true;
    }
    // The descriptor is gone after close() whatever it returns, so it is never retried.
    return ::close(std::exchange(file, kNone)) == 0;
}

} // namespace zeph::detail
