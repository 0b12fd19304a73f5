#pragma once

#include <ZephSelection/platform/Status.h>
#include <ZephSelection/platform/Stream.h>

namespace zeph {

class CObjectSet;

namespace detail {

/// Writes the set element `name` with each member's element inside, exactly as
/// `CObjectSet::Serialize` documents.
[[nodiscard]] HRESULT WriteSet(const CObjectSet& set, IStream* stream, const char16_t* name);

} // namespace detail
} // namespace zeph
