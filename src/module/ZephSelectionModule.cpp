#include "module/ZephSelectionModule.h"

#include "module/TypeLibraryDescription.h"
#include "runtime/ModulePath.h"

#include <algorithm>
#include <array>
#include <new>

namespace zeph::detail {

namespace {

// The class-object map: each entry would name a class and make its class object. The module
// serves no class, so the map is empty and every request is refused.
struct CClassMapEntry {
    const CLSID* classId;
    HRESULT (*getClassObject)(const IID& interfaceId, LPVOID* object);
};
constexpr std::array<CClassMapEntry, 0> kClassMap{};

// Where the file name begins in `path`: after its last folder separator ("\\", "/" or the
// drive's ":"), or at 0 when it has none.
std::size_t FileNameStart(std::u16string_view path) noexcept {
    const std::size_t last = path.find_last_of(u"\\/:");
    return last == std::u16string_view::npos ? 0 : last + 1;
}

} // namespace

CZephSelectionModule::CZephSelectionModule() noexcept : libraryId(detail::kZephSelectionLibraryId) {
    initFailed = FAILED(classMapSection.Init());
}

LONG CZephSelectionModule::Lock() noexcept {
    return ++lockCount;
}

LONG CZephSelectionModule::Unlock() noexcept {
    return --lockCount;
}

LONG CZephSelectionModule::GetLockCount() const noexcept {
    return lockCount.load();
}

BOOL CZephSelectionModule::DllMain(DWORD reason) noexcept {
    return reason == DLL_PROCESS_ATTACH && initFailed ? FALSE : TRUE;
}

HRESULT CZephSelectionModule::DllGetClassObject(const CLSID& classId, const IID& interfaceId,
                                                LPVOID* object) noexcept {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    classMapSection.Lock();
    const auto entry = std::find_if(kClassMap.begin(), kClassMap.end(),
                                    [&](const CClassMapEntry& e) { return *e.classId == classId; });
    const HRESULT status = entry != kClassMap.end() ? entry->getClassObject(interfaceId, object)
                                                    : CLASS_E_CLASSNOTAVAILABLE;
    classMapSection.Unlock();
    return status;
}

HRESULT CZephSelectionModule::DllCanUnloadNow() const noexcept {
    return GetLockCount() == 0 ? S_OK : S_FALSE;
}

HRESULT CZephSelectionModule::ModulePath(const void* addressInModule, char16_t* buffer,
                                         std::size_t& length) noexcept {
    DWORD error = ERROR_SUCCESS;
    length = detail::ModuleFileName(addressInModule, buffer, kMaxPath, error);
    if (length == 0) {
        // A failure without an error code must still be reported as a failure.
        return error != ERROR_SUCCESS ? HRESULT_FROM_WIN32(error) : E_FAIL;
    }
    if (length == kMaxPath) {
        return HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
    }
    return S_OK;
}

bool CZephSelectionModule::UseTypeLibraryFileName(char16_t* buffer, std::size_t length) noexcept {
    // The extension is the file name's last "." onwards; a "." in a folder name is not.
    const std::size_t nameStart = FileNameStart(std::u16string_view(buffer, length));
    std::size_t extension = length;
    for (std::size_t i = length; i > nameStart; --i) {
        if (buffer[i - 1] == u'.') {
            extension = i - 1;
            break;
        }
    }
    constexpr std::u16string_view kTlb = u".tlb";
    if (extension + kTlb.size() + 1 > kMaxPath) {
        return false;
    }
    kTlb.copy(buffer + extension, kTlb.size());
    buffer[extension + kTlb.size()] = u'\0';
    return true;
}

std::u16string CZephSelectionModule::HelpDirectory(const std::u16string& path) {
    return path.substr(0, FileNameStart(path));
}

} // namespace zeph::detail
