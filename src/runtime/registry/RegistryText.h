#pragma once

#include "runtime/registry/RegistryTree.h"

#include <ZephSelection/platform/Status.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace zeph::detail {

// The text form of a registry tree: the header line, one line per value ("key", "name" and
// "data" escaped and separated by tabs, in the tree's order), and a trailer line
// "end <count> <checksum>" that holds the number of value lines and the checksum of every
// line before it.

/// The first line of the text form, with its line break.
inline constexpr std::string_view kRegistryHeaderLine = "ZephSelection registry 1\n";

/// Appends `text` escaped to `out`: printable ASCII other than "%" stands for itself, every
/// other code unit is "%" and four upper-case hexadecimal digits.
void AppendRegistryEscaped(std::string& out, std::u16string_view text);

/// Reverses `AppendRegistryEscaped` into `out`. Returns false for a field that no escaping
/// gives (a control character, a short or lower-case escape).
bool UnescapeRegistryField(std::string_view field, std::u16string& out);

/// The trailer line, with its line break, for `body` (the header and value lines, line breaks
/// included) holding `count` value lines: "end <count> <CRC-32 of body in 8 hex digits>".
std::string RegistryTrailer(std::string_view body, std::size_t count);

/// The text form of `tree`. Raises `std::bad_alloc` when memory runs out.
std::string WriteRegistryText(const CRegistryTree& tree);

/// Reads the text form written by `WriteRegistryText` into `tree`. Returns S_OK or, for text
/// that is truncated, altered or not of that form, HRESULT_REGISTRY_CORRUPT with `tree`
/// unchanged and `corruptLine`, when given, set to the number (from 1) of the first line
/// found wrong. Raises `std::bad_alloc` when memory runs out.
HRESULT ReadRegistryText(std::string_view text, CRegistryTree& tree,
                         std::size_t* corruptLine = nullptr);

} // namespace zeph::detail
