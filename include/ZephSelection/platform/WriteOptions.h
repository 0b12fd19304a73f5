#pragma once

// How a document writer spells its numbers (`NumberForm`), the options that choose it
// (`WriteOptions`) and what that spelling changed (`NumberChanges`).

#include <cstddef>

namespace zeph {

/// How a document writer spells the numbers it writes.
enum class NumberForm {
    /// printf "%g": six significant digits, the text every reader of the format expects.
    Compact,
    /// The "%g" text wherever it reads back as the very same double, otherwise the shortest
    /// text that does (such as "500796.542984"); a document whose values fit six digits is the
    /// same in both forms.
    Lossless,
};

/// What the chosen form did to the numbers a writer wrote: how many read back as another double
/// than the one given, and the largest absolute difference between a value and its reading.
/// A NaN reads back as a NaN and counts as kept.
struct NumberChanges {
    /// Values that read back as another double.
    std::size_t changed = 0;
    /// The largest |read back - value| among them, in the values' own units; 0 when none.
    double largest = 0.0;
};

/// How a document writer writes what it is given. The writers that take no options write the
/// compact form and count nothing.
struct WriteOptions {
    /// The spelling of every number.
    NumberForm numbers = NumberForm::Lossless;
    /// When not null, receives what that spelling changed, added to what it already holds. Not
    /// owned; it must outlive the write.
    NumberChanges* changes = nullptr;
};

} // namespace zeph
