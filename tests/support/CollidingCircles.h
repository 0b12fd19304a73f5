#pragma once

// Circles made to defeat a fixed shape hash: each one's radius is solved so that the hash of
// its centre and radius, computed as a hash without a secret seed would compute it, is the
// same for all. A document of them is what an attacker would feed a loader whose index
// trusted such a hash.

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zeph::test {

/// One circle's values.
struct CCircleValues {
    double x;
    double y;
    double radius;
};

/// The steps of an unseeded hash of a circle's three values, started from its kind (4), and
/// its inversion, which solving a radius needs.
struct CUnseededCircleHash {
    static constexpr std::uint64_t kGolden = 0x9E3779B97F4A7C15ull;

    static constexpr std::uint64_t Mix(std::uint64_t value) {
        value ^= value >> 30;
        value *= 0xBF58476D1CE4E5B9ull;
        value ^= value >> 27;
        value *= 0x94D049BB133111EBull;
        return value ^ (value >> 31);
    }

    static constexpr std::uint64_t Combine(std::uint64_t seed, std::uint64_t value) {
        return Mix(seed ^ (value + kGolden + (seed << 6)));
    }

    static std::uint64_t Bits(double value) {
        return std::bit_cast<std::uint64_t>(value == 0.0 ? 0.0 : value);
    }

    static std::uint64_t Of(const CCircleValues& circle) {
        return Combine(Combine(Combine(4, Bits(circle.x)), Bits(circle.y)), Bits(circle.radius));
    }

    // The multiplicative inverse of the odd `a` modulo 2^64 (Newton's iteration).
    static constexpr std::uint64_t Inverse(std::uint64_t a) {
        std::uint64_t x = a;
        for (int i = 0; i < 6; ++i) {
            x *= 2 - a * x;
        }
        return x;
    }

    // Undoes `value ^= value >> shift`.
    static constexpr std::uint64_t UnshiftXor(std::uint64_t value, int shift) {
        std::uint64_t result = value;
        for (int done = shift; done < 64; done += shift) {
            result = value ^ (result >> shift);
        }
        return result;
    }

    static constexpr std::uint64_t Unmix(std::uint64_t value) {
        value = UnshiftXor(value, 31);
        value *= Inverse(0x94D049BB133111EBull);
        value = UnshiftXor(value, 27);
        value *= Inverse(0xBF58476D1CE4E5B9ull);
        return UnshiftXor(value, 30);
    }
};

/// `count` circles, distinct in value (their centres differ), whose unseeded hashes are all
/// `target`: centre (i, 0) for the i that give a finite, positive radius.
inline std::vector<CCircleValues> CollidingCircles(std::size_t count,
                                                   std::uint64_t target = 0x5EED) {
    using H = CUnseededCircleHash;
    std::vector<CCircleValues> circles;
    const std::uint64_t wanted = H::Unmix(target);
    for (std::uint64_t i = 0; circles.size() < count; ++i) {
        const double x = static_cast<double>(i);
        const std::uint64_t seed = H::Combine(H::Combine(4, H::Bits(x)), H::Bits(0.0));
        const std::uint64_t bits = (wanted ^ seed) - H::kGolden - (seed << 6);
        const double radius = std::bit_cast<double>(bits);
        if (std::isfinite(radius) && radius > 0.0) {
            circles.push_back({x, 0.0, radius});
        }
    }
    return circles;
}

} // namespace zeph::test
