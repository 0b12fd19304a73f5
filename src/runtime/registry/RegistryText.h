#pragma once

#include "runtime/registry/RegistryTree.h"

#include <ZephSelection/platform/Status.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace zeph::detail {

// The text form of a registry tree: the header line, one line per value ("key", "name" and
// "data" escaped and separated by tabs, in the tree's order), and a trailer line
// "end <count> <checksum>" that holds the number of value lines and the checksum of every
// line before it.

/// The first line of the text form, with its line break.
inline constexpr std::string_view kRegistryHeaderLine = "ZephSelection registry 1\n";

/// The trailer line, with its line break, for `body` (the header and value lines, line breaks
/// included) holding `count` value lines: "end <count> <CRC-32 of body in 8 hex digits>".
std::string RegistryTrailer(std::string_view body, std::size_t count);

/// Writes the text form of `tree` through `write`, piece by piece, in order, without building
/// it whole. Stops at the first call that returns false and returns false then, else true.
/// Raises `std::bad_alloc` when memory runs out.
bool WriteRegistryText(const CRegistryTree& tree,
                       const std::function<bool(std::string_view)>& write);

/// The text form of `tree`. Raises `std::bad_alloc` when memory runs out.
std::string WriteRegistryText(const CRegistryTree& tree);

/// Reads the text form written by `WriteRegistryText` into `tree`. Returns S_OK or, for text
/// that is truncated, altered or not of that form, HRESULT_REGISTRY_CORRUPT with `tree`
/// unchanged and `corruptLine`, when given, set to the number (from 1) of the first line
/// found wrong. Raises `std::bad_alloc` when memory runs out.
HRESULT ReadRegistryText(std::string_view text, CRegistryTree& tree,
                         std::size_t* corruptLine = nullptr);

/// Reads the text form as `ReadRegistryText` does, without a copy: on success `tree` keeps
/// `text` as the storage of its values, taking little more memory than `text` itself.
HRESULT AdoptRegistryText(std::string text, CRegistryTree& tree,
                          std::size_t* corruptLine = nullptr);

} // namespace zeph::detail
