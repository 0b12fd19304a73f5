/*
 * Keeps a Windows critical section behind an untyped pointer, which Init allocates and the
 * destructor frees. While that pointer is null, Lock and Unlock do nothing, so locking takes
 * effect only after Init has succeeded.
 */
#include "runtime/system/CriticalSection.h"

#include "platform/Allocation.h"

#include <windows.h>

namespace zeph::detail {

namespace {

CRITICAL_SECTION* Native(void* mutex) noexcept {
    return static_cast<CRITICAL_SECTION*>(mutex);
}

} // namespace

CCriticalSection::~CCriticalSection() {
    if (mutex != nullptr) {
        DeleteCriticalSection(Native(mutex));
        Release(mutex);
    }
}

HRESULT CCriticalSection::Init() noexcept {
    if (mutex != nullptr) {
        return S_OK;
    }
    void* storage = Reallocate(nullptr, sizeof(CRITICAL_SECTION));
    if (storage == nullptr) {
        return E_OUTOFMEMORY;
    }
    if (!InitializeCriticalSectionAndSpinCount(static_cast<CRITICAL_SECTION*>(storage), 0)) {
        Release(storage);
        return E_FAIL;
    }
    // Stored only after the initialization has succeeded, so the destructor does not delete a
    // section that was never set up and Init can be called again after a failure.
    mutex = storage;
    return S_OK;
}

void CCriticalSection::Lock() noexcept {
    if (mutex != nullptr) {
        EnterCriticalSection(Native(mutex));
    }
}

void CCriticalSection::Unlock() noexcept {
    if (mutex != nullptr) {
        LeaveCriticalSection(Native(mutex));
    }
}

} // namespace zeph::detail
