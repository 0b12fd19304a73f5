/*
 * Compares the library's IDL source with the type library description that the code loads from its
 * in-memory image, so that the two cannot drift apart unnoticed. CIdlParser reads the source into
 * plain CIdl structures, which the first test walks in step with the loaded description, by
 * position for interfaces, members and parameters. Text the parser does not expect raises an
 * exception, which fails the test. A second test checks how the interface identifiers are derived
 * from the library's.
 */
#include "module/TypeLibraryDescription.h"

#include <ZephSelection/runtime/TypeLibrary.h>

#include "support/RecordingStream.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace zeph {
namespace {

using test::Narrow;
using test::Widen;

// The part of the interface definition language that the library's IDL source uses:
// attribute lists, interfaces with members and parameters, and the library block.
struct CIdlAttributes {
    // An attribute that is repeated within one list keeps its last argument.
    std::map<std::string, std::string> values; // name -> argument text ("" when none)
    bool Has(const std::string& name) const { return values.count(name) != 0; }
    // An absent attribute and one without argument both give an empty string, so flags such as
    // "dual" have to be tested with Has().
    std::string Get(const std::string& name) const {
        const auto found = values.find(name);
        return found != values.end() ? found->second : std::string();
    }
};

struct CIdlParameter {
    CIdlAttributes attributes;
    // One identifier followed directly by its stars, whatever the spacing in the source:
    // "IOvMember * *" is kept as "IOvMember**", so that it can be compared with
    // ParameterTypeText().
    std::string type;
    std::string name;
};

struct CIdlMember {
    CIdlAttributes attributes;
    std::string result;
    std::string name;
    std::vector<CIdlParameter> parameters;
};

struct CIdlInterface {
    CIdlAttributes attributes;
    std::string name;
    std::string base;
    // Kept in source order, because the test pairs members with functions by index.
    std::vector<CIdlMember> members;
};

struct CIdlLibrary {
    CIdlAttributes attributes;
    std::string name;
    // Names in the order of the library block. The order has to be kept here, since the map below
    // sorts interfaces by name.
    std::vector<std::string> contents;
    std::map<std::string, CIdlInterface> interfaces;
};

// A recursive descent parser without a separate token pass: each method consumes its construct
// from the shared position or throws through Fail(). An object is meant for one Parse() call, as
// the position is never set back.
class CIdlParser {
public:
    explicit CIdlParser(std::string idl) : text(std::move(idl)) {}

    CIdlLibrary Parse() {
        CIdlLibrary library;
        while (!AtEnd()) {
            // Import lines are read past without being recorded. Accept() matches whole words, so
            // this does not take the beginning of "importlib".
            if (Accept("import")) {
                String();
                Expect(";");
                continue;
            }
            // The attribute list stands before the keyword, so it is read before it is known
            // whether an interface or the library follows, and is attached afterwards.
            const CIdlAttributes attributes = Attributes();
            if (Accept("interface")) {
                CIdlInterface parsed = Interface();
                parsed.attributes = attributes;
                library.interfaces[parsed.name] = parsed;
            } else if (Accept("library")) {
                library.attributes = attributes;
                library.name = Identifier();
                Expect("{");
                while (!Accept("}")) {
                    // The library block may hold importlib lines, which are dropped, and
                    // references to interfaces by name. The interfaces themselves are parsed where
                    // they are declared, outside the block.
                    if (Accept("importlib")) {
                        Expect("(");
                        String();
                        Expect(")");
                    } else {
                        Expect("interface");
                        library.contents.push_back(Identifier());
                    }
                    Expect(";");
                }
                Expect(";");
            } else {
                Fail("a declaration");
            }
        }
        return library;
    }

private:
    // Starts after the "interface" keyword. A base is mandatory, and a result or parameter type
    // must be a single identifier; a type of two words would have its second word taken as the
    // name and fail at the next token.
    CIdlInterface Interface() {
        CIdlInterface parsed;
        parsed.name = Identifier();
        Expect(":");
        parsed.base = Identifier();
        Expect("{");
        while (!Accept("}")) {
            CIdlMember member;
            member.attributes = Attributes();
            member.result = Identifier();
            member.name = Identifier();
            Expect("(");
            // An empty parameter list is handled first, because the loop below reads at least one
            // parameter.
            if (!Accept(")")) {
                do {
                    CIdlParameter parameter;
                    parameter.attributes = Attributes();
                    parameter.type = Identifier();
                    while (Accept("*")) {
                        parameter.type += '*';
                    }
                    parameter.name = Identifier();
                    member.parameters.push_back(parameter);
                } while (Accept(","));
                Expect(")");
            }
            Expect(";");
            parsed.members.push_back(member);
        }
        Expect(";");
        return parsed;
    }

    // The list is optional: without an opening bracket nothing but space is consumed and the
    // result is empty.
    CIdlAttributes Attributes() {
        CIdlAttributes attributes;
        if (!Accept("[")) {
            return attributes;
        }
        do {
            const std::string name = Identifier();
            std::string argument;
            // Peek() looks at the exact position, so space before an argument has to be skipped
            // first.
            SkipSpace();
            if (Peek() == '(') {
                ++at;
                // The argument is taken as raw text up to the first closing parenthesis, even if
                // that one stands inside quotes.
                const std::size_t close = text.find(')', at);
                if (close == std::string::npos) {
                    Fail(")");
                }
                argument = text.substr(at, close - at);
                at = close + 1;
                // Quoted text is stored without its quotes: "abc" has 5 characters, of which the 3
                // from index 1 are kept. Unquoted arguments such as numbers stay as written.
                if (argument.size() >= 2 && argument.front() == '"') {
                    argument = argument.substr(1, argument.size() - 2);
                }
            }
            attributes.values[name] = argument;
        } while (Accept(","));
        Expect("]");
        return attributes;
    }

    // Loops because space and comments can alternate; it returns only when neither is found at the
    // position. An unterminated comment moves the position to the end of the text.
    void SkipSpace() {
        for (;;) {
            while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) {
                ++at;
            }
            if (text.compare(at, 2, "//") == 0) {
                // Stops on the line break itself, which the next round skips as space.
                at = text.find('\n', at);
                at = at == std::string::npos ? text.size() : at;
            } else if (text.compare(at, 2, "/*") == 0) {
                at = text.find("*/", at);
                at = at == std::string::npos ? text.size() : at + 2;
            } else {
                return;
            }
        }
    }
    bool AtEnd() {
        SkipSpace();
        return at >= text.size();
    }
    // The null character at the end of the text lets callers compare without a range check.
    char Peek() { return at < text.size() ? text[at] : '\0'; }
    // Consumes the token only on a match; leading space is skipped either way. This lets Parse()
    // try one keyword after another at the same place.
    bool Accept(const std::string& token) {
        SkipSpace();
        if (text.compare(at, token.size(), token) != 0) {
            return false;
        }
        // A token that starts with a letter must end at a word boundary: "import" is refused at
        // "importlib" because an "l" follows. Punctuation needs no such check.
        const bool word = std::isalpha(static_cast<unsigned char>(token[0])) != 0;
        const std::size_t next = at + token.size();
        if (word && next < text.size() &&
            (std::isalnum(static_cast<unsigned char>(text[next])) || text[next] == '_')) {
            return false;
        }
        at = next;
        return true;
    }
    void Expect(const std::string& token) {
        if (!Accept(token)) {
            Fail("\"" + token + "\"");
        }
    }
    // Accepts letters, digits and underscores in any order, so a leading digit is not refused; an
    // empty run is an error.
    std::string Identifier() {
        SkipSpace();
        const std::size_t start = at;
        while (at < text.size() &&
               (std::isalnum(static_cast<unsigned char>(text[at])) || text[at] == '_')) {
            ++at;
        }
        if (start == at) {
            Fail("an identifier");
        }
        return text.substr(start, at - start);
    }
    // Returns the text between the quotes, with no treatment of escape sequences. Parse() calls it
    // just to move past file names.
    std::string String() {
        SkipSpace();
        if (Peek() != '"') {
            Fail("a string");
        }
        const std::size_t close = text.find('"', at + 1);
        std::string value = text.substr(at + 1, close - at - 1);
        at = close + 1;
        return value;
    }
    // Being noreturn, it lets callers go on without a return value of their own. The offset in the
    // message is the position where parsing stopped.
    [[noreturn]] void Fail(const std::string& wanted) {
        throw std::runtime_error("IDL: expected " + wanted + " at offset " + std::to_string(at));
    }

    std::string text;
    // Offset of the next unread character. It must not exceed the text's size, since compare()
    // throws for a start beyond the end.
    std::size_t at = 0;
};

// Drops the first and last characters, the braces, because the IDL writes identifiers without
// them. The strings are compared exactly, so the IDL must use the same letter case as GuidText().
std::string Uuid(const GUID& guid) {
    const std::string text = Narrow(GuidText(guid));
    return text.substr(1, text.size() - 2);
}

CIdlLibrary ParseIdl() {
    // A file that cannot be opened gives empty text, which parses to an empty library; the
    // comparisons in the test then fail rather than pass.
    std::ifstream in(ZEPH_IDL_FILE);
    return CIdlParser(std::string(std::istreambuf_iterator<char>(in), {})).Parse();
}

TEST(TypeLibraryDescriptionTest, IdlSourceDescribesTheSameLibrary) {
    const CIdlLibrary idl = ParseIdl();
    CTypeLibrary library;
    const auto image = detail::ZephSelectionTypeLibraryImage();
    ASSERT_EQ(LoadTypeLibraryFromMemory(image.data(), image.size(), library), S_OK);

    EXPECT_EQ(Widen(idl.name), library.name);
    EXPECT_EQ(idl.attributes.Get("uuid"), Uuid(library.guid));
    // Compared as text, so the source must spell out both parts, as in "1.0".
    EXPECT_EQ(idl.attributes.Get("version"),
              std::to_string(library.majorVersion) + "." + std::to_string(library.minorVersion));
    // Base 0 lets the source write the locale in decimal or, with 0x, in hexadecimal. A missing
    // attribute makes the conversion throw, which fails the test.
    EXPECT_EQ(std::stoul(idl.attributes.Get("lcid"), nullptr, 0), library.locale);
    EXPECT_EQ(Widen(idl.attributes.Get("helpstring")), library.helpString);

    ASSERT_EQ(idl.contents.size(), library.types.size());
    for (std::size_t t = 0; t < library.types.size(); ++t) {
        const CTypeDescription& type = library.types[t];
        SCOPED_TRACE(Narrow(type.name));
        ASSERT_EQ(Widen(idl.contents[t]), type.name);
        // at() throws when the library block names an interface that the source does not declare.
        const CIdlInterface& declared = idl.interfaces.at(idl.contents[t]);
        EXPECT_EQ(declared.attributes.Get("uuid"), Uuid(type.guid));
        EXPECT_EQ(declared.attributes.Has("dual"), (type.flags & TypeFlagDual) != 0);
        EXPECT_EQ(declared.attributes.Has("oleautomation"),
                  (type.flags & TypeFlagOleAutomation) != 0);
        EXPECT_EQ(Widen(declared.attributes.Get("helpstring")), type.docString);
        EXPECT_EQ(Widen(declared.base), type.baseName);

        ASSERT_EQ(declared.members.size(), type.functions.size());
        for (std::size_t f = 0; f < type.functions.size(); ++f) {
            const CFunctionDescription& function = type.functions[f];
            const CIdlMember& member = declared.members[f];
            SCOPED_TRACE(Narrow(function.name));
            EXPECT_EQ(Widen(member.name), function.name);
            EXPECT_EQ(member.result, "HRESULT");
            const std::string id = member.attributes.Get("id");
            // The enumerator's id is written by its symbolic name, which the parser leaves as
            // text; the other ids are converted as numbers, and the conversion is not attempted
            // for the symbolic one.
            EXPECT_EQ(id == "DISPID_NEWENUM" ? DISPID_NEWENUM : std::stoi(id), function.memberId);
            EXPECT_EQ(member.attributes.Has("propget"), function.invokeKind == InvokePropertyGet);
            EXPECT_EQ(member.attributes.Has("restricted"),
                      (function.flags & FunctionFlagRestricted) != 0);
            EXPECT_EQ(member.attributes.Has("hidden"), (function.flags & FunctionFlagHidden) != 0);
            EXPECT_EQ(Widen(member.attributes.Get("helpstring")), function.helpString);
            // Only whether a help context is given is compared, not its number.
            EXPECT_EQ(member.attributes.Has("helpcontext"), function.helpContext != 0);

            ASSERT_EQ(member.parameters.size(), function.parameters.size());
            for (std::size_t p = 0; p < function.parameters.size(); ++p) {
                const CParameterDescription& parameter = function.parameters[p];
                const CIdlParameter& written = member.parameters[p];
                SCOPED_TRACE(Narrow(parameter.name));
                EXPECT_EQ(Widen(written.name), parameter.name);
                // The written type with its stars must equal the text the library composes for the
                // parameter, so pointer levels and referenced interfaces are covered together.
                EXPECT_EQ(Widen(written.type), library.ParameterTypeText(parameter));
                EXPECT_EQ(written.attributes.Has("in"), (parameter.flags & ParameterFlagIn) != 0);
                EXPECT_EQ(written.attributes.Has("out"), (parameter.flags & ParameterFlagOut) != 0);
                EXPECT_EQ(written.attributes.Has("retval"),
                          (parameter.flags & ParameterFlagRetval) != 0);
            }
        }
    }
}

// The interface identifiers are the library's with 0x1000 and 0x1001 added to the first group,
// which this test pins down.
TEST(TypeLibraryDescriptionTest, IdentifiersShareAllButTheFirstGroup) {
    const GUID& library = detail::kZephSelectionLibraryId;
    for (const auto& [name, id, offset] :
         {std::tuple{"IOvSet", detail::kIOvSetId, 0x1000u},
          std::tuple{"IOvMember", detail::kIOvMemberId, 0x1001u}}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(id.Data1, library.Data1 + offset);
        // The first group, already checked, is overwritten with the library's in a copy, so that
        // one comparison covers the remaining groups.
        GUID rest = id;
        rest.Data1 = library.Data1;
        EXPECT_EQ(rest, library);
    }
}

} // namespace
} // namespace zeph
