#pragma once

#include <ZephSelection/platform/Status.h>

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zeph::detail {

/// One named value of a key, with the spelling it was written with.
struct CRegistryValue {
    /// The key path: components joined by "\".
    std::u16string key;
    /// The value's name; empty for the key's default value.
    std::u16string name;
    std::u16string data;
};

/// The registry's content held in memory: string values addressed by a key path and a value
/// name, both compared without regard to ASCII letter case, as the platform's registry
/// compares them. A key exists while it or a key below it holds a value, so deleting the
/// last value below a key removes the key too and no empty key is ever left behind. Every
/// operation that builds strings raises `std::bad_alloc` when memory runs out.
class CRegistryTree {
public:
    /// Sets value `name` of key `key` to `data`, creating the key. A key path is one or more
    /// components of 1 to 255 code units joined by "\", without "\" or a zero code unit in a
    /// component; a name has at most 16383 code units and no zero code unit. Returns false,
    /// changing nothing, for an invalid key path or name.
    bool SetValue(std::u16string_view key, std::u16string_view name, std::u16string_view data);

    /// The data of value `name` of key `key`, or null when there is none. The pointer is
    /// valid until the tree next changes.
    const std::u16string* FindValue(std::u16string_view key, std::u16string_view name) const;

    /// True when key `key` exists.
    bool HasKey(std::u16string_view key) const;

    /// The names of the keys directly below `key`, each once, in case-insensitive order.
    std::vector<std::u16string> SubkeyNames(std::u16string_view key) const;

    /// Removes key `key` with all its values and every key below it. Returns the number of
    /// values removed.
    std::size_t DeleteKey(std::u16string_view key);

    /// Every value, ordered by key path and name.
    std::vector<CRegistryValue> Values() const;

    /// True when both trees hold the same values: keys and names equal without regard to
    /// case, data equal exactly.
    friend bool operator==(const CRegistryTree& left, const CRegistryTree& right);

private:
    std::map<std::u16string, CRegistryValue> entries;
};

/// True when `left` and `right` are equal without regard to ASCII letter case, as the tree
/// compares key paths and value names.
bool EqualIgnoringRegistryCase(std::u16string_view left, std::u16string_view right) noexcept;

/// True when `key` is a valid key path for `CRegistryTree::SetValue`.
bool IsValidRegistryKey(std::u16string_view key) noexcept;

/// The text form of `tree` that the store keeps in its data file.
std::string WriteRegistryText(const CRegistryTree& tree);

/// Reads the text form written by `WriteRegistryText` into `tree`. Returns S_OK or, for text
/// that is truncated, altered or not of that form, HRESULT_REGISTRY_CORRUPT with `tree`
/// unchanged.
HRESULT ReadRegistryText(std::string_view text, CRegistryTree& tree);

/// The registry's persistent store: one data file, "registry", in a folder of its own, with a
/// lock file, "registry.lock", beside it. Every change rewrites the data file through a
/// temporary file in the same folder that is flushed to disk and renamed over it, so that a
/// reader or a crash sees the old content or the new, never a mix; changes are serialised
/// across processes by an exclusive lock on the lock file. The store writes only those
/// fixed names inside its folder: nothing read from it chooses a file. Reading and updating
/// raise `std::bad_alloc` when memory runs out, leaving the data file as it was.
class CRegistryStore {
public:
    /// A store kept in `folder` (a path in the system's narrow encoding).
    explicit CRegistryStore(std::string folder) : folder(std::move(folder)) {}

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
    /// is written and that status is returned; content that `change` left as it was is not
    /// rewritten. Returns the failure statuses of `Read`, or HRESULT_REGISTRY_IO_FAILED when
    /// the folder, the lock or the new file cannot be had.
    HRESULT Update(const std::function<HRESULT(CRegistryTree&)>& change) const;

private:
    std::string folder;
};

} // namespace zeph::detail
