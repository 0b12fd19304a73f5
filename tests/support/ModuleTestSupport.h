#pragma once

#include <ZephSelection/platform/Status.h>
#include <ZephSelection/runtime/Guid.h>
#include <ZephSelection/runtime/ModuleTypes.h>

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

/// The built shared library loaded with `dlopen` as a registration tool loads it, with its
/// five entry points looked up by name. Unloaded when destroyed.
class CLoadedModule {
public:
    /// Loads the library file at `path`; `IsLoaded` tells the outcome, `Error` why not.
    explicit CLoadedModule(const std::string& path);
    ~CLoadedModule();
    CLoadedModule(const CLoadedModule&) = delete;
    CLoadedModule& operator=(const CLoadedModule&) = delete;

    bool IsLoaded() const noexcept { return handle != nullptr && dllMain != nullptr; }
    const std::string& Error() const noexcept { return error; }

    BOOL (*dllMain)(HINSTANCE, DWORD, LPVOID) = nullptr;
    HRESULT (*dllGetClassObject)(REFCLSID, REFIID, LPVOID*) = nullptr;
    HRESULT (*dllCanUnloadNow)() = nullptr;
    HRESULT (*dllRegisterServer)() = nullptr;
    HRESULT (*dllUnregisterServer)() = nullptr;

private:
    void* handle = nullptr;
    std::string error;
};

/// The path of the built shared library.
std::string BuiltLibraryPath();

/// The path of the type library file the build writes beside the shared library.
std::string BuiltTypeLibraryPath();

/// The bytes of the file at `path` (empty when it cannot be read).
std::vector<unsigned char> ReadFileBytes(const std::string& path);

/// Writes `bytes` to the file at `path`, replacing it; false when that fails.
bool WriteFileBytes(const std::string& path, const std::vector<unsigned char>& bytes);

/// Copies the built shared library to `path`; when `spoilTypeLibrary` is set, overwrites the
/// type library its type-library section carries, so that the copy still loads but carries
/// no readable type library.
bool CopyBuiltLibrary(const std::string& path, bool spoilTypeLibrary);

/// A folder path below `base` of exactly `length` bytes, made of nested folders, created.
/// `length` must exceed `base`'s length by at least 2.
std::string MakeFolderOfLength(const std::string& base, std::size_t length);

/// The names in folder `path`, sorted.
std::vector<std::string> ListFolder(const std::string& path);

} // namespace zeph::test
