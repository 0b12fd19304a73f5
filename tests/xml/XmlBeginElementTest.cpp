/*
 * Checks how a start tag is measured when its node is made. The constructor scans from the given
 * position, fixes the extent of the tag, the end of its name and its flags, and leaves the
 * position on the last unit it took. The scan reports no errors: cut-off or malformed tags give a
 * node too, and the table fixes how far it reaches.
 */
#include <ZephSelection/xml/XmlBeginElement.h>

#include <gtest/gtest.h>

namespace zeph {
namespace {

struct BeginCase {
    const char* name;
    const char16_t* text;
    const char16_t* contents;
    const char16_t* elementName;
    // Counted from the lt, one past the name: 3 for `<ab c="1">`.
    std::int32_t nameEnd;
    bool empty;
    bool hasAttributes;
};

// A slash right after the name makes the element empty and takes the next unit unseen, so `<a/b>`
// yields the four units `<a/b`. With no unit left to take, as in `<a/`, the element does not count
// as empty.
TEST(XmlBeginElementTest, MeasuresTheTag) {
    const BeginCase cases[] = {
        {"plain", u"<a>", u"<a>", u"a", 2, false, false},
        {"empty element", u"<a/>", u"<a/>", u"a", 2, true, false},
        {"attributes", u"<ab c=\"1\">x", u"<ab c=\"1\">", u"ab", 3, false, true},
        {"empty with attributes", u"<a b=\"1\"/>", u"<a b=\"1\"/>", u"a", 2, true, true},
        {"slash inside a value", u"<a b=\"1/\">", u"<a b=\"1/\">", u"a", 2, false, true},
        {"space only", u"<a >", u"<a >", u"a", 2, false, true},
        {"gt inside a value ends the tag", u"<a b=\"x>y\">", u"<a b=\"x>", u"a", 2, false, true},
        {"unit after slash is not examined", u"<a/b>", u"<a/b", u"a", 2, true, false},
        {"lt belongs to the name", u"<a<b>", u"<a<b>", u"a<b", 4, false, false},
        {"cut short by lt", u"<a b<c>", u"<a b<", u"a", 2, false, true},
        {"empty name", u"<>", u"<>", u"", 1, false, false},
        {"cut off after the name", u"<ab", u"<ab", u"ab", 3, false, false},
        {"cut off after slash", u"<a/", u"<a/", u"a", 2, false, false},
        {"cut off in attributes", u"<a b=\"1\"", u"<a b=\"1\"", u"a", 2, false, true},
        {"lone lt", u"<", u"<", u"", 1, false, false},
    };
    for (const BeginCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::int32_t position = 0;
        const CXmlBeginElement node(c.text, position);
        const std::u16string contents = c.contents;
        EXPECT_EQ(node.Type(), XmlNodeBeginElement);
        EXPECT_EQ(node.Contents(), contents);
        EXPECT_EQ(node.Length(), static_cast<std::int32_t>(contents.size()));
        // The position stays on the last unit, not behind it, so a caller has to step one further
        // to go on.
        EXPECT_EQ(position, node.Length() - 1);
        EXPECT_EQ(node.Name(), c.elementName);
        EXPECT_EQ(node.NameView(), c.elementName);
        EXPECT_EQ(node.NameEnd(), c.nameEnd);
        EXPECT_EQ(node.IsEmpty(), c.empty);
        // True as soon as something other than the end of the tag follows the name, even a lone
        // space, so it does not promise that the cursor will find an attribute.
        EXPECT_EQ(node.HasAttributes(), c.hasAttributes);
    }
}

TEST(XmlBeginElementTest, MeasuresFromItsPosition) {
    const char16_t text[] = u"x<a>y";
    std::int32_t position = 1;
    const CXmlBeginElement node(text, position);
    EXPECT_EQ(node.Start(), text + 1);
    // The position counts from the start of the text and not of the node: 1 + 3 units - 1 = 3.
    EXPECT_EQ(position, 3);
}

} // namespace
} // namespace zeph
