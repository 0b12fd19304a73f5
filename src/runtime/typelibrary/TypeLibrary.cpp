/*
 * Turns the binary image of a type library into a CTypeLibrary, from memory or, outside Windows,
 * from a file. An ELF file is searched for the named section, and a file that is not ELF is taken
 * whole as an image; both ways end in ReadImage. It checks magic, format, size and checksum before
 * it hands a CImageReader down through types, functions and parameters. These levels share the
 * reader's failure flag and its record of claimed bytes. The caller's library is replaced only
 * once the whole image has been accepted.
 */
#include <ZephSelection/runtime/TypeLibrary.h>

#include <ZephSelection/platform/Utf8.h>

#include "runtime/elf/ElfSection.h"
#include "runtime/system/ByteFields.h"
#include "runtime/system/ByteSource.h"
#include "runtime/system/Crc32.h"
#include "runtime/typelibrary/EmbeddedSection.h"
#include "runtime/typelibrary/TypeLibraryFormat.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace zeph {

namespace {

using detail::CFunctionRecordLayout;
using detail::CHeaderLayout;
using detail::CParameterRecordLayout;
using detail::CTypeRecordLayout;
using detail::kTypeLibraryHeaderSize;

// Larger than any type library this layer describes by orders of magnitude; bounds what a
// hostile file can make the loader allocate.
constexpr std::uint64_t kMaxImageSize = 16u << 20;
// ReadParameter refuses a higher level, so for a loaded parameter ParameterTypeText appends at
// most five asterisks: four from the record and one for an interface type.
constexpr std::uint16_t kMaxPointerLevel = 4;

// Raw type numbers pass this test before they are cast to VariantType. A type added here also
// needs a case in ParameterTypeText, which otherwise returns no name for it, just the asterisks.
bool KnownVariantType(std::uint16_t type) noexcept {
    switch (type) {
    case VariantI4:
    case VariantBstr:
    case VariantDispatch:
    case VariantBool:
    case VariantUnknown:
    case VariantHresult:
    case VariantUserDefined:
        return true;
    default:
        return false;
    }
}

bool KnownInvokeKind(std::uint16_t kind) noexcept {
    return kind == InvokeFunction || kind == InvokePropertyGet || kind == InvokePropertyPut ||
           kind == InvokePropertyPutRef;
}

std::uint32_t LittleEndian(const unsigned char* bytes, std::size_t width) noexcept {
    return static_cast<std::uint32_t>(detail::ReadLittleEndian(bytes, width));
}

// Reads fields of an image whose size has been checked; every accessor checks its own range
// again and reports a miss through `ok`, so that one test at the end of a record suffices.
// The header, each run of records and each string claim their bytes, and a byte claimed
// twice fails the image: records shared between references would let a small hostile image
// make the loader build a library many orders of magnitude larger than itself.
class CImageReader {
public:
    /// Reads the `size` bytes at `bytes`, at least a header's worth.
    CImageReader(const unsigned char* image, std::size_t imageSize)
        : bytes(image), size(imageSize), claimed(imageSize) {
        // With the header claimed first, a run of records or a string whose offset points back
        // into it is refused. Nothing is marked yet at this point, so the claim cannot fail and
        // its result is not needed.
        Claim(0, kTypeLibraryHeaderSize);
    }

    // Once false, this stays false, as no accessor sets the flag back. A field that missed reads
    // as 0, so values are to be trusted only after this test.
    bool Ok() const noexcept { return ok; }

    // Reading a field does not claim its bytes; Records and String claim the whole run or string
    // instead. A field may therefore be read more than once.
    std::uint32_t U16(std::size_t at) noexcept { return Field(at, 2); }
    std::uint32_t U32(std::size_t at) noexcept { return Field(at, 4); }

    // The first three parts are little-endian numbers, while the last eight bytes are taken in
    // their stored order, so the result does not depend on the byte order of the machine.
    GUID Guid(std::size_t at) noexcept {
        GUID guid{};
        guid.Data1 = U32(at);
        guid.Data2 = static_cast<std::uint16_t>(U16(at + 4));
        guid.Data3 = static_cast<std::uint16_t>(U16(at + 6));
        for (std::size_t i = 0; i < 8; ++i) {
            guid.Data4[i] = static_cast<std::uint8_t>(Field(at + 8 + i, 1));
        }
        return guid;
    }

    // An earlier miss anywhere in the image makes this return an empty text. An empty string still
    // claims its two length bytes, so even that cannot be referred to twice.
    std::u16string String(std::uint32_t at) {
        const std::uint32_t length = U16(at);
        std::u16string text;
        // The flag has to be tested first: reading the length has shown that two bytes exist at
        // `at`, without which `size - at - 2` could wrap around. With size 100 and `at` 90, 8
        // bytes follow the length, so up to 4 code units fit and the claim covers 10 bytes.
        if (!ok || length > (size - at - 2) / 2 || !Claim(at, 2 + 2 * std::size_t{length})) {
            ok = false;
            return text;
        }
        text.resize(length);
        for (std::uint32_t i = 0; i < length; ++i) {
            text[i] = static_cast<char16_t>(U16(at + 2 + 2 * std::size_t{i}));
        }
        return text;
    }

    /// True when `count` records of `recordSize` bytes from `at` lie inside the image and
    /// share no byte with anything read before.
    bool Records(std::uint32_t at, std::size_t count, std::size_t recordSize) noexcept {
        // An empty run passes with any offset, since nothing is read there. The writer gives a
        // function without parameters the offset at which the next run begins, and that must not
        // count as sharing bytes.
        if (count == 0) {
            return true;
        }
        // Dividing the space that is left, rather than multiplying the count, keeps the test from
        // overflowing. With 130 bytes left and records of 60 bytes, two records fit and three are
        // refused.
        if (at > size || count > (size - at) / recordSize || !Claim(at, count * recordSize)) {
            ok = false;
        }
        return ok;
    }

private:
    std::uint32_t Field(std::size_t at, std::size_t width) noexcept {
        // The first comparison keeps `size - at` from wrapping around, and comparing the width
        // with the remainder avoids the sum `at + width`, which could itself overflow.
        if (at > size || width > size - at) {
            ok = false;
            return 0;
        }
        return LittleEndian(bytes + at, width);
    }

    // Marks the `length` bytes from `at`, which lie inside the image; false when one of them
    // was marked already. Each byte is marked at most once, so claiming costs no more than
    // one pass over the image.
    bool Claim(std::size_t at, std::size_t length) noexcept {
        // Bytes marked before a clash stay marked. That has no further effect, because String and
        // Records then fail the whole image.
        for (std::size_t i = at; i < at + length; ++i) {
            if (claimed[i]) {
                return false;
            }
            claimed[i] = true;
        }
        return true;
    }

    const unsigned char* bytes;
    std::size_t size;
    std::vector<bool> claimed;
    bool ok = true;
};

// Reads the run of `count` records of `Layout` from `at` into `records`, one by one through
// `readRecord(in, recordAt, record)`; refuses a run that leaves the image or shares bytes with
// what was read before.
template <class Layout, class Record, class ReadRecord>
HRESULT ReadRecords(CImageReader& in, std::uint32_t at, std::uint32_t count,
                    std::vector<Record>& records, ReadRecord readRecord) {
    // This must come before the resize: a count taken from the image then cannot create more
    // records than the image has room for.
    if (!in.Records(at, count, Layout::kSize)) {
        return TYPE_E_INVDATAREAD;
    }
    records.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        // Records are filled in place, so a failure leaves the vector partly read; ReadImage then
        // drops the whole library. For a run at 64 with records of 60 bytes, the third one is read
        // at 64 + 2 * 60 = 184.
        const HRESULT status = readRecord(in, at + i * Layout::kSize, records[i]);
        if (FAILED(status)) {
            return status;
        }
    }
    return S_OK;
}

HRESULT ReadParameter(CImageReader& in, std::size_t at, std::size_t typeCount,
                      CParameterDescription& parameter) {
    using P = CParameterRecordLayout;
    parameter.name = in.String(in.U32(at + P::kName));
    parameter.flags = static_cast<std::uint16_t>(in.U16(at + P::kFlags));
    const std::uint32_t type = in.U16(at + P::kType);
    parameter.pointerLevel = static_cast<std::uint16_t>(in.U16(at + P::kPointerLevel));
    const std::uint32_t reserved = in.U16(at + P::kReserved);
    parameter.referencedType = static_cast<std::int32_t>(in.U32(at + P::kReferencedType));
    // One test covers all the reads above, because a miss stays recorded in the reader. A flag bit
    // outside the three known ones refuses the image as well.
    if (!in.Ok() || !KnownVariantType(static_cast<std::uint16_t>(type)) || reserved != 0 ||
        parameter.pointerLevel > kMaxPointerLevel ||
        (parameter.flags & ~(ParameterFlagIn | ParameterFlagOut | ParameterFlagRetval)) != 0) {
        return TYPE_E_INVDATAREAD;
    }
    parameter.type = static_cast<VariantType>(type);
    const bool userDefined = parameter.type == VariantUserDefined;
    const bool validReference = parameter.referencedType >= 0 &&
                                static_cast<std::size_t>(parameter.referencedType) < typeCount;
    // A user-defined type needs a valid index and every other type needs exactly -1. With 3 types
    // in the library, the valid indexes are 0 to 2. The bound is the header's count, not the types
    // read so far, so a parameter may refer to a type whose record comes later.
    if (userDefined ? !validReference : parameter.referencedType != -1) {
        return TYPE_E_INVDATAREAD;
    }
    return S_OK;
}

HRESULT ReadFunction(CImageReader& in, std::size_t at, std::size_t typeCount,
                     CFunctionDescription& function) {
    using F = CFunctionRecordLayout;
    function.memberId = static_cast<std::int32_t>(in.U32(at + F::kMemberId));
    function.vtableSlot = static_cast<std::uint16_t>(in.U16(at + F::kVtableSlot));
    const std::uint32_t invokeKind = in.U16(at + F::kInvokeKind);
    function.flags = static_cast<std::uint16_t>(in.U16(at + F::kFlags));
    const std::uint32_t callingConvention = in.U16(at + F::kCallingConvention);
    const std::uint32_t returnType = in.U16(at + F::kResultType);
    const std::uint32_t parameterCount = in.U16(at + F::kParameterCount);
    function.name = in.String(in.U32(at + F::kName));
    function.helpString = in.String(in.U32(at + F::kHelpString));
    function.helpContext = in.U32(at + F::kHelpContext);
    const std::uint32_t parametersAt = in.U32(at + F::kParameters);
    // Tested before the parameters are read, so that a count or an offset from a damaged record is
    // not followed. The only calling convention accepted is the one that SerializeTypeLibrary
    // writes.
    if (!in.Ok() || !KnownInvokeKind(static_cast<std::uint16_t>(invokeKind)) ||
        callingConvention != CallingConventionStdcall ||
        !KnownVariantType(static_cast<std::uint16_t>(returnType))) {
        return TYPE_E_INVDATAREAD;
    }
    function.invokeKind = static_cast<InvokeKind>(invokeKind);
    function.callingConvention = CallingConventionStdcall;
    function.returnType = static_cast<VariantType>(returnType);
    return ReadRecords<CParameterRecordLayout>(
        in, parametersAt, parameterCount, function.parameters,
        [typeCount](CImageReader& reader, std::size_t recordAt, CParameterDescription& parameter) {
            return ReadParameter(reader, recordAt, typeCount, parameter);
        });
}

// `typeCount` is not used at this level or in ReadFunction; both pass it on to ReadParameter,
// which checks type references against it.
HRESULT ReadType(CImageReader& in, std::size_t at, std::size_t typeCount, CTypeDescription& type) {
    using T = CTypeRecordLayout;
    type.guid = in.Guid(at + T::kGuid);
    const std::uint32_t kind = in.U16(at + T::kKind);
    type.flags = static_cast<std::uint16_t>(in.U16(at + T::kFlags));
    type.name = in.String(in.U32(at + T::kName));
    type.docString = in.String(in.U32(at + T::kDocString));
    type.helpContext = in.U32(at + T::kHelpContext);
    type.baseGuid = in.Guid(at + T::kBaseGuid);
    type.baseName = in.String(in.U32(at + T::kBaseName));
    type.baseSlotCount = static_cast<std::uint16_t>(in.U16(at + T::kBaseSlotCount));
    const std::uint32_t functionCount = in.U16(at + T::kFunctionCount);
    const std::uint32_t functionsAt = in.U32(at + T::kFunctions);
    // The name must not be empty, as ParameterTypeText shows it for parameters that refer to this
    // type. The doc string and the base name may be empty, but their offsets must still lead to a
    // string in the image.
    if (!in.Ok() || (kind != TypeKindInterface && kind != TypeKindDispatch) || type.name.empty()) {
        return TYPE_E_INVDATAREAD;
    }
    type.kind = static_cast<TypeKind>(kind);
    return ReadRecords<CFunctionRecordLayout>(
        in, functionsAt, functionCount, type.functions,
        [typeCount](CImageReader& reader, std::size_t recordAt, CFunctionDescription& function) {
            return ReadFunction(reader, recordAt, typeCount, function);
        });
}

HRESULT ReadImage(const unsigned char* bytes, std::size_t available, CTypeLibrary& library) {
    // Data without the magic is reported as not being a type library, while an image that has it
    // but is cut short or damaged gives TYPE_E_INVDATAREAD.
    if (available < detail::kTypeLibraryMagic.size() ||
        !std::equal(detail::kTypeLibraryMagic.begin(), detail::kTypeLibraryMagic.end(), bytes)) {
        return TYPE_E_CANTLOADLIBRARY;
    }
    if (available < kTypeLibraryHeaderSize) {
        return TYPE_E_INVDATAREAD;
    }
    using H = CHeaderLayout;
    // Judged before size and checksum, so an image of another major version is reported as
    // unsupported rather than damaged. The minor version is not tested.
    if (LittleEndian(bytes + H::kFormatMajor, 2) != detail::kTypeLibraryFormatMajor) {
        return TYPE_E_UNSUPFORMAT;
    }
    const std::uint32_t size = LittleEndian(bytes + H::kImageSize, 4);
    // The size tests come first because they keep the checksum's range inside the buffer. Bytes
    // after the image's own size are allowed: they are not part of the checksum, and the reader
    // below is given `size`, not `available`, so no offset can reach them.
    if (size < kTypeLibraryHeaderSize || size > available ||
        LittleEndian(bytes + H::kChecksum, 4) !=
            detail::Crc32(bytes + detail::kTypeLibraryChecksumStart, bytes + size)) {
        return TYPE_E_INVDATAREAD;
    }

    CImageReader in(bytes, size);
    CTypeLibrary loaded;
    loaded.guid = in.Guid(H::kGuid);
    loaded.majorVersion = static_cast<std::uint16_t>(in.U16(H::kMajorVersion));
    loaded.minorVersion = static_cast<std::uint16_t>(in.U16(H::kMinorVersion));
    loaded.locale = in.U32(H::kLocale);
    const std::uint32_t systemKind = in.U32(H::kSystemKind);
    loaded.flags = static_cast<std::uint16_t>(in.U16(H::kFlags));
    const std::uint32_t typeCount = in.U16(H::kTypeCount);
    loaded.name = in.String(in.U32(H::kName));
    loaded.helpString = in.String(in.U32(H::kHelpString));
    loaded.helpContext = in.U32(H::kHelpContext);
    const std::uint32_t typesAt = in.U32(H::kTypes);
    // SystemWin64 serves as the highest known system kind; a kind with a larger value is refused
    // until this bound is raised.
    if (!in.Ok() || systemKind > SystemWin64 || loaded.name.empty()) {
        return TYPE_E_INVDATAREAD;
    }
    loaded.systemKind = static_cast<SystemKind>(systemKind);
    const HRESULT status = ReadRecords<CTypeRecordLayout>(
        in, typesAt, typeCount, loaded.types,
        [typeCount](CImageReader& reader, std::size_t recordAt, CTypeDescription& type) {
            return ReadType(reader, recordAt, typeCount, type);
        });
    if (FAILED(status)) {
        return status;
    }
    library = std::move(loaded);
    return S_OK;
}

// Called by LoadTypeLibrary, which is not compiled on Windows; the attribute avoids a warning
// about an unused function there.
[[maybe_unused]] HRESULT ReadAll(const detail::CByteSource& source, std::uint64_t offset,
                                 std::uint64_t size, CTypeLibrary& library) {
    // The magic is read on its own first, so a large file of another kind is turned down before a
    // buffer of its size is allocated.
    unsigned char magic[detail::kTypeLibraryMagic.size()] = {};
    if (size < sizeof magic || !source.ReadAt(offset, magic, sizeof magic) ||
        !std::equal(detail::kTypeLibraryMagic.begin(), detail::kTypeLibraryMagic.end(), magic)) {
        return TYPE_E_CANTLOADLIBRARY;
    }
    // An image of exactly 16 MiB still passes. The cast to size_t below relies on this bound to
    // lose nothing where size_t has 32 bits.
    if (size > kMaxImageSize) {
        return TYPE_E_INVDATAREAD;
    }
    std::vector<unsigned char> image(static_cast<std::size_t>(size));
    if (!source.ReadAt(offset, image.data(), image.size())) {
        return TYPE_E_INVDATAREAD;
    }
    return ReadImage(image.data(), image.size(), library);
}

} // namespace

// The interface types add one asterisk of their own to the pointer level: at level 1, VariantBstr
// gives "BSTR*" but VariantDispatch gives "IDispatch**".
std::u16string CTypeLibrary::ParameterTypeText(const CParameterDescription& parameter) const {
    std::u16string text;
    std::size_t pointers = parameter.pointerLevel;
    switch (parameter.type) {
    case VariantI4:
        text = u"long";
        break;
    case VariantBstr:
        text = u"BSTR";
        break;
    case VariantDispatch:
        text = u"IDispatch";
        ++pointers;
        break;
    case VariantBool:
        text = u"VARIANT_BOOL";
        break;
    case VariantUnknown:
        text = u"IUnknown";
        ++pointers;
        break;
    case VariantHresult:
        text = u"HRESULT";
        break;
    case VariantUserDefined:
        // Tested here again, since the parameter passed in need not come from this library. An
        // index outside `types` gives a lone question mark, without asterisks.
        if (parameter.referencedType >= 0 &&
            static_cast<std::size_t>(parameter.referencedType) < types.size()) {
            text = types[static_cast<std::size_t>(parameter.referencedType)].name;
        } else {
            return u"?";
        }
        ++pointers;
        break;
    }
    text.append(pointers, u'*');
    return text;
}

HRESULT LoadTypeLibraryFromMemory(const void* data, std::size_t size, CTypeLibrary& library) {
    if (data == nullptr) {
        // A null pointer with size 0 counts as empty data and gets the same result as any other
        // empty image; with a size above 0 it is an error in the call.
        return size == 0 ? TYPE_E_CANTLOADLIBRARY : E_POINTER;
    }
    return ReadImage(static_cast<const unsigned char*>(data), size, library);
}

#ifndef _WIN32
// On Windows the system's type-library services load files (win32/SystemTypeLibrary.cpp).
HRESULT LoadTypeLibrary(const char16_t* path, CTypeLibrary& library) {
    if (path == nullptr) {
        return E_POINTER;
    }
    std::string narrowPath;
    if (!Utf8FromUtf16(path, narrowPath, UtfPolicy::Strict) || narrowPath.empty()) {
        return TYPE_E_CANTLOADLIBRARY;
    }
    const detail::CFileByteSource file(narrowPath);
    if (!file.IsOpen()) {
        return TYPE_E_CANTLOADLIBRARY;
    }
    detail::CElfSectionRange range;
    // When the section is found, just its range is read, and the offsets in the image count from
    // the section's start. A file that is not ELF is read from offset 0, where the magic decides.
    // An intact ELF file without the section is no type library, while a corrupt one leaves the
    // switch and is reported as invalid data.
    switch (detail::FindElfSection(file, detail::kTypeLibrarySectionName, range)) {
    case detail::ElfLookup::Found:
        return ReadAll(file, range.offset, range.size, library);
    case detail::ElfLookup::NotElf:
        return ReadAll(file, 0, file.Size(), library);
    case detail::ElfLookup::NotFound:
        return TYPE_E_CANTLOADLIBRARY;
    case detail::ElfLookup::Corrupt:
        break;
    }
    return TYPE_E_INVDATAREAD;
}

#endif

} // namespace zeph
