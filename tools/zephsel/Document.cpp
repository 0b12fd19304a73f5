#include "Document.h"

#include "DocumentFile.h"
#include "Text.h"
#include "ToolError.h"

#include <ZephSelection/document/SelectionDocument.h>

#include <filesystem>
#include <vector>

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

void SaveGeometrySet(const zeph::CGeometrySet& set, const std::u16string& name,
                     const std::string& path) {
    std::vector<unsigned char> bytes;
    const zeph::CSelectionDocumentResult result =
        zeph::SaveSelectionDocument(set, bytes, name.c_str());
    if (!result.Succeeded()) {
        throw DocumentError("the library could not write the document: " +
                            StatusText(result.status) + ", " + result.reason);
    }
    WriteFileBytes(path, bytes);
}

} // namespace zephsel
