// Stands in for the library's C-heap functions in test binaries: linked ahead of the
// library's own object, these definitions are the ones the point storage calls.
#include "support/AllocationFailure.h"

#include "support/HeapCounter.h"

#include "platform/Allocation.h"

#include <cstdlib>
#include <limits>

namespace {

thread_local std::size_t allowed = std::numeric_limits<std::size_t>::max();
thread_local std::size_t requests = 0;

} // namespace

namespace zeph::test {

void CAllocationFailure::FailAfter(std::size_t successes) noexcept {
    allowed = successes;
    requests = 0;
}

void CAllocationFailure::Reset() noexcept {
    allowed = std::numeric_limits<std::size_t>::max();
    requests = 0;
}

std::size_t CAllocationFailure::Requests() noexcept {
    return requests;
}

} // namespace zeph::test

namespace zeph::detail {

void* Reallocate(void* block, std::size_t bytes) noexcept {
    ++requests;
    if (allowed == 0 || test::CHeapCounter::RefuseNext()) {
        return nullptr;
    }
    if (allowed != std::numeric_limits<std::size_t>::max()) {
        --allowed;
    }
    return std::realloc(block, bytes);
}

void Release(void* block) noexcept {
    std::free(block);
}

} // namespace zeph::detail
