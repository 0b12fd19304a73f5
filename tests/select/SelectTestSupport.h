#pragma once

#include <ZephSelection/sets/GeometrySet.h>
#include <ZephSelection/shapes/GeometryCircle.h>
#include <ZephSelection/shapes/GeometryPolygon.h>
#include <ZephSelection/shapes/GeometryPolyline.h>
#include <ZephSelection/shapes/GeometryRectangle.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

namespace zeph::test {

using ShapePointer = std::unique_ptr<CGeometryMemberObject>;
/// Makes a new shape each time it is called, so that a table row can name a shape.
using ShapeMaker = std::function<ShapePointer()>;

inline ShapeMaker Circle(double x, double y, double radius) {
    return [=] { return std::make_unique<CGeometryCircle>(x, y, radius); };
}

inline ShapeMaker Rectangle(double x1, double y1, double x2, double y2) {
    return [=] { return std::make_unique<CGeometryRectangle>(x1, y1, x2, y2); };
}

inline ShapeMaker Polygon(std::vector<double> xy) {
    return [xy] { return std::make_unique<CGeometryPolygon>(std::span<const double>(xy)); };
}

inline ShapeMaker Polyline(std::vector<double> xy) {
    return [xy] { return std::make_unique<CGeometryPolyline>(std::span<const double>(xy)); };
}

/// A set holding a new shape from each maker (equal shapes are held once).
inline CGeometrySet MakeSet(const std::vector<ShapeMaker>& makers) {
    CGeometrySet set;
    for (const ShapeMaker& make : makers) {
        (void)set.Add(make());
    }
    return set;
}

/// Random shapes of every kind over a square plane, with the awkward ones mixed in: shapes
/// sharing edges and vertices with earlier ones, collinear and touching ones, exact
/// duplicates, collapsed rectangles, tiny and huge shapes, repeated vertices, self-crossing
/// rings and NaN coordinates.
class CSceneMaker {
public:
    explicit CSceneMaker(std::uint64_t seed, double side = 1000.0) : random(seed), plane(side) {}

    /// A coordinate on the plane, often on a coarse grid so that shapes share edges.
    double Coordinate() {
        if (Chance(0.5)) {
            return std::floor(Uniform(0, plane / 10)) * 10;
        }
        return Uniform(0, plane);
    }

    /// A size: usually small against the plane, sometimes tiny or huge.
    double Size() {
        const double roll = Uniform(0, 1);
        if (roll < 0.05) {
            return Uniform(0, 1e-6);
        }
        if (roll < 0.08) {
            return Uniform(plane, 10 * plane);
        }
        if (roll < 0.5) {
            return std::floor(Uniform(0, 5)) * 10;
        }
        return Uniform(0, plane / 20);
    }

    ShapePointer Shape() {
        if (!made.empty() && Chance(0.05)) {
            // An exact duplicate of an earlier shape.
            return made[Index(made.size())]->CloneOwned();
        }
        ShapePointer shape = Fresh();
        made.push_back(shape->CloneOwned());
        return shape;
    }

    /// A random point, often on a vertex or an edge of an earlier shape's grid.
    void Point(double& x, double& y) {
        x = Coordinate();
        y = Coordinate();
        if (Chance(0.01)) {
            x = std::numeric_limits<double>::quiet_NaN();
        }
    }

    double Uniform(double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    }
    bool Chance(double p) { return Uniform(0, 1) < p; }
    std::size_t Index(std::size_t size) {
        return std::uniform_int_distribution<std::size_t>(0, size - 1)(random);
    }

private:
    ShapePointer Fresh() {
        const double x = Coordinate();
        const double y = Coordinate();
        const double w = Size();
        const double h = Chance(0.1) ? 0.0 : Size();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        switch (Index(5)) {
        case 0:
            return std::make_unique<CGeometryCircle>(x, y, Chance(0.5) ? w : 0.5 * w);
        case 1:
            return std::make_unique<CGeometryRectangle>(x, y, x + w, Chance(0.02) ? nan : y + h);
        case 2:
        case 3: {
            // A star-shaped ring around (x, y), sometimes folded over itself or with a
            // repeated vertex; or a polyline through the same points.
            const std::size_t count = 1 + Index(12);
            std::vector<double> xy;
            double angle = Uniform(0, 2 * std::numbers::pi);
            for (std::size_t i = 0; i < count; ++i) {
                const double radius = std::max(w, 1e-9) * Uniform(0.3, 1.0);
                double px = x + radius * std::cos(angle);
                double py = y + radius * std::sin(angle);
                if (Chance(0.3)) {
                    px = std::round(px / 10) * 10;
                    py = std::round(py / 10) * 10;
                }
                xy.push_back(px);
                xy.push_back(py);
                if (Chance(0.05)) {
                    xy.push_back(px);
                    xy.push_back(py);
                }
                angle += Chance(0.1) ? Uniform(2, 4) : Uniform(0.2, 1.2);
            }
            if (Chance(0.01)) {
                xy[0] = nan;
            }
            if (Index(5) == 2) {
                return std::make_unique<CGeometryPolygon>(std::span<const double>(xy));
            }
            return std::make_unique<CGeometryPolyline>(std::span<const double>(xy));
        }
        default:
            // Collinear with a grid line: a horizontal or vertical run of vertices.
            if (Chance(0.5)) {
                const double xy[] = {x, y, x + w, y, x + 2 * w, y};
                return std::make_unique<CGeometryPolyline>(std::span<const double>(xy));
            }
            return std::make_unique<CGeometryRectangle>(x, y, x + w, y + w);
        }
    }

    std::mt19937_64 random;
    double plane;
    std::vector<ShapePointer> made;
};

} // namespace zeph::test
