#pragma once

// `CMemberObject`, the base of everything a set holds: value equality, cloning and the
// member's document element.

#include <ZephSelection/Export.h>
#include <ZephSelection/platform/Status.h>
#include <ZephSelection/platform/Stream.h>

#include <memory>

namespace zeph {

class CXmlParser;

/// Abstract base of everything a set can hold. A member is compared with another only through
/// its virtual `Equals`; sets own the members they hold and destroy them with `delete`.
class ZEPH_EXPORT CMemberObject {
public:
    /// Sets up the dynamic type only; a member has no data of its own.
    CMemberObject() noexcept = default;
    /// Copies nothing: a member has no data of its own.
    CMemberObject(const CMemberObject&) noexcept = default;

    /// Members are always destroyed through this destructor, by whoever owns them. Defined in
    /// the library, so that the class's type information is emitted there once.
    virtual ~CMemberObject();

    /// True when `other` is the same member in value. Every member must equal itself: the set
    /// operations rely on it.
    virtual bool Equals(const CMemberObject& other) const = 0;

    /// A new object of the same kind and value, owned by the returned pointer: `Clone`, with
    /// nothing left for the caller to delete. Exhausted memory raises `std::bad_alloc`.
    [[nodiscard]] std::unique_ptr<CMemberObject> CloneOwned() const {
        return std::unique_ptr<CMemberObject>(&Clone());
    }

    /// A new heap object (made with `new`) of the same kind and value; the caller owns it and
    /// destroys it with `delete`. Exhausted memory raises `std::bad_alloc`. This is the form
    /// hosts may rely on and the one a member class implements; `CloneOwned` is built on it.
    [[nodiscard]] virtual CMemberObject& Clone() const = 0;

    /// Writes the member's element to `stream` (not owned) and returns its status.
    [[nodiscard]] virtual HRESULT Serialize(IStream* stream) const = 0;

    /// Reads the member's element from `parser` (not owned) and returns its status.
    [[nodiscard]] virtual HRESULT Deserialize(CXmlParser* parser) = 0;

    /// Exactly `Equals(other)` called on this member (this member judges).
    bool operator==(const CMemberObject& other) const { return Equals(other); }

    /// Exactly `Equals(*other)` called on this member; `other` must not be null.
    bool operator==(const CMemberObject* other) const { return Equals(*other); }

protected:
    CMemberObject& operator=(const CMemberObject&) noexcept = default;
};

} // namespace zeph
