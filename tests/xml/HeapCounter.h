#pragma once

#include <cstddef>

namespace zeph::test {

/// Counts the allocations that the global `operator new` makes on this thread while it lives,
/// and can make them fail: the XML tests replace `operator new` to show that the parsing steps
/// and the writing of numbers allocate nothing, and that a refused allocation passes out as
/// `std::bad_alloc`.
class CHeapCounter {
public:
    /// Starts counting; after `successes` allocations every further one raises
    /// `std::bad_alloc` (the default lets all through).
    explicit CHeapCounter(std::size_t successes = static_cast<std::size_t>(-1)) noexcept;
    ~CHeapCounter();
    CHeapCounter(const CHeapCounter&) = delete;
    CHeapCounter& operator=(const CHeapCounter&) = delete;

    /// Allocations asked for since this counter was made, refused ones included.
    std::size_t Allocations() const noexcept;
};

} // namespace zeph::test
