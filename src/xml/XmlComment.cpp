/*
 * Spans a whole comment, markup included, and strips the markup only when the text is requested.
 */
#include <ZephSelection/xml/XmlComment.h>

#include "xml/XmlText.h"

#include "platform/InvalidArgument.h"

namespace zeph {

CXmlComment::CXmlComment(const char16_t* text, std::int32_t& position) {
    detail::xmltext::CheckPosition(text, position);
    start = text + position;
    length = detail::xmltext::CloseTag(text, position, detail::xmltext::Run(start));
}

CXmlNodeType CXmlComment::Type() const {
    return XmlNodeComment;
}

std::u16string CXmlComment::Text() const {
    // The markup takes seven units, four in front and three behind: "<!--ab-->" has nine and
    // yields two, while exactly seven yield an empty text.
    if (length < 7) {
        detail::ThrowInvalidArgument("comment node without its markup");
    }
    return std::u16string(start + 4, static_cast<std::size_t>(length - 7));
}

} // namespace zeph
