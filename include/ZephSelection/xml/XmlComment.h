#pragma once

// `CXmlComment`, a construct that begins with "<!": a comment, a document type declaration
// or a CDATA section.

#include <ZephSelection/Export.h>
#include <ZephSelection/xml/XmlNode.h>

namespace zeph {

/// Any construct that begins with "<!": a comment, a document type declaration or a CDATA
/// section. It ends at the first "<" or ">" after its "<" (the text is not searched for
/// "-->"), or at the end of the text.
class ZEPH_EXPORT CXmlComment : public CXmlNode {
public:
    /// Measures the construct whose "<" is at index `position` of the zero-terminated `text`
    /// and sets `position` to the index of its last code unit. A construct cut off by the end
    /// of the text ends at its last real code unit. `position` must not lie beyond the
    /// terminator. Raises `CStatusException(E_INVALIDARG)` when `text` is null or `position`
    /// negative.
    CXmlComment(const char16_t* text, std::int32_t& position);

    /// `XmlNodeComment`.
    CXmlNodeType Type() const override;

    /// A copy of the node without its first four and last three code units (" x " for
    /// "<!-- x -->"). Raises `CStatusException(E_INVALIDARG)` when the node is shorter than
    /// seven code units, `std::bad_alloc` when the string cannot be allocated.
    std::u16string Text() const;
};

} // namespace zeph
