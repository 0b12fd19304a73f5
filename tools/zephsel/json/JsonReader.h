#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace zephsel {

/// A strict reader of JSON text (RFC 8259) that the caller steers value by value, so that a
/// schema reads straight into its own data without building a tree first. White space is
/// passed over before every token. Every refusal throws a document error that names the
/// source, the line and the column.
class CJsonReader {
public:
    /// Reads `text`, which must stay alive as long as the reader; `source` names it in errors
    /// ("'shapes.json'", "standard input").
    CJsonReader(std::string_view text, std::string source);

    /// Reads the stream `file` (not owned, open for reading) from its bytes `lead`, already
    /// read from it, on, `chunkBytes` at a time: the reader keeps only a window of the text,
    /// from the token being read to about a chunk beyond, however long the stream is, so it
    /// moves forward only (`Seek` serves a reader over a whole text). A text longer than
    /// the tool's `kInputLimit` is refused.
    CJsonReader(std::FILE* file, std::string_view lead, std::string source,
                std::size_t chunkBytes = kChunk);

    /// The next token's first character, or '\0' at the end of the text.
    char Peek();

    /// Whether the next token is `null`; reads it when it is.
    bool TakeNull();

    /// Reads the character `c` ('{', '}', '[', ']', ':' or ','); throws otherwise, naming
    /// `what` was expected.
    void Expect(char c, std::string_view what);

    /// Reads '}' or ']' (`close`) and returns true, or reads ',' and returns false: the
    /// step between two entries of an object or array.
    bool EndOrComma(char close);

    /// Reads a string and returns it as UTF-8, escapes decoded; a lone surrogate escape and
    /// control characters are refused.
    std::string ReadString();

    /// Reads an object's key and the colon after it; a key that `seen` holds already is
    /// refused, any other is added to it.
    std::string ReadKey(std::vector<std::string>& seen);

    /// Reads a number; one outside the range of a double is refused.
    double ReadNumber();

    /// Reads one value of any type (objects and arrays whole, `true`, `false` and `null`
    /// included) and keeps nothing of it, refusing what reading it would refuse: a key that
    /// appears twice in one object, or nesting deeper than 256 arrays and objects.
    void SkipValue();

    /// Where the next token starts, for `Seek` to come back to.
    std::size_t Offset();

    /// Goes on reading at `offset`, which `Offset` returned.
    void Seek(std::size_t offset);

    /// Throws unless only white space is left.
    void ExpectEnd();

    /// Throws a document error with `message`, placed at the start of the current token.
    [[noreturn]] void Fail(const std::string& message);

    /// How many bytes a reader over a stream reads at a time unless told otherwise.
    static constexpr std::size_t kChunk = 1 << 16;

private:
    // True when the byte at `i` (of the window) is there, reading more of the stream for it.
    bool Has(std::size_t i);
    // Drops the window's bytes before the current position, at a token's start.
    void Compact();
    void SkipSpace();
    void SkipNested(int depth);

    std::string_view text;
    std::string source;
    std::size_t at = 0;
    // Over a stream: the stream, the window `text` views, and what the window has dropped:
    // bytes, line ends, and characters since the last line end.
    std::FILE* stream = nullptr;
    std::string window;
    std::size_t dropped = 0;
    std::size_t droppedLines = 0;
    std::size_t droppedColumns = 0;
    std::size_t chunk = kChunk;
};

} // namespace zephsel
