// Loads arbitrary bytes as a selection document file (odd sizes, byte-order marks, zero code
// units and all) and checks the answer: a documented status, a place inside the text, a one-line
// reason exactly on failure; and a document that loads survives saving and loading, the second
// save being a fixed point, and the lossless form keeps every value from the first save on.
#include <ZephSelection/document/SelectionDocument.h>
#include <ZephSelection/sets/GeometrySet.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

namespace {

using namespace zeph;

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CGeometrySet set;
    const CSelectionDocumentResult loaded =
        LoadSelectionDocument(std::span<const unsigned char>(data, size), set);
    Require(loaded.stoppedAt <= (size + 1) / 2);
    Require(loaded.reason.find('\n') == std::string::npos);
    if (!loaded.Succeeded()) {
        Require(loaded.status == E_FAIL || loaded.status == E_INVALIDARG ||
                loaded.status == E_UNEXPECTED || loaded.status == E_OUTOFMEMORY);
        Require(!loaded.reason.empty());
        Require(loaded.member <= static_cast<std::size_t>(set.Count()) + loaded.dropped + 1);
        return 0;
    }
    Require(loaded.status == S_OK && loaded.reason.empty() && loaded.member == 0);

    // Numbers keep six significant digits through a save, so shapes that differed only beyond
    // them load back as one; from then on the document is a fixed point.
    std::vector<unsigned char> saved;
    Require(SaveSelectionDocument(set, saved).Succeeded());
    CGeometrySet again;
    const CSelectionDocumentResult reloaded = LoadSelectionDocument(saved, again);
    Require(reloaded.Succeeded() && reloaded.name == u"GeometrySet");
    Require(static_cast<std::size_t>(again.Count()) + reloaded.dropped ==
            static_cast<std::size_t>(set.Count()));
    std::vector<unsigned char> resaved;
    Require(SaveSelectionDocument(again, resaved).Succeeded());
    CGeometrySet fixed;
    const CSelectionDocumentResult fixedLoad = LoadSelectionDocument(resaved, fixed);
    Require(fixedLoad.Succeeded() && fixedLoad.dropped == 0);
    // Shapes are compared through their text: a NaN coordinate equals nothing, itself included.
    Require(fixed.Count() == again.Count());
    std::vector<unsigned char> last;
    Require(SaveSelectionDocument(fixed, last).Succeeded());
    Require(last == resaved);

    // The lossless form keeps every value: the set loads back whole, each member equal to the
    // one saved unless a NaN keeps it from equalling anything, and nothing is counted changed.
    std::vector<unsigned char> exact;
    const CSelectionDocumentResult savedExact =
        SaveSelectionDocument(set, exact, nullptr, WriteOptions{NumberForm::Lossless});
    Require(savedExact.Succeeded() && savedExact.changes.changed == 0);
    CGeometrySet whole;
    const CSelectionDocumentResult exactLoad = LoadSelectionDocument(exact, whole);
    Require(exactLoad.Succeeded() && exactLoad.dropped == 0 && whole.Count() == set.Count());
    std::vector<unsigned char> exactAgain;
    Require(SaveSelectionDocument(whole, exactAgain, nullptr, WriteOptions{NumberForm::Lossless})
                .Succeeded());
    Require(exactAgain == exact);
    return 0;
}
