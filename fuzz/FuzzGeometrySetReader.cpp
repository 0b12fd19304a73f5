// Reads arbitrary UTF-16 text into a geometry set, with the parser options the first byte
// picks, and checks that what was read survives writing and reading again: the text written
// from it (T1) reads back with S_OK, and the text written from that (T2) is a fixed point.
#include <ZephSelection/platform/MemoryStream.h>
#include <ZephSelection/sets/GeometrySet.h>
#include <ZephSelection/xml/XmlParser.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using namespace zeph;

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

std::u16string Write(const CGeometrySet& set) {
    CMemoryStream stream;
    Require(set.Serialize(&stream, nullptr) == S_OK);
    return stream.Text();
}

// Reads `text` from its first node into `set` with the parser's `options`.
HRESULT Read(const std::u16string& text, std::uint32_t options, CGeometrySet& set) {
    CXmlParser parser(text.c_str());
    parser.SetOptions(options);
    parser.Next();
    return set.Deserialize(&parser, nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::uint32_t options = data[0] & 7u;
    std::u16string text((size - 1) / 2, u'\0');
    std::memcpy(text.data(), data + 1, text.size() * sizeof(char16_t));

    // The host steps to the set's start tag before it reads; an input may put anything first.
    CXmlParser parser(text.c_str());
    parser.SetOptions(options);
    while (parser.Next() && parser.Current().Type() != XmlNodeBeginElement) {
    }
    CGeometrySet read;
    // Any status is an answer; what was read must write and read back the same either way.
    static_cast<void>(read.Deserialize(&parser, nullptr));

    const std::u16string first = Write(read);
    CGeometrySet again;
    Require(Read(first, 0, again) == S_OK);
    Require(again.Count() <= read.Count());
    const std::u16string second = Write(again);
    CGeometrySet fixed;
    Require(Read(second, 0, fixed) == S_OK);
    Require(fixed.Count() == again.Count());
    Require(Write(fixed) == second);
    return 0;
}
