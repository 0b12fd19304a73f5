#pragma once

#include <ZephSelection/geometry/PointStrip.h>
#include <ZephSelection/shapes/GeometryMemberObject.h>

#include <cstddef>
#include <string>
#include <vector>

namespace zephsel {

/// The word the tool prints for `relationship`: "inside", "outside", "on edge", "on vertex"
/// or "undetermined".
const char* RelationshipName(zeph::CPointStrip::PointRelationship relationship);

/// An SVG picture of selection shapes and classified test points, in drawing coordinates
/// with y pointing up, scaled so that its larger side has a fixed size in pixels whatever
/// the drawing's extent, with axes in drawing units along the frame and a legend of bounded
/// size beside it.
class CSvgPicture {
public:
    /// Adds `member`, numbered `number` in the picture and its legend. The picture keeps a
    /// reference: `member` must live until the last call of Text. Each shape is drawn from a
    /// tessellation fine enough for the picture's pixels (so circles stay round at any
    /// scale), carries a title with its kind and values for viewers that show one on hover,
    /// and has its number drawn on it where the number does not cover another. A shape with a
    /// value that is not a finite number, or without points, is listed in the legend as not
    /// drawn.
    void AddShape(const zeph::CGeometryMemberObject& member, long number);

    /// Adds a test point at (`x`, `y`) drawn in the colour of `relationship`.
    void AddPoint(double x, double y, zeph::CPointStrip::PointRelationship relationship);

    /// The whole SVG document, UTF-8. A picture without shapes or points shows an empty unit
    /// square. Throws a document error when a tessellation runs out of memory.
    std::string Text(const std::string& title) const;

private:
    struct Mapping;
    struct Frame;

    // The frame around the box from (`minX`, `minY`) to (`maxX`, `maxY`), drawing units, with
    // a little room inside; an empty or flat box still gives a frame of some size.
    static Frame FrameOf(double minX, double minY, double maxX, double maxY);
    // Grid lines and numbers at round values along the frame, and the frame itself.
    static void AppendAxes(std::string& svg, const Frame& frame);
    // Draws each shape that `notDrawn` leaves empty; returns each one's outline in pixels.
    std::vector<std::vector<double>> AppendShapes(std::string& svg, const Mapping& map,
                                                  const std::vector<std::string>& notDrawn) const;
    // Draws the member numbers on the shapes of `outlines` (pixels) where they fit.
    void AppendNumbers(std::string& svg, const Mapping& map,
                       const std::vector<std::vector<double>>& outlines, double pictureWidth,
                       double pictureHeight) const;
    void AppendPoints(std::string& svg, const Mapping& map) const;
    // The legend at `x` (pixels): the shapes `listed`, "and N more", the point kinds.
    void AppendLegend(std::string& svg, double x, const std::vector<std::size_t>& listed,
                      const std::vector<std::string>& notDrawn) const;

    struct Shape {
        const zeph::CGeometryMemberObject* member;
        long number;
    };
    struct Point {
        double x;
        double y;
        zeph::CPointStrip::PointRelationship relationship;
    };

    std::vector<Shape> shapes;
    std::vector<Point> points;
};

} // namespace zephsel
