#pragma once

#include <ZephSelection/platform/Status.h>
#include <ZephSelection/runtime/Guid.h>
#include <ZephSelection/runtime/ModuleTypes.h>

#include "support/TemporaryFolder.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace zeph::test {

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
    HRESULT (*dllGetClassObject)(const CLSID&, const IID&, LPVOID*) = nullptr;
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

/// Copies the built shared library to `path`; when `spoilTypeLibrary` is set, overwrites the
/// type library its type-library section carries, so that the copy still loads but carries
/// no readable type library.
bool CopyBuiltLibrary(const std::string& path, bool spoilTypeLibrary);

} // namespace zeph::test
