#pragma once

// `CGeometrySetEnumerator`, a cursor over the shapes of a geometry set, in order.

#include <ZephSelection/Export.h>
#include <ZephSelection/sets/ObjectSetEnumerator.h>

namespace zeph {

class CGeometryMemberObject;
class CGeometrySet;

/// A forward cursor over a geometry set that hands out its members as shapes. Same rules as
/// `CObjectSetEnumerator`: it must not outlive its set, and `Reset` after the set changes.
class ZEPH_EXPORT CGeometrySetEnumerator : public CObjectSetEnumerator {
public:
    /// A cursor over `set` (not owned), before its first member; a null `set` gives a cursor
    /// over no member.
    explicit CGeometrySetEnumerator(const CGeometrySet* set) noexcept;

    /// The current member as a shape, still owned by the set. Throws `std::out_of_range` when
    /// the cursor is on no member.
    const CGeometryMemberObject& Current() const;
};

} // namespace zeph
