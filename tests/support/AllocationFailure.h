#pragma once

#include <cstddef>

namespace zeph::test {

/// Controls the C-heap functions through which the library grows point storage. A test
/// binary that links the test support gets versions of them that forward to the C heap
/// until told to refuse. The refusal is per thread.
class CAllocationFailure {
public:
    /// Lets the next `successes` reallocations through, then refuses every one after them
    /// until `Reset`.
    static void FailAfter(std::size_t successes) noexcept;

    /// Lets every reallocation through again.
    static void Reset() noexcept;

    /// Number of reallocations asked for since the last `FailAfter` or `Reset`.
    static std::size_t Requests() noexcept;
};

/// Refuses reallocations after `successes` successful ones for as long as it lives.
class CScopedAllocationFailure {
public:
    explicit CScopedAllocationFailure(std::size_t successes = 0) noexcept {
        CAllocationFailure::FailAfter(successes);
    }
    ~CScopedAllocationFailure() { CAllocationFailure::Reset(); }
    CScopedAllocationFailure(const CScopedAllocationFailure&) = delete;
    CScopedAllocationFailure& operator=(const CScopedAllocationFailure&) = delete;
};

} // namespace zeph::test
