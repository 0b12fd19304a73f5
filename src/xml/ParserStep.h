#pragma once

#include <ZephSelection/xml/XmlParser.h>

#include <cstdint>

namespace zeph::detail {

/// Lets a reader that has matched a run of nodes in the parser's text by itself step over
/// them at once, rather than have each one measured.
class CParserStep {
public:
    /// Makes the node that begins at `at` current, exactly as `Next` makes it after a node that
    /// ends just before `at`, and returns what that `Next` returns. `at` must point into the
    /// parser's text after its current position, and every node skipped must be one that the
    /// parser's options do not pass over: the parser then stands as if each had been stepped
    /// through.
    static bool To(CXmlParser& parser, const char16_t* at) noexcept {
        parser.position = static_cast<std::int32_t>(at - parser.text.data()) - 1;
        return parser.Next();
    }
};

} // namespace zeph::detail
