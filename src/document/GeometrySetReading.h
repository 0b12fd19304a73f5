#pragma once

#include <ZephSelection/platform/Status.h>

#include <cstddef>
#include <string_view>

namespace zeph {

class CGeometrySet;
class CXmlParser;

namespace detail {

/// Why the set reader stopped before the set's end tag.
enum class SetReadFault {
    None,         ///< read to the set's end tag (or the set was not entered at all)
    NotAStartTag, ///< text, a comment or a declaration where a member should start
    StrayEndTag,  ///< an end tag that does not close the set
    Unclaimed,    ///< a start tag that no shape kind claims
    Shape,        ///< a shape's own reader failed
    EndOfText,    ///< the text ended inside the set
};

/// Where and why the set reader stopped, for a caller that reports it. Pointers point into the
/// parser's text and stay valid as long as the parser.
struct CSetReadReport {
    SetReadFault fault = SetReadFault::None;
    /// The number (from 1) of the member being read, or that should have started, when reading
    /// stopped; the number of members read when it reached the set's end.
    std::size_t member = 0;
    /// The first code unit of the node at which reading stopped; null at the end of the text.
    const char16_t* node = nullptr;
    /// The element name of that node when it is a start tag.
    std::u16string_view element;
    /// The set's last node: its end tag, or its start tag in the empty-element form; null when
    /// reading stopped before it.
    const char16_t* lastNode = nullptr;
    /// The code units of `lastNode`.
    std::size_t lastNodeLength = 0;
    /// Shapes dropped because they equalled a member already held.
    std::size_t dropped = 0;
};

/// The geometry set reader behind `CGeometrySet::Deserialize`, with the same statuses and the
/// same parser movement, telling `report` where it stopped. `parser` must stand where
/// `Deserialize` expects it; a null `name` stands for "GeometrySet".
[[nodiscard]] HRESULT ReadGeometrySet(CGeometrySet& set, CXmlParser& parser, const char16_t* name,
                                      CSetReadReport& report);

} // namespace detail
} // namespace zeph
