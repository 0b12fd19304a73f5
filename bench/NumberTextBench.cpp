// Reading numbers as the document writer writes them ("%g", six significant digits): the
// library's conversion, whose hand-written short-decimal path takes these texts, beside the
// plain conversion of the same text (narrowed to bytes, then std::from_chars).
#include "BenchSupport.h"
#include "platform/NumberText.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using zeph::bench::Keep;
using zeph::bench::ReportRate;
using zeph::bench::Sizes;

// `count` numbers as "%g" writes coordinates of a drawing, each followed by its end.
struct CNumbers {
    std::u16string text;
    std::vector<std::size_t> starts;
    std::vector<double> values;
};

CNumbers WrittenNumbers(std::int64_t count) {
    CNumbers numbers;
    for (std::int64_t i = 0; i < count; ++i) {
        const double value = static_cast<double>((i * 7919) % 2000001 - 1000000) / 16.0;
        char16_t buffer[zeph::detail::kNumberTextCapacity];
        const std::size_t n = zeph::detail::FormatDouble(value, buffer);
        numbers.starts.push_back(numbers.text.size());
        numbers.text.append(buffer, n);
        numbers.text.push_back(u'<');
    }
    numbers.starts.push_back(numbers.text.size());
    return numbers;
}

double Library(const char16_t* first, const char16_t* last) {
    return zeph::detail::ParseDouble(first, last, nullptr);
}

double Plain(const char16_t* first, const char16_t* last) {
    char bytes[64];
    std::size_t n = 0;
    for (; first != last && n < sizeof bytes; ++first) {
        bytes[n++] = static_cast<char>(*first);
    }
    double value = 0;
    std::from_chars(bytes, bytes + n, value);
    return value;
}

template <double (*kConvert)(const char16_t*, const char16_t*)>
void ReadNumbers(benchmark::State& state) {
    const CNumbers numbers = WrittenNumbers(state.range(0));
    const char16_t* text = numbers.text.data();
    const auto all = [&] {
        double sum = 0;
        for (std::size_t i = 0; i + 1 < numbers.starts.size(); ++i) {
            sum += kConvert(text + numbers.starts[i], text + numbers.starts[i + 1] - 1);
        }
        return sum;
    };
    for (std::size_t i = 0; i + 1 < numbers.starts.size(); ++i) {
        const double value = kConvert(text + numbers.starts[i], text + numbers.starts[i + 1] - 1);
        if (value != Plain(text + numbers.starts[i], text + numbers.starts[i + 1] - 1)) {
            state.SkipWithError("the conversions read a number differently");
            return;
        }
    }
    const double expected = all();
    for (auto _ : state) {
        const double sum = all();
        if (sum != expected) {
            state.SkipWithError("the timed conversion gave another sum");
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

BENCHMARK(LibraryParseDouble)->Apply(Sizes<1000, 100000>);
BENCHMARK(PlainFromChars)->Apply(Sizes<1000, 100000>);

} // namespace
