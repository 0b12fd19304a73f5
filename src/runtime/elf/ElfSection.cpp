/*
 * Finds a named section in an ELF file and reports where its bytes lie. FindElfSection first reads
 * the 16 identification bytes, which choose a CElfLayout for the field positions and a
 * CFieldReader for the byte order, so the rest of the code is the same for 32-bit and 64-bit
 * files. It then loads the section table and the name table and compares names in order. Offsets
 * and sizes taken from the file are checked against the file size before they are used for reading
 * or handed to the caller.
 */
#include "runtime/elf/ElfSection.h"

#include "runtime/system/ByteFields.h"

#include <cstring>
#include <vector>

namespace zeph::detail {

namespace {

constexpr unsigned char kElfMagic[4] = {0x7F, 'E', 'L', 'F'};
// Type of a section that takes up no bytes in the file, so its offset and size describe nothing
// readable.
constexpr std::uint32_t kSectionNoBits = 8;
constexpr std::uint32_t kSectionIndexEscape = 0xFFFF;
constexpr std::uint32_t kSectionReservedFirst = 0xFF00;
// Far beyond any real library, small enough that a hostile count cannot exhaust memory.
constexpr std::uint64_t kMaxSections = 65536;
// Limits the buffer allocated for section names, whose size is stated by the file.
constexpr std::uint64_t kMaxNameTableSize = 16u << 20;

// The layout that differs between the two ELF classes.
struct CElfLayout {
    std::size_t headerSize;
    std::size_t sectionOffsetField; // e_shoff
    std::size_t sectionEntrySizeField;
    std::size_t sectionCountField;
    std::size_t nameTableIndexField;
    std::size_t sectionHeaderSize;
    std::size_t wordSize; // of sh_offset, sh_size and e_shoff
    std::size_t offsetInSection;
    std::size_t sizeInSection;
    std::size_t linkInSection;
};

// The values follow the member order of CElfLayout, so the two must be changed together.
constexpr CElfLayout kElf32{52, 0x20, 0x2E, 0x30, 0x32, 40, 4, 16, 20, 24};
constexpr CElfLayout kElf64{64, 0x28, 0x3A, 0x3C, 0x3E, 64, 8, 24, 32, 40};

class CFieldReader {
public:
    explicit CFieldReader(bool mostSignificantFirst) noexcept : bigEndian(mostSignificantFirst) {}

    std::uint64_t Read(const unsigned char* bytes, std::size_t width) const noexcept {
        return bigEndian ? ReadBigEndian(bytes, width) : ReadLittleEndian(bytes, width);
    }

private:
    bool bigEndian;
};

struct CSectionHeader {
    std::uint32_t name;
    std::uint32_t type;
    std::uint64_t offset;
    std::uint64_t size;
    std::uint32_t link;
};

// `entry` must point to a full section header of this layout. The name and type come first in both
// classes, so only the later fields need the layout.
CSectionHeader ReadSectionHeader(const unsigned char* entry, const CElfLayout& layout,
                                 const CFieldReader& field) noexcept {
    CSectionHeader header{};
    header.name = static_cast<std::uint32_t>(field.Read(entry, 4));
    header.type = static_cast<std::uint32_t>(field.Read(entry + 4, 4));
    header.offset = field.Read(entry + layout.offsetInSection, layout.wordSize);
    header.size = field.Read(entry + layout.sizeInSection, layout.wordSize);
    header.link = static_cast<std::uint32_t>(field.Read(entry + layout.linkInSection, 4));
    return header;
}

// Subtracts instead of adding, because `offset + size` could wrap around. For offset 90, size 20
// and total 100, the test is 20 <= 10, which fails.
bool RangeInside(std::uint64_t offset, std::uint64_t size, std::uint64_t total) noexcept {
    return offset <= total && size <= total - offset;
}

} // namespace

// Writes `range` only when it returns Found. The first section with the name decides the result,
// even if a later one has the same name.
ElfLookup FindElfSection(const CByteSource& file, std::string_view name, CElfSectionRange& range) {
    unsigned char header[64] = {};
    const std::uint64_t fileSize = file.Size();
    // Only these bytes can be read before the class is known. A file shorter than 16 bytes counts
    // as not ELF rather than corrupt.
    if (fileSize < 16 || !file.ReadAt(0, header, 16) ||
        std::memcmp(header, kElfMagic, sizeof kElfMagic) != 0) {
        return ElfLookup::NotElf;
    }
    const unsigned char elfClass = header[4];
    const unsigned char encoding = header[5];
    if ((elfClass != 1 && elfClass != 2) || (encoding != 1 && encoding != 2) || header[6] != 1) {
        return ElfLookup::Corrupt;
    }
    const CElfLayout& layout = elfClass == 1 ? kElf32 : kElf64;
    const CFieldReader field(encoding == 2);
    // Reads the header again at its full length, 52 or 64 bytes, both of which fit the buffer.
    if (fileSize < layout.headerSize || !file.ReadAt(0, header, layout.headerSize)) {
        return ElfLookup::Corrupt;
    }

    const std::uint64_t tableOffset =
        field.Read(header + layout.sectionOffsetField, layout.wordSize);
    const std::uint64_t entrySize = field.Read(header + layout.sectionEntrySizeField, 2);
    std::uint64_t count = field.Read(header + layout.sectionCountField, 2);
    std::uint64_t nameTableIndex = field.Read(header + layout.nameTableIndexField, 2);
    // An ELF file may lack a section table, which is a valid file without the wanted section.
    if (tableOffset == 0) {
        return ElfLookup::NotFound;
    }
    // Once this holds, an entry is 40 or 64 bytes and fits the buffer for section 0.
    if (entrySize != layout.sectionHeaderSize) {
        return ElfLookup::Corrupt;
    }

    // Section 0 holds the true count and name-table index when they do not fit the header.
    unsigned char first[64] = {};
    if (!RangeInside(tableOffset, entrySize, fileSize) ||
        !file.ReadAt(tableOffset, first, layout.sectionHeaderSize)) {
        return ElfLookup::Corrupt;
    }
    const CSectionHeader zero = ReadSectionHeader(first, layout, field);
    if (count == 0) {
        count = zero.size;
    }
    // The escape value sends the reader to section 0; the other reserved numbers are not real
    // indexes. Index 0xFF05, for example, is refused even if the table is long enough.
    if (nameTableIndex == kSectionIndexEscape) {
        nameTableIndex = zero.link;
    } else if (nameTableIndex >= kSectionReservedFirst) {
        return ElfLookup::Corrupt;
    }
    // The count limit is tested before the product is formed, which keeps it at 65536 * 64 bytes
    // or less, so it cannot overflow.
    if (count == 0 || count > kMaxSections || nameTableIndex >= count ||
        !RangeInside(tableOffset, count * entrySize, fileSize)) {
        return ElfLookup::Corrupt;
    }

    std::vector<unsigned char> table(static_cast<std::size_t>(count * entrySize));
    if (!file.ReadAt(tableOffset, table.data(), table.size())) {
        return ElfLookup::Corrupt;
    }
    // Makes no range check of its own: `index` must be below `count`.
    const auto sectionAt = [&](std::uint64_t index) {
        return ReadSectionHeader(table.data() + index * entrySize, layout, field);
    };

    const CSectionHeader names = sectionAt(nameTableIndex);
    if (names.type == kSectionNoBits || names.size > kMaxNameTableSize ||
        !RangeInside(names.offset, names.size, fileSize)) {
        return ElfLookup::Corrupt;
    }
    std::vector<char> nameTable(static_cast<std::size_t>(names.size));
    if (!file.ReadAt(names.offset, nameTable.data(), nameTable.size())) {
        return ElfLookup::Corrupt;
    }

    // Starts at 1 because section 0 is a reserved entry, not a real section.
    for (std::uint64_t index = 1; index < count; ++index) {
        const CSectionHeader section = sectionAt(index);
        if (section.name >= nameTable.size()) {
            return ElfLookup::Corrupt;
        }
        const char* sectionName = nameTable.data() + section.name;
        // Bounds the search for the terminator to the name table. A name at offset 10 of a 16-byte
        // table has 6 bytes in which to end.
        const std::size_t room = nameTable.size() - section.name;
        const void* end = std::memchr(sectionName, '\0', room);
        if (end == nullptr) {
            return ElfLookup::Corrupt; // the name runs off the end of the table
        }
        if (std::string_view(sectionName, static_cast<const char*>(end) - sectionName) != name) {
            continue;
        }
        if (section.type == kSectionNoBits) {
            return ElfLookup::NotFound;
        }
        // Checked only for the matching section, so a bad range in an unrelated one does not stop
        // the search.
        if (!RangeInside(section.offset, section.size, fileSize)) {
            return ElfLookup::Corrupt;
        }
        range.offset = section.offset;
        range.size = section.size;
        return ElfLookup::Found;
    }
    return ElfLookup::NotFound;
}

} // namespace zeph::detail
