#pragma once

// `CXmlAttribute`, the cursor over the attributes of a start tag or processing
// instruction.

#include <ZephSelection/Export.h>
#include <ZephSelection/xml/XmlNode.h>

namespace zeph {

class CXmlAttributedNode;

/// The cursor over the attributes of a start tag or processing instruction. The inherited
/// `start` is the position from which `Next` reads, the inherited `length` the rest of the tag
/// after its name when the cursor was placed. A default-made cursor has no attribute to read
/// until `CXmlAttributedNode::Attributes` or `GetAttribute` places it.
class ZEPH_EXPORT CXmlAttribute : public CXmlNode {
public:
    /// Makes a cursor that is on no tag: `Next` returns false and the name and value are empty.
    CXmlAttribute() noexcept = default;

    /// `XmlNodeAttribute`.
    CXmlNodeType Type() const override;

    /// Reads the attribute at the cursor, of the form name, "=", value in double quotes or
    /// apostrophes, white space allowed around each part, and moves the cursor past it.
    /// Returns false, without moving, at ">" or the end of the text or when the text at the
    /// cursor does not have that form. A value ends at its closing quote, at ">" or at the end
    /// of the text; the scan is not bounded by the node's own length.
    bool Next() noexcept;

    /// A copy of the name of the attribute the last successful `Next` read (empty before).
    /// Raises `std::bad_alloc` when the string cannot be allocated.
    std::u16string Name() const;

    /// A copy of that attribute's value, without its quotes and undecoded (empty before).
    /// Raises `std::bad_alloc` when the string cannot be allocated.
    std::u16string Value() const;

    /// The name of the current attribute as a view into the tag's text.
    std::u16string_view NameView() const noexcept {
        return {nameStart, static_cast<std::size_t>(nameLength)};
    }

    /// The value of the current attribute as a view into the tag's text.
    std::u16string_view ValueView() const noexcept {
        return {valueStart, static_cast<std::size_t>(valueLength)};
    }

protected:
    friend class CXmlAttributedNode;

    /// The current attribute's first name code unit.
    const char16_t* nameStart = nullptr;
    /// The number of code units of the current attribute's name.
    std::int32_t nameLength = 0;
    /// The current attribute's first value code unit, after the opening quote.
    const char16_t* valueStart = nullptr;
    /// The number of code units of the current attribute's value.
    std::int32_t valueLength = 0;
};

} // namespace zeph
