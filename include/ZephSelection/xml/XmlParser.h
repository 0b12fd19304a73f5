#pragma once

// `CXmlParser`, the pull parser over a UTF-16 text: it walks the text node by node and
// hands out each as a `CXmlNode`. For example:
//   zeph::CXmlParser parser(u"<GeometrySet/>");
//   while (parser.Next()) { /* parser.Current().Type() ... */ }

#include <ZephSelection/Export.h>
#include <ZephSelection/xml/XmlBeginElement.h>
#include <ZephSelection/xml/XmlComment.h>
#include <ZephSelection/xml/XmlEndElement.h>
#include <ZephSelection/xml/XmlNode.h>
#include <ZephSelection/xml/XmlProcessingInstruction.h>
#include <ZephSelection/xml/XmlTextElement.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zeph {

/// Option bit: a text node whose code units are all white space is passed over.
inline constexpr std::uint32_t XmlOptionSkipWhitespaceText = 1;
/// Option bit: a comment node (every construct that begins with "<!") is passed over.
inline constexpr std::uint32_t XmlOptionSkipComments = 2;
/// Option bit: a processing instruction node (the XML declaration included) is passed over.
inline constexpr std::uint32_t XmlOptionSkipProcessingInstructions = 4;

namespace detail {
class CParserStep;
} // namespace detail

/// A pull parser over a whole UTF-16 document. `Next` steps from construct to construct and
/// `Current` shows the node reached. Malformed text is never an error: some node is measured
/// at every position, and `Next` returns false only at the end of the text. The parser owns a
/// copy of the document, or reads the caller's text in place (`InPlace`), and owns the
/// current node, which points into that text. Not copyable.
class ZEPH_EXPORT CXmlParser {
public:
    /// The longest document, in code units, that the parser accepts.
    static constexpr std::size_t MaxLength = 0x7FFFFFFE;

    /// Copies `text` up to its first zero code unit; a null `text` gives an empty document.
    /// Options start at 0 and no node has been reached. Raises
    /// `CStatusException(E_INVALIDARG)` when the document is longer than `MaxLength`,
    /// `std::bad_alloc` when the copy cannot be allocated.
    explicit CXmlParser(const char16_t* text);

    /// Copies the code units of `text` up to its first zero code unit (all of them when it
    /// holds none); otherwise as the constructor from a pointer.
    explicit CXmlParser(std::u16string_view text);

    /// Takes `text` itself as the parser's copy, without copying it, cut at its first zero
    /// code unit; otherwise as the constructor from a pointer. `text` is left empty.
    explicit CXmlParser(std::u16string&& text);

    /// A parser that reads the `length` code units at `document` in place, up to the first zero
    /// among them, without a copy: the caller keeps them alive and unchanged while the parser
    /// lives. `text[length]` must be a zero code unit that ends the text (else
    /// `CStatusException(E_INVALIDARG)`, as for a null `document` with a `length` above 0);
    /// otherwise as the constructor from a pointer. Use as
    /// `CXmlParser parser = CXmlParser::InPlace(document, length);`.
    static CXmlParser InPlace(const char16_t* document, std::size_t length);

    /// A parser that reads `document` in place from the code unit `offset` on (past the end: an
    /// empty document), as the form with a pointer and a length does.
    static CXmlParser InPlace(const std::u16string& document, std::size_t offset = 0);
    /// A temporary text would be gone before the parser reads it.
    static CXmlParser InPlace(std::u16string&& document, std::size_t offset = 0) = delete;

    /// Destroys the current node and releases the copy of the document, if it made one.
    ~CXmlParser();

    CXmlParser(const CXmlParser&) = delete;
    CXmlParser& operator=(const CXmlParser&) = delete;

    /// Steps to the next node that the options do not pass over and returns true; returns
    /// false at the end of the text, leaving the node current then in place (the last node
    /// passed over, when passed-over nodes ran up to the end). The node before is destroyed by
    /// every step, so references to it become invalid. Allocates nothing.
    bool Next() noexcept;

    /// The current node; the caller casts it to the class its `Type` names. Valid until the
    /// next call of `Next` that moves on, or until the parser is destroyed. Before the first
    /// node, and on an empty document, it is an empty text node at the end of the text.
    CXmlNode& Current() noexcept { return *current; }

    /// True once `Next` has reached a node (passed-over nodes included).
    bool HasCurrent() const noexcept { return current != &emptyNode; }

    /// The option bits, as last set; bits other than the named options are kept and ignored.
    std::uint32_t Options() const noexcept { return options; }

    /// Replaces all option bits; they apply from the next step on.
    void SetOptions(std::uint32_t newOptions) noexcept { options = newOptions; }

    /// The index in the document of the current node's last code unit; -1 before the first
    /// step.
    std::int32_t Position() const noexcept { return position; }

    /// The document the parser walks, into which every node points: its own copy, or the
    /// caller's text read in place; followed by a zero code unit. Valid as long as the parser.
    std::u16string_view Text() const noexcept { return text; }

private:
    friend class detail::CParserStep;

    struct InPlaceText {};
    // Walks `document`, whose code unit after its last is zero, without copying it.
    CXmlParser(std::u16string_view document, InPlaceText);

    static constexpr std::size_t StorageSize =
        (std::max)({sizeof(CXmlTextElement), sizeof(CXmlBeginElement), sizeof(CXmlEndElement),
                    sizeof(CXmlComment), sizeof(CXmlProcessingInstruction)});
    static constexpr std::size_t StorageAlignment =
        (std::max)({alignof(CXmlTextElement), alignof(CXmlBeginElement), alignof(CXmlEndElement),
                    alignof(CXmlComment), alignof(CXmlProcessingInstruction)});

    // The parser's own copy of the document; empty when it reads the caller's text in place.
    std::u16string copy;
    // The document walked: `copy`, or the caller's text.
    std::u16string_view text;
    std::int32_t position = -1;
    CXmlNode* current;
    std::uint32_t options = 0;
    // Every step measures its node in place here: walking a document allocates nothing.
    alignas(StorageAlignment) unsigned char storage[StorageSize];
    // What `Current` shows before the first step: an empty text at the end of the copy.
    CXmlTextElement emptyNode;
};

} // namespace zeph
