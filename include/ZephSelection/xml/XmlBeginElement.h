#pragma once

// `CXmlBeginElement`, a start tag or an empty-element tag, as the parser meets it.

#include <ZephSelection/Export.h>
#include <ZephSelection/xml/XmlAttributedNode.h>

namespace zeph {

/// A start tag, "<name attributes>" or the empty-element form "<name/>". It ends at the first
/// ">" after its name (or the code unit after a "/" that follows the name), or is cut short by
/// a "<" or the end of the text.
class ZEPH_EXPORT CXmlBeginElement : public CXmlAttributedNode {
public:
    /// Measures the start tag whose "<" is at index `position` of the zero-terminated `text`
    /// and sets `position` to the index of the tag's last code unit. A tag cut off by the end
    /// of the text ends at its last real code unit. `position` must not lie beyond the
    /// terminator. Raises `CStatusException(E_INVALIDARG)` when `text` is null or `position`
    /// negative.
    CXmlBeginElement(const char16_t* text, std::int32_t& position);

    /// `XmlNodeBeginElement`.
    CXmlNodeType Type() const override;

    /// A copy of the element name, the code units between "<" and the end of the name.
    /// Raises `std::bad_alloc` when the string cannot be allocated.
    std::u16string Name() const;

    /// The element name as a view into the tag's text.
    std::u16string_view NameView() const noexcept;

    /// True when the code unit before the tag's last one is "/": "<a/>" and '<a b="1"/>' are
    /// empty-element tags.
    bool IsEmpty() const noexcept;
};

} // namespace zeph
