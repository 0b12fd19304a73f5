/*
 * Turns UTF-8 strings into file system paths and back by way of std::u8string, whose character
 * type tells std::filesystem the encoding, and opens C streams by such paths.
 */
#include "FilePath.h"

#include <cstring>

namespace zephsel {

std::filesystem::path FilePath(const std::string& path) {
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

std::string PathText(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::FILE* OpenFile(const std::string& path, const char* mode) {
#ifdef _WIN32
    // Widening char by char suffices for ASCII modes such as "rb".
    const std::wstring wideMode(mode, mode + std::strlen(mode));
    return _wfopen(FilePath(path).c_str(), wideMode.c_str());
#else
    return std::fopen(path.c_str(), mode);
#endif
}

} // namespace zephsel
