#pragma once

// `CXmlAttributedNode`, the base of the nodes that carry a name and attributes: start tags
// and processing instructions.

#include <ZephSelection/Export.h>
#include <ZephSelection/xml/XmlAttribute.h>
#include <ZephSelection/xml/XmlNode.h>

namespace zeph {

/// A node with a name followed by attributes: a start tag or a processing instruction. It
/// holds one attribute cursor, which `Attributes` and `GetAttribute` both move.
class ZEPH_EXPORT CXmlAttributedNode : public CXmlNode {
public:
    /// Makes a node that covers nothing.
    CXmlAttributedNode() noexcept = default;
    /// Defined in the library, so that the class's type information is emitted there once.
    ~CXmlAttributedNode() override;

    CXmlNodeType Type() const override = 0;

    /// True when the code unit after the name is neither ">" nor "/" nor the end of the text
    /// (it may still hold no well-formed attribute: "<a >" has attributes by this test).
    bool HasAttributes() const noexcept;

    /// Places the node's cursor just after the name, on no attribute yet, and returns it; the
    /// cursor belongs to the node and lives as long as it.
    CXmlAttribute& Attributes() noexcept;

    /// Looks up the first attribute whose name equals `name` code unit for code unit. Returns
    /// true and sets `value` to a copy of its value when found; returns false and leaves
    /// `value` as it was otherwise. Moves the node's cursor. Raises
    /// `CStatusException(E_INVALIDARG)` when `name` is null, `std::bad_alloc` when the value
    /// cannot be copied.
    bool GetAttribute(const char16_t* name, std::u16string& value);

    /// As the other `GetAttribute`, but `value` receives a view into the node's text.
    bool GetAttribute(const char16_t* name, std::u16string_view& value);

    /// The offset from `start` of the first code unit after the name.
    std::int32_t NameEnd() const noexcept { return nameEnd; }

protected:
    CXmlAttributedNode(const CXmlAttributedNode&) noexcept = default;
    CXmlAttributedNode& operator=(const CXmlAttributedNode&) noexcept = default;

    /// The offset from `start` of the first code unit after the name (after the target, for a
    /// processing instruction).
    std::int32_t nameEnd = 0;
    /// The node's one attribute cursor.
    CXmlAttribute attribute;
};

} // namespace zeph
