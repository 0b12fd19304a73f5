/*
 * Checks the node for markup that opens with `<!`, comments and document types alike. The node
 * ends at the first gt or at the end of the text, without looking for the closing dashes. Text
 * then cuts by count, which the short nodes of the second test cannot bear.
 */
#include <ZephSelection/platform/StatusException.h>
#include <ZephSelection/xml/XmlComment.h>

#include "support/StatusAssertions.h"

#include <gtest/gtest.h>

namespace zeph {
namespace {

struct CommentCase {
    const char* name;
    const char16_t* text;
    const char16_t* contents;
    const char16_t* commentText;
};

TEST(XmlCommentTest, EndsAtTheFirstMarkupAfterItsStart) {
    const CommentCase cases[] = {
        {"comment", u"<!-- x -->y", u"<!-- x -->", u" x "},
        {"gt inside ends it", u"<!-- a > b -->", u"<!-- a >", u" "},
        {"seven units", u"<!---->", u"<!---->", u""},
        {"document type", u"<!DOCTYPE a><a/>", u"<!DOCTYPE a>", u"CTYPE"},
        {"cut off", u"<!-- abc", u"<!-- abc", u" "},
    };
    for (const CommentCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::int32_t position = 0;
        const CXmlComment node(c.text, position);
        const std::u16string contents = c.contents;
        EXPECT_EQ(node.Type(), XmlNodeComment);
        EXPECT_EQ(node.Contents(), contents);
        EXPECT_EQ(position, static_cast<std::int32_t>(contents.size()) - 1);
        // Text drops the first four and the last three units whatever they are: the 12 units of
        // `<!DOCTYPE a>` leave the 5 units `CTYPE`.
        EXPECT_EQ(node.Text(), c.commentText);
    }
}

// Nodes of 5, 3 and 2 units are made without complaint; Text refuses them, as it needs at least
// the seven units it cuts off.
TEST(XmlCommentTest, TextOfAShortNodeIsRefused) {
    for (const char16_t* text : {u"<!-->", u"<!>", u"<!"}) {
        SCOPED_TRACE(testing::PrintToString(std::u16string(text).size()));
        std::int32_t position = 0;
        const CXmlComment node(text, position);
        EXPECT_TRUE(test::RaisesStatus([&] { static_cast<void>(node.Text()); }, E_INVALIDARG,
                                       "comment node without its markup"));
    }
}

} // namespace
} // namespace zeph
