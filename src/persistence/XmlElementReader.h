#pragma once

#include <string_view>

namespace zeph {
class CXmlBeginElement;
class CXmlNode;
class CXmlParser;
} // namespace zeph

namespace zeph::detail {

/// The parser's current node when it is a start tag named `name` (compared code unit for code
/// unit), else null. Moves nothing and changes nothing; the node is the parser's.
CXmlBeginElement* CurrentStartTag(CXmlParser& parser, std::u16string_view name) noexcept;

/// The reading scope of one element: it recognises the element's start tag and end tag at the
/// parser's current node and, when destroyed after the element was entered with content, moves
/// the parser just past the element's end tag (or to the end of the text), whatever was read
/// inside. Names compare code unit for code unit. The parser and the name are the caller's and
/// must outlive the reader; neither may be null.
class CXmlElementReader {
public:
    /// Makes a reader for the element `name` over `parser`, entered nowhere yet.
    CXmlElementReader(CXmlParser* parser, const char16_t* name) noexcept;

    /// Moves the parser past the element's end tag when the element was entered with content
    /// and its end tag was not yet seen as the current node; otherwise does nothing. A search
    /// stops at the first end tag with the element's name.
    ~CXmlElementReader();

    CXmlElementReader(const CXmlElementReader&) = delete;
    CXmlElementReader& operator=(const CXmlElementReader&) = delete;

    /// True when the current node is a start tag named like the element. Then the element
    /// counts as having content unless the tag is in the empty-element form, and `*startTag`
    /// (when `startTag` is not null) receives the current node, which the parser owns. The
    /// parser never moves; on false nothing changes.
    bool Enter(CXmlNode** startTag = nullptr);

    /// True when the element has no content, or when the current node is the element's end
    /// tag, which then counts as seen. The parser does not move.
    bool AtEnd();

private:
    CXmlParser* parser;
    const char16_t* name;
    bool hasContent = false;
    bool endSeen = false;
};

} // namespace zeph::detail
