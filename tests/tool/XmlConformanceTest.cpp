// Every document that make and combine write is XML that libxml2 takes, over a table of set
// names and values; a name that is no XML name is refused before anything is written.
#include "ZephselTest.h"

#include "support/XmlLint.h"

#include <string>
#include <vector>

namespace zephsel::test {
namespace {

// For each accepted name, make writes a document from JSON and combine reads that document to
// write a second one. With six names, two forms and two files, xmllint judges 24 documents.
TEST_F(ZephselTest, WrittenDocumentsAreWellFormedXml) {
    if (!zeph::test::XmlLintPresent()) {
        GTEST_SKIP() << "xmllint (libxml2-utils) is not installed";
    }
    // JSON strings, in UTF-8.
    const char* const names[] = {"GeometrySet", "_1-a.b",       "\u00e9t\u00e9",
                                 "a\u00b7b",    "\u9078\u629e", "\U00010000x"};
    // The values reach the edges of double: its largest finite value, its smallest positive one, a
    // negative zero, and 9007199254740993, which is 2^53 + 1 and has no exact double.
    const char* const members[] = {
        "{\"kind\": \"circle\", \"x\": 500796.542984, \"y\": 5400183.43, \"radius\": 2.5}",
        "{\"kind\": \"rectangle\", \"x1\": 1.7976931348623157e308, \"y1\": 5e-324, \"x2\": -0, "
        "\"y2\": 0.1}",
        "{\"kind\": \"polygon\", \"points\": [[0, 0], [1067382.5, 0.3333333333333333], [4, 3]]}",
        "{\"kind\": \"polyline\", \"points\": [[9007199254740993, -1e-300], [1, 2]]}",
    };
    std::string list;
    for (const char* member : members) {
        list += (list.empty() ? "" : ", ") + std::string(member);
    }
    for (const char* name : names) {
        SCOPED_TRACE(name);
        WriteFile(Here("shapes.json"),
                  std::string("{\"name\": \"") + name + "\", \"members\": [" + list + "]}");
        for (const char* form : {"--strict", "--compact"}) {
            SCOPED_TRACE(form);
            const RunResult made = Run({"make", "--from", "%shapes.json", form, "-o", "%made.xml"});
            ASSERT_EQ(made.exitCode, 0) << made.err;
            const RunResult combined =
                Run({"combine", "xor", "%made.xml", "@set-b.xml", form, "-o", "%combined.xml"});
            ASSERT_EQ(combined.exitCode, 0) << combined.err;
            for (const char* written : {"made.xml", "combined.xml"}) {
                const std::string bytes = ReadFile(Here(written));
                const auto verdict = zeph::test::CheckWithXmlLint(
                    std::vector<unsigned char>(bytes.begin(), bytes.end()));
                // No verdict means that xmllint did not run, which must not count as a malformed
                // document.
                ASSERT_TRUE(verdict.has_value()) << "xmllint could not be run";
                EXPECT_TRUE(verdict->wellFormed) << written << ": " << verdict->message;
            }
        }
    }
    // A digit in front, a markup character, a quote, a no-break space, and a colon, which XML
    // namespaces reserve for prefixes.
    const char* const refused[] = {"1a", "a&b", "x\\\"y", "a\u00a0b", "a:b"};
    for (const char* name : refused) {
        SCOPED_TRACE(name);
        WriteFile(Here("shapes.json"),
                  std::string("{\"name\": \"") + name + "\", \"members\": [" + list + "]}");
        // Clears what an earlier name may have left, so that the check below speaks for this run
        // alone.
        fs::remove(Here("refused.xml"));
        const RunResult result = Run({"make", "--from", "%shapes.json", "-o", "%refused.xml"});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find("cannot name the set element"), std::string::npos) << result.err;
        EXPECT_FALSE(fs::exists(Here("refused.xml")));
    }
}

} // namespace
} // namespace zephsel::test
