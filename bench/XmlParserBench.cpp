/*
 * Measures how fast a UTF-16 point-strip document, built in memory, is read. The library's parser
 * walks it node by node, and when ZEPH_BENCH_PUGIXML is defined pugixml parses the same text into
 * a tree. Both benchmarks check their reading once before the timed loop and skip with an error if
 * it is wrong, then report throughput from the document's size in bytes.
 */
#include <ZephSelection/xml/XmlParser.h>

#include "xml/Formatter.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#ifdef ZEPH_BENCH_PUGIXML
#include <pugixml.hpp>
#endif

namespace {

using namespace zeph;
using zeph::detail::CFormatter;

using zeph::bench::Keep;
using zeph::bench::Sizes;

// A point-strip document of `points` points as the document writer produces it: no white
// space, "%g" numbers, one "x" and one "y" element per point.
std::u16string PointDocument(std::int64_t points) {
    std::u16string document = u"<GeometrySet>";
    document += CFormatter(u"<p xy=\"%d\">", static_cast<std::int32_t>(points)).ToString();
    for (std::int64_t i = 0; i < points; ++i) {
        // Steps of a quarter and offsets of an eighth give signs and fractions to read: point 10
        // becomes x -997.5 and y 15.125. The y values repeat after 7919 points.
        const double x = static_cast<double>(i) * 0.25 - 1000.0;
        const double y = static_cast<double>(i % 7919) * 1.5 + 0.125;
        document += CFormatter(u"<x>%g</x><y>%g</y>", x, y).ToString();
    }
    document += u"</p></GeometrySet>";
    return document;
}

// Nodes seen plus the code units they cover, so that every node's measurement is used.
std::int64_t Walk(const std::u16string& document) {
    // Only a pointer is passed, so the terminating zero of c_str() marks the end.
    CXmlParser parser(document.c_str());
    std::int64_t checksum = 0;
    while (parser.Next()) {
        const CXmlNode& node = parser.Current();
        checksum += node.Type() * 1000003 + node.Length();
    }
    return checksum;
}

void ReportInput(benchmark::State& state, const std::u16string& document) {
    // Iterations are known only after the timed loop, so this is called last. The size is in code
    // units and is scaled to bytes.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(document.size() * sizeof(char16_t)));
    state.counters["points"] = static_cast<double>(state.range(0));
}

void XmlParserWalk(benchmark::State& state) {
    const std::u16string document = PointDocument(state.range(0));
    const std::int64_t expected = Walk(document);
    // Six nodes per point, two tags for the set, two for the strip; every code unit covered.
    const std::int64_t nodes = 6 * state.range(0) + 4;
    std::int64_t typeSum = 0;
    {
        CXmlParser parser(document.c_str());
        std::int64_t units = 0;
        std::int64_t seen = 0;
        while (parser.Next()) {
            typeSum += parser.Current().Type();
            units += parser.Current().Length();
            ++seen;
        }
        // Counting apart from Walk shows which part is off and ties its checksum to known totals.
        // The two tag types weigh 2 and 3 with 2 + 2n nodes each, text weighs 1 with 2n nodes: for
        // 10000 points the type sum is 120010.
        if (units != static_cast<std::int64_t>(document.size()) ||
            expected != typeSum * 1000003 + units ||
            typeSum !=
                2 * (2 + 2 * state.range(0)) + 3 * (2 + 2 * state.range(0)) + 2 * state.range(0) ||
            seen != nodes) {
            state.SkipWithError("the parser did not cover the document node by node");
            return;
        }
    }
    for (auto _ : state) {
        const std::int64_t checksum = Walk(document);
        if (checksum != expected) {
            state.SkipWithError("the timed walk gave a different answer");
            break;
        }
        Keep(checksum);
    }
    ReportInput(state, document);
}
BENCHMARK(XmlParserWalk)->Apply(Sizes<10000, 100000, 1000000>)->Unit(benchmark::kMillisecond);

#ifdef ZEPH_BENCH_PUGIXML
// The number of elements inside the strip element, as pugixml parsed them.
std::int64_t PugixmlParse(const std::u16string& document) {
    pugi::xml_document parsed;
    const pugi::xml_parse_result result =
        parsed.load_buffer(document.data(), document.size() * sizeof(char16_t), pugi::parse_default,
                           pugi::encoding_utf16_le);
    if (!result) {
        // No element count is negative, so a failed parse cannot pass the caller's check.
        return -1;
    }
    std::int64_t elements = 0;
    // Steps from the document to the set, the strip and its first coordinate; an empty node handle
    // ends the loop.
    for (pugi::xml_node child = parsed.first_child().first_child().first_child(); child;
         child = child.next_sibling()) {
        ++elements;
    }
    return elements;
}

void PugixmlParseUtf16(benchmark::State& state) {
    const std::u16string document = PointDocument(state.range(0));
    if (PugixmlParse(document) != 2 * state.range(0)) {
        state.SkipWithError("pugixml did not read every coordinate element");
        return;
    }
    for (auto _ : state) {
        // Created inside the loop, so building and freeing the tree are both timed.
        pugi::xml_document parsed;
        const pugi::xml_parse_result result =
            parsed.load_buffer(document.data(), document.size() * sizeof(char16_t),
                               pugi::parse_default, pugi::encoding_utf16_le);
        Keep(static_cast<std::int64_t>(result.status));
    }
    ReportInput(state, document);
}
BENCHMARK(PugixmlParseUtf16)->Apply(Sizes<10000, 100000, 1000000>)->Unit(benchmark::kMillisecond);
#endif

} // namespace
