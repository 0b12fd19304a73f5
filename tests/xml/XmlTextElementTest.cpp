/*
 * Checks which run of code units a text node covers and whether it counts as white space. The node
 * starts at the given position and stops before the next `<` or `>`, though a `>` in first place
 * belongs to it. Contents stay as written, with entities undecoded.
 */
#include <ZephSelection/xml/XmlTextElement.h>

#include <gtest/gtest.h>

namespace zeph {
namespace {

struct TextCase {
    const char* name;
    const char16_t* text;
    std::int32_t position;
    const char16_t* contents;
    // Start plus length minus 1, so `>more` from 4 ends at 8; the empty node leaves the position
    // at 2.
    std::int32_t endPosition;
    bool whitespace;
};

TEST(XmlTextElementTest, MeasuresUpToTheNextMarkup) {
    const TextCase cases[] = {
        {"text to lt", u"ab<c>", 0, u"ab", 1, false},
        {"text to gt", u"text>more", 0, u"text", 3, false},
        {"stray gt starts a text", u"text>more", 4, u">more", 8, false},
        {"text to the end", u"<a>xyz", 3, u"xyz", 5, false},
        {"entities stay undecoded", u"&amp;<", 0, u"&amp;", 4, false},
        {"white space", u" \t\r\n\v\f<", 0, u" \t\r\n\v\f", 5, true},
        {"no-break space is text", u"\u00A0<", 0, u"\u00A0", 0, false},
        {"empty at the terminator", u"ab", 2, u"", 2, true},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::int32_t position = c.position;
        const CXmlTextElement node(c.text, position);
        EXPECT_EQ(node.Type(), XmlNodeText);
        EXPECT_EQ(node.Contents(), c.contents);
        EXPECT_EQ(node.ContentsView(), c.contents);
        EXPECT_EQ(node.Start(), c.text + c.position);
        EXPECT_EQ(position, c.endPosition);
        EXPECT_EQ(node.IsWhitespace(), c.whitespace);
    }
}

} // namespace
} // namespace zeph
