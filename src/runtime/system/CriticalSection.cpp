/*
 * Implements the lock with a `std::mutex` built by hand in C heap storage, which `mutex` points to
 * once `Init` succeeds. Until then that pointer is null, and locking, unlocking and destruction do
 * nothing.
 */
#include "runtime/system/CriticalSection.h"

#include "platform/Allocation.h"

#include <cstddef>
#include <mutex>
#include <new>

namespace zeph::detail {

namespace {

// The storage comes from the C heap, whose blocks suit every fundamental alignment.
static_assert(alignof(std::mutex) <= alignof(std::max_align_t));

std::mutex* Native(void* mutex) noexcept {
    return static_cast<std::mutex*>(mutex);
}

} // namespace

CCriticalSection::~CCriticalSection() {
    if (mutex != nullptr) {
        // Placement new needs this explicit destructor call; releasing the storage alone would not
        // end the mutex's life.
        Native(mutex)->~mutex();
        Release(mutex);
    }
}

HRESULT CCriticalSection::Init() noexcept {
    // A second mutex would leak the first, perhaps while it is held.
    if (mutex != nullptr) {
        return S_OK;
    }
    void* storage = Reallocate(nullptr, sizeof(std::mutex));
    if (storage == nullptr) {
        return E_OUTOFMEMORY;
    }
    mutex = new (storage) std::mutex;
    return S_OK;
}

void CCriticalSection::Lock() noexcept {
    if (mutex != nullptr) {
        Native(mutex)->lock();
    }
}

void CCriticalSection::Unlock() noexcept {
    if (mutex != nullptr) {
        Native(mutex)->unlock();
    }
}

} // namespace zeph::detail
