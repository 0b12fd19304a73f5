#pragma once

#include <ZephSelection/platform/Status.h>
#include <ZephSelection/runtime/Guid.h>
#include <ZephSelection/runtime/TypeLibrary.h>

#include "runtime/registry/RegistryStore.h"

#include <cstdint>
#include <string>

namespace zeph::detail {

// Each function below raises `std::bad_alloc` when memory runs out, with the store unchanged.

/// The key of a type library's version, "TypeLib\{GUID}\MAJOR.MINOR" (hexadecimal numbers).
std::u16string TypeLibraryVersionKey(const GUID& guid, std::uint16_t majorVersion,
                                     std::uint16_t minorVersion);

/// The key that holds an interface's registration, "Interface\{IID}".
std::u16string InterfaceKey(const GUID& interfaceId);

/// Registers `library` in `store` as loaded from `path`, with `helpDirectory` (null for none)
/// as its help folder. Writes, under its version key, the library's name as default value,
/// "FLAGS", "HELPDIR" and, under the locale (hexadecimal) and system kind, the path; and for
/// each dual or automation-compatible interface, under its interface key, its name,
/// "ProxyStubClsid" and "ProxyStubClsid32" naming the standard automation marshaler, and
/// "TypeLib" with the library's GUID and "Version". The strings are stored as data only.
/// Returns S_OK, E_POINTER for a null `path`, E_INVALIDARG for an empty one, or the store's
/// failure status with the store unchanged.
HRESULT RegisterTypeLibrary(const CRegistryStore& store, const CTypeLibrary& library,
                            const char16_t* path, const char16_t* helpDirectory);

/// Removes the registration of the library `guid` at that version, locale and system kind.
/// When no other locale or system kind remains registered for the version, removes the
/// version key and the interface keys whose "TypeLib" names this library and version; keys
/// left without values disappear with them. Returns S_OK, TYPE_E_REGISTRYACCESS when that
/// registration does not exist, or the store's failure status with the store unchanged.
HRESULT UnregisterTypeLibrary(const CRegistryStore& store, const GUID& guid,
                              std::uint16_t majorVersion, std::uint16_t minorVersion,
                              std::uint32_t locale, SystemKind systemKind);

/// `LoadRegisteredTypeLibrary` on `store`.
HRESULT LoadRegisteredTypeLibrary(const CRegistryStore& store, const GUID& guid,
                                  std::uint16_t majorVersion, std::uint16_t minorVersion,
                                  std::uint32_t locale, CTypeLibrary& library);

} // namespace zeph::detail
