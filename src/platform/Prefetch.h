#pragma once

namespace zeph::detail {

/// Asks the processor to start loading the cache line at `address` for a read soon, so that
/// a search of a large table can overlap its memory waits. Changes nothing; a compiler
/// without the hint makes it a no-operation.
inline void PrefetchForRead(const void* address) noexcept {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address, 0, 3);
#else
    (void)address;
#endif
}

} // namespace zeph::detail
