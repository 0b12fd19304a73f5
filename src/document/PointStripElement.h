#pragma once

#include <ZephSelection/platform/Status.h>
#include <ZephSelection/platform/Stream.h>
#include <ZephSelection/platform/WriteOptions.h>

namespace zeph {

class CPointStrip;
class CXmlParser;

namespace detail {

/// Writes `strip` as the element `name` (null: "points"), exactly as `CPointStrip::Serialize`
/// documents, through the strip's public accessors, its numbers spelt as `options` say.
[[nodiscard]] HRESULT WritePointStrip(const CPointStrip& strip, IStream* stream,
                                      const char16_t* name, const WriteOptions& options);

/// Reads the element `name` (null: "points") and appends its points to `strip`, exactly as
/// `CPointStrip::Deserialize` documents.
[[nodiscard]] HRESULT ReadPointStrip(CPointStrip& strip, CXmlParser* parser, const char16_t* name);

} // namespace detail
} // namespace zeph
