#include "module/ZephSelectionModule.h"

#include "runtime/system/win32/WideText.h"

#include <oleauto.h>

#include <new>

namespace zeph::detail {

namespace {

// Finds the type library of the module at `addressInModule` and runs `action` on it and the
// path that loaded it; the library is released afterwards. Nothing may be thrown across an
// entry point, so running out of memory becomes E_OUTOFMEMORY here.
template <typename Action>
HRESULT WithTypeLibrary(const void* addressInModule, Action action) noexcept {
    ITypeLib* library = nullptr;
    HRESULT status = S_OK;
    try {
        std::u16string path;
        status = CZephSelectionModule::FindTypeLibrary(addressInModule, path, &library);
        if (SUCCEEDED(status)) {
            status = action(library, path);
        }
    } catch (const std::bad_alloc&) {
        status = E_OUTOFMEMORY;
    }
    if (library != nullptr) {
        library->Release();
    }
    return status;
}

} // namespace

HRESULT CZephSelectionModule::FindTypeLibrary(const void* addressInModule, std::u16string& path,
                                              ITypeLib** library) {
    *library = nullptr;
    char16_t buffer[kMaxPath];
    std::size_t length = 0;
    HRESULT status = ModulePath(addressInModule, buffer, length);
    if (FAILED(status)) {
        return status;
    }
    status = LoadTypeLibEx(SystemText(buffer), REGKIND_NONE, library);
    if (FAILED(status)) {
        if (!UseTypeLibraryFileName(buffer, length)) {
            return E_FAIL;
        }
        status = LoadTypeLibEx(SystemText(buffer), REGKIND_NONE, library);
        if (FAILED(status)) {
            return status;
        }
    }
    path = buffer;
    return S_OK;
}

HRESULT CZephSelectionModule::RegisterTypeLibrary() noexcept {
    return WithTypeLibrary(this, [](ITypeLib* library, const std::u16string& path) {
        std::u16string helpDirectory = HelpDirectory(path);
        std::u16string registeredPath = path;
        // The system's prototype takes writable texts; it does not change them.
        return RegisterTypeLib(library, const_cast<wchar_t*>(SystemText(registeredPath.c_str())),
                               const_cast<wchar_t*>(SystemText(helpDirectory.c_str())));
    });
}

HRESULT CZephSelectionModule::UnregisterTypeLibrary() noexcept {
    return WithTypeLibrary(this, [](ITypeLib* library, const std::u16string&) {
        TLIBATTR* attributes = nullptr;
        HRESULT status = library->GetLibAttr(&attributes);
        if (FAILED(status)) {
            return status;
        }
        status = UnRegisterTypeLib(attributes->guid, attributes->wMajorVerNum,
                                   attributes->wMinorVerNum, attributes->lcid, attributes->syskind);
        library->ReleaseTLibAttr(attributes);
        return status;
    });
}

} // namespace zeph::detail
