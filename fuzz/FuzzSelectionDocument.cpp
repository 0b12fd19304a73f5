// Loads arbitrary bytes as a selection document file (odd sizes, byte-order marks, zero code
// units and all) and checks the answer: a documented status, a place inside the text, a one-line
// reason exactly on failure; and a document that loads is saved and loaded again to the same
// shapes, the saved bytes being a fixed point.
#include <ZephSelection/sets/GeometrySet.h>
#include <ZephSelection/sets/GeometrySetEnumerator.h>
#include <ZephSelection/sets/SelectionDocument.h>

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

bool SameShapes(const CGeometrySet& left, const CGeometrySet& right) {
    if (left.Count() != right.Count()) {
        return false;
    }
    CGeometrySetEnumerator a(&left);
    CGeometrySetEnumerator b(&right);
    while (a.Next()) {
        if (!b.Next() || !a.Current().Equals(b.Current())) {
            return false;
        }
    }
    return true;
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

    std::vector<unsigned char> saved;
    Require(SaveSelectionDocument(set, saved).Succeeded());
    CGeometrySet again;
    const CSelectionDocumentResult reloaded = LoadSelectionDocument(saved, again);
    Require(reloaded.Succeeded() && reloaded.dropped == 0 && reloaded.name == u"GeometrySet");
    Require(SameShapes(set, again));
    std::vector<unsigned char> resaved;
    Require(SaveSelectionDocument(again, resaved).Succeeded());
    Require(resaved == saved);
    return 0;
}
