/*
 * Walks documents as a flat sequence of nodes and checks how the parser holds its text and how it
 * fails. `Next` steps to the following node that the options keep, after which `Current` gives the
 * node and `Position` the index of its last code unit. The text may be copied, moved in or read in
 * place, and each form ends at the first zero. The later tests count or refuse heap allocations,
 * to pin that steps need none and that a refused copy leaves the node usable.
 */
#include <ZephSelection/platform/StatusException.h>
#include <ZephSelection/xml/XmlParser.h>

#include "support/HeapCounter.h"
#include "support/RepeatedText.h"
#include "support/StatusAssertions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace zeph {
namespace {

// One node as the tests compare it: its kind and its contents.
struct Seen {
    CXmlNodeType type;
    std::u16string contents;
    // Lets `EXPECT_EQ` compare a whole walk with its expected list in one go.
    bool operator==(const Seen&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// `Seen`; a failed walk then prints readable kinds and contents.
void PrintTo(const Seen& seen, std::ostream* out) {
    *out << seen.type << ":" << testing::PrintToString(seen.contents);
}

// Sets the options before the first step, so they apply to the first node too. The contents are
// kept as owned strings because the parser ends with this function.
std::vector<Seen> Walk(const char16_t* text, std::uint32_t options) {
    CXmlParser parser(text);
    parser.SetOptions(options);
    std::vector<Seen> seen;
    while (parser.Next()) {
        seen.push_back({parser.Current().Type(), parser.Current().Contents()});
    }
    // Asks once more after the end, so a parser that started over or moved on would be caught.
    EXPECT_FALSE(parser.Next()) << "the parser moved after reporting the end";
    return seen;
}

struct WalkCase {
    const char* name;
    const char16_t* text;
    std::uint32_t options;
    std::vector<Seen> nodes;
};

TEST(XmlParserTest, WalksTheNodesTheOptionsKeep) {
    // With no skip option set, the expected contents joined together give the text back: malformed
    // markup is split into nodes, never dropped or refused. In `<a/b>` the tag takes the slash and
    // one more code unit, which leaves `>` as a text. In `<a b<c>` the second `<` ends the tag and
    // belongs to it, while in `<a<b>` it is part of the name.
    const WalkCase cases[] = {
        {"element with text",
         u"<a>1</a>",
         0,
         {{XmlNodeBeginElement, u"<a>"}, {XmlNodeText, u"1"}, {XmlNodeEndElement, u"</a>"}}},
        {"white space kept",
         u"<a> <b/> </a>",
         0,
         {{XmlNodeBeginElement, u"<a>"},
          {XmlNodeText, u" "},
          {XmlNodeBeginElement, u"<b/>"},
          {XmlNodeText, u" "},
          {XmlNodeEndElement, u"</a>"}}},
        {"white space skipped",
         u"<a> <b/> </a>",
         XmlOptionSkipWhitespaceText,
         {{XmlNodeBeginElement, u"<a>"},
          {XmlNodeBeginElement, u"<b/>"},
          {XmlNodeEndElement, u"</a>"}}},
        {"text with content is not skipped",
         u"<a> x </a>",
         XmlOptionSkipWhitespaceText,
         {{XmlNodeBeginElement, u"<a>"}, {XmlNodeText, u" x "}, {XmlNodeEndElement, u"</a>"}}},
        {"declaration kept",
         u"<?xml version=\"1.0\"?><a/>",
         0,
         {{XmlNodeProcessingInstruction, u"<?xml version=\"1.0\"?>"},
          {XmlNodeBeginElement, u"<a/>"}}},
        {"declaration skipped",
         u"<?xml version=\"1.0\"?><a/>",
         XmlOptionSkipProcessingInstructions,
         {{XmlNodeBeginElement, u"<a/>"}}},
        {"document type kept",
         u"<!DOCTYPE a><a/>",
         0,
         {{XmlNodeComment, u"<!DOCTYPE a>"}, {XmlNodeBeginElement, u"<a/>"}}},
        {"document type skipped as a comment",
         u"<!DOCTYPE a><a/>",
         XmlOptionSkipComments,
         {{XmlNodeBeginElement, u"<a/>"}}},
        {"every kind skipped",
         u"<?pi?> <!-- c --><a/>\n",
         XmlOptionSkipWhitespaceText | XmlOptionSkipComments | XmlOptionSkipProcessingInstructions,
         {{XmlNodeBeginElement, u"<a/>"}}},
        {"unknown bits change nothing",
         u"<a> </a>",
         8 | 0x80000000u,
         {{XmlNodeBeginElement, u"<a>"}, {XmlNodeText, u" "}, {XmlNodeEndElement, u"</a>"}}},
        {"last code unit starts a node",
         u"<a/>x",
         0,
         {{XmlNodeBeginElement, u"<a/>"}, {XmlNodeText, u"x"}}},
        {"stray gt starts a text",
         u"text>more",
         0,
         {{XmlNodeText, u"text"}, {XmlNodeText, u">more"}}},
        {"comment ends at its first gt",
         u"<!-- a > b -->",
         0,
         {{XmlNodeComment, u"<!-- a >"}, {XmlNodeText, u" b --"}, {XmlNodeText, u">"}}},
        {"tag tail after slash",
         u"<a/b>",
         0,
         {{XmlNodeBeginElement, u"<a/b"}, {XmlNodeText, u">"}}},
        {"trailing lt is a cut-off start tag",
         u"x<",
         0,
         {{XmlNodeText, u"x"}, {XmlNodeBeginElement, u"<"}}},
        {"cut-off end tag",
         u"<a></a",
         0,
         {{XmlNodeBeginElement, u"<a>"}, {XmlNodeEndElement, u"</a"}}},
        {"lt cuts a tag short", u"<a<b>", 0, {{XmlNodeBeginElement, u"<a<b>"}}},
        {"lt ends a start tag's attributes",
         u"<a b<c>",
         0,
         {{XmlNodeBeginElement, u"<a b<"}, {XmlNodeText, u"c"}, {XmlNodeText, u">"}}},
        {"lone lt", u"<", 0, {{XmlNodeBeginElement, u"<"}}},
        {"empty", u"", 0, {}},
        {"null", nullptr, 0, {}},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Walk(c.text, c.options), c.nodes);
    }
}

TEST(XmlParserTest, PositionIsTheLastCodeUnitOfTheCurrentNode) {
    CXmlParser parser(u"<a>1</a>");
    // No node has been read yet, so the position is one before the first code unit.
    EXPECT_EQ(parser.Position(), -1);
    // `<a>` covers 0 to 2, `1` is at 3 and `</a>` covers 4 to 7.
    const std::int32_t expected[] = {2, 3, 7};
    for (std::int32_t position : expected) {
        ASSERT_TRUE(parser.Next());
        EXPECT_EQ(parser.Position(), position);
    }
    EXPECT_FALSE(parser.Next());
    // The step that reports the end leaves the position on the last node.
    EXPECT_EQ(parser.Position(), 7);
}

TEST(XmlParserTest, CurrentStaysOnTheLastNodeAtTheEnd) {
    CXmlParser parser(u"x");
    ASSERT_TRUE(parser.Next());
    EXPECT_FALSE(parser.Next());
    EXPECT_TRUE(parser.HasCurrent());
    EXPECT_EQ(parser.Current().Type(), XmlNodeText);
    EXPECT_EQ(parser.Current().Contents(), u"x");
}

TEST(XmlParserTest, SkippedNodeAtTheEndBecomesCurrent) {
    CXmlParser parser(u"<a/>\n");
    parser.SetOptions(XmlOptionSkipWhitespaceText);
    ASSERT_TRUE(parser.Next());
    EXPECT_EQ(parser.Current().Type(), XmlNodeBeginElement);
    // This step passes over the line feed before it finds the end, and that skipped text stays
    // current. After `Next` returns false, `Current` can therefore be a node of a kind the options
    // drop, so a caller has to go by the result of `Next`.
    EXPECT_FALSE(parser.Next());
    EXPECT_EQ(parser.Current().Type(), XmlNodeText);
    EXPECT_EQ(parser.Current().Contents(), u"\n");
}

TEST(XmlParserTest, BeforeTheFirstNodeCurrentIsAnEmptyText) {
    // The cast is needed because the elements of the list must all deduce to one type, and a bare
    // `nullptr` has its own.
    for (const char16_t* text : {u"<a/>", u"", static_cast<const char16_t*>(nullptr)}) {
        // A string must not be built from a null pointer, so that case gets a fixed name.
        SCOPED_TRACE(text == nullptr ? "null" : testing::PrintToString(std::u16string(text)));
        CXmlParser parser(text);
        EXPECT_FALSE(parser.HasCurrent());
        EXPECT_EQ(parser.Current().Type(), XmlNodeText);
        EXPECT_EQ(parser.Current().Length(), 0);
        // An empty text counts as white space, since it holds nothing else.
        EXPECT_TRUE(static_cast<CXmlTextElement&>(parser.Current()).IsWhitespace());
    }
    CXmlParser empty(u"");
    // An empty document yields no node at all, so even a step leaves the parser without a current
    // one.
    EXPECT_FALSE(empty.Next());
    EXPECT_FALSE(empty.HasCurrent());
}

TEST(XmlParserTest, CopiesTheDocumentUpToItsFirstZero) {
    std::u16string document = u"<a b=\"1\">";
    // The zero is appended by itself because a literal would be cut there when converted to a
    // string.
    document.push_back(0);
    document += u"<c>";
    CXmlParser parser(document.c_str());
    // Overwrites the source after construction; a parser still reading it would see question marks
    // instead of the tag.
    document.assign(document.size(), u'?');
    ASSERT_TRUE(parser.Next());
    auto& tag = static_cast<CXmlBeginElement&>(parser.Current());
    EXPECT_EQ(tag.Name(), u"a");
    std::u16string value;
    EXPECT_TRUE(tag.GetAttribute(u"b", value));
    EXPECT_EQ(value, u"1");
    // `<c>` lies behind the zero and is never reached.
    EXPECT_FALSE(parser.Next());
}

TEST(XmlParserTest, EveryFormOfTheDocumentIsCutAtItsFirstZero) {
    std::u16string document = u"<a>";
    document.push_back(0);
    document += u"<c>";
    // The view counts the zero among its 7 code units, so its length alone does not mark the end
    // of the document. `<c>` starts at 4.
    const std::u16string_view view(document);
    const struct {
        const char* name;
        std::u16string_view given;
        std::u16string_view expected;
    } cases[] = {
        {"view with a zero", view, u"<a>"},
        {"view without a zero", view.substr(4), u"<c>"},
        {"view of a part", view.substr(0, 2), u"<a"},
        {"empty view", std::u16string_view(), u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CXmlParser copied(c.given);
        EXPECT_EQ(copied.Text(), c.expected);
        // For the empty view the given pointer is null, so this also pins that the parser's text
        // has a non-null address.
        EXPECT_NE(copied.Text().data(), c.given.data());
        // The temporary string picks the constructor that takes over a string, which has to cut at
        // the zero just as the copying one does.
        const CXmlParser taken{std::u16string(c.given)};
        EXPECT_EQ(taken.Text(), c.expected);
    }
}

TEST(XmlParserTest, TakesAStringWithoutCopyingIt) {
    std::u16string document;
    // 1000 times 8 code units make 8000, far beyond a string's built-in buffer. A short string
    // would be copied even by a move, and the address check below would fail.
    for (int i = 0; i < 1000; ++i) {
        document += u"<a>1</a>";
    }
    // Read before the move, when `document` still owns the buffer.
    const char16_t* storage = document.data();
    CXmlParser parser(std::move(document));
    EXPECT_EQ(parser.Text().data(), storage);
    EXPECT_EQ(parser.Text().size(), 8000u);
    ASSERT_TRUE(parser.Next());
    EXPECT_EQ(static_cast<CXmlBeginElement&>(parser.Current()).Name(), u"a");
}

TEST(XmlParserTest, ReadsATextInPlaceAsItWouldReadItsCopy) {
    std::u16string document = u"<?xml?><GeometrySet><c><x>1.5</x></c><!--n--> </GeometrySet>";
    const struct {
        const char* name;
        // Where reading starts, in code units; 7 skips `<?xml?>`. An offset past the end acts like
        // the end and gives an empty text.
        std::size_t offset;
        std::u16string_view expected;
    } cases[] = {
        {"whole", 0, document},
        {"from an offset", 7, std::u16string_view(document).substr(7)},
        {"at the end", document.size(), u""},
        {"past the end", document.size() + 5, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The parser reads `document` itself here, so the string has to stay alive and unchanged
        // during the walk.
        CXmlParser inPlace = CXmlParser::InPlace(document, c.offset);
        EXPECT_EQ(inPlace.Text(), c.expected);
        EXPECT_EQ(inPlace.Text().data(), document.data() + std::min(c.offset, document.size()))
            << "no copy";
        CXmlParser copied(c.expected);
        while (copied.Next()) {
            ASSERT_TRUE(inPlace.Next());
            EXPECT_EQ(inPlace.Current().Type(), copied.Current().Type());
            EXPECT_EQ(inPlace.Current().Contents(), copied.Current().Contents());
            // Positions count from the offset, not from the start of `document`: the copy holds
            // only that part, and both must agree.
            EXPECT_EQ(inPlace.Position(), copied.Position());
        }
        // The loop above runs as often as the copy has nodes; this catches an extra node in the
        // in-place walk.
        EXPECT_FALSE(inPlace.Next());
    }
    // Cut at the first zero, as every other form is.
    std::u16string cut = u"<a>";
    cut.push_back(0);
    cut += u"<b>";
    const CXmlParser atZero = CXmlParser::InPlace(cut);
    EXPECT_EQ(atZero.Text(), u"<a>");
    // A pointer and a length must end on a zero code unit.
    const char16_t units[] = {u'<', u'a', u'>', u'!', 0};
    // `units[4]` is the zero, so length 4 is accepted. With length 3 the code unit behind the text
    // is `!`, which is refused.
    EXPECT_EQ(CXmlParser::InPlace(units, 4).Text(), u"<a>!");
    EXPECT_TRUE(test::RaisesStatus([&] { static_cast<void>(CXmlParser::InPlace(units, 3)); },
                                   E_INVALIDARG));
    // A null pointer is refused when a length comes with it, while null with length 0 is an empty
    // text.
    EXPECT_TRUE(test::RaisesStatus([] { static_cast<void>(CXmlParser::InPlace(nullptr, 1)); },
                                   E_INVALIDARG));
    EXPECT_EQ(CXmlParser::InPlace(nullptr, 0).Text(), u"");
}

TEST(XmlParserTest, NodesAreTheClassesTheirTypeNames) {
    CXmlParser parser(u"<?xml?><!--c--><a x='1'>t</a>");
    ASSERT_TRUE(parser.Next());
    EXPECT_TRUE(static_cast<CXmlProcessingInstruction&>(parser.Current()).IsXml());
    ASSERT_TRUE(parser.Next());
    EXPECT_EQ(static_cast<CXmlComment&>(parser.Current()).Text(), u"c");
    ASSERT_TRUE(parser.Next());
    // On a reference, `dynamic_cast` throws `std::bad_cast` for another class, so this tests the
    // real class of the node. The `static_cast` uses above rely on it without checking.
    EXPECT_EQ(dynamic_cast<CXmlBeginElement&>(parser.Current()).Name(), u"a");
    ASSERT_TRUE(parser.Next());
    EXPECT_NE(dynamic_cast<CXmlTextElement*>(&parser.Current()), nullptr);
    ASSERT_TRUE(parser.Next());
    EXPECT_EQ(dynamic_cast<CXmlEndElement&>(parser.Current()).Name(), u"a");
}

TEST(XmlParserTest, OptionsApplyFromTheNextStep) {
    CXmlParser parser(u"<a> <b/> </a>");
    EXPECT_EQ(parser.Options(), 0u);
    ASSERT_TRUE(parser.Next());
    ASSERT_TRUE(parser.Next());
    EXPECT_EQ(parser.Current().Contents(), u" ");
    // Set while a blank text is current, which stays current; only the blank after `<b/>` is
    // dropped. The unknown bit 16 has no effect on the walk, but `Options` gives it back.
    parser.SetOptions(XmlOptionSkipWhitespaceText | 16);
    EXPECT_EQ(parser.Options(), XmlOptionSkipWhitespaceText | 16);
    ASSERT_TRUE(parser.Next());
    EXPECT_EQ(parser.Current().Contents(), u"<b/>");
    ASSERT_TRUE(parser.Next());
    EXPECT_EQ(parser.Current().Contents(), u"</a>");
}

TEST(XmlParserTest, StepsAllocateNothing) {
    std::u16string document = u"<?xml version=\"1.0\"?><!-- c --><GeometrySet>";
    for (int i = 0; i < 100; ++i) {
        document += u"<p xy=\"1\"> <x>1.5</x><y>-2</y></p>";
    }
    document += u"</GeometrySet>";
    CXmlParser parser(document.c_str());
    parser.SetOptions(XmlOptionSkipWhitespaceText);
    // Starts after the parser has made its copy, so only the steps are counted.
    const test::CHeapCounter counter;
    std::size_t nodes = 0;
    while (parser.Next()) {
        ++nodes;
    }
    // Read before the checks, which might allocate themselves.
    const std::size_t allocations = counter.Allocations();
    // The 4 are the declaration, the comment and the two `GeometrySet` tags. Each `p` gives 8: its
    // own two tags, plus two tags and a text for each of `x` and `y`. The blank is skipped, so the
    // total is 804.
    EXPECT_EQ(nodes, 4u + 100 * 8);
    EXPECT_EQ(allocations, 0u);
}

TEST(XmlParserTest, RefusedCopyPassesOutOfTheConstructor) {
    // Made before the counter starts refusing, and long enough that its copy cannot avoid the
    // heap.
    const std::u16string document(1000, u'x');
    const test::CHeapCounter counter(0);
    EXPECT_THROW(CXmlParser parser(document.c_str()), std::bad_alloc);
}

#ifdef __linux__
TEST(XmlParserTest, RefusesADocumentTooLongForItsPositions) {
    // 2^31 "a" code units and more, mapped from one 16 MiB block, with a zero page behind.
    constexpr std::size_t blockUnits = std::size_t{8} << 20;
    // 256 blocks of 2^23 code units make 2^31, one more than a signed 32-bit position can count
    // to.
    constexpr std::size_t blocks = 256;
    static_assert(blockUnits * blocks > CXmlParser::MaxLength);
    const std::u16string edge(test::PageUnits(), u'a');
    const test::CRepeatedText document(edge, std::u16string(blockUnits, u'a'), blocks, edge);
    // The mapping depends on what the system allows, so a failure here says nothing about the
    // parser.
    if (document.text == nullptr) {
        GTEST_SKIP() << "the document could not be mapped";
    }
    EXPECT_TRUE(test::RaisesStatus([&] { CXmlParser parser(document.text); }, E_INVALIDARG,
                                   "document longer than 2^31 - 1 code units"));
}
#endif

// The parser's copy of the document, and every accessor that copies text out of a node, with
// their first, second, ... allocation refused: std::bad_alloc, nothing leaked (the sanitizer
// build checks) and the node as it was, so that the same call then gives the whole text.
TEST(XmlParserTest, EveryRefusedAllocationOfACopyRaisesAndLeavesTheNode) {
    const char16_t* const document =
        u"<?processing-target attribute-name=\"attribute-value\"?><element-name first-attribute="
        u"\"a long attribute value\"><!-- a long comment text -->a long text node</element-name>";
    const std::size_t copyAllocations = test::SweepAllocations([&](test::CRefusal& refusal) {
        // An optional stays empty when the constructor throws, so the check after the run can tell
        // whether a parser was made.
        std::optional<CXmlParser> parser;
        refusal.Run([&] { parser.emplace(document); });
        EXPECT_EQ(parser.has_value(), !refusal.Threw());
    });
    EXPECT_EQ(copyAllocations, 1u);

    using Access = std::function<std::u16string(CXmlNode&)>;
    // Each access runs more than once on the same node, so `Attributes` has to give a cursor that
    // stands before the first attribute every time. The return type is spelled out because the
    // lambda would otherwise return a copy of the cursor.
    const auto attribute = [](CXmlNode& node) -> CXmlAttribute& {
        CXmlAttribute& cursor = static_cast<CXmlAttributedNode&>(node).Attributes();
        cursor.Next();
        return cursor;
    };
    const struct {
        const char* name;
        // How many steps lead to the node: 1 is the processing instruction, 2 the start tag, 3 the
        // comment, 4 the text and 5 the end tag.
        int node;
        Access access;
        // Each is too long for the built-in buffer of a string in the common standard libraries,
        // so a copy has to allocate. The shortest, `element-name`, has 12 code units.
        const char16_t* text;
    } cases[] = {
        {"processing instruction Name", 1,
         [](CXmlNode& node) { return static_cast<CXmlProcessingInstruction&>(node).Name(); },
         u"processing-target"},
        {"attribute Name", 1, [&](CXmlNode& node) { return attribute(node).Name(); },
         u"attribute-name"},
        {"attribute Value", 1, [&](CXmlNode& node) { return attribute(node).Value(); },
         u"attribute-value"},
        {"start tag Name", 2,
         [](CXmlNode& node) { return static_cast<CXmlBeginElement&>(node).Name(); },
         u"element-name"},
        {"GetAttribute", 2,
         [](CXmlNode& node) {
             std::u16string value = u"before"; // held without an allocation
             try {
                 static_cast<CXmlBeginElement&>(node).GetAttribute(u"first-attribute", value);
             } catch (const std::bad_alloc&) {
                 // The output string must keep its old value when the copy fails.
                 EXPECT_EQ(value, u"before");
                 // Passed on so that the surrounding run sees the refusal.
                 throw;
             }
             return value;
         },
         u"a long attribute value"},
        {"comment Text", 3, [](CXmlNode& node) { return static_cast<CXmlComment&>(node).Text(); },
         u" a long comment text "},
        {"text Contents", 4, [](CXmlNode& node) { return node.Contents(); }, u"a long text node"},
        {"end tag Name", 5,
         [](CXmlNode& node) { return static_cast<CXmlEndElement&>(node).Name(); }, u"element-name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CXmlParser parser(document);
        for (int i = 0; i < c.node; ++i) {
            ASSERT_TRUE(parser.Next());
        }
        const std::size_t allocations = test::SweepAllocations([&](test::CRefusal& refusal) {
            std::u16string text;
            refusal.Run([&] { text = c.access(parser.Current()); });
            EXPECT_EQ(refusal.Threw(), refusal.Refused());
            // Repeats the access outside the refused run, on the same node, to show that the
            // failure did not change it.
            EXPECT_EQ(c.access(parser.Current()), c.text);
            // After a throw `text` was never assigned and is still empty.
            if (!refusal.Threw()) {
                EXPECT_EQ(text, c.text);
            }
        });
        EXPECT_EQ(allocations, 1u);
    }
}

} // namespace
} // namespace zeph
