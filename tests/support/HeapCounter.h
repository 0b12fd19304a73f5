#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <new>
#include <string>

namespace zeph::test {

/// Counts the allocations made on this thread while it lives, with the global `operator new`
/// and through the library's C-heap seam for point storage, and can make some of them fail:
/// a refused `operator new` raises `std::bad_alloc`, a refused point storage reallocation
/// gives null. Every test binary links the replaced `operator new` that serves it (it forwards
/// to the C heap while no counter lives). It shows that parsing steps and number writes
/// allocate nothing, and that a refused allocation has its documented result.
class CHeapCounter {
public:
    /// Starts counting; after `successes` allocations the next `failures` ones are refused,
    /// and later ones succeed again (the defaults let every allocation through, and a
    /// `successes` alone refuses every allocation after them).
    explicit CHeapCounter(std::size_t successes = static_cast<std::size_t>(-1),
                          std::size_t failures = static_cast<std::size_t>(-1)) noexcept;
    ~CHeapCounter();
    CHeapCounter(const CHeapCounter&) = delete;
    CHeapCounter& operator=(const CHeapCounter&) = delete;

    /// Allocations asked for since this counter was made, refused ones included.
    std::size_t Allocations() const noexcept;

    /// Counts one allocation asked for on this thread; true when the living counter refuses
    /// it. For the replaced allocation functions.
    static bool RefuseNext() noexcept;
};

/// One run of an allocation sweep: `Run` performs an operation with allocation number
/// `Index()` (0-based, counted from the start of `Run`) refused, and records whether the
/// operation asked for that allocation and whether `std::bad_alloc` came out of it.
class CRefusal {
public:
    explicit CRefusal(std::size_t refusedIndex) noexcept : index(refusedIndex) {}

    /// Runs `operation` once, with allocation `Index()` refused and every other let through.
    /// Checks belong after `Run`, where allocations are not counted.
    template <class Operation>
    void Run(Operation&& operation) {
        const CHeapCounter counter(index, 1);
        try {
            operation();
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        refused = counter.Allocations() > index;
    }

    /// The refused allocation's number.
    std::size_t Index() const noexcept { return index; }
    /// True when the operation asked for the refused allocation.
    bool Refused() const noexcept { return refused; }
    /// True when `std::bad_alloc` came out of the operation.
    bool Threw() const noexcept { return threw; }

private:
    std::size_t index;
    bool refused = false;
    bool threw = false;
};

/// Calls `attempt(refusal)` with the first, second, ... allocation refused, until a run in
/// which the operation completes without reaching the refused one; returns the number of
/// allocations that run made. Each attempt builds its own state, calls `refusal.Run` once
/// with the operation, then checks the documented result for `refusal.Refused()`.
template <class Attempt>
std::size_t SweepAllocations(Attempt&& attempt) {
    for (std::size_t index = 0;; ++index) {
        SCOPED_TRACE("allocation " + std::to_string(index) + " refused");
        CRefusal refusal(index);
        attempt(refusal);
        if (!refusal.Refused()) {
            return index;
        }
        if (::testing::Test::HasFatalFailure()) {
            return index;
        }
    }
}

} // namespace zeph::test
