#pragma once

namespace zeph::detail {

/// The magnitude of `value` as a circle stores its radius: a negative value negated, zero
/// (of either sign) and NaN unchanged.
constexpr double Magnitude(double value) noexcept {
    return value < 0.0 ? -value : value;
}

} // namespace zeph::detail
