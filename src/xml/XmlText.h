#pragma once

#include "platform/Characters.h"
#include "platform/InvalidArgument.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace zeph::detail::xmltext {

// Every code unit a scan stops at is below 64, so one 64-bit mask per scan classifies them.
inline constexpr std::uint64_t RunStops = (1ull << 0) | (1ull << u'<') | (1ull << u'>');
inline constexpr std::uint64_t SpaceUnits = kWhiteSpaceMask;
inline constexpr std::uint64_t NameStops =
    (1ull << 0) | (1ull << u'>') | (1ull << u'=') | (1ull << u'/') | (1ull << u'?') | SpaceUnits;

/// True when `unit` is one of the code units in `mask`.
constexpr bool Is(char16_t unit, std::uint64_t mask) noexcept {
    return unit < 64 && ((mask >> unit) & 1) != 0;
}

/// True for the six white-space code units, independent of the locale.
constexpr bool IsSpace(char16_t unit) noexcept {
    return IsWhiteSpace(unit);
}

/// The length of a run from `p`, as `CXmlNode::Advance` defines it; inline for the parser.
inline std::int32_t Run(const char16_t* p) noexcept {
    if (*p == 0) {
        return 0;
    }
    const char16_t* q = p + 1;
    while (!Is(*q, RunStops)) {
        ++q;
    }
    // Lengths are 32-bit; a run longer than that (only in a host's own huge text) is clamped.
    return static_cast<std::int32_t>(
        std::min<std::ptrdiff_t>(q - p, std::numeric_limits<std::int32_t>::max()));
}

/// The length of a name from `p`, as `CXmlNode::AdvanceOverName` defines it.
inline std::int32_t Name(const char16_t* p) noexcept {
    const char16_t* q = p;
    while (!Is(*q, NameStops)) {
        ++q;
    }
    return static_cast<std::int32_t>(
        std::min<std::ptrdiff_t>(q - p, std::numeric_limits<std::int32_t>::max()));
}

/// The first code unit from `p` that is not white space.
inline const char16_t* SkipSpace(const char16_t* p) noexcept {
    while (IsSpace(*p)) {
        ++p;
    }
    return p;
}

/// Raises `CStatusException(E_INVALIDARG)` when a measuring constructor is given a null text
/// or a negative position.
inline void CheckPosition(const char16_t* text, std::int32_t position) {
    if (text == nullptr) {
        detail::ThrowInvalidArgument("null node text");
    }
    if (position < 0) {
        detail::ThrowInvalidArgument("negative node position");
    }
}

/// Ends the measurement of a tag-like node that began at `position` and whose last code unit,
/// by the measuring rules, is at `position` + `length`: when that is the terminator the node
/// stops at the last real code unit instead, so that no zero code unit is handed out.
/// Returns the node's length and moves `position` onto its last code unit.
inline std::int32_t CloseTag(const char16_t* text, std::int32_t& position,
                             std::int64_t length) noexcept {
    // Positions are 32-bit; only a host's own text could be longer, and is clamped.
    constexpr std::int64_t limit = std::numeric_limits<std::int32_t>::max() - 1;
    length = std::min(length, limit - position);
    if (text[position + length] != 0) {
        length += 1;
    }
    if (length > 0) {
        position += static_cast<std::int32_t>(length - 1);
    }
    return static_cast<std::int32_t>(length);
}

} // namespace zeph::detail::xmltext
