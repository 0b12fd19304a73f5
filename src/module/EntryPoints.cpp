#include <ZephSelection/module/EntryPoints.h>

#include "module/ZephSelectionModule.h"
#ifndef _WIN32
#include "runtime/registry/RegistryStore.h"
#endif

namespace {

// Made while the library is loaded, before any entry point can be called, and destroyed when
// it is unloaded.
zeph::detail::CZephSelectionModule theModule;

} // namespace

extern "C" {

ZEPH_ENTRY_FUNCTION(zeph::BOOL) DllMain(zeph::HINSTANCE, zeph::DWORD reason, zeph::LPVOID) {
    return theModule.DllMain(reason);
}

ZEPH_ENTRY_POINT(zeph::HRESULT)
DllGetClassObject(const zeph::CLSID& classId, const zeph::IID& interfaceId, zeph::LPVOID* object) {
    return theModule.DllGetClassObject(classId, interfaceId, object);
}

ZEPH_ENTRY_POINT(zeph::HRESULT) DllCanUnloadNow() {
    return theModule.DllCanUnloadNow();
}

ZEPH_ENTRY_POINT(zeph::HRESULT) DllRegisterServer() {
    return theModule.DllRegisterServer();
}

ZEPH_ENTRY_POINT(zeph::HRESULT) DllUnregisterServer() {
    return theModule.DllUnregisterServer();
}

const char* ZephRegistryStoreFailure() {
#ifdef _WIN32
    // The system's registry reports its failures through the statuses alone.
    return "";
#else
    return zeph::detail::LastRegistryStoreFailure();
#endif
}
}
