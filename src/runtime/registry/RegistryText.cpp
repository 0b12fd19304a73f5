#include "runtime/registry/RegistryText.h"

#include "platform/Characters.h"
#include "runtime/system/Crc32.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

namespace zeph::detail {

namespace {

constexpr std::string_view kEndMark = "end ";

std::string ChecksumText(std::uint32_t checksum) {
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08X", static_cast<unsigned>(checksum));
    return digits;
}

std::string ChecksumText(std::string_view text) {
    return ChecksumText(Crc32(text.begin(), text.end()));
}

// The trailer line for value lines whose checksum (with the header's) is `checksum`.
std::string Trailer(std::uint32_t checksum, std::size_t count) {
    std::string trailer(kEndMark);
    trailer += std::to_string(count);
    trailer.push_back(' ');
    trailer += ChecksumText(checksum);
    trailer.push_back('\n');
    return trailer;
}

bool ParseCount(std::string_view text, std::size_t& count) noexcept {
    if (text.empty() || text.size() > 9) {
        return false;
    }
    count = 0;
    for (const char c : text) {
        if (!IsDecimalDigit(c)) {
            return false;
        }
        count = count * 10 + static_cast<std::size_t>(c - '0');
    }
    return true;
}

// The number of lines that begin before `offset`.
std::size_t LineAt(std::string_view text, std::size_t offset) noexcept {
    std::size_t line = 1;
    for (std::size_t at = 0; at < offset && at < text.size(); ++at) {
        line += text[at] == '\n' ? 1 : 0;
    }
    return line;
}

HRESULT Corrupt(std::size_t* corruptLine, std::size_t line) noexcept {
    if (corruptLine != nullptr) {
        *corruptLine = line;
    }
    return HRESULT_REGISTRY_CORRUPT;
}

} // namespace

std::string RegistryTrailer(std::string_view body, std::size_t count) {
    return Trailer(Crc32(body.begin(), body.end()), count);
}

bool WriteRegistryText(const CRegistryTree& tree,
                       const std::function<bool(std::string_view)>& write) {
    std::uint32_t checksum = Crc32(kRegistryHeaderLine.begin(), kRegistryHeaderLine.end());
    if (!write(kRegistryHeaderLine)) {
        return false;
    }
    constexpr std::string_view kLineBreak = "\n";
    const bool wrote = tree.ForEachLine([&](std::string_view line) {
        checksum = Crc32Continued(checksum, line.begin(), line.end());
        checksum = Crc32Continued(checksum, kLineBreak.begin(), kLineBreak.end());
        return write(line) && write(kLineBreak);
    });
    return wrote && write(Trailer(checksum, tree.Count()));
}

std::string WriteRegistryText(const CRegistryTree& tree) {
    std::string text;
    WriteRegistryText(tree, [&](std::string_view piece) {
        text += piece;
        return true;
    });
    return text;
}

HRESULT ReadRegistryText(std::string_view text, CRegistryTree& tree, std::size_t* corruptLine) {
    return AdoptRegistryText(std::string(text), tree, corruptLine);
}

HRESULT AdoptRegistryText(std::string text, CRegistryTree& tree, std::size_t* corruptLine) {
    CRegistryTree read;
    // Moved before any view of it is taken: a short text moves its bytes with it.
    read.read = std::move(text);
    const std::string_view whole = read.read;
    if (!whole.starts_with(kRegistryHeaderLine)) {
        return Corrupt(corruptLine, 1);
    }
    if (!whole.ends_with('\n')) {
        return Corrupt(corruptLine, LineAt(whole, whole.size()));
    }
    const std::size_t endLine = whole.rfind('\n', whole.size() - 2);
    if (endLine == std::string_view::npos || endLine + 1 < kRegistryHeaderLine.size()) {
        return Corrupt(corruptLine, LineAt(whole, whole.size() - 1));
    }
    const std::string_view body = whole.substr(0, endLine + 1);
    std::string_view trailer = whole.substr(endLine + 1);
    const std::size_t trailerLine = LineAt(whole, endLine + 1);
    trailer.remove_suffix(1);
    if (!trailer.starts_with(kEndMark)) {
        return Corrupt(corruptLine, trailerLine);
    }
    trailer.remove_prefix(kEndMark.size());
    const std::size_t space = trailer.find(' ');
    std::size_t count = 0;
    if (space == std::string_view::npos || !ParseCount(trailer.substr(0, space), count) ||
        trailer.substr(space + 1) != ChecksumText(body)) {
        return Corrupt(corruptLine, trailerLine);
    }

    using LineSpan = CRegistryTree::LineSpan;
    std::vector<LineSpan>& lines = read.lines;
    // Room for the values found, and for some more that a registration adds, so that adding
    // them does not double the array. A value's line takes at least 4 bytes ("K", two tabs and
    // the line break), so a text of mere line breaks reserves no more than a valid one could use.
    const std::size_t values = std::min(
        static_cast<std::size_t>(std::count(body.begin(), body.end(), '\n')) - 1, body.size() / 4);
    lines.reserve(values + values / 8 + 16);
    // The first line found wrong, counted from 0 for the first value line, and whether the
    // lines came in the tree's order (as the writer leaves them).
    std::size_t wrongLine = std::string_view::npos;
    bool ordered = true;
    std::u16string key;
    std::u16string name;
    std::u16string data;
    std::size_t at = kRegistryHeaderLine.size();
    while (at < body.size()) {
        const std::size_t lineEnd = body.find('\n', at);
        const std::string_view line = body.substr(at, lineEnd - at);
        const std::size_t firstTab = line.find('\t');
        const std::size_t secondTab =
            firstTab == std::string_view::npos ? firstTab : line.find('\t', firstTab + 1);
        if (secondTab == std::string_view::npos ||
            line.find('\t', secondTab + 1) != std::string_view::npos ||
            !UnescapeRegistryField(line.substr(0, firstTab), key) ||
            !UnescapeRegistryField(line.substr(firstTab + 1, secondTab - firstTab - 1), name) ||
            !UnescapeRegistryField(line.substr(secondTab + 1), data) || !IsValidRegistryKey(key) ||
            !IsValidRegistryValueName(name)) {
            wrongLine = lines.size();
            break;
        }
        lines.push_back(LineSpan{at});
        at = lineEnd + 1;
        if (ordered && lines.size() > 1) {
            const int order = read.CompareLines(lines[lines.size() - 2], lines.back());
            if (order == 0) {
                // Every line before is in order, so this is the first that repeats a value.
                wrongLine = lines.size() - 1;
                break;
            }
            ordered = order < 0;
        }
    }
    if (!ordered) {
        // A text in another order (written by hand, say) is still read, sorted here; the line
        // reported for a value given twice is the first, in the text, that repeats an earlier
        // one. The sort is stable, so among equal lines the earliest comes first.
        std::stable_sort(lines.begin(), lines.end(), [&](const LineSpan& a, const LineSpan& b) {
            return read.CompareLines(a, b) < 0;
        });
        std::size_t repeatAt = std::string_view::npos;
        for (std::size_t i = 1; i < lines.size(); ++i) {
            if (read.CompareLines(lines[i - 1], lines[i]) == 0) {
                repeatAt = std::min(repeatAt, lines[i].start);
            }
        }
        if (repeatAt != std::string_view::npos) {
            return Corrupt(corruptLine, LineAt(whole, repeatAt));
        }
    }
    if (wrongLine != std::string_view::npos) {
        // The header is line 1, so the value lines count from 2.
        return Corrupt(corruptLine, wrongLine + 2);
    }
    if (lines.size() != count) {
        return Corrupt(corruptLine, trailerLine);
    }
    tree = std::move(read);
    return S_OK;
}

} // namespace zeph::detail
