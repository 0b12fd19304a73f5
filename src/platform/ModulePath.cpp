/*
 * Finds the path of the module that holds a given address and copies it to the caller's UTF-16
 * buffer, cut short if it does not fit. The loader's name is first made absolute, then converted
 * from UTF-8, then copied. Failures, including exhausted memory, come back as codes in `error`.
 */
#include "platform/ModulePath.h"

#include "platform/TextConversion.h"

#include <cerrno>
#include <new>
#include <string>

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

namespace zeph::detail {

namespace {

// The loader records a module by the name it was opened with, which may be relative to the
// folder that was current then; the program itself may be recorded with no name at all.
DWORD AbsoluteModuleName(const char* recorded, std::string& path) {
    if (recorded == nullptr || *recorded == '\0') {
        char link[PATH_MAX];
        const ssize_t length = ::readlink("/proc/self/exe", link, sizeof link);
        // readlink adds no terminator and cuts a long target silently, so a completely filled
        // buffer counts as a failure.
        if (length <= 0 || static_cast<std::size_t>(length) >= sizeof link) {
            return ERROR_MOD_NOT_FOUND;
        }
        path.assign(link, static_cast<std::size_t>(length));
        return ERROR_SUCCESS;
    }
    std::string name(recorded);
    if (name.front() == '/') {
        path = std::move(name);
        return ERROR_SUCCESS;
    }
    char folder[PATH_MAX];
    if (::getcwd(folder, sizeof folder) == nullptr) {
        return errno != 0 ? static_cast<DWORD>(errno) : ERROR_MOD_NOT_FOUND;
    }
    while (name.starts_with("./")) {
        name.erase(0, 2);
    }
    path = folder;
    // The root folder already ends in a slash; others need one.
    if (path.back() != '/') {
        path.push_back('/');
    }
    path += name;
    return ERROR_SUCCESS;
}

} // namespace

DWORD ModuleFileName(const void* address, char16_t* buffer, DWORD size, DWORD& error) noexcept {
    error = ERROR_SUCCESS;
    Dl_info info{};
    if (address == nullptr || ::dladdr(address, &info) == 0) {
        error = ERROR_MOD_NOT_FOUND;
        return 0;
    }
    std::u16string path;
    try {
        std::string narrow;
        error = AbsoluteModuleName(info.dli_fname, narrow);
        if (error != ERROR_SUCCESS) {
            return 0;
        }
        if (!Utf8ToUtf16(narrow, path)) {
            error = ERROR_NO_UNICODE_TRANSLATION;
            return 0;
        }
    } catch (const std::bad_alloc&) {
        error = ERROR_OUTOFMEMORY;
        return 0;
    }
    if (size == 0) {
        error = ERROR_INSUFFICIENT_BUFFER;
        return 0;
    }
    // Strictly less, to leave room for the terminator: a path of 10 units needs a size of 11.
    if (path.size() < size) {
        path.copy(buffer, path.size());
        buffer[path.size()] = u'\0';
        return static_cast<DWORD>(path.size());
    }
    // Zero was turned away above, so size - 1 cannot wrap. With size 10, a path of 10 units yields
    // 9 and a terminator, and the return value 10 equals the size.
    path.copy(buffer, size - 1);
    buffer[size - 1] = u'\0';
    error = ERROR_INSUFFICIENT_BUFFER;
    return size;
}

} // namespace zeph::detail
