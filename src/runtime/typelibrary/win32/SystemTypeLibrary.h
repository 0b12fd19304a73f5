#pragma once

#include <ZephSelection/runtime/TypeLibrary.h>

#include <oaidl.h>

namespace zeph::detail {

/// Reads everything `library` (a type library loaded by the system's services, not owned)
/// describes into `out`: attributes, names, help strings and every interface with its base
/// and members. Returns S_OK or the first failure status of the system's services, leaving
/// `out` unspecified then. Raises `std::bad_alloc` when memory runs out.
HRESULT ReadSystemTypeLibrary(ITypeLib* library, CTypeLibrary& out);

} // namespace zeph::detail
