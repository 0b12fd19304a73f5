// A small host program that walks the library's typical path: shapes into a geometry set,
// its bounds, set algebra, a selection document written and read back, and hit tests on
// each member's tessellation. It exits with 0 when every step gave what it should.
#include <ZephSelection/ZephSelection.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

// Hands `shape` (made with new) to `set`, which owns it from then on; a shape equal to a
// member already held stays ours and is destroyed here.
void AddShape(zeph::CGeometrySet& set, std::unique_ptr<zeph::CGeometryMemberObject> shape) {
    if (set.Add(*shape)) {
        shape.release();
    }
}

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

    // Shapes in drawing units: a circle and a triangle.
    CGeometrySet selection;
    AddShape(selection, std::make_unique<CGeometryCircle>(0.0, 0.0, 10.0));
    const double triangle[] = {20.0, 0.0, 40.0, 0.0, 30.0, 15.0};
    AddShape(selection, std::make_unique<CGeometryPolygon>(triangle, 3));

    double minX = 0.0;
    double minY = 0.0;
    double maxX = 0.0;
    double maxY = 0.0;
    selection.Bounds(minX, minY, maxX, maxY);
    std::printf("bounds: (%g, %g) to (%g, %g)\n", minX, minY, maxX, maxY);

    // Set algebra compares members by value; Union brings in clones of the other's members.
    CGeometrySet other;
    AddShape(other, std::make_unique<CGeometryCircle>(0.0, 0.0, 10.0));
    AddShape(other, std::make_unique<CGeometryRectangle>(-5.0, -5.0, 5.0, 5.0));
    CGeometrySet common(selection);
    common.Intersection(other);
    selection.Union(other);
    std::printf("union: %ld members, intersection: %ld\n", selection.Count(), common.Count());

    // Writing: one line of UTF-16 markup onto any stream.
    CMemoryStream stream;
    if (FAILED(selection.Serialize(&stream, nullptr))) {
        return 1;
    }
    const std::u16string document = stream.Text();
    std::printf("document: %zu code units\n", document.size());

    // Reading: a parser over the whole text, moved onto the set's start tag.
    CXmlParser parser(document.c_str());
    parser.Next();
    CGeometrySet copy;
    const HRESULT status = copy.Deserialize(&parser, nullptr);
    if (FAILED(status)) {
        std::printf("the document was refused: %s\n", StatusName(status));
        return 1;
    }

    // Hit tests run on a member's tessellation: a closed ring for circles, rectangles and
    // polygons.
    CGeometrySetEnumerator members(&copy);
    int inside = 0;
    while (members.Next()) {
        CPointStrip ring;
        if (!members.Current().Tessellate(ring, nullptr)) {
            return 1;
        }
        const CPointStrip::PointRelationship relationship = ring.RelationshipToPoint(1.0, 1.0);
        std::printf("member of kind %d, %d points: (1, 1) is %s\n", members.Current().Type(),
                    ring.Count(), Describe(relationship));
        inside += relationship == CPointStrip::PointInside ? 1 : 0;
    }
    return copy.Count() == 3 && common.Count() == 1 && inside == 2 ? 0 : 1;
}
