/*
 * Gives the strip its geometric operations over the stored points. Bounds and Transform walk the
 * buffer directly, while the segment and point queries pass a view from Points() to free functions
 * that do the work.
 */
#include <ZephSelection/geometry/PointStrip.h>

#include "geometry/PointLayout.h"
#include "geometry/SegmentTests.h"

#include <ZephSelection/geometry/PointLocation.h>

namespace zeph {

using detail::PointOffset;
using detail::WidenBox;

namespace {

const double* PointAt(const double* buffer, int index) noexcept {
    return buffer + PointOffset(index);
}

} // namespace

// The four values reach WidenBox as the caller left them, with no reset here. An empty strip
// returns false without touching them.
bool CPointStrip::Bounds(double& minX, double& minY, double& maxX, double& maxY) const noexcept {
    if (count <= 0) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        const double* p = PointAt(buffer, i);
        WidenBox(p[0], p[1], minX, minY, maxX, maxY);
    }
    return true;
}

bool CPointStrip::Transform(CTransformer& transformer) {
    for (int i = 0; i < count; ++i) {
        double* p = buffer + PointOffset(i);
        double x = p[0];
        double y = p[1];
        // Results go to locals first, so a point that fails keeps its coordinates. The points
        // before it stay transformed: a failure at index 3 leaves 0 to 2 changed.
        if (!transformer.TransformPoint(p[0], p[1], x, y)) {
            return false;
        }
        p[0] = x;
        p[1] = y;
    }
    return true;
}

bool CPointStrip::IntersectsSegment(double x1, double y1, double x2, double y2, int* segmentIndex,
                                    double* intersectionX, double* intersectionY,
                                    int start) const noexcept {
    // The zeph qualifier is required, because the member of the same name hides the free function.
    return detail::DeliverHit(zeph::IntersectsSegment(Points(), x1, y1, x2, y2, start),
                              segmentIndex, intersectionX, intersectionY);
}

CPointStrip::PointRelationship CPointStrip::RelationshipToPoint(double x, double y) const noexcept {
    return zeph::RelationshipToPoint(Points(), x, y).relationship;
}

} // namespace zeph
