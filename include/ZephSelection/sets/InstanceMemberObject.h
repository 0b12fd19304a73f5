#pragma once

// `CInstanceMemberObject`, the base of a host's own set members: the objects of its
// drawing that an instance set holds.

#include <ZephSelection/Export.h>
#include <ZephSelection/persistence/MemberObject.h>

namespace zeph {

/// Abstract base of the host's instance members, the objects of the drawing that an instance
/// set holds. The host implements `Equals` (true for the object itself), `Clone` (a new heap
/// object), `Serialize` (the member's element inside the instance set's element) and
/// `Deserialize` (which the library never calls).
class ZEPH_EXPORT CInstanceMemberObject : public CMemberObject {
public:
    /// Sets up the dynamic type only.
    CInstanceMemberObject() noexcept = default;
    ~CInstanceMemberObject() override;
};

} // namespace zeph
