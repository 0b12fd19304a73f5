#include "Commands.h"

#include "Document.h"
#include "DocumentFile.h"
#include "Members.h"
#include "ShapeArgument.h"
#include "SvgPicture.h"
#include "Text.h"
#include "ToolError.h"

#include <ZephSelection/sets/GeometrySet.h>
#include <ZephSelection/sets/GeometrySetEnumerator.h>

#include <iostream>

namespace zephsel {

namespace {

using zeph::CGeometryMemberObject;
using zeph::CGeometrySet;
using zeph::CGeometrySetEnumerator;

std::string BoundsText(const CGeometrySet& set) {
    double minX = 0.0;
    double minY = 0.0;
    double maxX = 0.0;
    double maxY = 0.0;
    if (!set.Bounds(minX, minY, maxX, maxY)) {
        return "none (no member has a point)";
    }
    return "(" + NumberText(minX) + ", " + NumberText(minY) + ") to (" + NumberText(maxX) + ", " +
           NumberText(maxY) + ")";
}

std::string Padded(std::string text, std::size_t width) {
    if (text.size() < width) {
        text.append(width - text.size(), ' ');
    }
    return text;
}

double ToleranceOf(const std::optional<std::string>& tolerance) {
    return tolerance ? ParseToleranceArgument(*tolerance) : kDefaultTolerance;
}

} // namespace

int RunShow(const std::string& file, bool json) {
    CGeometrySet set;
    const std::string name = Utf8(LoadGeometrySet(file, set));
    std::string out;
    if (json) {
        out = "{\"name\": " + JsonString(name) + ", \"count\": " + std::to_string(set.Count()) +
              ", \"members\": [";
        CGeometrySetEnumerator members(&set);
        for (bool first = true; members.Next(); first = false) {
            out += (first ? "\n  " : ",\n  ") + DescribeJson(members.Current());
        }
        out += set.IsEmpty() ? "], " : "\n], ";
        double minX = 0.0;
        double minY = 0.0;
        double maxX = 0.0;
        double maxY = 0.0;
        if (set.Bounds(minX, minY, maxX, maxY)) {
            out += "\"bounds\": {\"minX\": " + JsonNumber(minX) +
                   ", \"minY\": " + JsonNumber(minY) + ", \"maxX\": " + JsonNumber(maxX) +
                   ", \"maxY\": " + JsonNumber(maxY) + "}}\n";
        } else {
            out += "\"bounds\": null}\n";
        }
    } else {
        out = name + ": " + Counted(set.Count(), "member") + "\n";
        CGeometrySetEnumerator members(&set);
        for (long index = 1; members.Next(); ++index) {
            const CGeometryMemberObject& member = members.Current();
            out += "  " + Padded(std::to_string(index), 4) + Padded(KindName(member), 11) +
                   DescribeValues(member) + "\n";
        }
        out += "bounds: " + BoundsText(set) + "\n";
    }
    std::cout << out;
    return kExitSuccess;
}

int RunHit(const std::string& file, const std::string& x, const std::string& y,
           const std::optional<std::string>& tolerance) {
    const double px = ParseNumberArgument(x, "x");
    const double py = ParseNumberArgument(y, "y");
    const double chord = ToleranceOf(tolerance);
    CGeometrySet set;
    LoadGeometrySet(file, set);
    std::string out = "point (" + NumberText(px) + ", " + NumberText(py) + "), chord tolerance " +
                      NumberText(chord) + ":\n";
    CGeometrySetEnumerator members(&set);
    for (long index = 1; members.Next(); ++index) {
        const CGeometryMemberObject& member = members.Current();
        Outline outline = Tessellate(member, chord);
        out += "  " + Padded(std::to_string(index), 4) + Padded(KindName(member), 11) +
               RelationshipName(outline.strip.RelationshipToPoint(px, py)) + "\n";
    }
    if (set.IsEmpty()) {
        out += "  (the set has no members)\n";
    }
    std::cout << out;
    return kExitSuccess;
}

int RunRender(const std::string& file, const std::string& out,
              const std::vector<std::string>& points, const std::optional<std::string>& tolerance) {
    const double chord = ToleranceOf(tolerance);
    std::vector<double> xy;
    for (const std::string& point : points) {
        double x = 0.0;
        double y = 0.0;
        ParsePointArgument(point, x, y);
        xy.push_back(x);
        xy.push_back(y);
    }
    CGeometrySet set;
    const std::string name = Utf8(LoadGeometrySet(file, set));
    CSvgPicture picture;
    std::vector<Outline> outlines;
    CGeometrySetEnumerator members(&set);
    for (long index = 1; members.Next(); ++index) {
        const CGeometryMemberObject& member = members.Current();
        outlines.push_back(Tessellate(member, chord));
        const zeph::CPointStrip& strip = outlines.back().strip;
        const double* ring = strip.AsArray();
        picture.AddOutline(std::vector<double>(ring, ring + 2 * strip.Count()),
                           outlines.back().closed, std::to_string(index) + " " + KindName(member));
    }
    for (std::size_t i = 0; i < xy.size(); i += 2) {
        auto relationship = zeph::CPointStrip::PointOutside;
        for (Outline& outline : outlines) {
            relationship =
                Strongest(relationship, outline.strip.RelationshipToPoint(xy[i], xy[i + 1]));
        }
        picture.AddPoint(xy[i], xy[i + 1], relationship);
    }
    const std::string svg = picture.Text(name + ": " + Counted(set.Count(), "member"));
    WriteFileBytes(out, std::vector<unsigned char>(svg.begin(), svg.end()));
    if (out != "-") {
        std::cout << "wrote a picture of " << Counted(set.Count(), "member") << " and "
                  << Counted(static_cast<long long>(xy.size() / 2), "point") << " to '" << out
                  << "'\n";
    }
    return kExitSuccess;
}

int RunMake(const std::vector<std::string>& shapes, const std::string& out) {
    std::vector<ShapeValues> shapeValues;
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        try {
            shapeValues.push_back(ParseShapeArgument(shapes[i]));
        } catch (const CToolError& error) {
            throw UsageError("shape argument " + std::to_string(i + 1) + " ('" + shapes[i] +
                             "'): " + error.what());
        }
    }
    CGeometrySet set;
    for (std::size_t i = 0; i < shapeValues.size(); ++i) {
        std::unique_ptr<CGeometryMemberObject> shape = MakeShape(shapeValues[i]);
        if (set.Add(*shape)) {
            // The set owns the shape from now on.
            shape.release();
        } else {
            std::cerr << "zephsel: shape argument " << i + 1 << " ('" << shapes[i]
                      << "') equals an earlier shape; a set holds it once\n";
        }
    }
    SaveGeometrySet(set, u"GeometrySet", out);
    if (out != "-") {
        std::cout << "wrote " << Counted(set.Count(), "member") << " to '" << out << "'\n";
    }
    return kExitSuccess;
}

int RunCombine(const std::string& operation, const std::string& a, const std::string& b,
               const std::string& out) {
    if (a == "-" && b == "-") {
        throw UsageError("only one of the two documents can come from standard input");
    }
    CGeometrySet result;
    const std::u16string name = LoadGeometrySet(a, result);
    CGeometrySet other;
    LoadGeometrySet(b, other);
    const long before = result.Count();
    if (operation == "union") {
        result.Union(other);
    } else if (operation == "intersection") {
        result.Intersection(other);
    } else if (operation == "difference") {
        result.Difference(other);
    } else if (operation == "xor") {
        result.Xor(other);
    } else {
        throw UsageError("unknown operation '" + operation +
                         "': use union, intersection, difference or xor");
    }
    SaveGeometrySet(result, name, out);
    if (out != "-") {
        std::cout << operation << " of " << before << " and " << other.Count()
                  << " members: " << Counted(result.Count(), "member") << ", written to '" << out
                  << "'\n";
    }
    return kExitSuccess;
}

} // namespace zephsel
