#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zephsel {

/// The shape kinds a command line can describe.
enum class ShapeKind { Circle, Rectangle, Polygon, Polyline };

/// A shape as given on the command line or in a shape file, its numbers checked but no
/// library object made yet.
struct ShapeValues {
    ShapeKind kind;
    /// circle: x, y, radius; rectangle: x1, y1, x2, y2; polygon and polyline: x and y of
    /// each vertex in turn.
    std::vector<double> numbers;
    /// Whether a polygon keeps its vertices exactly as listed, a last vertex equal to the
    /// first included, as a GeoJSON ring from a document holds them once its closing position
    /// is gone; otherwise a polygon drops such a closing vertex, as the library's polygon
    /// constructors do.
    bool verbatim = false;
};

/// The one rule for the vertices of a shape, wherever they were given: a polygon's last
/// vertex exactly equal to its first closes the ring and is dropped, as the library's polygon
/// constructors drop it; a polygon then needs at least 3 vertices and a polyline at least 2.
/// Returns what is wrong (such as "a polygon needs at least 3 vertices besides a closing one,
/// not 2"), empty when nothing is. `values.numbers` holds x and y of each vertex in turn.
std::string ApplyVertexRule(ShapeValues& values);

/// Reads a shape argument: "circle:X,Y,R", "rect:X1,Y1,X2,Y2", "polygon:X,Y,X,Y,..." or
/// "polyline:X,Y,X,Y,...", its vertices under `ApplyVertexRule`. Numbers are decimal
/// (an optional sign, digits, a point, an exponent), finite, read the same in every locale;
/// a radius is not negative. Throws a usage error naming what is wrong otherwise.
ShapeValues ParseShapeArgument(std::string_view text);

/// Reads a point argument "X,Y"; throws a usage error naming what is wrong otherwise.
void ParsePointArgument(std::string_view text, double& x, double& y);

/// Reads one finite decimal number; `what` names it in the usage error thrown otherwise.
double ParseNumberArgument(std::string_view text, std::string_view what);

/// Reads a chord tolerance: a finite number greater than zero; throws a usage error otherwise.
double ParseToleranceArgument(std::string_view text);

} // namespace zephsel
