#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zeph::test {

/// What libxml2's checker made of one document.
struct CXmlLintVerdict {
    /// True when `xmllint --noout` accepted the document.
    bool wellFormed = false;
    /// What it printed on standard error.
    std::string message;
};

/// Whether the checker `xmllint` (Debian's libxml2-utils) can be run here.
bool XmlLintPresent();

/// Converts `document`, UTF-16LE bytes as the library writes them, to UTF-8 and has
/// `xmllint --noout` check it, in a temporary folder of its own. Empty when the checker could
/// not be run at all.
std::optional<CXmlLintVerdict> CheckWithXmlLint(const std::vector<unsigned char>& document);

} // namespace zeph::test
