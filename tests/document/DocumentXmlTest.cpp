// Every selection document that saving writes is XML that libxml2 takes.
#include <ZephSelection/document/SelectionDocument.h>
#include <ZephSelection/platform/MemoryStream.h>
#include <ZephSelection/platform/WriteOptions.h>
#include <ZephSelection/sets/GeometrySet.h>
#include <ZephSelection/shapes/GeometryCircle.h>
#include <ZephSelection/shapes/GeometryPolygon.h>
#include <ZephSelection/shapes/GeometryPolyline.h>
#include <ZephSelection/shapes/GeometryRectangle.h>

#include "support/XmlLint.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace zeph {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// A set with one shape of each kind built from `values`, in turn.
std::unique_ptr<CGeometrySet> SetOf(const std::vector<double>& values) {
    auto set = std::make_unique<CGeometrySet>();
    // Indexes wrap round, so a list shorter than the six values a ring needs still works: with {1,
    // 2, 3}, at(3) is 1 again. An empty list never gets here, because the loop below then makes no
    // turn.
    const auto at = [&](std::size_t i) { return values[i % values.size()]; };
    // Each turn starts one value further on, so over the whole loop every value passes through
    // every coordinate of every kind of shape.
    for (std::size_t i = 0; i < values.size(); ++i) {
        static_cast<void>(set->Add(std::make_unique<CGeometryCircle>(at(i), at(i + 1), at(i + 2))));
        static_cast<void>(
            set->Add(std::make_unique<CGeometryRectangle>(at(i), at(i + 3), at(i + 1), at(i + 2))));
        // Six numbers are three x, y pairs: the polygon takes all three, the polyline only the
        // first two.
        const double ring[] = {at(i), at(i + 1), at(i + 2), at(i + 3), at(i + 4), at(i + 5)};
        static_cast<void>(set->Add(std::make_unique<CGeometryPolygon>(ring, 3)));
        static_cast<void>(set->Add(std::make_unique<CGeometryPolyline>(ring, 2)));
    }
    return set;
}

TEST(DocumentXmlTest, EverySavedDocumentIsWellFormedXml) {
    if (!test::XmlLintPresent()) {
        GTEST_SKIP() << "xmllint (libxml2-utils) is not installed";
    }
    // A null name asks for the default one. The digit, hyphen, point, middle dot and combining
    // mark may stand in a name but not start it, so they come after another character here.
    const struct {
        const char* name;
        const char16_t* setName;
    } names[] = {
        {"default", nullptr},
        {"plain", u"Selection"},
        {"underscore, digits, hyphen, point", u"_1-a.b"},
        {"accented", u"\u00e9t\u00e9"},
        {"middle dot", u"a\u00b7b"},
        {"CJK", u"\u9078\u629e"},
        {"beyond U+FFFF", u"\U00010000x"},
        {"combining mark after the first", u"a\u0300"},
    };
    // Well-formedness asks nothing of the numbers themselves, so infinities and NaN belong here
    // too: whatever text they are written as must not break the markup.
    const struct {
        const char* name;
        std::vector<double> values;
    } valueSets[] = {
        {"six digits", {0, 1.5, -2, 0.25, 10, 1e-05}},
        {"map coordinates", {500796.542984, 5400183.43, 1067382.5, 0.1, 1.0 / 3, 2.5}},
        {"extremes",
         {std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min(), -0.0,
          std::numeric_limits<double>::lowest(), 9007199254740993.0, 1e-300}},
        {"not finite", {kInfinity, -kInfinity, std::numeric_limits<double>::quiet_NaN(), 1, 2, 3}},
    };
    // The checker itself refuses what the set's own writer writes under a name that is none.
    {
        CMemoryStream stream;
        // Serialize takes "1a" as it stands, though a name cannot start with a digit. Without this
        // refusal, a checker that accepted everything would pass the loops below.
        ASSERT_EQ(SetOf({1, 2, 3})->Serialize(&stream, u"1a"), S_OK);
        const std::optional<test::CXmlLintVerdict> verdict = test::CheckWithXmlLint(stream.Bytes());
        ASSERT_TRUE(verdict.has_value()) << "xmllint could not be run";
        EXPECT_FALSE(verdict->wellFormed);
    }
    for (const auto& name : names) {
        for (const auto& values : valueSets) {
            const std::unique_ptr<CGeometrySet> set = SetOf(values.values);
            // Eight names, four value lists and two number forms make 64 documents.
            for (const NumberForm form : {NumberForm::Compact, NumberForm::Lossless}) {
                // The trace names the combination in a failure message, since the assertions below
                // are the same for each document.
                SCOPED_TRACE(std::string(name.name) + ", " + values.name +
                             (form == NumberForm::Compact ? ", compact" : ", lossless"));
                std::vector<unsigned char> bytes;
                const CSelectionDocumentResult saved =
                    SaveSelectionDocument(*set, bytes, name.setName, WriteOptions{form});
                ASSERT_TRUE(saved.Succeeded()) << saved.reason;
                const std::optional<test::CXmlLintVerdict> verdict = test::CheckWithXmlLint(bytes);
                // No verdict means the tool did not run, which ends the test; a document found
                // malformed is only recorded, so the remaining combinations are still tried.
                ASSERT_TRUE(verdict.has_value()) << "xmllint could not be run";
                EXPECT_TRUE(verdict->wellFormed) << verdict->message;
            }
        }
    }
}

} // namespace
} // namespace zeph
