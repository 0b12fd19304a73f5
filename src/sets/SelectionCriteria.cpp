/*
 * Keeps the settings of a selection: a geometry set, a variant word and extra data. The set is
 * either owned or borrowed, and `ownsGeometry` decides whether it is deleted on replacement and
 * destruction. The topmost-only choice is one bit inside the variant word.
 */
#include <ZephSelection/sets/GeometrySet.h>
#include <ZephSelection/sets/SelectionCriteria.h>

namespace zeph {

namespace {

constexpr std::int32_t TopmostOnlyBit = CSelectionCriteria::SelectionVariantTopmostOnly;

// `word` with its topmost-only bit set or cleared; the other bits stay.
CSelectionCriteria::SelectionVariantType WithTopmostOnly(std::int32_t word,
                                                         bool topmostOnly) noexcept {
    return static_cast<CSelectionCriteria::SelectionVariantType>(
        topmostOnly ? (word | TopmostOnlyBit) : (word & ~TopmostOnlyBit));
}

} // namespace

CSelectionCriteria::CSelectionCriteria()
    : geometry(new CGeometrySet()), variant(SelectionVariantDefault), ownsGeometry(true),
      extraData(nullptr) {}

// The copy owns a clone of the geometry even when `other` only borrows its set.
CSelectionCriteria::CSelectionCriteria(const CSelectionCriteria& other)
    : geometry(new CGeometrySet(*other.geometry)), variant(other.variant), ownsGeometry(true),
      extraData(other.extraData) {}

// Borrows `set`, which must outlive its use here. A false `topmostOnly` does not clear a bit
// already set in `initialVariant`.
CSelectionCriteria::CSelectionCriteria(CGeometrySet& set, SelectionVariantType initialVariant,
                                       bool topmostOnly)
    : geometry(&set), variant(topmostOnly ? WithTopmostOnly(initialVariant, true) : initialVariant),
      ownsGeometry(false), extraData(nullptr) {}

CSelectionCriteria::~CSelectionCriteria() {
    if (ownsGeometry) {
        delete geometry;
    }
}

void CSelectionCriteria::SetGeometry(CGeometrySet& newGeometry, bool own) {
    // Passing the current set again changes only its ownership; deleting it first would leave
    // `geometry` dangling.
    if (&newGeometry != geometry) {
        if (ownsGeometry) {
            delete geometry;
        }
        geometry = &newGeometry;
    }
    ownsGeometry = own;
}

bool CSelectionCriteria::TopmostOnly() const noexcept {
    return (static_cast<std::int32_t>(variant) & TopmostOnlyBit) != 0;
}

void CSelectionCriteria::SetTopmostOnly(bool topmostOnly) noexcept {
    variant = WithTopmostOnly(variant, topmostOnly);
}

} // namespace zeph
