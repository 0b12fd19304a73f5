#pragma once

// `CObjectSetEnumerator`, a cursor over the members of any set, in order.

#include <ZephSelection/Export.h>

#include <cstddef>
#include <memory>
#include <vector>

namespace zeph {

class CMemberObject;
class CObjectSet;

/// A forward cursor over the members of a set, in insertion order. It reads the set's member
/// list directly: it must not outlive the set, and after the set changes `Reset` is called
/// before walking again.
class ZEPH_EXPORT CObjectSetEnumerator {
public:
    /// A cursor over `set` (not owned), before its first member. A null `set` gives a cursor
    /// over no member at all.
    explicit CObjectSetEnumerator(const CObjectSet* set) noexcept;

    /// Moves back before the first member; there is no current member afterwards.
    void Reset() noexcept;

    /// Makes the next member current and returns true; at the end of the set there is no
    /// current member and the result is false (again on every later call).
    bool Next() noexcept;

    /// The current member, still owned by the set. Throws `std::out_of_range` when the cursor
    /// is on no member (before the first `Next`, after `Reset`, or after `Next` returned false).
    const CMemberObject& Current() const;

private:
    const std::vector<std::unique_ptr<CMemberObject>>* list;
    std::size_t position = 0;
    const CMemberObject* current = nullptr;
};

} // namespace zeph
