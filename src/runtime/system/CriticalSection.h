#pragma once

#include <ZephSelection/platform/Status.h>

namespace zeph::detail {

/// A `std::mutex` that must be initialised before use and can fail to initialise, as the
/// platform's critical sections can. Not copyable; destroying it releases what `Init` took.
///
/// Only the module object uses it. That object is made while the library is being loaded,
/// before `DllMain` sees the process attach, and no exception may leave the loader's call; a
/// lock that cannot be had must instead set the module's initialisation failure flag, so that
/// `DllMain` refuses the attach. A plain `std::mutex` member cannot fail and so could never
/// report that; this wrapper takes the mutex's storage from the C heap, which can. Any other
/// lock the library needs is a plain `std::mutex`.
class CCriticalSection {
public:
    CCriticalSection() noexcept = default;
    ~CCriticalSection();

    CCriticalSection(const CCriticalSection&) = delete;
    CCriticalSection& operator=(const CCriticalSection&) = delete;

    /// Initialises the lock. Returns S_OK, or E_OUTOFMEMORY when its storage cannot be had
    /// (the storage comes from the C heap through the platform's reallocation function).
    /// Calling it again after success does nothing.
    HRESULT Init() noexcept;

    /// Takes the lock, waiting for it; does nothing before a successful `Init`.
    void Lock() noexcept;

    /// Releases the lock taken by `Lock`.
    void Unlock() noexcept;

private:
    void* mutex = nullptr;
};

} // namespace zeph::detail
