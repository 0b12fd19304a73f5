#include <ZephSelection/platform/Utf8.h>

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

struct Utf8Case {
    const char* name;
    std::u16string_view text;
    std::string_view utf8;
};

TEST(Utf8Test, ConvertsEveryLengthAndReplacesUnpairedSurrogates) {
    using namespace std::string_view_literals;
    const Utf8Case cases[] = {
        {"empty", u"", ""},
        {"ascii", u"GeometrySet", "GeometrySet"},
        {"zero code unit kept", u"a\0b"sv, "a\0b"sv},
        {"two bytes", u"\u00e9\u07ff", "\xc3\xa9\xdf\xbf"},
        {"three bytes", u"\u0800\u20ac\uffff", "\xe0\xa0\x80\xe2\x82\xac\xef\xbf\xbf"},
        {"surrogate pair", u"\U0001F600", "\xf0\x9f\x98\x80"},
        {"highest character", u"\U0010FFFF", "\xf4\x8f\xbf\xbf"},
        {"high surrogate at the end", u"a\xd83d", "a\xef\xbf\xbd"},
        {"high surrogate before a letter", u"\xd83dz", "\xef\xbf\xbdz"},
        {"two high surrogates, then a low one", u"\xd83d\xd83d\xde00",
         "\xef\xbf\xbd\xf0\x9f\x98\x80"},
        {"low surrogate alone", u"\xde00q", "\xef\xbf\xbdq"},
    };
    for (const Utf8Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(zeph::Utf8FromUtf16(row.text), row.utf8);
    }
}

} // namespace
