#include "ModuleLibrary.h"

#include "FilePath.h"
#include "ToolError.h"

#ifdef _WIN32
#include <ZephSelection/platform/Stream.h>

#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <filesystem>
#include <system_error>
#include <vector>

namespace zephsel {

namespace {

#ifdef _WIN32
// The entry points have the system's calling convention of COM functions.
using EntryPoint = zeph::HRESULT(ZEPH_COM_CALL*)();

std::filesystem::path ToolFolder() {
    std::wstring self(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
    if (length == 0 || length == self.size()) {
        throw DocumentError("cannot find the tool's own path; give the module's path");
    }
    self.resize(length);
    return std::filesystem::path(self).parent_path();
}

// The system's message for the last error, on one line.
std::string LastErrorText() {
    const DWORD error = GetLastError();
    char* text = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = length > 0 ? std::string(text, length) : "error " + std::to_string(error);
    LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) {
        message.pop_back();
    }
    return message;
}

// An exported function of `handle` by `name`, or null.
void* Symbol(void* handle, const char* name) {
    // Through an untyped pointer, as an exported address carries no prototype.
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}
#else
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

void* Symbol(void* handle, const char* name) {
    dlerror();
    return dlsym(handle, name);
}
#endif

} // namespace

std::string ModuleFilePath(const std::string& path) {
    // The loader would search its library folders for a bare file name, so that
    // "register libfoo.so" could load some other libfoo.so than the one in this folder.
#ifdef _WIN32
    return path.find_first_of("/\\") == std::string::npos ? ".\\" + path : path;
#else
    return path.find('/') == std::string::npos ? "./" + path : path;
#endif
}

#ifdef _WIN32
CModuleLibrary::CModuleLibrary(const std::string& modulePath)
    : path(modulePath),
      handle(LoadLibraryExW(FilePath(modulePath).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH)) {
    if (handle == nullptr) {
        throw DocumentError("cannot load module '" + modulePath + "': " + LastErrorText());
    }
}

CModuleLibrary::~CModuleLibrary() {
    FreeLibrary(static_cast<HMODULE>(handle));
}
#else
CModuleLibrary::CModuleLibrary(const std::string& modulePath)
    : path(modulePath), handle(dlopen(modulePath.c_str(), RTLD_NOW | RTLD_LOCAL)) {
    if (handle == nullptr) {
        const char* reason = dlerror();
        throw DocumentError("cannot load module '" + modulePath +
                            "': " + (reason != nullptr ? reason : "unknown reason"));
    }
}

CModuleLibrary::~CModuleLibrary() {
    dlclose(handle);
}
#endif

zeph::HRESULT CModuleLibrary::CallEntryPoint(const char* name) const {
    void* symbol = Symbol(handle, name);
    if (symbol == nullptr) {
        throw DocumentError("module '" + path + "' does not export " + name);
    }
    // The system guarantees that an exported symbol's address converts to a function pointer.
    const auto entry = reinterpret_cast<EntryPoint>(symbol);
    return entry();
}

std::string CModuleLibrary::RegistryStoreFailure() const {
    // A module of another build may not have it; the status alone is reported then.
    void* symbol = Symbol(handle, "ZephRegistryStoreFailure");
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
            return PathText(candidate.lexically_normal());
        }
        looked += (looked.empty() ? "" : ", ") + PathText(candidate.lexically_normal());
    }
    throw DocumentError("no module beside the tool (looked at " + looked +
                        "); give the module's path");
}

} // namespace zephsel
