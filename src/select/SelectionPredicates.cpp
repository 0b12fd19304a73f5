/*
 * Answers for a single shape what the index answers for many: each call makes new records and runs
 * the same exact tests, without a tree or stacking order.
 */
#include <ZephSelection/select/SelectionPredicates.h>

#include "select/ShapeRecord.h"

namespace zeph {

bool ShapeHoldsPoint(const CGeometryMemberObject& shape, double x, double y, double tolerance) {
    return detail::Holds(*detail::CShapeRecord::Of(shape), x, y, tolerance);
}

bool ShapeMatchesRegion(const CGeometryMemberObject& shape, const CGeometrySet& region,
                        SelectionMode mode) {
    const detail::CShapeRecordPtr item = detail::CShapeRecord::Of(shape);
    return detail::MatchesAny(*item, detail::RegionRecords(region), mode);
}

} // namespace zeph
