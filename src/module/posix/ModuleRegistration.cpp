/*
 * Registers and unregisters the type library belonging to the module this code runs in. Both entry
 * points go through `WithTypeLibrary`, which loads the library, finds the store's folder and hands
 * the results to a lambda; only the lambdas differ. A failed status at either step returns before
 * the lambda runs, so nothing is then registered or removed.
 */
#include "module/ZephSelectionModule.h"

#include "runtime/registry/RegistryStore.h"
#include "runtime/typelibrary/TypeLibraryRegistration.h"

#include <new>

namespace zeph::detail {

namespace {

// Finds the type library of the module at `addressInModule` and the user's registry store,
// then runs `action` on them. Nothing may be thrown across an entry point, so running out of
// memory becomes E_OUTOFMEMORY here.
template <typename Action>
HRESULT WithTypeLibrary(const void* addressInModule, Action action) noexcept {
    detail::ClearRegistryStoreFailure();
    try {
        std::u16string path;
        CTypeLibrary library;
        HRESULT status = CZephSelectionModule::FindTypeLibrary(addressInModule, path, library);
        if (FAILED(status)) {
            return status;
        }
        std::string folder;
        status = detail::CRegistryStore::DefaultFolder(folder);
        if (FAILED(status)) {
            return status;
        }
        return action(detail::CRegistryStore(std::move(folder)), path, library);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

} // namespace

// Tries the module's own file first and, only if that fails to load, the name
// `UseTypeLibraryFileName` puts in the same buffer. The status of the first attempt is dropped.
HRESULT CZephSelectionModule::FindTypeLibrary(const void* addressInModule, std::u16string& path,
                                              CTypeLibrary& library) {
    char16_t buffer[kMaxPath];
    std::size_t length = 0;
    HRESULT status = ModulePath(addressInModule, buffer, length);
    if (FAILED(status)) {
        return status;
    }
    status = LoadTypeLibrary(buffer, library);
    if (FAILED(status)) {
        if (!UseTypeLibraryFileName(buffer, length)) {
            return E_FAIL;
        }
        status = LoadTypeLibrary(buffer, library);
        if (FAILED(status)) {
            return status;
        }
    }
    // Set only after a load succeeded, so it names whichever of the two files was loaded; on
    // failure the caller's `path` is unchanged.
    path = buffer;
    return S_OK;
}

HRESULT CZephSelectionModule::RegisterTypeLibrary() noexcept {
    return WithTypeLibrary(this, [](const detail::CRegistryStore& store, const std::u16string& path,
                                    const CTypeLibrary& library) {
        const std::u16string helpDirectory = HelpDirectory(path);
        return detail::RegisterTypeLibrary(store, library, path.c_str(), helpDirectory.c_str());
    });
}

HRESULT CZephSelectionModule::UnregisterTypeLibrary() noexcept {
    return WithTypeLibrary(this, [](const detail::CRegistryStore& store, const std::u16string&,
                                    const CTypeLibrary& library) {
        // The key comes from the loaded library, not from the store, so unregistering needs a
        // library file that still loads.
        return detail::UnregisterTypeLibrary(store, library.guid, library.majorVersion,
                                             library.minorVersion, library.locale,
                                             library.systemKind);
    });
}

} // namespace zeph::detail
