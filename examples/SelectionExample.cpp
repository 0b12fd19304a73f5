// A small host program that walks the library's typical path: shapes into a geometry set,
// its bounds, set algebra, a selection document saved and loaded back, hit tests on each
// member's tessellation, and a pick and a rubber-band selection on a scene index. It exits
// with 0 when every step gave what it should.
#include <ZephSelection/ZephSelection.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

const char* Describe(zeph::CPointStrip::PointRelationship relationship) {
    switch (relationship) {
    case zeph::CPointStrip::PointInside:
        return "inside";
    case zeph::CPointStrip::PointOnEdge:
        return "on edge";
    case zeph::CPointStrip::PointOnVertex:
        return "on vertex";
    case zeph::CPointStrip::PointUndetermined:
        return "undetermined";
    default:
        return "outside";
    }
}

} // namespace

int main() {
    using namespace zeph;

    // Shapes in drawing units: a circle and a triangle. A set takes the shape a unique_ptr
    // owns; a shape equal to one held is refused and stays with the pointer.
    CGeometrySet selection;
    const std::vector<double> triangle = {20.0, 0.0, 40.0, 0.0, 30.0, 15.0};
    if (!selection.Add(std::make_unique<CGeometryCircle>(0.0, 0.0, 10.0)) ||
        !selection.Add(std::make_unique<CGeometryPolygon>(triangle))) {
        return 1;
    }

    double minX = 0.0;
    double minY = 0.0;
    double maxX = 0.0;
    double maxY = 0.0;
    if (!selection.Bounds(minX, minY, maxX, maxY)) {
        return 1;
    }
    std::printf("bounds: (%g, %g) to (%g, %g)\n", minX, minY, maxX, maxY);

    // Set algebra compares members by value; Union brings in clones of the other's members.
    CGeometrySet other;
    if (!other.Add(std::make_unique<CGeometryCircle>(0.0, 0.0, 10.0)) ||
        !other.Add(std::make_unique<CGeometryRectangle>(-5.0, -5.0, 5.0, 5.0))) {
        return 1;
    }
    CGeometrySet common(selection);
    common.Intersection(other);
    selection.Union(other);
    std::printf("union: %ld members, intersection: %ld\n", selection.Count(), common.Count());

    // Saving: one line of UTF-16LE markup, here into bytes (a file path works the same way).
    std::vector<unsigned char> document;
    if (!SaveSelectionDocument(selection, document).Succeeded()) {
        return 1;
    }
    std::printf("document: %zu bytes\n", document.size());

    // Loading: a refused document says where and why.
    CGeometrySet copy;
    const CSelectionDocumentResult loaded = LoadSelectionDocument(document, copy);
    if (!loaded.Succeeded()) {
        std::printf("the document was refused at code unit %zu: %s\n", loaded.stoppedAt,
                    loaded.reason.c_str());
        return 1;
    }

    // Hit tests run on a member's tessellation: a closed ring for circles, rectangles and
    // polygons.
    int inside = 0;
    for (const CGeometryMemberObject& member : copy) {
        CPointStrip ring;
        if (!member.Tessellate(ring, nullptr)) {
            return 1;
        }
        const CPointStrip::PointRelationship relationship = ring.RelationshipToPoint(1.0, 1.0);
        std::printf("member of kind %d, %d points: (1, 1) is %s\n", member.Type(), ring.Count(),
                    Describe(relationship));
        inside += relationship == CPointStrip::PointInside ? 1 : 0;
    }

    // Picks and selections run on a scene index, which copies the members: member i gets key
    // i and lies above members 0 to i - 1. A pick lists what holds the point, topmost first;
    // a rubber band selects what lies wholly inside it (Within) or touches it (Crossing).
    CSelectionIndex scene;
    scene.Build(copy);
    const std::vector<CSelectionIndex::Key> picked = scene.Pick(1.0, 1.0, 0.5);
    CGeometrySet band;
    if (!band.Add(std::make_unique<CGeometryRectangle>(-6.0, -6.0, 6.0, 6.0))) {
        return 1;
    }
    const std::vector<CSelectionIndex::Key> window = scene.Select(band, SelectionMode::Within);
    const std::vector<CSelectionIndex::Key> crossing = scene.Select(band, SelectionMode::Crossing);
    std::printf("pick at (1, 1): %zu members, topmost %llu; band: %zu within, %zu crossing\n",
                picked.size(), picked.empty() ? 0ull : static_cast<unsigned long long>(picked[0]),
                window.size(), crossing.size());
    const bool selected =
        picked.size() == 2 && picked[0] == 2 && window.size() == 1 && crossing.size() == 2;
    return copy.Count() == 3 && common.Count() == 1 && inside == 2 && selected ? 0 : 1;
}
