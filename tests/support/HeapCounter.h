#pragma once

#include <cstddef>

namespace zeph::test {

/// Counts the allocations that the global `operator new` makes on this thread while it lives,
/// and can make some of them fail. Test binaries that link the `zeph_test_heap_counter`
/// target get a replaced `operator new` that serves it; it shows that parsing steps and
/// number writes allocate nothing, and that a refused allocation passes out as
/// `std::bad_alloc` with nothing leaked.
class CHeapCounter {
public:
    /// Starts counting; after `successes` allocations the next `failures` ones raise
    /// `std::bad_alloc`, and later ones succeed again (the defaults let every allocation
    /// through, and a `successes` alone refuses every allocation after them).
    explicit CHeapCounter(std::size_t successes = static_cast<std::size_t>(-1),
                          std::size_t failures = static_cast<std::size_t>(-1)) noexcept;
    ~CHeapCounter();
    CHeapCounter(const CHeapCounter&) = delete;
    CHeapCounter& operator=(const CHeapCounter&) = delete;

    /// Allocations asked for since this counter was made, refused ones included.
    std::size_t Allocations() const noexcept;
};

} // namespace zeph::test
