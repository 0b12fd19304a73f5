/*
 * Finds attributes by scanning the tag's text on demand with a single cursor stored in the node.
 */
#include <ZephSelection/xml/XmlAttributedNode.h>

#include "platform/InvalidArgument.h"

namespace zeph {

CXmlAttributedNode::~CXmlAttributedNode() = default;

bool CXmlAttributedNode::HasAttributes() const noexcept {
    if (start == nullptr) {
        return false;
    }
    // A tag that the end of the text cuts off after its name has no attributes either.
    const char16_t after = start[nameEnd];
    return after != u'>' && after != u'/' && after != 0;
}

// Rewinds the shared cursor to just behind the tag name. GetAttribute uses the same cursor, so a
// lookup made during a caller's own walk disturbs that walk.
CXmlAttribute& CXmlAttributedNode::Attributes() noexcept {
    attribute.start = start == nullptr ? nullptr : start + nameEnd;
    attribute.length = length - nameEnd;
    return attribute;
}

bool CXmlAttributedNode::GetAttribute(const char16_t* name, std::u16string_view& value) {
    if (name == nullptr) {
        detail::ThrowInvalidArgument("null attribute name");
    }
    if (!HasAttributes()) {
        return false;
    }
    const std::u16string_view wanted(name);
    CXmlAttribute& cursor = Attributes();
    while (cursor.Next()) {
        // The first match wins if a name occurs twice.
        if (cursor.NameView() == wanted) {
            // The view refers to the tag's text, so it is usable only while that text lives.
            value = cursor.ValueView();
            return true;
        }
    }
    return false;
}

bool CXmlAttributedNode::GetAttribute(const char16_t* name, std::u16string& value) {
    std::u16string_view found;
    // When the name is not found, value keeps its old content.
    if (!GetAttribute(name, found)) {
        return false;
    }
    value.assign(found);
    return true;
}

} // namespace zeph
