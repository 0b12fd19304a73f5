#pragma once

// `CXmlNode`, the base of every node the parser hands out, and `CXmlNodeType`, the kinds it
// reports.

#include <ZephSelection/Export.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace zeph {

/// The kind of an XML node, as `CXmlNode::Type` reports it.
enum CXmlNodeType : int {
    XmlNodeText = 1,                  ///< `CXmlTextElement`
    XmlNodeBeginElement = 2,          ///< `CXmlBeginElement`
    XmlNodeEndElement = 3,            ///< `CXmlEndElement`
    XmlNodeAttribute = 4,             ///< `CXmlAttribute`
    XmlNodeProcessingInstruction = 5, ///< `CXmlProcessingInstruction`
    XmlNodeComment = 6,               ///< `CXmlComment`
};

/// One construct of a zero-terminated UTF-16 text: `length` code units from `start`. A node
/// points into the text it was measured in and copies nothing, so it is valid only while that
/// text lives. White space is U+0009 to U+000D and U+0020, whatever the locale.
class ZEPH_EXPORT CXmlNode {
public:
    /// Defined in the library, so that the class's type information is emitted there once.
    virtual ~CXmlNode();

    /// The node's kind; the caller casts a `CXmlNode&` to the class it names.
    virtual CXmlNodeType Type() const = 0;

    /// A copy of the code units the node covers: a whole tag, "<" and ">" included, or the
    /// code units of a text. Raises `std::bad_alloc` when the string cannot be allocated.
    std::u16string Contents() const;

    /// The code units the node covers, as a view into the node's text (valid while it lives).
    std::u16string_view ContentsView() const noexcept {
        return {start, static_cast<std::size_t>(length)};
    }

    /// The node's first code unit in its text (null for a default-made node).
    const char16_t* Start() const noexcept { return start; }

    /// The number of code units the node covers.
    std::int32_t Length() const noexcept { return length; }

protected:
    /// Makes a node that covers nothing (null start, length 0).
    CXmlNode() noexcept = default;
    CXmlNode(const CXmlNode&) noexcept = default;
    CXmlNode& operator=(const CXmlNode&) noexcept = default;

    /// The length of a run from `p`: 0 when `p[0]` is zero, otherwise 1 plus the code units
    /// after `p[0]` up to, not including, the first "<", ">" or zero. `p` must not be null.
    static std::int32_t Advance(const char16_t* p) noexcept;

    /// The length of a name from `p`: the code units from `p[0]` up to, not including, the
    /// first ">", "=", "/", "?", white space or zero (so possibly 0). `p` must not be null.
    static std::int32_t AdvanceOverName(const char16_t* p) noexcept;

    /// The node's first code unit in its text.
    const char16_t* start = nullptr;
    /// The number of code units the node covers.
    std::int32_t length = 0;
};

} // namespace zeph
