#pragma once

// `CInstanceSet`, a set of the host's instance members, with the same algebra as a geometry
// set.

#include <ZephSelection/Export.h>
#include <ZephSelection/sets/InstanceMemberObject.h>
#include <ZephSelection/sets/ObjectSet.h>

#include <concepts>
#include <memory>

namespace zeph {

/// A set of host-defined instance members. It owns its members; see `CObjectSet` for the
/// ownership rules. Walk it with `CObjectSetEnumerator`. It can be written but not read back.
class ZEPH_EXPORT CInstanceSet : public CObjectSet {
public:
    /// An empty set.
    CInstanceSet() noexcept = default;

    /// A set holding clones of `other`'s members in their order. Exhausted memory raises
    /// `std::bad_alloc` and leaks nothing.
    CInstanceSet(const CInstanceSet& other);

    /// Destroys every member.
    ~CInstanceSet() override;

    /// Destroys this set's members, then takes clones of `other`'s; assigning a set to itself
    /// leaves it unchanged. Returns this set.
    CInstanceSet& operator=(const CInstanceSet& other);

    /// Takes the member `member` owns into the set and returns true: the set owns it and
    /// `member` is empty. False (a stored member equals it, or `member` is null): `member`
    /// still owns it; likewise when linking raises `std::bad_alloc`.
    template <std::derived_from<CInstanceMemberObject> Member>
    [[nodiscard]] bool Add(std::unique_ptr<Member>&& member) {
        return AddOwned(member);
    }

    /// Takes `member` itself (made with `new`) into the set and returns true, unless a stored
    /// member equals it: then returns false and `member` stays the caller's. When linking
    /// raises `std::bad_alloc`, the member also stays the caller's. This is the form hosts may
    /// rely on: a member made with `*new` is handed over by reference.
    [[nodiscard]] bool Add(const CInstanceMemberObject& member);

    /// A temporary cannot be added: the set would own an object that dies with the statement.
    bool Add(const CInstanceMemberObject&& member) = delete;

    /// Unlinks the first stored member equal to `probe` and hands it over: the caller owns it
    /// from then on. Null, with the set unchanged, when none is equal.
    [[nodiscard]] std::unique_ptr<CInstanceMemberObject> Take(const CInstanceMemberObject& probe);

    /// Unlinks the first stored member equal to `member` without destroying it and returns
    /// true: it belongs to the caller again (it may be `member` itself or another equal
    /// object). Returns false when none is equal. With a probe that is not the stored
    /// object, the caller cannot reach what was unlinked: use `Take`, which hands it back.
    [[nodiscard]] bool Remove(const CInstanceMemberObject& member);

    /// Adds clones of `other`'s members that have no equal here. See `CObjectSet::Union`.
    void Union(const CInstanceSet& other);
    /// Destroys the members without an equal in `other`. See `CObjectSet::Intersection`.
    void Intersection(const CInstanceSet& other);
    /// Destroys the members with an equal in `other`. See `CObjectSet::Difference`.
    void Difference(const CInstanceSet& other);
    /// Exclusive or with `other`. See `CObjectSet::Xor`.
    void Xor(const CInstanceSet& other);

    /// Performs `Union` (not `Intersection`): afterwards the set holds the members of either
    /// set. Hosts rely on this mapping. Returns this set.
    CInstanceSet& operator&=(const CInstanceSet& other);
    /// Performs `Intersection` (not `Union`): afterwards the set holds only the members that
    /// both sets have. Hosts rely on this mapping. Returns this set.
    CInstanceSet& operator|=(const CInstanceSet& other);
    /// Performs `Difference`. Returns this set.
    CInstanceSet& operator-=(const CInstanceSet& other);
    /// Performs `Xor`. Returns this set.
    CInstanceSet& operator^=(const CInstanceSet& other);

    /// Writes the set element named `name` ("InstanceSet" when null) with each member's own
    /// element inside; see `CObjectSet::Serialize`.
    [[nodiscard]] HRESULT Serialize(IStream* stream, const char16_t* name) const override;

    /// Instance sets cannot be read back: returns E_NOTIMPL and leaves the parser unmoved.
    [[nodiscard]] HRESULT Deserialize(CXmlParser* parser, const char16_t* name) override;
};

} // namespace zeph
