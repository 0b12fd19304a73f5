#pragma once

#include <cstdint>

namespace zeph::xmltext {

/// Classes of the code units below 0x80 that the scans stop at, as bits.
enum : std::uint8_t {
    RunStop = 1,  ///< "<", ">" and zero end a run
    NameStop = 2, ///< ">", "=", "/", "?", white space and zero end a name
    Space = 4,    ///< U+0009 to U+000D and U+0020
};

struct CCodeUnitClasses {
    std::uint8_t bits[128];
};

constexpr CCodeUnitClasses MakeClasses() noexcept {
    CCodeUnitClasses classes{};
    classes.bits[0] = RunStop | NameStop;
    classes.bits[u'<'] = RunStop;
    classes.bits[u'>'] = RunStop | NameStop;
    for (char16_t unit : {u'=', u'/', u'?'}) {
        classes.bits[unit] = NameStop;
    }
    for (char16_t unit : {u'\t', u'\n', u'\v', u'\f', u'\r', u' '}) {
        classes.bits[unit] = NameStop | Space;
    }
    return classes;
}

inline constexpr CCodeUnitClasses Classes = MakeClasses();

/// True when `unit` belongs to the class `bit`; no code unit from 0x80 up belongs to any.
constexpr bool Is(char16_t unit, std::uint8_t bit) noexcept {
    return unit < 128 && (Classes.bits[unit] & bit) != 0;
}

/// True for the six white-space code units, independent of the locale.
constexpr bool IsSpace(char16_t unit) noexcept {
    return Is(unit, Space);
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
void CheckPosition(const char16_t* text, std::int32_t position);

/// Ends the measurement of a tag-like node that began at `position` and whose last code unit,
/// by the measuring rules, is at `position` + `length`: when that is the terminator the node
/// stops at the last real code unit instead, so that no zero code unit is handed out.
/// Returns the node's length and moves `position` onto its last code unit.
std::int32_t CloseTag(const char16_t* text, std::int32_t& position, std::int64_t length) noexcept;

} // namespace zeph::xmltext
