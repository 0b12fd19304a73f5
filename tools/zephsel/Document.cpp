#include "Document.h"

#include "DocumentFile.h"
#include "OutputFile.h"
#include "Text.h"
#include "ToolError.h"

#include <ZephSelection/document/SelectionDocument.h>
#include <ZephSelection/platform/WriteOnlyStream.h>

#include <filesystem>
#include <string_view>

namespace zephsel {

namespace {

// The message for a document the library refused: where it stopped and why, in the library's
// words, behind the name of the file.
std::string RefusalMessage(const std::string& path, const zeph::CSelectionDocumentResult& result) {
    if (result.part != zeph::SelectionDocumentPart::Set) {
        return DisplayName(path) + ": " + result.reason;
    }
    return DisplayName(path) + ": the library refused the document with " +
           StatusText(result.status) + "; reading stopped at code unit " +
           std::to_string(result.stoppedAt) + ", " + result.reason;
}

} // namespace

std::u16string LoadGeometrySet(const std::string& path, zeph::CGeometrySet& set,
                               std::size_t* dropped) {
    // A file is read straight into the text the parser walks; standard input has no size to
    // read into, so its bytes are gathered first.
    const zeph::CSelectionDocumentResult result =
        path == "-" ? zeph::LoadSelectionDocument(ReadFileBytes(path), set)
                    : zeph::LoadSelectionDocument(std::filesystem::path(path), set);
    if (!result.Succeeded()) {
        throw DocumentError(RefusalMessage(path, result));
    }
    if (dropped != nullptr) {
        *dropped = result.dropped;
    }
    return result.name;
}

namespace {

// The library's stream over an output file: each piece the writer makes goes on at once.
class COutputStream final : public zeph::CWriteOnlyStream {
public:
    explicit COutputStream(COutputFile& file) : file(file) {}

    zeph::HRESULT ZEPH_COM_CALL Write(const void* data, zeph::ULONG size,
                                      zeph::ULONG* written) override {
        // The statuses are the system's macros on Windows, the library's constants elsewhere.
        using namespace zeph;
        if (data == nullptr && size != 0) {
            return E_POINTER;
        }
        file.Write(std::string_view(static_cast<const char*>(data), size));
        if (written != nullptr) {
            *written = size;
        }
        return S_OK;
    }

private:
    COutputFile& file;
};

} // namespace

void SaveGeometrySet(const zeph::CGeometrySet& set, const std::u16string& name,
                     const std::string& path) {
    // The document goes to the file as it is written, so saving holds no copy of it; a
    // refusal or a failed write removes the file begun.
    COutputFile file(path);
    COutputStream stream(file);
    const zeph::CSelectionDocumentResult result = zeph::SaveSelectionDocument(
        set, &stream, name.c_str(), zeph::CWriteOptions{zeph::NumberForm::Compact, nullptr});
    if (!result.Succeeded()) {
        throw DocumentError("the library could not write the document: " +
                            StatusText(result.status) + ", " + result.reason);
    }
    file.Close();
}

} // namespace zephsel
