#include "ShapeFile.h"

#include "DocumentFile.h"
#include "GeoJson.h"
#include "JsonReader.h"
#include "Text.h"
#include "ToolError.h"

#include <ZephSelection/document/SelectionDocument.h>
#include <ZephSelection/sets/GeometrySet.h>

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string_view>

namespace zephsel {

namespace {

// The keys of a member object that hold one number, in the order a shape takes them.
constexpr std::array<std::string_view, 7> kNumberKeys = {"x",  "y",  "radius", "x1",
                                                         "y1", "x2", "y2"};

struct KindSchema {
    std::string_view kind;
    ShapeKind shapeKind;
    std::vector<std::size_t> numberKeys; ///< indices into kNumberKeys
    bool points;
};

const std::array<KindSchema, 4>& Kinds() {
    static const std::array<KindSchema, 4> kinds = {{
        {"circle", ShapeKind::Circle, {0, 1, 2}, false},
        {"rectangle", ShapeKind::Rectangle, {3, 4, 5, 6}, false},
        {"polygon", ShapeKind::Polygon, {}, true},
        {"polyline", ShapeKind::Polyline, {}, true},
    }};
    return kinds;
}

// Reads a finite number; null, which show --json prints for a value that is not finite,
// gets its own explanation.
double ReadFinite(CJsonReader& json, const std::string& what) {
    if (json.Peek() == 'n' && json.TakeNull()) {
        json.Fail(what + " is null: only finite numbers can be written");
    }
    if (json.Peek() != '-' && (json.Peek() < '0' || json.Peek() > '9')) {
        json.Fail(what + " must be a number");
    }
    return json.ReadNumber();
}

std::vector<double> ReadPoints(CJsonReader& json, const std::string& what) {
    std::vector<double> xy;
    json.Expect('[', "'[' to open " + what);
    if (json.Peek() == ']') {
        json.Expect(']', "']'");
        return xy;
    }
    do {
        const std::string point = what + " point " + std::to_string(xy.size() / 2 + 1);
        json.Expect('[', "'[' to open " + point + " as [x, y]");
        xy.push_back(ReadFinite(json, point + " x"));
        json.Expect(',', "',' between x and y of " + point);
        xy.push_back(ReadFinite(json, point + " y"));
        json.Expect(']', "']' to close " + point + " after its x and y");
    } while (!json.EndOrComma(']'));
    return xy;
}

ShapeValues ReadMember(CJsonReader& json, std::size_t number) {
    const std::string member = "member " + std::to_string(number);
    json.Expect('{', "'{' to open " + member);
    std::optional<std::string> kind;
    std::array<std::optional<double>, kNumberKeys.size()> numbers;
    std::optional<std::vector<double>> points;
    std::vector<std::string> seen;
    if (json.Peek() == '}') {
        json.Fail(member + " has no \"kind\"");
    }
    do {
        const std::string key = json.ReadKey(seen);
        if (key == "kind") {
            if (json.Peek() != '"') {
                json.Fail(member + "'s \"kind\" must be a string");
            }
            kind = json.ReadString();
        } else if (key == "points") {
            points = ReadPoints(json, member + "'s \"points\"");
        } else {
            std::size_t index = 0;
            while (index < kNumberKeys.size() && kNumberKeys[index] != key) {
                ++index;
            }
            if (index == kNumberKeys.size()) {
                json.Fail(member + " has the unknown key \"" + key + "\"");
            }
            numbers[index] = ReadFinite(json, member + "'s \"" + key + "\"");
        }
    } while (!json.EndOrComma('}'));
    if (!kind) {
        json.Fail(member + " has no \"kind\"");
    }
    const KindSchema* schema = nullptr;
    for (const KindSchema& candidate : Kinds()) {
        if (candidate.kind == *kind) {
            schema = &candidate;
        }
    }
    if (schema == nullptr) {
        json.Fail(member + " is of the unknown kind \"" + *kind +
                  "\": use circle, rectangle, polygon or polyline");
    }
    ShapeValues values{schema->shapeKind, {}};
    for (std::size_t index = 0; index < kNumberKeys.size(); ++index) {
        bool wanted = false;
        for (const std::size_t key : schema->numberKeys) {
            wanted = wanted || key == index;
        }
        if (wanted != numbers[index].has_value()) {
            json.Fail("the " + std::string(*kind) + " of " + member +
                      (wanted ? " lacks \"" : " cannot have \"") + std::string(kNumberKeys[index]) +
                      "\"");
        }
    }
    for (const std::size_t key : schema->numberKeys) {
        values.numbers.push_back(*numbers[key]);
    }
    // A circle keeps its radius as a magnitude, so a negative one would not read back as
    // given; a document never holds one.
    if (schema->shapeKind == ShapeKind::Circle && values.numbers[2] < 0.0) {
        json.Fail("the circle of " + member + " has a negative \"radius\"");
    }
    if (schema->points != points.has_value()) {
        json.Fail("the " + std::string(*kind) + " of " + member +
                  (schema->points ? " lacks \"points\"" : " cannot have \"points\""));
    }
    if (points) {
        values.numbers = std::move(*points);
        const std::string fault = ApplyVertexRule(values);
        if (!fault.empty()) {
            json.Fail(member + ": " + fault);
        }
    }
    return values;
}

void ReadBounds(CJsonReader& json) {
    if (json.TakeNull()) {
        return;
    }
    json.Expect('{', "'{' or null for \"bounds\"");
    std::vector<std::string> seen;
    if (json.Peek() != '}') {
        do {
            const std::string key = json.ReadKey(seen);
            if (key != "minX" && key != "minY" && key != "maxX" && key != "maxY") {
                json.Fail("\"bounds\" has the unknown key \"" + key + "\"");
            }
            ReadFinite(json, "\"bounds\" \"" + key + "\"");
        } while (!json.EndOrComma('}'));
    } else {
        json.Expect('}', "'}'");
    }
    if (seen.size() != 4) {
        json.Fail("\"bounds\" needs minX, minY, maxX and maxY");
    }
}

// Whether a JSON object can start with `lead`: after an optional UTF-8 byte-order mark, with
// '{' or white space. The reader says what is wrong with any other start.
bool CanBeginJson(std::span<const unsigned char> lead) {
    const std::size_t at = lead[0] == 0xEF && lead[1] == 0xBB && lead[2] == 0xBF ? 3 : 0;
    const unsigned char first = lead[at];
    return first == '{' || first == ' ' || first == '\t' || first == '\r' || first == '\n';
}

// How much of a shape file's start decides between the two schemas when it can.
constexpr std::size_t kSchemaLead = 1 << 16;

// What the start `lead` of a longer text says of its schema, as `IsGeoJson` judges a whole
// text: the first of the keys "type" and "members" decides; nothing when the lead ends, or
// turns malformed, before either.
std::optional<bool> LeadSaysGeoJson(std::string_view lead) {
    try {
        CJsonReader json(lead, {});
        if (json.Peek() != '{') {
            return false;
        }
        json.Expect('{', "'{'");
        while (json.Peek() == '"') {
            const std::string key = json.ReadString();
            if (key == "type" || key == "members") {
                return key == "type";
            }
            json.Expect(':', "':'");
            json.SkipValue();
            json.Expect(',', "','");
        }
    } catch (const CToolError&) {
        // Cut off or malformed: the whole text decides.
    }
    return std::nullopt;
}

} // namespace

// The library holds the rule for names that read back as themselves, and an empty set asks it
// at no cost, so that a refusal can name the place in the file.
std::string SetNameRefusal(const std::string& name) {
    // The library takes a zero-terminated name, which a zero (from "\u0000") would cut short.
    if (name.find('\0') != std::string::npos) {
        return "holds a zero character, which no element name can";
    }
    std::vector<unsigned char> probe;
    const zeph::CSelectionDocumentResult result =
        zeph::SaveSelectionDocument(zeph::CGeometrySet(), probe, Utf16(name).c_str());
    return result.Succeeded() ? std::string() : result.reason;
}

std::string
ReadShapeFile(const std::string& path,
              const std::function<void(ShapeValues&& values, std::size_t number)>& take) {
    CInputFile input(path);
    std::vector<unsigned char> bytes;
    bool more = input.ReadMore(bytes, kLeadBytes);
    if (more && CanBeginJson(bytes)) {
        more = input.ReadMore(bytes, kSchemaLead - kLeadBytes);
    }
    std::optional<CJsonReader> streamed;
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const std::optional<bool> geoJson = more ? LeadSaysGeoJson(text) : IsGeoJson(text);
    if (geoJson == false) {
        // The tool's own schema is read as it arrives, holding only a window of the text.
        streamed.emplace(input.Stream(), text, DisplayName(path));
    } else {
        // GeoJSON is read with returns to earlier places, so it is held whole.
        while (more) {
            more = input.ReadMore(bytes, 65536);
        }
        text = std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        if (IsGeoJson(text)) {
            ShapeFile file = ReadGeoJson(text, DisplayName(path));
            for (std::size_t i = 0; i < file.shapes.size(); ++i) {
                take(std::move(file.shapes[i]), i + 1);
            }
            return file.name;
        }
        streamed.emplace(text, DisplayName(path));
    }
    CJsonReader& json = *streamed;
    std::string name = "GeometrySet";
    std::size_t read = 0;
    std::optional<double> count;
    bool members = false;
    std::vector<std::string> seen;
    json.Expect('{', "a JSON object, as show --json or show --geojson prints");
    if (json.Peek() != '}') {
        do {
            const std::string key = json.ReadKey(seen);
            if (key == "name") {
                if (json.Peek() != '"') {
                    json.Fail("\"name\" must be a string");
                }
                name = json.ReadString();
                const std::string refusal = SetNameRefusal(name);
                if (!refusal.empty()) {
                    json.Fail("\"name\" " + refusal);
                }
            } else if (key == "count") {
                count = ReadFinite(json, "\"count\"");
            } else if (key == "members") {
                members = true;
                json.Expect('[', "'[' to open \"members\"");
                if (json.Peek() == ']') {
                    json.Expect(']', "']'");
                } else {
                    do {
                        ++read;
                        take(ReadMember(json, read), read);
                    } while (!json.EndOrComma(']'));
                }
            } else if (key == "bounds") {
                ReadBounds(json);
            } else {
                json.Fail("unknown key \"" + key + "\": use name, count, members and bounds");
            }
        } while (!json.EndOrComma('}'));
    } else {
        json.Expect('}', "'}'");
    }
    if (!members) {
        json.Fail("the object has no \"members\"");
    }
    if (count && *count != static_cast<double>(read)) {
        json.Fail("\"count\" says " + NumberText(*count) + " members, but \"members\" holds " +
                  std::to_string(read));
    }
    json.ExpectEnd();
    input.CheckRead();
    return name;
}

} // namespace zephsel
