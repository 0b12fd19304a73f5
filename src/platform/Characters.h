#pragma once

#include <cstdint>

namespace zeph::detail {

// Character classes the library's text formats share, independent of the process's locale.
// Each takes any character type (char for the registry's text, char16_t for documents).

/// The six white-space code units of the C locale (tab, line feed, vertical tab, form feed,
/// carriage return, space), one bit each, for scans that test several classes at once.
inline constexpr std::uint64_t kWhiteSpaceMask = (1ull << '\t') | (1ull << '\n') | (1ull << '\v') |
                                                 (1ull << '\f') | (1ull << '\r') | (1ull << ' ');

/// True for the six white-space code units of `kWhiteSpaceMask`.
template <class Char>
constexpr bool IsWhiteSpace(Char c) noexcept {
    const auto unit = static_cast<std::uint32_t>(c);
    return unit < 64 && ((kWhiteSpaceMask >> unit) & 1) != 0;
}

/// True for "0" to "9".
template <class Char>
constexpr bool IsDecimalDigit(Char c) noexcept {
    return c >= '0' && c <= '9';
}

/// The value of the hexadecimal digit `c` ("0" to "9", "A" to "F" and, unless `upperOnly`,
/// "a" to "f"), or -1 for any other character.
template <class Char>
constexpr int HexDigitValue(Char c, bool upperOnly = false) noexcept {
    if (IsDecimalDigit(c)) {
        return static_cast<int>(c - '0');
    }
    if (c >= 'A' && c <= 'F') {
        return static_cast<int>(c - 'A') + 10;
    }
    if (!upperOnly && c >= 'a' && c <= 'f') {
        return static_cast<int>(c - 'a') + 10;
    }
    return -1;
}

/// True for a hexadecimal digit of either case.
template <class Char>
constexpr bool IsHexDigit(Char c) noexcept {
    return HexDigitValue(c) >= 0;
}

/// The hexadecimal digits by value, upper case and lower case.
inline constexpr char kUpperHexDigits[] = "0123456789ABCDEF";
inline constexpr char kLowerHexDigits[] = "0123456789abcdef";

} // namespace zeph::detail
