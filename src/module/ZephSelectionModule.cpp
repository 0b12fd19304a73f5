#include "module/ZephSelectionModule.h"

#include "module/TypeLibraryDescription.h"
#include "runtime/system/ModulePath.h"

#include <new>

namespace zeph::detail {

namespace {

// Where the file name begins in `path`: after its last folder separator ("\\", "/" or the
// drive's ":"), or at 0 when it has none.
std::size_t FileNameStart(std::u16string_view path) noexcept {
    const std::size_t last = path.find_last_of(u"\\/:");
    return last == std::u16string_view::npos ? 0 : last + 1;
}

} // namespace

CZephSelectionModule::CZephSelectionModule() noexcept
    : libraryId(detail::kZephSelectionLibraryId) {}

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
