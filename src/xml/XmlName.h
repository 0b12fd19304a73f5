#pragma once

#include <cstddef>
#include <string_view>

namespace zeph::detail {

/// What keeps a text from being an XML name.
enum class XmlNameFault {
    None,              ///< the text is an XML name
    Empty,             ///< the text is empty
    BadStart,          ///< the first character cannot start a name
    BadCharacter,      ///< a later character cannot stand in a name
    UnpairedSurrogate, ///< a surrogate code unit without its partner
};

/// Where and why a text fails to be an XML name.
struct CXmlNameCheck {
    XmlNameFault fault = XmlNameFault::None;
    /// The code unit at which the offending character starts; 0 for `None` and `Empty`.
    std::size_t at = 0;
    /// The offending character (a lone surrogate's own code unit); 0 for `None` and `Empty`.
    char32_t character = 0;
};

/// Checks `name` against the Name production of XML 1.0 (fifth edition), NameStartChar
/// followed by NameChar, without ':' (a name that takes no namespace prefix). Characters
/// beyond U+FFFF are read from their surrogate pairs; a surrogate without its partner is a
/// fault of its own. Allocates nothing.
CXmlNameCheck CheckXmlName(std::u16string_view name) noexcept;

} // namespace zeph::detail
