#pragma once

// `CXmlTextElement`, a run of text between tags, its entities left undecoded.

#include <ZephSelection/Export.h>
#include <ZephSelection/xml/XmlNode.h>

namespace zeph {

/// A run of text: the code units from its first one up to, not including, the next "<" or
/// ">" after it, or the end of the text. Entities and character references stay undecoded.
class ZEPH_EXPORT CXmlTextElement : public CXmlNode {
public:
    /// Measures the text that begins at index `position` of the zero-terminated `text` and
    /// sets `position` to the index of its last code unit (it stays when the text is empty
    /// there). `position` must not lie beyond the terminator. Raises
    /// `CStatusException(E_INVALIDARG)` when `text` is null or `position` negative.
    CXmlTextElement(const char16_t* text, std::int32_t& position);

    /// `XmlNodeText`.
    CXmlNodeType Type() const override;

    /// True when every code unit of the node is white space (U+0009 to U+000D, U+0020); true
    /// for an empty node.
    bool IsWhitespace() const noexcept;
};

} // namespace zeph
