#pragma once

#include <ZephSelection/platform/Status.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace zephsel {

/// `text` converted from UTF-8 to UTF-16; a malformed sequence becomes U+FFFD.
std::u16string Utf16(std::string_view text);

/// The shortest decimal text that reads back as exactly `value` ("1.5", "-2", "100000",
/// "inf", "nan"), independent of the process locale: plain digits from 1e-7 up to 1e21, the
/// exponent form ("1e+30", "2.5e-08") beyond.
std::string NumberText(double value);

/// `value` with exactly `decimals` digits after the point, independent of the process
/// locale; used for picture coordinates.
std::string FixedText(double value, int decimals);

/// `text` (UTF-8) as a JSON string literal, quotes included, with the characters JSON
/// requires escaped.
std::string JsonString(std::string_view text);

/// A JSON number for `value`, or null for an infinite or not-a-number value, which JSON
/// cannot express.
std::string JsonNumber(double value);

/// `text` with the five XML markup characters replaced by entity references, for SVG text
/// and attribute values.
std::string XmlEscaped(std::string_view text);

/// `count` followed by `noun`, with an "s" added unless `count` is 1: "1 member", "3 members".
std::string Counted(long long count, std::string_view noun);

/// `text` followed by spaces up to `width` characters (unchanged when it is as wide already).
std::string Padded(std::string text, std::size_t width);

/// The width of the member number column for `count` members: the widest number and at least
/// one space, four characters at the least, so that the kind column lines up at any count.
std::size_t NumberColumn(std::size_t count);

/// `status` as the tool prints it: its name and its value, "E_FAIL (0x80004005)", or the
/// value alone when the status has no name.
std::string StatusText(zeph::HRESULT status);

} // namespace zephsel
