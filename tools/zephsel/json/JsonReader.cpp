/*
 * Reads JSON by moving one cursor, `at`, through `text`, with the caller choosing which kind of
 * value comes next. `text` is either the caller's whole text or a view of `window`, which `Has`
 * extends from the stream and `Compact` trims. Each token starts with `SkipSpace`, the one place
 * that trims, so indexes taken after it stay good until the token ends. A byte may be looked at
 * only after `Has` has confirmed it. Refusals go through `Fail`, which works out the line and
 * column from `at` and the dropped counts, so `at` must stand at the place to report when it is
 * called.
 */
#include "JsonReader.h"

#include "DocumentFile.h"
#include "ToolError.h"

#include <ZephSelection/platform/Utf8.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace zephsel {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

int HexValue(char c) {
    if (IsDigit(c)) {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The length of the well-formed UTF-8 sequence at the start of `text`, or 0 when it is not
// one, by the library's strict decoder.
std::size_t Utf8SequenceLength(std::string_view text) {
    // A UTF-8 sequence has at most four bytes, so the decoder needs no more than that.
    const zeph::Utf8Decoded decoded = zeph::DecodeUtf8(text.substr(0, 4));
    return decoded.valid ? decoded.length : 0;
}

} // namespace

// `stream` stays null here, so `Has` only checks the length, `Compact` does nothing and `dropped`
// remains 0.
CJsonReader::CJsonReader(std::string_view json, std::string origin)
    : text(json), source(std::move(origin)) {
    // A UTF-8 byte-order mark is no JSON token, but editors write one.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        at = 3;
    }
}

CJsonReader::CJsonReader(std::FILE* file, std::string_view lead, std::string origin,
                         std::size_t chunkBytes)
    : source(std::move(origin)), stream(file), window(lead),
      chunk(std::max<std::size_t>(chunkBytes, 1)) {
    text = window;
    // `lead` may be shorter than the three bytes of a byte-order mark, so these are fetched before
    // the comparison. A text that ends sooner simply does not match.
    Has(2);
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        at = 3;
    }
}

bool CJsonReader::Has(std::size_t i) {
    // One read may bring fewer bytes than `i` needs, so this repeats until the byte is there or
    // the stream reports its end or an error.
    while (i >= text.size()) {
        if (stream == nullptr || std::feof(stream) || std::ferror(stream)) {
            return false;
        }
        const std::size_t before = window.size();
        window.resize(before + chunk);
        const std::size_t got = std::fread(window.data() + before, 1, chunk, stream);
        window.resize(before + got);
        // Resizing can move the window's storage, so `text` must be set again. Indexes survive
        // this because bytes are only added at the end; views and pointers taken earlier do not.
        text = window;
        // Dropped bytes count too, which makes this a limit on the whole stream and not on the
        // window.
        if (dropped + window.size() > kInputLimit) {
            Fail("the text is longer than the " + std::to_string(kInputLimit >> 30) +
                 " GiB an input may hold");
        }
    }
    return true;
}

void CJsonReader::Compact() {
    // Only what lies before the current token goes; the line and column it ended on are kept
    // for the messages that name a place.
    if (stream == nullptr || at < chunk) {
        return;
    }
    for (std::size_t i = 0; i < at; ++i) {
        const auto byte = static_cast<unsigned char>(window[i]);
        if (byte == '\n') {
            ++droppedLines;
            droppedColumns = 0;
        } else if ((byte & 0xC0) != 0x80) {
            ++droppedColumns;
        }
    }
    window.erase(0, at);
    dropped += at;
    at = 0;
    text = window;
}

void CJsonReader::SkipSpace() {
    Compact();
    while (Has(at) &&
           (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r')) {
        ++at;
    }
}

char CJsonReader::Peek() {
    SkipSpace();
    if (Has(at) && static_cast<unsigned char>(text[at]) >= 0x80) {
        // Brings in the rest of a sequence that the window cuts off. The result is ignored because
        // a shorter sequence may rightly end the text.
        Has(at + 3);
        if (Utf8SequenceLength(text.substr(at)) == 0) {
            Fail("invalid UTF-8");
        }
    }
    return Has(at) ? text[at] : '\0';
}

void CJsonReader::Fail(const std::string& message) {
    // Columns count characters: the bytes that do not continue a UTF-8 sequence.
    std::size_t line = 1 + droppedLines;
    std::size_t column = 1 + droppedColumns;
    for (std::size_t i = 0; i < at && i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\n') {
            ++line;
            column = 1;
        } else if ((byte & 0xC0) != 0x80) {
            ++column;
        }
    }
    throw DocumentError(source + " line " + std::to_string(line) + ", column " +
                        std::to_string(column) + ": " + message);
}

bool CJsonReader::TakeNull() {
    // `at` moves only on a full match, so after false the caller can read the same token as
    // something else.
    if (Peek() == 'n' && Has(at + 3) && text.substr(at, 4) == "null") {
        at += 4;
        return true;
    }
    return false;
}

void CJsonReader::Expect(char c, std::string_view what) {
    if (Peek() != c) {
        Fail("expected " + std::string(what));
    }
    ++at;
}

// False obliges the caller to read another entry, which is how "[1,]" gets refused. An empty
// object or array must be handled before the first entry, as `SkipNested` does.
bool CJsonReader::EndOrComma(char close) {
    const char next = Peek();
    if (next == close) {
        ++at;
        return true;
    }
    if (next != ',') {
        Fail(std::string("expected ',' or '") + close + "'");
    }
    ++at;
    return false;
}

std::string CJsonReader::ReadString() {
    Expect('"', "a string");
    std::string out;
    while (true) {
        if (!Has(at)) {
            Fail("the text ends inside a string");
        }
        const char c = text[at];
        if (c == '"') {
            ++at;
            return out;
        }
        if (static_cast<unsigned char>(c) < 0x20) {
            Fail("a control character inside a string");
        }
        if (c != '\\') {
            // Text outside the escapes is kept as it stands, so it must be well-formed UTF-8.
            Has(at + 3);
            // Takes one character per turn, so the quote, backslash and control checks above see
            // the first byte of each.
            const std::size_t length = Utf8SequenceLength(text.substr(at));
            if (length == 0) {
                Fail("invalid UTF-8 inside a string");
            }
            out.append(text.substr(at, length));
            at += length;
            continue;
        }
        // A backslash at the very end yields '\0', which falls to the default case. That case also
        // brings `at` back from beyond the text.
        const char escape = Has(at + 1) ? text[at + 1] : '\0';
        // Kept so that a refused escape is reported at its backslash and not after it.
        const std::size_t escapeAt = at;
        at += 2;
        switch (escape) {
        case '"':
        case '\\':
        case '/':
            out += escape;
            break;
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'u': {
            const auto unit = [&]() -> char16_t {
                char16_t value = 0;
                for (int k = 0; k < 4; ++k) {
                    const int digit = Has(at) ? HexValue(text[at]) : -1;
                    if (digit < 0) {
                        Fail("a \\u escape needs four hexadecimal digits");
                    }
                    value = static_cast<char16_t>(value * 16 + digit);
                    ++at;
                }
                return value;
            };
            // The escapes are UTF-16 code units; a pair of them is one character.
            char16_t units[2] = {unit(), 0};
            std::size_t count = 1;
            if (units[0] >= 0xD800 && units[0] <= 0xDBFF && Has(at + 1) &&
                text.substr(at, 2) == "\\u") {
                at += 2;
                units[1] = unit();
                count = 2;
                if (units[1] < 0xDC00 || units[1] > 0xDFFF) {
                    at = escapeAt;
                    Fail("a \\u escape holds a lone surrogate");
                }
            } else if (units[0] >= 0xD800 && units[0] <= 0xDFFF) {
                at = escapeAt;
                Fail("a \\u escape holds a lone surrogate");
            }
            out += zeph::Utf8FromUtf16(std::u16string_view(units, count));
            break;
        }
        default:
            at = escapeAt;
            Fail("an unknown escape in a string");
        }
    }
}

std::string CJsonReader::ReadKey(std::vector<std::string>& seen) {
    std::string key = ReadString();
    if (std::find(seen.begin(), seen.end(), key) != seen.end()) {
        Fail("the key \"" + key + "\" appears twice");
    }
    seen.push_back(key);
    Expect(':', "':' after a key");
    return key;
}

double CJsonReader::ReadNumber() {
    SkipSpace();
    const std::size_t start = at;
    // The scan runs on `i` and leaves `at` at the number's start, so a refusal points there.
    std::size_t i = at;
    const auto digits = [&] {
        const std::size_t first = i;
        while (Has(i) && IsDigit(text[i])) {
            ++i;
        }
        return i - first;
    };
    if (Has(i) && text[i] == '-') {
        ++i;
    }
    const std::size_t integerStart = i;
    const std::size_t integerDigits = digits();
    // Checks the JSON grammar by hand because `from_chars` would take more, such as "01" or "inf".
    // "0" passes with one digit; "01" has two and starts with '0', so it fails.
    bool valid = integerDigits > 0 && !(integerDigits > 1 && text[integerStart] == '0');
    if (valid && Has(i) && text[i] == '.') {
        ++i;
        valid = digits() > 0;
    }
    if (valid && Has(i) && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (Has(i) && (text[i] == '+' || text[i] == '-')) {
            ++i;
        }
        valid = digits() > 0;
    }
    if (!valid) {
        Fail("expected a number");
    }
    double value = 0.0;
    // The pointers are taken only now, after the last `Has` call, since each such call may move
    // the window. A number such as 1e400 ends in the range error below.
    const auto result = std::from_chars(text.data() + start, text.data() + i, value);
    if (result.ec == std::errc::result_out_of_range || !std::isfinite(value)) {
        Fail("the number '" + std::string(text.substr(start, i - start)) + "' is out of range");
    }
    at = i;
    return value;
}

void CJsonReader::SkipValue() {
    SkipNested(0);
}

void CJsonReader::SkipNested(int depth) {
    // Each level is a frame of this function, so hostile nesting must end before the stack does.
    constexpr int kDeepest = 256;
    const char next = Peek();
    // The outermost array has depth 0, so 256 levels are accepted and the 257th opening bracket is
    // refused. A plain value inside the deepest level still passes.
    if ((next == '{' || next == '[') && depth == kDeepest) {
        Fail("arrays and objects nested deeper than " + std::to_string(kDeepest));
    }
    if (next == '{') {
        ++at;
        // A fresh list for each object lets a nested object reuse a key of the one around it.
        std::vector<std::string> keys;
        if (Peek() == '}') {
            ++at;
            return;
        }
        do {
            ReadKey(keys);
            SkipNested(depth + 1);
        } while (!EndOrComma('}'));
    } else if (next == '[') {
        ++at;
        if (Peek() == ']') {
            ++at;
            return;
        }
        do {
            SkipNested(depth + 1);
        } while (!EndOrComma(']'));
    } else if (next == '"') {
        ReadString();
    } else if (next == '-' || IsDigit(next)) {
        ReadNumber();
    } else {
        for (const std::string_view literal : {"true", "false", "null"}) {
            // Asking for the literal's last byte brings in all of it, so `substr` cannot come up
            // short at the window's edge.
            if (Has(at + literal.size() - 1) && text.substr(at, literal.size()) == literal) {
                at += literal.size();
                return;
            }
        }
        Fail("expected a JSON value");
    }
}

std::size_t CJsonReader::Offset() {
    SkipSpace();
    // Counted from the start of the whole text, so trimming the window does not change it: 65536
    // dropped and `at` 10 give 65546.
    return dropped + at;
}

void CJsonReader::Seek(std::size_t offset) {
    // `offset` must not be below `dropped`, as those bytes are gone from the window. Over a whole
    // text `dropped` is 0 and the offset is the index itself.
    at = offset - dropped;
}

// Meant for after the last value: in "1 2" the number reader stops after the 1, and only this call
// refuses the 2.
void CJsonReader::ExpectEnd() {
    SkipSpace();
    if (Has(at)) {
        Fail("more text after the JSON value");
    }
}

} // namespace zephsel
