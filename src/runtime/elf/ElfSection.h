#pragma once

#include "runtime/system/ByteSource.h"

#include <cstdint>
#include <string_view>

namespace zeph::detail {

/// Where a section's bytes lie in an ELF file.
struct CElfSectionRange {
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};

/// Outcome of looking a section up in a file.
enum class ElfLookup {
    Found,    ///< the section exists and its bytes lie inside the file
    NotElf,   ///< the file does not start with the ELF identification
    NotFound, ///< a valid ELF file without a section of that name holding file bytes
    Corrupt,  ///< headers or the section's range do not fit the file, or cannot be read
};

/// Finds the section called `name` in the ELF file read through `file` (32- or 64-bit,
/// either byte order), validating the file header, the section header table, the section
/// name table and the section's range against the file's size before using any of them.
/// On `Found` fills `range`.
ElfLookup FindElfSection(const CByteSource& file, std::string_view name, CElfSectionRange& range);

} // namespace zeph::detail
