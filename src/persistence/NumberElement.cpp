#include "persistence/NumberElement.h"

#include "persistence/XmlElementReader.h"
#include "platform/NumberText.h"
#include "xml/ParserStep.h"
#include "xml/XmlElementWriter.h"
#include "xml/XmlText.h"

#include <ZephSelection/xml/XmlParser.h>

#include <cstddef>

namespace zeph::detail {

CNumberElementWriter::CNumberElementWriter(const char16_t* name)
    : startTag(u"<%s>", name), endTag(u"</%s>", name) {}

bool CNumberElementWriter::Write(IStream* stream, double value, const WriteOptions& options) const {
    const bool opened = WriteText(stream, startTag);
    bool number = false;
    if (opened) {
        char16_t text[kNumberTextCapacity];
        number =
            WriteText(stream, text, FormatNumber(value, options.numbers, options.changes, text));
    }
    // The end tag is owed once the start tag was attempted, as an element writer owes it.
    const bool closed = WriteText(stream, endTag);
    return number && closed;
}

bool WriteNumberElement(IStream* stream, const char16_t* name, double value) {
    return CNumberElementWriter(name).Write(stream, value);
}

bool ReadNumberElement(CXmlParser* parser, const char16_t* name, double& value) {
    CXmlElementReader reader(parser, name);
    if (!reader.Enter()) {
        return false;
    }
    parser->Next();
    const CXmlNode& text = parser->Current();
    if (text.Type() != XmlNodeText) {
        return false;
    }
    // The view points into the parser's copy of the document, which outlives the node.
    const std::u16string_view contents = text.ContentsView();
    if (!parser->Next() || !reader.AtEnd()) {
        return false;
    }
    value = detail::ParseDouble(contents.data(), contents.data() + contents.size(), nullptr);
    return true;
}

namespace {

constexpr std::size_t kMostNumbersAtOnce = 8;

// The code unit after `name` when the text from `p` starts with `name`, else null. The
// comparison stops at the first difference, so nothing past the text's terminator is read.
const char16_t* AfterName(const char16_t* p, const char16_t* name) noexcept {
    for (; *name != 0; ++p, ++name) {
        if (*p != *name) {
            return nullptr;
        }
    }
    return p;
}

// Reads `count` number elements that follow one another in the text exactly as the writer
// writes them ("<x>12.5</x><y>-3</y>"), from the parser's current start tag, without making a
// node for each start tag and text. Nothing changes unless every element matches: then the
// values are stored and the parser is left where reading them node by node leaves it, just
// past the last end tag. Any other text (white space or anything else between the tags, an
// empty or blank number, a '>' in it, another name) returns false for the node-by-node
// reading to judge.
bool ReadWrittenNumbers(CXmlParser& parser, const CNumberTarget* targets,
                        std::size_t count) noexcept {
    if (count > kMostNumbersAtOnce || !parser.HasCurrent() ||
        parser.Current().Type() != XmlNodeBeginElement) {
        return false;
    }
    double values[kMostNumbersAtOnce];
    const char16_t* p = parser.Current().Start();
    const char16_t* lastEndTag = nullptr;
    for (std::size_t i = 0; i < count; ++i) {
        const char16_t* name = targets[i].name;
        const char16_t* afterName = p[0] == u'<' ? AfterName(p + 1, name) : nullptr;
        if (afterName == nullptr || *afterName != u'>') {
            return false;
        }
        const char16_t* number = afterName + 1;
        // The text node runs to the next '<', '>' or terminator; only a '<' may end it here.
        const char16_t* end = number;
        bool blank = true;
        while (!xmltext::Is(*end, xmltext::RunStops)) {
            blank = blank && xmltext::IsSpace(*end);
            ++end;
        }
        if (end == number || blank || end[0] != u'<' || end[1] != u'/') {
            return false;
        }
        const char16_t* afterEndName = AfterName(end + 2, name);
        if (afterEndName == nullptr || *afterEndName != u'>') {
            return false;
        }
        values[i] = ParseDouble(number, end, nullptr);
        lastEndTag = end;
        p = afterEndName + 1;
    }
    // The last end tag is made current as stepping onto it would make it; the step past it
    // is the one the element reader takes when it leaves the element.
    CParserStep::To(parser, lastEndTag);
    parser.Next();
    for (std::size_t i = 0; i < count; ++i) {
        *targets[i].value = values[i];
    }
    return true;
}

} // namespace

bool ReadNumberElements(CXmlParser* parser, const CNumberTarget* targets, std::size_t count) {
    if (ReadWrittenNumbers(*parser, targets, count)) {
        return true;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (!ReadNumberElement(parser, targets[i].name, *targets[i].value)) {
            return false;
        }
    }
    return true;
}

HRESULT WriteNumberGroup(IStream* stream, const char16_t* name, const CNumberField* fields,
                         std::size_t count, const WriteOptions& options) {
    CXmlElementWriter element(stream, name);
    if (!element.Opened()) {
        return E_OUTOFMEMORY;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (!CNumberElementWriter(fields[i].name).Write(stream, fields[i].value, options)) {
            return E_OUTOFMEMORY;
        }
    }
    return element.Close() ? S_OK : E_OUTOFMEMORY;
}

HRESULT ReadNumberGroup(CXmlParser* parser, const char16_t* name, const CNumberTarget* targets,
                        std::size_t count) {
    CXmlElementReader reader(parser, name);
    if (!reader.Enter()) {
        return E_FAIL;
    }
    parser->Next();
    if (!ReadNumberElements(parser, targets, count)) {
        return E_FAIL;
    }
    return reader.AtEnd() ? S_OK : E_FAIL;
}

} // namespace zeph::detail
