#pragma once

#include <ZephSelection/platform/Status.h>

#include <string>

namespace zephsel {

/// A module loaded with the system's dynamic loader for as long as this object lives.
class CModuleLibrary {
public:
    /// Loads the module at `path`. Throws a document error carrying the loader's message when
    /// it cannot be loaded.
    explicit CModuleLibrary(const std::string& path);
    ~CModuleLibrary();

    CModuleLibrary(const CModuleLibrary&) = delete;
    CModuleLibrary& operator=(const CModuleLibrary&) = delete;

    /// Calls the module's entry point `name`, which takes no argument and returns a status.
    /// Throws a document error when the module does not export it.
    zeph::HRESULT CallEntryPoint(const char* name) const;

    /// The module's own words for why its last registration on this thread could not use the
    /// registry store (its folder and the system's reason); empty when it gives none.
    std::string RegistryStoreFailure() const;

private:
    std::string path;
    void* handle;
};

/// The path to load for the module the user named `path`: a bare file name ("libfoo.so")
/// means the file in the current folder ("./libfoo.so"), never a library found through the
/// loader's search path.
std::string ModuleFilePath(const std::string& path);

/// The module that ships with this tool: the shared library in the library folder beside the
/// tool's own folder once installed, or in the build folder the tool was built in. Throws a
/// document error naming the places looked at when neither holds it.
std::string DefaultModulePath();

} // namespace zephsel
