/*
 * Checks the lookup of an attribute by name on a node that carries attributes, with a start tag as
 * the node. GetAttribute runs the node's own cursor over the tag until a name matches exactly, and
 * hands the value out as a copy or as a view. Because Attributes returns that same cursor, a
 * lookup and a loop over the attributes disturb each other, which one test pins down.
 */
#include <ZephSelection/platform/StatusException.h>
#include <ZephSelection/xml/XmlAttributedNode.h>
#include <ZephSelection/xml/XmlBeginElement.h>

#include "support/StatusAssertions.h"

#include <gtest/gtest.h>

namespace zeph {
namespace {

struct LookupCase {
    const char* name;
    const char16_t* text;
    const char16_t* attribute;
    const char16_t* value; // null: not found
};

// A lookup ends where the cursor does: in `<a b c="1">` the `b` without a value stops the reading,
// so `c` is not found although it is well formed.
TEST(XmlAttributedNodeTest, GetAttributeFindsTheFirstExactMatch) {
    const LookupCase cases[] = {
        {"second attribute", u"<a b=\"1\" c='2'>", u"c", u"2"},
        {"case-sensitive", u"<a b=\"1\" c='2'>", u"C", nullptr},
        {"first of two", u"<a b=\"1\" b=\"2\">", u"b", u"1"},
        {"prefix is no match", u"<a bc=\"1\">", u"b", nullptr},
        {"longer is no match", u"<a b=\"1\">", u"bc", nullptr},
        {"empty name", u"<a =\"1\">", u"", u"1"},
        {"no attributes", u"<a>", u"a", nullptr},
        {"empty element", u"<a/>", u"a", nullptr},
        {"behind a malformed one", u"<a b c=\"1\">", u"c", nullptr},
        {"point count", u"<p xy=\"3\">", u"xy", u"3"},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::int32_t position = 0;
        CXmlBeginElement node(c.text, position);
        // Both outputs start with a marker text, which shows that a failed lookup leaves them as
        // they were.
        std::u16string value = u"unchanged";
        std::u16string_view view = u"unchanged";
        const bool found = node.GetAttribute(c.attribute, value);
        // The second lookup must find the same attribute although the first has moved the cursor,
        // so a lookup starts again at the front of the tag.
        EXPECT_EQ(node.GetAttribute(c.attribute, view), found);
        if (c.value == nullptr) {
            EXPECT_FALSE(found);
            EXPECT_EQ(value, u"unchanged");
            EXPECT_EQ(view, u"unchanged");
        } else {
            EXPECT_TRUE(found);
            EXPECT_EQ(value, c.value);
            EXPECT_EQ(view, c.value);
        }
    }
}

// A caller that looks up a name inside a loop over Attributes can therefore skip attributes, as
// here, where the loop goes from `b` straight to `d`.
TEST(XmlAttributedNodeTest, LookupMovesTheOneCursor) {
    std::int32_t position = 0;
    CXmlBeginElement node(u"<a b=\"1\" c=\"2\" d=\"3\">", position);
    CXmlAttribute& cursor = node.Attributes();
    ASSERT_TRUE(cursor.Next());
    std::u16string value;
    ASSERT_TRUE(node.GetAttribute(u"c", value));
    ASSERT_TRUE(cursor.Next());
    EXPECT_EQ(cursor.Name(), u"d") << "the lookup left the shared cursor after c";
    EXPECT_EQ(&node.Attributes(), &cursor);
}

TEST(XmlAttributedNodeTest, NullNameIsRefused) {
    std::int32_t position = 0;
    CXmlBeginElement node(u"<a b=\"1\">", position);
    std::u16string value;
    EXPECT_TRUE(test::RaisesStatus([&] { node.GetAttribute(nullptr, value); }, E_INVALIDARG,
                                   "null attribute name"));
}

} // namespace
} // namespace zeph
