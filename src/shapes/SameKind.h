#pragma once

#include <ZephSelection/persistence/MemberObject.h>

#include <typeinfo>

namespace zeph::detail {

/// `other` as a `Kind` (the run-time type test of the kinds' `Equals`), or null. An object of
/// exactly that class, the usual case, is recognised by its type alone, without the search
/// through the class tree that a `dynamic_cast` makes.
template <class Kind>
const Kind* AsKind(const CMemberObject& other) noexcept {
    if (typeid(other) == typeid(Kind)) {
        return static_cast<const Kind*>(&other);
    }
    return dynamic_cast<const Kind*>(&other);
}

} // namespace zeph::detail
