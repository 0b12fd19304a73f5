#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zeph::detail {

/// The index of the first zero among the code units [`units`, `units` + `count`), or `count`
/// when there is none. Tests four code units at a time, so that checking a whole document
/// costs a small part of reading it. Allocates nothing.
inline std::size_t FindZeroUnit(const char16_t* units, std::size_t count) noexcept {
    constexpr std::uint64_t kLow = 0x0001000100010001ull;
    constexpr std::uint64_t kHigh = 0x8000800080008000ull;
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        std::uint64_t word = 0;
        std::memcpy(&word, units + i, sizeof word);
        // A lane's high bit survives only where the lane was zero (the borrow from a zero lane
        // may mark the lane above too, which the exact test below sorts out).
        if (((word - kLow) & ~word & kHigh) != 0) {
            break;
        }
    }
    for (; i < count; ++i) {
        if (units[i] == 0) {
            return i;
        }
    }
    return count;
}

} // namespace zeph::detail
