#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

namespace zephsel {

/// The file path that the tool's text `path` names. The tool keeps every text in UTF-8,
/// paths from the command line included, so that any file name works on every system: on
/// Windows the path becomes the system's UTF-16 path, not one in the ANSI code page; elsewhere
/// its bytes stay as they are.
std::filesystem::path FilePath(const std::string& path);

/// `path` as the tool's UTF-8 text, for messages and for further paths.
std::string PathText(const std::filesystem::path& path);

/// Opens the file that `path` (UTF-8) names, as std::fopen does with `mode`; on Windows through
/// its UTF-16 path. Null when it cannot be opened, with errno set.
std::FILE* OpenFile(const std::string& path, const char* mode);

} // namespace zephsel
