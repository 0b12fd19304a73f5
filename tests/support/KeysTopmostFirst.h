#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace zeph::test {

/// The plain answer a pick or a selection over stacked items is checked against: the keys of
/// the items whose shape `matches` accepts, topmost (greatest position) first and, at equal
/// positions, the greater key first; only the first of them when `topmostOnly`. `items` is a
/// map from key to an item with a `shape` pointer and an `std::int64_t position`.
template <class Items, class Matches>
std::vector<typename Items::key_type> KeysTopmostFirst(const Items& items, bool topmostOnly,
                                                       Matches&& matches) {
    using Key = typename Items::key_type;
    std::vector<std::pair<std::int64_t, Key>> found;
    for (const auto& [key, item] : items) {
        if (matches(*item.shape)) {
            found.emplace_back(item.position, key);
        }
    }
    std::sort(found.rbegin(), found.rend());
    std::vector<Key> keys;
    for (const auto& entry : found) {
        keys.push_back(entry.second);
        if (topmostOnly) {
            break;
        }
    }
    return keys;
}

} // namespace zeph::test
