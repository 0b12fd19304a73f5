#include "runtime/registry/RegistryTree.h"

#include "platform/Characters.h"

#include <algorithm>
#include <new>
#include <utility>

namespace zeph::detail {

namespace {

constexpr std::size_t kMaxKeyComponent = 255;
constexpr std::size_t kMaxValueName = 16383;
// `added` is compacted once the lines no longer in use take more than this share of it (and
// it is larger than a page), so that repeated edits keep it in proportion to the content.
constexpr std::size_t kCompactionFloor = 4096;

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

// The lines are ordered by this text: the key path, a zero code unit and the name, folded.
// A key's own values ("KEY\0NAME") thereby sort apart from the keys below it ("KEY\...").
std::u16string EntryKey(std::u16string_view key, std::u16string_view name) {
    std::u16string entry = Folded(key);
    entry.push_back(u'\0');
    entry += Folded(name);
    return entry;
}

// The folded code units of a line's key path, a zero code unit and its name, decoded one at a
// time from the escaped fields (which the tree holds only as `AppendRegistryEscaped` makes
// them), so that lines compare without being decoded whole.
class CEntryUnits {
public:
    CEntryUnits(std::string_view escapedKey, std::string_view escapedName) noexcept
        : field(escapedKey), name(escapedName) {}

    // The next unit, or false after the last one.
    bool Next(char16_t& unit) noexcept {
        if (at == field.size()) {
            if (inName) {
                return false;
            }
            inName = true;
            field = name;
            at = 0;
            unit = u'\0';
            return true;
        }
        if (field[at] != '%') {
            unit = Fold(static_cast<char16_t>(field[at]));
            ++at;
            return true;
        }
        unsigned value = 0;
        for (std::size_t k = 1; k <= 4; ++k) {
            value = (value << 4) | static_cast<unsigned>(HexDigitValue(field[at + k], true));
        }
        unit = Fold(static_cast<char16_t>(value));
        at += 5;
        return true;
    }

private:
    std::string_view field;
    std::string_view name;
    std::size_t at = 0;
    bool inName = false;
};

// Compares a line's entry text with `probe`, an entry text as `EntryKey` makes it (or the
// beginning of one): negative, zero or positive as the line's sorts before, equal to or after
// it. With `asPrefix`, a line whose entry text begins with `probe` counts as equal.
int CompareEntry(CEntryUnits units, std::u16string_view probe, bool asPrefix) noexcept {
    char16_t unit = 0;
    for (const char16_t wanted : probe) {
        if (!units.Next(unit)) {
            return -1;
        }
        if (unit != wanted) {
            return unit < wanted ? -1 : 1;
        }
    }
    return asPrefix || !units.Next(unit) ? 0 : 1;
}

// Compares the units of two lines (or fields) as `CompareEntry` compares one with a probe.
int CompareUnits(CEntryUnits left, CEntryUnits right) noexcept {
    char16_t unitLeft = 0;
    char16_t unitRight = 0;
    for (;;) {
        const bool moreLeft = left.Next(unitLeft);
        const bool moreRight = right.Next(unitRight);
        if (!moreLeft || !moreRight) {
            return moreLeft ? 1 : moreRight ? -1 : 0;
        }
        if (unitLeft != unitRight) {
            return unitLeft < unitRight ? -1 : 1;
        }
    }
}

} // namespace

void AppendRegistryEscaped(std::string& out, std::u16string_view text) {
    for (const char16_t unit : text) {
        if (unit >= 0x20 && unit <= 0x7E && unit != u'%') {
            out.push_back(static_cast<char>(unit));
        } else {
            out.push_back('%');
            for (int shift = 12; shift >= 0; shift -= 4) {
                out.push_back(kUpperHexDigits[(unit >> shift) & 0xF]);
            }
        }
    }
}

bool UnescapeRegistryField(std::string_view field, std::u16string& out) {
    out.clear();
    for (std::size_t i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (c != '%') {
            if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) {
                return false;
            }
            out.push_back(static_cast<char16_t>(c));
            continue;
        }
        if (field.size() - i < 5) {
            return false;
        }
        unsigned value = 0;
        for (std::size_t k = 1; k <= 4; ++k) {
            // Only upper-case digits: the writer makes no other, so any other is corruption.
            const int digit = HexDigitValue(field[i + k], true);
            if (digit < 0) {
                return false;
            }
            value = (value << 4) | static_cast<unsigned>(digit);
        }
        out.push_back(static_cast<char16_t>(value));
        i += 4;
    }
    return true;
}

bool EqualIgnoringRegistryCase(std::u16string_view left, std::u16string_view right) noexcept {
    return std::equal(left.begin(), left.end(), right.begin(), right.end(),
                      [](char16_t a, char16_t b) { return Fold(a) == Fold(b); });
}

bool IsValidRegistryValueName(std::u16string_view name) noexcept {
    return name.size() <= kMaxValueName && name.find(u'\0') == std::u16string_view::npos;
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

std::string_view CRegistryTree::From(const LineSpan& line) const noexcept {
    return line.start < read.size() ? std::string_view(read).substr(line.start)
                                    : std::string_view(added).substr(line.start - read.size());
}

std::string_view CRegistryTree::Text(const LineSpan& line) const noexcept {
    const std::string_view from = From(line);
    return from.substr(0, from.find('\n'));
}

std::string_view CRegistryTree::Key(const LineSpan& line) const noexcept {
    const std::string_view from = From(line);
    return from.substr(0, from.find('\t'));
}

std::string_view CRegistryTree::Name(const LineSpan& line) const noexcept {
    const std::string_view from = From(line);
    const std::size_t start = from.find('\t') + 1;
    return from.substr(start, from.find('\t', start) - start);
}

std::string_view CRegistryTree::Data(const LineSpan& line) const noexcept {
    const std::string_view from = From(line);
    const std::size_t start = from.find('\t', from.find('\t') + 1) + 1;
    return from.substr(start, from.find('\n', start) - start);
}

std::size_t CRegistryTree::LowerBound(std::u16string_view entry) const {
    const auto first = std::partition_point(lines.begin(), lines.end(), [&](const LineSpan& line) {
        return CompareEntry(CEntryUnits(Key(line), Name(line)), entry, false) < 0;
    });
    return static_cast<std::size_t>(first - lines.begin());
}

std::pair<std::size_t, std::size_t> CRegistryTree::PrefixRange(std::u16string_view prefix) const {
    const auto first = lines.begin() + static_cast<std::ptrdiff_t>(LowerBound(prefix));
    const auto last = std::partition_point(first, lines.end(), [&](const LineSpan& line) {
        return CompareEntry(CEntryUnits(Key(line), Name(line)), prefix, true) == 0;
    });
    return {static_cast<std::size_t>(first - lines.begin()),
            static_cast<std::size_t>(last - lines.begin())};
}

bool CRegistryTree::Holds(std::size_t index, std::u16string_view entry) const noexcept {
    return index < lines.size() &&
           CompareEntry(CEntryUnits(Key(lines[index]), Name(lines[index])), entry, false) == 0;
}

std::size_t CRegistryTree::AddedBytes(const LineSpan& line) const noexcept {
    // The line break after it included.
    return line.start < read.size() ? 0 : Text(line).size() + 1;
}

void CRegistryTree::Release(std::size_t bytes) {
    addedInUse -= bytes;
    if (added.size() <= kCompactionFloor || addedInUse >= added.size() / 2) {
        return;
    }
    // Compacting only saves memory: without the memory for it, the unused lines stay.
    std::string compacted;
    try {
        compacted.reserve(addedInUse);
    } catch (const std::bad_alloc&) {
        return;
    }
    for (LineSpan& kept : lines) {
        if (kept.start < read.size()) {
            continue;
        }
        const std::size_t start = read.size() + compacted.size();
        compacted += Text(kept);
        compacted.push_back('\n');
        kept = LineSpan{start};
    }
    added = std::move(compacted);
}

bool CRegistryTree::SetValue(std::u16string_view key, std::u16string_view name,
                             std::u16string_view data) {
    if (!IsValidRegistryKey(key) || !IsValidRegistryValueName(name)) {
        return false;
    }
    // The value's line, with its line break.
    std::string text;
    AppendRegistryEscaped(text, key);
    text.push_back('\t');
    AppendRegistryEscaped(text, name);
    text.push_back('\t');
    const std::size_t dataAt = text.size();
    AppendRegistryEscaped(text, data);
    text.push_back('\n');
    const std::string_view line = std::string_view(text).substr(0, text.size() - 1);

    const std::u16string entry = EntryKey(key, name);
    const std::size_t index = LowerBound(entry);
    const bool exists = Holds(index, entry);
    if (exists && Text(lines[index]) == line) {
        return true;
    }
    const bool changes = !exists || Data(lines[index]) != line.substr(dataAt);
    const std::size_t released = exists ? AddedBytes(lines[index]) : 0;
    // The text goes in first, so that running out of memory leaves the lines as they were.
    const std::size_t start = read.size() + added.size();
    added += text;
    if (exists) {
        lines[index] = LineSpan{start};
    } else {
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(index), LineSpan{start});
    }
    addedInUse += text.size();
    revision += changes ? 1 : 0;
    Release(released);
    return true;
}

std::optional<std::u16string> CRegistryTree::FindValue(std::u16string_view key,
                                                       std::u16string_view name) const {
    const std::u16string entry = EntryKey(key, name);
    const std::size_t index = LowerBound(entry);
    if (!Holds(index, entry)) {
        return std::nullopt;
    }
    std::u16string data;
    UnescapeRegistryField(Data(lines[index]), data);
    return data;
}

bool CRegistryTree::HasKey(std::u16string_view key) const {
    if (!IsValidRegistryKey(key)) {
        return false;
    }
    std::u16string prefix = Folded(key);
    for (const char16_t separator : {u'\0', u'\\'}) {
        prefix.push_back(separator);
        const auto [first, last] = PrefixRange(prefix);
        if (first != last) {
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
    const auto [first, last] = PrefixRange(prefix);
    // The lines of one subkey need not be adjacent: "B\C" sorts after "B1", since "\" sorts
    // after digits and the folded letters. So the subkeys' names are gathered still escaped,
    // ordered by their folded units and kept once each, in the spelling of the first line
    // that has the subkey.
    std::vector<std::string_view> spelled;
    spelled.reserve(last - first);
    for (std::size_t i = first; i < last; ++i) {
        std::string_view rest = Key(lines[i]);
        std::size_t at = 0;
        for (std::size_t unit = 0; unit < prefix.size(); ++unit) {
            at += rest[at] == '%' ? 5 : 1;
        }
        rest.remove_prefix(at);
        spelled.push_back(rest.substr(0, rest.find('\\')));
    }
    std::stable_sort(spelled.begin(), spelled.end(), [](std::string_view a, std::string_view b) {
        return CompareUnits(CEntryUnits(a, {}), CEntryUnits(b, {})) < 0;
    });
    const auto end =
        std::unique(spelled.begin(), spelled.end(), [](std::string_view a, std::string_view b) {
            return CompareUnits(CEntryUnits(a, {}), CEntryUnits(b, {})) == 0;
        });
    names.resize(static_cast<std::size_t>(end - spelled.begin()));
    for (std::size_t i = 0; i < names.size(); ++i) {
        UnescapeRegistryField(spelled[i], names[i]);
    }
    return names;
}

std::size_t CRegistryTree::DeleteKey(std::u16string_view key) {
    if (!IsValidRegistryKey(key)) {
        return 0;
    }
    std::size_t removed = 0;
    std::size_t released = 0;
    std::u16string prefix = Folded(key);
    for (const char16_t separator : {u'\0', u'\\'}) {
        prefix.push_back(separator);
        const auto [first, last] = PrefixRange(prefix);
        for (std::size_t i = first; i < last; ++i) {
            released += AddedBytes(lines[i]);
        }
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(first),
                    lines.begin() + static_cast<std::ptrdiff_t>(last));
        removed += last - first;
        prefix.pop_back();
    }
    if (removed > 0) {
        ++revision;
    }
    Release(released);
    return removed;
}

void CRegistryTree::ForEachValue(const std::function<void(const CRegistryValue&)>& visit) const {
    CRegistryValue value;
    for (const LineSpan& line : lines) {
        UnescapeRegistryField(Key(line), value.key);
        UnescapeRegistryField(Name(line), value.name);
        UnescapeRegistryField(Data(line), value.data);
        visit(value);
    }
}

bool CRegistryTree::ForEachLine(const std::function<bool(std::string_view)>& visit) const {
    for (const LineSpan& line : lines) {
        if (!visit(Text(line))) {
            return false;
        }
    }
    return true;
}

int CRegistryTree::CompareLines(const LineSpan& left, const LineSpan& right) const noexcept {
    return CompareUnits(CEntryUnits(Key(left), Name(left)), CEntryUnits(Key(right), Name(right)));
}

bool operator==(const CRegistryTree& left, const CRegistryTree& right) {
    return left.lines.size() == right.lines.size() &&
           std::equal(left.lines.begin(), left.lines.end(), right.lines.begin(),
                      [&](const auto& a, const auto& b) {
                          return CompareUnits(CEntryUnits(left.Key(a), left.Name(a)),
                                              CEntryUnits(right.Key(b), right.Name(b))) == 0 &&
                                 left.Data(a) == right.Data(b);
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
