#pragma once

#include <ZephSelection/platform/Status.h>
#include <ZephSelection/platform/Stream.h>
#include <ZephSelection/platform/WriteOptions.h>

namespace zeph {

class CObjectSet;

namespace detail {

/// Writes the set element `name` with each member's element inside, exactly as
/// `CObjectSet::Serialize` documents.
[[nodiscard]] HRESULT WriteSet(const CObjectSet& set, IStream* stream, const char16_t* name);

/// Writes the set element `name` as `WriteSet` does, the library's own shapes through their
/// writers that take `options`, every other member through its `Serialize(stream)`.
[[nodiscard]] HRESULT WriteSet(const CObjectSet& set, IStream* stream, const char16_t* name,
                               const WriteOptions& options);

} // namespace detail
} // namespace zeph
