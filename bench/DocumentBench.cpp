// Writing and reading whole selection documents, with the heap use of reading measured by the
// allocation functions this binary replaces.
#include <ZephSelection/document/SelectionDocument.h>
#include <ZephSelection/platform/MemoryStream.h>
#include <ZephSelection/platform/WriteOptions.h>
#include <ZephSelection/sets/GeometrySet.h>
#include <ZephSelection/sets/GeometrySetEnumerator.h>
#include <ZephSelection/shapes/GeometryCircle.h>
#include <ZephSelection/shapes/GeometryPolygon.h>
#include <ZephSelection/xml/XmlParser.h>

#include "BenchSupport.h"
#include "platform/Allocation.h"
#include "support/CollidingCircles.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <utility>
#include <vector>

#ifdef ZEPH_BENCH_PUGIXML
#include <pugixml.hpp>
#endif

namespace {

// Live and peak heap bytes of everything this binary allocates: operator new and the C-heap
// functions through which the library grows point storage. Each block carries its size in
// a header in front of it.
std::atomic<std::int64_t> liveBytes{0};
std::atomic<std::int64_t> peakBytes{0};

constexpr std::size_t kHeader = 16;

void Account(std::int64_t change) {
    const std::int64_t now = liveBytes.fetch_add(change) + change;
    std::int64_t peak = peakBytes.load();
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
    }
}

void* AllocateCounted(std::size_t bytes) {
    void* block = std::malloc(bytes + kHeader);
    if (block == nullptr) {
        return nullptr;
    }
    std::memcpy(block, &bytes, sizeof bytes);
    Account(static_cast<std::int64_t>(bytes));
    return static_cast<unsigned char*>(block) + kHeader;
}

std::size_t CountedSize(void* block) {
    std::size_t bytes = 0;
    std::memcpy(&bytes, static_cast<unsigned char*>(block) - kHeader, sizeof bytes);
    return bytes;
}

void ReleaseCounted(void* block) {
    if (block == nullptr) {
        return;
    }
    Account(-static_cast<std::int64_t>(CountedSize(block)));
    std::free(static_cast<unsigned char*>(block) - kHeader);
}

// Peak heap bytes above what was live when the scope began.
class CPeakScope {
public:
    CPeakScope() : base(liveBytes.load()) { peakBytes.store(base); }
    std::int64_t Peak() const { return peakBytes.load() - base; }

private:
    std::int64_t base;
};

} // namespace

void* operator new(std::size_t bytes) {
    if (void* block = AllocateCounted(bytes)) {
        return block;
    }
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept {
    ReleaseCounted(block);
}

void operator delete(void* block, std::size_t) noexcept {
    ReleaseCounted(block);
}

namespace zeph::detail {

void* Reallocate(void* block, std::size_t bytes) noexcept {
    if (block == nullptr) {
        return AllocateCounted(bytes);
    }
    const std::size_t old = CountedSize(block);
    void* moved = std::realloc(static_cast<unsigned char*>(block) - kHeader, bytes + kHeader);
    if (moved == nullptr) {
        return nullptr;
    }
    std::memcpy(moved, &bytes, sizeof bytes);
    Account(static_cast<std::int64_t>(bytes) - static_cast<std::int64_t>(old));
    return static_cast<unsigned char*>(moved) + kHeader;
}

void Release(void* block) noexcept {
    ReleaseCounted(block);
}

} // namespace zeph::detail

namespace {

using namespace zeph;
using zeph::bench::Keep;
using zeph::bench::ReportRate;
using zeph::bench::Sizes;

// Coordinates with at most six significant digits, so that the written text keeps them.
double Coordinate(std::int64_t i, int salt) {
    return static_cast<double>((i * 7919 + salt * 104729) % 200001 - 100000) / 10.0;
}

std::vector<double> PolygonPoints(int points) {
    std::vector<double> xy(2 * static_cast<std::size_t>(points));
    for (int i = 0; i < points; ++i) {
        xy[2 * i] = Coordinate(i, 1);
        xy[2 * i + 1] = Coordinate(i, 2);
    }
    return xy;
}

std::unique_ptr<CGeometrySet> PolygonSet(const std::vector<double>& xy) {
    auto set = std::make_unique<CGeometrySet>();
    static_cast<void>(
        set->Add(std::make_unique<CGeometryPolygon>(xy.data(), static_cast<int>(xy.size() / 2))));
    return set;
}

std::unique_ptr<CGeometrySet> CircleSet(int circles) {
    auto set = std::make_unique<CGeometrySet>();
    // A shape equal to one held is refused and destroyed with its pointer.
    for (int i = 0; i < circles; ++i) {
        static_cast<void>(set->Add(
            std::make_unique<CGeometryCircle>(Coordinate(i, 3), Coordinate(i, 4), 1.0 + i % 97)));
    }
    return set;
}

// Map coordinates in metres with millimetres, far from the origin: six digits keep none of
// them, and the lossless form writes each with its full fraction.
std::vector<double> MapPolygonPoints(int points) {
    std::vector<double> xy(2 * static_cast<std::size_t>(points));
    for (int i = 0; i < points; ++i) {
        xy[2 * i] = 500000.0 + static_cast<double>((i * 7919) % 1000003) / 1000.0;
        xy[2 * i + 1] = 5400000.0 + static_cast<double>((i * 104729) % 1000033) / 1000.0;
    }
    return xy;
}

// The set written with the writer that takes options when `options` is not null.
std::u16string Written(const CGeometrySet& set, const WriteOptions* options = nullptr) {
    CMemoryStream stream;
    const HRESULT status = options != nullptr ? set.Serialize(&stream, nullptr, *options)
                                              : set.Serialize(&stream, nullptr);
    if (status != S_OK) {
        return {};
    }
    return stream.Text();
}

// How a read reaches the document's text.
enum class Reading {
    Copy,    // the parser's own copy, as the constructor from a pointer makes it
    InPlace, // the caller's text itself
};

// Reads `document` into a new set; null when the read failed.
std::unique_ptr<CGeometrySet> Read(const std::u16string& document,
                                   Reading reading = Reading::Copy) {
    CXmlParser parser =
        reading == Reading::Copy ? CXmlParser(document.c_str()) : CXmlParser::InPlace(document);
    parser.Next();
    auto set = std::make_unique<CGeometrySet>();
    if (set->Deserialize(&parser, nullptr) != S_OK) {
        return nullptr;
    }
    return set;
}

// Sums every coordinate of every polygon and the count of every other member.
double Checksum(const CGeometrySet& set) {
    double sum = 0;
    CGeometrySetEnumerator members(&set);
    std::vector<double> xy;
    while (members.Next()) {
        const CGeometryMemberObject& member = members.Current();
        if (member.Type() == GeometryPolygon) {
            const auto& polygon = static_cast<const CGeometryPolygon&>(member);
            xy.resize(2 * static_cast<std::size_t>(polygon.PointCount()));
            polygon.GetPoints(xy.data(), polygon.PointCount());
            for (const double value : xy) {
                sum += value;
            }
        } else {
            sum += 1;
        }
    }
    return sum;
}

void WriteDocument(benchmark::State& state, const CGeometrySet& set, std::int64_t items,
                   const char* unit, const WriteOptions* options = nullptr) {
    const std::u16string expected = Written(set, options);
    CMemoryStream stream;
    if (expected.empty()) {
        state.SkipWithError("the set could not be written");
        return;
    }
    for (auto _ : state) {
        stream.Clear();
        const HRESULT status = options != nullptr ? set.Serialize(&stream, nullptr, *options)
                                                  : set.Serialize(&stream, nullptr);
        if (status != S_OK || stream.Bytes().size() != expected.size() * sizeof(char16_t)) {
            state.SkipWithError("the timed write gave a different document");
            break;
        }
        Keep(static_cast<std::int64_t>(stream.Bytes().size()));
    }
    if (stream.Text() != expected) {
        state.SkipWithError("the timed write gave a different document");
    }
    ReportRate(state, items, unit);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(expected.size() * sizeof(char16_t)));
}

void ReadDocument(benchmark::State& state, const CGeometrySet& original, std::int64_t items,
                  const char* unit, const WriteOptions* options = nullptr,
                  Reading reading = Reading::Copy) {
    const std::u16string document = Written(original, options);
    const double expected = Checksum(original);
    std::int64_t peak = 0;
    {
        const CPeakScope scope;
        const std::unique_ptr<CGeometrySet> set = Read(document, reading);
        peak = scope.Peak();
        if (!set || set->Count() != original.Count() || Checksum(*set) != expected) {
            state.SkipWithError("the document did not read back as written");
            return;
        }
    }
    for (auto _ : state) {
        const std::unique_ptr<CGeometrySet> set = Read(document, reading);
        if (!set) {
            state.SkipWithError("the timed read failed");
            break;
        }
        Keep(set->Count());
    }
    ReportRate(state, items, unit);
    const double documentBytes = static_cast<double>(document.size() * sizeof(char16_t));
    state.counters["peakMiB"] = static_cast<double>(peak) / (1024.0 * 1024.0);
    state.counters["documentMiB"] = documentBytes / (1024.0 * 1024.0);
    // Peak heap use of one read over the document's own size plus 16 bytes per item.
    state.counters["peakRatio"] =
        static_cast<double>(peak) / (documentBytes + 16.0 * static_cast<double>(items));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(documentBytes));
}

void WritePolygon(benchmark::State& state) {
    const auto set = PolygonSet(PolygonPoints(static_cast<int>(state.range(0))));
    WriteDocument(state, *set, state.range(0), "point");
}

void ReadPolygon(benchmark::State& state) {
    const auto set = PolygonSet(PolygonPoints(static_cast<int>(state.range(0))));
    ReadDocument(state, *set, state.range(0), "point");
}

constexpr WriteOptions kLossless{NumberForm::Lossless, nullptr};
constexpr WriteOptions kCompact{NumberForm::Compact, nullptr};

// The lossless form over coordinates that six digits keep: the same document as the
// specified writer's, each number read back once to show it.
void WritePolygonLossless(benchmark::State& state) {
    const auto set = PolygonSet(PolygonPoints(static_cast<int>(state.range(0))));
    if (Written(*set, &kLossless) != Written(*set)) {
        state.SkipWithError("the lossless form changed a document that six digits keep");
        return;
    }
    WriteDocument(state, *set, state.range(0), "point", &kLossless);
}

// Map coordinates in the specified form (six digits, every value changed) and in the
// lossless form (every value kept, in longer text).
void WriteMapPolygonCompact(benchmark::State& state) {
    const auto set = PolygonSet(MapPolygonPoints(static_cast<int>(state.range(0))));
    WriteDocument(state, *set, state.range(0), "point", &kCompact);
}

void WriteMapPolygonLossless(benchmark::State& state) {
    const auto set = PolygonSet(MapPolygonPoints(static_cast<int>(state.range(0))));
    WriteDocument(state, *set, state.range(0), "point", &kLossless);
}

// Reading back the lossless document of map coordinates, which must give every value.
void ReadMapPolygon(benchmark::State& state) {
    const auto set = PolygonSet(MapPolygonPoints(static_cast<int>(state.range(0))));
    ReadDocument(state, *set, state.range(0), "point", &kLossless);
}

// The same documents read in place: the parser walks the caller's text, with no copy.
void ReadPolygonInPlace(benchmark::State& state) {
    const auto set = PolygonSet(PolygonPoints(static_cast<int>(state.range(0))));
    ReadDocument(state, *set, state.range(0), "point", nullptr, Reading::InPlace);
}

void ReadMapPolygonInPlace(benchmark::State& state) {
    const auto set = PolygonSet(MapPolygonPoints(static_cast<int>(state.range(0))));
    ReadDocument(state, *set, state.range(0), "point", &kLossless, Reading::InPlace);
}

// Loading the lossless map document from a file, as a host opening a drawing does: the file's
// bytes go once into the text the parser walks.
void LoadMapPolygonFile(benchmark::State& state) {
    const auto original = PolygonSet(MapPolygonPoints(static_cast<int>(state.range(0))));
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("zeph-bench-" + std::to_string(state.range(0)) + "-" +
                                        std::to_string(std::random_device()()) + ".xml");
    if (!SaveSelectionDocument(*original, path, nullptr, kLossless).Succeeded()) {
        state.SkipWithError("the document could not be saved");
        return;
    }
    const double expected = Checksum(*original);
    {
        CGeometrySet set;
        if (!LoadSelectionDocument(path, set).Succeeded() || Checksum(set) != expected) {
            state.SkipWithError("the file did not load as saved");
            std::filesystem::remove(path);
            return;
        }
    }
    for (auto _ : state) {
        CGeometrySet set;
        if (!LoadSelectionDocument(path, set).Succeeded()) {
            state.SkipWithError("the timed load failed");
            break;
        }
        Keep(set.Count());
    }
    std::filesystem::remove(path);
    ReportRate(state, state.range(0), "point");
}

void WriteCircles(benchmark::State& state) {
    const auto set = CircleSet(static_cast<int>(state.range(0)));
    WriteDocument(state, *set, state.range(0), "member");
}

void ReadCircles(benchmark::State& state) {
    const auto set = CircleSet(static_cast<int>(state.range(0)));
    ReadDocument(state, *set, state.range(0), "member");
}

// Circles with a NaN centre: each equals no other shape, and none may cost a comparison with
// the others.
void ReadNaNCircles(benchmark::State& state) {
    auto set = std::make_unique<CGeometrySet>();
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        static_cast<void>(set->Add(std::make_unique<CGeometryCircle>(
            std::nan(""), Coordinate(i, 4), 1.0 + static_cast<double>(i % 97))));
    }
    ReadDocument(state, *set, state.range(0), "member");
}

// A document of `count` circles centred at (i, 0), written with every digit so that it reads
// back exactly. With `colliding`, the radii are solved so that a hash without a secret seed
// gives every circle one value, as a hostile document would; otherwise they are random finite
// positive doubles, which the solved ones look like, so both documents have about one size.
std::u16string CircleDocument(std::int64_t count, bool colliding) {
    std::vector<test::CCircleValues> circles;
    if (colliding) {
        circles = test::CollidingCircles(static_cast<std::size_t>(count));
    } else {
        std::uint64_t state = 0x9E3779B97F4A7C15ull;
        for (std::int64_t i = 0; static_cast<std::int64_t>(circles.size()) < count; ++i) {
            state = test::CUnseededCircleHash::Mix(state + 1);
            const double radius = std::bit_cast<double>(state);
            if (std::isfinite(radius) && radius > 0.0) {
                circles.push_back({static_cast<double>(i), 0.0, radius});
            }
        }
    }
    CGeometrySet set;
    for (const test::CCircleValues& c : circles) {
        static_cast<void>(set.Add(std::make_unique<CGeometryCircle>(c.x, c.y, c.radius)));
    }
    CMemoryStream stream;
    if (set.Count() != count ||
        set.Serialize(&stream, nullptr, WriteOptions{NumberForm::Lossless, nullptr}) != S_OK) {
        return {};
    }
    return stream.Text();
}

// Loads a document of circles whose radii were solved to share one unseeded hash, or an
// ordinary one of the same size: the index's seeded hash keeps both at one cost per member.
template <bool kColliding>
void LoadCircles(benchmark::State& state) {
    const std::u16string document = CircleDocument(state.range(0), kColliding);
    const std::unique_ptr<CGeometrySet> check = Read(document);
    if (document.empty() || !check || check->Count() != state.range(0)) {
        state.SkipWithError("the document did not read back as written");
        return;
    }
    for (auto _ : state) {
        const std::unique_ptr<CGeometrySet> set = Read(document);
        if (!set) {
            state.SkipWithError("the timed read failed");
            break;
        }
        Keep(set->Count());
    }
    ReportRate(state, state.range(0), "member");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(document.size() * sizeof(char16_t)));
}

void LoadCollidingCircles(benchmark::State& state) {
    LoadCircles<true>(state);
}

void LoadOrdinaryCircles(benchmark::State& state) {
    LoadCircles<false>(state);
}

constexpr int kPolygonVertices = 8;

// Polygon `i` of `count`: eight vertices of one octagon, listed in the `i`-th of a run of
// orders that are not rotations of one another when `permuted`; otherwise an octagon of its
// own.
std::unique_ptr<CGeometryPolygon> NumberedPolygon(std::int64_t i, bool permuted) {
    double xy[2 * kPolygonVertices];
    int order[kPolygonVertices];
    for (int k = 0; k < kPolygonVertices; ++k) {
        order[k] = k;
    }
    if (permuted) {
        // Vertex 0 stays first, so no two orders are rotations of each other; the others
        // follow the i-th permutation of seven.
        std::int64_t rest = i;
        for (int k = 1; k < kPolygonVertices; ++k) {
            const int pick = k + static_cast<int>(rest % (kPolygonVertices - k));
            rest /= kPolygonVertices - k;
            std::swap(order[k], order[pick]);
        }
    }
    const double shift = permuted ? 0.0 : 100.0 * static_cast<double>(i);
    for (int k = 0; k < kPolygonVertices; ++k) {
        const double angle = 2 * 3.141592653589793 * order[k] / kPolygonVertices;
        xy[2 * k] = std::round(1000 * std::cos(angle)) + shift;
        xy[2 * k + 1] = std::round(1000 * std::sin(angle));
    }
    return std::make_unique<CGeometryPolygon>(xy, kPolygonVertices);
}

template <bool kPermuted>
void ReadNumberedPolygons(benchmark::State& state) {
    auto set = std::make_unique<CGeometrySet>();
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        if (!set->Add(NumberedPolygon(i, kPermuted))) {
            state.SkipWithError("two polygons of the document are equal");
            return;
        }
    }
    ReadDocument(state, *set, state.range(0), "member");
}

void ReadPolygons(benchmark::State& state) {
    ReadNumberedPolygons<false>(state);
}

void ReadPermutedPolygons(benchmark::State& state) {
    ReadNumberedPolygons<true>(state);
}

#ifdef ZEPH_BENCH_PUGIXML

// pugixml over the same UTF-16 document: parse it, walk every "x" and "y" element of the
// polygon and convert each text with strtod.
double PugiParseWalkConvert(const std::u16string& document) {
    pugi::xml_document parsed;
    if (!parsed.load_buffer(document.data(), document.size() * sizeof(char16_t),
                            pugi::parse_default, pugi::encoding_utf16_le)) {
        return -1;
    }
    double sum = 0;
    for (const pugi::xml_node& coordinate : parsed.child("GeometrySet").child("p").children()) {
        const char* name = coordinate.name();
        if ((name[0] == 'x' || name[0] == 'y') && name[1] == '\0') {
            sum += std::strtod(coordinate.child_value(), nullptr);
        }
    }
    return sum;
}

void PugixmlReadPolygon(benchmark::State& state) {
    const auto set = PolygonSet(PolygonPoints(static_cast<int>(state.range(0))));
    const std::u16string document = Written(*set);
    const double expected = Checksum(*set);
    if (PugiParseWalkConvert(document) != expected) {
        state.SkipWithError("pugixml read another document");
        return;
    }
    for (auto _ : state) {
        Keep(static_cast<std::int64_t>(PugiParseWalkConvert(document)));
    }
    ReportRate(state, state.range(0), "point");
}

// pugixml over the lossless document of map coordinates, every value read back exactly.
void PugixmlReadMapPolygon(benchmark::State& state) {
    const auto set = PolygonSet(MapPolygonPoints(static_cast<int>(state.range(0))));
    const std::u16string document = Written(*set, &kLossless);
    const double expected = Checksum(*set);
    if (PugiParseWalkConvert(document) != expected) {
        state.SkipWithError("pugixml read another document");
        return;
    }
    for (auto _ : state) {
        Keep(static_cast<std::int64_t>(PugiParseWalkConvert(document)));
    }
    ReportRate(state, state.range(0), "point");
}

class CPugiStreamWriter : public pugi::xml_writer {
public:
    explicit CPugiStreamWriter(CMemoryStream& target) : stream(target) {}
    void write(const void* data, std::size_t size) override {
        ULONG written = 0;
        // A memory stream refuses only when memory runs out, which the benchmark would show.
        static_cast<void>(stream.Write(data, static_cast<ULONG>(size), &written));
    }

private:
    CMemoryStream& stream;
};

// pugixml building the same document as the writer and saving it as UTF-16.
void PugiBuildAndSave(const std::vector<double>& xy, CMemoryStream& stream) {
    pugi::xml_document document;
    pugi::xml_node polygon = document.append_child("GeometrySet").append_child("p");
    char text[32];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(xy.size() / 2));
    polygon.append_attribute("xy").set_value(text);
    for (std::size_t i = 0; i < xy.size(); i += 2) {
        std::snprintf(text, sizeof text, "%g", xy[i]);
        polygon.append_child("x").append_child(pugi::node_pcdata).set_value(text);
        std::snprintf(text, sizeof text, "%g", xy[i + 1]);
        polygon.append_child("y").append_child(pugi::node_pcdata).set_value(text);
    }
    CPugiStreamWriter writer(stream);
    document.save(writer, "", pugi::format_raw | pugi::format_no_declaration,
                  pugi::encoding_utf16_le);
}

void PugixmlWritePolygon(benchmark::State& state) {
    const std::vector<double> xy = PolygonPoints(static_cast<int>(state.range(0)));
    const std::u16string expected = Written(*PolygonSet(xy));
    CMemoryStream stream;
    PugiBuildAndSave(xy, stream);
    if (stream.Text() != expected) {
        state.SkipWithError("pugixml wrote another document");
        return;
    }
    for (auto _ : state) {
        stream.Clear();
        PugiBuildAndSave(xy, stream);
        Keep(static_cast<std::int64_t>(stream.Bytes().size()));
    }
    ReportRate(state, state.range(0), "point");
}

BENCHMARK(PugixmlReadPolygon)->Apply(Sizes<10000, 100000, 1000000>)->Unit(benchmark::kMillisecond);
BENCHMARK(PugixmlReadMapPolygon)
    ->Apply(Sizes<10000, 100000, 1000000>)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(PugixmlWritePolygon)->Apply(Sizes<10000, 100000, 1000000>)->Unit(benchmark::kMillisecond);

#endif

BENCHMARK(WritePolygon)->Apply(Sizes<10000, 100000, 1000000>)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadPolygon)->Apply(Sizes<10000, 100000, 1000000>)->Unit(benchmark::kMillisecond);
BENCHMARK(WritePolygonLossless)
    ->Apply(Sizes<10000, 100000, 1000000>)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(WriteMapPolygonCompact)
    ->Apply(Sizes<10000, 100000, 1000000>)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(WriteMapPolygonLossless)
    ->Apply(Sizes<10000, 100000, 1000000>)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ReadMapPolygon)->Apply(Sizes<10000, 100000, 1000000>)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadPolygonInPlace)->Apply(Sizes<10000, 100000, 1000000>)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadMapPolygonInPlace)
    ->Apply(Sizes<10000, 100000, 1000000>)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(LoadMapPolygonFile)->Apply(Sizes<10000, 100000, 1000000>)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteCircles)->Apply(Sizes<100, 1000, 10000>)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadCircles)->Apply(Sizes<100, 1000, 10000, 40000>)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadNaNCircles)->Apply(Sizes<100, 40000>)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadCollidingCircles)->Apply(Sizes<1000, 128000>)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadOrdinaryCircles)->Apply(Sizes<1000, 128000>)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadPolygons)->Apply(Sizes<100, 5000>)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadPermutedPolygons)->Apply(Sizes<100, 5000>)->Unit(benchmark::kMillisecond);

} // namespace
