/*
 * Measures processing instructions from fixed texts and reads their target and pseudo-attributes.
 * The node ends at the first `>` or just after a slash, and a text that stops early still gives
 * one. As with the other nodes, the position passed in comes back on the last code unit covered.
 */
#include <ZephSelection/xml/XmlProcessingInstruction.h>

#include <gtest/gtest.h>

namespace zeph {
namespace {

struct InstructionCase {
    const char* name;
    const char16_t* text;
    const char16_t* contents;
    const char16_t* target;
    // The index just past the target: 2 for `<?` plus 3 for `xml` gives 5, and an empty target
    // gives 2.
    std::int32_t nameEnd;
    // True only for exactly `xml`: upper case, a longer target and a mere prefix all fail.
    bool isXml;
};

TEST(XmlProcessingInstructionTest, MeasuresTheTarget) {
    const InstructionCase cases[] = {
        {"declaration", u"<?xml version=\"1.0\"?><a/>", u"<?xml version=\"1.0\"?>", u"xml", 5,
         true},
        {"bare xml", u"<?xml?>", u"<?xml?>", u"xml", 5, true},
        {"upper case", u"<?XML?>", u"<?XML?>", u"XML", 5, false},
        {"longer target", u"<?xml-stylesheet?>", u"<?xml-stylesheet?>", u"xml-stylesheet", 16,
         false},
        {"target prefix", u"<?xm?>", u"<?xm?>", u"xm", 4, false},
        {"ends at gt", u"<?pi>", u"<?pi>", u"pi", 4, false},
        {"ends after slash", u"<?pi/>", u"<?pi/", u"pi", 4, false},
        {"cut off", u"<?pi a", u"<?pi a", u"pi", 4, false},
        {"cut off after question", u"<?", u"<?", u"", 2, false},
    };
    for (const InstructionCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::int32_t position = 0;
        CXmlProcessingInstruction node(c.text, position);
        const std::u16string contents = c.contents;
        EXPECT_EQ(node.Type(), XmlNodeProcessingInstruction);
        EXPECT_EQ(node.Contents(), contents);
        EXPECT_EQ(position, static_cast<std::int32_t>(contents.size()) - 1);
        EXPECT_EQ(node.Name(), c.target);
        EXPECT_EQ(node.NameEnd(), c.nameEnd);
        EXPECT_EQ(node.IsXml(), c.isXml);
    }
}

TEST(XmlProcessingInstructionTest, ReadsPseudoAttributes) {
    std::int32_t position = 0;
    CXmlProcessingInstruction node(u"<?xml version=\"1.0\" encoding='UTF-16'?>", position);
    ASSERT_TRUE(node.HasAttributes());
    std::u16string value;
    EXPECT_TRUE(node.GetAttribute(u"encoding", value));
    EXPECT_EQ(value, u"UTF-16");
    // The lookup above went as far as the second attribute, yet this cursor starts again before
    // the first.
    CXmlAttribute& cursor = node.Attributes();
    ASSERT_TRUE(cursor.Next());
    EXPECT_EQ(cursor.Name(), u"version");
    EXPECT_EQ(cursor.Value(), u"1.0");
}

} // namespace
} // namespace zeph
