#pragma once

namespace zeph::detail {

/// The side of the line through (`ax`, `ay`) and (`bx`, `by`) on which (`cx`, `cy`) lies: 1
/// to the left (the three points turn counter-clockwise), -1 to the right, 0 on the line.
/// The sign is exact for every finite input whose coordinate differences neither overflow nor
/// fall below about 1e-150: a fast estimate is taken when its error bound allows, and the
/// determinant is otherwise summed exactly.
int Orientation(double ax, double ay, double bx, double by, double cx, double cy) noexcept;

/// True when (`px`, `py`) lies on the closed segment from (`ax`, `ay`) to (`bx`, `by`) (a
/// segment of length zero is its one point). Exact, as `Orientation`.
bool PointOnSegment(double px, double py, double ax, double ay, double bx, double by) noexcept;

/// True when the closed segments a–b and c–d share at least one point (touching, an endpoint
/// on the other segment, collinear overlap and degenerate segments included). Exact.
bool SegmentsMeet(double ax, double ay, double bx, double by, double cx, double cy, double dx,
                  double dy) noexcept;

/// True when the segments a–b and c–d cross at one point interior to both: each has its
/// endpoints strictly on opposite sides of the other's line. Exact.
bool SegmentsCrossProperly(double ax, double ay, double bx, double by, double cx, double cy,
                           double dx, double dy) noexcept;

/// The squared Euclidean distance from (`px`, `py`) to the closed segment a–b, rounded.
double SquaredDistanceToSegment(double px, double py, double ax, double ay, double bx,
                                double by) noexcept;

} // namespace zeph::detail
