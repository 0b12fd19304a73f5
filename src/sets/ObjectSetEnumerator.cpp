#include <ZephSelection/sets/ObjectSet.h>
#include <ZephSelection/sets/ObjectSetEnumerator.h>

#include <stdexcept>

namespace zeph {

CObjectSetEnumerator::CObjectSetEnumerator(const CObjectSet* set) noexcept
    : list(set != nullptr ? &set->members : nullptr) {}

void CObjectSetEnumerator::Reset() noexcept {
    position = 0;
    current = nullptr;
}

bool CObjectSetEnumerator::Next() noexcept {
    // The bound is read afresh on every step, so a set that shrank since the last step is
    // never read past its end.
    // A set operation under way leaves holes where it removed members; they are passed over.
    while (list != nullptr && position < list->size()) {
        current = (*list)[position].get();
        ++position;
        if (current != nullptr) {
            return true;
        }
    }
    current = nullptr;
    return false;
}

const CMemberObject& CObjectSetEnumerator::Current() const {
    if (current == nullptr) {
        throw std::out_of_range("CObjectSetEnumerator: no current member");
    }
    return *current;
}

} // namespace zeph
