/*
 * Checks the formatter for UTF-16 text both at compile time and at run time. The static assertions
 * settle which argument types convert to a format argument. The tests then format sample texts and
 * compare them with fixed results: ordinary conversions first, then a number under another numeric
 * locale, then texts around the inline capacity, and last the formats and arguments that must be
 * refused. The tests share no objects, but the locale test changes the C locale of the whole
 * process and therefore restores it before it ends.
 */
#include "xml/Formatter.h"

#include <ZephSelection/platform/StatusException.h>

#include "support/StatusAssertions.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>

namespace zeph {

using detail::CFormatArgument;
using detail::CFormatter;
namespace {

// Only the three argument types of the conversions are accepted; any other type, which printf
// would misread, does not compile.
static_assert(std::is_constructible_v<CFormatArgument, const char16_t*>);
// A writable buffer is taken like a const one, so callers need no cast.
static_assert(std::is_constructible_v<CFormatArgument, char16_t*>);
static_assert(std::is_constructible_v<CFormatArgument, std::int32_t>);
static_assert(std::is_constructible_v<CFormatArgument, double>);
// Plain C++ would convert the rejected number types to `std::int32_t` or `double` silently, a
// `long long` possibly losing its upper bits on the way. Refusing them makes the caller write the
// conversion, and so decide about range, at the call.
static_assert(!std::is_constructible_v<CFormatArgument, long long>);
static_assert(!std::is_constructible_v<CFormatArgument, unsigned>);
static_assert(!std::is_constructible_v<CFormatArgument, std::size_t>);
static_assert(!std::is_constructible_v<CFormatArgument, float>);
static_assert(!std::is_constructible_v<CFormatArgument, bool>);
static_assert(!std::is_constructible_v<CFormatArgument, const char*>);
// A literal `nullptr` would otherwise convert to `const char16_t*`. A null pointer that has the
// string type still compiles and is refused at run time, see RefusesWhatItCannotFormat.
static_assert(!std::is_constructible_v<CFormatArgument, std::nullptr_t>);
// A string object has to be passed through `c_str()`, as LongTextsGrowWithoutTruncation does.
static_assert(!std::is_constructible_v<CFormatArgument, std::u16string>);

TEST(FormatterTest, FormatsLikePrintfInTheCLocale) {
    struct Case {
        const char* name;
        // An owned copy, because the formatter it comes from is a temporary that does not outlive
        // the declaration of the table. The formatting thus happens while the table is built,
        // before the loop names a case.
        std::u16string text;
        std::u16string expected;
    };
    const char16_t name[] = u"GeometrySet";
    const Case cases[] = {
        {"literal only", CFormatter(u"abc").ToString(), u"abc"},
        {"empty format", CFormatter(u"").ToString(), u""},
        {"string", CFormatter(u"<%s>", name).ToString(), u"<GeometrySet>"},
        {"two strings", CFormatter(u"<%s %s>", u"p", u"xy=\"3\"").ToString(), u"<p xy=\"3\">"},
        {"empty string", CFormatter(u"[%s]", u"").ToString(), u"[]"},
        {"markup unchanged", CFormatter(u"<%s>", u"a<b&c").ToString(), u"<a<b&c>"},
        {"non-ASCII unchanged", CFormatter(u"%s", u"\u00E9\U0001F600").ToString(),
         u"\u00E9\U0001F600"},
        {"integer", CFormatter(u"xy=\"%d\"", 3).ToString(), u"xy=\"3\""},
        {"negative integer", CFormatter(u"%d", -42).ToString(), u"-42"},
        {"smallest integer", CFormatter(u"%d", std::numeric_limits<std::int32_t>::min()).ToString(),
         u"-2147483648"},
        {"double", CFormatter(u"%g", 1.5).ToString(), u"1.5"},
        {"six digits", CFormatter(u"%g", 123456789.0).ToString(), u"1.23457e+08"},
        {"small", CFormatter(u"%g", 0.0001).ToString(), u"0.0001"},
        {"negative zero", CFormatter(u"%g", -0.0).ToString(), u"-0"},
        {"infinity", CFormatter(u"%g", std::numeric_limits<double>::infinity()).ToString(), u"inf"},
        {"percent", CFormatter(u"100%%").ToString(), u"100%"},
        {"mixed", CFormatter(u"%s=%d,%g;", u"k", 7, 2.25).ToString(), u"k=7,2.25;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.text, c.expected);
    }
}

TEST(FormatterTest, IgnoresTheHostLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, since a later `setlocale` call may overwrite the string that the query
    // returned.
    const std::string saved = previous == nullptr ? "C" : previous;
    bool changed = false;
    // Which locales exist depends on the machine, so the first one that can be set is used. The
    // German and French ones write a decimal comma, which would turn the result into "0,5" if the
    // formatter followed them.
    for (const char* locale : {"de_DE.UTF-8", "de_DE", "fr_FR.UTF-8", "C.UTF-8"}) {
        if (std::setlocale(LC_NUMERIC, locale) != nullptr) {
            changed = true;
            break;
        }
    }
    const std::u16string text = CFormatter(u"%g", 0.5).ToString();
    // Restored before the check and the skip below, so that the rest of the process runs under the
    // saved locale again.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(text, u"0.5");
    if (!changed) {
        GTEST_SKIP() << "no other locale is installed";
    }
}

TEST(FormatterTest, LongTextsGrowWithoutTruncation) {
    // The name and its two brackets take size + 2 units, so the sizes place the edge of the inline
    // buffer at different steps: InlineCapacity - 3 leaves one unit free before the number,
    // InlineCapacity - 2 leaves none, and the larger ones pass the edge before the number is
    // written. The number adds six more units, so each text ends up longer than the inline
    // capacity.
    for (std::size_t size :
         {CFormatter::InlineCapacity - 3, CFormatter::InlineCapacity - 2,
          CFormatter::InlineCapacity - 1, CFormatter::InlineCapacity, std::size_t{100000}}) {
        SCOPED_TRACE(size);
        const std::u16string name(size, u'n');
        const CFormatter text(u"<%s>%g", name.c_str(), 1e300);
        const std::u16string expected = u"<" + name + u">1e+300";
        EXPECT_EQ(text.ToString(), expected);
        EXPECT_EQ(text.Length(), expected.size());
        EXPECT_EQ(text.Data()[text.Length()], 0) << "the text is zero-terminated";
    }
}

// Formats are read at run time, so a mismatch between the accepted types compiles and has to be
// caught here. Nothing is converted to fit: 1 does not become 1.0 for `%g`, nor is 1.0 cut to 1
// for `%d`.
TEST(FormatterTest, RefusesWhatItCannotFormat) {
    struct Case {
        const char* name;
        // A captureless lambda that does no more than construct a formatter, so the refusal has to
        // come from the constructor and not from a later read of the text.
        void (*format)();
        const char* reason;
    };
    const Case cases[] = {
        {"null format", [] { CFormatter(static_cast<const char16_t*>(nullptr)); }, "null format"},
        {"null string", [] { CFormatter(u"%s", static_cast<const char16_t*>(nullptr)); },
         "null or mistyped argument for %s in a format"},
        {"unknown conversion", [] { CFormatter(u"%x", 1); }, "unsupported conversion in a format"},
        {"width", [] { CFormatter(u"%5d", 1); }, "unsupported conversion in a format"},
        {"precision", [] { CFormatter(u"%.3g", 1.0); }, "unsupported conversion in a format"},
        {"lone percent", [] { CFormatter(u"50%"); }, "unsupported conversion in a format"},
        {"too few arguments", [] { CFormatter(u"%d %d", 1); },
         "format with more conversions than arguments"},
        {"too many arguments", [] { CFormatter(u"%d", 1, 2); },
         "format with fewer conversions than arguments"},
        {"argument without conversion", [] { CFormatter(u"x", 1); },
         "format with fewer conversions than arguments"},
        {"integer for g", [] { CFormatter(u"%g", 1); }, "mistyped argument for %g in a format"},
        {"double for d", [] { CFormatter(u"%d", 1.0); }, "mistyped argument for %d in a format"},
        {"string for d", [] { CFormatter(u"%d", u"1"); }, "mistyped argument for %d in a format"},
        {"integer for s", [] { CFormatter(u"%s", 1); },
         "null or mistyped argument for %s in a format"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(test::RaisesStatus(c.format, E_INVALIDARG, c.reason));
    }
}

} // namespace
} // namespace zeph
