/*
 * Checks the cursor that reads name and value pairs out of a start tag. A CXmlBeginElement
 * measures the tag and hands out its cursor; ReadAll then calls Next until it returns false and
 * collects the pairs, which the table test compares. The other tests watch where the cursor stands
 * after a read, since its place decides what the following Next sees. Reading is lenient: a
 * malformed attribute ends it without an error, and the pairs read before it stay valid.
 */
#include <ZephSelection/xml/XmlAttribute.h>
#include <ZephSelection/xml/XmlBeginElement.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace zeph {
namespace {

using Pairs = std::vector<std::pair<std::u16string, std::u16string>>;

// Every attribute the cursor reads from the start tag at the beginning of `text`.
Pairs ReadAll(const char16_t* text) {
    // Passed by reference and moved by the node, so it has to be a variable.
    std::int32_t position = 0;
    CXmlBeginElement node(text, position);
    CXmlAttribute& cursor = node.Attributes();
    Pairs pairs;
    while (cursor.Next()) {
        pairs.emplace_back(cursor.Name(), cursor.Value());
        // Copies and views are compared while the cursor still stands on this attribute, before
        // the next read changes what the views show.
        EXPECT_EQ(cursor.NameView(), pairs.back().first);
        EXPECT_EQ(cursor.ValueView(), pairs.back().second);
    }
    EXPECT_FALSE(cursor.Next()) << "a finished cursor read again";
    return pairs;
}

struct CursorCase {
    const char* name;
    const char16_t* text;
    Pairs pairs;
};

// A value ends at its closing quote, at a gt or at the end of the text, whichever comes first; an
// lt or the other kind of quote does not end it.
TEST(XmlAttributeTest, ReadsNameEqualsQuotedValue) {
    const CursorCase cases[] = {
        {"both quote kinds", u"<a b=\"1\" c='2'>", {{u"b", u"1"}, {u"c", u"2"}}},
        {"space around every part", u"<a \t b \n= \r '1' >", {{u"b", u"1"}}},
        {"no space between attributes", u"<a b=\"1\"c=\"2\">", {{u"b", u"1"}, {u"c", u"2"}}},
        {"other quote inside a value", u"<a b=\"it's\">", {{u"b", u"it's"}}},
        {"empty value", u"<a b=\"\">", {{u"b", u""}}},
        {"empty name", u"<a =\"1\">", {{u"", u"1"}}},
        {"value holding lt is read whole", u"<a b=\"x<y\">", {{u"b", u"x<y"}}},
        {"gt ends a value early", u"<a b=\"x>y\">", {{u"b", u"x"}}},
        {"value cut off by the end", u"<a b=\"xy", {{u"b", u"xy"}}},
        {"entities stay undecoded", u"<a b=\"&lt;\">", {{u"b", u"&lt;"}}},
        {"space only", u"<a >", {}},
        {"no attributes", u"<a>", {}},
        {"empty element", u"<a b=\"1\"/>", {{u"b", u"1"}}},
        {"missing equals", u"<a b \"1\">", {}},
        {"unquoted value", u"<a b=1>", {}},
        {"stops at the bad one", u"<a b=\"1\" c d=\"2\">", {{u"b", u"1"}}},
        {"name ends at slash", u"<a b/=\"1\">", {}},
    };
    for (const CursorCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadAll(c.text), c.pairs);
    }
}

TEST(XmlAttributeTest, CursorAdvancesPastTheValueAndKeepsItsLength) {
    const char16_t text[] = u"<a b=\"x>y\">";
    std::int32_t position = 0;
    CXmlBeginElement node(text, position);
    CXmlAttribute& cursor = node.Attributes();
    EXPECT_EQ(cursor.Type(), XmlNodeAttribute);
    EXPECT_EQ(cursor.Start(), text + 2);
    // The node covers `<a b="x>`, 8 units, and its name ends at 2, so the cursor is placed with
    // length 6.
    EXPECT_EQ(cursor.Length(), node.Length() - node.NameEnd());
    const std::int32_t placedLength = cursor.Length();
    ASSERT_TRUE(cursor.Next());
    EXPECT_EQ(cursor.Start(), text + 8) << "the cursor moves past the gt that ended the value";
    // Start moves but Length stays 6, so after a read their sum no longer marks the end of the
    // tag: here it would be 8 + 6 = 14 in a text of 11 units.
    EXPECT_EQ(cursor.Length(), placedLength);
    EXPECT_FALSE(cursor.Next());
    EXPECT_EQ(cursor.Start(), text + 8) << "a false Next does not move";
}

TEST(XmlAttributeTest, CutOffValueLeavesTheCursorOnTheTerminator) {
    const char16_t text[] = u"<a b='x";
    std::int32_t position = 0;
    CXmlBeginElement node(text, position);
    CXmlAttribute& cursor = node.Attributes();
    ASSERT_TRUE(cursor.Next());
    // Offset 7 is the terminating zero. The cursor stops on it and not behind it, so the following
    // Next finds the end instead of reading past the text.
    EXPECT_EQ(cursor.Start(), text + 7);
    EXPECT_FALSE(cursor.Next());
}

TEST(XmlAttributeTest, DefaultCursorReadsNothing) {
    CXmlAttribute cursor;
    EXPECT_FALSE(cursor.Next());
    EXPECT_EQ(cursor.Name(), u"");
    EXPECT_EQ(cursor.Value(), u"");
    EXPECT_EQ(cursor.Length(), 0);
}

} // namespace
} // namespace zeph
