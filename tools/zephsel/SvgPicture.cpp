#include "SvgPicture.h"

#include "Members.h"
#include "Text.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <iterator>
#include <utility>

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

// Twelve colours that stay apart on screen and in print, in an order that puts no two of
// similar hue or lightness next to each other, the last included against the first. Points
// get a dark rim, so they stand out on any of them.
constexpr const char* kShapeColours[] = {"#3969ac", "#e68310", "#11a579", "#cf1c90",
                                         "#6b6b6b", "#f2b701", "#7f3c8d", "#80ba5a",
                                         "#e73f74", "#008695", "#a0522d", "#222222"};

constexpr double kDrawingSize = 640.0; // pixels across the larger side of the drawing
constexpr double kTitleHeight = 30.0;
constexpr double kFrameLeft = 72.0; // room for the y axis's numbers
constexpr double kFrameTop = kTitleHeight + 16.0;
constexpr double kFrameBottomRoom = 40.0; // room below the frame for the x axis's numbers
constexpr double kLegendGap = 28.0;
constexpr double kLegendWidth = 260.0;
constexpr double kLegendLine = 18.0;
constexpr double kMargin = 16.0;
constexpr std::size_t kLegendShapes = 20; // entries before "and N more"
// The chord tolerance of the picture's own tessellation, in pixels: well below what an eye
// sees as a corner.
constexpr double kPixelTolerance = 0.2;
// Member numbers are kept apart on a grid of square cells of this size, in pixels, and drawn
// only on shapes at least this wide or high.
constexpr double kLabelCell = 4.0;
constexpr double kLabelMinimumShape = 12.0;
// Beyond this many points the markers are drawn below the outlines, which they would hide.
constexpr std::size_t kDensePoints = 1000;
// How many earlier shapes whose boxes reach a shape's left side the colouring looks at.
constexpr std::size_t kColourNeighbours = 256;

const RelationshipStyle& StyleOf(Relationship relationship) {
    for (const RelationshipStyle& style : kRelationships) {
        if (style.relationship == relationship) {
            return style;
        }
    }
    return kRelationships[4];
}

std::string Px(double value) {
    return FixedText(value, 2);
}

// A step of 1, 2 or 5 times a power of ten that gives five to ten ticks across a range of
// twice `halfRange`.
double TickStep(double halfRange) {
    const double rough = halfRange / 4.0;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double factor : {1.0, 2.0, 5.0}) {
        if (factor * power >= rough) {
            return factor * power;
        }
    }
    return 10.0 * power;
}

// The tick value `index` * `step` as a reader wants it: no trace of binary rounding.
std::string TickText(double index, double step) {
    const double value = index * step;
    const int decimals = std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9)));
    if (decimals <= 6 && std::fabs(value) < 1e9) {
        const std::string text = FixedText(value, decimals);
        return text == "-0" ? "0" : text;
    }
    char buffer[32];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 3);
    return std::string(buffer, result.ptr);
}

// The ticks of one axis from `low` over twice `halfSpan` (drawing units): their values'
// indices, in steps of `step`.
std::vector<double> TickIndices(double low, double halfSpan, double step) {
    std::vector<double> indices;
    if (!(step > 0.0) || !std::isfinite(step)) {
        return indices;
    }
    for (double index = std::ceil(low / step);
         index * step / 2 - low / 2 <= halfSpan && indices.size() < 50; ++index) {
        indices.push_back(index);
    }
    return indices;
}

// The larger side of the box around the outline `px` (pixels, x and y interleaved).
double PixelExtent(const std::vector<double>& px) {
    double left = DBL_MAX;
    double right = -DBL_MAX;
    double top = DBL_MAX;
    double bottom = -DBL_MAX;
    for (std::size_t k = 0; k + 1 < px.size(); k += 2) {
        left = std::min(left, px[k]);
        right = std::max(right, px[k]);
        top = std::min(top, px[k + 1]);
        bottom = std::max(bottom, px[k + 1]);
    }
    return px.empty() ? 0.0 : std::max(right - left, bottom - top);
}

// The radius of a test point's marker, in pixels, for `count` points: 4 up to a hundred, then
// shrinking so that all of them together cover about as much as a hundred do, down to 0.75.
double MarkerRadius(std::size_t count) {
    return count <= 100 ? 4.0 : std::max(0.75, 4.0 * std::sqrt(100.0 / static_cast<double>(count)));
}

// `count` with its digits in groups of three, "1 203".
std::string Grouped(std::size_t count) {
    std::string digits = std::to_string(count);
    for (std::size_t at = digits.size(); at > 3; at -= 3) {
        digits.insert(at - 3, " ");
    }
    return digits;
}

// `value` in at most four significant digits, for the legend.
std::string Short(double value) {
    char buffer[32];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 4);
    return std::string(buffer, result.ptr);
}

// The distance from `a` to `b` in at most four significant digits: "over 1.798e+308" where no
// double holds it.
std::string Extent(double a, double b) {
    const double distance = std::fabs(b - a);
    return std::isfinite(distance) ? Short(distance) : "over " + Short(DBL_MAX);
}

// How large `member` is, for the legend: "radius 20", "50 × 40", "1 203 vertices".
std::string SizeText(const zeph::CGeometryMemberObject& member) {
    const std::vector<double> v = DefiningValues(member);
    switch (member.Type()) {
    case zeph::GeometryCircle:
        return "radius " + Short(v[2]);
    case zeph::GeometryRectangle:
        return Extent(v[0], v[2]) + " \u00D7 " + Extent(v[1], v[3]);
    case zeph::GeometryPolygon:
    case zeph::GeometryPolyline:
        break;
    }
    return Grouped(v.size() / 2) + (v.size() == 2 ? " vertex" : " vertices");
}

// A shape's bounding box: minX, minY, maxX, maxY.
using Box = std::array<double, 4>;

// The palette index of each shape of `boxes` that `drawn` marks (0 for the others): each takes
// its turn in the palette, unless a shape whose box overlaps or touches its own has that
// colour already; then it takes the next colour that none of them has, as far as the palette
// goes. The shapes are coloured in the order of their boxes' left sides, each looking at the
// last kColourNeighbours of those whose boxes still reach that far.
std::vector<std::size_t> ColourShapes(const std::vector<Box>& boxes,
                                      const std::vector<bool>& drawn) {
    constexpr std::size_t palette = std::size(kShapeColours);
    std::vector<std::size_t> colours(boxes.size(), 0);
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (drawn[i]) {
            order.push_back(i);
        }
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return boxes[a][0] < boxes[b][0]; });
    std::vector<std::size_t> reaching; // shapes coloured so far whose boxes may still reach
    std::size_t compacted = 0;
    for (const std::size_t i : order) {
        const Box& box = boxes[i];
        // Dropping the boxes that end before this one starts costs a pass over the list, so it
        // runs only when the list has doubled since the last time.
        if (reaching.size() >= 2 * compacted + 64) {
            std::erase_if(reaching, [&](std::size_t k) { return boxes[k][2] < box[0]; });
            compacted = reaching.size();
        }
        bool taken[palette] = {};
        std::size_t looked = 0;
        for (auto k = reaching.rbegin(); k != reaching.rend() && looked < kColourNeighbours; ++k) {
            const Box& other = boxes[*k];
            if (other[2] < box[0]) {
                continue;
            }
            ++looked;
            if (other[1] <= box[3] && box[1] <= other[3]) {
                taken[colours[*k]] = true;
            }
        }
        colours[i] = i % palette;
        for (std::size_t step = 0; step < palette; ++step) {
            if (!taken[(i + step) % palette]) {
                colours[i] = (i + step) % palette;
                break;
            }
        }
        reaching.push_back(i);
    }
    return colours;
}

// Which parts of the picture a number or a point already covers, in square cells.
class CLabelGrid {
public:
    CLabelGrid(double width, double height)
        : columns(Cell(width) + 1), rows(Cell(height) + 1), taken(columns * rows, false) {}

    // Takes the box from (`left`, `top`) to (`right`, `bottom`), pixels, and returns true,
    // unless some of it is taken already; then it takes nothing and returns false.
    bool Claim(double left, double top, double right, double bottom) {
        const std::size_t firstColumn = Cell(left);
        const std::size_t lastColumn = std::min(Cell(right), columns - 1);
        const std::size_t firstRow = Cell(top);
        const std::size_t lastRow = std::min(Cell(bottom), rows - 1);
        for (std::size_t r = firstRow; r <= lastRow; ++r) {
            for (std::size_t c = firstColumn; c <= lastColumn; ++c) {
                if (taken[r * columns + c]) {
                    return false;
                }
            }
        }
        for (std::size_t r = firstRow; r <= lastRow; ++r) {
            for (std::size_t c = firstColumn; c <= lastColumn; ++c) {
                taken[r * columns + c] = true;
            }
        }
        return true;
    }

private:
    static std::size_t Cell(double pixel) {
        return static_cast<std::size_t>(std::max(0.0, pixel) / kLabelCell);
    }

    std::size_t columns;
    std::size_t rows;
    std::vector<bool> taken;
};

// The point of an outline (pixels) where its number goes: the centroid of a closed ring,
// else the middle vertex of an open line.
void LabelPlace(const std::vector<double>& px, bool closed, double& x, double& y) {
    const std::size_t n = px.size() / 2;
    x = px[0];
    y = px[1];
    if (!closed || n < 3) {
        x = px[2 * (n / 2)];
        y = px[2 * (n / 2) + 1];
        return;
    }
    double area = 0.0;
    double cx = 0.0;
    double cy = 0.0;
    double minX = px[0];
    double maxX = px[0];
    double minY = px[1];
    double maxY = px[1];
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        const double cross = px[2 * i] * px[2 * j + 1] - px[2 * j] * px[2 * i + 1];
        area += cross;
        cx += (px[2 * i] + px[2 * j]) * cross;
        cy += (px[2 * i + 1] + px[2 * j + 1]) * cross;
        minX = std::min(minX, px[2 * i]);
        maxX = std::max(maxX, px[2 * i]);
        minY = std::min(minY, px[2 * i + 1]);
        maxY = std::max(maxY, px[2 * i + 1]);
    }
    if (std::fabs(area) > 1e-9) {
        x = cx / (3.0 * area);
        y = cy / (3.0 * area);
    } else {
        x = (minX + maxX) / 2;
        y = (minY + maxY) / 2;
    }
}

} // namespace

// Maps drawing coordinates to picture pixels, flipping y so that it points up. It works on
// halves of coordinates, whose differences stay finite however far apart the drawing reaches.
struct CSvgPicture::Mapping {
    double halfLeft; ///< half the x of the frame's left side
    double halfTop;  ///< half the y of the frame's top side
    double scale;    ///< pixels per drawing unit
    double X(double x) const { return kFrameLeft + (x / 2 - halfLeft) * (2 * scale); }
    double Y(double y) const { return kFrameTop + (halfTop - y / 2) * (2 * scale); }
};

const char* RelationshipName(Relationship relationship) {
    return StyleOf(relationship).name;
}

void CSvgPicture::AddShape(const zeph::CGeometryMemberObject& member, long number,
                           bool highlighted) {
    shapes.push_back({&member, number, highlighted});
}

void CSvgPicture::SetWindow(double minX, double minY, double maxX, double maxY) {
    windowed = true;
    window[0] = minX;
    window[1] = minY;
    window[2] = maxX;
    window[3] = maxY;
}

bool CSvgPicture::Placeable(double x, double y) const {
    return std::isfinite(x) && std::isfinite(y) &&
           (!windowed || (x >= window[0] && x <= window[2] && y >= window[1] && y <= window[3]));
}

void CSvgPicture::AddPoint(double x, double y, Relationship relationship) {
    points.push_back({x, y, relationship});
}

void CSvgPicture::AddPoints(std::size_t count, std::function<void(const PointVisitor&)> walk,
                            std::function<Relationship(double x, double y)> classify) {
    streamedCount = count;
    walkStreamed = std::move(walk);
    classifyStreamed = std::move(classify);
}

void CSvgPicture::VisitPoints(const PointVisitor& visit) const {
    for (const Point& point : points) {
        visit(point.x, point.y);
    }
    if (streamedCount > 0) {
        walkStreamed(visit);
    }
}

// Where the drawing goes in the picture: the frame around it in drawing units, by its lower
// left corner and half its sides, and its mapping to pixels.
struct CSvgPicture::Frame {
    double minX;
    double minY;
    double halfWidth;
    double halfHeight;
    Mapping map;

    double PixelWidth() const { return halfWidth * (2 * map.scale); }
    double PixelHeight() const { return halfHeight * (2 * map.scale); }
};

CSvgPicture::Frame CSvgPicture::FrameOf(double minX, double minY, double maxX, double maxY,
                                        bool padded) {
    if (minX > maxX) {
        minX = minY = 0.0;
        maxX = maxY = 1.0;
    }
    double halfWidth = maxX / 2 - minX / 2;
    double halfHeight = maxY / 2 - minY / 2;
    const double larger = std::max(halfWidth, halfHeight);
    const double halfExtent = larger > 0.0 ? larger : 0.5;
    // A flat drawing (a horizontal line, a single point) still gets a visible band.
    if (halfWidth <= 0.0) {
        minX -= halfExtent;
        halfWidth = halfExtent;
    }
    if (halfHeight <= 0.0) {
        minY -= halfExtent;
        halfHeight = halfExtent;
    }
    // A little room inside the frame keeps outlines and points off its lines.
    const double padding = padded ? halfExtent * 0.08 : 0.0;
    minX -= padding;
    minY -= padding;
    halfWidth += padding;
    halfHeight += padding;
    const Mapping map{minX / 2, minY / 2 + halfHeight, kDrawingSize / 2 / (halfExtent + padding)};
    return {minX, minY, halfWidth, halfHeight, map};
}

void CSvgPicture::Write(const std::string& title, COutputFile& svg) const {
    double minX = DBL_MAX;
    double minY = DBL_MAX;
    double maxX = -DBL_MAX;
    double maxY = -DBL_MAX;
    const auto widen = [&](double x1, double y1, double x2, double y2) {
        minX = std::min(minX, x1);
        minY = std::min(minY, y1);
        maxX = std::max(maxX, x2);
        maxY = std::max(maxY, y2);
    };
    // Why each shape is not drawn, or empty when it is; and where the drawn ones lie, which
    // only their colours need, so the boxes go once the colours are chosen.
    std::vector<std::string> notDrawn(shapes.size());
    std::vector<bool> drawn(shapes.size(), false);
    std::size_t outsideWindow = 0;
    std::vector<std::size_t> colours;
    {
        std::vector<Box> boxes(shapes.size(), Box{0.0, 0.0, 0.0, 0.0});
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            const zeph::CGeometryMemberObject& member = *shapes[i].member;
            Box& box = boxes[i];
            box = {DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX};
            notDrawn[i] = NonFiniteValue(member);
            if (!notDrawn[i].empty()) {
                continue;
            }
            if (!member.Bounds(box[0], box[1], box[2], box[3]) || box[0] > box[2]) {
                notDrawn[i] = "no points";
                continue;
            }
            if (windowed && (box[2] < window[0] || box[0] > window[2] || box[3] < window[1] ||
                             box[1] > window[3])) {
                ++outsideWindow;
                continue;
            }
            drawn[i] = true;
            widen(box[0], box[1], box[2], box[3]);
        }
        colours = ColourShapes(boxes, drawn);
    }
    std::size_t pointCount = 0;
    VisitPoints([&](double x, double y) {
        // Non-finite coordinates cannot be placed; they would turn the whole picture into NaN.
        if (Placeable(x, y)) {
            widen(x, y, x, y);
            ++pointCount;
        }
    });
    const Frame frame = windowed ? FrameOf(window[0], window[1], window[2], window[3], false)
                                 : FrameOf(minX, minY, maxX, maxY, true);

    // The legend: every shape that is not drawn (as far as room goes), then the first
    // shapes drawn in order, then how many more there are.
    std::vector<std::size_t> listed;
    for (std::size_t i = 0; i < shapes.size() && listed.size() < kLegendShapes; ++i) {
        if (!notDrawn[i].empty()) {
            listed.push_back(i);
        }
    }
    for (std::size_t i = 0; i < shapes.size() && listed.size() < kLegendShapes; ++i) {
        if (drawn[i]) {
            listed.push_back(i);
        }
    }
    std::sort(listed.begin(), listed.end());
    const std::size_t unlisted = shapes.size() - outsideWindow - listed.size();
    const double legendLines = static_cast<double>(listed.size()) + (unlisted > 0 ? 1 : 0) +
                               (outsideWindow > 0 ? 1 : 0) + 1 +
                               (HasPoints() ? 1.5 + std::size(kRelationships) : 0);
    const double legendX = kFrameLeft + frame.PixelWidth() + kLegendGap;
    const double pictureWidth = legendX + kLegendWidth + kMargin;
    const double pictureHeight = std::max(kFrameTop + frame.PixelHeight() + kFrameBottomRoom,
                                          kFrameTop + legendLines * kLegendLine) +
                                 kMargin;

    svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Px(pictureWidth) +
           "\" height=\"" + Px(pictureHeight) + "\" viewBox=\"0 0 " + Px(pictureWidth) + " " +
           Px(pictureHeight) + "\" font-family=\"sans-serif\" font-size=\"13\">\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    svg += "<text x=\"" + Px(kMargin) + "\" y=\"21\" font-size=\"15\">" + XmlEscaped(title) +
           "</text>\n";
    AppendAxes(svg, frame);
    if (windowed) {
        // What reaches beyond the window is cut off at the frame.
        svg += "<clipPath id=\"window\"><rect x=\"" + Px(kFrameLeft) + "\" y=\"" + Px(kFrameTop) +
               "\" width=\"" + Px(frame.PixelWidth()) + "\" height=\"" + Px(frame.PixelHeight()) +
               "\"/></clipPath>\n<g clip-path=\"url(#window)\">\n";
    }
    const double radius = MarkerRadius(pointCount);
    const bool dense = pointCount > kDensePoints;
    if (dense) {
        AppendPoints(svg, frame.map, radius);
    }
    std::vector<Label> labels = AppendShapes(svg, frame.map, notDrawn, colours);
    if (!dense) {
        AppendPoints(svg, frame.map, radius);
    }
    if (windowed) {
        svg += "</g>\n";
        // A number stands only on the part of its shape inside the frame.
        for (Label& label : labels) {
            label.fits = label.fits && label.x >= kFrameLeft &&
                         label.x <= kFrameLeft + frame.PixelWidth() && label.y >= kFrameTop &&
                         label.y <= kFrameTop + frame.PixelHeight();
        }
    }
    AppendNumbers(svg, frame.map, labels, pictureWidth, pictureHeight, !dense);
    AppendLegend(svg, legendX, listed, unlisted, outsideWindow, notDrawn, colours);
    svg += "</svg>\n";
}

void CSvgPicture::AppendAxes(COutputFile& svg, const Frame& frame) {
    const double step = TickStep(std::max(frame.halfWidth, frame.halfHeight));
    const std::vector<double> xTicks = TickIndices(frame.minX, frame.halfWidth, step);
    const std::vector<double> yTicks = TickIndices(frame.minY, frame.halfHeight, step);
    const double bottom = kFrameTop + frame.PixelHeight();
    const double right = kFrameLeft + frame.PixelWidth();
    svg += "<g stroke=\"#eeeeee\">\n";
    for (const double index : xTicks) {
        const double x = frame.map.X(index * step);
        svg += "<line x1=\"" + Px(x) + "\" y1=\"" + Px(kFrameTop) + "\" x2=\"" + Px(x) +
               "\" y2=\"" + Px(bottom + 5) + "\"/>\n";
    }
    for (const double index : yTicks) {
        const double y = frame.map.Y(index * step);
        svg += "<line x1=\"" + Px(kFrameLeft - 5) + "\" y1=\"" + Px(y) + "\" x2=\"" + Px(right) +
               "\" y2=\"" + Px(y) + "\"/>\n";
    }
    svg += "</g>\n<g fill=\"#555555\" font-size=\"11\">\n";
    for (const double index : xTicks) {
        svg += "<text x=\"" + Px(frame.map.X(index * step)) + "\" y=\"" + Px(bottom + 18) +
               "\" text-anchor=\"middle\">" + TickText(index, step) + "</text>\n";
    }
    for (const double index : yTicks) {
        svg += "<text x=\"" + Px(kFrameLeft - 8) + "\" y=\"" + Px(frame.map.Y(index * step) + 4) +
               "\" text-anchor=\"end\">" + TickText(index, step) + "</text>\n";
    }
    svg += "<text x=\"" + Px(right) + "\" y=\"" + Px(bottom + 34) +
           "\" text-anchor=\"end\">x, drawing units; y up</text>\n";
    svg += "</g>\n";
    svg += "<rect x=\"" + Px(kFrameLeft) + "\" y=\"" + Px(kFrameTop) + "\" width=\"" +
           Px(frame.PixelWidth()) + "\" height=\"" + Px(frame.PixelHeight()) +
           "\" fill=\"none\" stroke=\"#bbbbbb\"/>\n";
}

std::vector<CSvgPicture::Label>
CSvgPicture::AppendShapes(COutputFile& svg, const Mapping& map,
                          const std::vector<std::string>& notDrawn,
                          const std::vector<std::size_t>& colours) const {
    const double tolerance = kPixelTolerance / map.scale;
    // Only the place of each number outlives its shape's drawing, so the picture holds one
    // outline at a time however many shapes there are.
    std::vector<Label> labels(shapes.size(), Label{0.0, 0.0, false});
    std::vector<double> px;
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        const zeph::CGeometryMemberObject& member = *shapes[i].member;
        double box[4] = {DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX};
        if (!notDrawn[i].empty() || !member.Bounds(box[0], box[1], box[2], box[3]) ||
            (windowed && (box[2] < window[0] || box[0] > window[2] || box[3] < window[1] ||
                          box[1] > window[3]))) {
            continue;
        }
        const Outline outline = Tessellate(member, tolerance);
        const double* xy = outline.strip.AsArray();
        px.clear();
        std::string coordinates;
        for (int k = 0; k < outline.strip.Count(); ++k) {
            px.push_back(map.X(xy[2 * k]));
            px.push_back(map.Y(xy[2 * k + 1]));
            coordinates += Px(px[2 * k]) + "," + Px(px[2 * k + 1]) + " ";
        }
        const double extent = PixelExtent(px);
        if (px.size() >= 2 && extent >= kLabelMinimumShape) {
            labels[i].fits = true;
            LabelPlace(px, member.Type() != zeph::GeometryPolyline, labels[i].x, labels[i].y);
        }
        // Thin lines for small shapes, so that a dense set still shows each one; a shape that
        // a pick or a selection chose stands out with a thick outline and a denser fill.
        const bool highlighted = shapes[i].highlighted;
        const std::string stroke =
            highlighted ? std::string("3.5") : FixedText(std::clamp(extent / 6, 0.6, 2.0), 1);
        const char* colour = kShapeColours[colours[i]];
        const std::string tooltip = "<title>" + std::to_string(shapes[i].number) + " " +
                                    XmlEscaped(KindName(member)) + ": " +
                                    XmlEscaped(DescribeValues(member, 8)) +
                                    (highlighted ? " (chosen)" : "") + "</title>";
        if (outline.closed) {
            svg += "<polygon points=\"" + coordinates + "\" fill=\"" + colour +
                   "\" fill-opacity=\"" + (highlighted ? "0.45" : "0.15") + "\" stroke=\"" +
                   colour + "\" stroke-width=\"" + stroke + "\">" + tooltip + "</polygon>\n";
        } else {
            svg += "<polyline points=\"" + coordinates + "\" fill=\"none\" stroke=\"" + colour +
                   "\" stroke-width=\"" + stroke + "\">" + tooltip + "</polyline>\n";
        }
    }
    return labels;
}

void CSvgPicture::AppendNumbers(COutputFile& svg, const Mapping& map,
                                const std::vector<Label>& labels, double pictureWidth,
                                double pictureHeight, bool avoidPoints) const {
    // Member numbers over a white halo: on each shape large enough to carry one, at its
    // middle or just beside it, wherever it covers no number drawn before, nor a test point
    // where points are few enough to leave room. The title names every shape anyway.
    CLabelGrid grid(pictureWidth, pictureHeight);
    VisitPoints([&](double px, double py) {
        if (avoidPoints && Placeable(px, py)) {
            const double x = map.X(px);
            const double y = map.Y(py);
            grid.Claim(x - 5, y - 5, x + 5, y + 5);
        }
    });
    svg += "<g font-size=\"11\" font-weight=\"bold\" text-anchor=\"middle\" fill=\"#222222\" "
           "stroke=\"white\" stroke-width=\"3\" paint-order=\"stroke\">\n";
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        if (!labels[i].fits) {
            continue;
        }
        const double x = labels[i].x;
        const double y = labels[i].y;
        const std::string number = std::to_string(shapes[i].number);
        const double halfWidth = 3.5 * static_cast<double>(number.size()) + 2;
        const double side = halfWidth + 8;
        const std::pair<double, double> shifts[] = {
            {0, 0}, {0, -14}, {0, 14}, {side, 0}, {-side, 0}};
        for (const auto& [dx, dy] : shifts) {
            if (grid.Claim(x + dx - halfWidth, y + dy - 6, x + dx + halfWidth, y + dy + 6)) {
                svg += "<text x=\"" + Px(x + dx) + "\" y=\"" + Px(y + dy + 4) + "\">" + number +
                       "</text>\n";
                break;
            }
        }
    }
    svg += "</g>\n";
}

void CSvgPicture::AppendPoints(COutputFile& svg, const Mapping& map, double radius) const {
    // A dark rim sets a marker off any colour beneath it, while the marker is large enough to
    // show its fill inside one.
    svg += radius >= 2.0 ? "<g stroke=\"#333333\" stroke-width=\"0.8\">\n" : "<g>\n";
    const std::string rText = Short(radius);
    const auto draw = [&](double x, double y, Relationship relationship) {
        if (Placeable(x, y)) {
            svg += "<circle cx=\"" + Px(map.X(x)) + "\" cy=\"" + Px(map.Y(y)) + "\" r=\"" + rText +
                   "\" fill=\"" + StyleOf(relationship).colour + "\"/>\n";
        }
    };
    for (const Point& point : points) {
        draw(point.x, point.y, point.relationship);
    }
    if (streamedCount > 0) {
        walkStreamed([&](double x, double y) { draw(x, y, classifyStreamed(x, y)); });
    }
    svg += "</g>\n";
}

void CSvgPicture::AppendLegend(COutputFile& svg, double x, const std::vector<std::size_t>& listed,
                               std::size_t unlisted, std::size_t outsideWindow,
                               const std::vector<std::string>& notDrawn,
                               const std::vector<std::size_t>& colours) const {
    double y = kFrameTop + 4;
    svg += "<text x=\"" + Px(x) + "\" y=\"" + Px(y) + "\" font-weight=\"bold\">shapes</text>\n";
    for (const std::size_t i : listed) {
        y += kLegendLine;
        const zeph::CGeometryMemberObject& member = *shapes[i].member;
        std::string label = "#" + std::to_string(shapes[i].number) + " " + KindName(member);
        if (notDrawn[i].empty()) {
            svg += "<line x1=\"" + Px(x) + "\" y1=\"" + Px(y - 4) + "\" x2=\"" + Px(x + 18) +
                   "\" y2=\"" + Px(y - 4) + "\" stroke=\"" + kShapeColours[colours[i]] +
                   "\" stroke-width=\"3\"/>\n";
            label += ", " + SizeText(member);
        } else {
            // A cross where the others have their colour.
            svg += "<text x=\"" + Px(x + 9) + "\" y=\"" + Px(y) +
                   "\" fill=\"#999999\" text-anchor=\"middle\">&#215;</text>\n";
            label += " (not drawn: " + notDrawn[i] + ")";
        }
        svg +=
            "<text x=\"" + Px(x + 26) + "\" y=\"" + Px(y) + "\">" + XmlEscaped(label) + "</text>\n";
    }
    if (unlisted > 0) {
        y += kLegendLine;
        svg += "<text x=\"" + Px(x + 26) + "\" y=\"" + Px(y) + "\">and " +
               std::to_string(unlisted) + " more</text>\n";
    }
    if (outsideWindow > 0) {
        y += kLegendLine;
        svg += "<text x=\"" + Px(x + 26) + "\" y=\"" + Px(y) + "\" fill=\"#777777\">" +
               Counted(static_cast<long long>(outsideWindow), "shape") +
               " outside the window</text>\n";
    }
    if (!HasPoints()) {
        return;
    }
    y += kLegendLine * 1.5;
    svg += "<text x=\"" + Px(x) + "\" y=\"" + Px(y) + "\" font-weight=\"bold\">points</text>\n";
    svg += "<g stroke=\"#333333\" stroke-width=\"0.8\">\n";
    for (const RelationshipStyle& style : kRelationships) {
        y += kLegendLine;
        svg += "<circle cx=\"" + Px(x + 9) + "\" cy=\"" + Px(y - 4) + "\" r=\"4\" fill=\"" +
               style.colour + "\"/>\n";
        svg += "<text x=\"" + Px(x + 26) + "\" y=\"" + Px(y) + "\" stroke=\"none\">" + style.name +
               "</text>\n";
    }
    svg += "</g>\n";
}

} // namespace zephsel
