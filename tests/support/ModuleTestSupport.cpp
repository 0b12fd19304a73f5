/*
 * Loads a built library by path, looks up its five entry points, and makes copies of it for tests,
 * optionally with a spoiled type library section.
 */
#include "support/ModuleTestSupport.h"

#include "runtime/elf/ElfSection.h"
#include "runtime/system/ByteSource.h"
#include "runtime/typelibrary/EmbeddedSection.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <dlfcn.h>

namespace zeph::test {

namespace {

// The pointer type is deduced from the destination; a missing symbol leaves it null for the caller
// to check.
template <typename Function>
void Resolve(void* handle, const char* name, Function& function) {
    function = reinterpret_cast<Function>(::dlsym(handle, name));
}

} // namespace

CLoadedModule::CLoadedModule(const std::string& path) {
    // RTLD_NOW makes unresolved symbols fail here rather than at a later call, and RTLD_LOCAL
    // keeps the module's symbols from serving libraries loaded afterwards.
    handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        // dlerror clears its message when read, so it is called once and the result kept.
        const char* reason = ::dlerror();
        error = reason != nullptr ? reason : "dlopen failed";
        return;
    }
    Resolve(handle, "DllMain", dllMain);
    Resolve(handle, "DllGetClassObject", dllGetClassObject);
    Resolve(handle, "DllCanUnloadNow", dllCanUnloadNow);
    Resolve(handle, "DllRegisterServer", dllRegisterServer);
    Resolve(handle, "DllUnregisterServer", dllUnregisterServer);
    if (dllMain == nullptr || dllGetClassObject == nullptr || dllCanUnloadNow == nullptr ||
        dllRegisterServer == nullptr || dllUnregisterServer == nullptr) {
        error = "an entry point is missing";
        // A null dllMain marks the module as unusable, while handle stays set so that the
        // destructor still closes it.
        dllMain = nullptr;
    }
}

CLoadedModule::~CLoadedModule() {
    if (handle != nullptr) {
        ::dlclose(handle);
    }
}

std::string BuiltLibraryPath() {
    return ZEPH_LIBRARY_FILE;
}

std::string BuiltTypeLibraryPath() {
    return ZEPH_TYPE_LIBRARY_FILE;
}

bool CopyBuiltLibrary(const std::string& path, bool spoilTypeLibrary) {
    std::vector<unsigned char> bytes = ReadFileBytes(BuiltLibraryPath());
    if (bytes.empty()) {
        return false;
    }
    if (spoilTypeLibrary) {
        const detail::CMemoryByteSource source(bytes.data(), bytes.size());
        detail::CElfSectionRange range;
        if (detail::FindElfSection(source, detail::kTypeLibrarySectionName, range) !=
            detail::ElfLookup::Found) {
            return false;
        }
        // Only the section's bytes are overwritten, at unchanged size, so the section can still be
        // located but its content is ruined.
        std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(range.offset), range.size, 0xA5);
    }
    if (!WriteFileBytes(path, bytes)) {
        return false;
    }
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return true;
}

} // namespace zeph::test
