#pragma once

#include <ZephSelection/platform/Stream.h>

namespace zeph {

class CXmlParser;

/// Writes the element `name` holding the "%g" text of `value` onto `stream` in three writes:
/// the start tag, the number text and the end tag, the end tag whatever the number's write
/// gave. Returns true when the stream reports the whole number text written; the outcome of
/// the tags' writes is not examined. `stream` and `name` must not be null. Raises
/// `std::bad_alloc` when a tag's text cannot be built.
bool WriteNumberElement(IStream* stream, const char16_t* name, double value);

/// Reads the element `name` holding one number, as the parser's current node: the start tag,
/// one text node and the end tag directly after it. The text is converted as `strtod` does in
/// the C locale (leading white space, the longest leading number, the rest ignored; no number
/// reads as 0) and stored in `value`, which changes only on success. Returns false when the
/// current node is not the start tag of `name` (the parser is not moved) or when the content is
/// anything else; once the start tag was accepted the parser ends just past the element's end
/// tag, or at the end of the text. `parser` and `name` must not be null.
bool ReadNumberElement(CXmlParser* parser, const char16_t* name, double& value);

} // namespace zeph
