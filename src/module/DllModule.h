#pragma once

#include <ZephSelection/platform/Status.h>
#include <ZephSelection/runtime/Guid.h>
#include <ZephSelection/runtime/ModuleTypes.h>

#include "runtime/system/CriticalSection.h"

#include <atomic>
#include <span>

namespace zeph::detail {

/// One entry of a module's class map: a class the module serves and how to make its class
/// object for `interfaceId` into `*object` (a new reference that the caller releases).
struct CClassMapEntry {
    const CLSID* classId;
    HRESULT (*getClassObject)(const IID& interfaceId, LPVOID* object);
    HRESULT (*registerClass)(bool unregister);
};

/// The part every in-process server module shares: its lock count, its class map (searched
/// under a lock) and the registration entry points, which first register or unregister each
/// class of the map and then let `Derived` register its type library. `Derived` provides
///   static std::span<const CClassMapEntry> ClassMap() noexcept;
///   HRESULT RegisterTypeLibrary() noexcept;
///   HRESULT UnregisterTypeLibrary() noexcept;
/// The module object lives as long as the library is loaded; it is not copyable.
template <typename Derived>
class CDllModule {
public:
    CDllModule(const CDllModule&) = delete;
    CDllModule& operator=(const CDllModule&) = delete;

    /// True when the module could not initialise at load (its lock could not be made).
    bool InitFailed() const noexcept { return initFailed; }

    /// Raises the lock count by one, atomically, and returns the new count.
    LONG Lock() noexcept { return ++lockCount; }

    /// Lowers the lock count by one, atomically, and returns the new count.
    LONG Unlock() noexcept { return --lockCount; }

    /// The current lock count.
    LONG GetLockCount() const noexcept { return lockCount.load(); }

    /// FALSE for DLL_PROCESS_ATTACH when the module failed to initialise, TRUE otherwise.
    BOOL DllMain(DWORD reason) const noexcept {
        return reason == DLL_PROCESS_ATTACH && initFailed ? FALSE : TRUE;
    }

    /// The class object of `classId` from the class map: E_POINTER when `object` is null,
    /// else `*object` is set (null when refused) and CLASS_E_CLASSNOTAVAILABLE answers a class
    /// the map does not hold.
    HRESULT DllGetClassObject(const CLSID& classId, const IID& interfaceId,
                              LPVOID* object) noexcept {
        if (object == nullptr) {
            return E_POINTER;
        }
        *object = nullptr;
        classMapSection.Lock();
        HRESULT status = CLASS_E_CLASSNOTAVAILABLE;
        for (const CClassMapEntry& entry : Derived::ClassMap()) {
            if (*entry.classId == classId) {
                status = entry.getClassObject(interfaceId, object);
                break;
            }
        }
        classMapSection.Unlock();
        return status;
    }

    /// S_OK when the lock count is zero, else S_FALSE.
    HRESULT DllCanUnloadNow() const noexcept { return GetLockCount() == 0 ? S_OK : S_FALSE; }

    /// Registers each class of the map, then the type library; the first failure stops it.
    HRESULT DllRegisterServer() noexcept {
        const HRESULT status = RegisterClasses(false);
        return FAILED(status) ? status : static_cast<Derived*>(this)->RegisterTypeLibrary();
    }

    /// Unregisters each class of the map, then the type library; the first failure stops it.
    HRESULT DllUnregisterServer() noexcept {
        const HRESULT status = RegisterClasses(true);
        return FAILED(status) ? status : static_cast<Derived*>(this)->UnregisterTypeLibrary();
    }

protected:
    /// Makes the module with a lock count of zero; a lock that cannot be initialised sets the
    /// initialisation failure flag instead of raising.
    CDllModule() noexcept { initFailed = FAILED(classMapSection.Init()); }
    ~CDllModule() = default;

private:
    static HRESULT RegisterClasses(bool unregister) noexcept {
        for (const CClassMapEntry& entry : Derived::ClassMap()) {
            const HRESULT status = entry.registerClass(unregister);
            if (FAILED(status)) {
                return status;
            }
        }
        return S_OK;
    }

    std::atomic<LONG> lockCount{0};
    // Guards the class map while requests for class objects search it.
    CCriticalSection classMapSection;
    bool initFailed = false;
};

} // namespace zeph::detail
