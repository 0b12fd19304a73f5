#pragma once

#include "runtime/registry/RegistryTree.h"

#include <ZephSelection/platform/Status.h>

#include <chrono>
#include <functional>
#include <string>

namespace zeph::detail {

/// The registry's persistent store: one data file, "registry", in a folder of its own, with a
/// lock file, "registry.lock", beside it. Every change rewrites the data file through a
/// temporary file in the same folder that is flushed to disk and renamed over it, so that a
/// reader or a crash sees the old content or the new, never a mix; changes are serialised
/// across processes by an exclusive lock on the lock file. The store writes only those
/// fixed names inside its folder: nothing read from it chooses a file, and it opens nothing
/// there but regular files, without waiting (a named pipe in a file's place is refused, not
/// waited on). Reading and updating raise `std::bad_alloc` when memory runs out, leaving the
/// data file as it was; every failure they return is described by `LastRegistryStoreFailure`.
class CRegistryStore {
public:
    /// A store kept in `folder` (a path in the system's narrow encoding).
    explicit CRegistryStore(std::string location) : folder(std::move(location)) {}

    /// The folder of the user's store: $ZEPH_REGISTRY when it is set and not empty, else
    /// "ZephSelection/registry" in $XDG_DATA_HOME when that is an absolute path, else in
    /// "$HOME/.local/share" (the home folder from the user database when $HOME is unset).
    /// Returns HRESULT_REGISTRY_IO_FAILED when no home folder can be found.
    static HRESULT DefaultFolder(std::string& folder);

    /// The folder the store lives in.
    const std::string& Folder() const noexcept { return folder; }

    /// Reads the store's content into `tree`; a store whose folder or data file does not
    /// exist yet is empty. Returns S_OK, HRESULT_REGISTRY_CORRUPT for a corrupt data file,
    /// HRESULT_REGISTRY_IO_FAILED when the file cannot be read. `tree` is unchanged on
    /// failure.
    HRESULT Read(CRegistryTree& tree) const;

    /// Applies `change` to the current content under the store's lock and stores the result.
    /// Creates the folder when it is missing. When `change` returns a failure status nothing
    /// is written and that status is returned; content that `change` did not alter (no value
    /// added, removed or given other data, see `CRegistryTree::Revision`) is not rewritten, so such
    /// a change succeeds also on a store that cannot be written (a read-only folder or file
    /// system). Returns the failure statuses of `Read`, or HRESULT_REGISTRY_IO_FAILED when the
    /// folder, the lock or the new file cannot be had, or when the lock file or data file is not a
    /// regular file. Waits for another process's lock at most `LockWait()`, then returns
    /// HRESULT_REGISTRY_LOCK_TIMEOUT, its failure naming the lock file, with nothing read or
    /// written.
    HRESULT Update(const std::function<HRESULT(CRegistryTree&)>& change) const;

    /// How long `Update` waits for a lock that another process holds: the number of seconds
    /// in $ZEPH_REGISTRY_LOCK_TIMEOUT when it is a decimal number of at least 0 (fractions
    /// allowed), else 30 seconds.
    static std::chrono::milliseconds LockWait() noexcept;

private:
    std::string folder;
};

/// Why the last `CRegistryStore::Read`, `Update` or `DefaultFolder` called on this thread
/// failed, in words for a person: the store's folder, the file concerned and the system's
/// reason ("... registry: No space left on device", "... registry: not a regular file",
/// "... registry: corrupt at line 3"), zero-terminated and cut short past 4 KiB. Empty after
/// one that succeeded. The text belongs to the thread and changes with its next such call.
const char* LastRegistryStoreFailure() noexcept;

/// Empties `LastRegistryStoreFailure` for this thread, before an operation that may fail
/// before it reaches the store.
void ClearRegistryStoreFailure() noexcept;

} // namespace zeph::detail
