/*
 * Walks the attributes of a tag in place: start marks where the next search begins, and the name
 * and value fields point into the text. Next sets them only once a name, "=" and an opening quote
 * have matched, so a failed call leaves the previous attribute readable and the cursor where it
 * was.
 */
#include <ZephSelection/xml/XmlAttribute.h>

#include "xml/XmlText.h"

#include <algorithm>
#include <limits>

namespace zeph {

CXmlNodeType CXmlAttribute::Type() const {
    return XmlNodeAttribute;
}

bool CXmlAttribute::Next() noexcept {
    if (start == nullptr) {
        return false;
    }
    const char16_t* name = detail::xmltext::SkipSpace(start);
    if (*name == u'>' || *name == 0) {
        return false;
    }
    const std::int32_t nameUnits = detail::xmltext::Name(name);
    const char16_t* p = detail::xmltext::SkipSpace(name + nameUnits);
    if (*p != u'=') {
        return false;
    }
    p = detail::xmltext::SkipSpace(p + 1);
    const char16_t quote = *p;
    if (quote != u'"' && quote != u'\'') {
        return false;
    }
    const char16_t* value = p + 1;
    const char16_t* end = value;
    // A value also ends at ">" or at the end of the text, so a missing closing quote cannot carry
    // the scan into the next tag.
    while (*end != quote && *end != u'>' && *end != 0) {
        ++end;
    }
    nameStart = name;
    nameLength = nameUnits;
    valueStart = value;
    valueLength = static_cast<std::int32_t>(
        std::min<std::ptrdiff_t>(end - value, std::numeric_limits<std::int32_t>::max()));
    // Steps over the closing quote but never past the terminator, where the next call stops.
    start = *end == 0 ? end : end + 1;
    return true;
}

std::u16string CXmlAttribute::Name() const {
    return std::u16string(NameView());
}

std::u16string CXmlAttribute::Value() const {
    return std::u16string(ValueView());
}

} // namespace zeph
