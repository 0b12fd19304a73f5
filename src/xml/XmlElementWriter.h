#pragma once

#include "xml/Formatter.h"

#include <ZephSelection/platform/Stream.h>

#include <cstddef>

namespace zeph::detail {

/// Writes the code units [`units`, `units` + `count`) to `stream` in one `IStream::Write`
/// call of exactly 2 x `count` bytes, little-endian UTF-16, no terminator. Returns true when
/// the stream reports all those bytes written; the status the stream returns is not examined,
/// and a stream that reports nothing counts as having written nothing. A null `stream` writes
/// nothing and returns false. Raises `CStatusException(E_INVALIDARG)` when `count` exceeds
/// 2^31 - 1 or `units` is null with a nonzero `count`.
bool WriteText(IStream* stream, const char16_t* units, std::size_t count);

/// Writes the text of `text` as `WriteText` does; true when the stream reports it whole.
inline bool WriteText(IStream* stream, const CFormatter& text) {
    return WriteText(stream, text.Data(), text.Length());
}

/// Formats one text as `CFormatter` does and writes it as `WriteText` does, in one
/// `IStream::Write` call; true when the stream reports the whole text written. Formats short
/// texts (every number) without a heap allocation. Raises what `CFormatter` raises.
template <class... Arguments>
bool WriteFormatted(IStream* stream, const char16_t* format, const Arguments&... arguments) {
    const CFormatter text(format, arguments...);
    return WriteText(stream, text);
}

/// Writes an element's start tag when it is made and its end tag when it is closed or
/// destroyed, so that a writer on the stack closes its element on every way out of the
/// enclosing code. Each tag is one `IStream::Write` call, judged as `WriteText` judges it:
/// `Opened` and `Close` tell whether the stream took the tags whole, so that a caller can stop
/// writing at the first piece that fell short. No escaping, no white space. The stream is not
/// owned. Not copyable.
class CXmlElementWriter {
public:
    /// Writes "<name>", or "<name attributes>" when `attributes` is non-null and not empty
    /// (the attribute text inserted verbatim, quotes and all). The end tag is formatted here
    /// too, so that closing cannot fail. A null `stream` writes nothing. Raises
    /// `CStatusException(E_INVALIDARG)` when `name` is null and `std::bad_alloc` when a long
    /// tag cannot be allocated; then nothing has been written and no end tag is owed.
    CXmlElementWriter(IStream* stream, const char16_t* name, const char16_t* attributes = nullptr);

    /// Writes "</name>" unless `Close` already did.
    ~CXmlElementWriter();

    CXmlElementWriter(const CXmlElementWriter&) = delete;
    CXmlElementWriter& operator=(const CXmlElementWriter&) = delete;

    /// True when the stream reported the start tag written whole.
    bool Opened() const noexcept { return opened; }

    /// Writes "</name>" now; the destructor then writes nothing. Returns true when the stream
    /// reported both tags written whole; a second call writes nothing and returns false.
    bool Close();

private:
    IStream* stream;
    bool opened = false;
    bool closed = false;
    // The end tag is kept formatted, so the caller's name need not outlive the constructor.
    CFormatter endTag;
};

} // namespace zeph::detail
