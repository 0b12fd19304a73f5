/*
 * Implements the lock with a pthread mutex in C heap storage. `Init` allocates and initialises it,
 * the lock calls use it, and the destructor undoes both steps; with `mutex` null, all but `Init`
 * do nothing.
 */
#include "runtime/system/CriticalSection.h"

#include "platform/Allocation.h"

#include <pthread.h>

namespace zeph::detail {

namespace {

pthread_mutex_t* Native(void* mutex) noexcept {
    return static_cast<pthread_mutex_t*>(mutex);
}

} // namespace

CCriticalSection::~CCriticalSection() {
    if (mutex != nullptr) {
        pthread_mutex_destroy(Native(mutex));
        Release(mutex);
    }
}

HRESULT CCriticalSection::Init() noexcept {
    if (mutex != nullptr) {
        return S_OK;
    }
    void* storage = Reallocate(nullptr, sizeof(pthread_mutex_t));
    if (storage == nullptr) {
        return E_OUTOFMEMORY;
    }
    if (pthread_mutex_init(static_cast<pthread_mutex_t*>(storage), nullptr) != 0) {
        // `mutex` is still null here, so the destructor would not free this block.
        Release(storage);
        return E_FAIL;
    }
    // Stored only after initialisation succeeds, so a non-null `mutex` is always usable, and a
    // failed `Init` can be tried again.
    mutex = storage;
    return S_OK;
}

void CCriticalSection::Lock() noexcept {
    if (mutex != nullptr) {
        pthread_mutex_lock(Native(mutex));
    }
}

void CCriticalSection::Unlock() noexcept {
    if (mutex != nullptr) {
        pthread_mutex_unlock(Native(mutex));
    }
}

} // namespace zeph::detail
