#include "xml/Formatter.h"

#include "platform/NumberText.h"

#include <ZephSelection/platform/StatusException.h>

#include <algorithm>
#include <limits>
#include <string_view>

namespace zeph {

namespace {

constexpr std::size_t MaxTextLength = std::numeric_limits<std::int32_t>::max();

[[noreturn]] void RefuseFormat() {
    throw CStatusException(E_INVALIDARG);
}

} // namespace

void CFormatter::Reserve(std::size_t extra) {
    // Room for `extra` more code units and the terminator.
    if (extra > MaxTextLength - length) {
        RefuseFormat();
    }
    const std::size_t needed = length + extra + 1;
    if (needed <= capacity) {
        return;
    }
    std::u16string grown;
    grown.resize(std::max(needed, capacity * 2));
    std::copy(data, data + length, grown.data());
    heap.swap(grown);
    data = heap.data();
    capacity = heap.size();
}

void CFormatter::Append(const char16_t* units, std::size_t count) {
    Reserve(count);
    std::copy(units, units + count, data + length);
    length += count;
}

void CFormatter::Build(const char16_t* format, const CFormatArgument* arguments,
                       std::size_t count) {
    if (format == nullptr) {
        RefuseFormat();
    }
    std::size_t used = 0;
    const char16_t* p = format;
    while (*p != 0) {
        const char16_t* literal = p;
        while (*p != 0 && *p != u'%') {
            ++p;
        }
        Append(literal, static_cast<std::size_t>(p - literal));
        if (*p == 0) {
            break;
        }
        const char16_t conversion = p[1];
        p += 2;
        if (conversion == u'%') {
            Append(u"%", 1);
            continue;
        }
        if (used == count) {
            RefuseFormat();
        }
        const CFormatArgument& argument = arguments[used++];
        switch (conversion) {
        case u's': {
            if (argument.kind != CFormatArgument::Kind::String || argument.string == nullptr) {
                RefuseFormat();
            }
            const std::u16string_view text(argument.string);
            Append(text.data(), text.size());
            break;
        }
        case u'd':
            if (argument.kind != CFormatArgument::Kind::Int32) {
                RefuseFormat();
            }
            Reserve(detail::kNumberTextCapacity);
            length += detail::FormatInt32(argument.int32, data + length);
            break;
        case u'g':
            if (argument.kind != CFormatArgument::Kind::Double) {
                RefuseFormat();
            }
            Reserve(detail::kNumberTextCapacity);
            length += detail::FormatDouble(argument.number, data + length);
            break;
        default:
            // Flags, widths, precisions and every other conversion are refused rather than
            // guessed at; a lone "%" at the end of the format lands here too.
            RefuseFormat();
        }
    }
    if (used != count) {
        RefuseFormat();
    }
    data[length] = 0;
}

} // namespace zeph
