#pragma once

// The description of a type library (its interfaces, their functions and parameters) and
// the functions that load one from a file, from memory or from the registry. For example:
//   zeph::CTypeLibrary library;
//   if (SUCCEEDED(zeph::LoadTypeLibrary(u"ZephSelection.tlb", library))) { ... }

#include <ZephSelection/Export.h>
#include <ZephSelection/platform/Status.h>
#include <ZephSelection/runtime/Guid.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#ifdef _WIN32
#include <oaidl.h>
#include <windows.h>
#endif

namespace zeph {

/// The operating-system family a type library was built for; registration files its path
/// under the matching name ("win16", "win32", "mac", "win64").
enum SystemKind : std::uint32_t {
    SystemWin16 = 0,
    SystemWin32 = 1,
    SystemMac = 2,
    SystemWin64 = 3,
};

/// The kind of one type description. A dual interface is described by its dispatch side.
enum TypeKind : std::uint16_t {
    TypeKindInterface = 3,
    TypeKindDispatch = 4,
};

/// Flags of a type description, combined with `|`.
enum TypeFlag : std::uint16_t {
    TypeFlagDual = 0x0040,
    TypeFlagOleAutomation = 0x0100,
    TypeFlagDispatchable = 0x1000,
};

/// How a member is called: as a method or as one of the property accessors.
enum InvokeKind : std::uint16_t {
    InvokeFunction = 1,
    InvokePropertyGet = 2,
    InvokePropertyPut = 4,
    InvokePropertyPutRef = 8,
};

/// Flags of a member, combined with `|`.
enum FunctionFlag : std::uint16_t {
    FunctionFlagRestricted = 0x0001,
    FunctionFlagHidden = 0x0040,
};

/// Flags of a parameter, combined with `|`.
enum ParameterFlag : std::uint16_t {
    ParameterFlagIn = 0x0001,
    ParameterFlagOut = 0x0002,
    ParameterFlagRetval = 0x0008,
};

/// The base types a parameter or result can have, with the platform's numbering.
enum VariantType : std::uint16_t {
    VariantI4 = 3,
    VariantBstr = 8,
    VariantDispatch = 9,
    VariantBool = 11,
    VariantUnknown = 13,
    VariantHresult = 25,
    VariantUserDefined = 29,
};

/// The calling conventions a member can have.
enum CallingConvention : std::uint16_t {
    CallingConventionStdcall = 4,
};

#ifndef _WIN32
/// The member identifier of a collection's enumerator property.
inline constexpr std::int32_t DISPID_NEWENUM = -4;
#endif

/// One parameter of a member.
struct CParameterDescription {
    std::u16string name;
    /// `ParameterFlag` values.
    std::uint16_t flags = 0;
    /// The base type; `VariantUserDefined` refers to `referencedType`.
    VariantType type = VariantI4;
    /// Pointers around the base type, not counting the one that interface types imply.
    std::uint16_t pointerLevel = 0;
    /// Index into `CTypeLibrary::types` for `VariantUserDefined`, -1 for every other type.
    std::int32_t referencedType = -1;

    /// True when every field of both is equal, the lists element by element.
    friend bool operator==(const CParameterDescription&, const CParameterDescription&) = default;
};

/// One member of an interface, as its vtable slot and its dispatch identifier describe it.
struct CFunctionDescription {
    std::u16string name;
    /// The dispatch identifier (DISPID).
    std::int32_t memberId = 0;
    /// The vtable slot, counting the slots of the base interfaces.
    std::uint16_t vtableSlot = 0;
    InvokeKind invokeKind = InvokeFunction;
    /// `FunctionFlag` values.
    std::uint16_t flags = 0;
    CallingConvention callingConvention = CallingConventionStdcall;
    VariantType returnType = VariantHresult;
    std::u16string helpString;
    std::uint32_t helpContext = 0;
    std::vector<CParameterDescription> parameters;

    /// True when every field of both is equal, the lists element by element.
    friend bool operator==(const CFunctionDescription&, const CFunctionDescription&) = default;
};

/// One type description: an interface with its base and its members in vtable order.
struct CTypeDescription {
    GUID guid{};
    TypeKind kind = TypeKindDispatch;
    /// `TypeFlag` values.
    std::uint16_t flags = 0;
    std::u16string name;
    std::u16string docString;
    std::uint32_t helpContext = 0;
    /// The interface this one derives from, by identifier and name.
    GUID baseGuid{};
    std::u16string baseName;
    /// Number of vtable slots the base interfaces take; the first member's slot.
    std::uint16_t baseSlotCount = 0;
    std::vector<CFunctionDescription> functions;

    /// True when every field of both is equal, the lists element by element.
    friend bool operator==(const CTypeDescription&, const CTypeDescription&) = default;
};

/// A loaded type library: its attributes and its type descriptions, a plain value owned by
/// whoever holds it.
struct CTypeLibrary {
    GUID guid{};
    std::uint16_t majorVersion = 0;
    std::uint16_t minorVersion = 0;
    /// The locale identifier, 0x0409 for US English.
    std::uint32_t locale = 0;
    SystemKind systemKind = SystemWin32;
    /// Library flags; none are defined by this layer.
    std::uint16_t flags = 0;
    std::u16string name;
    std::u16string helpString;
    std::uint32_t helpContext = 0;
    std::vector<CTypeDescription> types;

    /// True when every field of both is equal, the lists element by element.
    friend bool operator==(const CTypeLibrary&, const CTypeLibrary&) = default;

    /// The declaration text of `parameter`'s type as an interface definition spells it
    /// ("BSTR*", "IOvMember*", "IUnknown**"). A reference to a type this library lacks reads
    /// "?".
    ZEPH_EXPORT std::u16string ParameterTypeText(const CParameterDescription& parameter) const;
};

/// Loads the type library stored in the file at `path` (zero-terminated UTF-16): a type
/// library file, or a module file carrying one in its type-library section. On success fills
/// `library`; on failure leaves it unchanged and returns E_POINTER for a null `path`,
/// TYPE_E_CANTLOADLIBRARY when the file cannot be opened or carries no type library,
/// TYPE_E_UNSUPFORMAT for a format version this layer cannot read, and TYPE_E_INVDATAREAD
/// for a truncated or corrupt one. Raises `std::bad_alloc` when memory runs out.
[[nodiscard]] ZEPH_EXPORT HRESULT LoadTypeLibrary(const char16_t* path, CTypeLibrary& library);

/// Reads a type library from the `size` bytes at `data` (the content of a type library
/// file), with the statuses of `LoadTypeLibrary`; E_POINTER when `data` is null and `size`
/// is not zero. Every offset and count is checked against `size` before it is used.
[[nodiscard]] ZEPH_EXPORT HRESULT LoadTypeLibraryFromMemory(const void* data, std::size_t size,
                                                            CTypeLibrary& library);

/// Loads the type library registered for `guid` with major version `majorVersion` and a
/// minor version of at least `minorVersion` (the highest one registered), for `locale` or,
/// failing that, its primary language or the neutral locale, as a client does. Reads the
/// registry store of the user (see the registration entry points). Returns
/// TYPE_E_LIBNOTREGISTERED when no such registration exists or its file holds another
/// library, a store failure status when the store cannot be read, otherwise the statuses of
/// `LoadTypeLibrary` for the registered path.
[[nodiscard]] ZEPH_EXPORT HRESULT LoadRegisteredTypeLibrary(const GUID& guid,
                                                            std::uint16_t majorVersion,
                                                            std::uint16_t minorVersion,
                                                            std::uint32_t locale,
                                                            CTypeLibrary& library);

} // namespace zeph
