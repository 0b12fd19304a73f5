/*
 * Holds the out-of-line definition of the instance member's defaulted destructor.
 */
#include <ZephSelection/sets/InstanceMemberObject.h>

namespace zeph {

CInstanceMemberObject::~CInstanceMemberObject() = default;

} // namespace zeph
