#pragma once

// How the text inside a number element can stand, and what every reader of number elements
// makes of it. The number element itself, the point strip and the shapes' number groups each
// run the whole table, so that the rule is checked wherever numbers are read, from one list.

namespace zeph::test {

/// One content of a number element.
struct CNumberContentCase {
    const char* name;
    /// What stands between the element's start and end tags (ASCII).
    const char* content;
    /// Whether the element is read; when it is not, the reader fails and stores nothing.
    bool accepted;
    /// The number read when accepted.
    double value;
};

/// Every content the readers must agree on.
inline constexpr CNumberContentCase kNumberContentCases[] = {
    {"plain", "1.5", true, 1.5},
    {"negative", "-3", true, -3},
    {"trailing rest ignored", "12abc", true, 12},
    {"no number reads as zero", "abc", true, 0},
    {"leading white space", " 1.5", true, 1.5},
    {"white space around", " 1 ", true, 1},
    {"three exponent digits", "1.23457e+006", true, 1234570},
    {"two exponent digits", "1.23457e+06", true, 1234570},
    {"no text", "", false, 0},
    {"element instead of text", "<z>1</z>", false, 0},
    {"element after the text", "1<z/>", false, 0},
};

} // namespace zeph::test
