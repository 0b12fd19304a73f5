#include "runtime/system/ModulePath.h"

#include <ZephSelection/platform/Utf8.h>

#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <new>
#include <string>

#include <dlfcn.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace zeph::detail {

namespace {

// True when `name` is the file `inode` on the device `major`:`minor`.
bool NamesFile(const std::string& name, unsigned major, unsigned minor,
               std::uintmax_t inode) noexcept {
    struct stat status {};
    return ::stat(name.c_str(), &status) == 0 && status.st_dev == makedev(major, minor) &&
           status.st_ino == inode;
}

// The file the kernel has mapped at `address`, by its absolute name; empty when the list of
// mappings cannot be read or names no file there.
std::string MappedFileName(const void* address) {
    std::ifstream maps("/proc/self/maps");
    const auto target = reinterpret_cast<std::uintptr_t>(address);
    std::string line;
    while (std::getline(maps, line)) {
        std::uintptr_t start = 0;
        std::uintptr_t end = 0;
        unsigned major = 0;
        unsigned minor = 0;
        std::uintmax_t inode = 0;
        int nameAt = 0;
        // "start-end permissions offset major:minor inode", then the name after spaces.
        if (std::sscanf(line.c_str(), "%" SCNxPTR "-%" SCNxPTR " %*s %*s %x:%x %ju %n", &start,
                        &end, &major, &minor, &inode, &nameAt) != 5 ||
            target < start || target >= end) {
            continue;
        }
        const std::string name = line.substr(static_cast<std::size_t>(nameAt));
        if (name.empty() || name.front() != '/') {
            return {};
        }
        // The list shows a line break in a name as "\012" and a backslash as itself, so a
        // name holding that text reads the same; the file's identity tells the two apart.
        std::string unescaped;
        for (std::size_t at = 0; at < name.size(); ++at) {
            const bool lineBreak = name.compare(at, 4, "\\012") == 0;
            unescaped.push_back(lineBreak ? '\n' : name[at]);
            at += lineBreak ? 3 : 0;
        }
        return unescaped == name || NamesFile(name, major, minor, inode) ? name : unescaped;
    }
    return {};
}

// The loader records a module by the name it was opened with, which may be relative to the
// folder that was current then; the program itself may be recorded with no name at all. The
// mapping list names the file absolutely, also after the current folder has changed, and is
// searched at the module's base address, which its headers are mapped to from the file (its
// zero-filled data may lie in a mapping of no file). The current folder is the last resort,
// for systems without that list.
DWORD AbsoluteModuleName(const Dl_info& info, std::string& path) {
    const char* recorded = info.dli_fname;
    if (recorded == nullptr || *recorded == '\0') {
        char link[PATH_MAX];
        const ssize_t length = ::readlink("/proc/self/exe", link, sizeof link);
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
    path = MappedFileName(info.dli_fbase);
    if (!path.empty()) {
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
        error = AbsoluteModuleName(info, narrow);
        if (error != ERROR_SUCCESS) {
            return 0;
        }
        if (!Utf16FromUtf8(narrow, path, UtfPolicy::Strict)) {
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
    if (path.size() < size) {
        path.copy(buffer, path.size());
        buffer[path.size()] = u'\0';
        return static_cast<DWORD>(path.size());
    }
    path.copy(buffer, size - 1);
    buffer[size - 1] = u'\0';
    error = ERROR_INSUFFICIENT_BUFFER;
    return size;
}

} // namespace zeph::detail
