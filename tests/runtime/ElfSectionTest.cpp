/*
 * Checks the search for the type library section in ELF files, mostly on small files built in
 * memory. BuildElf lays out a well-formed file and records where its tables lie; tests then
 * overwrite single fields through the offset helpers and compare the lookup result. Other tests
 * search the built library itself and every shortened form of a module. The last one goes through
 * LoadTypeLibrary, to show which status a caller gets for a missing section and for damaged
 * headers.
 */
#include "runtime/elf/ElfSection.h"

#include "module/TypeLibraryDescription.h"
#include "runtime/system/ByteSource.h"
#include "runtime/typelibrary/EmbeddedSection.h"

#include <ZephSelection/runtime/TypeLibrary.h>

#include "support/ModuleTestSupport.h"
#include "support/RecordingStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zeph::detail {
namespace {

using Bytes = std::vector<unsigned char>;

struct CSectionSpec {
    std::string name;
    std::uint32_t type; // 1 for bytes in the file, 8 for none
    Bytes data;
};

// A minimal ELF file: header, the sections' bytes, the name table, then the section header
// table (null section, the given ones, the name table).
struct CElfFile {
    bool is64;
    bool bigEndian;
    Bytes bytes;
    // Set by BuildElf once the layout is known; Entry and the field helpers built on it give wrong
    // places before that.
    std::size_t tableOffset;
    std::size_t namesSize;

    std::size_t HeaderSize() const { return is64 ? 64 : 52; }
    std::size_t EntrySize() const { return is64 ? 64 : 40; }
    std::size_t WordSize() const { return is64 ? 8 : 4; }
    std::size_t ShoffField() const { return is64 ? 0x28 : 0x20; }
    std::size_t ShentsizeField() const { return is64 ? 0x3A : 0x2E; }
    std::size_t ShnumField() const { return is64 ? 0x3C : 0x30; }
    std::size_t ShstrndxField() const { return is64 ? 0x3E : 0x32; }
    // Entry 0 is the null section, so the section at position i of the list has entry i + 1, and
    // the name table has the last one.
    std::size_t Entry(std::size_t index) const { return tableOffset + index * EntrySize(); }
    std::size_t OffsetField(std::size_t index) const { return Entry(index) + (is64 ? 24 : 16); }
    std::size_t SizeField(std::size_t index) const { return Entry(index) + (is64 ? 32 : 20); }
    std::size_t LinkField(std::size_t index) const { return Entry(index) + (is64 ? 40 : 24); }

    // Writes the low `width` bytes of the value in the file's own byte order, dropping higher
    // ones. For 0xFF00 in two bytes, a big-endian file gets FF 00 and a little-endian one 00 FF.
    // The bytes must already exist, since nothing is resized here, and the width must not exceed
    // 8, the size of the value.
    void Put(std::size_t at, std::uint64_t value, std::size_t width) {
        for (std::size_t i = 0; i < width; ++i) {
            const std::size_t position = bigEndian ? at + width - 1 - i : at + i;
            bytes[position] = static_cast<unsigned char>(value >> (8 * i));
        }
    }
};

CElfFile BuildElf(bool is64, bool bigEndian, const std::vector<CSectionSpec>& sections) {
    CElfFile file{is64, bigEndian, {}, 0, 0};
    file.bytes.resize(file.HeaderSize());
    // The fifth byte is the class, 1 for 32-bit and 2 for 64-bit; the sixth is the byte order, 1
    // for little-endian and 2 for big-endian. Header fields that are not written below stay zero
    // from the resize.
    const unsigned char ident[] = {0x7F,
                                   'E',
                                   'L',
                                   'F',
                                   static_cast<unsigned char>(is64 ? 2 : 1),
                                   static_cast<unsigned char>(bigEndian ? 2 : 1),
                                   1};
    std::copy(std::begin(ident), std::end(ident), file.bytes.begin());

    std::vector<std::size_t> offsets;
    // The leading zero makes offset 0 the empty name, which the null section uses; the first real
    // name starts at offset 1.
    std::string names(1, '\0');
    std::vector<std::size_t> nameOffsets;
    for (const CSectionSpec& section : sections) {
        // A section without bytes still gets an offset, the one where the next section's bytes
        // begin.
        offsets.push_back(file.bytes.size());
        file.bytes.insert(file.bytes.end(), section.data.begin(), section.data.end());
        nameOffsets.push_back(names.size());
        names += section.name;
        names.push_back('\0');
    }
    // The name table names itself too, so nameOffsets ends up one longer than offsets.
    nameOffsets.push_back(names.size());
    names += ".shstrtab";
    names.push_back('\0');
    const std::size_t namesOffset = file.bytes.size();
    file.bytes.insert(file.bytes.end(), names.begin(), names.end());

    // The section header table directly follows the names, so the byte before it is the zero that
    // ends the last name. The unterminated name case depends on this.
    file.tableOffset = file.bytes.size();
    file.namesSize = names.size();
    // Two more than the given sections: the null section in front and the name table at the end.
    const std::size_t count = sections.size() + 2;
    file.bytes.resize(file.tableOffset + count * file.EntrySize());
    file.Put(file.ShoffField(), file.tableOffset, file.WordSize());
    file.Put(file.ShentsizeField(), file.EntrySize(), 2);
    file.Put(file.ShnumField(), count, 2);
    file.Put(file.ShstrndxField(), count - 1, 2);
    // Runs one round past the given sections to write the name table's entry, of type 3. In that
    // round the isNames choices keep sections[i] and offsets[i] from being read beyond their ends.
    for (std::size_t i = 0; i <= sections.size(); ++i) {
        const std::size_t index = i + 1;
        const bool isNames = i == sections.size();
        file.Put(file.Entry(index), nameOffsets[i], 4);
        file.Put(file.Entry(index) + 4, isNames ? 3 : sections[i].type, 4);
        file.Put(file.OffsetField(index), isNames ? namesOffset : offsets[i], file.WordSize());
        file.Put(file.SizeField(index), isNames ? names.size() : sections[i].data.size(),
                 file.WordSize());
    }
    return file;
}

ElfLookup Find(const Bytes& bytes, CElfSectionRange& range) {
    const Bytes copy(bytes); // exactly sized, so that a read past the end is caught
    const CMemoryByteSource source(copy.data(), copy.size());
    return FindElfSection(source, kTypeLibrarySectionName, range);
}

const Bytes kPayload = {'Z', 'T', 'L', 'B', 1, 2, 3};

// The order matters to the damage cases, which address entries by number: 1 is .text, 2 is .bss, 3
// is the type library section and 4 is the name table.
std::vector<CSectionSpec> TypicalSections() {
    return {{".text", 1, Bytes(24, 0x90)}, {".bss", 8, {}}, {kTypeLibrarySectionName, 1, kPayload}};
}

TEST(ElfSectionTest, FindsTheSectionInEveryClassAndByteOrder) {
    for (const bool is64 : {false, true}) {
        for (const bool bigEndian : {false, true}) {
            SCOPED_TRACE(std::string(is64 ? "64-bit " : "32-bit ") +
                         (bigEndian ? "big-endian" : "little-endian"));
            const CElfFile file = BuildElf(is64, bigEndian, TypicalSections());
            CElfSectionRange range;
            ASSERT_EQ(Find(file.bytes, range), ElfLookup::Found);
            // Compares the bytes that the range points at, so a wrong offset or size fails even
            // when the lookup reports success.
            EXPECT_EQ(
                Bytes(file.bytes.begin() + static_cast<std::ptrdiff_t>(range.offset),
                      file.bytes.begin() + static_cast<std::ptrdiff_t>(range.offset + range.size)),
                kPayload);
        }
    }
}

TEST(ElfSectionTest, BuiltLibraryCarriesTheTypeLibraryImage) {
    const Bytes library = test::ReadFileBytes(test::BuiltLibraryPath());
    CElfSectionRange range;
    ASSERT_EQ(Find(library, range), ElfLookup::Found);
    const auto image = ZephSelectionTypeLibraryImage();
    // The section may be longer than the image, so only its leading bytes are compared. An
    // assertion, because the comparison below reads image.size() bytes from the section's start.
    ASSERT_GE(range.size, image.size());
    EXPECT_TRUE(std::equal(image.begin(), image.end(),
                           library.begin() + static_cast<std::ptrdiff_t>(range.offset)));
}

struct CorruptionCase {
    const char* name;
    // A plain function pointer is enough, since the lambdas in the table capture nothing.
    void (*corrupt)(CElfFile& file);
    ElfLookup expected;
};

TEST(ElfSectionTest, DamagedHeadersAreRefusedWithoutReadingOutside) {
    // Each row damages one aspect of an otherwise well-formed file. The cut to 40 bytes is shorter
    // than both header sizes, 52 and 64. Offsets near the top of the range test the bounds
    // arithmetic: Put cuts ~0 - 2 to 0xFFFFFFFD in a 32-bit file, and adding the payload's 7 bytes
    // in 32 bits would wrap round to 4, which looks like a valid end.
    const CorruptionCase cases[] = {
        {"not an ELF file", [](CElfFile& f) { f.bytes[1] = 'X'; }, ElfLookup::NotElf},
        {"unknown class", [](CElfFile& f) { f.bytes[4] = 3; }, ElfLookup::Corrupt},
        {"unknown byte order", [](CElfFile& f) { f.bytes[5] = 0; }, ElfLookup::Corrupt},
        {"header cut short", [](CElfFile& f) { f.bytes.resize(40); }, ElfLookup::Corrupt},
        {"no section table", [](CElfFile& f) { f.Put(f.ShoffField(), 0, f.WordSize()); },
         ElfLookup::NotFound},
        {"section table beyond the file",
         [](CElfFile& f) { f.Put(f.ShoffField(), f.bytes.size() - 8, f.WordSize()); },
         ElfLookup::Corrupt},
        {"section table offset at the top of the range",
         [](CElfFile& f) { f.Put(f.ShoffField(), ~std::uint64_t{0}, f.WordSize()); },
         ElfLookup::Corrupt},
        {"wrong entry size", [](CElfFile& f) { f.Put(f.ShentsizeField(), 12, 2); },
         ElfLookup::Corrupt},
        {"section count beyond the file", [](CElfFile& f) { f.Put(f.ShnumField(), 0xFEFF, 2); },
         ElfLookup::Corrupt},
        {"name table index beyond the count", [](CElfFile& f) { f.Put(f.ShstrndxField(), 9, 2); },
         ElfLookup::Corrupt},
        {"reserved name table index", [](CElfFile& f) { f.Put(f.ShstrndxField(), 0xFF00, 2); },
         ElfLookup::Corrupt},
        {"escaped name table index",
         [](CElfFile& f) {
             // An index of 0xFFFF means that the real one is in the link field of entry 0. It is 4
             // here, the name table's true place, so the section must still be found.
             f.Put(f.LinkField(0), 4, 4);
             f.Put(f.ShstrndxField(), 0xFFFF, 2);
         },
         ElfLookup::Found},
        {"escaped section count",
         [](CElfFile& f) {
             // A count of 0 beside a section table means that the real count is in the size field
             // of entry 0. Five covers the null section, the three given ones and the name table.
             f.Put(f.SizeField(0), 5, f.WordSize());
             f.Put(f.ShnumField(), 0, 2);
         },
         ElfLookup::Found},
        {"escaped count that is too large",
         [](CElfFile& f) {
             // The same escape with a count whose table could not fit in the file, so a count read
             // from entry 0 needs the bounds check as well.
             f.Put(f.SizeField(0), 0xFFFFFFFF, f.WordSize());
             f.Put(f.ShnumField(), 0, 2);
         },
         ElfLookup::Corrupt},
        {"name table beyond the file",
         [](CElfFile& f) { f.Put(f.SizeField(4), 0x7FFFFFFF, f.WordSize()); }, ElfLookup::Corrupt},
        {"name table without bytes", [](CElfFile& f) { f.Put(f.Entry(4) + 4, 8, 4); },
         ElfLookup::Corrupt},
        {"name offset beyond the table", [](CElfFile& f) { f.Put(f.Entry(2), 0x10000, 4); },
         ElfLookup::Corrupt},
        {"unterminated name",
         [](CElfFile& f) {
             // Overwrites the final zero of the name table and points the section's name at that
             // byte, so the name would run past the table's end.
             f.bytes[f.tableOffset - 1] = 'x';
             f.Put(f.Entry(3), f.namesSize - 1, 4);
         },
         ElfLookup::Corrupt},
        {"section bytes beyond the file",
         [](CElfFile& f) { f.Put(f.SizeField(3), 0x10000, f.WordSize()); }, ElfLookup::Corrupt},
        {"section offset beyond the file",
         [](CElfFile& f) { f.Put(f.OffsetField(3), ~std::uint64_t{0} - 2, f.WordSize()); },
         ElfLookup::Corrupt},
        {"section without file bytes", [](CElfFile& f) { f.Put(f.Entry(3) + 4, 8, 4); },
         ElfLookup::NotFound},
        {"section renamed", [](CElfFile& f) { f.Put(f.Entry(3), 1, 4); }, ElfLookup::NotFound},
    };
    for (const bool is64 : {false, true}) {
        for (const CorruptionCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (is64 ? " (64-bit)" : " (32-bit)"));
            // The byte order is tied to the class, big-endian for 32-bit and little-endian for
            // 64-bit, so two rounds cover both values of each. The file is built anew for each
            // case, because the damage is done in place.
            CElfFile file = BuildElf(is64, !is64, TypicalSections());
            c.corrupt(file);
            CElfSectionRange range;
            EXPECT_EQ(Find(file.bytes, range), c.expected);
        }
    }
}

// The section header table lies at the very end, so every shorter size loses part of it. Which
// refusal comes back depends on where the cut falls; the test demands only that the section is not
// reported as found.
TEST(ElfSectionTest, EveryTruncationOfAModuleIsHandled) {
    const CElfFile file = BuildElf(true, false, TypicalSections());
    for (std::size_t size = 0; size < file.bytes.size(); ++size) {
        SCOPED_TRACE(size);
        CElfSectionRange range;
        const ElfLookup found = Find(Bytes(file.bytes.begin(), file.bytes.begin() + size), range);
        EXPECT_NE(found, ElfLookup::Found);
    }
}

// A well-formed module without the section gives TYPE_E_CANTLOADLIBRARY, whereas one whose headers
// can't be read gives TYPE_E_INVDATAREAD, so callers can tell the two apart.
TEST(ElfSectionTest, ModuleWithoutTheSectionCarriesNoTypeLibrary) {
    const test::CTemporaryFolder temporary;
    const std::string path = temporary.Path() + "/libOther.so";
    ASSERT_TRUE(test::WriteFileBytes(path, BuildElf(true, false, {{".text", 1, Bytes(8)}}).bytes));
    CTypeLibrary library;
    EXPECT_EQ(LoadTypeLibrary(test::Widen(path).c_str(), library), TYPE_E_CANTLOADLIBRARY);

    CElfFile broken = BuildElf(true, false, TypicalSections());
    // An entry size of 1 fits neither class, which makes the headers corrupt although the section
    // and its bytes are still there.
    broken.Put(broken.ShentsizeField(), 1, 2);
    ASSERT_TRUE(test::WriteFileBytes(path, broken.bytes));
    EXPECT_EQ(LoadTypeLibrary(test::Widen(path).c_str(), library), TYPE_E_INVDATAREAD);
}

} // namespace
} // namespace zeph::detail
