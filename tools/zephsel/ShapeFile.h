#pragma once

#include "ShapeArgument.h"

#include <cstddef>
#include <functional>
#include <string>

namespace zephsel {

/// Reads the JSON file at `path` ("-" for standard input) in the form that `show --json`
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
