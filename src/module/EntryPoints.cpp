#include <ZephSelection/module/EntryPoints.h>

#include "module/ZephSelectionModule.h"
#include "runtime/RegistryStore.h"

namespace {

// Made while the library is loaded, before any entry point can be called, and destroyed when
// it is unloaded.
zeph::detail::CZephSelectionModule theModule;

} // namespace

extern "C" {

zeph::BOOL DllMain(zeph::HINSTANCE, zeph::DWORD reason, zeph::LPVOID) {
    return theModule.DllMain(reason);
}

zeph::HRESULT DllGetClassObject(const zeph::CLSID& classId, const zeph::IID& interfaceId,
                                zeph::LPVOID* object) {
    return theModule.DllGetClassObject(classId, interfaceId, object);
}

zeph::HRESULT DllCanUnloadNow() {
    return theModule.DllCanUnloadNow();
}

zeph::HRESULT DllRegisterServer() {
    return theModule.DllRegisterServer();
}

zeph::HRESULT DllUnregisterServer() {
    return theModule.DllUnregisterServer();
}

const char* ZephRegistryStoreFailure() {
    return zeph::detail::LastRegistryStoreFailure();
}
}
