/*
 * Checks the conversion of numbers to UTF-16 text and back against independent references:
 * snprintf's "%g" for the compact form, std::to_chars for the shortest lossless form, strtod and
 * strtol for reading, and tables of fixed results where a reference is lacking or an edge deserves
 * a name. The bulk tests draw their samples from engines with fixed seeds, so a failure comes back
 * on the next run. They count mismatches and describe only the first ten, which keeps a broad
 * failure readable.
 */
#include "platform/NumberText.h"

#include "support/RepeatedText.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <system_error>
#include <vector>

namespace zeph::detail {
namespace {

std::u16string Widen(const std::string& text) {
    std::u16string wide;
    for (const char c : text) {
        // Each byte becomes one code unit, so offsets in both texts agree. The step through
        // unsigned char matters where char is signed: byte 0x85 would otherwise be sign-extended
        // to 0xFF85 instead of 0x0085.
        wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    }
    return wide;
}

std::string Printed(double value) {
    // "%g" writes at most six significant digits, so even "-1.79769e+308" needs just 13
    // characters.
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::u16string Formatted(double value) {
    char16_t buffer[kNumberTextCapacity];
    // The length comes from the return value, so the buffer needs no terminating null.
    return std::u16string(buffer, FormatDouble(value, buffer));
}

// Comparing bits tells 0.0 from -0.0, which == treats as equal, and lets a NaN equal itself when
// its payload matches. The copy by memcpy reads the representation without breaking the aliasing
// rules.
std::uint64_t Bits(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

double FromBits(std::uint64_t bits) {
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Doubles of every magnitude and kind that "%g" treats differently.
std::vector<double> SampleDoubles() {
    // Several values sit where rounding changes the layout. 999999.4 stays "999999", but 999999.5
    // rounds to seven digits and turns into "1e+06"; 0.000099999951 rounds up to 0.0001 and so
    // moves from the exponent form to the fixed one.
    std::vector<double> values = {
        0.0,
        -0.0,
        1.0,
        -1.0,
        999999.5,
        999999.4,
        9999995.0,
        0.00001,
        0.0001,
        0.000099999951,
        123456.5,
        1234565.0,
        1e-5,
        1e21,
        std::numeric_limits<double>::min(),
        std::numeric_limits<double>::denorm_min(),
        -std::numeric_limits<double>::denorm_min(),
        std::numeric_limits<double>::max(),
        -std::numeric_limits<double>::max(),
        std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN(),
        -std::numeric_limits<double>::quiet_NaN(),
        FromBits(0x7ff0000000000001ull),
        FromBits(0xfff8000000000123ull),
    };
    std::mt19937_64 random(20261222);
    // Random bit patterns spread evenly over the 2048 exponent values rather than over the number
    // line, so tiny and huge values are as frequent as ordinary ones, and roughly a hundred of the
    // 200000 are infinities or NaNs.
    for (int i = 0; i < 200000; ++i) {
        values.push_back(FromBits(random()));
    }
    std::uniform_real_distribution<double> unit(1.0, 10.0);
    // The exponents run beyond both ends of the double range, so the products also pass through
    // the subnormals to zero and overflow to infinity.
    for (int exponent = -330; exponent <= 310; ++exponent) {
        for (int i = 0; i < 40; ++i) {
            const double value = unit(random) * std::pow(10.0, exponent);
            values.push_back(value);
            values.push_back(-value);
        }
        // Six significant digits that end in 5 sit on a rounding boundary of "%g".
        values.push_back(std::strtod(("9.999995e" + std::to_string(exponent)).c_str(), nullptr));
        // The seventh digit is 5, so the choice between 1.23456 and 1.23457 depends on whether the
        // nearest double lies above or below the decimal. An exact tie such as 1234565 goes to the
        // even digit, giving 1.23456e+06.
        values.push_back(std::strtod(("1.234565e" + std::to_string(exponent)).c_str(), nullptr));
    }
    for (int i = 0; i < 20000; ++i) {
        // The remainder becomes signed before the subtraction, as an unsigned difference would
        // wrap around. The numerators run from -10000000 to 10000000 and are divided by 1 up to
        // 10^7, which gives decimals of at most seven places.
        values.push_back(
            static_cast<double>(static_cast<std::int64_t>(random() % 20000001) - 10000000) /
            std::pow(10.0, static_cast<int>(random() % 8)));
    }
    return values;
}

TEST(NumberTextTest, FormatDoubleMatchesPrintf) {
    int mismatches = 0;
    for (const double value : SampleDoubles()) {
#ifdef _WIN32
        // The Windows C runtime drops a NaN's sign; the library writes it as everywhere, which
        // the table of fixed texts checks.
        if (std::isnan(value)) {
            continue;
        }
#endif
        const std::u16string expected = Widen(Printed(value));
        const std::u16string actual = Formatted(value);
        // The counter is raised only when the texts differ, because && stops before it otherwise.
        // Mismatches after the tenth are still counted for the check at the end.
        if (actual != expected && ++mismatches <= 10) {
            ADD_FAILURE() << "bits " << std::hex << Bits(value) << ": printf gives "
                          << Printed(value);
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(NumberTextTest, FormatDoubleSpellsSpecialValues) {
    // "%g" uses the fixed form while the decimal exponent, after rounding to six digits, is at
    // least -4 and below 6. That is why 0.0001 stays fixed, 0.00001 becomes "1e-05" and 999999.5
    // becomes "1e+06".
    const struct {
        const char* name;
        double value;
        const char16_t* text;
    } cases[] = {
        {"negative zero", -0.0, u"-0"},
        {"rounds up to a new digit", 999999.5, u"1e+06"},
        {"small", 0.0001, u"0.0001"},
        {"smaller", 0.00001, u"1e-05"},
        {"infinity", std::numeric_limits<double>::infinity(), u"inf"},
        {"negative infinity", -std::numeric_limits<double>::infinity(), u"-inf"},
        {"nan", std::numeric_limits<double>::quiet_NaN(), u"nan"},
        {"negative nan", -std::numeric_limits<double>::quiet_NaN(), u"-nan"},
        {"largest", std::numeric_limits<double>::max(), u"1.79769e+308"},
        {"subnormal", std::numeric_limits<double>::denorm_min(), u"4.94066e-324"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Formatted(c.value), c.text);
    }
}

std::u16string Lossless(double value) {
    char16_t buffer[kNumberTextCapacity];
    return std::u16string(buffer, FormatDoubleLossless(value, buffer));
}

std::u16string Shortest(double value) {
    char text[kNumberTextCapacity];
    // Without a format or a precision, to_chars writes the fewest digits that read back as the
    // same double, in the fixed or the exponent form, whichever is shorter. It appends no
    // terminator, so the text ends at r.ptr.
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, value);
    return Widen(std::string(text, r.ptr));
}

bool SameDouble(double a, double b) {
    // All NaNs count as the same, since the written text carries no payload. Other values are
    // compared by bits, so losing the sign of zero counts as a difference.
    return std::isnan(a) ? std::isnan(b) : Bits(a) == Bits(b);
}

double ReadBack(const std::u16string& text) {
    return ParseDouble(text.data(), text.data() + text.size(), nullptr);
}

// Values at the edges of the double range and of exact integers, beside the sample.
std::vector<double> AdversarialDoubles() {
    // From 2^53 on, neighbouring doubles are 2 apart, so 9007199254740993 has no double of its
    // own; just below, they are 1 apart. The nextafter calls take the values on both sides of that
    // change.
    constexpr double kTwo53 = 9007199254740992.0;
    constexpr double kInf = std::numeric_limits<double>::infinity();
    std::vector<double> values = {
        kTwo53,
        std::nextafter(kTwo53, 0.0),
        std::nextafter(kTwo53, kInf),
        std::nextafter(std::nextafter(kTwo53, kInf), kInf),
        -std::nextafter(kTwo53, kInf),
        std::nextafter(1.0, 0.0),
        std::nextafter(1.0, 2.0),
        std::numeric_limits<double>::min(),
        std::nextafter(std::numeric_limits<double>::min(), 0.0),
        std::numeric_limits<double>::denorm_min() * 3,
        std::nextafter(std::numeric_limits<double>::max(), 0.0),
        std::numeric_limits<double>::lowest(),
        1e23,
        5e-324,
        0.1,
        1.0 / 3.0,
        500796.542984,
        5400183.43,
        1067382.5,
        -0.0,
        0.0,
    };
    std::mt19937_64 random(20261225);
    for (int i = 0; i < 20000; ++i) {
        // Map coordinates: far from the origin, in hundredths or as full doubles.
        const double hundredths = static_cast<double>(random() % 1000000000) / 100.0;
        values.push_back(hundredths);
        values.push_back(5400000.0 + hundredths);
        // The shift leaves 53 random bits, which a double holds exactly. Scaling by 2^-20 only
        // changes the exponent, so the values stay exact, reach up to 2^33 and use the full
        // precision.
        values.push_back(std::ldexp(static_cast<double>(random() >> 11), -20));
        // Subnormals of every size.
        values.push_back(FromBits(random() & 0x000fffffffffffffull));
    }
    // One to seven significant digits at every decimal exponent, where the lossless text is
    // laid out from the shortest digits.
    for (int exponent = -330; exponent <= 310; ++exponent) {
        for (int digits = 1; digits <= 7; ++digits) {
            // The mantissa is drawn from below 10^digits, so three digits means 0 to 999 and
            // shorter numbers come up as well.
            const std::uint64_t mantissa =
                random() % static_cast<std::uint64_t>(std::pow(10, digits));
            const std::string text = std::to_string(mantissa) + "e" + std::to_string(exponent);
            values.push_back(std::strtod(text.c_str(), nullptr));
            // The negated value is a temporary, made before push_back can move the elements to new
            // storage.
            values.push_back(-values.back());
        }
    }
    return values;
}

// The rule under test is that the lossless form keeps the compact text whenever it reads back as
// the same double and otherwise takes the shortest text that does. 0.25 stays "0.25", but
// 5400183.43 is "5.40018e+06" in compact form, which reads back as 5400180, so it is written in
// full.
TEST(NumberTextTest, FormatDoubleLosslessReadsBackAndKeepsPrintfWhereItSuffices) {
    std::vector<double> values = SampleDoubles();
    const std::vector<double> adversarial = AdversarialDoubles();
    values.insert(values.end(), adversarial.begin(), adversarial.end());
    int faults = 0;
    std::size_t kept = 0;
    for (const double value : values) {
        const std::u16string compact = Formatted(value);
        const std::u16string lossless = Lossless(value);
        const bool compactSuffices = SameDouble(ReadBack(compact), value);
        kept += compactSuffices ? 1 : 0;
        const std::u16string expected = compactSuffices ? compact : Shortest(value);
        // A fresh record for each value, so that its count can only be 0 or 1 and must agree with
        // whether the compact text reads back.
        NumberChanges changes;
        char16_t buffer[kNumberTextCapacity];
        FormatNumber(value, NumberForm::Compact, &changes, buffer);
        // Three conditions make a fault: a text other than the expected one, a text that does not
        // read back, or a change count that disagrees. The second does not follow from the first,
        // as it also tests the parser on the shortest texts.
        const bool fault = lossless != expected || !SameDouble(ReadBack(lossless), value) ||
                           changes.changed != (compactSuffices ? 0u : 1u);
        if (fault && ++faults <= 10) {
            ADD_FAILURE() << "bits " << std::hex << Bits(value) << ": printf gives "
                          << Printed(value);
        }
    }
    EXPECT_EQ(faults, 0);
    // Both kinds of value were met.
    EXPECT_GT(kept, 1000u);
    EXPECT_LT(kept, values.size() - 1000u);
}

TEST(NumberTextTest, FormatDoubleLosslessWritesTheseTexts) {
    // Keeping the compact text can beat the shortest one: to_chars alone would write 100000 as
    // "1e+05", and the smallest subnormal as "5e-324". In both rows the six-digit text reads back
    // exactly, so it stays.
    const struct {
        const char* name;
        double value;
        const char16_t* text;
    } cases[] = {
        {"six digits stay printf's", 0.25, u"0.25"},
        {"printf's exponent form is kept when it reads back", 1e21, u"1e+21"},
        {"a round hundred thousand stays fixed", 100000.0, u"100000"},
        {"a map coordinate keeps its fraction", 500796.542984, u"500796.542984"},
        {"a seven-digit coordinate", 5400183.43, u"5400183.43"},
        {"a seven-digit integer", 1234567.0, u"1234567"},
        {"beside 2^53", 9007199254740994.0, u"9007199254740994"},
        {"one third", 1.0 / 3.0, u"0.3333333333333333"},
        {"largest", std::numeric_limits<double>::max(), u"1.7976931348623157e+308"},
        {"smallest subnormal reads back from printf", std::numeric_limits<double>::denorm_min(),
         u"4.94066e-324"},
        {"smallest normal", std::numeric_limits<double>::min(), u"2.2250738585072014e-308"},
        {"negative zero", -0.0, u"-0"},
        {"infinity", -std::numeric_limits<double>::infinity(), u"-inf"},
        {"nan", std::numeric_limits<double>::quiet_NaN(), u"nan"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Lossless(c.value), c.text);
    }
}

TEST(NumberTextTest, FormatNumberCountsWhatTheCompactFormChanges) {
    // The largest change is the distance between the value and its compact text: 5400183.43 is
    // written as 5.40018e+06, which is 5400180, so 3.43 is lost. The subtraction of doubles is not
    // exact, hence the tolerance in the comparison.
    const struct {
        const char* name;
        NumberForm form;
        double value;
        std::size_t changed;
        double largest;
    } cases[] = {
        {"six digits are kept", NumberForm::Compact, 0.25, 0, 0.0},
        {"a map coordinate is rounded", NumberForm::Compact, 5400183.43, 1, 3.43},
        {"a NaN counts as kept", NumberForm::Compact, std::numeric_limits<double>::quiet_NaN(), 0,
         0.0},
        {"negative zero is kept", NumberForm::Compact, -0.0, 0, 0.0},
        {"the lossless form changes nothing", NumberForm::Lossless, 5400183.43, 0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NumberChanges changes;
        // Set here so that rows whose value is kept can expect 0.0 whatever a new record starts
        // with.
        changes.largest = 0.0;
        char16_t buffer[kNumberTextCapacity];
        const std::size_t n = FormatNumber(c.value, c.form, &changes, buffer);
        const std::u16string expected =
            c.form == NumberForm::Compact ? Formatted(c.value) : Lossless(c.value);
        EXPECT_EQ(std::u16string(buffer, n), expected);
        EXPECT_EQ(changes.changed, c.changed);
        EXPECT_NEAR(changes.largest, c.largest, 1e-6);
    }
    // The largest change is the largest of all, not the last.
    NumberChanges changes;
    char16_t buffer[kNumberTextCapacity];
    // The largest change comes first on purpose. 5400183.43 loses 3.43, 1.0000001 becomes "1" and
    // loses 1e-7, and 0.5 is kept, so the count is 2, and a record that merely stored the latest
    // change would end near zero.
    for (const double value : {5400183.43, 1.0000001, 0.5}) {
        FormatNumber(value, NumberForm::Compact, &changes, buffer);
    }
    EXPECT_EQ(changes.changed, 2u);
    EXPECT_NEAR(changes.largest, 3.43, 1e-6);
}

TEST(NumberTextTest, FormatInt32MatchesPrintf) {
    // The minimum is written as a subtraction because 2147483648 does not fit a 32-bit int. It is
    // an edge for the formatter too: its magnitude has no positive counterpart in the type.
    const std::int32_t values[] = {0, 1, -1, 42, -3, 2147483647, -2147483647 - 1, 1000000};
    for (const std::int32_t value : values) {
        char expected[32];
        std::snprintf(expected, sizeof expected, "%d", value);
        char16_t buffer[kNumberTextCapacity];
        const std::size_t n = FormatInt32(value, buffer);
        EXPECT_EQ(std::u16string(buffer, n), Widen(expected)) << value;
    }
}

// The Windows C runtime is no oracle: it reads no hexadecimal numbers, drops NaN payloads and
// gives up on long digit runs. The comparison runs where the C runtime reads as the library
// does; the table below checks the same paths on every platform.
#ifndef _WIN32
// Texts from fragments of the number grammar, most of them partly valid.
std::vector<std::string> SampleTexts() {
    // Many entries are valid only up to a point, and the reader must stop where strtod does: "1e+"
    // yields 1 after one character because the exponent has no digits, and "0x" yields 0 after
    // one. The byte 0x85 and the "1" after it are separate literals, as a hexadecimal escape would
    // otherwise take the 1 as another digit.
    std::vector<std::string> texts = {
        "12abc",
        "abc",
        " 1.5",
        "1.23457e+006",
        "-3",
        "1e",
        "1e+",
        ".",
        "-.5e-3x",
        "0x1p3",
        "infinity",
        "nan(123)",
        "1e400",
        "1e-400",
        "",
        " ",
        "+",
        "-",
        "+.e1",
        "0x",
        "0x.",
        "0x.p1",
        "0xg",
        "0X1P-3",
        "0x1.8p",
        "0x1.8p+",
        "0x.8",
        "-0x1fffffffffffffp-1074",
        "0x1p-1075",
        "0x1p-1074",
        "0x1.000001p-1074",
        "0x1p1024",
        "0x1.fffffffffffff8p1023",
        "infin",
        "INF",
        "-Infinity",
        "+iNfInItYx",
        "nan",
        "-nan",
        "NaN(",
        "nan()",
        "nan(0x1f)",
        "nan(abc)",
        "nan(0)",
        "nan(077)",
        "nan(089)",
        "nan(_)",
        "nan(99999999999999999999999)",
        "nan(0x)",
        "nan(1 2)",
        "\t\n\v\f\r 7",
        "\x85"
        "1",
        "4.9406564584124654e-324",
        "2.4703282292062327e-324",
        "2.4703282292062328e-324",
        "1.7976931348623157e308",
        "1.7976931348623158e308",
        "1.7976931348623159e308",
        "2.2250738585072011e-308",
        "1e-320",
        "-1e-330",
        "0e999999999999999999999",
        "1e-99999999999999999999",
        "1e99999999999999999999",
        "00000000000000000000000001",
        "0.000000000000000000000001e24",
        "123.456e-2.5",
        "1..2",
        "1.e3",
        "1.e",
        ".5",
        "5.",
        "-0",
        "-0.0e0",
        "1_000",
        "9007199254740993",
        "9007199254740992.5",
        "1e+-3",
        "1E+03",
        "3e0010",
    };
    // Long digit runs, where only the first 800 digits and a sticky bit decide rounding.
    const std::string halfway = "9007199254740993";
    // With a thousand zeros appended as integer digits, this text and the next are far beyond the
    // double range and read as infinity, but the whole run must still be consumed.
    texts.push_back(halfway + std::string(1000, '0'));
    texts.push_back(halfway + std::string(1000, '0') + "1");
    // 9007199254740993 lies halfway between two doubles and alone would round to the even one,
    // 9007199254740992. The 1 in the 2001st decimal place lifts the text above the tie, so the
    // result is 9007199254740994.
    texts.push_back(halfway + "." + std::string(2000, '0') + "1");
    // The first nonzero digit stands for 10^-2001, and the exponent brings it back to 0.1. Judging
    // the size by the digits or by the exponent alone would give zero or infinity.
    texts.push_back("0." + std::string(2000, '0') + "1e2000");
    texts.push_back("0." + std::string(400, '0') + "1");
    // Four hundred nines alone would overflow, but with the exponent the value is about 1e300 and
    // finite.
    texts.push_back(std::string(400, '9') + "e-100");
    // A long run of leading zeros offset by a large exponent: neither may be clamped.
    texts.push_back("0." + std::string(99990, '0') + "1e100005");
    // The digit stands for 10^-100006, so the value is 1e-5; with the exponent 99999 in the next
    // text it is 1e-7.
    texts.push_back("0." + std::string(100005, '0') + "1e100001");
    texts.push_back("0." + std::string(100005, '0') + "1e99999");
    // The digits begin like half the smallest subnormal, the border between rounding to zero and
    // rounding to that subnormal, so only digits far down the run can settle the result.
    texts.push_back(
        "2.47032822920623272088284396434110686182529901307162382212792841250337753635104"
        "375932649918180817996189898282347722858865463328355177969898199387398005390939"
        "063150356595155702263922908583924491051844359318028499365361525003193704576782"
        "492193656236698636584807570015857692699037063119282795585513329278343384093519"
        "780155312465972635795746227664652728272200563740064854999770965994704540208281"
        "662262378573934507363390079677619305775067401763246736009689513405355374585166"
        "611342237666786041621596804619144672918403005300575308490487653917113865916462"
        "395249126236538818796362393732804238910186723484976682350898633885879256283027"
        "559956575244555072551893136908362547791869486679949683240497058210285131854513"
        "962138377228261454376934125320985913276672363281255e-324");
    // Three hundred hexadecimal digits make 1200 one-bits. They round up to 2^1200, and the
    // exponent brings the result to 2^200.
    texts.push_back("0x" + std::string(300, 'f') + "p-1000");
    // The 1 is the 301st hexadecimal place, worth 2^-1204, so the value is 2^-4, or 0.0625.
    texts.push_back("0x0." + std::string(300, '0') + "1p1200");
    texts.push_back("0x1" + std::string(13, '0') + "08" + std::string(300, '0') + "1");

    const char* fragments[] = {"0",    "1",     "9",     "5",         "00",
                               ".",    "e",     "E",     "+",         "-",
                               "x",    "0x",    "p",     "a",         "f",
                               " ",    "inf",   "nan",   "(",         ")",
                               "e308", "e-308", "e-324", "123456789", "999999999999999999"};
    std::mt19937 random(7);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(fragments) - 1);
    std::uniform_int_distribution<int> length(1, 8);
    // Random sequences of one to eight fragments rarely form a whole number. They mostly test
    // where reading stops, such as after a second point or a sign without digits.
    for (int i = 0; i < 100000; ++i) {
        std::string text;
        for (int n = length(random); n > 0; --n) {
            text += fragments[pick(random)];
        }
        texts.push_back(text);
    }
    // Decimal texts around the limits of exact short conversion: 15 and 16 significant
    // digits, powers of ten near 22, leading and trailing zeros.
    std::mt19937_64 shapes(13);
    for (int i = 0; i < 40000; ++i) {
        std::string digits = std::to_string(shapes() % 100000000000000000ull);
        // The length is at least 1 and at most the whole run, so no text loses all its digits.
        digits = digits.substr(0, 1 + shapes() % digits.size());
        // The extra 1 lets the point stand after the last digit as well as before the first, as in
        // "12." and ".12".
        const std::size_t point = shapes() % (digits.size() + 1);
        std::string text = std::string(shapes() % 3, '0') + digits.substr(0, point) + "." +
                           digits.substr(point) + std::string(shapes() % 3, '0');
        if (shapes() % 2 == 0) {
            // The remainder is converted to int before 30 is taken off, so the exponents run from
            // -30 to 30 instead of wrapping around.
            text += "e" + std::to_string(static_cast<int>(shapes() % 61) - 30);
        }
        texts.push_back(text);
        char printed[32];
        std::snprintf(printed, sizeof printed, "%g", FromBits(shapes()));
        texts.push_back(printed);
    }
    std::mt19937_64 bits(11);
    for (int i = 0; i < 20000; ++i) {
        char text[64];
        // Seventeen significant digits are enough to identify any double, so these texts demand
        // exactly rounded reading. The hexadecimal texts of "%a" represent their values without
        // rounding.
        std::snprintf(text, sizeof text, "%.17g", FromBits(bits()));
        texts.push_back(text);
        std::snprintf(text, sizeof text, "%a", FromBits(bits()));
        texts.push_back(text);
    }
    return texts;
}

TEST(NumberTextTest, ParseDoubleMatchesStrtod) {
    int mismatches = 0;
    for (const std::string& text : SampleTexts()) {
        char* end = nullptr;
        const double expected = std::strtod(text.c_str(), &end);
        const std::u16string wide = Widen(text);
        std::size_t consumed = 99;
        const double actual = ParseDouble(wide.data(), wide.data() + wide.size(), &consumed);
        // The bits are compared so that the sign of zero and NaN payloads count too. The two
        // lengths are comparable because Widen makes one code unit from each byte.
        const bool same = Bits(actual) == Bits(expected) &&
                          consumed == static_cast<std::size_t>(end - text.c_str());
        if (!same && ++mismatches <= 10) {
            ADD_FAILURE() << "text \"" << text.substr(0, 80) << "\": strtod gives " << std::hexfloat
                          << expected << " after " << end - text.c_str() << ", ours " << actual
                          << " after " << consumed;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

#endif

// Doubles near decimals of up to 15 significant digits with a power of ten of at most 22, the
// values "%g" and the lossless form write, read back from their shortest texts. std::to_chars
// finds those texts with integer arithmetic alone, so it is a sound oracle on every processor,
// unlike a conversion that multiplies doubles: with x87 excess precision such a product is
// rounded twice and misses the nearest double for about one text in 15000.
TEST(NumberTextTest, ParseDoubleReadsTheShortestTextOfShortDecimalsBack) {
    std::mt19937_64 random(146);
    int mismatches = 0;
    for (int i = 0; i < 200000; ++i) {
        // The mantissa stays below 10^15, hence below 2^53, so a double holds it exactly.
        std::uint64_t mantissa = random() % 1000000000000000ull;
        // Dropping 0 to 14 trailing digits makes short mantissas common; an even draw alone would
        // give fifteen digits in nine cases out of ten.
        for (int drop = static_cast<int>(random() % 15); drop > 0; --drop) {
            mantissa /= 10;
        }
        // The exponents run from -22 to 22, and 10^22 is the largest power of ten that a double
        // holds exactly.
        const int exponent = static_cast<int>(random() % 45) - 22;
        const std::string decimal = std::to_string(mantissa) + "e" + std::to_string(exponent);
        double value = 0;
        ASSERT_EQ(std::from_chars(decimal.data(), decimal.data() + decimal.size(), value).ec,
                  std::errc());
        const std::u16string shortest = Shortest(value);
        const double actual =
            ParseDouble(shortest.data(), shortest.data() + shortest.size(), nullptr);
        if (Bits(actual) != Bits(value) && ++mismatches <= 10) {
            ADD_FAILURE() << "near " << decimal << ": " << std::hexfloat << value
                          << " reads back as " << actual;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(NumberTextTest, ParseDoubleReadsEdgesOfTheDoubleRangeAsStrtod) {
    const std::string longOne = "1" + std::string(200, '0') + "e-200";
    // Half the smallest subnormal
    // begins 2.470328229206232720882843964341106861825299013071623822127928...
    const std::string longAboveTie =
        "2.4703282292062327208828439643411068618252990130716238221279" + std::string(150, '3') +
        "e-324";
    // Half the smallest subnormal goes on with 28 after the shared digits. Continuing with 33
    // therefore lies above the tie and rounds up to the subnormal, while continuing with 00 lies
    // below it and rounds to zero, whatever follows.
    const std::string longBelowTie =
        "2.4703282292062327208828439643411068618252990130716238221279" + std::string(150, '0') +
        "1e-324";
    const double denormMin = std::numeric_limits<double>::denorm_min();
    const double infinity = std::numeric_limits<double>::infinity();
    // 2^-1075 is exactly halfway between zero and the smallest subnormal and goes to the even
    // side, zero, while 0x1.000001p-1075 lies just above and rounds up. The size must come from
    // digits and exponent together: 0x100000p1004 is 2^20 times 2^1004, or 2^1024, which
    // overflows, and 0x0.00000001p-1050 is 2^-1082, which vanishes.
    const struct {
        const char* name;
        std::string text;
        double value;
    } rows[] = {
        {"hexadecimal", "0x1.8p3", 12.0},
        {"hexadecimal fraction only", "-0x.8", -0.5},
        {"hexadecimal smallest subnormal", "0x1p-1074", denormMin},
        {"hexadecimal just above half the smallest subnormal", "0x1.000001p-1075", denormMin},
        {"hexadecimal half the smallest subnormal", "0x1p-1075", 0.0},
        {"hexadecimal overflow", "0x1p1024", infinity},
        {"hexadecimal overflow by leading digits", "0x100000p1004", infinity},
        {"hexadecimal underflow by leading zeros", "0x0.00000001p-1050", 0.0},
        {"hexadecimal exponent beyond 64 bits", "0x1p-99999999999999999999999", 0.0},
        {"decimal overflow", "1e400", infinity},
        {"negative decimal overflow", "-1e400", -infinity},
        {"decimal underflow", "1e-400", 0.0},
        {"decimal smallest subnormal", "4.9406564584124654e-324", denormMin},
        {"long digit run", longOne, 1.0},
        {"long run above half the smallest subnormal", longAboveTie, denormMin},
        {"long run below half the smallest subnormal", longBelowTie, 0.0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::u16string wide = Widen(row.text);
        std::size_t consumed = 0;
        const double value = ParseDouble(wide.data(), wide.data() + wide.size(), &consumed);
        EXPECT_EQ(Bits(value), Bits(row.value)) << std::hexfloat << value;
        EXPECT_EQ(consumed, wide.size());
    }
}

#ifdef __linux__
TEST(NumberTextTest, ParseDoubleKeepsTheScaleOfAHugeDigitRun) {
    // "1", then zeros, then an exponent that takes all digits but six back, for 1e5.
    constexpr std::size_t edge = 32768;
    constexpr std::size_t block = std::size_t{1} << 20;
    constexpr std::size_t blocks = 96;
    constexpr std::size_t units = 2 * edge + blocks * block;
    // The text has 100728832 units, of which 11 are the exponent, "e-100728815". The remaining
    // 100728821 digits stand for 10^100728820, and the exponent leaves 10^5.
    const std::string exponent = "e-" + std::to_string(units - 11 - 6);
    // The formula above takes the exponent's length as 11, so another length would change both the
    // digit count and the expected value.
    ASSERT_EQ(exponent.size(), 11u);
    std::u16string first(edge, u'0');
    first[0] = u'1';
    std::u16string last(edge, u'0');
    // The exponent replaces as many zeros as it has characters, which keeps the last piece at its
    // full size and the total equal to units.
    last.replace(edge - exponent.size(), exponent.size(), Widen(exponent));
    const test::CRepeatedText digits(first, std::u16string(block, u'0'), blocks, last);
    if (digits.text == nullptr) {
        GTEST_SKIP() << "the text could not be mapped";
    }
    std::size_t consumed = 0;
    EXPECT_EQ(ParseDouble(digits.text, digits.text + units, &consumed), 1e5);
    EXPECT_EQ(consumed, units);
}
#endif

TEST(NumberTextTest, ParseDoubleStopsAtTheEndOfTheRange) {
    const std::u16string text = u"12345e10";
    // The end pointer alone limits reading, even though more valid characters follow in memory.
    // Six units give "12345e", whose exponent has no digits, so the 'e' is handed back and five
    // are consumed; likewise "infin" counts as "inf" and consumes three.
    std::size_t consumed = 0;
    EXPECT_EQ(ParseDouble(text.data(), text.data() + 3, &consumed), 123.0);
    EXPECT_EQ(consumed, 3u);
    EXPECT_EQ(ParseDouble(text.data(), text.data() + 6, &consumed), 12345.0);
    EXPECT_EQ(consumed, 5u);
    EXPECT_EQ(ParseDouble(text.data(), text.data(), &consumed), 0.0);
    EXPECT_EQ(consumed, 0u);
    const std::u16string infinity = u"infinity";
    EXPECT_EQ(ParseDouble(infinity.data(), infinity.data() + 5, &consumed),
              std::numeric_limits<double>::infinity());
    EXPECT_EQ(consumed, 3u);
    EXPECT_EQ(ParseDouble(text.data(), text.data() + text.size(), nullptr), 12345e10);
}

TEST(NumberTextTest, ParseDoubleEndsAtWideCodeUnits) {
    // U+0131 and U+FF11 must not be taken for 'i' or '1' by a narrowing conversion.
    const std::u16string cases[] = {u"1\u0131", u"\uFF11", u"\u01312", u"2e\uFF11"};
    // The values and lengths belong to the texts by index. U+0131 cut to eight bits is 0x31, the
    // digit '1', which would turn the first text into 11 instead of 1 followed by a stop.
    const double values[] = {1.0, 0.0, 0.0, 2.0};
    const std::size_t lengths[] = {1, 0, 0, 1};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        std::size_t consumed = 99;
        EXPECT_EQ(ParseDouble(cases[i].data(), cases[i].data() + cases[i].size(), &consumed),
                  values[i]);
        EXPECT_EQ(consumed, lengths[i]);
    }
}

TEST(NumberTextTest, ParseInt32MatchesStrtolClamped) {
    const char* texts[] = {"0",
                           "42",
                           "-3",
                           " \t+17x",
                           "abc",
                           "",
                           "-",
                           "+",
                           "- 1",
                           "2147483647",
                           "2147483648",
                           "-2147483648",
                           "-2147483649",
                           "99999999999999999999999",
                           "-99999999999999999999999",
                           "007",
                           "1.5",
                           "0x10",
                           "\n-8 "};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        char* end = nullptr;
        errno = 0;
        const long expected = std::strtol(text, &end, 10);
        // Where long has 64 bits, strtol returns 2147483648 unchanged and it has to be cut to
        // 2147483647 here; where long has 32 bits, strtol has already limited the result and this
        // changes nothing. Numbers out of range still consume all their digits.
        const long clamped = expected > INT32_MAX   ? INT32_MAX
                             : expected < INT32_MIN ? INT32_MIN
                                                    : expected;
        const std::u16string wide = Widen(text);
        std::size_t consumed = 99;
        EXPECT_EQ(ParseInt32(wide.data(), wide.data() + wide.size(), &consumed), clamped);
        EXPECT_EQ(consumed, static_cast<std::size_t>(end - text));
    }
}

TEST(NumberTextTest, ResultsIgnoreTheHostLocale) {
    const char* const names[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE"};
    // The returned text belongs to the C library and may be overwritten by the next setlocale
    // call, so a copy is kept for restoring.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    const char* chosen = nullptr;
    for (const char* name : names) {
        // A non-null result means that the locale is already in force, so the loop must stop at
        // the first success.
        if (std::setlocale(LC_ALL, name) != nullptr) {
            chosen = name;
            break;
        }
    }
    if (chosen == nullptr) {
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    const std::u16string formatted = Formatted(1.5);
    const std::u16string text = u"2.25e1";
    std::size_t consumed = 0;
    const double parsed = ParseDouble(text.data(), text.data() + text.size(), &consumed);
    // Both conversions have run under the foreign locale, and the old one is restored before the
    // checks, so that their messages and later tests do not inherit it. Under a decimal comma,
    // printf would give "1,5" for the first value and strtod would stop at the point and read 2
    // for the second.
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(formatted, u"1.5") << chosen;
    EXPECT_EQ(parsed, 22.5);
    EXPECT_EQ(consumed, text.size());
}

} // namespace
} // namespace zeph::detail
