#pragma once

#include "ShapeArgument.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace zephsel {

/// The shapes of a JSON shape file, in file order.
struct ShapeFile {
    /// The set element's name: the file's "name", else "GeometrySet".
    std::string name = "GeometrySet";
    /// One entry per member, vertices under `ApplyVertexRule`.
    std::vector<ShapeValues> shapes;
};

/// Why a set cannot be saved under the element name `name` (UTF-8), as a phrase that follows
/// the name ("holds a zero character, ..."); empty when it can.
std::string SetNameRefusal(const std::string& name);

/// Reads the JSON file at `path` ("-" for standard input): GeoJSON as `ReadGeoJson` reads it
/// when `IsGeoJson` says the text is, else the form that `show --json`
/// prints: an object with "members" (an array of objects with "kind" "circle" and "x", "y",
/// "radius"; "rectangle" and "x1", "y1", "x2", "y2"; "polygon" or "polyline" and "points", an
/// array of [x, y] pairs) and optionally "name", "count" (which must equal the number of
/// members) and "bounds" (null or an object of "minX", "minY", "maxX" and "maxY"; recomputed
/// on writing, so its values are only checked to be numbers). Every number must be finite and
/// a radius not negative.
/// Each member goes to `take` as soon as it is read, with its number (from 1), so that the
/// file's shapes are never held all at once; returns the set element's name: the file's
/// "name", else "GeometrySet".
/// Throws a document error naming the file, line and column of anything else: unknown or
/// repeated keys, a missing value, another type, text after the object. Members read before
/// the fault have gone to `take` by then.
std::string
ReadShapeFile(const std::string& path,
              const std::function<void(ShapeValues&& values, std::size_t number)>& take);

} // namespace zephsel
