#include <ZephSelection/select/SelectionPredicates.h>

#include "SelectTestSupport.h"

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/linestring.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>

#include <gtest/gtest.h>

namespace zeph::test {
namespace {

namespace bg = boost::geometry;
using Point = bg::model::d2::point_xy<double>;
using Ring = bg::model::polygon<Point>;
using Line = bg::model::linestring<Point>;

// A random shape in both forms: ours, and the peer's polygon (or linestring) with its
// outline as a linestring. Circles become fine polygons; `slack` says how far the polygon
// strays from the circle.
struct CPeerShape {
    ShapePointer shape;
    bool area = true;
    Ring ring;
    Line line;
    double slack = 0;
};

class PeerGeometryAgreementTest : public testing::Test {
protected:
    CPeerShape Random(bool allowLine, double minSize, double maxSize) {
        CPeerShape made;
        const double x = random.Uniform(0, 100);
        const double y = random.Uniform(0, 100);
        const double size = random.Uniform(minSize, maxSize);
        std::vector<double> xy;
        switch (random.Index(allowLine ? 4 : 3)) {
        case 0: {
            made.shape = std::make_unique<CGeometryCircle>(x, y, size);
            constexpr int kSides = 128;
            for (int i = 0; i < kSides; ++i) {
                const double angle = 2 * std::numbers::pi * i / kSides;
                xy.push_back(x + size * std::cos(angle));
                xy.push_back(y + size * std::sin(angle));
            }
            made.slack = size * (1 - std::cos(std::numbers::pi / kSides)) * 2;
            break;
        }
        case 1: {
            const double w = random.Uniform(minSize, maxSize);
            made.shape = std::make_unique<CGeometryRectangle>(x, y, x + size, y + w);
            xy = {x, y, x, y + w, x + size, y + w, x + size, y};
            break;
        }
        default: {
            // Star-shaped around (x, y): vertices at increasing angles, so the ring is
            // simple, as the peer's predicates require.
            const std::size_t count = 3 + random.Index(10);
            double angle = random.Uniform(0, 1);
            const double step = 2 * std::numbers::pi / static_cast<double>(count);
            for (std::size_t i = 0; i < count; ++i) {
                const double radius = size * random.Uniform(0.2, 1);
                xy.push_back(x + radius * std::cos(angle));
                xy.push_back(y + radius * std::sin(angle));
                angle += step * random.Uniform(0.5, 1.0);
            }
            made.area = random.Index(4) != 3 || !allowLine;
            if (made.area) {
                made.shape = std::make_unique<CGeometryPolygon>(std::span<const double>(xy));
            } else {
                made.shape = std::make_unique<CGeometryPolyline>(std::span<const double>(xy));
            }
        }
        }
        for (std::size_t i = 0; i < xy.size(); i += 2) {
            made.line.emplace_back(xy[i], xy[i + 1]);
            bg::append(made.ring.outer(), Point(xy[i], xy[i + 1]));
        }
        if (made.area) {
            made.line.push_back(made.line.front());
            bg::correct(made.ring);
        }
        return made;
    }

    CSceneMaker random{99};
};

TEST_F(PeerGeometryAgreementTest, PredicatesAgreeAwayFromTouching) {
    int compared[2] = {0, 0};
    for (int i = 0; i < 800; ++i) {
        const CPeerShape item = Random(true, 1, 15);
        CPeerShape region = Random(false, 10, 60);
        // Away from touching: the outlines are clearly apart or clearly crossing.
        const double gap = bg::distance(item.line, region.line);
        if (gap <= 1e-6 + item.slack + region.slack && !bg::intersects(item.line, region.line)) {
            continue;
        }
        if (bg::intersects(item.line, region.line)) {
            // Crossing outlines: the answer is clear unless they only graze.
            if (item.slack + region.slack > 0) {
                continue;
            }
        }
        CGeometrySet set;
        ASSERT_TRUE(set.Add(std::move(region.shape)));
        SCOPED_TRACE(i);
        const bool intersects = item.area ? bg::intersects(item.ring, region.ring)
                                          : bg::intersects(item.line, region.ring);
        const bool within =
            item.area ? bg::within(item.ring, region.ring) : bg::within(item.line, region.ring);
        const bool coveredBy = item.area ? bg::covered_by(item.ring, region.ring)
                                         : bg::covered_by(item.line, region.ring);
        EXPECT_EQ(ShapeMatchesRegion(*item.shape, set, SelectionMode::Crossing), intersects);
        EXPECT_EQ(ShapeMatchesRegion(*item.shape, set, SelectionMode::Within), within);
        EXPECT_EQ(within, coveredBy);
        ++compared[within ? 1 : 0];
        // A point of the item's box corner, away from the outline, against the peer.
        const Point probe = item.line.front();
        const double probeGap = bg::distance(probe, region.line);
        if (probeGap > 1e-6 + region.slack) {
            EXPECT_EQ(ShapeHoldsPoint(set.First(), probe.x(), probe.y(), 0),
                      bg::within(probe, region.ring));
        }
    }
    // Both answers came up often enough to mean something.
    EXPECT_GT(compared[0], 100);
    EXPECT_GT(compared[1], 50);
}

} // namespace
} // namespace zeph::test
