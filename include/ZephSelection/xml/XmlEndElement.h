#pragma once

// `CXmlEndElement`, an end tag, as the parser meets it.

#include <ZephSelection/Export.h>
#include <ZephSelection/xml/XmlNode.h>

namespace zeph {

/// An end tag, "</name>". It runs from its "<" to the first "<" or ">" after it, that code
/// unit included, or to the end of the text.
class ZEPH_EXPORT CXmlEndElement : public CXmlNode {
public:
    /// Measures the end tag whose "<" is at index `position` of the zero-terminated `text` and
    /// sets `position` to the index of the tag's last code unit. A tag cut off by the end of
    /// the text ends at its last real code unit. `position` must not lie beyond the
    /// terminator. Raises `CStatusException(E_INVALIDARG)` when `text` is null or `position`
    /// negative.
    CXmlEndElement(const char16_t* text, std::int32_t& position);

    /// `XmlNodeEndElement`.
    CXmlNodeType Type() const override;

    /// A copy of the name after "</", measured by the name rule ("</a >" gives "a", "</ a>"
    /// an empty name). Raises `std::bad_alloc` when the string cannot be allocated.
    std::u16string Name() const;

    /// The name after "</" as a view into the tag's text.
    std::u16string_view NameView() const noexcept;
};

} // namespace zeph
