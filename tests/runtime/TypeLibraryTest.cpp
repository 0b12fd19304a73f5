/*
 * Checks the loader for the binary type library format, from memory, from a .tlb file and from a
 * module file. Most tests start from the valid embedded image, change or cut some bytes, and
 * expect a given status. Tests of structural rules follow offsets inside the valid image to find a
 * field, overwrite it, and then recompute the checksum so that the checksum is not what refuses
 * the data. Others cover refused allocations, unusual files and paths outside ASCII.
 */
#include "module/TypeLibraryDescription.h"
#include "runtime/system/ByteFields.h"
#include "runtime/system/Crc32.h"
#include "runtime/typelibrary/TypeLibraryFormat.h"

#include <ZephSelection/runtime/TypeLibrary.h>

#include "support/HeapCounter.h"
#include "support/ModuleTestSupport.h"
#include "support/RecordingStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include <sys/stat.h>

namespace zeph {
namespace {

using test::Narrow;
using test::Widen;
using Bytes = std::vector<unsigned char>;

// Returns a fresh copy, so a test can alter its bytes without touching the embedded image.
Bytes Image() {
    const auto image = detail::ZephSelectionTypeLibraryImage();
    return Bytes(image.begin(), image.end());
}

using H = detail::CHeaderLayout;
using T = detail::CTypeRecordLayout;
using F = detail::CFunctionRecordLayout;
using P = detail::CParameterRecordLayout;

// Does no bounds check: the caller must keep the offset plus the width inside the image. Widths
// used here are 2 and 4 bytes.
std::uint32_t Get(const Bytes& bytes, std::size_t at, std::size_t width) {
    return static_cast<std::uint32_t>(detail::ReadLittleEndian(bytes.data() + at, width));
}

void Put(Bytes& bytes, std::size_t at, std::uint32_t value, std::size_t width) {
    detail::WriteLittleEndian(bytes.data() + at, width, value);
}

// Must run after the last change to the bytes, since the sum covers everything from the checksum
// start to the end of the image.
void RepairChecksum(Bytes& bytes) {
    Put(bytes, H::kChecksum,
        detail::Crc32(bytes.begin() + detail::kTypeLibraryChecksumStart, bytes.end()), 4);
}

// Loads from an exactly sized heap copy, so that any read past the end is caught.
HRESULT Load(const Bytes& bytes, CTypeLibrary& library) {
    const Bytes copy(bytes);
    // data() of an empty vector may or may not be null, so null is passed explicitly to make the
    // zero-size case the same everywhere.
    return LoadTypeLibraryFromMemory(copy.empty() ? nullptr : copy.data(), copy.size(), library);
}

TEST(TypeLibraryTest, FileModuleAndMemoryFormsLoadTheSameLibrary) {
    CTypeLibrary fromMemory;
    ASSERT_EQ(Load(Image(), fromMemory), S_OK);
    CTypeLibrary fromFile;
    ASSERT_EQ(LoadTypeLibrary(Widen(test::BuiltTypeLibraryPath()).c_str(), fromFile), S_OK);
    CTypeLibrary fromModule;
    ASSERT_EQ(LoadTypeLibrary(Widen(test::BuiltLibraryPath()).c_str(), fromModule), S_OK);
    EXPECT_EQ(fromMemory, fromFile);
    EXPECT_EQ(fromMemory, fromModule);
    // The file on disk is byte for byte the embedded image, so results from tests on the image
    // hold for the file too.
    EXPECT_EQ(test::ReadFileBytes(test::BuiltTypeLibraryPath()), Image());

    EXPECT_EQ(fromMemory.guid, detail::kZephSelectionLibraryId);
    EXPECT_EQ(fromMemory.majorVersion, 1);
    EXPECT_EQ(fromMemory.minorVersion, 0);
    EXPECT_EQ(fromMemory.helpContext, 0u);
    EXPECT_EQ(GuidText(fromMemory.guid), u"{7A3C5E00-2B4D-4F61-8A9C-0D1E2F304152}");
}

// Loading from the type library file and from the module file, with the first, second, ...
// allocation refused: std::bad_alloc, nothing leaked (the sanitizer build checks) and the
// caller's library unchanged; once nothing is refused the whole library.
TEST(TypeLibraryTest, EveryRefusedAllocationWhileLoadingLeavesTheLibraryUnchanged) {
    CTypeLibrary expected;
    ASSERT_EQ(Load(Image(), expected), S_OK);
    CTypeLibrary before;
    // Gives the held library a value that differs from a default one, so that a loader which
    // merely cleared its output would be noticed.
    before.name = u"the library the caller held before";
    const struct {
        const char* name;
        std::string path;
    } cases[] = {
        {"type library file", test::BuiltTypeLibraryPath()},
        {"module file", test::BuiltLibraryPath()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::u16string path = Widen(c.path);
        const std::size_t allocations = test::SweepAllocations([&](test::CRefusal& refusal) {
            // Copied outside Run, so the copy's own allocations are not among those made under
            // refusal.
            CTypeLibrary library = before;
            // Starts as a failure so that a load which never assigned a status cannot pass as
            // S_OK.
            HRESULT status = E_FAIL;
            refusal.Run([&] { status = LoadTypeLibrary(path.c_str(), library); });
            // A refused allocation has to surface as an exception; a loader that swallowed it and
            // returned a status would fail here.
            EXPECT_EQ(refusal.Threw(), refusal.Refused());
            if (refusal.Threw()) {
                EXPECT_TRUE(library == before);
            } else {
                EXPECT_EQ(status, S_OK);
                EXPECT_TRUE(library == expected);
            }
        });
        // Guards against a sweep that ends almost at once and so proves little about the loader.
        EXPECT_GT(allocations, 10u);
    }
}

TEST(TypeLibraryTest, ParameterTypesReadAsDeclared) {
    CTypeLibrary library;
    ASSERT_EQ(Load(Image(), library), S_OK);
    // Type 1 is IOvSet; type 0 is IOvMember, which function 5 refers to.
    const CTypeDescription& set = library.types.at(1);
    // A returned value is passed through one more pointer level than the value itself, so a
    // returned interface pointer reads as "IUnknown**" while an interface taken as input reads as
    // "IOvMember*".
    const struct {
        std::size_t function;
        std::size_t parameter;
        const char16_t* text;
        std::uint16_t flags;
    } cases[] = {
        {0, 0, u"BSTR*", ParameterFlagOut | ParameterFlagRetval},
        {1, 0, u"long*", ParameterFlagOut | ParameterFlagRetval},
        {2, 0, u"VARIANT_BOOL*", ParameterFlagOut | ParameterFlagRetval},
        {3, 0, u"IUnknown**", ParameterFlagOut | ParameterFlagRetval},
        {5, 0, u"IOvMember*", ParameterFlagIn},
        {7, 1, u"VARIANT_BOOL*", ParameterFlagOut | ParameterFlagRetval},
        {8, 0, u"IOvSet*", ParameterFlagIn},
    };
    for (const auto& c : cases) {
        const CFunctionDescription& function = set.functions.at(c.function);
        SCOPED_TRACE(Narrow(function.name));
        const CParameterDescription& parameter = function.parameters.at(c.parameter);
        EXPECT_EQ(library.ParameterTypeText(parameter), c.text);
        EXPECT_EQ(parameter.flags, c.flags);
    }
    CParameterDescription dangling;
    dangling.type = VariantUserDefined;
    // The library has types 0 and 1 only. The text falls back to "?" instead of indexing past the
    // end of the type list.
    dangling.referencedType = 7;
    EXPECT_EQ(library.ParameterTypeText(dangling), u"?");
}

TEST(TypeLibraryTest, EveryTruncationFailsAndLeavesTheLibraryAlone) {
    const Bytes image = Image();
    for (std::size_t size = 0; size < image.size(); ++size) {
        SCOPED_TRACE(size);
        CTypeLibrary library;
        library.name = u"untouched";
        const HRESULT status = Load(Bytes(image.begin(), image.begin() + size), library);
        // The first four bytes decide whether the data is taken for a type library at all. With 3
        // bytes it is not recognized; from 4 bytes on it is recognized but incomplete, so the code
        // changes.
        EXPECT_EQ(status, size < 4 ? TYPE_E_CANTLOADLIBRARY : TYPE_E_INVDATAREAD);
        EXPECT_EQ(library.name, u"untouched");
    }
}

TEST(TypeLibraryTest, AnyAlteredByteIsDetected) {
    const Bytes image = Image();
    for (std::size_t at = 0; at < image.size(); ++at) {
        if (at == 6 || at == 7) {
            continue; // the minor format version, which readers accept whatever it is
        }
        SCOPED_TRACE(at);
        Bytes altered = image;
        // Exclusive-or with a nonzero value changes the byte whatever it held, so no position is
        // tested with its original content. The checksum is deliberately left as it was.
        altered[at] ^= 0x5A;
        CTypeLibrary library;
        // Accepts any failure code, because what notices the change may depend on the byte that
        // was hit.
        EXPECT_TRUE(FAILED(Load(altered, library)));
    }
}

// One overwritten field and the status it must lead to. The position is a function, not a number,
// because records and strings are reached through offsets stored in the image.
struct StructuralCase {
    const char* name;
    // Field position in the image, found from the valid image.
    std::size_t (*at)(const Bytes& image);
    // Size of the field in bytes, which must match the format or the write would spill into the
    // next field.
    std::size_t width;
    std::uint32_t value;
    HRESULT expected;
};

// The header holds the offset of the first type record and the records follow one another at a
// fixed size. Like the two helpers below, this trusts the offsets it reads, so it is meant for the
// valid image only.
std::size_t TypeRecord(const Bytes& image, std::size_t index) {
    return Get(image, H::kTypes, 4) + index * T::kSize;
}
// Goes one step further: the type record holds the offset of that type's own function records.
std::size_t FunctionRecord(const Bytes& image, std::size_t type, std::size_t index) {
    return Get(image, TypeRecord(image, type) + T::kFunctions, 4) + index * F::kSize;
}
// Gives the first parameter of the function; later ones would need a multiple of the record size
// added.
std::size_t ParameterRecord(const Bytes& image, std::size_t type, std::size_t function) {
    return Get(image, FunctionRecord(image, type, function) + F::kParameters, 4);
}

TEST(TypeLibraryTest, HostileFieldsAreRefusedEvenWithAValidChecksum) {
    // Several values aim at arithmetic as well as range. A name offset of 0xFFFFFFF0 plus 16 wraps
    // to 0 in 32 bits, so a check on a wrapped sum would let it through. 0xFFFFFFFE is -2 when
    // read as signed. The help string offset leaves one byte, too few for a two-byte length. A
    // base type may not refer to type 0 even though that type exists. The last row expects S_OK,
    // which shows that overwriting and repairing do not by themselves cause a refusal.
    const StructuralCase cases[] = {
        {"newer format major", [](const Bytes&) { return H::kFormatMajor; }, 2, 2,
         TYPE_E_UNSUPFORMAT},
        {"image size beyond the data", [](const Bytes&) { return H::kImageSize; }, 4, 0x7FFFFFFF,
         TYPE_E_INVDATAREAD},
        {"image size inside the header", [](const Bytes&) { return H::kImageSize; }, 4, 63,
         TYPE_E_INVDATAREAD},
        {"unknown system kind", [](const Bytes&) { return H::kSystemKind; }, 4, 9,
         TYPE_E_INVDATAREAD},
        {"type count beyond the data", [](const Bytes&) { return H::kTypeCount; }, 2, 0xFFFF,
         TYPE_E_INVDATAREAD},
        {"name beyond the data", [](const Bytes&) { return H::kName; }, 4, 0xFFFFFFF0,
         TYPE_E_INVDATAREAD},
        {"name length beyond the data",
         [](const Bytes& image) { return std::size_t{Get(image, H::kName, 4)}; }, 2, 0xFFFF,
         TYPE_E_INVDATAREAD},
        {"empty library name",
         [](const Bytes& image) { return std::size_t{Get(image, H::kName, 4)}; }, 2, 0,
         TYPE_E_INVDATAREAD},
        {"type records inside the header", [](const Bytes&) { return H::kTypes; }, 4, 8,
         TYPE_E_INVDATAREAD},
        {"type records beyond the data", [](const Bytes&) { return H::kTypes; }, 4, 0xFFFFFFFF,
         TYPE_E_INVDATAREAD},
        {"unknown type kind", [](const Bytes& image) { return TypeRecord(image, 1) + T::kKind; }, 2,
         7, TYPE_E_INVDATAREAD},
        {"function count beyond the data",
         [](const Bytes& image) { return TypeRecord(image, 1) + T::kFunctionCount; }, 2, 0xFFFF,
         TYPE_E_INVDATAREAD},
        {"unknown invoke kind",
         [](const Bytes& image) { return FunctionRecord(image, 1, 0) + F::kInvokeKind; }, 2, 3,
         TYPE_E_INVDATAREAD},
        {"unknown calling convention",
         [](const Bytes& image) { return FunctionRecord(image, 1, 0) + F::kCallingConvention; }, 2,
         1, TYPE_E_INVDATAREAD},
        {"parameter count beyond the data",
         [](const Bytes& image) { return FunctionRecord(image, 1, 7) + F::kParameterCount; }, 2,
         0xFFFF, TYPE_E_INVDATAREAD},
        {"unknown parameter type",
         [](const Bytes& image) { return ParameterRecord(image, 1, 0) + P::kType; }, 2, 77,
         TYPE_E_INVDATAREAD},
        {"reserved parameter field set",
         [](const Bytes& image) { return ParameterRecord(image, 1, 0) + P::kReserved; }, 2, 1,
         TYPE_E_INVDATAREAD},
        {"pointer level out of range",
         [](const Bytes& image) { return ParameterRecord(image, 1, 0) + P::kPointerLevel; }, 2,
         0xFFFF, TYPE_E_INVDATAREAD},
        {"unknown parameter flag",
         [](const Bytes& image) { return ParameterRecord(image, 1, 0) + P::kFlags; }, 2, 0x80,
         TYPE_E_INVDATAREAD},
        {"reference to a missing type",
         [](const Bytes& image) { return ParameterRecord(image, 1, 5) + P::kReferencedType; }, 4, 2,
         TYPE_E_INVDATAREAD},
        {"negative type reference",
         [](const Bytes& image) { return ParameterRecord(image, 1, 5) + P::kReferencedType; }, 4,
         0xFFFFFFFE, TYPE_E_INVDATAREAD},
        {"reference on a base type",
         [](const Bytes& image) { return ParameterRecord(image, 1, 0) + P::kReferencedType; }, 4, 0,
         TYPE_E_INVDATAREAD},
        {"help string past the end",
         [](const Bytes& image) { return FunctionRecord(image, 1, 12) + F::kHelpString; }, 4,
         static_cast<std::uint32_t>(Image().size() - 1), TYPE_E_INVDATAREAD},
        {"newer format minor", [](const Bytes&) { return H::kFormatMinor; }, 2, 9, S_OK},
    };
    const Bytes image = Image();
    for (const StructuralCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each row, so that one row's damage cannot cause the next row's failure.
        Bytes altered = image;
        Put(altered, c.at(image), c.value, c.width);
        // Without this the stale checksum could refuse the data and the structural check under
        // test would never be reached.
        RepairChecksum(altered);
        CTypeLibrary library;
        EXPECT_EQ(Load(altered, library), c.expected);
    }
}

// Every target lies inside the image, so range checks alone would accept these rows. The loader
// has to notice that two references claim the same bytes.
TEST(TypeLibraryTest, RecordsOrStringsSharedBetweenReferencesAreRefused) {
    // Each row points one offset field at bytes another reference already owns.
    const struct {
        const char* name;
        std::size_t (*at)(const Bytes& image);
        std::size_t (*target)(const Bytes& image);
    } cases[] = {
        {"function records of two types",
         [](const Bytes& image) { return TypeRecord(image, 0) + T::kFunctions; },
         [](const Bytes& image) { return FunctionRecord(image, 1, 0); }},
        {"parameter records of two functions",
         [](const Bytes& image) { return FunctionRecord(image, 1, 6) + F::kParameters; },
         [](const Bytes& image) { return ParameterRecord(image, 1, 5); }},
        {"one string as name and help string",
         [](const Bytes& image) { return FunctionRecord(image, 1, 0) + F::kHelpString; },
         [](const Bytes& image) {
             // Yields the offset of the name string itself, not of the field that holds it, so
             // name and help string end up sharing one string.
             return std::size_t{Get(image, FunctionRecord(image, 1, 0) + F::kName, 4)};
         }},
        {"a string inside a record", [](const Bytes&) { return H::kHelpString; },
         [](const Bytes& image) { return FunctionRecord(image, 1, 1); }},
    };
    const Bytes image = Image();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes altered = image;
        // Offsets are stored in four bytes. Both positions come from the valid image, so the write
        // cannot influence where it lands.
        Put(altered, c.at(image), static_cast<std::uint32_t>(c.target(image)), 4);
        RepairChecksum(altered);
        CTypeLibrary library;
        EXPECT_EQ(Load(altered, library), TYPE_E_INVDATAREAD);
    }
}

TEST(TypeLibraryTest, FilesThatCarryNoTypeLibraryAreRefused) {
    const test::CTemporaryFolder temporary;
    const std::string text = temporary.Path() + "/notes.txt";
    ASSERT_TRUE(test::WriteFileBytes(text, Bytes{'h', 'e', 'l', 'l', 'o'}));
    const std::string empty = temporary.Path() + "/empty.tlb";
    ASSERT_TRUE(test::WriteFileBytes(empty, Bytes{}));
    const std::string spoiled = temporary.Path() + "/libSpoiled.so";
    ASSERT_TRUE(test::CopyBuiltLibrary(spoiled, true));
    const std::string truncated = temporary.Path() + "/truncated.tlb";
    const Bytes image = Image();
    // Long enough to be recognized as a type library, which is why this row expects
    // TYPE_E_INVDATAREAD and the five-byte text file does not.
    ASSERT_TRUE(test::WriteFileBytes(truncated, Bytes(image.begin(), image.begin() + 100)));
    const std::string pipe = temporary.Path() + "/pipe.tlb";
    // A plain blocking open of a pipe for reading waits until a writer appears. The loader must
    // refuse it without waiting, or this test would hang.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);

    const struct {
        const char* name;
        std::string path;
        HRESULT expected;
    } cases[] = {
        {"missing file", temporary.Path() + "/missing.tlb", TYPE_E_CANTLOADLIBRARY},
        {"folder", temporary.Path(), TYPE_E_CANTLOADLIBRARY},
        {"text file", text, TYPE_E_CANTLOADLIBRARY},
        {"empty file", empty, TYPE_E_CANTLOADLIBRARY},
        {"module with a spoiled section", spoiled, TYPE_E_CANTLOADLIBRARY},
        {"truncated type library", truncated, TYPE_E_INVDATAREAD},
        {"named pipe without a writer", pipe, TYPE_E_CANTLOADLIBRARY},
        {"empty path", "", TYPE_E_CANTLOADLIBRARY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTypeLibrary library;
        EXPECT_EQ(LoadTypeLibrary(Widen(c.path).c_str(), library), c.expected);
    }
    CTypeLibrary library;
    EXPECT_EQ(LoadTypeLibrary(nullptr, library), E_POINTER);
    // Null with a nonzero size is a caller's error, while null with size 0 is merely empty data
    // and gets the same code as an empty file.
    EXPECT_EQ(LoadTypeLibraryFromMemory(nullptr, 8, library), E_POINTER);
    EXPECT_EQ(LoadTypeLibraryFromMemory(nullptr, 0, library), TYPE_E_CANTLOADLIBRARY);
    // 0xD800 is the first half of a surrogate pair and "x" cannot complete it, so the path has no
    // valid UTF-8 form. It is reported as a file that cannot be loaded.
    const char16_t unpaired[] = {u'/', 0xD800, u'x', 0};
    EXPECT_EQ(LoadTypeLibrary(unpaired, library), TYPE_E_CANTLOADLIBRARY);
}

TEST(TypeLibraryTest, PathsBeyondAsciiAreFound) {
    const test::CTemporaryFolder temporary;
    // The letters b and e are written as escapes because they are hexadecimal digits: a plain "b"
    // after \xBC would be read as part of that escape.
    const std::string folder =
        temporary.Path() + "/\xC3\xBC\x62\x65r \xE2\x82\xAC \xF0\x9F\x93\x81";
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    ASSERT_TRUE(test::WriteFileBytes(folder + "/ZephSelection.tlb", Image()));
    // The same folder name spelled in UTF-16 by hand, not converted from the bytes above, so the
    // loader's conversion is checked independently. The last character takes four bytes there and
    // a surrogate pair, D83D DCC1, here.
    const std::u16string path =
        Widen(temporary.Path()) + u"/\u00FCber \u20AC \U0001F4C1/ZephSelection.tlb";
    CTypeLibrary library;
    EXPECT_EQ(LoadTypeLibrary(path.c_str(), library), S_OK);
}

} // namespace
} // namespace zeph
