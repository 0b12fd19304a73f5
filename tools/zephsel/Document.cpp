#include "Document.h"

#include "DocumentFile.h"
#include "FilePath.h"
#include "OutputFile.h"
#include "Text.h"
#include "ToolError.h"

#include <ZephSelection/document/SelectionDocument.h>
#include <ZephSelection/platform/WriteOnlyStream.h>

#include <charconv>
#include <filesystem>
#include <iostream>
#include <span>
#include <string_view>

namespace zephsel {

namespace {

// `text` as a POSIX shell takes it in one word: in single quotes, each ' written as '\''.
std::string ShellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// The message for a document the library refused: where it stopped and why, in the library's
// words, behind the name of the file.
std::string RefusalMessage(const std::string& path, const zeph::CSelectionDocumentResult& result) {
    if (result.utf8) {
        // iconv turns a UTF-8 byte-order mark into the UTF-16LE one, which loading accepts.
        std::string converted = "OUT";
        if (path != "-") {
            std::filesystem::path out = FilePath(path);
            out.replace_extension(".utf16" + PathText(out.extension()));
            converted = ShellQuoted(PathText(out));
        }
        return DisplayName(path) + ": " + result.reason +
               "; convert it with: iconv -f UTF-8 -t UTF-16LE " +
               (path == "-" ? std::string("FILE") : ShellQuoted(path)) + " > " + converted;
    }
    if (result.part != zeph::SelectionDocumentPart::Set) {
        return DisplayName(path) + ": " + result.reason;
    }
    return DisplayName(path) + ": the library refused the document with " +
           StatusText(result.status) + "; reading stopped at code unit " +
           std::to_string(result.stoppedAt) + ", " + result.reason;
}

// A difference as a summary shows it: three significant digits are enough to judge it.
std::string ChangeText(double difference) {
    char text[32];
    const std::to_chars_result r =
        std::to_chars(text, text + sizeof text, difference, std::chars_format::general, 3);
    return std::string(text, r.ptr);
}

// The library's stream over an output file: each piece the writer makes goes on at once. With
// no file it only counts, which is all a pass that judges the numbers needs.
class COutputStream final : public zeph::CWriteOnlyStream {
public:
    explicit COutputStream(COutputFile* target) : file(target) {}

    zeph::HRESULT ZEPH_COM_CALL Write(const void* data, zeph::ULONG size,
                                      zeph::ULONG* written) override {
        // The statuses are the system's macros on Windows, the library's constants elsewhere.
        using namespace zeph;
        if (data == nullptr && size != 0) {
            return E_POINTER;
        }
        if (file != nullptr) {
            file->Write(std::string_view(static_cast<const char*>(data), size));
        }
        if (written != nullptr) {
            *written = size;
        }
        return S_OK;
    }

private:
    COutputFile* file;
};

// Whether a document can start with `lead`: after an optional byte-order mark, with '<' or
// white space as a UTF-16LE code unit. The library says what is wrong with any other start.
bool CanBeginDocument(std::span<const unsigned char> lead) {
    const std::size_t at = lead[0] == 0xFF && lead[1] == 0xFE ? 2 : 0;
    const unsigned unit = lead[at] | (static_cast<unsigned>(lead[at + 1]) << 8);
    return unit == '<' || unit == ' ' || unit == '\t' || unit == '\r' || unit == '\n';
}

// The name that messages use for the document written to `path`.
std::string OutputName(const std::string& path) {
    return path == "-" ? "standard output" : DisplayName(path);
}

} // namespace

std::u16string LoadGeometrySet(const std::string& path, zeph::CGeometrySet& set,
                               std::size_t* dropped) {
    // A file is read straight into the text the parser walks; standard input has no size to
    // read into, so its bytes are gathered first.
    const zeph::CSelectionDocumentResult result =
        path == "-" ? zeph::LoadSelectionDocument(ReadFileBytes(path, CanBeginDocument), set)
                    : zeph::LoadSelectionDocument(FilePath(path), set);
    if (!result.Succeeded()) {
        throw DocumentError(RefusalMessage(path, result));
    }
    if (dropped != nullptr) {
        *dropped = result.dropped;
    }
    return result.name;
}

void SaveGeometrySet(const zeph::CGeometrySet& set, const std::u16string& name,
                     const std::string& path, const CSaveOptions& options) {
    const zeph::WriteOptions form{options.compact ? zeph::NumberForm::Compact
                                                  : zeph::NumberForm::Lossless};
    const auto refusal = [](const zeph::CSelectionDocumentResult& result) {
        return DocumentError("the library could not write the document: " +
                             StatusText(result.status) + ", " + result.reason);
    };
    const auto summary = [](const zeph::NumberChanges& changes) {
        return "the compact form (six significant digits) changes " +
               Counted(static_cast<long long>(changes.changed), "value") + ", by up to " +
               ChangeText(changes.largest);
    };
    if (options.strict) {
        // Nothing may be written when a value would change: a first pass only counts.
        COutputStream counter(nullptr);
        const zeph::CSelectionDocumentResult counted =
            zeph::SaveSelectionDocument(set, &counter, name.c_str(), form);
        if (!counted.Succeeded()) {
            throw refusal(counted);
        }
        if (counted.changes.changed > 0) {
            throw DocumentError(OutputName(path) + ": " + summary(counted.changes) +
                                "; nothing written (--strict)");
        }
    }
    // The document goes to the file as it is written, so saving holds no copy of it; a
    // refusal or a failed write removes the file begun.
    COutputFile file(path);
    COutputStream stream(&file);
    const zeph::CSelectionDocumentResult result =
        zeph::SaveSelectionDocument(set, &stream, name.c_str(), form);
    if (!result.Succeeded()) {
        throw refusal(result);
    }
    if (result.changes.changed > 0) {
        std::cerr << "zephsel: " << OutputName(path) << ": " << summary(result.changes)
                  << "; without --compact every value is kept\n";
    }
    file.Close();
}

} // namespace zephsel
