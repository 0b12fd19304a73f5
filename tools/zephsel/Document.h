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

/// How a command writes a document's numbers.
struct CSaveOptions {
    /// The compact "%g" form of six significant digits in place of the lossless one.
    bool compact = false;
    /// A value that the chosen form changes fails the command, and nothing is written.
    bool strict = false;
};

/// Writes `set` as a selection document with the set element `name` to `path` ("-" for
/// standard output): UTF-16LE without byte-order mark, numbers in the form `options` choose.
/// When that form changes values, says so in one line on standard error: how many, and by how
/// much at most. Nothing is written when the library refuses or, with `options.strict`, when a
/// value changes; throws a document error then, or when the file cannot be written.
void SaveGeometrySet(const zeph::CGeometrySet& set, const std::u16string& name,
                     const std::string& path, const CSaveOptions& options = {});

} // namespace zephsel
