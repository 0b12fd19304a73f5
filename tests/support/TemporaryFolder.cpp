/*
 * Gives tests temporary folders, scoped environment variables and small file helpers. The two
 * classes do their work in the constructor and undo it in the destructor, so the end of a scope
 * restores the state even when a test returns early. Making a folder throws on failure, whereas
 * the byte helpers report failure through their return value.
 */
#include "support/TemporaryFolder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>

#include <stdlib.h>

namespace zeph::test {

namespace {

// Sets the environment variable `name` to `value`, or removes it for no value.
void SetVariable(const char* name, const std::optional<std::string>& value) {
#ifdef _WIN32
    // An empty value removes the variable here; no test sets one.
    ::_putenv_s(name, value.has_value() ? value->c_str() : "");
#else
    // Here an empty string leaves the variable set but empty, which differs from having no value.
    // The 1 lets `setenv` replace an existing value.
    if (value.has_value()) {
        ::setenv(name, value->c_str(), 1);
    } else {
        ::unsetenv(name);
    }
#endif
}

} // namespace

#ifdef _WIN32
CTemporaryFolder::CTemporaryFolder() {
    const std::filesystem::path root = std::filesystem::temp_directory_path();
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path candidate =
            root / ("zeph-test-" + std::to_string(random()) + "-" + std::to_string(attempt));
        std::error_code error;
        // The call returns false when the folder already exists, so a name in use leads to another
        // attempt and two tests never share a folder.
        if (std::filesystem::create_directory(candidate, error)) {
            path = candidate.string();
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary folder");
}
#else
CTemporaryFolder::CTemporaryFolder() {
    const char* root = std::getenv("TMPDIR");
    // `mkdtemp` writes the chosen name over the X characters, so the pattern has to be a writable
    // string, and afterwards it is the path of the new folder. An empty `TMPDIR` counts as unset.
    std::string pattern =
        std::string(root != nullptr && *root != '\0' ? root : "/tmp") + "/zeph-test-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary folder");
    }
    path = pattern;
}
#endif

CTemporaryFolder::~CTemporaryFolder() {
    // The overload with an error code reports a failed removal without throwing, as a destructor
    // must not let an exception out.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

CScopedEnvironment::CScopedEnvironment(const char* variable,
                                       const std::optional<std::string>& value)
    : name(variable) {
    // The old value is copied before the variable changes, because the pointer from `getenv` may
    // not outlive that change. When the variable was unset, `previous` stays empty and the
    // destructor removes the variable again.
    if (const char* current = std::getenv(variable)) {
        previous = current;
    }
    SetVariable(variable, value);
}

CScopedEnvironment::~CScopedEnvironment() {
    SetVariable(name.c_str(), previous);
}

std::vector<unsigned char> ReadFileBytes(const std::string& path) {
    // Opening at the end makes `tellg` give the file's size; the read then starts again from the
    // beginning.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        return {};
    }
    std::vector<unsigned char> bytes(static_cast<std::size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return in ? bytes : std::vector<unsigned char>();
}

bool WriteFileBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::string MakeFolderOfLength(const std::string& base, std::size_t length) {
    std::string path = base;
    std::filesystem::create_directories(path);
    while (path.size() < length) {
        std::size_t remaining = length - path.size() - 1; // after the separator
        std::size_t chunk = std::min<std::size_t>(remaining, 200);
        // With 201 bytes remaining, a name of 200 would leave 1 byte, which only a separator could
        // fill. A name of 199 leaves 2, and the next round fills them with a separator and one
        // letter.
        if (remaining - chunk == 1) {
            --chunk; // leave room for a separator and at least one character
        }
        path += '/';
        path.append(chunk, 'd');
        std::filesystem::create_directory(path);
    }
    return path;
}

std::vector<std::string> ListFolder(const std::string& path) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path)) {
        names.push_back(entry.path().filename().string());
    }
    // A directory iterator gives names in no fixed order, so sorting is what lets tests compare
    // the list directly.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace zeph::test
