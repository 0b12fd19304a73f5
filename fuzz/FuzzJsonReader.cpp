// Reads arbitrary bytes as JSON with the tool's reader, two ways: skipping the whole value, and
// walking it token by token as a schema does. Either walk must refuse the text with the tool's
// document error, naming a line and a column, or accept it; and whatever it accepts must keep
// its promises: every string read back is well-formed UTF-8 and every number finite, and both
// walks agree on whether the text is one JSON value.
#include "JsonReader.h"
#include "ToolError.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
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

// Whether `walk` accepts the whole text; a refusal must be the tool's error, placed.
template <class Walker>
bool Accepts(std::string_view text, Walker walk) {
    try {
        CJsonReader json(text, "input");
        walk(json);
        json.ExpectEnd();
        return true;
    } catch (const CToolError& error) {
        const std::string message = error.what();
        Require(message.rfind("input line ", 0) == 0);
        Require(message.find(", column ") != std::string::npos);
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const bool skipped = Accepts(text, [](CJsonReader& json) { json.SkipValue(); });
    const bool walked = Accepts(text, [](CJsonReader& json) { Walk(json, 0); });
    // Both walks judge one grammar, nesting limit included.
    Require(skipped == walked);
    return 0;
}
