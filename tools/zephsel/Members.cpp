/*
 * Translates between the library's shape objects and plain forms the tool can print, store or
 * test. DefiningValues flattens a member into a list of numbers whose order depends on its kind;
 * the text, JSON and finiteness functions all read that list, and MakeShape builds a shape from
 * numbers in the same order. Tessellate and Strongest serve point tests: one yields an outline,
 * the other merges relationships.
 */
#include "Members.h"

#include "Text.h"
#include "ToolError.h"

#include <ZephSelection/geometry/TessellationInfo.h>
#include <ZephSelection/shapes/GeometryCircle.h>
#include <ZephSelection/shapes/GeometryPolygon.h>
#include <ZephSelection/shapes/GeometryPolyline.h>
#include <ZephSelection/shapes/GeometryRectangle.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace zephsel {

namespace {

using zeph::CPointStrip;

std::string Pair(double x, double y) {
    return "(" + NumberText(x) + ", " + NumberText(y) + ")";
}

// The vertices of a polygon or polyline, x and y interleaved.
template <typename Shape>
std::vector<double> Vertices(const Shape& shape) {
    // The result has two entries per vertex, with vertex i at 2i and 2i + 1; callers rely on this
    // even length when they divide by two.
    std::vector<double> xy;
    for (int i = 0; i < shape.PointCount(); ++i) {
        double x = 0.0;
        double y = 0.0;
        // Every index below the count holds a vertex.
        static_cast<void>(shape.GetPoint(i, x, y));
        xy.push_back(x);
        xy.push_back(y);
    }
    return xy;
}

// Gives the order its own numbers, so it does not depend on the values of the library's
// enumeration. Outside falls under default and ranks lowest.
int Rank(CPointStrip::PointRelationship relationship) {
    switch (relationship) {
    case CPointStrip::PointOnVertex:
        return 4;
    case CPointStrip::PointOnEdge:
        return 3;
    case CPointStrip::PointInside:
        return 2;
    case CPointStrip::PointUndetermined:
        return 1;
    default:
        return 0;
    }
}

} // namespace

// The positions are a contract with DescribeValues, DescribeJson and MakeShape: x, y, radius for a
// circle, two corners for a rectangle, interleaved vertices otherwise. Type() decides the
// downcast, so it must agree with the object's real class.
std::vector<double> DefiningValues(const zeph::CGeometryMemberObject& member) {
    switch (member.Type()) {
    case zeph::GeometryCircle: {
        const auto& circle = static_cast<const zeph::CGeometryCircle&>(member);
        double x = 0.0;
        double y = 0.0;
        circle.GetCenter(x, y);
        return {x, y, circle.GetRadius()};
    }
    case zeph::GeometryRectangle: {
        double x1 = 0.0;
        double y1 = 0.0;
        double x2 = 0.0;
        double y2 = 0.0;
        static_cast<const zeph::CGeometryRectangle&>(member).GetRectangle(x1, y1, x2, y2);
        return {x1, y1, x2, y2};
    }
    case zeph::GeometryPolygon:
        return Vertices(static_cast<const zeph::CGeometryPolygon&>(member));
    case zeph::GeometryPolyline:
        return Vertices(static_cast<const zeph::CGeometryPolyline&>(member));
    }
    return {};
}

// `numbers` must hold at least three values for a circle and four for a rectangle, as they are
// read without a check. The caller owns the result.
std::unique_ptr<zeph::CGeometryMemberObject> MakeShape(const ShapeValues& values) {
    const std::vector<double>& n = values.numbers;
    const int points = static_cast<int>(n.size() / 2);
    // Growing the vertex strip is the one step that reports running out of memory by result.
    const auto stored = [points](auto shape) {
        // Points were given but the shape holds none, so the strip could not grow. With no points
        // given, an empty shape is accepted.
        if (points > 0 && shape->PointCount() == 0) {
            throw DocumentError("out of memory for the vertices of a " + KindName(*shape));
        }
        return shape;
    };
    switch (values.kind) {
    case ShapeKind::Circle:
        return std::make_unique<zeph::CGeometryCircle>(n[0], n[1], n[2]);
    case ShapeKind::Rectangle:
        return std::make_unique<zeph::CGeometryRectangle>(n[0], n[1], n[2], n[3]);
    case ShapeKind::Polygon:
        // The flag selects between two library calls, SetPoints on an empty polygon and the
        // constructor taking vertices, so the branches are not interchangeable.
        if (values.verbatim) {
            auto polygon = std::make_unique<zeph::CGeometryPolygon>();
            polygon->SetPoints(n.data(), points);
            return stored(std::move(polygon));
        }
        return stored(std::make_unique<zeph::CGeometryPolygon>(n.data(), points));
    case ShapeKind::Polyline:
        return stored(std::make_unique<zeph::CGeometryPolyline>(n.data(), points));
    }
    return nullptr;
}

std::string KindName(const zeph::CGeometryMemberObject& member) {
    return zeph::GeometryTypeName(member.Type());
}

std::string DescribeValues(const zeph::CGeometryMemberObject& member, std::size_t vertexLimit) {
    const std::vector<double> v = DefiningValues(member);
    switch (member.Type()) {
    case zeph::GeometryCircle:
        return "centre " + Pair(v[0], v[1]) + ", radius " + NumberText(v[2]);
    case zeph::GeometryRectangle:
        return "corners " + Pair(v[0], v[1]) + " and " + Pair(v[2], v[3]);
    case zeph::GeometryPolygon:
    case zeph::GeometryPolyline:
        break;
    }
    std::string text = std::to_string(v.size() / 2) + (v.size() == 2 ? " vertex" : " vertices");
    // Five vertices with a limit of 2 give "5 vertices: " with two pairs, then " ... and 3 more".
    // A limit of 0 leaves just the count and the remainder.
    const std::size_t listed = std::min(v.size() / 2, vertexLimit);
    for (std::size_t i = 0; i < listed; ++i) {
        text += (i == 0 ? ": " : " ") + Pair(v[2 * i], v[2 * i + 1]);
    }
    if (listed < v.size() / 2) {
        text += " ... and " + std::to_string(v.size() / 2 - listed) + " more";
    }
    return text;
}

// An empty result means that all values are finite. NaN is looked for first, so a member holding
// both is reported as "NaN".
std::string NonFiniteValue(const zeph::CGeometryMemberObject& member) {
    const std::vector<double> values = DefiningValues(member);
    if (std::any_of(values.begin(), values.end(), [](double v) { return std::isnan(v); })) {
        return "NaN";
    }
    if (std::any_of(values.begin(), values.end(), [](double v) { return std::isinf(v); })) {
        return "infinite value";
    }
    return {};
}

std::string DescribeJson(const zeph::CGeometryMemberObject& member) {
    static constexpr const char* kCircleNames[] = {"x", "y", "radius"};
    static constexpr const char* kRectangleNames[] = {"x1", "y1", "x2", "y2"};
    const std::vector<double> v = DefiningValues(member);
    std::string json = "{\"kind\": " + JsonString(KindName(member));
    // The length of the name array decides how many values are read, so it must match what
    // DefiningValues returns for that kind.
    const auto named = [&](const auto& names) {
        for (std::size_t i = 0; i < std::size(names); ++i) {
            json += std::string(", \"") + names[i] + "\": " + JsonNumber(v[i]);
        }
    };
    switch (member.Type()) {
    case zeph::GeometryCircle:
        named(kCircleNames);
        break;
    case zeph::GeometryRectangle:
        named(kRectangleNames);
        break;
    case zeph::GeometryPolygon:
    case zeph::GeometryPolyline:
        json += ", \"points\": [";
        // Comparing i + 1 avoids subtracting from an unsigned size of 0; a shape without vertices
        // gives "points": [].
        for (std::size_t i = 0; i + 1 < v.size(); i += 2) {
            json += (i == 0 ? "[" : ", [") + JsonNumber(v[i]) + ", " + JsonNumber(v[i + 1]) + "]";
        }
        json += "]";
        break;
    }
    return json + "}";
}

Outline Tessellate(const zeph::CGeometryMemberObject& member, double tolerance) {
    Outline outline;
    zeph::CTessellationInfo info;
    info.chordTolerance = tolerance;
    if (!member.Tessellate(outline.strip, &info)) {
        throw DocumentError("out of memory while tessellating a " + KindName(member));
    }
    // Taken from the kind, not from the vertices: a polyline stays open even when its ends meet.
    outline.closed = member.Type() != zeph::GeometryPolyline;
    return outline;
}

// On equal rank `a` is kept. Inside (2) and on edge (3) give on edge, so folding this over all
// members finds a point's strongest relationship.
CPointStrip::PointRelationship Strongest(CPointStrip::PointRelationship a,
                                         CPointStrip::PointRelationship b) {
    return Rank(b) > Rank(a) ? b : a;
}

} // namespace zephsel
