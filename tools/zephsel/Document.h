#pragma once

#include <ZephSelection/sets/GeometrySet.h>

#include <cstddef>
#include <string>

namespace zephsel {

/// Reads the selection document at `path` ("-" for standard input) with the library's
/// `LoadSelectionDocument` and adds its shapes to `set`; returns the set element's name. Throws
/// a document error for a file that cannot be read and for a document the library refuses,
/// with the library's reason and, inside the set, the status and the code unit (counted from
/// the start of the file) at which reading stopped. When `dropped` is given, it receives the
/// number of member elements that reading dropped as equal to an earlier member.
std::u16string LoadGeometrySet(const std::string& path, zeph::CGeometrySet& set,
                               std::size_t* dropped = nullptr);

/// Writes `set` as a selection document with the set element `name` to `path` ("-" for
/// standard output): UTF-16LE without byte-order mark. Nothing is written when the library
/// refuses; throws a document error then, or when the file cannot be written.
void SaveGeometrySet(const zeph::CGeometrySet& set, const std::u16string& name,
                     const std::string& path);

} // namespace zephsel
