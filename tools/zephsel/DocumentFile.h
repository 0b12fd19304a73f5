#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace zephsel {

/// All bytes of the file at `path`, or of standard input when `path` is "-". Throws a
/// document error naming the file when it cannot be opened or read.
std::vector<unsigned char> ReadFileBytes(const std::string& path);

/// Writes `bytes` to the file at `path` (created or replaced), or to standard output when
/// `path` is "-". Throws a document error naming the file when it cannot be written whole,
/// after removing the file it began.
void WriteFileBytes(const std::string& path, const std::vector<unsigned char>& bytes);

/// The size in bytes of the file at `path`; 0 for standard input ("-") and for a file whose
/// size the system does not tell.
std::size_t InputSize(const std::string& path);

/// The name that messages use for `path`: "standard input" for "-", else the path quoted.
std::string DisplayName(const std::string& path);

} // namespace zephsel
