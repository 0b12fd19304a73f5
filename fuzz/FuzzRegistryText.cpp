// Reads arbitrary bytes as the registry store's text form, two ways: as they stand, and as the
// lines of a body that the harness seals with the header and a matching trailer (so that
// mutations get past the checksum to the lines behind it). A text must either be refused as
// corrupt, leaving the tree as it was and naming a line of the text, or read back whole: the tree
// it gives is written and read again to an equal tree, and the text written from that is a fixed
// point.
#include "runtime/registry/RegistryText.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace zeph;
using detail::CRegistryTree;

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// The header line, the body's lines and the trailer that counts them and carries their
// checksum, as the store writes them.
std::string Seal(std::string_view lines) {
    std::string text(detail::kRegistryHeaderLine);
    text += lines;
    if (!lines.empty() && lines.back() != '\n') {
        text.push_back('\n');
    }
    const std::size_t count =
        static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) - 1;
    return text + detail::RegistryTrailer(text, count);
}

void Check(std::string_view text) {
    CRegistryTree sentinel;
    Require(sentinel.SetValue(u"Sentinel\\Key", u"name", u"kept"));
    CRegistryTree tree = sentinel;
    std::size_t corruptLine = 0;
    const HRESULT status = detail::ReadRegistryText(text, tree, &corruptLine);
    if (status != S_OK) {
        Require(status == HRESULT_REGISTRY_CORRUPT);
        // The line named is one of the text's, or the one its end cut off.
        const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
        Require(corruptLine >= 1 && corruptLine <= lines + 1);
        Require(tree == sentinel);
        return;
    }
    const std::string written = detail::WriteRegistryText(tree);
    CRegistryTree again;
    Require(detail::ReadRegistryText(written, again) == S_OK);
    Require(again == tree);
    Require(again.Count() == tree.Count());
    Require(detail::WriteRegistryText(again) == written);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Check(bytes);
    Check(Seal(bytes));
    return 0;
}
