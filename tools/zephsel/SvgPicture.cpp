#include "SvgPicture.h"

#include "Text.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iterator>

namespace zephsel {

namespace {

using Relationship = zeph::CPointStrip::PointRelationship;

struct RelationshipStyle {
    Relationship relationship;
    const char* name;
    const char* colour;
};

constexpr RelationshipStyle kRelationships[] = {
    {zeph::CPointStrip::PointInside, "inside", "#2ca02c"},
    {zeph::CPointStrip::PointOutside, "outside", "#9e9e9e"},
    {zeph::CPointStrip::PointOnEdge, "on edge", "#ff7f0e"},
    {zeph::CPointStrip::PointOnVertex, "on vertex", "#d62728"},
    {zeph::CPointStrip::PointUndetermined, "undetermined", "#9467bd"},
};

// Outline colours stay clear of the relationship colours so that points stand out.
constexpr const char* kOutlineColours[] = {"#1f77b4", "#17becf", "#8c564b",
                                           "#e377c2", "#bcbd22", "#393b79"};

constexpr double kDrawingSize = 640.0; // pixels across the larger side of the drawing
constexpr double kMargin = 24.0;       // pixels around the drawing
constexpr double kLegendWidth = 200.0;
constexpr double kLegendLine = 20.0;
constexpr double kTitleHeight = 28.0;

const RelationshipStyle& StyleOf(Relationship relationship) {
    for (const RelationshipStyle& style : kRelationships) {
        if (style.relationship == relationship) {
            return style;
        }
    }
    return kRelationships[4];
}

// Maps drawing coordinates to picture pixels, flipping y so that it points up.
struct Mapping {
    double minX;
    double maxY;
    double scale;
    double X(double x) const { return kMargin + (x - minX) * scale; }
    double Y(double y) const { return kTitleHeight + kMargin + (maxY - y) * scale; }
};

std::string Px(double value) {
    return FixedText(value, 2);
}

} // namespace

const char* RelationshipName(Relationship relationship) {
    return StyleOf(relationship).name;
}

void CSvgPicture::AddOutline(std::vector<double> xy, bool closed, std::string label) {
    outlines.push_back({std::move(xy), closed, std::move(label)});
}

void CSvgPicture::AddPoint(double x, double y, Relationship relationship) {
    points.push_back({x, y, relationship});
}

std::string CSvgPicture::Text(const std::string& title) const {
    double minX = DBL_MAX;
    double minY = DBL_MAX;
    double maxX = -DBL_MAX;
    double maxY = -DBL_MAX;
    const auto widen = [&](double x, double y) {
        // Non-finite coordinates cannot be placed; they would turn the whole picture into NaN.
        if (std::isfinite(x) && std::isfinite(y)) {
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    };
    for (const Outline& outline : outlines) {
        for (std::size_t i = 0; i + 1 < outline.xy.size(); i += 2) {
            widen(outline.xy[i], outline.xy[i + 1]);
        }
    }
    for (const Point& point : points) {
        widen(point.x, point.y);
    }
    if (minX > maxX) {
        minX = minY = 0.0;
        maxX = maxY = 1.0;
    }
    // The corner labels give the drawing's own extent, without the padding added below.
    const std::string lowerLeft = "(" + NumberText(minX) + ", " + NumberText(minY) + ")";
    const std::string upperRight = "(" + NumberText(maxX) + ", " + NumberText(maxY) + ")";
    double width = maxX - minX;
    double height = maxY - minY;
    const double larger = std::max(width, height);
    const double extent = larger > 0.0 && std::isfinite(larger) ? larger : 1.0;
    // A flat drawing (a horizontal line, a single point) still gets a visible band.
    if (width <= 0.0 || !std::isfinite(width)) {
        minX -= extent / 2;
        width = extent;
    }
    if (height <= 0.0 || !std::isfinite(height)) {
        maxY += extent / 2;
        height = extent;
    }
    // A little room inside the frame keeps outlines and points off its lines.
    const double padding = extent * 0.04;
    minX -= padding;
    maxY += padding;
    width += 2 * padding;
    height += 2 * padding;
    const Mapping map{minX, maxY, kDrawingSize / (extent + 2 * padding)};
    const double drawingWidth = width * map.scale;
    const double drawingHeight = height * map.scale;
    const double legendLines = static_cast<double>(outlines.size() + std::size(kRelationships)) + 2;
    const double pictureWidth = drawingWidth + 2 * kMargin + kLegendWidth;
    const double pictureHeight =
        kTitleHeight + std::max(drawingHeight + 2 * kMargin, legendLines * kLegendLine + kMargin);

    std::string svg;
    svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Px(pictureWidth) +
           "\" height=\"" + Px(pictureHeight) + "\" viewBox=\"0 0 " + Px(pictureWidth) + " " +
           Px(pictureHeight) + "\" font-family=\"sans-serif\" font-size=\"13\">\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    svg += "<text x=\"" + Px(kMargin) + "\" y=\"20\" font-size=\"15\">" + XmlEscaped(title) +
           "</text>\n";
    svg += "<rect x=\"" + Px(kMargin) + "\" y=\"" + Px(kTitleHeight + kMargin) + "\" width=\"" +
           Px(drawingWidth) + "\" height=\"" + Px(drawingHeight) +
           "\" fill=\"none\" stroke=\"#dddddd\"/>\n";
    // Corner coordinates show the orientation: y grows upwards.
    svg += "<text x=\"" + Px(kMargin) + "\" y=\"" +
           Px(kTitleHeight + kMargin + drawingHeight + 16) + "\" fill=\"#777777\">" + lowerLeft +
           "</text>\n";
    svg += "<text x=\"" + Px(kMargin + drawingWidth) + "\" y=\"" + Px(kTitleHeight + kMargin - 6) +
           "\" fill=\"#777777\" text-anchor=\"end\">" + upperRight + "</text>\n";

    for (std::size_t i = 0; i < outlines.size(); ++i) {
        const Outline& outline = outlines[i];
        const char* colour = kOutlineColours[i % std::size(kOutlineColours)];
        std::string coordinates;
        for (std::size_t k = 0; k + 1 < outline.xy.size(); k += 2) {
            if (std::isfinite(outline.xy[k]) && std::isfinite(outline.xy[k + 1])) {
                coordinates += Px(map.X(outline.xy[k])) + "," + Px(map.Y(outline.xy[k + 1])) + " ";
            }
        }
        if (outline.closed) {
            svg += "<polygon points=\"" + coordinates + "\" fill=\"" + colour +
                   "\" fill-opacity=\"0.15\" stroke=\"" + colour + "\" stroke-width=\"2\"/>\n";
        } else {
            svg += "<polyline points=\"" + coordinates + "\" fill=\"none\" stroke=\"" + colour +
                   "\" stroke-width=\"2\"/>\n";
        }
    }
    for (const Point& point : points) {
        if (std::isfinite(point.x) && std::isfinite(point.y)) {
            svg += "<circle cx=\"" + Px(map.X(point.x)) + "\" cy=\"" + Px(map.Y(point.y)) +
                   "\" r=\"4\" fill=\"" + StyleOf(point.relationship).colour + "\"/>\n";
        }
    }

    const double legendX = drawingWidth + 2 * kMargin;
    double legendY = kTitleHeight + kMargin + 4;
    svg += "<text x=\"" + Px(legendX) + "\" y=\"" + Px(legendY) + "\" font-weight=\"bold\">" +
           "shapes</text>\n";
    for (std::size_t i = 0; i < outlines.size(); ++i) {
        legendY += kLegendLine;
        const char* colour = kOutlineColours[i % std::size(kOutlineColours)];
        svg += "<line x1=\"" + Px(legendX) + "\" y1=\"" + Px(legendY - 4) + "\" x2=\"" +
               Px(legendX + 18) + "\" y2=\"" + Px(legendY - 4) + "\" stroke=\"" + colour +
               "\" stroke-width=\"3\"/>\n";
        svg += "<text x=\"" + Px(legendX + 26) + "\" y=\"" + Px(legendY) + "\">" +
               XmlEscaped(outlines[i].label) + "</text>\n";
    }
    legendY += kLegendLine * 1.5;
    svg += "<text x=\"" + Px(legendX) + "\" y=\"" + Px(legendY) + "\" font-weight=\"bold\">" +
           "points</text>\n";
    for (const RelationshipStyle& style : kRelationships) {
        legendY += kLegendLine;
        svg += "<circle cx=\"" + Px(legendX + 9) + "\" cy=\"" + Px(legendY - 4) +
               "\" r=\"4\" fill=\"" + style.colour + "\"/>\n";
        svg += "<text x=\"" + Px(legendX + 26) + "\" y=\"" + Px(legendY) + "\">" + style.name +
               "</text>\n";
    }
    svg += "</svg>\n";
    return svg;
}

} // namespace zephsel
