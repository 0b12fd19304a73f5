#pragma once

#include <ZephSelection/platform/WriteOptions.h>

#include <cstddef>
#include <cstdint>

namespace zeph::detail {

/// Code units that any text of `FormatDouble` or `FormatInt32` fits in, with room to spare.
inline constexpr std::size_t kNumberTextCapacity = 32;

/// Writes `value` as the C runtime's printf "%g" writes it in the C locale (six significant
/// digits, "inf", "-nan", ...) into `buffer`, which holds at least `kNumberTextCapacity` code
/// units, whatever locale the process has set. Returns the number of code units written; no
/// terminator is added. Allocates nothing.
std::size_t FormatDouble(double value, char16_t* buffer) noexcept;

/// Writes `value` as `FormatDouble` does wherever that text reads back (by `ParseDouble`) as
/// the very same double, and otherwise as the shortest text that does (std::to_chars without a
/// precision, such as "500796.542984"); NaN keeps its "%g" spelling. `buffer` holds at least
/// `kNumberTextCapacity` code units. Returns the number of code units written; no terminator
/// is added. Allocates nothing.
std::size_t FormatDoubleLossless(double value, char16_t* buffer) noexcept;

/// Writes `value` in `form` into `buffer` (at least `kNumberTextCapacity` code units):
/// `FormatDouble` for `NumberForm::Compact`, `FormatDoubleLossless` for `NumberForm::Lossless`.
/// When `changes` is not null, a value whose text reads back as another double is counted in
/// it, with its difference. Returns the number of code units written. Allocates nothing.
std::size_t FormatNumber(double value, NumberForm form, NumberChanges* changes,
                         char16_t* buffer) noexcept;

/// Writes `value` in decimal as printf "%d" does into `buffer` (at least `kNumberTextCapacity`
/// code units). Returns the number of code units written; no terminator is added.
std::size_t FormatInt32(std::int32_t value, char16_t* buffer) noexcept;

/// Reads a number from the text [`first`, `last`) as `strtod` reads it in the C locale:
/// leading white space skipped, the longest leading number taken (decimal, hexadecimal,
/// "inf", "infinity", "nan", "nan(...)", with an optional sign), out-of-range values as strtod
/// gives them. `consumed`, when not null, receives the code units taken (0 when the text holds
/// no number, which gives 0.0). Allocates nothing.
double ParseDouble(const char16_t* first, const char16_t* last, std::size_t* consumed) noexcept;

/// Reads a base-10 integer from [`first`, `last`) as `strtol` does (leading white space, an
/// optional sign, digits), with the result clamped to the 32-bit range. `consumed`, when not
/// null, receives the code units taken (0 when there is no number, which gives 0).
std::int32_t ParseInt32(const char16_t* first, const char16_t* last,
                        std::size_t* consumed) noexcept;

} // namespace zeph::detail
