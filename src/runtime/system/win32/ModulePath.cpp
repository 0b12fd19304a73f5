#include "runtime/system/ModulePath.h"

#include "runtime/system/win32/WideText.h"

#include <windows.h>

namespace zeph::detail {

DWORD ModuleFileName(const void* address, char16_t* buffer, DWORD size, DWORD& error) noexcept {
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCWSTR>(address), &module)) {
        error = GetLastError();
        return 0;
    }
    const DWORD length = GetModuleFileNameW(module, SystemBuffer(buffer), size);
    if (length == 0) {
        error = GetLastError();
        return 0;
    }
    if (length == size) {
        // A path that does not fit comes back cut to `size` units; some versions of the
        // system leave it unterminated, so the last unit becomes the terminator here.
        buffer[size - 1] = u'\0';
        error = ERROR_INSUFFICIENT_BUFFER;
        return size;
    }
    error = ERROR_SUCCESS;
    return length;
}

} // namespace zeph::detail
