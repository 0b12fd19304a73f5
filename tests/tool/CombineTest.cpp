// zephsel combine: the set algebra on two documents.
#include "ZephselTest.h"

#include <string>
#include <vector>

namespace {

using namespace zephsel::test;

// The first two rows are faults in the command line itself and expect exit code 2. The last is a
// correct command whose document cannot be read, which expects 1.
const FailureCase kCombineFailures[] = {
    {"BothDocumentsFromInput",
     {"combine", "union", "-", "-", "-o", "%c.xml"},
     2,
     {"only one of the two documents can come from standard input"}},
    {"UnknownOperation",
     {"combine", "merge", "@set-a.xml", "@set-b.xml", "-o", "%c.xml"},
     2,
     {"merge"}},
    {"CombineWithBadDocument",
     {"combine", "union", "@set-a.xml", "@unknown-element.xml", "-o", "%c.xml"},
     1,
     {"E_UNEXPECTED"}},
};
INSTANTIATE_TEST_SUITE_P(Combine, ZephselFailureTest, ::testing::ValuesIn(kCombineFailures),
                         FailureName);

TEST_F(ZephselTest, CombineAppliesEachSetOperation) {
    // set-a: circle, rectangle; set-b: the same rectangle, a polygon.
    const struct {
        const char* operation;
        std::string members;
    } operations[] = {
        {"union", "3 members: circle rectangle polygon"},
        {"intersection", "1 member: rectangle"},
        {"difference", "1 member: circle"},
        {"xor", "2 members: circle polygon"},
    };
    for (const auto& operation : operations) {
        SCOPED_TRACE(operation.operation);
        const RunResult result =
            Run({"combine", operation.operation, "@set-a.xml", "@set-b.xml", "-o", "%c.xml"});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        const RunResult shown = Run({"show", "--json", "%c.xml"});
        // The 9 is the length of the searched text `"count": `, so the rest starts at the number,
        // which ends at the next comma.
        std::string members = shown.out.substr(shown.out.find("\"count\": ") + 9);
        members = members.substr(0, members.find(','));
        members += members == "1" ? " member:" : " members:";
        // Collects the kinds in document order, so the order of the members is checked too. A
        // count of 2 with the kinds circle and polygon becomes "2 members: circle polygon".
        for (std::size_t at = shown.out.find("\"kind\": \""); at != std::string::npos;
             at = shown.out.find("\"kind\": \"", at + 1)) {
            // Again 9 characters, this time up to and including the quote that opens the kind's
            // name.
            const std::size_t start = at + 9;
            members += " " + shown.out.substr(start, shown.out.find('"', start) - start);
        }
        EXPECT_EQ(members, operation.members);
    }
}

TEST_F(ZephselTest, CombineReadsOneDocumentFromInputAndWritesToOutput) {
    const RunResult result =
        Run({"combine", "intersection", "-", "@set-b.xml", "-o", "-"}, ReadFile(Data("set-a.xml")));
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::string rectangle = "<GeometrySet><r><x1>0</x1><y1>0</y1><x2>2</x2><y2>2</y2></r>"
                                  "</GeometrySet>";
    // Puts a zero byte after each ASCII character, which makes the text UTF-16LE. The comparison
    // is byte for byte, so a byte-order mark, a line break at the end or any indentation in the
    // output would fail the test.
    std::string expected;
    for (const char c : rectangle) {
        expected += c;
        expected += '\0';
    }
    EXPECT_EQ(result.out, expected);
}

} // namespace
