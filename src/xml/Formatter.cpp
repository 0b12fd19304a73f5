/*
 * Builds a text in one left-to-right pass over the format, copying literal runs and writing
 * converted arguments directly behind them. The text starts in the inline buffer and moves to the
 * heap string once it outgrows it; data points at whichever is in use. Writers call Reserve first,
 * which also keeps one unit free for the terminator that Build writes last.
 */
#include "xml/Formatter.h"

#include "platform/NumberText.h"

#include "platform/InvalidArgument.h"

#include <algorithm>
#include <limits>
#include <string_view>

namespace zeph::detail {

namespace {

constexpr std::size_t MaxTextLength = std::numeric_limits<std::int32_t>::max();

[[noreturn]] void RefuseFormat(const char* reason) {
    detail::ThrowInvalidArgument(reason);
}

} // namespace

// The length stays within MaxTextLength, so the subtraction cannot wrap, whereas adding extra to
// the length first could.
void CFormatter::Reserve(std::size_t extra) {
    // Room for `extra` more code units and the terminator.
    if (extra > MaxTextLength - length) {
        RefuseFormat("formatted text longer than 2^31 - 1 code units");
    }
    // With a capacity of 96 and 90 units written, 5 more need exactly 96 and fit; 6 more need 97
    // and grow the buffer to 192.
    const std::size_t needed = length + extra + 1;
    if (needed <= capacity) {
        return;
    }
    std::u16string grown;
    grown.resize(std::max(needed, capacity * 2));
    // The copy has to come before the swap, because data may point into the old heap string, which
    // grown then takes over and frees on return.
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
        RefuseFormat("null format");
    }
    std::size_t used = 0;
    const char16_t* p = format;
    while (*p != 0) {
        const char16_t* literal = p;
        while (*p != 0 && *p != u'%') {
            ++p;
        }
        // An empty run, as between two adjacent conversions, adds nothing.
        Append(literal, static_cast<std::size_t>(p - literal));
        if (*p == 0) {
            break;
        }
        // After a lone "%" this reads the terminator, which is refused below before p, by then
        // past the end, is read again.
        const char16_t conversion = p[1];
        p += 2;
        if (conversion == u'%') {
            Append(u"%", 1);
            continue;
        }
        if (conversion != u's' && conversion != u'd' && conversion != u'g') {
            // Flags, widths, precisions and every other conversion are refused rather than
            // guessed at; a lone "%" at the end of the format lands here too.
            RefuseFormat("unsupported conversion in a format");
        }
        // Tested before the argument is fetched, so the list is never read past its end.
        if (used == count) {
            RefuseFormat("format with more conversions than arguments");
        }
        const CFormatArgument& argument = arguments[used++];
        switch (conversion) {
        case u's': {
            if (argument.kind != CFormatArgument::Kind::String || argument.string == nullptr) {
                RefuseFormat("null or mistyped argument for %s in a format");
            }
            const std::u16string_view text(argument.string);
            Append(text.data(), text.size());
            break;
        }
        case u'd':
            if (argument.kind != CFormatArgument::Kind::Int32) {
                RefuseFormat("mistyped argument for %d in a format");
            }
            // Room for the longest number text is reserved because the real length is known only
            // once the number is written in place.
            Reserve(detail::kNumberTextCapacity);
            length += detail::FormatInt32(argument.int32, data + length);
            break;
        case u'g':
            if (argument.kind != CFormatArgument::Kind::Double) {
                RefuseFormat("mistyped argument for %g in a format");
            }
            Reserve(detail::kNumberTextCapacity);
            length += detail::FormatDouble(argument.number, data + length);
            break;
        }
    }
    // Surplus arguments are an error too: "%d" with two arguments ends here with used at 1 and
    // count at 2.
    if (used != count) {
        RefuseFormat("format with fewer conversions than arguments");
    }
    data[length] = 0;
}

} // namespace zeph::detail
