/*
 * Checks the node's type before the downcast, because the name can be read only from a node that
 * really is a start tag.
 */
#include "shapes/ShapeElement.h"

namespace zeph::detail {

bool AtStartTag(CXmlParser& parser, std::u16string_view name) noexcept {
    const CXmlNode& node = parser.Current();
    return node.Type() == XmlNodeBeginElement &&
           static_cast<const CXmlBeginElement&>(node).NameView() == name;
}

} // namespace zeph::detail
