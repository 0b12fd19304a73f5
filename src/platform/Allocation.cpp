// This file holds only the two C-heap functions, so that a test binary that defines its own
// versions of both never links this object.
#include "platform/Allocation.h"

#include <cstdlib>

namespace zeph::detail {

void* Reallocate(void* block, std::size_t bytes) noexcept {
    return std::realloc(block, bytes);
}

void Release(void* block) noexcept {
    std::free(block);
}

} // namespace zeph::detail
