#include <ZephSelection/document/SelectionDocument.h>
#include <ZephSelection/platform/MemoryStream.h>
#include <ZephSelection/platform/Utf8.h>
#include <ZephSelection/sets/GeometrySet.h>
#include <ZephSelection/xml/XmlParser.h>

#include "document/GeometrySetReading.h"
#include "platform/InvalidArgument.h"
#include "platform/OpenFile.h"
#include "xml/XmlName.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <string_view>
#include <system_error>
#include <utility>

namespace zeph {

namespace {

using detail::SetReadFault;

CSelectionDocumentResult Failure(HRESULT status, SelectionDocumentPart part, std::string reason,
                                 std::size_t stoppedAt = 0) {
    CSelectionDocumentResult result;
    result.status = status;
    result.part = part;
    result.stoppedAt = stoppedAt;
    result.reason = std::move(reason);
    return result;
}

std::string Number(std::size_t value) {
    return std::to_string(value);
}

// A character as a reason shows it: printable ASCII quoted beside its code, else the code.
std::string CharacterName(char32_t c) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    if (c > 0x20 && c < 0x7F) {
        return std::string("'") + static_cast<char>(c) + "' (" + code + ")";
    }
    return code;
}

// Why `name` cannot name the set element, or empty when it can: the element's name must be an
// XML name for any XML reader to take the document, and a name without ':' for none of them
// to read a namespace prefix into it.
std::string SetNameFault(std::u16string_view name) {
    const detail::CXmlNameCheck check = detail::CheckXmlName(name);
    const std::string subject = "'" + Utf8FromUtf16(name) + "' cannot name the set element: ";
    const std::string at = " at code unit " + Number(check.at);
    switch (check.fault) {
    case detail::XmlNameFault::None:
        return {};
    case detail::XmlNameFault::Empty:
        return "an empty name cannot name the set element: an XML name has a character at least";
    case detail::XmlNameFault::BadStart:
        return subject + "its first character, " + CharacterName(check.character) +
               ", cannot start an XML name";
    case detail::XmlNameFault::BadCharacter:
        return subject + CharacterName(check.character) + at +
               (check.character == U':' ? " cannot stand in it: a set name takes no namespace "
                                          "prefix"
                                        : " cannot stand in an XML name");
    case detail::XmlNameFault::UnpairedSurrogate:
        return subject + CharacterName(check.character) + at +
               " is a surrogate without its partner";
    }
    return {};
}

// Whether `bytes` are markup in UTF-8 or ASCII: the UTF-8 byte-order mark, or '<' and a
// printable ASCII byte after ASCII white space. UTF-16LE markup has a zero byte after its '<'
// and after each white-space character, and a first code unit whose low byte is '<' but whose
// high byte is not zero never starts a set, so no document that would load is taken for one.
bool IsUtf8Markup(const unsigned char* bytes, std::size_t count) noexcept {
    if (count >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        return true;
    }
    std::size_t i = 0;
    while (i < count &&
           (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n')) {
        ++i;
    }
    return i + 1 < count && bytes[i] == '<' && bytes[i + 1] > 0x20 && bytes[i + 1] < 0x7F;
}

// The code units of a document read from bytes, in storage that nothing clears first, so that
// each page is touched once, by the bytes written into it; a zero code unit ends the text.
class CDocumentUnits {
public:
    // Room for `room` code units and the zero after them.
    explicit CDocumentUnits(std::size_t room) : units(new char16_t[room + 1]), capacity(room) {}

    char16_t* Data() noexcept { return units.get(); }
    std::size_t Capacity() const noexcept { return capacity; }

    // Room for `newCapacity` code units, the first `kept` of them kept.
    void Grow(std::size_t newCapacity, std::size_t kept) {
        std::unique_ptr<char16_t[]> grown(new char16_t[newCapacity + 1]);
        std::memcpy(grown.get(), units.get(), kept * sizeof(char16_t));
        units = std::move(grown);
        capacity = newCapacity;
    }

    // The text of the first `byteCount` bytes, ended by a zero code unit; an odd last byte
    // stands in a code unit whose other byte is zero.
    std::u16string_view Finish(std::size_t byteCount) noexcept {
        const std::size_t count = (byteCount + 1) / 2;
        if (byteCount % 2 != 0) {
            reinterpret_cast<unsigned char*>(units.get())[byteCount] = 0;
        }
        units[count] = 0;
        return {units.get(), count};
    }

private:
    std::unique_ptr<char16_t[]> units;
    std::size_t capacity;
};

// Passes over a little-endian byte-order mark at the start of `text` (`lead` 1, else 0) and
// refuses the big-endian one.
bool JudgeMark(std::u16string_view text, std::size_t& lead, CSelectionDocumentResult& failure) {
    lead = !text.empty() && text.front() == 0xFEFF ? 1 : 0;
    if (!text.empty() && text.front() == 0xFFFE) {
        failure = Failure(E_INVALIDARG, SelectionDocumentPart::Encoding,
                          "the document starts with a big-endian byte-order mark: documents "
                          "are UTF-16LE");
        return false;
    }
    return true;
}

// The refusal of UTF-8 markup.
CSelectionDocumentResult Utf8Failure() {
    CSelectionDocumentResult failure =
        Failure(E_INVALIDARG, SelectionDocumentPart::Encoding,
                "the document is UTF-8 text: documents are UTF-16LE, two bytes per code unit");
    failure.utf8 = true;
    return failure;
}

// Whether the first `count` bytes of a file can begin a document: after an optional
// byte-order mark, a document starts with '<' or white space. Too few bytes to tell are left
// for the whole text's judgement.
bool MayBeginDocument(const unsigned char* bytes, std::size_t count) noexcept {
    std::size_t at = count >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE ? 2 : 0;
    if (count - at < 2) {
        return true;
    }
    const unsigned unit = bytes[at] | (static_cast<unsigned>(bytes[at + 1]) << 8);
    return unit == '<' || unit == ' ' || unit == '\t' || unit == '\r' || unit == '\n';
}

// Judges the code units of a whole file held at `units` (read in the machine's byte order from
// `byteCount` bytes): refuses UTF-8 markup, an odd byte count and the big-endian byte-order
// mark; `lead` becomes 1 past the little-endian one. Works in place, so the file's bytes and
// the decoded text are one buffer; zero code units are left for the parser to find.
bool JudgeUnits(char16_t* units, std::size_t byteCount, std::size_t& lead,
                CSelectionDocumentResult& failure) {
    if (IsUtf8Markup(reinterpret_cast<const unsigned char*>(units), byteCount)) {
        failure = Utf8Failure();
        return false;
    }
    if (byteCount % 2 != 0) {
        failure = Failure(E_INVALIDARG, SelectionDocumentPart::Encoding,
                          "the document holds an odd number of bytes (" + Number(byteCount) +
                              "): a UTF-16LE document has two bytes per code unit");
        return false;
    }
    const std::u16string_view text(units, byteCount / 2);
    if constexpr (std::endian::native == std::endian::big) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            units[i] = static_cast<char16_t>((units[i] >> 8) | (units[i] << 8));
        }
    }
    return JudgeMark(text, lead, failure);
}

bool EndsTag(const char16_t* start, std::size_t length) {
    return length > 0 && start[length - 1] == u'>';
}

// What may stand around the set element: white space, and comments, declarations and
// processing instructions that end with their ">".
enum class Around { Ignorable, Content, Unterminated };

Around Judge(const CXmlNode& node) {
    switch (node.Type()) {
    case XmlNodeText:
        return static_cast<const CXmlTextElement&>(node).IsWhitespace() ? Around::Ignorable
                                                                        : Around::Content;
    case XmlNodeComment:
    case XmlNodeProcessingInstruction:
        return EndsTag(node.Start(), static_cast<std::size_t>(node.Length()))
                   ? Around::Ignorable
                   : Around::Unterminated;
    default:
        return Around::Content;
    }
}

std::string ConstructName(const CXmlNode& node) {
    if (node.Type() == XmlNodeProcessingInstruction) {
        return "processing instruction";
    }
    const std::u16string_view text(node.Start(), static_cast<std::size_t>(node.Length()));
    return text.starts_with(u"<!--") ? "comment" : "declaration";
}

std::string SetReason(const detail::CSetReadReport& report, HRESULT status) {
    const std::string member = "member " + Number(report.member);
    switch (report.fault) {
    case SetReadFault::NotAStartTag:
        return "where " + member +
               " should start but the document holds text, a comment or a declaration";
    case SetReadFault::StrayEndTag:
        return "an end tag that does not close the set, where " + member + " should start";
    case SetReadFault::Unclaimed:
        return member + ": '" + Utf8FromUtf16(report.element) + "' is not a shape element";
    case SetReadFault::Shape:
        return "in " + member + " (a '" + Utf8FromUtf16(report.element) + "' element): " +
               (status == E_OUTOFMEMORY ? "there is no room for its points"
                                        : "the element is malformed");
    case SetReadFault::EndOfText:
    case SetReadFault::None:
        break;
    }
    return "the end of the document, before the set element's end tag";
}

// Reads the set element of the document `text`, from the code unit `lead` on, into `set`; a
// zero code unit follows `text`. The parser reads `text` in place, so the document is held
// once; it stops at a zero code unit, which is refused here.
CSelectionDocumentResult LoadText(std::u16string_view text, std::size_t lead, CGeometrySet& set) {
    CXmlParser parser = CXmlParser::InPlace(text.data() + lead, text.size() - lead);
    const char16_t* base = parser.Text().data();
    const std::size_t size = parser.Text().size();
    if (lead + size != text.size()) {
        const std::size_t unit = lead + size;
        return Failure(E_INVALIDARG, SelectionDocumentPart::Encoding,
                       "the document holds a zero code unit at code unit " + Number(unit) +
                           " (byte " + Number(unit * 2) + ")",
                       unit);
    }
    const auto at = [&](const char16_t* p) { return lead + static_cast<std::size_t>(p - base); };

    bool onNode = parser.Next();
    while (onNode && parser.Current().Type() != XmlNodeBeginElement) {
        if (Judge(parser.Current()) == Around::Content) {
            const std::size_t offset = at(parser.Current().Start());
            return Failure(E_INVALIDARG, SelectionDocumentPart::BeforeSet,
                           "text before the set element at code unit " + Number(offset), offset);
        }
        onNode = parser.Next();
    }
    if (!onNode) {
        return Failure(E_FAIL, SelectionDocumentPart::BeforeSet,
                       "the document holds no set element", lead + size);
    }

    CSelectionDocumentResult result;
    result.name = static_cast<const CXmlBeginElement&>(parser.Current()).Name();
    detail::CSetReadReport report;
    const HRESULT status = detail::ReadGeometrySet(set, parser, result.name.c_str(), report);
    result.dropped = report.dropped;
    if (FAILED(status)) {
        result.status = status;
        result.part = SelectionDocumentPart::Set;
        result.member = report.member;
        result.stoppedAt = report.node != nullptr ? at(report.node) : lead + size;
        result.reason = SetReason(report, status);
        return result;
    }
    if (!EndsTag(report.lastNode, report.lastNodeLength)) {
        result.status = E_INVALIDARG;
        result.part = SelectionDocumentPart::Set;
        result.stoppedAt = at(report.lastNode);
        result.reason = report.lastNode[1] == u'/' ? "the set element's end tag lacks its '>'"
                                                   : "the set element's tag lacks its '>'";
        return result;
    }

    // The set reader leaves the parser on the node just after the set, if there is one.
    if (report.lastNode + report.lastNodeLength < base + size) {
        do {
            const CXmlNode& node = parser.Current();
            const Around around = Judge(node);
            if (around == Around::Ignorable) {
                continue;
            }
            result.status = E_INVALIDARG;
            result.part = SelectionDocumentPart::AfterSet;
            result.stoppedAt = at(node.Start());
            result.reason =
                around == Around::Unterminated
                    ? "a " + ConstructName(node) +
                          " after the set element is cut off before its '>' at "
                          "code unit " +
                          Number(result.stoppedAt)
                    : "more content after the set element at code unit " + Number(result.stoppedAt);
            return result;
        } while (parser.Next());
    }
    return result;
}

struct CFileCloser {
    void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};
using CFilePointer = std::unique_ptr<std::FILE, CFileCloser>;

std::string SystemReason(int error) {
    return std::generic_category().message(error);
}

} // namespace

CSelectionDocumentResult LoadSelectionDocument(const std::filesystem::path& path,
                                               CGeometrySet& set) {
    constexpr std::size_t kLimitBytes = 2 * (CXmlParser::MaxLength + 1);
    const CFilePointer file(detail::OpenFile(path, false));
    if (!file) {
        return Failure(E_FAIL, SelectionDocumentPart::File,
                       "cannot open the file: " + SystemReason(errno));
    }
    // The bytes go straight from the system into the code units' storage, with no buffer of
    // the stream's own between them. They are read, never mapped: a mapped file that another
    // process shortens faults on the pages it lost, whereas a read only comes back short.
    std::setvbuf(file.get(), nullptr, _IONBF, 0);
    // A regular file's size is known beforehand, so its storage is allocated once; anything
    // else (a pipe) grows the buffer as it is read. The size is only a guess: a file that
    // changes meanwhile is read as far as it reaches, grown past it or ended short of it.
    std::error_code error;
    const std::uintmax_t announced = std::filesystem::file_size(path, error);
    if (!error && announced > kLimitBytes) {
        detail::ThrowInvalidArgument("a document longer than CXmlParser::MaxLength code units");
    }
    CDocumentUnits units(!error ? static_cast<std::size_t>(announced) / 2 + 1 : std::size_t{32768});
    std::size_t byteCount = 0;
    // The first code unit is judged before anything else is read, so an endless stream that
    // cannot be a document (/dev/zero) is refused at once; and reading stops once the text is
    // longer than the parser takes, instead of at the end of an endless one.
    // The lead read is a little longer than one code unit, so that a refusal can still tell
    // UTF-8 markup by its first characters.
    constexpr std::size_t kLeadBytes = 64;
    bool judged = false;
    for (;;) {
        auto* bytes = reinterpret_cast<unsigned char*>(units.Data());
        std::size_t wanted = units.Capacity() * 2 - byteCount;
        if (!judged) {
            wanted = std::min(wanted, kLeadBytes);
        }
        wanted = std::min(wanted, kLimitBytes + 1 - byteCount);
        const std::size_t got = std::fread(bytes + byteCount, 1, wanted, file.get());
        byteCount += got;
        if (byteCount > kLimitBytes) {
            detail::ThrowInvalidArgument("a document longer than CXmlParser::MaxLength code units");
        }
        if (got < wanted) {
            break;
        }
        if (!judged) {
            judged = true;
            if (!MayBeginDocument(bytes, byteCount)) {
                break;
            }
            continue;
        }
        units.Grow(std::min(units.Capacity() * 2, kLimitBytes / 2 + 1), (byteCount + 1) / 2);
    }
    if (std::ferror(file.get())) {
        return Failure(E_FAIL, SelectionDocumentPart::File,
                       "cannot read the file: " + SystemReason(errno));
    }
    const std::u16string_view text = units.Finish(byteCount);
    std::size_t lead = 0;
    CSelectionDocumentResult failure;
    if (!JudgeUnits(units.Data(), byteCount, lead, failure)) {
        return failure;
    }
    return LoadText(text, lead, set);
}

CSelectionDocumentResult LoadSelectionDocument(std::span<const unsigned char> bytes,
                                               CGeometrySet& set) {
    // The parser needs a zero code unit after the text, which the caller's bytes lack.
    CDocumentUnits units(bytes.size() / 2 + 1);
    if (!bytes.empty()) {
        std::memcpy(units.Data(), bytes.data(), bytes.size());
    }
    const std::u16string_view text = units.Finish(bytes.size());
    std::size_t lead = 0;
    CSelectionDocumentResult failure;
    if (!JudgeUnits(units.Data(), bytes.size(), lead, failure)) {
        return failure;
    }
    return LoadText(text, lead, set);
}

CSelectionDocumentResult LoadSelectionDocument(const std::u16string& text, CGeometrySet& set) {
    std::size_t lead = 0;
    CSelectionDocumentResult failure;
    if (!JudgeMark(text, lead, failure)) {
        return failure;
    }
    return LoadText(text, lead, set);
}

CSelectionDocumentResult SaveSelectionDocument(const CGeometrySet& set, IStream* stream,
                                               const char16_t* name, const WriteOptions& options) {
    if (stream == nullptr) {
        return Failure(E_POINTER, SelectionDocumentPart::File, "no stream to write to");
    }
    const std::string fault = SetNameFault(name != nullptr ? name : u"GeometrySet");
    if (!fault.empty()) {
        return Failure(E_INVALIDARG, SelectionDocumentPart::Set, fault);
    }
    NumberChanges changes;
    const HRESULT status = set.Serialize(stream, name, WriteOptions{options.numbers, &changes});
    if (FAILED(status)) {
        return Failure(status, SelectionDocumentPart::Set,
                       std::string("the set could not be written: ") + StatusName(status));
    }
    if (options.changes != nullptr) {
        options.changes->changed += changes.changed;
        options.changes->largest = std::max(options.changes->largest, changes.largest);
    }
    CSelectionDocumentResult result;
    result.changes = changes;
    return result;
}

CSelectionDocumentResult SaveSelectionDocument(const CGeometrySet& set,
                                               std::vector<unsigned char>& bytes,
                                               const char16_t* name, const WriteOptions& options) {
    bytes.clear();
    CMemoryStream stream;
    CSelectionDocumentResult result = SaveSelectionDocument(set, &stream, name, options);
    if (result.Succeeded()) {
        bytes = stream.Bytes();
    }
    return result;
}

CSelectionDocumentResult SaveSelectionDocument(const CGeometrySet& set,
                                               std::vector<unsigned char>& bytes,
                                               const char16_t* name) {
    return SaveSelectionDocument(set, bytes, name, WriteOptions{NumberForm::Compact, nullptr});
}

CSelectionDocumentResult SaveSelectionDocument(const CGeometrySet& set,
                                               const std::filesystem::path& path,
                                               const char16_t* name, const WriteOptions& options) {
    std::vector<unsigned char> bytes;
    CSelectionDocumentResult result = SaveSelectionDocument(set, bytes, name, options);
    if (!result.Succeeded()) {
        return result;
    }
    CFilePointer file(detail::OpenFile(path, true));
    if (!file) {
        return Failure(E_FAIL, SelectionDocumentPart::File,
                       "cannot create the file: " + SystemReason(errno));
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    const int writeError = errno;
    // Closing flushes: a full disk may show only here.
    const bool closed = std::fclose(file.release()) == 0;
    if (!written || !closed) {
        const int error = written ? errno : writeError;
        // A file cut short would pass for a document; none is better than a broken one. Only
        // a regular file goes: a device such as /dev/full stays where it is.
        std::error_code ignored;
        if (std::filesystem::is_regular_file(path, ignored)) {
            std::filesystem::remove(path, ignored);
        }
        return Failure(E_FAIL, SelectionDocumentPart::File,
                       "cannot write the file: " + SystemReason(error));
    }
    return result;
}

CSelectionDocumentResult SaveSelectionDocument(const CGeometrySet& set,
                                               const std::filesystem::path& path,
                                               const char16_t* name) {
    return SaveSelectionDocument(set, path, name, WriteOptions{NumberForm::Compact, nullptr});
}

} // namespace zeph
