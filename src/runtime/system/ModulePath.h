#pragma once

#include <ZephSelection/platform/Status.h>

namespace zeph::detail {

/// Writes the absolute path of the module file (shared library or program) that contains
/// `address` into `buffer` as zero-terminated UTF-16, as the platform's module-file-name
/// service does: returns the path's length in code units when it fits with its terminator;
/// when it does not, writes the first `size - 1` code units and a terminator, returns `size`
/// and sets `error` to ERROR_INSUFFICIENT_BUFFER. Returns 0 with `error` set when the path
/// cannot be had: ERROR_MOD_NOT_FOUND for an address in no module, ERROR_OUTOFMEMORY,
/// ERROR_NO_UNICODE_TRANSLATION for a path that is not UTF-8, or the system's error when the
/// current folder cannot be read (only for a module loaded by a relative path, on a system
/// without the kernel's list of mappings). A module loaded by a relative path keeps its
/// file's path after the current folder changes. `error` is ERROR_SUCCESS after a path that
/// fits. `buffer` must hold `size` code units.
DWORD ModuleFileName(const void* address, char16_t* buffer, DWORD size, DWORD& error) noexcept;

} // namespace zeph::detail
