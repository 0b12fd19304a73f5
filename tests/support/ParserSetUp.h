#pragma once

#include <ZephSelection/xml/XmlParser.h>

#include "support/RecordingStream.h"

#include <memory>
#include <string>

namespace zeph::test {

/// A parser over `document` (ASCII), already on its first node. The parser keeps its own copy
/// of the text.
inline std::unique_ptr<CXmlParser> ParserOn(const std::string& document) {
    const std::u16string text = Widen(document);
    auto parser = std::make_unique<CXmlParser>(text.c_str());
    parser->Next();
    return parser;
}

} // namespace zeph::test
