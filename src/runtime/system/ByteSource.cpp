/*
 * Copies ranges out of a memory block after checking their bounds.
 */
#include "runtime/system/ByteSource.h"

#include <cstring>

namespace zeph::detail {

bool CMemoryByteSource::ReadAt(std::uint64_t offset, void* buffer,
                               std::size_t count) const noexcept {
    // Subtracting rather than adding keeps a huge `offset` from wrapping round.
    if (offset > size || count > size - offset) {
        return false;
    }
    if (count != 0) {
        std::memcpy(buffer, data + offset, count);
    }
    return true;
}

} // namespace zeph::detail
