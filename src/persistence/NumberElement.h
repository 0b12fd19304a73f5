#pragma once

#include "xml/Formatter.h"

#include <ZephSelection/platform/Status.h>
#include <ZephSelection/platform/Stream.h>
#include <ZephSelection/platform/WriteOptions.h>

#include <cstddef>

namespace zeph {
class CXmlParser;
} // namespace zeph

namespace zeph::detail {

/// The options of the writers that take none: the compact "%g" text, counted nowhere.
inline constexpr WriteOptions kCompactNumbers{NumberForm::Compact, nullptr};

/// Writes number elements of one name: the start tag, the "%g" text of the number and the end
/// tag, each in one `IStream::Write` call. The tags are formatted once, when the writer is
/// made, so that a run of numbers (the points of a strip) formats only the numbers. Not
/// copyable.
class CNumberElementWriter {
public:
    /// Formats "<name>" and "</name>". `name` must not be null (else
    /// `CStatusException(E_INVALIDARG)`); raises `std::bad_alloc` when a long tag cannot be
    /// allocated.
    explicit CNumberElementWriter(const char16_t* name);

    CNumberElementWriter(const CNumberElementWriter&) = delete;
    CNumberElementWriter& operator=(const CNumberElementWriter&) = delete;

    /// Writes the element holding `value`, spelt as `options` say, onto `stream`. Each piece is
    /// judged by the byte count the stream reports: after a start tag that falls short the
    /// number is not written, and the end tag is written on every path. Returns true when all
    /// three pieces were taken whole; the status the stream returns is not examined. A null
    /// `stream` writes nothing and returns false.
    bool Write(IStream* stream, double value, const WriteOptions& options = kCompactNumbers) const;

private:
    CFormatter startTag;
    CFormatter endTag;
};

/// Writes the element `name` holding the number `value`, as `CNumberElementWriter` does.
bool WriteNumberElement(IStream* stream, const char16_t* name, double value);

/// Reads the element `name` holding one number, as the parser's current node: the start tag,
/// one text node and the end tag directly after it. The text is converted as `strtod` does in
/// the C locale (leading white space, the longest leading number, the rest ignored; no number
/// reads as 0) and stored in `value`, which changes only on success. Returns false when the
/// current node is not the start tag of `name` (the parser is not moved) or when the content is
/// anything else; once the start tag was accepted the parser ends just past the element's end
/// tag, or at the end of the text. `parser` and `name` must not be null.
bool ReadNumberElement(CXmlParser* parser, const char16_t* name, double& value);

/// One number of an element that holds only number elements: its element name and its value.
struct CNumberField {
    const char16_t* name;
    double value;
};

/// One number such an element reads: its element name and where the value goes.
struct CNumberTarget {
    const char16_t* name;
    double* value;
};

/// Reads the number elements of `targets` one after another, each as `ReadNumberElement`
/// does, storing each value once read; false at the first that fails. Elements that stand in
/// the text exactly as the writer writes them are matched in the text itself, without a node
/// being made for each; the parser ends in the same place and the same values are read.
/// `parser` and every name must not be null.
bool ReadNumberElements(CXmlParser* parser, const CNumberTarget* targets, std::size_t count);

/// Writes the element `name` holding one number element per field, in order, each spelt as
/// `options` say. At the first tag or number that the stream does not take whole it writes
/// nothing further but the end tags still owed, and returns E_OUTOFMEMORY; else S_OK. `stream`
/// and `name` must not be null.
HRESULT WriteNumberGroup(IStream* stream, const char16_t* name, const CNumberField* fields,
                         std::size_t count, const WriteOptions& options = kCompactNumbers);

/// Reads the element `name` at the parser's current node, holding exactly the number elements
/// of `targets` in order; each value is stored as soon as it is read. Returns S_OK; E_FAIL
/// when the current node is not that start tag (parser unmoved) or the content differs
/// (parser moved past the element). `parser` and `name` must not be null.
HRESULT ReadNumberGroup(CXmlParser* parser, const char16_t* name, const CNumberTarget* targets,
                        std::size_t count);

} // namespace zeph::detail
