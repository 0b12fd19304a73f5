/*
 * Loads a binary type library into a CTypeLibrary, from memory, from a file of its own or from a
 * section of an ELF file. LoadTypeLibrary finds the bytes, ReadAll copies them into a buffer, and
 * ReadImage checks magic, format, size and checksum before any record is parsed. Parsing then goes
 * down from the header to types, functions and parameters, with one CImageReader shared by all
 * levels so that its error flag and its map of used bytes cover the whole image. The caller's
 * library is replaced only after everything has been accepted.
 */
#include <ZephSelection/runtime/TypeLibrary.h>

#include "runtime/ByteSource.h"
#include "runtime/Crc32.h"
#include "runtime/ElfSection.h"
#include "runtime/EmbeddedSection.h"
#include "runtime/TextConversion.h"
#include "runtime/TypeLibraryFormat.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace zeph {

namespace {

using detail::kFunctionRecordSize;
using detail::kParameterRecordSize;
using detail::kTypeLibraryHeaderSize;
using detail::kTypeRecordSize;

// Larger than any type library this layer describes by orders of magnitude; bounds what a
// hostile file can make the loader allocate.
constexpr std::uint64_t kMaxImageSize = 16u << 20;
// Highest number of pointer levels a parameter record may state.
constexpr std::uint16_t kMaxPointerLevel = 4;

// Has to accept a raw number before it is cast to VariantType, so that no value outside this list
// enters the loaded description.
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

// Starts at the last byte, the most significant one: the bytes 34 12 with width 2 give 0x12 and
// then 0x1234. A width above 4 would push the upper bytes out of the result.
std::uint32_t LittleEndian(const unsigned char* bytes, std::size_t width) noexcept {
    std::uint32_t value = 0;
    for (std::size_t i = width; i-- > 0;) {
        value = (value << 8) | bytes[i];
    }
    return value;
}

// Reads fields of an image whose size has been checked; every accessor checks its own range
// again and reports a miss through `ok`, so that one test at the end of a record suffices.
// The header, each run of records and each string claim their bytes, and a byte claimed
// twice fails the image: records shared between references would let a small hostile image
// make the loader build a library many orders of magnitude larger than itself.
class CImageReader {
public:
    /// Reads the `size` bytes at `bytes`, at least a header's worth.
    CImageReader(const unsigned char* bytes, std::size_t size)
        : bytes(bytes), size(size), claimed(size) {
        // With the header claimed first, a string or record offset that points back into it is
        // refused.
        Claim(0, kTypeLibraryHeaderSize);
    }

    // Stays false after the first miss, so it can be asked once after a batch of reads; values
    // read in between may be zeros and must not be relied on before this test.
    bool Ok() const noexcept { return ok; }

    std::uint32_t U16(std::size_t at) noexcept { return Field(at, 2); }
    std::uint32_t U32(std::size_t at) noexcept { return Field(at, 4); }

    // The first three fields are little-endian numbers, while the last eight bytes are taken in
    // order, as a GUID is laid out in memory on a little-endian machine.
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

    // Reads a 16-bit length in code units followed by the units themselves, without a terminator.
    // A string of 3 units therefore claims 2 + 2 * 3 = 8 bytes. Two fields cannot share one
    // string, not even an empty one, because its length bytes would be claimed twice.
    std::u16string String(std::uint32_t at) {
        const std::uint32_t length = U16(at);
        std::u16string text;
        // The order matters: `ok` proves that the two length bytes lie inside the image, so `size
        // - at - 2` cannot wrap, and the range test must pass before Claim indexes the map.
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
        // An empty run claims nothing, and its offset is not looked at.
        if (count == 0) {
            return true;
        }
        // Dividing the remaining space instead of multiplying the count avoids overflow: with 100
        // bytes left and records of 16, at most 6 fit.
        if (at > size || count > (size - at) / recordSize || !Claim(at, count * recordSize)) {
            ok = false;
        }
        return ok;
    }

private:
    std::uint32_t Field(std::size_t at, std::size_t width) noexcept {
        // Written as a subtraction because `at + width` could wrap for a huge offset.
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
        for (std::size_t i = at; i < at + length; ++i) {
            if (claimed[i]) {
                return false;
            }
            claimed[i] = true;
        }
        return true;
    }

    // Borrowed from the caller, who must keep the image alive while the reader is in use.
    const unsigned char* bytes;
    std::size_t size;
    // One flag for each byte of the image, true once the byte belongs to the header, a record run
    // or a string.
    std::vector<bool> claimed;
    bool ok = true;
};

// Reads one parameter record, whose own bytes ReadFunction has already claimed as part of the run.
// On failure `parameter` may be partly filled, which does no harm because the library being built
// is then thrown away.
HRESULT ReadParameter(CImageReader& in, std::size_t at, std::size_t typeCount,
                      CParameterDescription& parameter) {
    parameter.name = in.String(in.U32(at));
    parameter.flags = static_cast<std::uint16_t>(in.U16(at + 4));
    const std::uint32_t type = in.U16(at + 6);
    parameter.pointerLevel = static_cast<std::uint16_t>(in.U16(at + 8));
    const std::uint32_t reserved = in.U16(at + 10);
    parameter.referencedType = static_cast<std::int32_t>(in.U32(at + 12));
    // Unknown flag bits and a nonzero reserved field are refused rather than ignored, so a record
    // using them is not silently misread.
    if (!in.Ok() || !KnownVariantType(static_cast<std::uint16_t>(type)) || reserved != 0 ||
        parameter.pointerLevel > kMaxPointerLevel ||
        (parameter.flags & ~(ParameterFlagIn | ParameterFlagOut | ParameterFlagRetval)) != 0) {
        return TYPE_E_INVDATAREAD;
    }
    parameter.type = static_cast<VariantType>(type);
    const bool userDefined = parameter.type == VariantUserDefined;
    // The sign is tested before the cast, since -1 would otherwise turn into a huge index. The
    // check uses the declared type count, so a parameter may refer to a type that has not been
    // read yet.
    const bool validReference = parameter.referencedType >= 0 &&
                                static_cast<std::size_t>(parameter.referencedType) < typeCount;
    // A user-defined type needs an index from 0 to `typeCount` - 1; the other types must carry
    // exactly -1.
    if (userDefined ? !validReference : parameter.referencedType != -1) {
        return TYPE_E_INVDATAREAD;
    }
    return S_OK;
}

HRESULT ReadFunction(CImageReader& in, std::size_t at, std::size_t typeCount,
                     CFunctionDescription& function) {
    function.memberId = static_cast<std::int32_t>(in.U32(at));
    function.vtableSlot = static_cast<std::uint16_t>(in.U16(at + 4));
    const std::uint32_t invokeKind = in.U16(at + 6);
    function.flags = static_cast<std::uint16_t>(in.U16(at + 8));
    const std::uint32_t callingConvention = in.U16(at + 10);
    const std::uint32_t returnType = in.U16(at + 12);
    const std::uint32_t parameterCount = in.U16(at + 14);
    function.name = in.String(in.U32(at + 16));
    function.helpString = in.String(in.U32(at + 20));
    function.helpContext = in.U32(at + 24);
    const std::uint32_t parametersAt = in.U32(at + 28);
    // Records comes last so that the parameter run is claimed only for a function whose own fields
    // are acceptable.
    if (!in.Ok() || !KnownInvokeKind(static_cast<std::uint16_t>(invokeKind)) ||
        callingConvention != CallingConventionStdcall ||
        !KnownVariantType(static_cast<std::uint16_t>(returnType)) ||
        !in.Records(parametersAt, parameterCount, kParameterRecordSize)) {
        return TYPE_E_INVDATAREAD;
    }
    function.invokeKind = static_cast<InvokeKind>(invokeKind);
    function.callingConvention = CallingConventionStdcall;
    function.returnType = static_cast<VariantType>(returnType);
    // The count is bounded by now: Records has shown that the image really holds this many
    // parameter records.
    function.parameters.resize(parameterCount);
    for (std::uint32_t i = 0; i < parameterCount; ++i) {
        const HRESULT status = ReadParameter(in, parametersAt + i * kParameterRecordSize, typeCount,
                                             function.parameters[i]);
        if (FAILED(status)) {
            return status;
        }
    }
    return S_OK;
}

// Reads one type and then its functions. The name is required, whereas the documentation and base
// names may be empty strings, though their offsets must still lead to a valid string.
HRESULT ReadType(CImageReader& in, std::size_t at, std::size_t typeCount, CTypeDescription& type) {
    type.guid = in.Guid(at);
    const std::uint32_t kind = in.U16(at + 16);
    type.flags = static_cast<std::uint16_t>(in.U16(at + 18));
    type.name = in.String(in.U32(at + 20));
    type.docString = in.String(in.U32(at + 24));
    type.helpContext = in.U32(at + 28);
    type.baseGuid = in.Guid(at + 32);
    type.baseName = in.String(in.U32(at + 48));
    type.baseSlotCount = static_cast<std::uint16_t>(in.U16(at + 52));
    const std::uint32_t functionCount = in.U16(at + 54);
    const std::uint32_t functionsAt = in.U32(at + 56);
    if (!in.Ok() || (kind != TypeKindInterface && kind != TypeKindDispatch) || type.name.empty() ||
        !in.Records(functionsAt, functionCount, kFunctionRecordSize)) {
        return TYPE_E_INVDATAREAD;
    }
    type.kind = static_cast<TypeKind>(kind);
    type.functions.resize(functionCount);
    for (std::uint32_t i = 0; i < functionCount; ++i) {
        const HRESULT status =
            ReadFunction(in, functionsAt + i * kFunctionRecordSize, typeCount, type.functions[i]);
        if (FAILED(status)) {
            return status;
        }
    }
    return S_OK;
}

HRESULT ReadImage(const unsigned char* bytes, std::size_t available, CTypeLibrary& library) {
    // A wrong magic means that this is not a type library at all, and gets a different status from
    // a library that is damaged.
    if (available < detail::kTypeLibraryMagic.size() ||
        !std::equal(detail::kTypeLibraryMagic.begin(), detail::kTypeLibraryMagic.end(), bytes)) {
        return TYPE_E_CANTLOADLIBRARY;
    }
    if (available < kTypeLibraryHeaderSize) {
        return TYPE_E_INVDATAREAD;
    }
    // Tested before size and checksum, so that a library of another major format is reported as
    // unsupported rather than corrupt.
    if (LittleEndian(bytes + 4, 2) != detail::kTypeLibraryFormatMajor) {
        return TYPE_E_UNSUPFORMAT;
    }
    const std::uint32_t size = LittleEndian(bytes + 8, 4);
    // The stated size is checked against the available bytes before the checksum runs over it. It
    // may be smaller than what is available; the bytes after it are ignored.
    if (size < kTypeLibraryHeaderSize || size > available ||
        LittleEndian(bytes + 12, 4) !=
            detail::Crc32(bytes + detail::kTypeLibraryChecksumStart, bytes + size)) {
        return TYPE_E_INVDATAREAD;
    }

    // Limited to the stated size, so offsets cannot reach trailing bytes that the checksum does
    // not cover.
    CImageReader in(bytes, size);
    // Filled in place of `library`, so that a failure halfway leaves the caller's object as it
    // was.
    CTypeLibrary loaded;
    loaded.guid = in.Guid(16);
    loaded.majorVersion = static_cast<std::uint16_t>(in.U16(32));
    loaded.minorVersion = static_cast<std::uint16_t>(in.U16(34));
    loaded.locale = in.U32(36);
    const std::uint32_t systemKind = in.U32(40);
    loaded.flags = static_cast<std::uint16_t>(in.U16(44));
    const std::uint32_t typeCount = in.U16(46);
    loaded.name = in.String(in.U32(48));
    loaded.helpString = in.String(in.U32(52));
    loaded.helpContext = in.U32(56);
    const std::uint32_t typesAt = in.U32(60);
    if (!in.Ok() || systemKind > SystemWin64 || loaded.name.empty() ||
        !in.Records(typesAt, typeCount, kTypeRecordSize)) {
        return TYPE_E_INVDATAREAD;
    }
    loaded.systemKind = static_cast<SystemKind>(systemKind);
    loaded.types.resize(typeCount);
    for (std::uint32_t i = 0; i < typeCount; ++i) {
        const HRESULT status =
            ReadType(in, typesAt + i * kTypeRecordSize, typeCount, loaded.types[i]);
        if (FAILED(status)) {
            return status;
        }
    }
    library = std::move(loaded);
    return S_OK;
}

// Loads the `size` bytes at `offset` of the source. The magic is read on its own first, so a large
// file of another kind is turned away without a buffer for its content.
HRESULT ReadAll(const detail::CByteSource& source, std::uint64_t offset, std::uint64_t size,
                CTypeLibrary& library) {
    unsigned char magic[detail::kTypeLibraryMagic.size()] = {};
    if (size < sizeof magic || !source.ReadAt(offset, magic, sizeof magic) ||
        !std::equal(detail::kTypeLibraryMagic.begin(), detail::kTypeLibraryMagic.end(), magic)) {
        return TYPE_E_CANTLOADLIBRARY;
    }
    // Must precede the allocation, because the size comes from the file.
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

// Builds the C-style spelling of a parameter's type: the base name followed by its asterisks.
// Interface types get one more than the recorded level, since they are handled through pointers:
// VariantDispatch with level 1 gives "IDispatch**", and VariantI4 with level 1 gives "long*".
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
        // Checked again here because a description need not come from the loader; an index outside
        // this library's types gives "?" without asterisks.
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
        // Null with size 0 counts as empty input, which is no type library; null with a size is a
        // caller's mistake.
        return size == 0 ? TYPE_E_CANTLOADLIBRARY : E_POINTER;
    }
    return ReadImage(static_cast<const unsigned char*>(data), size, library);
}

HRESULT LoadTypeLibrary(const char16_t* path, CTypeLibrary& library) {
    if (path == nullptr) {
        return E_POINTER;
    }
    std::string narrowPath;
    if (!detail::Utf16ToUtf8(path, narrowPath) || narrowPath.empty()) {
        return TYPE_E_CANTLOADLIBRARY;
    }
    const detail::CFileByteSource file(narrowPath);
    if (!file.IsOpen()) {
        return TYPE_E_CANTLOADLIBRARY;
    }
    detail::CElfSectionRange range;
    // An ELF file must hold the library in its named section, and a file that is not ELF is taken
    // as a library from its first byte. Damaged ELF structure falls through to the data error
    // below.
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

} // namespace zeph
