#pragma once

#include "OutputFile.h"
#include "ShapeFile.h"

#include <ZephSelection/sets/GeometrySet.h>

#include <string>
#include <string_view>

namespace zephsel {

/// Whether the JSON object of `text` is GeoJSON: its first key of "type" (GeoJSON's) and
/// "members" (the tool's own schema) is "type". Text that is no object, or holds neither key
/// before it turns malformed, is not: the tool's own reader then says what is wrong.
bool IsGeoJson(std::string_view text);

/// Reads the GeoJSON (RFC 7946) FeatureCollection, Feature or geometry of `text` into shapes,
/// in file order: each ring of a Polygon or MultiPolygon becomes a polygon (its closing
/// position dropped), each LineString and each line of a MultiLineString a polyline, and a
/// Point with a finite, not negative number "radius" among its feature's properties a circle.
/// A feature whose "kind" property is "rectangle" and whose geometry is the one ring that
/// `WriteGeoJson` writes for a rectangle becomes that rectangle again. A FeatureCollection's
/// "name" names the set, refused as the tool's own schema refuses it. `source` names the text
/// in errors. Throws a document error naming the line, the column and the feature or geometry
/// of anything else: another geometry type, a position of more or fewer than two numbers, a
/// ring that is open or shorter than four positions, a line of fewer than two.
ShapeFile ReadGeoJson(std::string_view text, const std::string& source);

/// Writes `set` to `out` as one GeoJSON FeatureCollection named `name`, a feature per member
/// in enumeration order with its "member" number and "kind" as properties: a polygon or
/// rectangle as a Polygon of one closed ring, a polyline as a LineString, a circle as a Point
/// with its "radius" property, or, when `tessellate`, as a Polygon of its ring tessellated with
/// the chord tolerance `tolerance`. Numbers are the shortest text that reads back exactly. A
/// member with a value that is not finite, or without points, gets a null geometry, and a
/// warning on standard error says so. Throws a document error when a tessellation runs out of
/// memory or `out` cannot be written.
void WriteGeoJson(const zeph::CGeometrySet& set, const std::string& name, bool tessellate,
                  double tolerance, COutputFile& out);

} // namespace zephsel
