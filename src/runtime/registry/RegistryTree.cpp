#include "runtime/registry/RegistryTree.h"

#include <algorithm>
#include <utility>

namespace zeph::detail {

namespace {

constexpr std::size_t kMaxKeyComponent = 255;
constexpr std::size_t kMaxValueName = 16383;
char16_t Fold(char16_t unit) noexcept {
    return unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - u'a' + u'A') : unit;
}

std::u16string Folded(std::u16string_view text) {
    std::u16string folded(text);
    for (char16_t& unit : folded) {
        unit = Fold(unit);
    }
    return folded;
}

bool IsValidValueName(std::u16string_view name) noexcept {
    return name.size() <= kMaxValueName && name.find(u'\0') == std::u16string_view::npos;
}

// The map orders a key's own values ("KEY\0NAME") apart from the keys below it ("KEY\...").
std::u16string EntryKey(std::u16string_view key, std::u16string_view name) {
    std::u16string entry = Folded(key);
    entry.push_back(u'\0');
    entry += Folded(name);
    return entry;
}

template <typename Map>
auto PrefixRange(Map& entries, const std::u16string& prefix) {
    auto first = entries.lower_bound(prefix);
    auto last = first;
    while (last != entries.end() && last->first.starts_with(prefix)) {
        ++last;
    }
    return std::pair{first, last};
}

} // namespace

bool EqualIgnoringRegistryCase(std::u16string_view left, std::u16string_view right) noexcept {
    return std::equal(left.begin(), left.end(), right.begin(), right.end(),
                      [](char16_t a, char16_t b) { return Fold(a) == Fold(b); });
}

bool IsValidRegistryKey(std::u16string_view key) noexcept {
    if (key.empty()) {
        return false;
    }
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = key.find(u'\\', start);
        const std::u16string_view component =
            key.substr(start, end == std::u16string_view::npos ? key.npos : end - start);
        if (component.empty() || component.size() > kMaxKeyComponent ||
            component.find(u'\0') != std::u16string_view::npos) {
            return false;
        }
        if (end == std::u16string_view::npos) {
            return true;
        }
        start = end + 1;
    }
}

bool CRegistryTree::SetValue(std::u16string_view key, std::u16string_view name,
                             std::u16string_view data) {
    if (!IsValidRegistryKey(key) || !IsValidValueName(name)) {
        return false;
    }
    std::u16string entry = EntryKey(key, name);
    const auto found = entries.find(entry);
    if (found == entries.end() || found->second.data != data) {
        ++revision;
    }
    CRegistryValue value{std::u16string(key), std::u16string(name), std::u16string(data)};
    entries.insert_or_assign(std::move(entry), std::move(value));
    return true;
}

const std::u16string* CRegistryTree::FindValue(std::u16string_view key,
                                               std::u16string_view name) const {
    const auto found = entries.find(EntryKey(key, name));
    return found != entries.end() ? &found->second.data : nullptr;
}

bool CRegistryTree::HasKey(std::u16string_view key) const {
    if (!IsValidRegistryKey(key)) {
        return false;
    }
    std::u16string prefix = Folded(key);
    for (const char16_t separator : {u'\0', u'\\'}) {
        prefix.push_back(separator);
        const auto found = entries.lower_bound(prefix);
        if (found != entries.end() && found->first.starts_with(prefix)) {
            return true;
        }
        prefix.pop_back();
    }
    return false;
}

std::vector<std::u16string> CRegistryTree::SubkeyNames(std::u16string_view key) const {
    std::vector<std::u16string> names;
    if (!IsValidRegistryKey(key)) {
        return names;
    }
    const std::u16string prefix = Folded(key) + u'\\';
    const auto [first, last] = PrefixRange(entries, prefix);
    // The entries of one subkey need not be adjacent: "B\C" sorts after "B1", since "\"
    // sorts after digits and the folded letters. Collecting by folded name gives each subkey
    // once.
    std::map<std::u16string, std::u16string> subkeys;
    for (auto it = first; it != last; ++it) {
        const std::u16string& spelled = it->second.key;
        const std::size_t end = spelled.find(u'\\', prefix.size());
        std::u16string name =
            spelled.substr(prefix.size(), end == spelled.npos ? spelled.npos : end - prefix.size());
        subkeys.try_emplace(Folded(name), std::move(name));
    }
    names.reserve(subkeys.size());
    for (auto& subkey : subkeys) {
        names.push_back(std::move(subkey.second));
    }
    return names;
}

std::size_t CRegistryTree::DeleteKey(std::u16string_view key) {
    if (!IsValidRegistryKey(key)) {
        return 0;
    }
    std::size_t removed = 0;
    std::u16string prefix = Folded(key);
    for (const char16_t separator : {u'\0', u'\\'}) {
        prefix.push_back(separator);
        const auto [first, last] = PrefixRange(entries, prefix);
        removed += static_cast<std::size_t>(std::distance(first, last));
        entries.erase(first, last);
        prefix.pop_back();
    }
    if (removed > 0) {
        ++revision;
    }
    return removed;
}

void CRegistryTree::ForEachValue(const std::function<void(const CRegistryValue&)>& visit) const {
    for (const auto& entry : entries) {
        visit(entry.second);
    }
}

bool operator==(const CRegistryTree& left, const CRegistryTree& right) {
    return left.entries.size() == right.entries.size() &&
           std::equal(left.entries.begin(), left.entries.end(), right.entries.begin(),
                      [](const auto& a, const auto& b) {
                          return a.first == b.first && a.second.data == b.second.data;
                      });
}

std::u16string RegistryKeyPath(std::initializer_list<std::u16string_view> components) {
    std::u16string path;
    bool first = true;
    for (const std::u16string_view component : components) {
        if (!first) {
            path.push_back(u'\\');
        }
        path += component;
        first = false;
    }
    return path;
}

} // namespace zeph::detail
