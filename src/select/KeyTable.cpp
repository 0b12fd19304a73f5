/*
 * Each key hashes to a home bucket, and a walk runs forward from there, wrapping at the end, until
 * it meets the key or a vacant bucket. Buckets hold only slot numbers, so comparing, growing and
 * erasing all read `keys`, which must still hold the key of each filed slot. A vacancy ends a
 * search, so room is reserved before inserting and erasing closes gaps.
 */
#include "select/KeyTable.h"

#include <algorithm>
#include <utility>

namespace zeph::detail {

std::size_t CKeyTable::Home(std::uint64_t key) const noexcept {
    key ^= key >> 33;
    key *= 0xFF51AFD7ED558CCDull;
    key ^= key >> 33;
    key *= 0xC4CEB9FE1A85EC53ull;
    key ^= key >> 33;
    // The mask acts as a modulus because the size is a power of two.
    return static_cast<std::size_t>(key) & (buckets.size() - 1);
}

std::uint32_t CKeyTable::Find(std::uint64_t key,
                              const std::vector<std::uint64_t>& keys) const noexcept {
    if (buckets.empty()) {
        return kNone;
    }
    const std::size_t mask = buckets.size() - 1;
    for (std::size_t at = Home(key);; at = (at + 1) & mask) {
        const std::uint32_t slot = buckets[at];
        if (slot == kNone || keys[slot] == key) {
            return slot;
        }
    }
}

void CKeyTable::Reserve(std::size_t count, const std::vector<std::uint64_t>& keys) {
    if (2 * count <= buckets.size()) {
        return;
    }
    std::size_t size = std::max<std::size_t>(16, buckets.size());
    // For 20 keys, 16 doubles to 32 and then to 64, the first size not below 40.
    while (size < 2 * count) {
        size *= 2;
    }
    // Homes depend on the size, so each slot is filed anew; a failed allocation leaves this table
    // untouched.
    CKeyTable grown;
    grown.buckets.assign(size, kNone);
    for (const std::uint32_t slot : buckets) {
        if (slot != kNone) {
            grown.Insert(slot, keys);
        }
    }
    *this = std::move(grown);
}

void CKeyTable::Insert(std::uint32_t slot, const std::vector<std::uint64_t>& keys) noexcept {
    const std::size_t mask = buckets.size() - 1;
    std::size_t at = Home(keys[slot]);
    while (buckets[at] != kNone) {
        at = (at + 1) & mask;
    }
    buckets[at] = slot;
}

void CKeyTable::Erase(std::uint64_t key, const std::vector<std::uint64_t>& keys) noexcept {
    const std::size_t mask = buckets.size() - 1;
    std::size_t hole = Home(key);
    while (keys[buckets[hole]] != key) {
        hole = (hole + 1) & mask;
    }
    // Backward-shift deletion: move up each later entry of the run whose home does not lie
    // between the hole and it, so that no probe sequence is broken.
    for (std::size_t at = (hole + 1) & mask; buckets[at] != kNone; at = (at + 1) & mask) {
        const std::size_t home = Home(keys[buckets[at]]);
        // The second form covers wrapping: with 16 buckets, hole 14 and `at` 1, home 15 stays but
        // home 14 moves.
        const bool homeBetween =
            hole <= at ? (hole < home && home <= at) : (hole < home || home <= at);
        if (!homeBetween) {
            buckets[hole] = buckets[at];
            hole = at;
        }
    }
    buckets[hole] = kNone;
}

void CKeyTable::Clear() noexcept {
    std::fill(buckets.begin(), buckets.end(), kNone);
}

} // namespace zeph::detail
