// Runs the pull parser over arbitrary UTF-16 input under every combination of options (a long
// input under none and all), and measures every node class at every position of short inputs,
// calling every accessor of every node and checking that no node reaches outside the text or
// hands out its terminator.
#include <ZephSelection/platform/StatusException.h>
#include <ZephSelection/xml/XmlParser.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace zeph;

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

struct CText {
    const char16_t* first;
    const char16_t* last; // the terminator
};

void RequireInside(CText text, std::u16string_view view) {
    if (view.empty()) {
        return;
    }
    Require(view.data() >= text.first && view.data() + view.size() <= text.last);
}

void RequireNoTerminator(const std::u16string& units) {
    Require(units.find(char16_t{0}) == std::u16string::npos);
}

void VisitAttributes(CText text, CXmlAttributedNode& node) {
    const bool hasAttributes = node.HasAttributes();
    CXmlAttribute& cursor = node.Attributes();
    Require(cursor.Type() == XmlNodeAttribute);
    std::vector<std::u16string> names;
    std::size_t count = 0;
    while (cursor.Next()) {
        Require(hasAttributes);
        RequireInside(text, cursor.NameView());
        RequireInside(text, cursor.ValueView());
        Require(cursor.Name() == cursor.NameView());
        Require(cursor.Value() == cursor.ValueView());
        names.push_back(cursor.Name());
        Require(++count <= static_cast<std::size_t>(text.last - text.first));
    }
    Require(!cursor.Next());
    for (const std::u16string& name : names) {
        std::u16string value = u"?";
        std::u16string_view view;
        Require(node.GetAttribute(name.c_str(), value));
        Require(node.GetAttribute(name.c_str(), view));
        Require(value == view);
    }
    std::u16string value = u"kept";
    if (!node.GetAttribute(u"xy", value)) {
        Require(value == u"kept");
    }
}

void Visit(CText text, CXmlNode& node) {
    RequireInside(text, node.ContentsView());
    const std::u16string contents = node.Contents();
    RequireNoTerminator(contents);
    Require(contents == node.ContentsView());
    switch (node.Type()) {
    case XmlNodeText:
        static_cast<void>(static_cast<CXmlTextElement&>(node).IsWhitespace());
        break;
    case XmlNodeBeginElement: {
        auto& tag = static_cast<CXmlBeginElement&>(node);
        RequireInside(text, tag.NameView());
        Require(tag.Name() == tag.NameView());
        static_cast<void>(tag.IsEmpty());
        VisitAttributes(text, tag);
        break;
    }
    case XmlNodeEndElement: {
        auto& tag = static_cast<CXmlEndElement&>(node);
        RequireInside(text, tag.NameView());
        Require(tag.Name() == tag.NameView());
        break;
    }
    case XmlNodeComment: {
        auto& comment = static_cast<CXmlComment&>(node);
        if (comment.Length() >= 7) {
            RequireNoTerminator(comment.Text());
        } else {
            try {
                static_cast<void>(comment.Text());
                Require(false);
            } catch (const CStatusException& e) {
                Require(e.Status() == E_INVALIDARG);
            }
        }
        break;
    }
    case XmlNodeProcessingInstruction: {
        auto& instruction = static_cast<CXmlProcessingInstruction&>(node);
        RequireInside(text, instruction.NameView());
        Require(instruction.Name() == instruction.NameView());
        Require(instruction.IsXml() == (instruction.NameView() == u"xml"));
        VisitAttributes(text, instruction);
        break;
    }
    default:
        Require(false);
    }
}

void Walk(const std::u16string& document, std::uint32_t options) {
    CXmlParser parser(document.c_str());
    parser.SetOptions(options);
    // The parser's copy ends at the input's first zero.
    const std::size_t size = std::u16string_view(document.c_str()).size();
    std::int32_t previous = -1;
    std::size_t steps = 0;
    while (parser.Next()) {
        Require(parser.HasCurrent());
        Require(parser.Position() > previous);
        Require(static_cast<std::size_t>(parser.Position()) < size);
        previous = parser.Position();
        CXmlNode& node = parser.Current();
        const CText text{node.Start() - (parser.Position() + 1 - node.Length()),
                         node.Start() - (parser.Position() + 1 - node.Length()) + size};
        Visit(text, node);
        Require(++steps <= size);
    }
    Require(!parser.Next());
    Require(parser.HasCurrent() == (size != 0));
}

// Measures one node of kind `Node` at `at`, as a host may, and checks it stays in the text.
template <typename Node>
void MeasureAt(const CText& text, std::int32_t at) {
    std::int32_t position = at;
    Node node(text.first, position);
    Require(position >= at && position <= static_cast<std::int32_t>(text.last - text.first));
    Visit(text, node);
}

// The measuring constructors, called at every position as a host may call them.
void MeasureEverywhere(const std::u16string& document) {
    const char16_t* first = document.c_str();
    const std::int32_t size = static_cast<std::int32_t>(std::u16string_view(first).size());
    const CText text{first, first + size};
    for (std::int32_t i = 0; i <= size; ++i) {
        MeasureAt<CXmlTextElement>(text, i);
        MeasureAt<CXmlBeginElement>(text, i);
        MeasureAt<CXmlEndElement>(text, i);
        MeasureAt<CXmlComment>(text, i);
        MeasureAt<CXmlProcessingInstruction>(text, i);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::u16string document(size / 2, u'\0');
    for (std::size_t i = 0; i < document.size(); ++i) {
        document[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    }
    // Long inputs are walked with no option and with every option only, so that they cost
    // about as much as the short ones walked with each combination.
    const std::uint32_t step = document.size() <= 4096 ? 1 : 7;
    for (std::uint32_t options = 0; options < 8; options += step) {
        Walk(document, options);
    }
    if (document.size() <= 256) {
        MeasureEverywhere(document);
    }
    return 0;
}
