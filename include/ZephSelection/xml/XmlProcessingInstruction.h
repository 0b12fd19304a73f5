#pragma once

// `CXmlProcessingInstruction`, a processing instruction such as the XML declaration.

#include <ZephSelection/Export.h>
#include <ZephSelection/xml/XmlAttributedNode.h>

namespace zeph {

/// A processing instruction, "<?target pseudo-attributes?>", the XML declaration included. Its
/// pseudo-attributes are read with the attribute cursor, as a start tag's are.
class ZEPH_EXPORT CXmlProcessingInstruction : public CXmlAttributedNode {
public:
    /// Measures the instruction whose "<" is at index `position` of the zero-terminated `text`
    /// and sets `position` to the index of its last code unit. An instruction cut off by the
    /// end of the text ends at its last real code unit. `position` must not lie beyond the
    /// terminator. Raises `CStatusException(E_INVALIDARG)` when `text` is null or `position`
    /// negative.
    CXmlProcessingInstruction(const char16_t* text, std::int32_t& position);

    /// `XmlNodeProcessingInstruction`.
    CXmlNodeType Type() const override;

    /// A copy of the target, the name after "<?". Raises `std::bad_alloc` when the string
    /// cannot be allocated.
    std::u16string Name() const;

    /// The target as a view into the instruction's text.
    std::u16string_view NameView() const noexcept;

    /// True when the target is exactly "xml", compared case-sensitively.
    bool IsXml() const noexcept;
};

} // namespace zeph
