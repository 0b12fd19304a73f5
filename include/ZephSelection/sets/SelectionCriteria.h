#pragma once

// `CSelectionCriteria`, what a host asks to select: a geometry set, the selection variant
// (whose bit 4 is the topmost-only flag) and data of the host's own.

#include <ZephSelection/Export.h>

#include <cstdint>

namespace zeph {

class CGeometrySet;

/// What a host asks to select: a geometry set, a selection variant whose bit 4 (16) doubles as
/// the topmost-only flag, and an opaque pointer for the caller. The criteria destroys its
/// geometry set exactly when it owns it. It is not assignable.
class ZEPH_EXPORT CSelectionCriteria {
public:
    /// The selection variant, stored and returned in one 32-bit word. The library gives
    /// meaning only to the default 3 and to bit 4 (16), the topmost-only flag; every other
    /// value is kept unchanged.
    enum SelectionVariantType : std::int32_t {
        SelectionVariantDefault = 3,
        SelectionVariantTopmostOnly = 16,
    };

    /// An owned new empty geometry set, variant 3 (topmost-only off), no extra data.
    /// Exhausted memory raises `std::bad_alloc`.
    CSelectionCriteria();

    /// An owned new geometry set holding clones of `other`'s members in their order; the
    /// variant word and the extra data pointer are copied. Exhausted memory raises
    /// `std::bad_alloc` and leaks nothing.
    CSelectionCriteria(const CSelectionCriteria& other);

    /// Uses the caller's `geometry` itself, not owned; the variant word is `variant`, with
    /// bit 4 set as well when `topmostOnly` is true; no extra data.
    CSelectionCriteria(CGeometrySet& geometry, SelectionVariantType variant, bool topmostOnly);

    CSelectionCriteria& operator=(const CSelectionCriteria&) = delete;

    /// Destroys the geometry set (and its members) when the criteria owns it; nothing else.
    ~CSelectionCriteria();

    /// The geometry set in use, changeable also through a constant criteria.
    CGeometrySet& Geometry() const noexcept { return *geometry; }

    /// Uses `geometry` itself from now on, destroying the set in use first when the criteria
    /// owns it and it is another set; the criteria then owns `geometry` exactly when `own` is
    /// true. Given the set already in use, only the ownership changes.
    void SetGeometry(CGeometrySet& geometry, bool own);

    /// The whole variant word, bit 4 (topmost-only) included.
    SelectionVariantType SelectionVariant() const noexcept { return variant; }

    /// Replaces the whole variant word, so the topmost-only flag becomes bit 4 of `variant`.
    void SetSelectionVariant(SelectionVariantType value) noexcept { variant = value; }

    /// Bit 4 of the variant word.
    bool TopmostOnly() const noexcept;

    /// Sets (true) or clears (false) bit 4 of the variant word; the other bits stay.
    void SetTopmostOnly(bool topmostOnly) noexcept;

    /// The caller's pointer; never dereferenced or freed by the criteria.
    void* ExtraData() const noexcept { return extraData; }

    /// Stores `data` as the caller's pointer; the previous one is simply forgotten.
    void SetExtraData(void* data) noexcept { extraData = data; }

private:
    CGeometrySet* geometry;
    SelectionVariantType variant;
    bool ownsGeometry;
    void* extraData;
};

} // namespace zeph
