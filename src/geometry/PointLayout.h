#pragma once

#include <cstddef>

namespace zeph::detail {

/// The offset of point `index`'s x coordinate in a buffer of x, y pairs; its y follows.
/// Computed in size_t, so that 2 * index cannot overflow an int.
constexpr std::size_t PointOffset(int index) noexcept {
    return 2 * static_cast<std::size_t>(index);
}

/// Widens the range [`low`, `high`] to take in `value`. A NaN fails both comparisons and
/// leaves the range as it was.
constexpr void WidenRange(double value, double& low, double& high) noexcept {
    if (value < low) {
        low = value;
    }
    if (value > high) {
        high = value;
    }
}

/// Widens the box [`minX`, `maxX`] x [`minY`, `maxY`] to take in the point (`x`, `y`).
constexpr void WidenBox(double x, double y, double& minX, double& minY, double& maxX,
                        double& maxY) noexcept {
    WidenRange(x, minX, maxX);
    WidenRange(y, minY, maxY);
}

} // namespace zeph::detail
