/*
 * Converts GeoJSON text into a ShapeFile, and a geometry set into GeoJSON text. CGeoJsonReader
 * scans an object to its end, noting where its parts start, then seeks back to read them once the
 * type is known, going down from collection to feature to geometry and adding shapes to one
 * ShapeFile. A feature's properties have to be read before its geometry, because they decide
 * whether a Point is a circle and a ring a rectangle. The writer puts the same "kind" and "radius"
 * properties beside each geometry that needs them to be read back.
 */
#include "GeoJson.h"

#include "JsonReader.h"
#include "Members.h"
#include "Text.h"
#include "ToolError.h"

#include <ZephSelection/geometry/PointStrip.h>
#include <ZephSelection/sets/GeometrySetEnumerator.h>
#include <ZephSelection/shapes/GeometryCircle.h>

#include <array>
#include <cmath>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace zephsel {

namespace {

constexpr const char* kKinds = "use Polygon, MultiPolygon, LineString, MultiLineString, or a "
                               "Point with a numeric \"radius\" property";

double ReadCoordinate(CJsonReader& json, const std::string& what) {
    const char next = json.Peek();
    // Looking at the first character before reading lets the error name the coordinate when a
    // string, null or array stands in its place.
    if (next != '-' && (next < '0' || next > '9')) {
        json.Fail(what + " must be a number");
    }
    return json.ReadNumber();
}

// Appends x and y of the position [x, y]: a third number (an altitude) would be lost.
void ReadPosition(CJsonReader& json, const std::string& what, std::vector<double>& xy) {
    json.Expect('[', "'[' to open " + what + " as [x, y]");
    xy.push_back(ReadCoordinate(json, "x of " + what));
    json.Expect(',', "',' between x and y of " + what);
    xy.push_back(ReadCoordinate(json, "y of " + what));
    if (json.Peek() == ',') {
        json.Fail(what + " has more than x and y, which a drawing's shapes cannot keep");
    }
    json.Expect(']', "']' to close " + what + " after its x and y");
}

// Reads an array of positions, at least `fewest` of them; x and y of each in turn.
std::vector<double> ReadPositions(CJsonReader& json, const std::string& what, std::size_t fewest) {
    std::vector<double> xy;
    json.Expect('[', "'[' to open " + what);
    const std::size_t start = json.Offset();
    if (json.Peek() != ']') {
        do {
            ReadPosition(json, "position " + std::to_string(xy.size() / 2 + 1) + " of " + what, xy);
        } while (!json.EndOrComma(']'));
    } else {
        json.Expect(']', "']'");
    }
    // Each position adds two values, so a ring of three positions has 6 values, counts as 3 and is
    // refused against 4. Seeking back first puts the error at the start of the array instead of
    // behind it.
    if (xy.size() / 2 < fewest) {
        json.Seek(start);
        json.Fail(what + " has " + Counted(static_cast<long long>(xy.size() / 2), "position") +
                  ", fewer than " + std::to_string(fewest));
    }
    return xy;
}

// Reads a linear ring: four positions or more, the last equal to the first.
std::vector<double> ReadRing(CJsonReader& json, const std::string& what) {
    const std::size_t start = json.Offset();
    std::vector<double> xy = ReadPositions(json, what, 4);
    const std::size_t n = xy.size();
    // ReadPositions has assured at least four positions, so n is 8 or more and these indexes
    // exist. The comparison is exact: a ring that closes only nearly counts as open.
    if (xy[0] != xy[n - 2] || xy[1] != xy[n - 1]) {
        json.Seek(start);
        json.Fail(what + " does not end at its first position, as a closed ring does");
    }
    return xy;
}

// Reads an array of the items `read` reads, each named `noun` and its number in `what`.
template <typename Read>
void ReadEach(CJsonReader& json, const std::string& what, const std::string& noun, Read read) {
    json.Expect('[', "'[' to open " + what);
    // The loop below reads an item before it looks for the end, so an empty array has to be taken
    // here. It calls `read` not once and is no error.
    if (json.Peek() == ']') {
        json.Expect(']', "']'");
        return;
    }
    std::size_t number = 1;
    do {
        // Names nest as the calls do, which gives errors such as "ring 1 of polygon 2 of the
        // geometry of feature 3 of "features"".
        read(noun + " " + std::to_string(number++) + " of " + what);
    } while (!json.EndOrComma(']'));
}

// What a feature's properties tell about its shape.
struct Properties {
    // Empty unless the properties hold a numeric "radius"; a Point cannot be read without it.
    std::optional<double> radius;
    // Only a request: the ring must also pass RectangleCorners, or it stays a polygon.
    bool rectangle = false;
};

Properties ReadProperties(CJsonReader& json, const std::string& what) {
    Properties properties;
    if (json.TakeNull()) {
        return properties;
    }
    json.Expect('{', "an object or null for the properties of " + what);
    std::vector<std::string> seen;
    if (json.Peek() == '}') {
        json.Expect('}', "'}'");
        return properties;
    }
    do {
        const std::string key = json.ReadKey(seen);
        const char next = json.Peek();
        // A "radius" of another JSON type is skipped like any foreign property, since only a Point
        // needs one; ReadObject refuses such a Point later. A negative number is refused here
        // whatever the geometry is.
        if (key == "radius" && (next == '-' || (next >= '0' && next <= '9'))) {
            properties.radius = json.ReadNumber();
            if (*properties.radius < 0.0) {
                json.Fail("the \"radius\" of " + what + " is negative");
            }
        } else if (key == "kind" && next == '"') {
            properties.rectangle = json.ReadString() == "rectangle";
        } else {
            json.SkipValue();
        }
    } while (!json.EndOrComma('}'));
    return properties;
}

// The corners of the rectangle whose ring `WriteGeoJson` writes as `xy`, if it is one.
std::optional<std::array<double, 4>> RectangleCorners(const std::vector<double>& xy) {
    if (xy.size() != 10) {
        return std::nullopt;
    }
    // Opposite corners stand at the first and third positions. The ring (0,0) (4,0) (4,2) (0,2)
    // (0,0) gives c = {0, 0, 4, 2}, and `expected` then repeats the ring value for value. The same
    // corners listed the other way round, (0,0) (0,2) (4,2) (4,0) (0,0), differ at index 2 and
    // stay a polygon, so the vertex order is not lost.
    const std::array<double, 4> c = {xy[0], xy[1], xy[4], xy[5]};
    const double expected[10] = {c[0], c[1], c[2], c[1], c[2], c[3], c[0], c[3], c[0], c[1]};
    for (std::size_t i = 0; i < 10; ++i) {
        // Exact equality works because the writer's numbers read back exactly.
        if (xy[i] != expected[i]) {
            return std::nullopt;
        }
    }
    return c;
}

// Reads one text once: the JSON cursor, the shapes found so far and the current feature's
// properties are shared by the nested ReadObject calls, and Read moves the result out at its end.
class CGeoJsonReader {
public:
    CGeoJsonReader(std::string_view text, const std::string& source) : json(text, source) {}

    ShapeFile Read() {
        if (json.Peek() != '{') {
            json.Fail("expected a GeoJSON object");
        }
        ReadObject("the GeoJSON object", Place::Top);
        // Works because ReadObject leaves the cursor just behind the object's closing brace.
        json.ExpectEnd();
        return std::move(file);
    }

private:
    // Where an object stands: the whole text, an item of "features", a feature's "geometry".
    enum class Place { Top, Feature, Geometry };

    // Reads a FeatureCollection (only at the top), a Feature (not as a geometry) or a geometry,
    // whichever its "type" says; `what` names it in errors.
    void ReadObject(const std::string& what, Place place) {
        const std::size_t start = json.Offset();
        std::optional<std::string> type;
        std::optional<std::size_t> body; // where "features", "geometry" or "coordinates" start
        std::string bodyKey;
        std::optional<std::size_t> propertiesAt;
        std::vector<std::string> seen;
        json.Expect('{', "'{' to open " + what);
        if (json.Peek() != '}') {
            do {
                const std::string key = json.ReadKey(seen);
                if (key == "type") {
                    if (json.Peek() != '"') {
                        json.Fail("the \"type\" of " + what + " must be a string");
                    }
                    type = json.ReadString();
                } else if (key == "features" || key == "geometry" || key == "coordinates") {
                    // Read once the type is known, which may come later in the object.
                    if (body) {
                        json.Fail(what + " holds both \"" + bodyKey + "\" and \"" + key + "\"");
                    }
                    // Only the offset is kept, at the price of passing over nested values
                    // repeatedly: coordinates inside a FeatureCollection are skipped as part of
                    // "features", of "geometry" and as "coordinates", and parsed on the fourth
                    // pass.
                    body = json.Offset();
                    bodyKey = key;
                    json.SkipValue();
                } else if (key == "properties") {
                    propertiesAt = json.Offset();
                    json.SkipValue();
                } else if (key == "name" && place == Place::Top) {
                    // The type may still be unknown here, so a lone Feature or geometry at the top
                    // names the set too. In nested objects "name" is skipped as a foreign member.
                    if (json.Peek() != '"') {
                        json.Fail("\"name\" must be a string");
                    }
                    file.name = json.ReadString();
                    const std::string refusal = SetNameRefusal(file.name);
                    if (!refusal.empty()) {
                        json.Fail("\"name\" " + refusal);
                    }
                } else {
                    // "bbox", "id", "crs" and foreign members say nothing about the shapes.
                    json.SkipValue();
                }
            } while (!json.EndOrComma('}'));
        } else {
            json.Expect('}', "'}'");
        }
        // Kept so that the last Seek can put the cursor back behind this object, where the
        // caller's EndOrComma or ExpectEnd goes on.
        const std::size_t end = json.Offset();
        // The checks that follow concern the object as a whole, so their errors point at its
        // opening brace.
        json.Seek(start);
        if (!type) {
            json.Fail(what + " has no \"type\"");
        }
        // Every type other than the two containers is provisionally taken for a geometry; the
        // check against the list of geometry types below then refuses unknown ones and those such
        // as GeometryCollection.
        const std::string wanted = *type == "FeatureCollection" ? "features"
                                   : *type == "Feature"         ? "geometry"
                                                                : "coordinates";
        if (*type == "FeatureCollection" && place != Place::Top) {
            json.Fail(what + " is a FeatureCollection, which only the whole text can be");
        }
        if (*type == "Feature" && place == Place::Geometry) {
            json.Fail(what + " is a Feature, which a geometry cannot be");
        }
        if (wanted == "coordinates" && *type != "Polygon" && *type != "MultiPolygon" &&
            *type != "LineString" && *type != "MultiLineString" && *type != "Point") {
            json.Fail(what + " is a " + *type + ", which no member kind holds: " + kKinds);
        }
        // The radius comes from the enclosing Feature, read before its geometry. A bare Point at
        // the top has no such feature and is refused.
        if (*type == "Point" && !feature.radius) {
            json.Fail(what +
                      " is a Point without a numeric \"radius\" property, which no "
                      "member kind holds: " +
                      kKinds);
        }
        // Also catches a body under the wrong key, such as a Feature that holds "coordinates" in
        // place of "geometry".
        if (!body || bodyKey != wanted) {
            json.Fail(what + " (a " + *type + ") has no \"" + wanted + "\"");
        }
        if (*type == "Feature") {
            // Cleared first, so that a feature without "properties" does not take over the radius
            // or kind of an earlier one.
            feature = {};
            if (propertiesAt) {
                json.Seek(*propertiesAt);
                feature = ReadProperties(json, what);
            }
        }
        json.Seek(*body);
        if (*type == "FeatureCollection") {
            ReadEach(json, "\"features\"", "feature", [this](const std::string& item) {
                if (json.Peek() != '{') {
                    json.Fail(item + " must be an object");
                }
                ReadObject(item, Place::Feature);
            });
        } else if (*type == "Feature") {
            if (json.TakeNull()) {
                json.Fail(what + " has no geometry (null), which no member kind holds");
            }
            if (json.Peek() != '{') {
                json.Fail("the geometry of " + what + " must be an object");
            }
            ReadObject("the geometry of " + what, Place::Geometry);
            feature = {};
        } else {
            ReadGeometry(*type, what);
        }
        json.Seek(end);
    }

    // Reads the coordinates of a geometry of the type `type`, one the member kinds hold.
    void ReadGeometry(const std::string& type, const std::string& what) {
        // Runs once per ring, without telling outer rings from holes: a Polygon with one hole adds
        // two shapes.
        const auto polygon = [this](const std::string& ring) {
            std::vector<double> xy = ReadRing(json, ring);
            // Without the "rectangle" kind even a perfect axis-parallel ring stays a polygon, so a
            // drawing's polygons do not change kind on the way through GeoJSON.
            const auto corners = feature.rectangle ? RectangleCorners(xy) : std::nullopt;
            if (corners) {
                file.shapes.push_back(
                    {ShapeKind::Rectangle, std::vector<double>(corners->begin(), corners->end())});
                return;
            }
            // The closing position repeats the first vertex; a polygon holds it once, and
            // keeps every other vertex as listed.
            xy.resize(xy.size() - 2);
            file.shapes.push_back({ShapeKind::Polygon, std::move(xy), true});
        };
        const auto polyline = [this](const std::string& line) {
            file.shapes.push_back({ShapeKind::Polyline, ReadPositions(json, line, 2)});
        };
        // Empty "coordinates" add no shape for Polygon, MultiPolygon and MultiLineString, since
        // ReadEach accepts an empty array. An empty LineString is refused, because ReadPositions
        // wants two positions.
        if (type == "Polygon") {
            ReadEach(json, what, "ring", polygon);
        } else if (type == "MultiPolygon") {
            ReadEach(json, what, "polygon",
                     [&](const std::string& part) { ReadEach(json, part, "ring", polygon); });
        } else if (type == "LineString") {
            polyline(what);
        } else if (type == "MultiLineString") {
            ReadEach(json, what, "line", polyline);
        } else {
            // Only a Point gets here, as ReadObject has refused the types not named above. It has
            // also made sure of the radius, so dereferencing it below is valid.
            std::vector<double> xy;
            ReadPosition(json, "the position of " + what, xy);
            file.shapes.push_back({ShapeKind::Circle, {xy[0], xy[1], *feature.radius}});
        }
    }

    CJsonReader json;
    ShapeFile file;
    // The properties of the feature whose geometry is being read; none outside a feature.
    Properties feature;
};

// Writes the positions of `xy` as a JSON array of [x, y], closed with its first position again
// when `close`.
void AppendPositions(std::string& out, const std::vector<double>& xy, bool close) {
    out += '[';
    // Writing the test as i + 1 < size keeps it right for an empty vector, where size - 1 would
    // wrap around.
    for (std::size_t i = 0; i + 1 < xy.size(); i += 2) {
        out += (i == 0 ? "[" : ", [") + JsonNumber(xy[i]) + ", " + JsonNumber(xy[i + 1]) + "]";
    }
    // Needs at least one position, which GeometryOf checks before it calls. The values 0, 0, 4, 0,
    // 4, 2 become [[0, 0], [4, 0], [4, 2], [0, 0]].
    if (close) {
        out += ", [" + JsonNumber(xy[0]) + ", " + JsonNumber(xy[1]) + "]";
    }
    out += ']';
}

// The geometry object of `member`, or "null" when GeoJSON cannot hold it (`why` says why).
std::string GeometryOf(const zeph::CGeometryMemberObject& member, bool tessellate, double tolerance,
                       std::string& why) {
    // JSON has no notation for infinity or NaN, so this comes before any number is written. `why`
    // doubles as the result: it is empty exactly when a geometry is returned, and otherwise
    // continues the caller's sentence after the member's kind.
    why = NonFiniteValue(member);
    if (!why.empty()) {
        why = "has a " + why;
        return "null";
    }
    std::vector<double> xy = DefiningValues(member);
    std::string type = "Polygon";
    switch (member.Type()) {
    case zeph::GeometryCircle: {
        // Only the centre goes into the geometry; WriteGeoJson adds the radius to the properties,
        // where ReadProperties looks for it.
        if (!tessellate) {
            return "{\"type\": \"Point\", \"coordinates\": [" + JsonNumber(xy[0]) + ", " +
                   JsonNumber(xy[1]) + "]}";
        }
        const Outline outline = Tessellate(member, tolerance);
        // The centre and radius give way to the outline's points, which then pass through the
        // Polygon code below.
        xy.clear();
        for (const zeph::CStripPoint point : outline.strip) {
            xy.push_back(point.x);
            xy.push_back(point.y);
        }
        // The ring ends where it starts, which the closing position says again.
        if (xy.size() >= 4 && xy[0] == xy[xy.size() - 2] && xy[1] == xy[xy.size() - 1]) {
            xy.resize(xy.size() - 2);
        }
        break;
    }
    case zeph::GeometryRectangle:
        // The two corners 0, 0, 4, 2 become (0,0) (4,0) (4,2) (0,2), and AppendPositions adds the
        // closing (0,0). RectangleCorners expects just this order, so a change here has to be made
        // there as well.
        xy = {xy[0], xy[1], xy[2], xy[1], xy[2], xy[3], xy[0], xy[3]};
        break;
    case zeph::GeometryPolygon:
        break;
    case zeph::GeometryPolyline:
        type = "LineString";
        break;
    }
    // Covers a polygon or polyline without points and an empty tessellation; the closing position
    // below would otherwise read xy[0] of an empty vector.
    if (xy.empty()) {
        why = "has no points";
        return "null";
    }
    std::string geometry = "{\"type\": \"" + type + "\", \"coordinates\": ";
    // A Polygon's coordinates are an array of rings, so its one ring gets a further pair of
    // brackets; a LineString's are the positions themselves.
    if (type == "Polygon") {
        geometry += '[';
        AppendPositions(geometry, xy, true);
        geometry += ']';
    } else {
        AppendPositions(geometry, xy, false);
    }
    return geometry + "}";
}

} // namespace

bool IsGeoJson(std::string_view text) {
    try {
        // The source name can stay empty because the errors that would carry it are caught below.
        CJsonReader json(text, {});
        if (json.Peek() != '{') {
            return false;
        }
        json.Expect('{', "'{'");
        if (json.Peek() == '}') {
            return false;
        }
        do {
            const std::string key = json.ReadString();
            // The first of the two keys decides and the rest is left unread. {"name": "a", "type":
            // ...} skips "name" and gives true; {"members": [], "type": ...} gives false. Keys
            // inside nested values do not count, since SkipValue passes over them.
            if (key == "type" || key == "members") {
                return key == "type";
            }
            json.Expect(':', "':'");
            json.SkipValue();
        } while (!json.EndOrComma('}'));
    } catch (const CToolError&) {
        // Malformed text is the tool's own reader's to explain.
    }
    return false;
}

ShapeFile ReadGeoJson(std::string_view text, const std::string& source) {
    return CGeoJsonReader(text, source).Read();
}

void WriteGeoJson(const zeph::CGeometrySet& set, const std::string& name, bool tessellate,
                  double tolerance, COutputFile& out) {
    out << "{\"type\": \"FeatureCollection\", \"name\": " << JsonString(name)
        << ", \"features\": [";
    zeph::CGeometrySetEnumerator members(&set);
    // Members with a null geometry are counted too, so the number in a warning matches the
    // "member" property in the output.
    for (long number = 1; members.Next(); ++number) {
        const zeph::CGeometryMemberObject& member = members.Current();
        std::string why;
        const std::string geometry = GeometryOf(member, tessellate, tolerance, why);
        if (!why.empty()) {
            std::cerr << "zephsel: member " << number << " (a " << KindName(member) << ") " << why
                      << ", which GeoJSON cannot hold; its feature has a null geometry\n";
        }
        // The separator goes before each feature, not after it, so no comma trails the last one.
        // An empty set leaves "features": [] on one line.
        out << (number == 1 ? "\n" : ",\n")
            << "{\"type\": \"Feature\", \"properties\": {\"member\": " << std::to_string(number)
            << ", \"kind\": " << JsonString(KindName(member));
        // Written for a tessellated circle too; the reader then makes no use of it, as its
        // geometry is a Polygon.
        if (member.Type() == zeph::GeometryCircle) {
            out << ", \"radius\": "
                << JsonNumber(static_cast<const zeph::CGeometryCircle&>(member).GetRadius());
        }
        out << "}, \"geometry\": " << geometry << "}";
    }
    out << (set.IsEmpty() ? "]}\n" : "\n]}\n");
}

} // namespace zephsel
