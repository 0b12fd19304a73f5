// zephsel hit: classifying points against each member's outline.
#include "ZephselTest.h"

#include <string>
#include <vector>

namespace {

using namespace zephsel::test;

const FailureCase kHitFailures[] = {
    {"MissingY", {"hit", "@worked.xml", "1"}, 2, {"Y"}},
    {"MalformedX", {"hit", "@worked.xml", "abc", "1"}, 2, {"x 'abc' is not a decimal number"}},
    {"ZeroTolerance",
     {"hit", "@worked.xml", "1", "1", "--tolerance", "0"},
     2,
     {"tolerance '0' must be greater than zero"}},
    {"HitOnBadDocument", {"hit", "@odd-bytes.xml", "0", "0"}, 1, {"odd number of bytes"}},
};
INSTANTIATE_TEST_SUITE_P(Hit, ZephselFailureTest, ::testing::ValuesIn(kHitFailures), FailureName);

TEST_F(ZephselTest, HitClassifiesThePointAgainstEachMember) {
    const struct {
        const char* name;
        std::vector<std::string> point;
        std::string expected;
    } points[] = {
        {"inside two",
         {"3", "1"},
         "point (3, 1), chord tolerance 0.5:\n"
         "  1   circle     outside\n  2   rectangle  inside\n  3   polygon    inside\n"},
        {"shared corner",
         {"0", "0"},
         "point (0, 0), chord tolerance 0.5:\n"
         "  1   circle     outside\n  2   rectangle  on vertex\n  3   polygon    on vertex\n"},
        {"negative coordinates",
         {"1.5", "-2"},
         "point (1.5, -2), chord tolerance 0.5:\n"
         "  1   circle     inside\n  2   rectangle  outside\n  3   polygon    outside\n"},
        {"on the rectangle's top edge",
         {"7", "5"},
         "point (7, 5), chord tolerance 0.5:\n"
         "  1   circle     outside\n  2   rectangle  on edge\n  3   polygon    outside\n"},
        {"finer circle",
         {"1.75", "-2", "--tolerance", "0.01"},
         "point (1.75, -2), chord tolerance 0.01:\n"
         "  1   circle     on vertex\n  2   rectangle  outside\n  3   polygon    outside\n"},
    };
    for (const auto& point : points) {
        SCOPED_TRACE(point.name);
        std::vector<std::string> args = {"hit", "@worked.xml"};
        args.insert(args.end(), point.point.begin(), point.point.end());
        const RunResult result = Run(args);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, point.expected);
    }
}

TEST_F(ZephselTest, HitOnAnOpenOutlineIsUndetermined) {
    const RunResult result = Run({"hit", "@polyline.xml", "5", "5"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "point (5, 5), chord tolerance 0.5:\n  1   polyline   undetermined\n");
}

} // namespace
