// Feeds arbitrary bytes to the type library loader, three ways: as a type library file, as
// one whose size and checksum fields have been made to match (so that mutations reach the
// records behind them), and as a module file whose type-library section is then loaded.
#include <ZephSelection/runtime/TypeLibrary.h>

#include "runtime/elf/ElfSection.h"
#include "runtime/system/ByteFields.h"
#include "runtime/system/ByteSource.h"
#include "runtime/system/Crc32.h"
#include "runtime/typelibrary/EmbeddedSection.h"
#include "runtime/typelibrary/TypeLibraryFormat.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

void Use(const zeph::CTypeLibrary& library) {
    // Reads every parameter's type back, which follows the references between types.
    std::size_t total = 0;
    for (const zeph::CTypeDescription& type : library.types) {
        for (const zeph::CFunctionDescription& function : type.functions) {
            for (const zeph::CParameterDescription& parameter : function.parameters) {
                total += library.ParameterTypeText(parameter).size();
            }
        }
    }
    volatile std::size_t sink = total;
    (void)sink;
}

void Load(const std::uint8_t* data, std::size_t size) {
    zeph::CTypeLibrary library;
    using namespace zeph;
    if (SUCCEEDED(LoadTypeLibraryFromMemory(data, size, library))) {
        Use(library);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Load(data, size);

    if (size >= zeph::detail::kTypeLibraryHeaderSize) {
        std::vector<std::uint8_t> repaired(data, data + size);
        using Header = zeph::detail::CHeaderLayout;
        zeph::detail::WriteLittleEndian(repaired.data() + Header::kImageSize, 4, size);
        zeph::detail::WriteLittleEndian(
            repaired.data() + Header::kChecksum, 4,
            zeph::detail::Crc32(repaired.begin() + zeph::detail::kTypeLibraryChecksumStart,
                                repaired.end()));
        Load(repaired.data(), repaired.size());
    }

    const zeph::detail::CMemoryByteSource module(data, size);
    zeph::detail::CElfSectionRange range;
    if (zeph::detail::FindElfSection(module, zeph::detail::kTypeLibrarySectionName, range) ==
        zeph::detail::ElfLookup::Found) {
        Load(data + range.offset, static_cast<std::size_t>(range.size));
    }
    return 0;
}
