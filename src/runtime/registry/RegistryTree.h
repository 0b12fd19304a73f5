#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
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

    /// The number of values.
    std::size_t Count() const noexcept { return entries.size(); }

    /// Calls `visit` with every value, ordered by key path and name, without copying any.
    void ForEachValue(const std::function<void(const CRegistryValue&)>& visit) const;

    /// A number that changes whenever the content changes: a value added, removed, or given
    /// other data. Setting a value to the data it holds (whatever the spelling of its key and
    /// name) leaves it as it is, so a caller tells whether a series of edits changed anything
    /// without keeping a copy of the tree to compare with.
    std::uint64_t Revision() const noexcept { return revision; }

    /// True when both trees hold the same values: keys and names equal without regard to
    /// case, data equal exactly.
    friend bool operator==(const CRegistryTree& left, const CRegistryTree& right);

private:
    std::map<std::u16string, CRegistryValue> entries;
    std::uint64_t revision = 0;
};

/// True when `left` and `right` are equal without regard to ASCII letter case, as the tree
/// compares key paths and value names.
bool EqualIgnoringRegistryCase(std::u16string_view left, std::u16string_view right) noexcept;

/// True when `key` is a valid key path for `CRegistryTree::SetValue`.
bool IsValidRegistryKey(std::u16string_view key) noexcept;

/// The key path made of `components` joined by "\\" (the components are not checked; see
/// `IsValidRegistryKey`). Raises `std::bad_alloc` when memory runs out.
std::u16string RegistryKeyPath(std::initializer_list<std::u16string_view> components);

} // namespace zeph::detail
