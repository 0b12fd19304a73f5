// The tool's JSON reader on the shape files it reads, beside nlohmann-json, which a tool would
// pick instead: both read a polygon of N vertices, in the form show --json prints, into the
// vertex array that the tool makes a shape of.
#include "JsonReader.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

#ifdef ZEPH_BENCH_NLOHMANN_JSON
#include <nlohmann/json.hpp>
#endif

namespace {

using zeph::bench::Keep;
using zeph::bench::ReportRate;
using zeph::bench::Sizes;

// The JSON of one polygon of `points` vertices whose coordinates need up to seventeen digits.
std::string PolygonJson(std::int64_t points) {
    std::string json = "{\"name\": \"GeometrySet\", \"count\": 1, \"members\": [\n  {\"kind\": "
                       "\"polygon\", \"points\": [";
    char buffer[64];
    for (std::int64_t i = 0; i < points; ++i) {
        const double x = static_cast<double>(i) / 7.0 - 180.0;
        const double y = static_cast<double>(i % 7919) / 3.0 - 90.0;
        json += i == 0 ? "[" : ", [";
        json.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, x).ptr);
        json += ", ";
        json.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, y).ptr);
        json += "]";
    }
    return json + "]}\n]}\n";
}

// The sum of every coordinate, against which each reader's answer is checked.
double ExpectedSum(std::int64_t points) {
    double sum = 0.0;
    for (std::int64_t i = 0; i < points; ++i) {
        sum += static_cast<double>(i) / 7.0 - 180.0;
        sum += static_cast<double>(i % 7919) / 3.0 - 90.0;
    }
    return sum;
}

double Sum(const std::vector<double>& xy) {
    double sum = 0.0;
    for (const double value : xy) {
        sum += value;
    }
    return sum;
}

// Reads the vertices the way the tool's shape file reader steers the reader: key by key, with
// repeated keys refused, straight into the array.
std::vector<double> ReadWithOurReader(const std::string& text) {
    zephsel::CJsonReader json(text, "bench");
    std::vector<double> xy;
    std::vector<std::string> top;
    json.Expect('{', "'{'");
    do {
        const std::string key = json.ReadKey(top);
        if (key != "members") {
            json.SkipValue();
            continue;
        }
        json.Expect('[', "'['");
        do {
            std::vector<std::string> keys;
            json.Expect('{', "'{'");
            do {
                if (json.ReadKey(keys) == "points") {
                    json.Expect('[', "'['");
                    do {
                        json.Expect('[', "'['");
                        xy.push_back(json.ReadNumber());
                        json.Expect(',', "','");
                        xy.push_back(json.ReadNumber());
                        json.Expect(']', "']'");
                    } while (!json.EndOrComma(']'));
                } else {
                    json.SkipValue();
                }
            } while (!json.EndOrComma('}'));
        } while (!json.EndOrComma(']'));
    } while (!json.EndOrComma('}'));
    json.ExpectEnd();
    return xy;
}

// Runs `read` over a polygon of state.range(0) vertices, checking its answer first.
template <typename Read>
void ReadPolygon(benchmark::State& state, Read read) {
    const std::string text = PolygonJson(state.range(0));
    const double expected = ExpectedSum(state.range(0));
    const std::vector<double> first = read(text);
    if (first.size() != 2 * static_cast<std::size_t>(state.range(0)) || Sum(first) != expected) {
        state.SkipWithError("the reader did not give every coordinate exactly");
        return;
    }
    for (auto _ : state) {
        const std::vector<double> xy = read(text);
        Keep(static_cast<std::int64_t>(xy.size()));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
    ReportRate(state, state.range(0), "point");
}

void JsonReaderPolygon(benchmark::State& state) {
    ReadPolygon(state, ReadWithOurReader);
}
BENCHMARK(JsonReaderPolygon)->Apply(Sizes<1000, 100000, 1000000>)->Unit(benchmark::kMillisecond);

#ifdef ZEPH_BENCH_NLOHMANN_JSON
// The same vertices from nlohmann-json's tree of the whole text, which holds every value.
std::vector<double> ReadWithNlohmann(const std::string& text) {
    const nlohmann::json document = nlohmann::json::parse(text);
    std::vector<double> xy;
    for (const nlohmann::json& member : document.at("members")) {
        for (const nlohmann::json& point : member.at("points")) {
            xy.push_back(point.at(0).get<double>());
            xy.push_back(point.at(1).get<double>());
        }
    }
    return xy;
}

void NlohmannJsonPolygon(benchmark::State& state) {
    ReadPolygon(state, ReadWithNlohmann);
}
BENCHMARK(NlohmannJsonPolygon)->Apply(Sizes<1000, 100000, 1000000>)->Unit(benchmark::kMillisecond);
#endif

} // namespace
