/*
 * Turns command-line text into checked numbers, points and shapes, and throws a usage error naming
 * the part at fault. A shape text is split at its first colon: the prefix selects a row of
 * `kKinds`, and the rest is cut at commas, each item going to ParseNumberArgument. Points and
 * tolerances end in that same function, so numbers are spelled alike everywhere. Checks on counts
 * and signs follow the parsing. ApplyVertexRule returns its finding as text instead of throwing,
 * so that a reader of shape files can put its own context in front.
 */
#include "ShapeArgument.h"

#include "ToolError.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace zephsel {

namespace {

// `prefix` is what the user types and `noun` what messages say; they differ for "rect" and
// "rectangle".
struct KindSyntax {
    std::string_view prefix;
    ShapeKind kind;
    std::string_view noun;
};

// A kind added here also needs a case in the switch of ParseShapeArgument, which checks its
// numbers.
constexpr KindSyntax kKinds[] = {
    {"circle", ShapeKind::Circle, "circle"},
    {"rect", ShapeKind::Rectangle, "rectangle"},
    {"polygon", ShapeKind::Polygon, "polygon"},
    {"polyline", ShapeKind::Polyline, "polyline"},
};

// Whether `text` is a plain decimal number; from_chars alone would also take "inf" and "nan",
// which are no coordinates.
bool IsDecimalSyntax(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    // One flag covers both sides of the point, so "5." and ".5" pass while "." does not.
    bool digits = false;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        ++i;
        digits = true;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            ++i;
            digits = true;
        }
    }
    if (!digits) {
        return false;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            ++i;
        }
        // An exponent needs digits of its own: "1e" and "1e+" are refused.
        bool exponentDigits = false;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            ++i;
            exponentDigits = true;
        }
        if (!exponentDigits) {
            return false;
        }
    }
    // Anything left over refuses the text, such as the space in "1 " or the "x" in "0x10".
    return i == text.size();
}

// The result holds at least one number, since an empty list counts as one empty item: "circle:"
// fails with "circle number 1 is empty", and "1,2," fails at number 3.
std::vector<double> ParseNumberList(std::string_view list, std::string_view noun) {
    std::vector<double> numbers;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = list.find(',', start);
        const std::string_view item = list.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        numbers.push_back(ParseNumberArgument(item, std::string(noun) + " number " +
                                                        std::to_string(numbers.size() + 1)));
        if (comma == std::string_view::npos) {
            return numbers;
        }
        start = comma + 1;
    }
}

} // namespace

double ParseNumberArgument(std::string_view text, std::string_view what) {
    const std::string quoted = "'" + std::string(text) + "'";
    // This must come before `text.front()` below, which needs at least one character.
    if (text.empty()) {
        throw UsageError(std::string(what) + " is empty");
    }
    if (!IsDecimalSyntax(text)) {
        throw UsageError(std::string(what) + " " + quoted + " is not a decimal number");
    }
    // from_chars takes no leading '+'; the syntax check above has vouched for the rest.
    const std::string_view digits = text.front() == '+' ? text.substr(1) : text;
    double value = 0.0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // from_chars leaves `value` at 0.0 when the number does not fit, so "1e999" is caught by the
    // error code, not by the finiteness test.
    if (result.ec == std::errc::result_out_of_range || !std::isfinite(value)) {
        throw UsageError(std::string(what) + " " + quoted + " is out of range");
    }
    if (result.ec != std::errc() || result.ptr != digits.data() + digits.size()) {
        throw UsageError(std::string(what) + " " + quoted + " is not a decimal number");
    }
    return value;
}

std::string ApplyVertexRule(ShapeValues& values) {
    std::vector<double>& xy = values.numbers;
    const bool polygon = values.kind == ShapeKind::Polygon;
    const std::size_t n = xy.size();
    bool closed = false;
    // Requiring 4 numbers keeps a single vertex from being compared with itself. The numbers
    // 0,0,4,0,4,3,0,0 lose the last pair and pass with 3 vertices; 0,0,1,1,0,0 is left with 2 and
    // refused. Only one closing vertex is dropped, and a polyline keeps its own.
    if (polygon && n >= 4 && xy[n - 2] == xy[0] && xy[n - 1] == xy[1]) {
        xy.resize(n - 2);
        closed = true;
    }
    const std::size_t least = polygon ? 3 : 2;
    if (xy.size() / 2 < least) {
        return std::string(polygon ? "a polygon" : "a polyline") + " needs at least " +
               std::to_string(least) + " vertices" + (closed ? " besides a closing one" : "") +
               ", not " + std::to_string(xy.size() / 2);
    }
    return {};
}

ShapeValues ParseShapeArgument(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        throw UsageError("'" + std::string(text) +
                         "' has no kind: write circle:X,Y,R, rect:X1,Y1,X2,Y2, "
                         "polygon:X,Y,X,Y,... or polyline:X,Y,X,Y,...");
    }
    const std::string_view prefix = text.substr(0, colon);
    const KindSyntax* syntax = nullptr;
    for (const KindSyntax& candidate : kKinds) {
        if (candidate.prefix == prefix) {
            syntax = &candidate;
        }
    }
    if (syntax == nullptr) {
        throw UsageError("unknown shape kind '" + std::string(prefix) +
                         "': use circle, rect, polygon or polyline");
    }
    // The numbers are parsed before they are counted, so "circle:1,x" is reported for its second
    // number, not for having two.
    ShapeValues values{syntax->kind, ParseNumberList(text.substr(colon + 1), syntax->noun)};
    const std::size_t n = values.numbers.size();
    switch (values.kind) {
    case ShapeKind::Circle:
        if (n != 3) {
            throw UsageError("a circle takes 3 numbers X,Y,R, not " + std::to_string(n));
        }
        // A radius of zero is accepted.
        if (values.numbers[2] < 0.0) {
            throw UsageError("a circle's radius must not be negative");
        }
        break;
    case ShapeKind::Rectangle:
        if (n != 4) {
            throw UsageError("a rectangle takes 4 numbers X1,Y1,X2,Y2, not " + std::to_string(n));
        }
        break;
    case ShapeKind::Polygon:
    case ShapeKind::Polyline: {
        // This has to precede ApplyVertexRule, which reads the numbers as pairs and halves their
        // count, so an odd one would go unnoticed there.
        if (n % 2 != 0) {
            throw UsageError("a " + std::string(syntax->noun) +
                             " takes pairs X,Y, but has an odd count of " + std::to_string(n) +
                             " numbers");
        }
        const std::string fault = ApplyVertexRule(values);
        if (!fault.empty()) {
            throw UsageError(fault);
        }
        break;
    }
    }
    return values;
}

void ParsePointArgument(std::string_view text, double& x, double& y) {
    const std::size_t comma = text.find(',');
    // Exactly one comma is allowed: "1" and "1,2,3" fail here, while "1," goes on and fails as
    // "point y is empty".
    if (comma == std::string_view::npos || text.find(',', comma + 1) != std::string_view::npos) {
        throw UsageError("point '" + std::string(text) + "' is not of the form X,Y");
    }
    // `x` is assigned before y is parsed, so a caller that catches the error may find `x` already
    // changed.
    x = ParseNumberArgument(text.substr(0, comma), "point x");
    y = ParseNumberArgument(text.substr(comma + 1), "point y");
}

double ParseToleranceArgument(std::string_view text) {
    const double tolerance = ParseNumberArgument(text, "tolerance");
    // Zero is refused here, unlike in ParsePickTolerance.
    if (!(tolerance > 0.0)) {
        throw UsageError("tolerance '" + std::string(text) + "' must be greater than zero");
    }
    return tolerance;
}

} // namespace zephsel
