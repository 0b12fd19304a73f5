/*
 * Pins where the two scans over zero-terminated UTF-16 text stop, each returning the number of
 * code units it passed. One table drives both, so every text shows how they differ. Only the ASCII
 * white space characters end a name; wider Unicode spaces belong to it.
 */
#include <ZephSelection/xml/XmlNode.h>

#include <gtest/gtest.h>

namespace zeph {
namespace {

// Reaches the protected scans, which use no object state.
class CScans : public CXmlNode {
public:
    using CXmlNode::Advance;
    using CXmlNode::AdvanceOverName;
};

struct ScanCase {
    const char* name;
    const char16_t* text;
    std::int32_t advance;
    std::int32_t advanceOverName;
};

TEST(XmlNodeTest, ScansStopAtTheirCodeUnits) {
    const ScanCase cases[] = {
        {"empty", u"", 0, 0},
        {"plain run", u"abc", 3, 3},
        {"run to lt", u"ab<c", 2, 4},
        {"run to gt", u"ab>c", 2, 2},
        {"first lt counted", u"<ab>", 3, 3},
        {"first gt counted", u">x", 2, 0},
        {"name stops at equals", u"a=b", 3, 1},
        {"name stops at slash", u"a/b", 3, 1},
        {"name stops at question", u"a?b", 3, 1},
        {"name stops at tab", u"a\tb", 3, 1},
        {"name stops at line feed", u"a\nb", 3, 1},
        {"name stops at vertical tab", u"a\vb", 3, 1},
        {"name stops at form feed", u"a\fb", 3, 1},
        {"name stops at return", u"a\rb", 3, 1},
        {"name stops at space", u"a b", 3, 1},
        {"quotes belong to a name", u"a\"'b", 4, 4},
        {"no-break space is no white space", u"a\u00A0b", 3, 3},
        {"ideographic space is no white space", u"a\u3000b", 3, 3},
        {"next line is no white space", u"a\u0085b", 3, 3},
    };
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(c.name);
        // `Advance` stops before `<` or `>` but counts one that comes first, so `>x` gives 2. A
        // name may hold `<`: `ab<c` gives 2 here and 4 below.
        EXPECT_EQ(CScans::Advance(c.text), c.advance);
        EXPECT_EQ(CScans::AdvanceOverName(c.text), c.advanceOverName);
    }
}

} // namespace
} // namespace zeph
