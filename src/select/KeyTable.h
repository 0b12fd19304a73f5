#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace zeph::detail {

/// Finds the slot that holds a key: an open-addressing table of slot numbers with linear
/// probing, at most half full. The keys themselves stay with the caller, in a vector indexed
/// by slot, which every call receives. Only `Reserve` allocates.
class CKeyTable {
public:
    static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

    /// The slot filed under `key`, or `kNone`.
    std::uint32_t Find(std::uint64_t key, const std::vector<std::uint64_t>& keys) const noexcept;

    /// Makes room for `count` keys in all; raises `std::bad_alloc`, unchanged, when refused.
    void Reserve(std::size_t count, const std::vector<std::uint64_t>& keys);

    /// Files `slot` under `keys[slot]`, which is not filed yet; `Reserve` must have made
    /// room.
    void Insert(std::uint32_t slot, const std::vector<std::uint64_t>& keys) noexcept;

    /// Removes the entry of `key`, which is filed.
    void Erase(std::uint64_t key, const std::vector<std::uint64_t>& keys) noexcept;

    /// Removes every entry; keeps the storage.
    void Clear() noexcept;

    /// Bytes of storage held.
    std::size_t MemoryBytes() const noexcept { return buckets.capacity() * sizeof(std::uint32_t); }

private:
    std::size_t Home(std::uint64_t key) const noexcept;

    std::vector<std::uint32_t> buckets;
};

} // namespace zeph::detail
