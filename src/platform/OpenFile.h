#pragma once

#include <cstdio>
#include <filesystem>

namespace zeph::detail {

/// Opens the file at `path` in binary mode, for reading, or for writing (created or truncated)
/// when `write` is set, with the path in the system's own encoding (wide on Windows). Null when
/// it cannot be opened; `errno` then says why. The caller closes the file.
std::FILE* OpenFile(const std::filesystem::path& path, bool write) noexcept;

} // namespace zeph::detail
