// A small host program that walks the library's typical path: shapes into a geometry set,
// its bounds, set algebra, a selection document saved and loaded back, and hit tests on
// each member's tessellation. It exits with 0 when every step gave what it should.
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
    return copy.Count() == 3 && common.Count() == 1 && inside == 2 ? 0 : 1;
}
