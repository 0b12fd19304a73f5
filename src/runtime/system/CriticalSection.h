#pragma once

#include <ZephSelection/platform/Status.h>

namespace zeph::detail {

/// A lock that must be initialised before use and can fail to initialise, as the platform's
/// critical sections can. Not copyable; destroying it releases what `Init` took.
class CCriticalSection {
public:
    CCriticalSection() noexcept = default;
    ~CCriticalSection();

    CCriticalSection(const CCriticalSection&) = delete;
    CCriticalSection& operator=(const CCriticalSection&) = delete;

    /// Initialises the lock. Returns S_OK, E_OUTOFMEMORY when its storage cannot be had (the
    /// storage comes from the C heap through the platform's reallocation function), or
    /// E_FAIL when the system refuses the lock. Calling it again after success does nothing.
    HRESULT Init() noexcept;

    /// Takes the lock, waiting for it; does nothing before a successful `Init`.
    void Lock() noexcept;

    /// Releases the lock taken by `Lock`.
    void Unlock() noexcept;

private:
    void* mutex = nullptr;
};

} // namespace zeph::detail
