// Reads arbitrary bytes as the registry store's text form, two ways: as they stand, and as the
// lines of a body that the harness seals with the header and a matching trailer (so that
// mutations get past the checksum to the lines behind it). A text must either be refused as
// corrupt, leaving the tree as it was, or read back whole: the tree it gives is written and
// read again to an equal tree, and the text written from that is a fixed point.
#include "runtime/Crc32.h"
#include "runtime/RegistryStore.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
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

constexpr std::string_view kHeader = "ZephSelection registry 1\n";

// The header line, the body's lines and a trailer that counts them and carries their checksum,
// in the form the store writes.
std::string Seal(std::string_view lines) {
    std::string text(kHeader);
    text += lines;
    if (!lines.empty() && lines.back() != '\n') {
        text.push_back('\n');
    }
    std::size_t count = 0;
    for (std::size_t i = kHeader.size(); i < text.size(); ++i) {
        count += text[i] == '\n' ? 1 : 0;
    }
    char checksum[9];
    std::snprintf(checksum, sizeof checksum, "%08X",
                  static_cast<unsigned>(detail::Crc32(text.begin(), text.end())));
    return text + "end " + std::to_string(count) + " " + checksum + "\n";
}

void Check(std::string_view text) {
    CRegistryTree sentinel;
    Require(sentinel.SetValue(u"Sentinel\\Key", u"name", u"kept"));
    CRegistryTree tree = sentinel;
    const HRESULT status = detail::ReadRegistryText(text, tree);
    if (status != S_OK) {
        Require(status == HRESULT_REGISTRY_CORRUPT);
        Require(tree == sentinel);
        return;
    }
    const std::string written = detail::WriteRegistryText(tree);
    CRegistryTree again;
    Require(detail::ReadRegistryText(written, again) == S_OK);
    Require(again == tree);
    Require(again.Values().size() == tree.Values().size());
    Require(detail::WriteRegistryText(again) == written);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Check(bytes);
    Check(Seal(bytes));
    return 0;
}
