#include "module/ZephSelectionModule.h"

#include "runtime/system/win32/WideText.h"

#include <ZephSelection/runtime/Guid.h>

#include <oleauto.h>
#include <windows.h>

#include <cwchar>
#include <new>
#include <string>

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

// The attributes of a loaded type library, released with it.
class CLibraryAttributes {
public:
    explicit CLibraryAttributes(ITypeLib* owner) noexcept : library(owner) {}
    ~CLibraryAttributes() {
        if (attributes != nullptr) {
            library->ReleaseTLibAttr(attributes);
        }
    }
    CLibraryAttributes(const CLibraryAttributes&) = delete;
    CLibraryAttributes& operator=(const CLibraryAttributes&) = delete;

    HRESULT Read() noexcept { return library->GetLibAttr(&attributes); }
    const TLIBATTR* operator->() const noexcept { return attributes; }
    const TLIBATTR& operator*() const noexcept { return *attributes; }

private:
    ITypeLib* library;
    TLIBATTR* attributes = nullptr;
};

// The system's automation marshaler (Wine's, at least) finds the file of an interface's type
// library under the neutral locale alone ("TypeLib\{guid}\1.0\0\win64" in a 64-bit process,
// "...\win32" in a 32-bit one), while the system's registration writes the library's own
// locale only. So registration adds the neutral locale's key for the same file when the
// library has another locale, and unregistration removes it first; without it a host's object
// implementing one of the library's interfaces cannot be called from another apartment or
// process (marshaling fails with E_FAIL).
//
// The folder of that key, "TypeLib\{guid}\<major>.<minor>\0", with the version in
// hexadecimal as the system writes it.
std::wstring NeutralLocaleFolder(const TLIBATTR& attributes) {
    const std::u16string guid = GuidText(attributes.guid);
    wchar_t version[16];
    std::swprintf(version, std::size(version), L"%x.%x", attributes.wMajorVerNum,
                  attributes.wMinorVerNum);
    return L"TypeLib\\" + std::wstring(guid.begin(), guid.end()) + L"\\" + version + L"\\0";
}

const wchar_t* SystemKindName(SYSKIND kind) noexcept {
    switch (kind) {
    case SYS_WIN16:
        return L"win16";
    case SYS_WIN64:
        return L"win64";
    default:
        return L"win32";
    }
}

HRESULT RegisterNeutralLocale(const TLIBATTR& attributes, const std::u16string& path) {
    if (attributes.lcid == LOCALE_NEUTRAL) {
        return S_OK;
    }
    const std::wstring key =
        NeutralLocaleFolder(attributes) + L"\\" + SystemKindName(attributes.syskind);
    HKEY handle = nullptr;
    LSTATUS error = RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                                    nullptr, &handle, nullptr);
    if (error == ERROR_SUCCESS) {
        error =
            RegSetValueExW(handle, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                           static_cast<DWORD>((path.size() + 1) * sizeof(char16_t)));
        RegCloseKey(handle);
    }
    return HRESULT_FROM_WIN32(error);
}

void UnregisterNeutralLocale(const TLIBATTR& attributes) {
    if (attributes.lcid == LOCALE_NEUTRAL) {
        return;
    }
    const std::wstring folder = NeutralLocaleFolder(attributes);
    RegDeleteKeyW(HKEY_CLASSES_ROOT, (folder + L"\\" + SystemKindName(attributes.syskind)).c_str());
    // The locale's folder goes too unless a library of another system kind is still there.
    RegDeleteKeyW(HKEY_CLASSES_ROOT, folder.c_str());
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
        CLibraryAttributes attributes(library);
        HRESULT status = attributes.Read();
        if (FAILED(status)) {
            return status;
        }
        std::u16string helpDirectory = HelpDirectory(path);
        std::u16string registeredPath = path;
        // The system's prototype takes writable texts; it does not change them.
        status = RegisterTypeLib(library, const_cast<wchar_t*>(SystemText(registeredPath.c_str())),
                                 const_cast<wchar_t*>(SystemText(helpDirectory.c_str())));
        return FAILED(status) ? status : RegisterNeutralLocale(*attributes, path);
    });
}

HRESULT CZephSelectionModule::UnregisterTypeLibrary() noexcept {
    return WithTypeLibrary(this, [](ITypeLib* library, const std::u16string&) {
        CLibraryAttributes attributes(library);
        const HRESULT status = attributes.Read();
        if (FAILED(status)) {
            return status;
        }
        UnregisterNeutralLocale(*attributes);
        return UnRegisterTypeLib(attributes->guid, attributes->wMajorVerNum,
                                 attributes->wMinorVerNum, attributes->lcid, attributes->syskind);
    });
}

} // namespace zeph::detail
