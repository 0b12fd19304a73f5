/*
 * Walks a geometry set through the base enumerator, narrowing its current member to a shape.
 */
#include <ZephSelection/sets/GeometrySet.h>
#include <ZephSelection/sets/GeometrySetEnumerator.h>

namespace zeph {

CGeometrySetEnumerator::CGeometrySetEnumerator(const CGeometrySet* set) noexcept
    : CObjectSetEnumerator(set) {}

// Throws `std::out_of_range` before the first successful `Next`.
const CGeometryMemberObject& CGeometrySetEnumerator::Current() const {
    return static_cast<const CGeometryMemberObject&>(CObjectSetEnumerator::Current());
}

} // namespace zeph
