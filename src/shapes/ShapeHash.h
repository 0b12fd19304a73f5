#pragma once

#include <ZephSelection/persistence/MemberObject.h>

#include <bit>
#include <cstdint>

namespace zeph::detail {

/// Hashing of the values that the shape kinds' `Equals` compare, so that an index can file
/// shapes by value: two shapes that `Equals` calls equal always hash alike.
///
/// Every hash starts from a random seed drawn once per process, so the author of a document
/// cannot work out values that all hash alike (a circle's radius can be solved from a fixed
/// hash) and make loading it cost one `Equals` call per pair of shapes. Hashes are therefore
/// the same throughout one process and differ from one process to the next.
struct CShapeHash {
    /// True, with `hash` set, for a member of exactly one of the four kinds; false for any
    /// other class (a host's subclass of a kind included), whose `Equals` may accept
    /// anything and which is therefore never filed by value.
    static bool Of(const CMemberObject& member, std::uint64_t& hash) noexcept;

    /// The process's random seed, drawn from the system's entropy source on first use.
    static std::uint64_t Seed() noexcept;

    /// Where the hash of a shape of the kind `kind` starts: the seed extended by the kind.
    static std::uint64_t Basis(std::uint64_t kind) noexcept { return Combine(Seed(), kind); }

    /// Spreads every bit of `value` over the whole result.
    static constexpr std::uint64_t Mix(std::uint64_t value) noexcept {
        value ^= value >> 30;
        value *= 0xBF58476D1CE4E5B9ull;
        value ^= value >> 27;
        value *= 0x94D049BB133111EBull;
        return value ^ (value >> 31);
    }

    /// `seed` extended by `value`, order-dependent.
    static constexpr std::uint64_t Combine(std::uint64_t seed, std::uint64_t value) noexcept {
        return Mix(seed ^ (value + 0x9E3779B97F4A7C15ull + (seed << 6)));
    }

    /// A coordinate's bits; 0.0 and -0.0 compare equal, so both give those of 0.0.
    static std::uint64_t Coordinate(double value) noexcept {
        return std::bit_cast<std::uint64_t>(value == 0.0 ? 0.0 : value);
    }

    /// The hash of a shape that holds a NaN coordinate. Such a shape equals no shape but
    /// itself (`Equals` tests the address first), so its address is all that needs to
    /// match, and shapes with NaN coordinates never crowd one bucket.
    static std::uint64_t Identity(const void* shape) noexcept {
        return Mix(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(shape)));
    }
};

} // namespace zeph::detail
