#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace zeph::test {

/// A new empty folder under the system's temporary folder, removed with everything in it when
/// the object is destroyed.
class CTemporaryFolder {
public:
    CTemporaryFolder();
    ~CTemporaryFolder();
    CTemporaryFolder(const CTemporaryFolder&) = delete;
    CTemporaryFolder& operator=(const CTemporaryFolder&) = delete;

    const std::string& Path() const noexcept { return path; }

private:
    std::string path;
};

/// Sets an environment variable for as long as it lives and restores the previous state.
class CScopedEnvironment {
public:
    CScopedEnvironment(const char* name, const std::optional<std::string>& value);
    ~CScopedEnvironment();
    CScopedEnvironment(const CScopedEnvironment&) = delete;
    CScopedEnvironment& operator=(const CScopedEnvironment&) = delete;

private:
    std::string name;
    std::optional<std::string> previous;
};

/// The bytes of the file at `path` (empty when it cannot be read).
std::vector<unsigned char> ReadFileBytes(const std::string& path);

/// Writes `bytes` to the file at `path`, replacing it; false when that fails.
bool WriteFileBytes(const std::string& path, const std::vector<unsigned char>& bytes);

/// A folder path below `base` of exactly `length` bytes, made of nested folders, created.
/// `length` must exceed `base`'s length by at least 2.
std::string MakeFolderOfLength(const std::string& base, std::size_t length);

/// The names in folder `path`, sorted.
std::vector<std::string> ListFolder(const std::string& path);

} // namespace zeph::test
