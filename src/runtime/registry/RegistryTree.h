#pragma once

#include <ZephSelection/platform/Status.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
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

/// Appends `text` escaped to `out`: printable ASCII other than "%" stands for itself, every
/// other code unit is "%" and four upper-case hexadecimal digits.
void AppendRegistryEscaped(std::string& out, std::u16string_view text);

/// Reverses `AppendRegistryEscaped` into `out`. Returns false for a field that no escaping
/// gives (a control character, a short or lower-case escape).
bool UnescapeRegistryField(std::string_view field, std::u16string& out);

/// The registry's content held in memory: string values addressed by a key path and a value
/// name, both compared without regard to ASCII letter case, as the platform's registry
/// compares them. A key exists while it or a key below it holds a value, so deleting the
/// last value below a key removes the key too and no empty key is ever left behind. Every
/// operation that builds strings raises `std::bad_alloc` when memory runs out.
///
/// Each value is kept as one line of the text form ("key", "name" and "data" escaped and
/// separated by tabs, see `AppendRegistryEscaped`), in a text of its own or in the text it
/// was read from (see `AdoptRegistryText`), and the tree is a sorted array of those lines'
/// positions: 8 bytes per value beside the text, which is written out again as it stands.
class CRegistryTree {
public:
    /// Sets value `name` of key `key` to `data`, creating the key. A key path is one or more
    /// components of 1 to 255 code units joined by "\", without "\" or a zero code unit in a
    /// component; a name has at most 16383 code units and no zero code unit. Returns false,
    /// changing nothing, for an invalid key path or name.
    bool SetValue(std::u16string_view key, std::u16string_view name, std::u16string_view data);

    /// The data of value `name` of key `key`, or nothing when there is none.
    std::optional<std::u16string> FindValue(std::u16string_view key,
                                            std::u16string_view name) const;

    /// True when key `key` exists.
    bool HasKey(std::u16string_view key) const;

    /// The names of the keys directly below `key`, each once, in case-insensitive order.
    std::vector<std::u16string> SubkeyNames(std::u16string_view key) const;

    /// Removes key `key` with all its values and every key below it. Returns the number of
    /// values removed.
    std::size_t DeleteKey(std::u16string_view key);

    /// The number of values.
    std::size_t Count() const noexcept { return lines.size(); }

    /// Calls `visit` with every value, ordered by key path and name. The value passed is
    /// valid during the call only.
    void ForEachValue(const std::function<void(const CRegistryValue&)>& visit) const;

    /// Calls `visit` with every value's line of the text form (escaped, without its line
    /// break), ordered by key path and name, without copying any. Stops at the first call
    /// that returns false and returns false then, else true.
    bool ForEachLine(const std::function<bool(std::string_view)>& visit) const;

    /// A number that changes whenever the content changes: a value added, removed, or given
    /// other data. Setting a value to the data it holds (whatever the spelling of its key and
    /// name) leaves it as it is, so a caller tells whether a series of edits changed anything
    /// without keeping a copy of the tree to compare with.
    std::uint64_t Revision() const noexcept { return revision; }

    /// True when both trees hold the same values: keys and names equal without regard to
    /// case, data equal exactly.
    friend bool operator==(const CRegistryTree& left, const CRegistryTree& right);

    /// Reads `text`, the text form, into `tree`, which keeps `text` as the storage of its
    /// values; see RegistryText.h.
    friend HRESULT AdoptRegistryText(std::string text, CRegistryTree& tree,
                                     std::size_t* corruptLine);

private:
    // Where one value's line begins. Positions below `read.size()` are in `read`, the others
    // in `added` (shifted by `read.size()`). Every line ends in a line break, and its fields
    // are told apart by their tabs, which escaping leaves to the separators alone.
    struct LineSpan {
        std::size_t start;
    };

    // The text from `line` to the end of the storage that holds it.
    std::string_view From(const LineSpan& line) const noexcept;
    std::string_view Text(const LineSpan& line) const noexcept;
    std::string_view Key(const LineSpan& line) const noexcept;
    std::string_view Name(const LineSpan& line) const noexcept;
    std::string_view Data(const LineSpan& line) const noexcept;
    // The index of the first line whose entry text (see RegistryTree.cpp) does not sort
    // before `entry`.
    std::size_t LowerBound(std::u16string_view entry) const;
    // True when line `index` exists and holds the value of entry text `entry`.
    bool Holds(std::size_t index, std::u16string_view entry) const noexcept;
    // Negative, zero or positive as `left` sorts before, with or after `right`.
    int CompareLines(const LineSpan& left, const LineSpan& right) const noexcept;
    // The lines whose key path and name, folded and joined by a zero code unit, begin with
    // `prefix` (folded).
    std::pair<std::size_t, std::size_t> PrefixRange(std::u16string_view prefix) const;
    // The bytes `line` takes in `added`.
    std::size_t AddedBytes(const LineSpan& line) const noexcept;
    // Notes that lines no longer listed took `bytes` of `added`, and compacts `added` once
    // most of it is such lines.
    void Release(std::size_t bytes);

    // The text read (see `AdoptRegistryText`), and the lines set since, one after another.
    std::string read;
    std::string added;
    // The bytes of `added` that lines still in use take.
    std::size_t addedInUse = 0;
    // Ordered by key path and name, folded and joined by a zero code unit.
    std::vector<LineSpan> lines;
    std::uint64_t revision = 0;
};

/// True when `left` and `right` are equal without regard to ASCII letter case, as the tree
/// compares key paths and value names.
bool EqualIgnoringRegistryCase(std::u16string_view left, std::u16string_view right) noexcept;

/// True when `key` is a valid key path for `CRegistryTree::SetValue`.
bool IsValidRegistryKey(std::u16string_view key) noexcept;

/// True when `name` is a valid value name for `CRegistryTree::SetValue`.
bool IsValidRegistryValueName(std::u16string_view name) noexcept;

/// The key path made of `components` joined by "\\" (the components are not checked; see
/// `IsValidRegistryKey`). Raises `std::bad_alloc` when memory runs out.
std::u16string RegistryKeyPath(std::initializer_list<std::u16string_view> components);

} // namespace zeph::detail
