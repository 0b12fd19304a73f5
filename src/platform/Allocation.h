#pragma once

#include <cstddef>

namespace zeph::detail {

/// Resizes the C-heap block `block` (null allocates) to `bytes` bytes, as `std::realloc`
/// does: on failure returns null and leaves `block` untouched. All point storage grows
/// through this function so that tests can substitute a version that refuses on demand.
void* Reallocate(void* block, std::size_t bytes) noexcept;

/// Releases a block obtained from `Reallocate` (null is ignored), as `std::free` does.
void Release(void* block) noexcept;

} // namespace zeph::detail
