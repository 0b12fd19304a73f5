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
/// copy of the document and the current node, which points into that copy. Not copyable.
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

    /// Destroys the current node and releases the copy of the document.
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

    /// The parser's own copy of the document, into which every node points; valid as long as
    /// the parser.
    std::u16string_view Text() const noexcept { return text; }

private:
    friend class detail::CParserStep;

    static constexpr std::size_t StorageSize =
        (std::max)({sizeof(CXmlTextElement), sizeof(CXmlBeginElement), sizeof(CXmlEndElement),
                    sizeof(CXmlComment), sizeof(CXmlProcessingInstruction)});
    static constexpr std::size_t StorageAlignment =
        (std::max)({alignof(CXmlTextElement), alignof(CXmlBeginElement), alignof(CXmlEndElement),
                    alignof(CXmlComment), alignof(CXmlProcessingInstruction)});

    std::u16string text;
    std::int32_t position = -1;
    CXmlNode* current;
    std::uint32_t options = 0;
    // Every step measures its node in place here: walking a document allocates nothing.
    alignas(StorageAlignment) unsigned char storage[StorageSize];
    // What `Current` shows before the first step: an empty text at the end of the copy.
    CXmlTextElement emptyNode;
};

} // namespace zeph
