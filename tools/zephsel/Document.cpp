#include "Document.h"

#include "DocumentFile.h"
#include "Text.h"
#include "ToolError.h"

#include <ZephSelection/platform/MemoryStream.h>
#include <ZephSelection/shapes/GeometryMemberObject.h>
#include <ZephSelection/xml/XmlParser.h>

#include <cstddef>

namespace zephsel {

namespace {

using zeph::CXmlNode;
using zeph::CXmlParser;

// A parser that knows where its nodes start. The first node starts at code unit 0 of the
// parser's own copy of the text, and every later node points into that same copy.
class CLocatingParser {
public:
    explicit CLocatingParser(const std::u16string& text) : parser(text.c_str()) {
        if (parser.Next()) {
            base = parser.Current().Start();
            onNode = true;
        }
    }

    CXmlParser& Parser() { return parser; }
    bool OnNode() const { return onNode; }
    const CXmlNode& Node() { return parser.Current(); }

    // Where the current node starts in the text.
    std::size_t Offset() { return static_cast<std::size_t>(parser.Current().Start() - base); }

    bool Next() { return onNode = parser.Next(); }

    // After a library reader has moved the parser itself, the caller tells whether the
    // current node is one still to be looked at.
    void SetOnNode(bool value) { onNode = value; }

private:
    CXmlParser parser;
    const char16_t* base = nullptr;
    bool onNode = false;
};

// Nodes that may surround the set element without being part of the selection.
bool IsIgnorable(const CXmlNode& node) {
    switch (node.Type()) {
    case zeph::XmlNodeText:
        return static_cast<const zeph::CXmlTextElement&>(node).IsWhitespace();
    case zeph::XmlNodeComment:
    case zeph::XmlNodeProcessingInstruction:
        return true;
    default:
        return false;
    }
}

// Moves `parser` onto the set element's start tag, passing over what may stand before it.
void FindSetElement(CLocatingParser& parser, const std::string& path, std::size_t lead) {
    while (parser.OnNode() && parser.Node().Type() != zeph::XmlNodeBeginElement) {
        if (!IsIgnorable(parser.Node())) {
            throw DocumentError(DisplayName(path) + ": text before the set element at code unit " +
                                std::to_string(parser.Offset() + lead));
        }
        parser.Next();
    }
    if (!parser.OnNode()) {
        throw DocumentError(DisplayName(path) + " holds no set element");
    }
}

// Moves `parser` from a start tag onto the end tag that closes it, counting the start and end
// tags in between; an empty-element tag closes itself. Returns false when the text ends first.
// Adds the number of the element's own child elements to `children` when it is given.
// A library reader that stops on an element's last node at the end of the text looks just like
// one that stepped onto a node after it, so this walk is what tells the two apart.
bool SkipElement(CLocatingParser& parser, long* children = nullptr) {
    long depth = 0;
    do {
        const CXmlNode& node = parser.Node();
        if (node.Type() == zeph::XmlNodeBeginElement && depth == 1 && children != nullptr) {
            ++*children;
        }
        if (node.Type() == zeph::XmlNodeBeginElement &&
            !static_cast<const zeph::CXmlBeginElement&>(node).IsEmpty()) {
            ++depth;
        } else if (node.Type() == zeph::XmlNodeEndElement) {
            --depth;
        }
        if (depth <= 0) {
            return true;
        }
    } while (parser.Next());
    return false;
}

// Walks the set's children as the set reader does, to find where it gave up: the reader
// itself leaves the parser past the set's end tag, which says nothing about the fault.
std::string LocateRefusal(const std::u16string& text, const std::string& path, std::size_t lead) {
    CLocatingParser parser(text);
    FindSetElement(parser, path, lead);
    CLocatingParser structure(text);
    FindSetElement(structure, path, lead);
    const auto at = [lead](std::size_t offset) {
        return "code unit " + std::to_string(offset + lead);
    };
    parser.Next();
    structure.Next();
    for (long member = 1; parser.OnNode(); ++member) {
        const std::size_t start = parser.Offset();
        const CXmlNode& node = parser.Node();
        if (node.Type() == zeph::XmlNodeEndElement) {
            return at(start) + ", an end tag that does not close the set";
        }
        if (node.Type() != zeph::XmlNodeBeginElement) {
            return at(start) + ", where member " + std::to_string(member) +
                   " should start but the document holds text, a comment or a declaration";
        }
        const std::string element =
            Utf8(static_cast<const zeph::CXmlBeginElement&>(node).NameView());
        zeph::CGeometryMemberObject* shape = nullptr;
        const zeph::HRESULT status =
            zeph::CGeometryMemberObject::CanDeserialize(&parser.Parser(), &shape);
        delete shape;
        if (status == zeph::E_UNEXPECTED) {
            return at(start) + ", member " + std::to_string(member) + ": '" + element +
                   "' is not a shape element";
        }
        if (zeph::FAILED(status)) {
            return at(start) + ", in member " + std::to_string(member) + " (a '" + element +
                   "' element)";
        }
        // The shape reader stepped past the shape's end tag, or stayed on it at the end of the
        // text; the structure walk, kept on the same member, says which. Where the two part
        // ways the walk stops rather than read a node twice.
        parser.SetOnNode(SkipElement(structure) && structure.Next() &&
                         parser.Offset() == structure.Offset());
    }
    return "the end of the document, before the set element's end tag";
}

} // namespace

std::u16string LoadGeometrySet(const std::string& path, zeph::CGeometrySet& set,
                               long* memberElements) {
    const DocumentText document = DecodeDocument(ReadFileBytes(path), path);
    CLocatingParser parser(document.text);
    FindSetElement(parser, path, document.leadingUnits);
    const std::u16string name = static_cast<const zeph::CXmlBeginElement&>(parser.Node()).Name();
    const zeph::HRESULT status = set.Deserialize(&parser.Parser(), name.c_str());
    if (zeph::FAILED(status)) {
        throw DocumentError(DisplayName(path) + ": the library refused the document with " +
                            StatusText(status) + "; reading stopped at " +
                            LocateRefusal(document.text, path, document.leadingUnits));
    }
    CLocatingParser rest(document.text);
    FindSetElement(rest, path, document.leadingUnits);
    long elements = 0;
    const bool closed = SkipElement(rest, &elements);
    if (memberElements != nullptr) {
        *memberElements = elements;
    }
    if (closed) {
        while (rest.Next()) {
            if (!IsIgnorable(rest.Node())) {
                throw DocumentError(DisplayName(path) + ": more content after the set element at " +
                                    "code unit " +
                                    std::to_string(rest.Offset() + document.leadingUnits));
            }
        }
    }
    return name;
}

void SaveGeometrySet(const zeph::CGeometrySet& set, const std::u16string& name,
                     const std::string& path) {
    zeph::CMemoryStream stream;
    const zeph::HRESULT status = set.Serialize(&stream, name.c_str());
    if (zeph::FAILED(status)) {
        throw DocumentError("the library could not write the document: " + StatusText(status));
    }
    WriteFileBytes(path, stream.Bytes());
}

} // namespace zephsel
