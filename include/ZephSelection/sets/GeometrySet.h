#pragma once

// `CGeometrySet`, a set of selection shapes: adding, the set algebra, bounds, transformation
// and the set's document element. For example:
//   zeph::CGeometrySet set;
//   if (set.Add(std::make_unique<zeph::CGeometryCircle>(0, 0, 5))) { ... }

#include <ZephSelection/Export.h>
#include <ZephSelection/platform/WriteOptions.h>
#include <ZephSelection/sets/ObjectSet.h>
#include <ZephSelection/shapes/GeometryMemberObject.h>

#include <concepts>
#include <cstddef>
#include <memory>

namespace zeph {

class CTransformer;

/// A set of selection shapes that together describe where to select. It owns its members;
/// see `CObjectSet` for the ownership rules. Walk it with `CGeometrySetEnumerator`.
class ZEPH_EXPORT CGeometrySet : public CObjectSet {
public:
    /// An empty set.
    CGeometrySet() noexcept = default;

    /// A set holding clones of `other`'s members in their order. Exhausted memory raises
    /// `std::bad_alloc` and leaks nothing.
    CGeometrySet(const CGeometrySet& other);

    /// A set whose one member is `member` itself, not a clone; `member` must have been made
    /// with `new`, and the set owns it from then on. When linking raises `std::bad_alloc`,
    /// `member` stays the caller's.
    explicit CGeometrySet(const CGeometryMemberObject& member);

    /// A temporary cannot become the set's member: it dies with the statement.
    explicit CGeometrySet(const CGeometryMemberObject&& member) = delete;

    /// Destroys every member.
    ~CGeometrySet() override;

    /// Destroys this set's members, then takes clones of `other`'s; assigning a set to itself
    /// leaves it unchanged. Returns this set.
    CGeometrySet& operator=(const CGeometrySet& other);

    /// Takes the shape `member` owns into the set and returns true: the set owns it and
    /// `member` is empty. False (a stored member equals it, or `member` is null): `member`
    /// still owns it, so a refused shape is never lost; likewise when linking raises
    /// `std::bad_alloc`.
    template <std::derived_from<CGeometryMemberObject> Shape>
    [[nodiscard]] bool Add(std::unique_ptr<Shape>&& member) {
        return AddOwned(member);
    }

    /// Takes `member` itself (made with `new`) into the set and returns true, unless a stored
    /// member equals it: then returns false and `member` stays the caller's. When linking
    /// raises `std::bad_alloc`, the member also stays the caller's. This is the form hosts may
    /// rely on: a shape made with `*new` is handed over by reference.
    [[nodiscard]] bool Add(const CGeometryMemberObject& member);

    /// A temporary cannot be added: the set would own an object that dies with the statement.
    bool Add(const CGeometryMemberObject&& member) = delete;

    /// Unlinks the first stored member equal to `probe` and hands it over as a shape: the
    /// caller owns it from then on. Null, with the set unchanged, when none is equal.
    [[nodiscard]] std::unique_ptr<CGeometryMemberObject> Take(const CGeometryMemberObject& probe);

    /// The first member as a shape, for range-for: `for (const CGeometryMemberObject& shape :
    /// set)` visits the shapes in enumeration order. The set must not change during the walk.
    CMemberIterator<CGeometryMemberObject> begin() const noexcept {
        return Iterate<CGeometryMemberObject>(0);
    }

    /// Just past the last member.
    CMemberIterator<CGeometryMemberObject> end() const noexcept {
        return Iterate<CGeometryMemberObject>(static_cast<std::size_t>(Count()));
    }

    /// Unlinks the first stored member equal to `member` without destroying it and returns
    /// true: it belongs to the caller again (it may be `member` itself or another equal
    /// object). Returns false when none is equal. With a probe that is not the stored
    /// object, the caller cannot reach what was unlinked: use `Take`, which hands it back.
    [[nodiscard]] bool Remove(const CGeometryMemberObject& member);

    /// The first member in enumeration order, still owned by the set. Throws
    /// `std::out_of_range` when the set is empty.
    const CGeometryMemberObject& First() const;

    /// Adds clones of `other`'s members that have no equal here. See `CObjectSet::Union`.
    void Union(const CGeometrySet& other);
    /// Destroys the members without an equal in `other`. See `CObjectSet::Intersection`.
    void Intersection(const CGeometrySet& other);
    /// Destroys the members with an equal in `other`. See `CObjectSet::Difference`.
    void Difference(const CGeometrySet& other);
    /// Exclusive or with `other`. See `CObjectSet::Xor`.
    void Xor(const CGeometrySet& other);

    /// Performs `Union` (not `Intersection`): afterwards the set holds the members of either
    /// set. Hosts rely on this mapping. Returns this set.
    CGeometrySet& operator&=(const CGeometrySet& other);
    /// Performs `Intersection` (not `Union`): afterwards the set holds only the members that
    /// both sets have. Hosts rely on this mapping. Returns this set.
    CGeometrySet& operator|=(const CGeometrySet& other);
    /// Performs `Difference`. Returns this set.
    CGeometrySet& operator-=(const CGeometrySet& other);
    /// Performs `Xor`. Returns this set.
    CGeometrySet& operator^=(const CGeometrySet& other);

    /// Writes the set element named `name` ("GeometrySet" when null) with each shape's
    /// element inside; see `CObjectSet::Serialize`.
    [[nodiscard]] HRESULT Serialize(IStream* stream, const char16_t* name) const override;

    /// Writes the set as `Serialize(stream, name)` does, the numbers of the library's own
    /// shapes spelt as `options` say and counted in `options.changes`; a shape of a class a
    /// host derived writes itself through its `Serialize(stream)`.
    [[nodiscard]] HRESULT Serialize(IStream* stream, const char16_t* name,
                                    const WriteOptions& options) const;

    /// Reads a set element named `name` ("GeometrySet" when null) at the parser's current
    /// node and adds its shapes after the members already held. Returns S_OK; E_FAIL when the
    /// current node is not that start tag (parser unmoved) or a shape is malformed;
    /// E_INVALIDARG for a node in the set that is neither a start tag nor the set's end tag;
    /// E_UNEXPECTED for an element no shape kind claims; E_OUTOFMEMORY when a shape's points
    /// cannot be stored; E_POINTER for a null `parser`; E_FAIL also when the text ends inside
    /// the set in a way that would have the same shape read again and again. A shape equal to
    /// one already held is destroyed and reading goes on. On every other exit the parser stands
    /// just past the set's end tag (or at the end of the text); shapes read before a failure stay.
    /// A shape, or the set's room for it, that cannot be allocated raises `std::bad_alloc`
    /// after the same repositioning; nothing leaks and the shapes read before stay.
    [[nodiscard]] HRESULT Deserialize(CXmlParser* parser, const char16_t* name) override;

    /// Sets the four values to the empty box, widens it by each member in turn, and returns
    /// true when some member contributed a point; what the caller passed in is discarded.
    [[nodiscard]] virtual bool Bounds(double& minX, double& minY, double& maxX, double& maxY) const;

    /// Transforms each member in enumeration order through `transformer`; at the first member
    /// that refuses, returns false, leaving earlier members transformed. True otherwise.
    [[nodiscard]] virtual bool Transform(CTransformer& transformer);
};

} // namespace zeph
