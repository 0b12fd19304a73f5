/*
 * Defines the defaulted destructor of `CMemberObject` out of line.
 */
#include <ZephSelection/persistence/MemberObject.h>

namespace zeph {

CMemberObject::~CMemberObject() = default;

} // namespace zeph
