/*
 * Checks a scoped reader that ties an XML parser to one named element: Enter accepts the parser's
 * current node only when it is a start tag of that name, AtEnd tells whether the element's end has
 * been reached, and the destructor moves the parser on past the end tag. The parser is stepped
 * onto a node before Enter, because entering looks at the current node and moves nothing. Where
 * the destructor's work is measured, the reader sits in an inner block and the position is
 * compared after that block closes.
 */
#include "persistence/XmlElementReader.h"

#include <ZephSelection/xml/XmlParser.h>

#include <gtest/gtest.h>

namespace zeph {

using detail::CXmlElementReader;
namespace {

// Steps `parser` `steps` times, each step reaching a node.
void Step(CXmlParser& parser, int steps) {
    for (int i = 0; i < steps; ++i) {
        // A failed ASSERT_TRUE returns from Step alone, so the calling test goes on with the
        // parser wherever it stopped.
        ASSERT_TRUE(parser.Next());
    }
}

TEST(XmlElementReaderTest, EnterAcceptsOnlyTheNamedStartTag) {
    const struct {
        const char* name;
        const char16_t* document;
        int steps;
        bool entered;
    } cases[] = {
        {"start tag", u"<a>", 1, true},
        {"start tag with attributes", u"<a b=\"1\">", 1, true},
        {"empty-element tag", u"<a/>", 1, true},
        {"other name", u"<ab>", 1, false},
        {"empty name", u"<>", 1, false},
        {"upper case", u"<A>", 1, false},
        {"end tag", u"</a>", 1, false},
        {"text", u"a", 1, false},
        {"comment", u"<!a>", 1, false},
        {"processing instruction", u"<?a?>", 1, false},
        {"no node reached yet", u"<a>", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CXmlParser parser(c.document);
        Step(parser, c.steps);
        const std::int32_t position = parser.Position();
        CXmlNode* startTag = nullptr;
        {
            CXmlElementReader reader(&parser, u"a");
            EXPECT_EQ(reader.Enter(&startTag), c.entered);
            EXPECT_EQ(parser.Position(), position);
        }
        // Enter hands out the parser's own current node, not a copy, and leaves the pointer null
        // on refusal. Each document holds a single node, so the reader's destructor has found
        // nothing to move to and the node is still current.
        EXPECT_EQ(startTag, c.entered ? &parser.Current() : nullptr);
        EXPECT_EQ(detail::CurrentStartTag(parser, u"a") != nullptr, c.entered);
        EXPECT_EQ(parser.Position(), position) << "the start-tag check moves nothing";
        EXPECT_EQ(parser.Position(), position) << "a reader without content never moves";
    }
}

TEST(XmlElementReaderTest, EmptyElementIsAtItsEndAtOnce) {
    CXmlParser parser(u"<a/><b/>");
    Step(parser, 1);
    {
        CXmlElementReader reader(&parser, u"a");
        ASSERT_TRUE(reader.Enter());
        EXPECT_TRUE(reader.AtEnd());
    }
    // The position is still on the '>' of "<a/>", index 3. An empty element has no end tag, so a
    // destructor that searched for one would have run on through "<b/>".
    EXPECT_EQ(parser.Position(), 3);
}

TEST(XmlElementReaderTest, AtEndRecognisesOnlyTheElementsEndTag) {
    CXmlParser parser(u"<a></b><a></a >x");
    Step(parser, 1);
    CXmlElementReader reader(&parser, u"a");
    ASSERT_TRUE(reader.Enter());
    EXPECT_FALSE(reader.AtEnd()) << "on its own start tag";
    Step(parser, 1);
    EXPECT_FALSE(reader.AtEnd()) << "on another end tag";
    Step(parser, 1);
    EXPECT_FALSE(reader.AtEnd()) << "on a start tag of the same name";
    Step(parser, 1);
    EXPECT_TRUE(reader.AtEnd()) << "on its end tag, white space after the name";
    // A position is the index of the current node's last code unit: "</a >" spans 10 to 14.
    EXPECT_EQ(parser.Position(), 14);
}

// Enters "a" at the first node, takes `steps` more steps inside, optionally asks AtEnd, and
// destroys the reader.
struct LeaveCase {
    const char* name;
    const char16_t* document;
    int steps;
    bool askAtEnd;
    std::int32_t position;
    const char16_t* current;
};

TEST(XmlElementReaderTest, DestructionMovesJustPastTheEndTag) {
    // The reader leaves the parser on the node after the first "</a>", and nesting is not counted:
    // in "<a><a></a></a>x" the first end tag spans 6 to 9, so the parser stops on the second,
    // which ends at 13. Without a following node it stays on the last one reached.
    const LeaveCase cases[] = {
        {"nothing read inside", u"<a><b>t</b>u</a>x", 0, false, 16, u"x"},
        {"part read inside", u"<a><b>t</b>u</a>x", 2, false, 16, u"x"},
        {"on the end tag, not asked", u"<a></a>x", 1, false, 7, u"x"},
        {"on the end tag, seen", u"<a></a>x<y>", 1, true, 7, u"x"},
        {"end tag first of two", u"<a></a></a>x", 0, false, 10, u"</a>"},
        {"nested same name", u"<a><a></a></a>x", 0, false, 13, u"</a>"},
        {"end tag last in the text", u"<a>t</a>", 0, false, 7, u"</a>"},
        {"no end tag", u"<a><b>t", 0, false, 6, u"t"},
        {"end tag cut short", u"<a></a", 0, false, 5, u"</a"},
    };
    for (const LeaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        CXmlParser parser(c.document);
        Step(parser, 1);
        {
            CXmlElementReader reader(&parser, u"a");
            ASSERT_TRUE(reader.Enter());
            Step(parser, c.steps);
            if (c.askAtEnd) {
                ASSERT_TRUE(reader.AtEnd());
            }
        }
        EXPECT_EQ(parser.Position(), c.position);
        EXPECT_EQ(parser.Current().ContentsView(), c.current);
    }
}

TEST(XmlElementReaderTest, ReaderThatWasNotEnteredLeavesTheParser) {
    CXmlParser parser(u"<b><a></a></b>");
    Step(parser, 1);
    {
        CXmlElementReader reader(&parser, u"a");
        EXPECT_FALSE(reader.Enter());
        EXPECT_TRUE(reader.AtEnd()) << "nothing entered: nothing to wait for";
    }
    // Index 2 is the '>' of "<b>": the destructor did not look for the "</a>" further on, since
    // nothing was entered.
    EXPECT_EQ(parser.Position(), 2);
}

TEST(XmlElementReaderTest, SkippedNodesDoNotHideTheEndTag) {
    CXmlParser parser(u"<a> <!--c--></a>x");
    parser.SetOptions(XmlOptionSkipWhitespaceText | XmlOptionSkipComments);
    Step(parser, 1);
    {
        CXmlElementReader reader(&parser, u"a");
        ASSERT_TRUE(reader.Enter());
    }
    EXPECT_EQ(parser.Current().ContentsView(), u"x");
}

} // namespace
} // namespace zeph
