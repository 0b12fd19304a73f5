#pragma once

// What every benchmark here shares: one way to report a rate, one way to keep results
// alive, and the smoke run.
//
// With the environment variable ZEPH_BENCH_SMOKE set (to anything), every benchmark that
// takes its sizes through `Sizes` runs once, on its smallest size only: a quick proof that
// each one still builds, verifies its answer and runs, with no timing to judge.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace zeph::bench {

/// True in a smoke run (ZEPH_BENCH_SMOKE set).
inline bool SmokeRun() {
    static const bool smoke = std::getenv("ZEPH_BENCH_SMOKE") != nullptr;
    return smoke;
}

/// Registers the sizes `kSizes` (smallest first) as the benchmark's argument; in a smoke run
/// only the first, for one iteration. Use as `BENCHMARK(Name)->Apply(Sizes<10, 100>)`.
template <std::int64_t... kSizes>
void Sizes(benchmark::internal::Benchmark* benchmark) {
    const std::int64_t sizes[] = {kSizes...};
    if (SmokeRun()) {
        benchmark->Arg(sizes[0])->Iterations(1);
        return;
    }
    for (const std::int64_t size : sizes) {
        benchmark->Arg(size);
    }
}

/// The sizes 10^3 to 10^6, a decade apart.
inline void Thousand1ToMillion(benchmark::internal::Benchmark* benchmark) {
    Sizes<1000, 10000, 100000, 1000000>(benchmark);
}

/// Where results go so that the compiler cannot drop the work that made them. A volatile
/// store is used rather than `benchmark::DoNotOptimize` on a non-const lvalue, which has been
/// seen to miscompile with the toolchain here.
inline volatile std::int64_t sink = 0;

/// Keeps `value` alive.
inline void Keep(std::int64_t value) {
    sink = value;
}

/// Reports `items` items (of the kind `unit`, say "point" or "member") handled per
/// iteration: as items per second, and inverted, as the time per item in the counter
/// "s/<unit>" ("850n" reads as 850 ns per item), so figures compare across sizes.
inline void ReportRate(benchmark::State& state, std::int64_t items, const char* unit) {
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * items);
    state.counters[std::string("s/") + unit] = benchmark::Counter(
        static_cast<double>(items),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

} // namespace zeph::bench
