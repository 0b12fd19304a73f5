/*
 * Measures a node that opens with "<?" and finds its target. The constructor moves the caller's
 * position onto the node's last code unit; NameView later cuts the target from the same text,
 * which must therefore outlive the node.
 */
#include <ZephSelection/xml/XmlProcessingInstruction.h>

#include "xml/XmlText.h"

namespace zeph {

CXmlProcessingInstruction::CXmlProcessingInstruction(const char16_t* text, std::int32_t& position) {
    detail::xmltext::CheckPosition(text, position);
    start = text + position;
    // The target is measured from the code unit after "<?"; a text cut off before that has
    // no target.
    if (start[0] == 0 || start[1] == 0) {
        nameEnd = start[0] == 0 ? 0 : 1;
        length = detail::xmltext::CloseTag(text, position, nameEnd);
        return;
    }
    nameEnd = 2 + detail::xmltext::Name(start + 2);
    const char16_t after = start[nameEnd];
    std::int64_t measured = nameEnd;
    // Run counts its first code unit untested, so starting it on '>' would run past the node's
    // end. In "<?xml a?>" nameEnd is 5, Run adds 3 and CloseTag counts the '>', giving 9.
    if (after != u'>' && after != u'/') {
        measured += detail::xmltext::Run(start + nameEnd);
    }
    length = detail::xmltext::CloseTag(text, position, measured);
}

CXmlNodeType CXmlProcessingInstruction::Type() const {
    return XmlNodeProcessingInstruction;
}

std::u16string CXmlProcessingInstruction::Name() const {
    return std::u16string(NameView());
}

std::u16string_view CXmlProcessingInstruction::NameView() const noexcept {
    if (nameEnd < 2) {
        return {};
    }
    return {start + 2, static_cast<std::size_t>(nameEnd - 2)};
}

bool CXmlProcessingInstruction::IsXml() const noexcept {
    return NameView() == u"xml";
}

} // namespace zeph
