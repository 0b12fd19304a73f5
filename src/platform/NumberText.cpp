#include "platform/NumberText.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <system_error>

#include "platform/Characters.h"

namespace zeph::detail {
namespace {

// Skips the white space and the optional sign that strtod and strtol accept before a number;
// `negative` tells which sign was there.
const char16_t* SkipSpaceAndSign(const char16_t* p, const char16_t* last, bool& negative) noexcept {
    while (p != last && IsWhiteSpace(*p)) {
        ++p;
    }
    negative = false;
    if (p != last && (*p == u'+' || *p == u'-')) {
        negative = *p == u'-';
        ++p;
    }
    return p;
}

char16_t Lower(char16_t c) noexcept {
    return (c >= u'A' && c <= u'Z') ? c + 0x20 : c;
}

// Matches the ASCII word `word` (lower case) at `p` without regard to case.
bool MatchWord(const char16_t* p, const char16_t* last, const char* word) noexcept {
    for (; *word != '\0'; ++p, ++word) {
        if (p == last || Lower(*p) != static_cast<char16_t>(*word)) {
            return false;
        }
    }
    return true;
}

// The C locale, pinned once, so that the rare conversions handed to the C runtime never
// depend on the locale the host process has set.
#ifdef _WIN32
_locale_t CLocale() noexcept {
    static const _locale_t locale = _create_locale(LC_ALL, "C");
    return locale;
}

// The system's C runtime reads no hexadecimal numbers, so those are converted here, with the
// results strtod gives elsewhere: correctly rounded, HUGE_VAL on overflow, zero when even the
// smallest subnormal is too large. `text` is "0x" and an unsigned hexadecimal mantissa with an
// optional binary exponent.
double HexStrtod(const char* text) noexcept {
    const char* first = text + 2;
    const char* last = first + std::strlen(first);
    double value = 0.0;
    const std::from_chars_result r = std::from_chars(first, last, value, std::chars_format::hex);
    if (r.ec != std::errc::result_out_of_range) {
        return value;
    }
    // Out of range is either side of the double range; the position of the first nonzero
    // digit and the exponent tell which.
    std::int64_t digitShift = 0;
    bool seenPoint = false;
    bool seenNonzero = false;
    const char* p = first;
    for (; p != last && *p != 'p' && *p != 'P'; ++p) {
        if (*p == '.') {
            seenPoint = true;
        } else if (!seenNonzero && *p != '0') {
            seenNonzero = true;
        } else if (seenNonzero != seenPoint) {
            digitShift += seenNonzero ? 4 : -4;
        }
    }
    std::int64_t exponent = 0;
    if (p != last) {
        const char* e = p + 1;
        const bool negative = e != last && *e == '-';
        e += (e != last && (*e == '-' || *e == '+')) ? 1 : 0;
        if (std::from_chars(e, last, exponent).ec == std::errc::result_out_of_range) {
            exponent = std::numeric_limits<std::int64_t>::max() / 2;
        }
        exponent = negative ? -exponent : exponent;
    }
    return digitShift + exponent > 0 ? HUGE_VAL : 0.0;
}

double CLocaleStrtod(const char* text) noexcept {
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        return HexStrtod(text);
    }
    return _strtod_l(text, nullptr, CLocale());
}
#else
locale_t CLocale() noexcept {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return locale;
}

double CLocaleStrtod(const char* text) noexcept {
    return strtod_l(text, nullptr, CLocale());
}
#endif

// Decimal texts longer than this are rewritten with their significant digits only. 767
// significant digits decide the rounding of any double; the rest only tell whether the
// value lies above the digits kept, which one trailing nonzero digit preserves.
constexpr std::size_t kDirectLength = 96;
constexpr std::size_t kKeptDigits = 800;
constexpr std::size_t kTextCapacity = kKeptDigits + 40;

// The exponent of a normalised text is clamped to this, far outside any double's range: a
// mantissa that is not zero lies in [1/16, 1) there, so the clamp changes no result.
constexpr std::int64_t kExponentLimit = 100000000;

// Exponent digits saturate here, beyond the digit count of any text in memory, so that the
// digits of a mantissa can never pull a saturated exponent back into range.
constexpr std::int64_t kExponentSaturation = std::int64_t{1} << 58;

// Reads the digits of an exponent ([`p`, `end`) holds an optional sign and at least one digit).
std::int64_t ReadExponent(const char16_t* p, const char16_t* end) noexcept {
    bool negative = false;
    if (*p == u'+' || *p == u'-') {
        negative = *p == u'-';
        ++p;
    }
    std::int64_t value = 0;
    for (; p != end && value < kExponentSaturation; ++p) {
        value = value * 10 + (*p - u'0');
    }
    return negative ? -value : value;
}

struct CMantissa {
    const char16_t* first;  // first digit or point of the mantissa
    const char16_t* last;   // one past the mantissa
    const char16_t* exp;    // the exponent's sign or first digit, or null without an exponent
    const char16_t* expEnd; // one past the exponent
};

// Writes the number `m` with its significant digits in normalised form into `out` (room for
// kTextCapacity characters): "0.DDDD" (at most kKeptDigits digits, one extra '1' standing for
// dropped nonzero digits) and the exponent, decimal ("e") for `hex` false, binary ("p", after
// "0x") for `hex` true.
std::size_t Normalise(const CMantissa& m, bool hex, char* out) noexcept {
    std::size_t n = 0;
    if (hex) {
        out[n++] = '0';
        out[n++] = 'x';
    }
    out[n++] = '0';
    out[n++] = '.';
    // Digits of the integer part, less the leading zeros of the fraction; exact, as the text's
    // length bounds it.
    std::int64_t shift = 0;
    bool seenPoint = false;
    bool sticky = false;
    std::size_t kept = 0;
    for (const char16_t* p = m.first; p != m.last; ++p) {
        if (*p == u'.') {
            seenPoint = true;
            continue;
        }
        const bool zero = *p == u'0';
        if (kept == 0 && zero) {
            if (seenPoint) {
                --shift;
            }
            continue;
        }
        if (!seenPoint) {
            ++shift;
        }
        if (kept < kKeptDigits) {
            out[n++] = static_cast<char>(*p);
            ++kept;
        } else if (!zero) {
            sticky = true;
        }
    }
    if (kept == 0) {
        out[n++] = '0';
    }
    if (sticky) {
        out[n++] = '1';
    }
    const std::int64_t exponent = std::clamp(
        (m.exp != nullptr ? ReadExponent(m.exp, m.expEnd) : 0) + (hex ? shift * 4 : shift),
        -kExponentLimit, kExponentLimit);
    out[n++] = hex ? 'p' : 'e';
    const std::to_chars_result r = std::to_chars(out + n, out + kTextCapacity - 1, exponent);
    n = static_cast<std::size_t>(r.ptr - out);
    out[n] = '\0';
    return n;
}

// True when every double operation is rounded once, to double (no excess precision).
constexpr bool kDoubleRoundsOnce = FLT_EVAL_METHOD == 0;

// While it lives, the x87 unit rounds every result to the 53 bits of a double, and afterwards
// the caller's setting is back. The conversions of the C++ and C runtimes multiply and divide
// exact doubles on their fast paths and rely on one rounding; on 32-bit x86 they are compiled
// for the x87 unit, whatever this code is compiled for, and with the unit at its usual 64 bits
// they round twice and miss the nearest double for some texts. The setting changes nothing
// for SSE arithmetic; on other processors the scope does nothing.
class CDoublePrecisionScope {
public:
#ifdef __i386__
    CDoublePrecisionScope() noexcept {
        __asm__ volatile("fnstcw %0" : "=m"(saved) : : "memory");
        constexpr std::uint16_t kPrecisionBits = 0x0300;
        constexpr std::uint16_t kDoublePrecision = 0x0200;
        const std::uint16_t control =
            static_cast<std::uint16_t>((saved & ~kPrecisionBits) | kDoublePrecision);
        __asm__ volatile("fldcw %0" : : "m"(control) : "memory");
    }
    ~CDoublePrecisionScope() {
        __asm__ volatile("fldcw %0" : : "m"(saved) : "memory");
    }
#else
    CDoublePrecisionScope() noexcept = default;
#endif
    CDoublePrecisionScope(const CDoublePrecisionScope&) = delete;
    CDoublePrecisionScope& operator=(const CDoublePrecisionScope&) = delete;

#ifdef __i386__
private:
    std::uint16_t saved = 0;
#endif
};

// Converts the mantissa `m` (decimal or, for `hex`, hexadecimal without its "0x") to a double.
double ConvertNumber(const CMantissa& m, bool hex) noexcept {
    [[maybe_unused]] const CDoublePrecisionScope precision;
    char text[kTextCapacity];
    const char16_t* end = m.exp != nullptr ? m.expEnd : m.last;
    const std::size_t length = static_cast<std::size_t>(end - m.first);
    std::size_t n = 0;
    if (length <= kDirectLength) {
        if (hex) {
            text[n++] = '0';
            text[n++] = 'x';
        }
        for (const char16_t* p = m.first; p != end; ++p) {
            text[n++] = static_cast<char>(*p);
        }
        text[n] = '\0';
        if (!hex) {
            double value = 0.0;
            const std::from_chars_result r =
                std::from_chars(text, text + n, value, std::chars_format::general);
            if (r.ec == std::errc() && r.ptr == text + n) {
                return value;
            }
        }
    } else {
        n = Normalise(m, hex, text);
    }
    // Hexadecimal texts and values outside the double range go to the C runtime, pinned to
    // the C locale: overflow gives HUGE_VAL and underflow the correctly rounded subnormal or
    // zero, exactly as strtod reports them.
    return CLocaleStrtod(text);
}

// Scans digits (hexadecimal when `hex`) with an optional point; returns the end of the
// mantissa, or `p` itself when it holds no digit.
const char16_t* ScanMantissa(const char16_t* p, const char16_t* last, bool hex) noexcept {
    const char16_t* q = p;
    bool digits = false;
    auto isDigit = [hex](char16_t c) { return hex ? IsHexDigit(c) : IsDecimalDigit(c); };
    while (q != last && isDigit(*q)) {
        ++q;
        digits = true;
    }
    if (q != last && *q == u'.') {
        ++q;
        while (q != last && isDigit(*q)) {
            ++q;
            digits = true;
        }
    }
    return digits ? q : p;
}

// Scans an exponent after its letter at `p`; returns its end, or `p` when no digit follows.
const char16_t* ScanExponent(const char16_t* p, const char16_t* last) noexcept {
    const char16_t* q = p;
    if (q != last && (*q == u'+' || *q == u'-')) {
        ++q;
    }
    if (q == last || !IsDecimalDigit(*q)) {
        return p;
    }
    while (q != last && IsDecimalDigit(*q)) {
        ++q;
    }
    return q;
}

// The quiet NaN with the payload given by "nan(chars)", read as strtoull base 0 reads it.
double NanWithPayload(const char16_t* first, const char16_t* last) noexcept {
    double nan = std::numeric_limits<double>::quiet_NaN();
    if (first == last) {
        return nan;
    }
    unsigned base = 10;
    const char16_t* p = first;
    if (*p == u'0') {
        base = 8;
        if (last - p > 2 && Lower(p[1]) == u'x' && IsHexDigit(p[2])) {
            base = 16;
            p += 2;
        }
    }
    std::uint64_t value = 0;
    bool overflow = false;
    for (; p != last; ++p) {
        unsigned digit = 0;
        if (IsDecimalDigit(*p)) {
            digit = static_cast<unsigned>(*p - u'0');
        } else if (IsHexDigit(*p)) {
            digit = static_cast<unsigned>(HexDigitValue(*p));
        } else {
            return nan;
        }
        if (digit >= base) {
            return nan;
        }
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / base) {
            overflow = true;
        } else {
            value = value * base + digit;
        }
    }
    if (overflow) {
        value = std::numeric_limits<std::uint64_t>::max();
    }
    constexpr std::uint64_t kPayloadMask = (std::uint64_t{1} << 51) - 1;
    const std::uint64_t payload = value & kPayloadMask;
    if (payload == 0) {
        return nan;
    }
    return std::bit_cast<double>(std::bit_cast<std::uint64_t>(nan) | payload);
}

// The powers of ten that a double holds exactly.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Reads the decimal number at `p` (not hexadecimal) when at most 15 significant digits and a
// power of ten of at most 22 describe it. Both are then exact doubles, so one correctly
// rounded multiplication or division gives the nearest double, as strtod gives it. Returns
// false, storing nothing, for any other text, which the general conversion takes.
//
// The shortcut holds only where double arithmetic rounds once, to double. Where the compiler
// evaluates in a wider format (the x87 unit of 32-bit x86 without SSE2), the product is rounded
// to the wider format first and then to double, which misses the nearest double for some
// texts, so every text takes the general conversion there.
bool ParseShortDecimal(const char16_t* p, const char16_t* last, double& value,
                       const char16_t*& end) noexcept {
    if constexpr (!kDoubleRoundsOnce) {
        return false;
    }
    constexpr int kMaxDigits = 15;
    // Texts whose leading zeros or exponent pass this limit go to the general conversion:
    // clamping either one here would let the other pull a wrong scale back into range.
    constexpr int kScaleLimit = 100000;
    std::uint64_t mantissa = 0;
    int digits = 0;
    int scale = 0;
    bool any = false;
    const char16_t* q = p;
    for (; q != last && IsDecimalDigit(*q); ++q) {
        any = true;
        if (mantissa == 0 && *q == u'0') {
            continue;
        }
        if (++digits > kMaxDigits) {
            return false;
        }
        mantissa = mantissa * 10 + static_cast<unsigned>(*q - u'0');
    }
    if (q != last && *q == u'.') {
        for (++q; q != last && IsDecimalDigit(*q); ++q) {
            any = true;
            if (mantissa == 0 && *q == u'0') {
                if (--scale < -kScaleLimit) {
                    return false;
                }
                continue;
            }
            if (++digits > kMaxDigits) {
                return false;
            }
            --scale;
            mantissa = mantissa * 10 + static_cast<unsigned>(*q - u'0');
        }
    }
    if (!any) {
        return false;
    }
    if (q != last && (*q == u'e' || *q == u'E')) {
        const char16_t* r = q + 1;
        bool negativeExponent = false;
        if (r != last && (*r == u'+' || *r == u'-')) {
            negativeExponent = *r == u'-';
            ++r;
        }
        if (r != last && IsDecimalDigit(*r)) {
            int exponent = 0;
            for (; r != last && IsDecimalDigit(*r); ++r) {
                exponent = exponent * 10 + (*r - u'0');
                if (exponent > kScaleLimit) {
                    return false;
                }
            }
            scale += negativeExponent ? -exponent : exponent;
            q = r;
        }
    }
    if (mantissa == 0) {
        value = 0.0;
    } else if (scale >= 0 && scale <= 22) {
        value = static_cast<double>(mantissa) * kExactPowersOfTen[scale];
    } else if (scale < 0 && scale >= -22) {
        value = static_cast<double>(mantissa) / kExactPowersOfTen[-scale];
    } else {
        return false;
    }
    end = q;
    return true;
}
} // namespace

std::size_t FormatDouble(double value, char16_t* buffer) noexcept {
    char text[kNumberTextCapacity];
    std::size_t n = 0;
    if (std::isnan(value)) {
        // printf spells every NaN "nan" or "-nan" after its sign bit, whatever its payload.
        const char* spelling = std::signbit(value) ? "-nan" : "nan";
        n = std::strlen(spelling);
        std::memcpy(text, spelling, n);
    } else {
        const std::to_chars_result r =
            std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
        n = static_cast<std::size_t>(r.ptr - text);
    }
    for (std::size_t i = 0; i < n; ++i) {
        buffer[i] = static_cast<char16_t>(static_cast<unsigned char>(text[i]));
    }
    return n;
}

namespace {

std::size_t WidenText(const char* text, std::size_t length, char16_t* buffer) noexcept {
    for (std::size_t i = 0; i < length; ++i) {
        buffer[i] = static_cast<char16_t>(static_cast<unsigned char>(text[i]));
    }
    return length;
}

// The lossless text of a normal double, from its shortest text alone. When at most six
// significant digits read back as `value`, they are the digits "%g" writes: a normal double
// carries more than fifteen digits, so it lies far closer to them than half a unit of the
// sixth, and rounding it to six digits lands on them. They are then laid out as "%g" lays
// them out. Otherwise the shortest text is the answer itself.
std::size_t FormatNormalLossless(double value, char16_t* buffer) noexcept {
    char text[kNumberTextCapacity];
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, value);
    const char* p = text;
    const bool negative = *p == '-';
    p += negative ? 1 : 0;
    // The mantissa's digits without the point, how many stand before it, and the exponent.
    char mantissa[kNumberTextCapacity];
    int digits = 0;
    int integerDigits = -1;
    for (; p != r.ptr && *p != 'e'; ++p) {
        if (*p == '.') {
            integerDigits = digits;
        } else {
            mantissa[digits++] = *p;
        }
    }
    integerDigits = integerDigits < 0 ? digits : integerDigits;
    int exponent = 0;
    if (p != r.ptr) {
        const char* e = p + 1 + (p[1] == '+' ? 1 : 0);
        std::from_chars(e, r.ptr, exponent);
    }
    int first = 0;
    while (mantissa[first] == '0') {
        ++first;
    }
    int last = digits - 1;
    while (mantissa[last] == '0') {
        --last;
    }
    const int significant = last - first + 1;
    if (significant > 6) {
        return WidenText(text, static_cast<std::size_t>(r.ptr - text), buffer);
    }
    const int decimalExponent = integerDigits - 1 - first + exponent;
    const char* d = mantissa + first;
    char out[kNumberTextCapacity];
    std::size_t n = 0;
    if (negative) {
        out[n++] = '-';
    }
    if (decimalExponent < -4 || decimalExponent >= 6) {
        out[n++] = d[0];
        if (significant > 1) {
            out[n++] = '.';
            for (int i = 1; i < significant; ++i) {
                out[n++] = d[i];
            }
        }
        out[n++] = 'e';
        out[n++] = decimalExponent < 0 ? '-' : '+';
        const int magnitude = decimalExponent < 0 ? -decimalExponent : decimalExponent;
        if (magnitude < 10) {
            out[n++] = '0';
        }
        n = static_cast<std::size_t>(std::to_chars(out + n, out + sizeof out, magnitude).ptr - out);
    } else if (decimalExponent >= 0) {
        for (int i = 0; i <= decimalExponent; ++i) {
            out[n++] = i < significant ? d[i] : '0';
        }
        if (significant > decimalExponent + 1) {
            out[n++] = '.';
            for (int i = decimalExponent + 1; i < significant; ++i) {
                out[n++] = d[i];
            }
        }
    } else {
        out[n++] = '0';
        out[n++] = '.';
        for (int i = -1; i > decimalExponent; --i) {
            out[n++] = '0';
        }
        for (int i = 0; i < significant; ++i) {
            out[n++] = d[i];
        }
    }
    return WidenText(out, n, buffer);
}

} // namespace

std::size_t FormatNumber(double value, NumberForm form, NumberChanges* changes,
                         char16_t* buffer) noexcept {
    // Zeros, subnormals (whose few digits "%g" may spell otherwise than the shortest text),
    // infinities and NaNs take the general path.
    if (form == NumberForm::Lossless && std::isnormal(value)) {
        return FormatNormalLossless(value, buffer);
    }
    const std::size_t n = FormatDouble(value, buffer);
    if (form == NumberForm::Compact && changes == nullptr) {
        return n;
    }
    const double readBack = ParseDouble(buffer, buffer + n, nullptr);
    if (std::isnan(value) ||
        std::bit_cast<std::uint64_t>(readBack) == std::bit_cast<std::uint64_t>(value)) {
        return n;
    }
    if (form == NumberForm::Compact) {
        ++changes->changed;
        changes->largest = std::max(changes->largest, std::fabs(readBack - value));
        return n;
    }
    // Without a precision, to_chars writes the fewest digits that read back as `value`, in
    // fixed or exponent form, whichever is shorter; the reader takes either.
    char text[kNumberTextCapacity];
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, value);
    return WidenText(text, static_cast<std::size_t>(r.ptr - text), buffer);
}

std::size_t FormatDoubleLossless(double value, char16_t* buffer) noexcept {
    return FormatNumber(value, NumberForm::Lossless, nullptr, buffer);
}

std::size_t FormatInt32(std::int32_t value, char16_t* buffer) noexcept {
    char text[kNumberTextCapacity];
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, value);
    const std::size_t n = static_cast<std::size_t>(r.ptr - text);
    for (std::size_t i = 0; i < n; ++i) {
        buffer[i] = static_cast<char16_t>(text[i]);
    }
    return n;
}

double ParseDouble(const char16_t* first, const char16_t* last, std::size_t* consumed) noexcept {
    bool negative = false;
    const char16_t* p = SkipSpaceAndSign(first, last, negative);
    double value = 0.0;
    const char16_t* end = nullptr;
    const bool hexPrefix = last - p >= 2 && p[0] == u'0' && Lower(p[1]) == u'x';
    if (!hexPrefix && ParseShortDecimal(p, last, value, end)) {
        // Taken whole by the exact short form.
    } else if (MatchWord(p, last, "inf")) {
        end = MatchWord(p + 3, last, "inity") ? p + 8 : p + 3;
        value = std::numeric_limits<double>::infinity();
    } else if (MatchWord(p, last, "nan")) {
        end = p + 3;
        value = std::numeric_limits<double>::quiet_NaN();
        if (end != last && *end == u'(') {
            const char16_t* q = end + 1;
            while (q != last &&
                   (IsDecimalDigit(*q) || (Lower(*q) >= u'a' && Lower(*q) <= u'z') || *q == u'_')) {
                ++q;
            }
            if (q != last && *q == u')') {
                value = NanWithPayload(end + 1, q);
                end = q + 1;
            }
        }
    } else {
        bool hex = false;
        CMantissa m{p, p, nullptr, nullptr};
        if (hexPrefix) {
            const char16_t* mantissaEnd = ScanMantissa(p + 2, last, true);
            if (mantissaEnd != p + 2) {
                hex = true;
                m.first = p + 2;
                m.last = mantissaEnd;
            }
        }
        if (!hex) {
            m.last = ScanMantissa(p, last, false);
        }
        if (m.last == m.first) {
            if (consumed != nullptr) {
                *consumed = 0;
            }
            return 0.0;
        }
        end = m.last;
        const char16_t exponentLetter = hex ? u'p' : u'e';
        if (end != last && Lower(*end) == exponentLetter) {
            const char16_t* exponentEnd = ScanExponent(end + 1, last);
            if (exponentEnd != end + 1) {
                m.exp = end + 1;
                m.expEnd = exponentEnd;
                end = exponentEnd;
            }
        }
        value = ConvertNumber(m, hex);
    }
    if (consumed != nullptr) {
        *consumed = static_cast<std::size_t>(end - first);
    }
    return negative ? -value : value;
}

std::int32_t ParseInt32(const char16_t* first, const char16_t* last,
                        std::size_t* consumed) noexcept {
    bool negative = false;
    const char16_t* p = SkipSpaceAndSign(first, last, negative);
    if (p == last || !IsDecimalDigit(*p)) {
        if (consumed != nullptr) {
            *consumed = 0;
        }
        return 0;
    }
    // Accumulated as a magnitude that saturates just past the 32-bit range; the rest of the
    // digits are still consumed, as strtol consumes them.
    constexpr std::int64_t kLimit = std::int64_t{1} << 32;
    std::int64_t magnitude = 0;
    for (; p != last && IsDecimalDigit(*p); ++p) {
        if (magnitude < kLimit) {
            magnitude = magnitude * 10 + (*p - u'0');
        }
    }
    if (consumed != nullptr) {
        *consumed = static_cast<std::size_t>(p - first);
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (value < std::numeric_limits<std::int32_t>::min()) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value);
}

} // namespace zeph::detail
