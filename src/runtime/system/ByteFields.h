#pragma once

#include <cstddef>
#include <cstdint>

namespace zeph::detail {

// Fields of binary formats (ELF files, type-library images) read and written byte by byte, so
// that neither the machine's byte order nor alignment matters.

/// The unsigned number in the `width` bytes (1 to 8) at `bytes`, least significant first.
constexpr std::uint64_t ReadLittleEndian(const unsigned char* bytes, std::size_t width) noexcept {
    std::uint64_t value = 0;
    for (std::size_t i = width; i-- > 0;) {
        value = (value << 8) | bytes[i];
    }
    return value;
}

/// The unsigned number in the `width` bytes (1 to 8) at `bytes`, most significant first.
constexpr std::uint64_t ReadBigEndian(const unsigned char* bytes, std::size_t width) noexcept {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) {
        value = (value << 8) | bytes[i];
    }
    return value;
}

/// Writes the low `width` bytes (1 to 8) of `value` at `bytes`, least significant first.
constexpr void WriteLittleEndian(unsigned char* bytes, std::size_t width,
                                 std::uint64_t value) noexcept {
    for (std::size_t i = 0; i < width; ++i) {
        bytes[i] = static_cast<unsigned char>((value >> (8 * i)) & 0xFFu);
    }
}

} // namespace zeph::detail
