// Reads arbitrary bytes as JSON with the tool's reader, two ways: skipping the whole value, and
// walking it token by token as a schema does; each over the whole text and again over a stream
// read a few bytes at a time, so that every token meets the end of the reader's window
// somewhere. Every walk must refuse the text with the tool's document error, naming a line and
// a column, or accept it; whatever it accepts must keep its promises (every string read back
// is well-formed UTF-8, every number finite); the two walks agree on whether the text is one
// JSON value, and a stream gives exactly the answer, message included, of the whole text.
#include "JsonReader.h"
#include "ToolError.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using zephsel::CJsonReader;
using zephsel::CToolError;

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// Checks UTF-8 on its own terms, without the reader's code: RFC 3629's well-formed sequences.
bool IsWellFormedUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto b = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
        std::uint32_t code = b(0);
        std::size_t length = 1;
        if (code >= 0x80) {
            length = code >= 0xF0 ? 4 : code >= 0xE0 ? 3 : 2;
            if (code < 0xC2 || code > 0xF4 || i + length > text.size()) {
                return false;
            }
            code &= 0x3F >> (length - 1);
            for (std::size_t k = 1; k < length; ++k) {
                if ((b(k) & 0xC0) != 0x80) {
                    return false;
                }
                code = (code << 6) | (b(k) & 0x3F);
            }
            const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
            if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

// Walks one value with the reader's token calls, checking what each gives.
void Walk(CJsonReader& json, int depth) {
    const char next = json.Peek();
    // The reader's own limit on nesting, which SkipValue applies.
    if ((next == '{' || next == '[') && depth == 256) {
        json.Fail("nested too deep");
    }
    if (next == '{') {
        json.Expect('{', "'{'");
        std::vector<std::string> keys;
        if (json.Peek() == '}') {
            json.Expect('}', "'}'");
            return;
        }
        do {
            Require(IsWellFormedUtf8(json.ReadKey(keys)));
            Walk(json, depth + 1);
        } while (!json.EndOrComma('}'));
    } else if (next == '[') {
        json.Expect('[', "'['");
        if (json.Peek() == ']') {
            json.Expect(']', "']'");
            return;
        }
        do {
            Walk(json, depth + 1);
        } while (!json.EndOrComma(']'));
    } else if (next == '"') {
        Require(IsWellFormedUtf8(json.ReadString()));
    } else if (next == 'n') {
        if (!json.TakeNull()) {
            json.SkipValue();
        }
    } else if (next == '-' || (next >= '0' && next <= '9')) {
        Require(std::isfinite(json.ReadNumber()));
    } else {
        json.SkipValue();
    }
}

// What `walk` makes of the text of `json`: empty when it accepts the whole text, else the
// refusal, which must be the tool's error, placed.
template <class Walker>
std::string Verdict(CJsonReader& json, Walker walk) {
    try {
        walk(json);
        json.ExpectEnd();
        return {};
    } catch (const CToolError& error) {
        const std::string message = error.what();
        Require(message.rfind("input line ", 0) == 0);
        Require(message.find(", column ") != std::string::npos);
        return message;
    }
}

// The verdict of `walk` over the whole `text`, checked against the same walk over a stream of
// it read `chunk` bytes at a time, its first `chunk` bytes handed over as already read.
template <class Walker>
std::string CheckedVerdict(std::string_view text, std::size_t chunk, Walker walk) {
    CJsonReader whole(text, "input");
    const std::string verdict = Verdict(whole, walk);
    std::FILE* file = std::tmpfile();
    if (file == nullptr) {
        return verdict;
    }
    const std::size_t lead = std::min(chunk, text.size());
    Require(std::fwrite(text.data() + lead, 1, text.size() - lead, file) == text.size() - lead);
    std::rewind(file);
    CJsonReader streamed(file, text.substr(0, lead), "input", chunk);
    Require(Verdict(streamed, walk) == verdict);
    std::fclose(file);
    return verdict;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::size_t chunk = size == 0 ? 1 : 1 + data[size - 1] % 7;
    const std::string skipped =
        CheckedVerdict(text, chunk, [](CJsonReader& json) { json.SkipValue(); });
    const std::string walked =
        CheckedVerdict(text, chunk, [](CJsonReader& json) { Walk(json, 0); });
    // Both walks judge one grammar, nesting limit included.
    Require(skipped.empty() == walked.empty());
    return 0;
}
