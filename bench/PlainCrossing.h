#pragma once

// The plain crossing loop the point-in-outline benchmarks set beside the library's walk.

namespace zeph::bench {

/// The textbook crossing-number test over `points` interleaved x, y pairs at `xy`, casting
/// the same ray as the strip's walk (from (`x`, `y`) towards increasing y) over the strip's
/// segments: true for an odd number of crossings.
inline bool PlainUpwardCrossing(const double* xy, int points, double x, double y) {
    bool inside = false;
    for (int i = 0; i + 1 < points; ++i) {
        const double xi = xy[2 * i];
        const double yi = xy[2 * i + 1];
        const double xj = xy[2 * i + 2];
        const double yj = xy[2 * i + 3];
        if ((xi > x) != (xj > x) && y < (yj - yi) * (x - xi) / (xj - xi) + yi) {
            inside = !inside;
        }
    }
    return inside;
}

} // namespace zeph::bench
