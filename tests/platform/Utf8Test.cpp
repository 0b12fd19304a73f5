/*
 * Checks conversion between UTF-16 and UTF-8 in both directions, and the single-character decoders
 * on their own. Tables of cases run each text under both policies: Replace must succeed and put
 * U+FFFD in place of malformed input, Strict must succeed on well-formed text alone. The UTF-8
 * decoder is then compared with a second, table-driven decoder written here, over more than a
 * million byte sequences. A last test sends the whole range of characters to UTF-8 and back.
 */
#include <ZephSelection/platform/Utf8.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace {

using namespace std::string_view_literals;
using zeph::UtfPolicy;

struct Utf16Case {
    const char* name;
    std::u16string_view text;
    // The output expected under Replace. Strict must give the same output when wellFormed is true;
    // otherwise only its false result is checked.
    std::string_view replaced;
    bool wellFormed;
};

TEST(Utf8Test, Utf16ToUtf8ConvertsEveryLengthAndTreatsUnpairedSurrogatesByPolicy) {
    // The sv suffix keeps what follows an embedded zero, where a view built from a plain pointer
    // would end. Each unpaired surrogate turns into one U+FFFD, the bytes EF BF BD: D83D D83D DE00
    // gives one replacement for the first unit, then the pair D83D DE00 as F0 9F 98 80.
    const Utf16Case cases[] = {
        {"empty", u"", "", true},
        {"ascii", u"GeometrySet", "GeometrySet", true},
        {"zero code unit kept", u"a\0b"sv, "a\0b"sv, true},
        {"two bytes", u"\u00e9\u07ff", "\xc3\xa9\xdf\xbf", true},
        {"three bytes", u"\u0800\u20ac\uffff", "\xe0\xa0\x80\xe2\x82\xac\xef\xbf\xbf", true},
        {"surrogate pair", u"\U0001F600", "\xf0\x9f\x98\x80", true},
        {"highest character", u"\U0010FFFF", "\xf4\x8f\xbf\xbf", true},
        {"high surrogate at the end", u"a\xd83d", "a\xef\xbf\xbd", false},
        {"high surrogate before a letter", u"\xd83dz", "\xef\xbf\xbdz", false},
        {"two high surrogates, then a low one", u"\xd83d\xd83d\xde00",
         "\xef\xbf\xbd\xf0\x9f\x98\x80", false},
        {"low surrogate alone", u"\xde00q", "\xef\xbf\xbdq", false},
    };
    for (const Utf16Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(zeph::Utf8FromUtf16(row.text), row.replaced);
        // Starts with other content, so a conversion that appended to the output instead of
        // replacing it would fail.
        std::string out = "stale";
        EXPECT_TRUE(zeph::Utf8FromUtf16(row.text, out, UtfPolicy::Replace));
        EXPECT_EQ(out, row.replaced);
        EXPECT_EQ(zeph::Utf8FromUtf16(row.text, out, UtfPolicy::Strict), row.wellFormed);
        if (row.wellFormed) {
            EXPECT_EQ(out, row.replaced);
        }
    }
}

struct Utf8Case {
    const char* name;
    std::string_view text;
    std::u16string_view replaced;
    bool wellFormed;
};

TEST(Utf8Test, Utf8ToUtf16RefusesOrReplacesEveryMalformedForm) {
    // Under Replace a malformed sequence costs one U+FFFD for each byte refused, not one for the
    // whole sequence, and decoding resumes at the next byte. E2 82 z therefore gives two
    // replacements and z, while E2 C3 A9 gives one replacement and then U+00E9.
    const Utf8Case cases[] = {
        {"empty", "", u"", true},
        {"ascii with a zero byte", "a\0b"sv, u"a\0b"sv, true},
        {"lowest and highest of each length",
         "\x7f\xc2\x80\xdf\xbf\xe0\xa0\x80\xef\xbf\xbf\xf0\x90\x80\x80\xf4\x8f\xbf\xbf",
         u"\u007f\u0080\u07ff\u0800\uffff\U00010000\U0010FFFF", true},
        {"last before and first after the surrogates", "\xed\x9f\xbf\xee\x80\x80", u"\ud7ff\ue000",
         true},
        {"stray continuation byte", "a\x80z", u"a\ufffdz", false},
        {"lead bytes that start nothing", "\xc0\xc1\xf5\xff", u"\ufffd\ufffd\ufffd\ufffd", false},
        {"two-byte overlong", "\xc0\xaf", u"\ufffd\ufffd", false},
        {"three-byte overlong", "\xe0\x80\xaf", u"\ufffd\ufffd\ufffd", false},
        {"four-byte overlong", "\xf0\x8f\xbf\xbf", u"\ufffd\ufffd\ufffd\ufffd", false},
        {"encoded high surrogate", "\xed\xa0\x80", u"\ufffd\ufffd\ufffd", false},
        {"encoded low surrogate", "\xed\xbf\xbf", u"\ufffd\ufffd\ufffd", false},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", u"\ufffd\ufffd\ufffd\ufffd", false},
        {"cut short by the end", "z\xe2\x82", u"z\ufffd\ufffd", false},
        {"cut short by a letter", "\xe2\x82z", u"\ufffd\ufffdz", false},
        {"cut short by a new sequence", "\xe2\xc3\xa9", u"\ufffd\u00e9", false},
    };
    for (const Utf8Case& row : cases) {
        SCOPED_TRACE(row.name);
        std::u16string out = u"stale";
        EXPECT_TRUE(zeph::Utf16FromUtf8(row.text, out, UtfPolicy::Replace));
        EXPECT_EQ(out, row.replaced);
        EXPECT_EQ(zeph::Utf16FromUtf8(row.text, out, UtfPolicy::Strict), row.wellFormed);
        if (row.wellFormed) {
            EXPECT_EQ(out, row.replaced);
        }
    }
}

// Empty input is told apart from malformed input by its length: 0 here, 1 for a refused byte. A
// loop that advances by length must test for the end itself, or it would stand still.
TEST(Utf8Test, DecodingAnEmptyTextTakesNothing) {
    const zeph::Utf8Decoded utf8 = zeph::DecodeUtf8("");
    EXPECT_FALSE(utf8.valid);
    EXPECT_EQ(utf8.length, 0u);
    const zeph::Utf16Decoded utf16 = zeph::DecodeUtf16(u"");
    EXPECT_FALSE(utf16.valid);
    EXPECT_EQ(utf16.length, 0u);
}

// The well-formed byte sequences as the Unicode standard tabulates them, range by range: the
// length of the sequence that starts `bytes`, or 0 when none does.
std::size_t WellFormedLength(std::string_view bytes) {
    // Both ends are inclusive.
    struct Range {
        unsigned char low;
        unsigned char high;
    };
    struct Row {
        Range first;
        // Limits for the bytes after the first; just the first length - 1 entries are read.
        Range rest[3];
        std::size_t length;
    };
    constexpr Range kTail{0x80, 0xBF};
    // The first-byte ranges don't overlap, so one row at most applies, and 80 to C1 and F5 to FF
    // match none. The narrowed second bytes carry the other rules: E0 and F0 start higher to bar
    // overlong forms, ED stops at 9F to bar surrogates, and F4 stops at 8F to end at U+10FFFF.
    const Row table[] = {
        {{0x00, 0x7F}, {}, 1},
        {{0xC2, 0xDF}, {kTail}, 2},
        {{0xE0, 0xE0}, {{0xA0, 0xBF}, kTail}, 3},
        {{0xE1, 0xEC}, {kTail, kTail}, 3},
        {{0xED, 0xED}, {{0x80, 0x9F}, kTail}, 3},
        {{0xEE, 0xEF}, {kTail, kTail}, 3},
        {{0xF0, 0xF0}, {{0x90, 0xBF}, kTail, kTail}, 4},
        {{0xF1, 0xF3}, {kTail, kTail, kTail}, 4},
        {{0xF4, 0xF4}, {{0x80, 0x8F}, kTail, kTail}, 4},
    };
    const auto in = [](unsigned char c, Range range) { return c >= range.low && c <= range.high; };
    for (const Row& row : table) {
        // Reads the first byte unconditionally, so the text must not be empty.
        if (!in(static_cast<unsigned char>(bytes[0]), row.first)) {
            continue;
        }
        // Has to come before the loop, which reads up to index length - 1.
        if (bytes.size() < row.length) {
            return 0;
        }
        for (std::size_t k = 1; k < row.length; ++k) {
            if (!in(static_cast<unsigned char>(bytes[k]), row.rest[k - 1])) {
                return 0;
            }
        }
        return row.length;
    }
    return 0;
}

// The code point of the well-formed sequence `bytes` of `length` bytes.
char32_t CodePoint(std::string_view bytes, std::size_t length) {
    // Indexed by length, so entry 0 is filler. The mask strips the length marker from the lead
    // byte, and each later byte adds six bits: E2 82 AC gives 2, then 0x82, then 0x20AC.
    const unsigned char leadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t value = static_cast<unsigned char>(bytes[0]) & leadMask[length];
    for (std::size_t k = 1; k < length; ++k) {
        value = (value << 6) | (static_cast<unsigned char>(bytes[k]) & 0x3Fu);
    }
    return value;
}

// Every sequence of one, two and three bytes, and the four-byte ones over their first two
// bytes with each kind of last two, decoded against the standard's table.
TEST(Utf8Test, DecoderAgreesWithTheTableOfWellFormedSequences) {
    const auto check = [](std::string_view bytes) {
        const zeph::Utf8Decoded decoded = zeph::DecodeUtf8(bytes);
        const std::size_t length = WellFormedLength(bytes);
        // A refused sequence must report exactly one byte taken and U+FFFD, whatever its lead byte
        // promised.
        const bool agrees =
            length == 0 ? !decoded.valid && decoded.length == 1 && decoded.value == U'\ufffd'
                        : decoded.valid && decoded.length == length &&
                              decoded.value == CodePoint(bytes, length);
        return agrees;
    };
    std::size_t disagreements = 0;
    std::string first;
    const auto note = [&](std::string_view bytes) {
        if (!check(bytes)) {
            // Every disagreement is counted, but the bytes of the first alone are kept, so a
            // broken decoder gives one short message.
            if (disagreements++ == 0) {
                for (const char c : bytes) {
                    first += std::to_string(static_cast<unsigned char>(c)) + " ";
                }
            }
        }
    };
    std::string bytes(4, '\0');
    // Values on both sides of each limit in the table: 7F and 80, 8F and 90, 9F and A0, BF and C0.
    const unsigned char tails[] = {0x00, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xFF};
    for (int a = 0; a < 256; ++a) {
        bytes[0] = static_cast<char>(a);
        note(std::string_view(bytes).substr(0, 1));
        for (int b = 0; b < 256; ++b) {
            bytes[1] = static_cast<char>(b);
            // The view is cut to two bytes because the later places still hold values from earlier
            // rounds. Lead bytes of longer sequences are thus also tried cut short.
            note(std::string_view(bytes).substr(0, 2));
            if (a >= 0xE0 && a <= 0xEF) {
                for (int c = 0; c < 256; ++c) {
                    bytes[2] = static_cast<char>(c);
                    note(std::string_view(bytes).substr(0, 3));
                }
            }
            // F5 to F7 are included although no sequence starts with them, so that their refusal
            // is tested with a full four bytes.
            if (a >= 0xF0 && a <= 0xF7) {
                for (const unsigned char c : tails) {
                    for (const unsigned char d : tails) {
                        bytes[2] = static_cast<char>(c);
                        bytes[3] = static_cast<char>(d);
                        note(bytes);
                    }
                }
            }
        }
    }
    EXPECT_EQ(disagreements, 0u) << "first disagreement on the bytes " << first;
}

TEST(Utf8Test, EveryCharacterSurvivesTheRoundTrip) {
    std::u16string all;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        // Surrogates are not characters, and Strict would refuse them unpaired.
        if (c >= 0xD800 && c <= 0xDFFF) {
            continue;
        }
        if (c < 0x10000) {
            all += static_cast<char16_t>(c);
        } else {
            // Subtracting 0x10000 leaves 20 bits, ten for each surrogate: U+1F600 becomes 0xF600,
            // whose halves 0x3D and 0x200 give D83D and DE00.
            all += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            all += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    std::string utf8;
    ASSERT_TRUE(zeph::Utf8FromUtf16(all, utf8, UtfPolicy::Strict));
    std::u16string back;
    ASSERT_TRUE(zeph::Utf16FromUtf8(utf8, back, UtfPolicy::Strict));
    // Compared as a bool, so a mismatch doesn't print two strings of over two million units.
    EXPECT_TRUE(back == all);
}

} // namespace
