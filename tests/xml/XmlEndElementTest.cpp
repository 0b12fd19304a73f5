/*
 * Builds end tag nodes from fixed texts and checks what each one covers and which name it gives.
 * The constructor takes the position by reference: it goes in as the index of the first code unit
 * and comes back as the index of the last. A tag cut off by the end of the text still makes a
 * node.
 */
#include <ZephSelection/xml/XmlEndElement.h>

#include <gtest/gtest.h>

namespace zeph {
namespace {

struct EndCase {
    const char* name;
    const char16_t* text;
    const char16_t* contents;
    const char16_t* elementName;
};

TEST(XmlEndElementTest, MeasuresTheTagAndItsName) {
    const EndCase cases[] = {
        {"plain", u"</a>x", u"</a>", u"a"},
        {"empty name", u"</>", u"</>", u""},
        {"space after the name", u"</a >", u"</a >", u"a"},
        {"space before the name", u"</ a>", u"</ a>", u""},
        {"runs to the next lt", u"</a<b>", u"</a<", u"a<b"},
        {"cut off", u"</ab", u"</ab", u"ab"},
        {"cut off after slash", u"</", u"</", u""},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::int32_t position = 0;
        const CXmlEndElement node(c.text, position);
        const std::u16string contents = c.contents;
        EXPECT_EQ(node.Type(), XmlNodeEndElement);
        EXPECT_EQ(node.Contents(), contents);
        // `</a>` has 4 code units and starts at 0, so the position ends at 3.
        EXPECT_EQ(position, static_cast<std::int32_t>(contents.size()) - 1);
        EXPECT_EQ(node.Name(), c.elementName);
        EXPECT_EQ(node.NameView(), c.elementName);
    }
}

// How much a node covers at the terminator is the contract of every kind; its name is empty.
TEST(XmlEndElementTest, AtTheTerminatorHasNoName) {
    const char16_t text[] = u"ab";
    std::int32_t position = 2;
    const CXmlEndElement node(text, position);
    EXPECT_EQ(node.Name(), u"");
}

} // namespace
} // namespace zeph
