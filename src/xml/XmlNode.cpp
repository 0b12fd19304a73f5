/*
 * Contents copies what ContentsView refers to; the two scans forward to the inline helpers that
 * node constructors use too.
 */
#include <ZephSelection/xml/XmlNode.h>

#include "xml/XmlText.h"

namespace zeph {

CXmlNode::~CXmlNode() = default;

std::u16string CXmlNode::Contents() const {
    return std::u16string(ContentsView());
}

std::int32_t CXmlNode::Advance(const char16_t* p) noexcept {
    return detail::xmltext::Run(p);
}

std::int32_t CXmlNode::AdvanceOverName(const char16_t* p) noexcept {
    return detail::xmltext::Name(p);
}

} // namespace zeph
