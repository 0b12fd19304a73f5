#pragma once

#include "OutputFile.h"

#include <ZephSelection/geometry/PointStrip.h>
#include <ZephSelection/shapes/GeometryMemberObject.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace zephsel {

/// The word the tool prints for `relationship`: "inside", "outside", "on edge", "on vertex"
/// or "undetermined".
const char* RelationshipName(zeph::CPointStrip::PointRelationship relationship);

/// An SVG picture of selection shapes and classified test points, in drawing coordinates
/// with y pointing up, scaled so that its larger side has a fixed size in pixels whatever
/// the drawing's extent, with axes in drawing units along the frame and a legend of bounded
/// size beside it. Shapes whose bounding boxes overlap or touch get different colours as far
/// as the palette goes; markers shrink as points grow many, and many points are drawn below
/// the outlines so that they hide none.
class CSvgPicture {
public:
    /// Adds `member`, numbered `number` in the picture and its legend. The picture keeps a
    /// reference: `member` must live until the last call of Write. Each shape is drawn from a
    /// tessellation fine enough for the picture's pixels (so circles stay round at any
    /// scale), carries a title with its kind and values for viewers that show one on hover,
    /// and has its number drawn on it where the number does not cover another. A shape with a
    /// value that is not a finite number, or without points, is listed in the legend as not
    /// drawn.
    /// A `highlighted` shape (one that a pick or a selection chose) is drawn with a stronger
    /// outline and fill, and its title says so.
    void AddShape(const zeph::CGeometryMemberObject& member, long number, bool highlighted = false);

    /// Adds a test point at (`x`, `y`) drawn in the colour of `relationship`.
    void AddPoint(double x, double y, zeph::CPointStrip::PointRelationship relationship);

    /// Receives x and y of one test point.
    using PointVisitor = std::function<void(double x, double y)>;

    /// Adds `count` test points that the picture does not keep: `walk` visits them in order
    /// each time it is called (several times while the picture is written), and each is drawn,
    /// after those of `AddPoint`, in the colour that `classify` gives it. Both must stay
    /// callable until the last call of `Write`.
    void
    AddPoints(std::size_t count, std::function<void(const PointVisitor&)> walk,
              std::function<zeph::CPointStrip::PointRelationship(double x, double y)> classify);

    /// Draws only the window from (`minX`, `minY`) to (`maxX`, `maxY`), drawing units, which
    /// must be finite with `minX` < `maxX` and `minY` < `maxY`: what lies beyond is cut off,
    /// and the legend lists only shapes that reach into the window.
    void SetWindow(double minX, double minY, double maxX, double maxY);

    /// Writes the whole SVG document, UTF-8, to `svg` piece by piece. A picture without shapes
    /// or points shows an empty unit square. Throws a document error when a tessellation runs
    /// out of memory or the file cannot be written.
    void Write(const std::string& title, COutputFile& svg) const;

private:
    struct Mapping;
    struct Frame;

    // The frame around the box from (`minX`, `minY`) to (`maxX`, `maxY`), drawing units, with
    // a little room inside; an empty or flat box still gives a frame of some size.
    // Without `padded`, the frame is the box itself.
    static Frame FrameOf(double minX, double minY, double maxX, double maxY, bool padded);
    // Grid lines and numbers at round values along the frame, and the frame itself.
    static void AppendAxes(COutputFile& svg, const Frame& frame);
    // Where a shape's number goes, in pixels; `fits` is false for a shape too small for one.
    struct Label {
        double x;
        double y;
        bool fits;
    };
    // Draws each shape that `notDrawn` leaves empty, in its palette colour `colours`; returns
    // the place of each one's number.
    std::vector<Label> AppendShapes(COutputFile& svg, const Mapping& map,
                                    const std::vector<std::string>& notDrawn,
                                    const std::vector<std::size_t>& colours) const;
    // Draws the member numbers at the places `labels` where they fit, off the test points
    // when `avoidPoints`.
    void AppendNumbers(COutputFile& svg, const Mapping& map, const std::vector<Label>& labels,
                       double pictureWidth, double pictureHeight, bool avoidPoints) const;
    // Draws the points that lie in the frame, as markers of `radius` pixels.
    void AppendPoints(COutputFile& svg, const Mapping& map, double radius) const;
    // The legend at `x` (pixels): the shapes `listed`, "and N more" of `unlisted`, how many
    // lie outside the window, the point kinds.
    void AppendLegend(COutputFile& svg, double x, const std::vector<std::size_t>& listed,
                      std::size_t unlisted, std::size_t outsideWindow,
                      const std::vector<std::string>& notDrawn,
                      const std::vector<std::size_t>& colours) const;
    // Whether (`x`, `y`) is a finite point inside the window, when there is one.
    bool Placeable(double x, double y) const;
    // Visits every test point, those of `AddPoint` first.
    void VisitPoints(const PointVisitor& visit) const;
    bool HasPoints() const noexcept { return !points.empty() || streamedCount > 0; }

    struct Shape {
        const zeph::CGeometryMemberObject* member;
        long number;
        bool highlighted;
    };
    struct Point {
        double x;
        double y;
        zeph::CPointStrip::PointRelationship relationship;
    };

    std::vector<Shape> shapes;
    std::vector<Point> points;
    bool windowed = false;
    double window[4] = {0.0, 0.0, 0.0, 0.0};
    std::size_t streamedCount = 0;
    std::function<void(const PointVisitor&)> walkStreamed;
    std::function<zeph::CPointStrip::PointRelationship(double, double)> classifyStreamed;
};

} // namespace zephsel
