#include <ZephSelection/xml/XmlParser.h>

#include "platform/InvalidArgument.h"
#include "platform/ZeroUnit.h"

#include <algorithm>
#include <new>
#include <string_view>
#include <utility>

namespace zeph {

namespace {

// The number of code units before the first zero. Testing four units per loop turn (each
// only after the one before it was not zero, so nothing past the terminator is read) keeps
// the measurement of a large document well below the cost of its copy.
std::size_t TextLength(const char16_t* text) noexcept {
    const char16_t* p = text;
    while (p[0] != 0 && p[1] != 0 && p[2] != 0 && p[3] != 0) {
        p += 4;
    }
    while (*p != 0) {
        ++p;
    }
    return static_cast<std::size_t>(p - text);
}

// Measures before copying, so that a document too long for 32-bit positions is refused
// without being copied.
std::u16string CopyDocument(const char16_t* text) {
    if (text == nullptr) {
        return {};
    }
    const std::size_t length = TextLength(text);
    if (length > CXmlParser::MaxLength) {
        detail::ThrowInvalidArgument("document longer than 2^31 - 1 code units");
    }
    return std::u16string(text, length);
}

// The document of a view or a string: its code units up to the first zero.
std::u16string_view Document(std::u16string_view text) {
    text = text.substr(0, detail::FindZeroUnit(text.data(), text.size()));
    if (text.size() > CXmlParser::MaxLength) {
        detail::ThrowInvalidArgument("document longer than 2^31 - 1 code units");
    }
    return text;
}

std::u16string TakeDocument(std::u16string&& text) {
    text.resize(Document(text).size());
    return std::move(text);
}

CXmlTextElement MakeEmptyNode(std::u16string_view text) {
    std::int32_t end = static_cast<std::int32_t>(text.size());
    return CXmlTextElement(text.data(), end);
}

} // namespace

CXmlParser::CXmlParser(const char16_t* document)
    : copy(CopyDocument(document)), text(copy), emptyNode(MakeEmptyNode(text)) {
    current = &emptyNode;
}

CXmlParser::CXmlParser(std::u16string_view document)
    : copy(Document(document)), text(copy), emptyNode(MakeEmptyNode(text)) {
    current = &emptyNode;
}

CXmlParser::CXmlParser(std::u16string&& document)
    : copy(TakeDocument(std::move(document))), text(copy), emptyNode(MakeEmptyNode(text)) {
    current = &emptyNode;
}

CXmlParser::CXmlParser(std::u16string_view document, InPlaceText)
    : text(document), emptyNode(MakeEmptyNode(text)) {
    current = &emptyNode;
}

CXmlParser CXmlParser::InPlace(const char16_t* document, std::size_t length) {
    if (document == nullptr ? length != 0 : document[length] != 0) {
        detail::ThrowInvalidArgument("a text read in place must end with a zero code unit");
    }
    // Cut at its first zero, the view ends on a zero as the parser's own copy does.
    return CXmlParser(document == nullptr ? std::u16string_view(u"") : Document({document, length}),
                      InPlaceText{});
}

CXmlParser CXmlParser::InPlace(const std::u16string& document, std::size_t offset) {
    const std::size_t start = std::min(offset, document.size());
    return InPlace(document.data() + start, document.size() - start);
}

CXmlParser::~CXmlParser() {
    if (current != &emptyNode) {
        current->~CXmlNode();
    }
}

bool CXmlParser::Next() noexcept {
    const char16_t* document = text.data();
    const std::int32_t last = static_cast<std::int32_t>(text.size()) - 1;
    for (;;) {
        if (position >= last) {
            return false;
        }
        position += 1;
        // Nodes own nothing and their destructors do nothing, so the next node simply takes
        // over the storage of the one before; this saves an indirect call on every step.
        current = &emptyNode;
        const char16_t* at = document + position;
        // The constructors cannot raise here: the text is never null and the position never
        // negative or past the terminator.
        if (at[0] != u'<') {
            auto* node = new (storage) CXmlTextElement(document, position);
            current = node;
            if ((options & XmlOptionSkipWhitespaceText) != 0 && node->IsWhitespace()) {
                continue;
            }
            return true;
        }
        switch (at[1]) {
        case u'!':
            current = new (storage) CXmlComment(document, position);
            if ((options & XmlOptionSkipComments) != 0) {
                continue;
            }
            return true;
        case u'/':
            current = new (storage) CXmlEndElement(document, position);
            return true;
        case u'?':
            current = new (storage) CXmlProcessingInstruction(document, position);
            if ((options & XmlOptionSkipProcessingInstructions) != 0) {
                continue;
            }
            return true;
        default:
            current = new (storage) CXmlBeginElement(document, position);
            return true;
        }
    }
}

} // namespace zeph
