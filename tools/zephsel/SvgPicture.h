#pragma once

#include <ZephSelection/geometry/PointStrip.h>

#include <string>
#include <vector>

namespace zephsel {

/// The word the tool prints for `relationship`: "inside", "outside", "on edge", "on vertex"
/// or "undetermined".
const char* RelationshipName(zeph::CPointStrip::PointRelationship relationship);

/// An SVG picture of selection shapes and classified test points, in drawing coordinates
/// with y pointing up, scaled to a fixed width, with a legend beside the drawing.
class CSvgPicture {
public:
    /// Adds the outline `xy` (x and y interleaved, as a tessellation delivers it), drawn as a
    /// filled shape when `closed`, else as an open line, and named `label` in the legend.
    void AddOutline(std::vector<double> xy, bool closed, std::string label);

    /// Adds a test point at (`x`, `y`) drawn in the colour of `relationship`.
    void AddPoint(double x, double y, zeph::CPointStrip::PointRelationship relationship);

    /// The whole SVG document, UTF-8. A picture without outlines or points shows the legend
    /// over an empty unit square.
    std::string Text(const std::string& title) const;

private:
    struct Outline {
        std::vector<double> xy;
        bool closed;
        std::string label;
    };
    struct Point {
        double x;
        double y;
        zeph::CPointStrip::PointRelationship relationship;
    };

    std::vector<Outline> outlines;
    std::vector<Point> points;
};

} // namespace zephsel
