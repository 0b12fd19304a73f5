#include "runtime/registry/RegistryText.h"

#include "platform/Characters.h"
#include "runtime/system/Crc32.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace zeph::detail {

namespace {

constexpr std::string_view kEndMark = "end ";

std::string ChecksumText(std::string_view text) {
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08X",
                  static_cast<unsigned>(Crc32(text.begin(), text.end())));
    return digits;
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

std::string RegistryTrailer(std::string_view body, std::size_t count) {
    std::string trailer(kEndMark);
    trailer += std::to_string(count);
    trailer.push_back(' ');
    trailer += ChecksumText(body);
    trailer.push_back('\n');
    return trailer;
}

std::string WriteRegistryText(const CRegistryTree& tree) {
    std::string text(kRegistryHeaderLine);
    std::size_t count = 0;
    tree.ForEachValue([&](const CRegistryValue& value) {
        AppendRegistryEscaped(text, value.key);
        text.push_back('\t');
        AppendRegistryEscaped(text, value.name);
        text.push_back('\t');
        AppendRegistryEscaped(text, value.data);
        text.push_back('\n');
        ++count;
    });
    text += RegistryTrailer(text, count);
    return text;
}

HRESULT ReadRegistryText(std::string_view text, CRegistryTree& tree, std::size_t* corruptLine) {
    if (!text.starts_with(kRegistryHeaderLine)) {
        return Corrupt(corruptLine, 1);
    }
    if (!text.ends_with('\n')) {
        return Corrupt(corruptLine, LineAt(text, text.size()));
    }
    const std::size_t endLine = text.rfind('\n', text.size() - 2);
    if (endLine == std::string_view::npos || endLine + 1 < kRegistryHeaderLine.size()) {
        return Corrupt(corruptLine, LineAt(text, text.size() - 1));
    }
    const std::string_view body = text.substr(0, endLine + 1);
    std::string_view trailer = text.substr(endLine + 1);
    const std::size_t trailerLine = LineAt(text, endLine + 1);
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

    CRegistryTree read;
    std::size_t entries = 0;
    std::u16string key;
    std::u16string name;
    std::u16string data;
    std::size_t at = kRegistryHeaderLine.size();
    while (at < body.size()) {
        const std::size_t lineEnd = body.find('\n', at);
        const std::string_view line = body.substr(at, lineEnd - at);
        at = lineEnd + 1;
        const std::size_t firstTab = line.find('\t');
        const std::size_t secondTab =
            firstTab == std::string_view::npos ? firstTab : line.find('\t', firstTab + 1);
        if (secondTab == std::string_view::npos ||
            line.find('\t', secondTab + 1) != std::string_view::npos ||
            !UnescapeRegistryField(line.substr(0, firstTab), key) ||
            !UnescapeRegistryField(line.substr(firstTab + 1, secondTab - firstTab - 1), name) ||
            !UnescapeRegistryField(line.substr(secondTab + 1), data) ||
            read.FindValue(key, name) != nullptr || !read.SetValue(key, name, data)) {
            // The header is line 1, so the value lines count from 2.
            return Corrupt(corruptLine, entries + 2);
        }
        ++entries;
    }
    if (entries != count) {
        return Corrupt(corruptLine, trailerLine);
    }
    tree = std::move(read);
    return S_OK;
}

} // namespace zeph::detail
