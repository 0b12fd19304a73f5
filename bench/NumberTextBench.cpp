// Reading numbers as the document writer writes them ("%g", six significant digits): the
// library's conversion, whose hand-written short-decimal path takes these texts, beside the
// plain conversion of the same text (narrowed to bytes, then std::from_chars). Writing them in
// the compact and the lossless form, beside printf's "%.17g" and to_chars' shortest text.
#include "BenchSupport.h"
#include "platform/NumberText.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using zeph::bench::Keep;
using zeph::bench::ReportRate;
using zeph::bench::Sizes;

// `count` numbers as "%g" writes coordinates of a drawing, each followed by its end.
struct CNumbers {
    std::u16string text;
    // Holds one entry more than there are numbers: number i runs from starts[i] up to starts[i +
    // 1] - 1, where the subtracted unit is its closing '<'.
    std::vector<std::size_t> starts;
    std::vector<double> values;
};

CNumbers WrittenNumbers(std::int64_t count) {
    CNumbers numbers;
    for (std::int64_t i = 0; i < count; ++i) {
        // Gives sixteenths from -62500 to 62500 in a scattered order, so signs and lengths vary
        // from one number to the next. For i = 0 the value is -62500, for i = 1 it is -992081 / 16
        // = -62005.0625, which six digits shorten to -62005.1.
        const double value = static_cast<double>((i * 7919) % 2000001 - 1000000) / 16.0;
        char16_t buffer[zeph::detail::kNumberTextCapacity];
        const std::size_t n = zeph::detail::FormatDouble(value, buffer);
        numbers.starts.push_back(numbers.text.size());
        numbers.text.append(buffer, n);
        numbers.text.push_back(u'<');
    }
    // The closing entry gives the last number its end. The reading loops stop at i + 1 <
    // starts.size(), so without it the last number would be left out; for a count of zero it is
    // the sole entry and they do not run.
    numbers.starts.push_back(numbers.text.size());
    return numbers;
}

double Library(const char16_t* first, const char16_t* last) {
    return zeph::detail::ParseDouble(first, last, nullptr);
}

double Plain(const char16_t* first, const char16_t* last) {
    // The loop below stops at 64 units, so a longer text would be cut, not overrun the array.
    // Narrowing keeps a unit's value only for ASCII, which is what "%g" texts consist of.
    char bytes[64];
    std::size_t n = 0;
    for (; first != last && n < sizeof bytes; ++first) {
        bytes[n++] = static_cast<char>(*first);
    }
    // std::from_chars leaves the value as it was when it finds no number, so an empty or malformed
    // text reads as 0.
    double value = 0;
    std::from_chars(bytes, bytes + n, value);
    return value;
}

// The conversion is a template argument, not a run-time pointer, so the compiler can call it
// directly or inline it in both benchmarks.
template <double (*kConvert)(const char16_t*, const char16_t*)>
void ReadNumbers(benchmark::State& state) {
    const CNumbers numbers = WrittenNumbers(state.range(0));
    const char16_t* text = numbers.text.data();
    // One pass over all the texts. Summing makes the result depend on each conversion, so none can
    // be dropped as unused.
    const auto all = [&] {
        double sum = 0;
        for (std::size_t i = 0; i + 1 < numbers.starts.size(); ++i) {
            sum += kConvert(text + numbers.starts[i], text + numbers.starts[i + 1] - 1);
        }
        return sum;
    };
    // Checks number by number before timing, since a sum could hide two errors that cancel. The
    // reference is the plain reading of the same text, not the number that was formatted, because
    // "%g" has already rounded that.
    for (std::size_t i = 0; i + 1 < numbers.starts.size(); ++i) {
        const double value = kConvert(text + numbers.starts[i], text + numbers.starts[i + 1] - 1);
        if (value != Plain(text + numbers.starts[i], text + numbers.starts[i + 1] - 1)) {
            state.SkipWithError("the conversions read a number differently");
            return;
        }
    }
    // Each pass adds the same values in the same order, so the sums can be compared exactly
    // although they are floating point.
    const double expected = all();
    for (auto _ : state) {
        const double sum = all();
        if (sum != expected) {
            state.SkipWithError("the timed conversion gave another sum");
            // SkipWithError does not end a range-for loop by itself; the break does.
            break;
        }
        Keep(static_cast<std::int64_t>(sum));
    }
    ReportRate(state, state.range(0), "number");
}

void LibraryParseDouble(benchmark::State& state) {
    ReadNumbers<Library>(state);
}

void PlainFromChars(benchmark::State& state) {
    ReadNumbers<Plain>(state);
}

// Writing numbers: the compact "%g" text, the lossless text, and beside them the C runtime's
// "%.17g" (which also reads back, in longer text) and to_chars' shortest text.
// Coordinates of two kinds: pixels that six digits keep, and map coordinates they do not.
std::vector<double> CoordinatesToWrite(std::int64_t count, bool map) {
    std::vector<double> values;
    for (std::int64_t i = 0; i < count; ++i) {
        // Multiplying by 7919 before the remainder scatters the steps, so neighbouring values
        // differ in their digits. Pixels are quarters below 10000: i = 1 gives 7919 / 4 = 1979.75,
        // just six digits. Map coordinates have thousandths: i = 1 gives 500007.919, which needs
        // nine digits and which "%g" would write as 500008.
        const double step = static_cast<double>((i * 7919) % (map ? 1000003 : 40000));
        values.push_back(map ? 500000.0 + step / 1000.0 : step / 4.0);
    }
    return values;
}

std::size_t Compact(double value, char16_t* buffer) {
    return zeph::detail::FormatDouble(value, buffer);
}

std::size_t Lossless(double value, char16_t* buffer) {
    return zeph::detail::FormatDoubleLossless(value, buffer);
}

std::size_t Printf17(double value, char16_t* buffer) {
    // The longest "%.17g" text of a double has 24 characters (sign, 17 digits, point, and an
    // exponent such as e-308), so it fits with its terminator. Only the n characters are widened;
    // the result has no terminator.
    char text[32];
    const int n = std::snprintf(text, sizeof text, "%.17g", value);
    for (int i = 0; i < n; ++i) {
        buffer[i] = static_cast<char16_t>(text[i]);
    }
    return static_cast<std::size_t>(n);
}

std::size_t Shortest(double value, char16_t* buffer) {
    char text[32];
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, value);
    // to_chars writes no terminator, so the length comes from the end pointer it returns.
    const std::size_t n = static_cast<std::size_t>(r.ptr - text);
    for (std::size_t i = 0; i < n; ++i) {
        buffer[i] = static_cast<char16_t>(text[i]);
    }
    return n;
}

template <std::size_t (*kFormat)(double, char16_t*), bool kMap>
void WriteNumbers(benchmark::State& state) {
    const std::vector<double> values = CoordinatesToWrite(state.range(0), kMap);
    const auto all = [&] {
        std::int64_t units = 0;
        char16_t buffer[zeph::detail::kNumberTextCapacity];
        for (const double value : values) {
            // Adding the length and the first unit ties the total to both the returned count and
            // the buffer's contents. The text 1979.75 adds 7 for its length and 49 for its '1'.
            units += static_cast<std::int64_t>(kFormat(value, buffer)) + buffer[0];
        }
        return units;
    };
    // The compact text is printf's "%g"; every other text reads back as its value.
    for (const double value : values) {
        char16_t buffer[zeph::detail::kNumberTextCapacity];
        const std::size_t n = kFormat(value, buffer);
        bool right = zeph::detail::ParseDouble(buffer, buffer + n, nullptr) == value;
        // Six digits cannot read back as every value (500007.919 becomes 500008), so the compact
        // form is held to printf's text instead of the round trip.
        if (kFormat == &Compact) {
            char printed[32];
            const int length = std::snprintf(printed, sizeof printed, "%g", value);
            right = std::u16string(buffer, n) == std::u16string(printed, printed + length);
        }
        if (!right) {
            state.SkipWithError("a text is not what its form promises");
            return;
        }
    }
    const std::int64_t expected = all();
    for (auto _ : state) {
        if (all() != expected) {
            state.SkipWithError("the timed formatting gave other texts");
            break;
        }
    }
    // Every completed pass was compared with this total, so keeping it stands for them all.
    Keep(expected);
    ReportRate(state, state.range(0), "number");
}

void CompactPixels(benchmark::State& state) {
    WriteNumbers<&Compact, false>(state);
}
void LosslessPixels(benchmark::State& state) {
    WriteNumbers<&Lossless, false>(state);
}
void CompactMap(benchmark::State& state) {
    WriteNumbers<&Compact, true>(state);
}
void LosslessMap(benchmark::State& state) {
    WriteNumbers<&Lossless, true>(state);
}
void Printf17Map(benchmark::State& state) {
    WriteNumbers<&Printf17, true>(state);
}
void ShortestMap(benchmark::State& state) {
    WriteNumbers<&Shortest, true>(state);
}

// Both readers are registered with the same sizes and generate the same text. Of the writers, the
// compact and lossless forms run on pixels and map coordinates, printf and to_chars on map
// coordinates alone.
BENCHMARK(LibraryParseDouble)->Apply(Sizes<1000, 100000>);
BENCHMARK(PlainFromChars)->Apply(Sizes<1000, 100000>);
BENCHMARK(CompactPixels)->Apply(Sizes<1000, 100000>);
BENCHMARK(LosslessPixels)->Apply(Sizes<1000, 100000>);
BENCHMARK(CompactMap)->Apply(Sizes<1000, 100000>);
BENCHMARK(LosslessMap)->Apply(Sizes<1000, 100000>);
BENCHMARK(Printf17Map)->Apply(Sizes<1000, 100000>);
BENCHMARK(ShortestMap)->Apply(Sizes<1000, 100000>);

} // namespace
