#pragma once

#include <ZephSelection/Export.h>
#include <ZephSelection/platform/Status.h>
#include <ZephSelection/runtime/Guid.h>
#include <ZephSelection/runtime/ModuleTypes.h>

// The entry points of the library as an in-process component server, with C linkage so that
// loaders and registration tools find them by name. Nothing handed across them needs
// releasing by the caller: the module serves no objects. On Windows they have the system's
// calling convention and the module's definition file exports them.
#ifdef _WIN32
#define ZEPH_ENTRY_POINT(result) result STDAPICALLTYPE
#define ZEPH_ENTRY_FUNCTION(result) result WINAPI
#else
#define ZEPH_ENTRY_POINT(result) ZEPH_EXPORT result
#define ZEPH_ENTRY_FUNCTION(result) ZEPH_EXPORT result
#endif

extern "C" {

/// The library's entry function. Returns FALSE when `reason` is DLL_PROCESS_ATTACH and the
/// module object failed to initialise at load, TRUE in every other case. `instance` and
/// `reserved` are not used.
ZEPH_ENTRY_FUNCTION(zeph::BOOL)
DllMain(zeph::HINSTANCE instance, zeph::DWORD reason, zeph::LPVOID reserved);

/// Refuses every class: stores null in `*object` and returns CLASS_E_CLASSNOTAVAILABLE, for
/// any `classId` and `interfaceId`; returns E_POINTER, touching nothing, when `object` is
/// null.
ZEPH_ENTRY_POINT(zeph::HRESULT)
DllGetClassObject(const zeph::CLSID& classId, const zeph::IID& interfaceId, zeph::LPVOID* object);

/// S_OK when the module's lock count is zero (the library may be unloaded), else S_FALSE.
ZEPH_ENTRY_POINT(zeph::HRESULT) DllCanUnloadNow();

/// Registers the type library the library file carries (or, when the file carries none that
/// loads, the ".tlb" file of the same name beside it) in the user's registry store (the folder
/// $ZEPH_REGISTRY, by default "ZephSelection/registry" in the user's data folder), with the
/// file's folder as help directory. Writes no class, AppID or category entries. Returns S_OK,
/// HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER) when the library's path takes 260 code units
/// or more, E_FAIL when the ".tlb" path would not fit them, E_OUTOFMEMORY when memory runs
/// out, otherwise the failure status of loading or registering. On Windows the system's
/// type-library services load and register the library in the system registry, and their
/// statuses come back unchanged.
ZEPH_ENTRY_POINT(zeph::HRESULT) DllRegisterServer();

/// Why the last `DllRegisterServer` or `DllUnregisterServer` called on this thread could not
/// use the registry store, for a person to read: the store's folder, the file concerned and
/// the system's reason ("No space left on device", "Permission denied", "Read-only file
/// system", "not a regular file", "corrupt at line 3"). An empty text when the store did not
/// fail. The text is the module's, zero-terminated UTF-8, valid until the next such call on
/// the thread; the caller releases nothing. Always empty on Windows, whose registry reports
/// through the statuses alone.
ZEPH_EXPORT const char* ZephRegistryStoreFailure();

/// Removes exactly the registration `DllRegisterServer` makes, found by the type library's
/// GUID, version, locale and system kind. Returns S_OK, TYPE_E_REGISTRYACCESS when that
/// library is not registered, or the failure statuses of `DllRegisterServer`; on Windows the
/// system's UnRegisterTypeLib decides, with its own statuses.
ZEPH_ENTRY_POINT(zeph::HRESULT) DllUnregisterServer();
}
