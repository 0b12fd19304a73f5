#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace zeph::detail {

/// The CRC-32 of the byte sequence [`first`, `last`) (the reflected 0xEDB88320 polynomial,
/// as zlib computes it) following bytes whose CRC-32 is `previous` (0 for none), usable at
/// compile time; each element is taken as one byte. A sequence fed in pieces, each piece
/// continuing the CRC of those before, gives the CRC of the whole.
template <typename Iterator>
constexpr std::uint32_t Crc32Continued(std::uint32_t previous, Iterator first,
                                       Iterator last) noexcept {
    constexpr std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> entries{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t value = i;
            for (int bit = 0; bit < 8; ++bit) {
                value = (value & 1u) != 0 ? (value >> 1) ^ 0xEDB88320u : value >> 1;
            }
            entries[i] = value;
        }
        return entries;
    }();
    std::uint32_t crc = previous ^ 0xFFFFFFFFu;
    for (; first != last; ++first) {
        crc = table[(crc ^ static_cast<std::uint8_t>(*first)) & 0xFFu] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFu;
}

/// The CRC-32 of the byte sequence [`first`, `last`) (see `Crc32Continued`).
template <typename Iterator>
constexpr std::uint32_t Crc32(Iterator first, Iterator last) noexcept {
    return Crc32Continued(0, first, last);
}

} // namespace zeph::detail
