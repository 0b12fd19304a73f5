#pragma once

// The binary form of a type library, version 1.0.
//
// An image is a little-endian byte sequence; every offset counts from the image's first
// byte, and nothing needs alignment (readers take it byte by byte).
//
//   header, 64 bytes at offset 0
//      0  4  magic "ZTLB"
//      4  2  format major version (1): a reader refuses any other
//      6  2  format minor version (0): additions that older readers may ignore
//      8  4  image size in bytes, header included
//     12  4  CRC-32 of the bytes from offset 16 to the end of the image
//     16 16  library GUID (Data1 4, Data2 2, Data3 2, Data4 8)
//     32  2  major version      34  2  minor version
//     36  4  locale             40  4  system kind
//     44  2  library flags      46  2  number of type records
//     48  4  name string        52  4  help string
//     56  4  help context       60  4  offset of the first type record
//   type record, 60 bytes each, consecutive
//      0 16  GUID               16  2  type kind
//     18  2  type flags         20  4  name string
//     24  4  doc string         28  4  help context
//     32 16  base interface GUID
//     48  4  base interface name string
//     52  2  base vtable slot count
//     54  2  number of function records
//     56  4  offset of the first function record
//   function record, 32 bytes each, consecutive, in vtable order
//      0  4  member id (signed) 4  2  vtable slot
//      6  2  invoke kind         8  2  function flags
//     10  2  calling convention 12  2  result type
//     14  2  number of parameter records
//     16  4  name string        20  4  help string
//     24  4  help context       28  4  offset of the first parameter record
//   parameter record, 16 bytes each, consecutive
//      0  4  name string         4  2  parameter flags
//      6  2  base type           8  2  pointer level
//     10  2  reserved, 0        12  4  referenced type index (signed, -1 for none)
//   string: 2 bytes of length in code units, then that many UTF-16LE code units.
//
// The writer places the header, the type records, the function records of each type, the
// parameter records and then the strings, each string once for every reference to it. No two
// of these share a byte: a reader refuses an image in which they do, which keeps what it
// builds in proportion to the image's size.

#include <ZephSelection/runtime/Guid.h>
#include <ZephSelection/runtime/TypeLibrary.h>

#include "runtime/system/ByteFields.h"
#include "runtime/system/Crc32.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace zeph::detail {

inline constexpr std::uint16_t kTypeLibraryFormatMajor = 1;
inline constexpr std::uint16_t kTypeLibraryFormatMinor = 0;
inline constexpr std::array<unsigned char, 4> kTypeLibraryMagic = {'Z', 'T', 'L', 'B'};

/// The header's fields: offsets from the image's first byte, as in the table above.
struct CHeaderLayout {
    static constexpr std::size_t kMagic = 0;
    static constexpr std::size_t kFormatMajor = 4;
    static constexpr std::size_t kFormatMinor = 6;
    static constexpr std::size_t kImageSize = 8;
    static constexpr std::size_t kChecksum = 12;
    static constexpr std::size_t kGuid = 16;
    static constexpr std::size_t kMajorVersion = 32;
    static constexpr std::size_t kMinorVersion = 34;
    static constexpr std::size_t kLocale = 36;
    static constexpr std::size_t kSystemKind = 40;
    static constexpr std::size_t kFlags = 44;
    static constexpr std::size_t kTypeCount = 46;
    static constexpr std::size_t kName = 48;
    static constexpr std::size_t kHelpString = 52;
    static constexpr std::size_t kHelpContext = 56;
    static constexpr std::size_t kTypes = 60;
    static constexpr std::size_t kSize = 64;
};

/// A type record's fields: offsets from the record's first byte.
struct CTypeRecordLayout {
    static constexpr std::size_t kGuid = 0;
    static constexpr std::size_t kKind = 16;
    static constexpr std::size_t kFlags = 18;
    static constexpr std::size_t kName = 20;
    static constexpr std::size_t kDocString = 24;
    static constexpr std::size_t kHelpContext = 28;
    static constexpr std::size_t kBaseGuid = 32;
    static constexpr std::size_t kBaseName = 48;
    static constexpr std::size_t kBaseSlotCount = 52;
    static constexpr std::size_t kFunctionCount = 54;
    static constexpr std::size_t kFunctions = 56;
    static constexpr std::size_t kSize = 60;
};

/// A function record's fields: offsets from the record's first byte.
struct CFunctionRecordLayout {
    static constexpr std::size_t kMemberId = 0;
    static constexpr std::size_t kVtableSlot = 4;
    static constexpr std::size_t kInvokeKind = 6;
    static constexpr std::size_t kFlags = 8;
    static constexpr std::size_t kCallingConvention = 10;
    static constexpr std::size_t kResultType = 12;
    static constexpr std::size_t kParameterCount = 14;
    static constexpr std::size_t kName = 16;
    static constexpr std::size_t kHelpString = 20;
    static constexpr std::size_t kHelpContext = 24;
    static constexpr std::size_t kParameters = 28;
    static constexpr std::size_t kSize = 32;
};

/// A parameter record's fields: offsets from the record's first byte.
struct CParameterRecordLayout {
    static constexpr std::size_t kName = 0;
    static constexpr std::size_t kFlags = 4;
    static constexpr std::size_t kType = 6;
    static constexpr std::size_t kPointerLevel = 8;
    static constexpr std::size_t kReserved = 10;
    static constexpr std::size_t kReferencedType = 12;
    static constexpr std::size_t kSize = 16;
};

inline constexpr std::size_t kTypeLibraryHeaderSize = CHeaderLayout::kSize;
inline constexpr std::size_t kTypeRecordSize = CTypeRecordLayout::kSize;
inline constexpr std::size_t kFunctionRecordSize = CFunctionRecordLayout::kSize;
inline constexpr std::size_t kParameterRecordSize = CParameterRecordLayout::kSize;
/// Offset of the first byte the checksum covers.
inline constexpr std::size_t kTypeLibraryChecksumStart = CHeaderLayout::kGuid;

/// A parameter as the description in code gives it.
struct CParameterSource {
    std::u16string_view name;
    std::uint16_t flags;
    VariantType type;
    std::uint16_t pointerLevel;
    std::int32_t referencedType;
};

/// A member as the description in code gives it.
struct CFunctionSource {
    std::u16string_view name;
    std::int32_t memberId;
    std::uint16_t vtableSlot;
    InvokeKind invokeKind;
    std::uint16_t flags;
    std::u16string_view helpString;
    std::uint32_t helpContext;
    std::span<const CParameterSource> parameters;
};

/// An interface as the description in code gives it.
struct CTypeSource {
    GUID guid;
    TypeKind kind;
    std::uint16_t flags;
    std::u16string_view name;
    std::u16string_view docString;
    std::uint32_t helpContext;
    GUID baseGuid;
    std::u16string_view baseName;
    std::uint16_t baseSlotCount;
    std::span<const CFunctionSource> functions;
};

/// A whole type library as the description in code gives it.
struct CTypeLibrarySource {
    GUID guid;
    std::uint16_t majorVersion;
    std::uint16_t minorVersion;
    std::uint32_t locale;
    SystemKind systemKind;
    std::uint16_t flags;
    std::u16string_view name;
    std::u16string_view helpString;
    std::uint32_t helpContext;
    std::span<const CTypeSource> types;
};

namespace format {

constexpr std::size_t StringSize(std::u16string_view text) noexcept {
    return 2 + 2 * text.size();
}

template <std::size_t N>
struct CImageWriter {
    std::array<unsigned char, N>& bytes;

    constexpr void U8(std::size_t at, std::uint32_t value) noexcept {
        WriteLittleEndian(bytes.data() + at, 1, value);
    }
    constexpr void U16(std::size_t at, std::uint32_t value) noexcept {
        WriteLittleEndian(bytes.data() + at, 2, value);
    }
    constexpr void U32(std::size_t at, std::uint32_t value) noexcept {
        WriteLittleEndian(bytes.data() + at, 4, value);
    }
    constexpr void Guid(std::size_t at, const GUID& guid) noexcept {
        U32(at, guid.Data1);
        U16(at + 4, guid.Data2);
        U16(at + 6, guid.Data3);
        for (std::size_t i = 0; i < 8; ++i) {
            U8(at + 8 + i, guid.Data4[i]);
        }
    }
    /// Writes `text` at `next` and returns its offset, advancing `next` past it.
    constexpr std::uint32_t String(std::size_t& next, std::u16string_view text) noexcept {
        const std::size_t at = next;
        U16(at, static_cast<std::uint32_t>(text.size()));
        for (std::size_t i = 0; i < text.size(); ++i) {
            U16(at + 2 + 2 * i, text[i]);
        }
        next += StringSize(text);
        return static_cast<std::uint32_t>(at);
    }
};

} // namespace format

/// The number of bytes `SerializeTypeLibrary` writes for `source`.
constexpr std::size_t SerializedTypeLibrarySize(const CTypeLibrarySource& source) noexcept {
    std::size_t size = kTypeLibraryHeaderSize + format::StringSize(source.name) +
                       format::StringSize(source.helpString);
    for (const CTypeSource& type : source.types) {
        size += kTypeRecordSize + format::StringSize(type.name) +
                format::StringSize(type.docString) + format::StringSize(type.baseName);
        for (const CFunctionSource& function : type.functions) {
            size += kFunctionRecordSize + format::StringSize(function.name) +
                    format::StringSize(function.helpString);
            for (const CParameterSource& parameter : function.parameters) {
                size += kParameterRecordSize + format::StringSize(parameter.name);
            }
        }
    }
    return size;
}

/// The image of `source` in the binary form above; `N` must be
/// `SerializedTypeLibrarySize(source)`. Usable at compile time, so that the image can be a
/// constant of the module.
template <std::size_t N>
constexpr std::array<unsigned char, N> SerializeTypeLibrary(const CTypeLibrarySource& source) {
    std::array<unsigned char, N> bytes{};
    format::CImageWriter<N> out{bytes};

    std::size_t functionCount = 0;
    std::size_t parameterCount = 0;
    for (const CTypeSource& type : source.types) {
        functionCount += type.functions.size();
        for (const CFunctionSource& function : type.functions) {
            parameterCount += function.parameters.size();
        }
    }
    const std::size_t typesAt = kTypeLibraryHeaderSize;
    std::size_t functionAt = typesAt + source.types.size() * kTypeRecordSize;
    std::size_t parameterAt = functionAt + functionCount * kFunctionRecordSize;
    std::size_t stringAt = parameterAt + parameterCount * kParameterRecordSize;

    for (std::size_t i = 0; i < kTypeLibraryMagic.size(); ++i) {
        out.U8(CHeaderLayout::kMagic + i, kTypeLibraryMagic[i]);
    }
    using H = CHeaderLayout;
    out.U16(H::kFormatMajor, kTypeLibraryFormatMajor);
    out.U16(H::kFormatMinor, kTypeLibraryFormatMinor);
    out.U32(H::kImageSize, static_cast<std::uint32_t>(N));
    out.Guid(H::kGuid, source.guid);
    out.U16(H::kMajorVersion, source.majorVersion);
    out.U16(H::kMinorVersion, source.minorVersion);
    out.U32(H::kLocale, source.locale);
    out.U32(H::kSystemKind, source.systemKind);
    out.U16(H::kFlags, source.flags);
    out.U16(H::kTypeCount, static_cast<std::uint32_t>(source.types.size()));
    out.U32(H::kName, out.String(stringAt, source.name));
    out.U32(H::kHelpString, out.String(stringAt, source.helpString));
    out.U32(H::kHelpContext, source.helpContext);
    out.U32(H::kTypes, static_cast<std::uint32_t>(typesAt));

    std::size_t typeAt = typesAt;
    for (const CTypeSource& type : source.types) {
        using T = CTypeRecordLayout;
        out.Guid(typeAt + T::kGuid, type.guid);
        out.U16(typeAt + T::kKind, type.kind);
        out.U16(typeAt + T::kFlags, type.flags);
        out.U32(typeAt + T::kName, out.String(stringAt, type.name));
        out.U32(typeAt + T::kDocString, out.String(stringAt, type.docString));
        out.U32(typeAt + T::kHelpContext, type.helpContext);
        out.Guid(typeAt + T::kBaseGuid, type.baseGuid);
        out.U32(typeAt + T::kBaseName, out.String(stringAt, type.baseName));
        out.U16(typeAt + T::kBaseSlotCount, type.baseSlotCount);
        out.U16(typeAt + T::kFunctionCount, static_cast<std::uint32_t>(type.functions.size()));
        out.U32(typeAt + T::kFunctions, static_cast<std::uint32_t>(functionAt));
        for (const CFunctionSource& function : type.functions) {
            using F = CFunctionRecordLayout;
            out.U32(functionAt + F::kMemberId, static_cast<std::uint32_t>(function.memberId));
            out.U16(functionAt + F::kVtableSlot, function.vtableSlot);
            out.U16(functionAt + F::kInvokeKind, function.invokeKind);
            out.U16(functionAt + F::kFlags, function.flags);
            out.U16(functionAt + F::kCallingConvention, CallingConventionStdcall);
            out.U16(functionAt + F::kResultType, VariantHresult);
            out.U16(functionAt + F::kParameterCount,
                    static_cast<std::uint32_t>(function.parameters.size()));
            out.U32(functionAt + F::kName, out.String(stringAt, function.name));
            out.U32(functionAt + F::kHelpString, out.String(stringAt, function.helpString));
            out.U32(functionAt + F::kHelpContext, function.helpContext);
            out.U32(functionAt + F::kParameters, static_cast<std::uint32_t>(parameterAt));
            for (const CParameterSource& parameter : function.parameters) {
                using P = CParameterRecordLayout;
                out.U32(parameterAt + P::kName, out.String(stringAt, parameter.name));
                out.U16(parameterAt + P::kFlags, parameter.flags);
                out.U16(parameterAt + P::kType, parameter.type);
                out.U16(parameterAt + P::kPointerLevel, parameter.pointerLevel);
                out.U32(parameterAt + P::kReferencedType,
                        static_cast<std::uint32_t>(parameter.referencedType));
                parameterAt += kParameterRecordSize;
            }
            functionAt += kFunctionRecordSize;
        }
        typeAt += kTypeRecordSize;
    }
    out.U32(H::kChecksum, Crc32(bytes.begin() + kTypeLibraryChecksumStart, bytes.end()));
    return bytes;
}

} // namespace zeph::detail
