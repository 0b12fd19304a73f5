#include "ModuleLibrary.h"

#include "ToolError.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>
#include <vector>

namespace zephsel {

namespace {

using EntryPoint = zeph::HRESULT (*)();

std::filesystem::path ToolFolder() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        throw DocumentError("cannot find the tool's own path: " + error.message() +
                            "; give the module's path");
    }
    return self.parent_path();
}

} // namespace

std::string ModuleFilePath(const std::string& path) {
    // The loader would search its library folders for a bare file name, so that
    // "register libfoo.so" could load some other libfoo.so than the one in this folder.
    return path.find('/') == std::string::npos ? "./" + path : path;
}

CModuleLibrary::CModuleLibrary(const std::string& path)
    : path(path), handle(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
    if (handle == nullptr) {
        const char* reason = dlerror();
        throw DocumentError("cannot load module '" + path +
                            "': " + (reason != nullptr ? reason : "unknown reason"));
    }
}

CModuleLibrary::~CModuleLibrary() {
    dlclose(handle);
}

zeph::HRESULT CModuleLibrary::CallEntryPoint(const char* name) const {
    dlerror();
    void* symbol = dlsym(handle, name);
    if (symbol == nullptr) {
        throw DocumentError("module '" + path + "' does not export " + name);
    }
    // POSIX guarantees that an object pointer from dlsym converts to a function pointer.
    const auto entry = reinterpret_cast<EntryPoint>(symbol);
    return entry();
}

std::string CModuleLibrary::RegistryStoreFailure() const {
    // A module of another build may not have it; the status alone is reported then.
    void* symbol = dlsym(handle, "ZephRegistryStoreFailure");
    if (symbol == nullptr) {
        return {};
    }
    const char* failure = reinterpret_cast<const char* (*)()>(symbol)();
    return failure != nullptr ? failure : "";
}

std::string DefaultModulePath() {
    const std::filesystem::path folder = ToolFolder();
    // Installed: bin/ beside lib/. Built: the library lies in the top of the build folder.
    const std::vector<std::filesystem::path> candidates = {
        folder / ZEPHSEL_MODULE_FROM_INSTALLED_TOOL / ZEPHSEL_MODULE_FILE,
        folder / ZEPHSEL_MODULE_FROM_BUILT_TOOL / ZEPHSEL_MODULE_FILE,
    };
    std::string looked;
    for (const std::filesystem::path& candidate : candidates) {
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error)) {
            return candidate.lexically_normal().string();
        }
        looked += (looked.empty() ? "" : ", ") + candidate.lexically_normal().string();
    }
    throw DocumentError("no module beside the tool (looked at " + looked +
                        "); give the module's path");
}

} // namespace zephsel
