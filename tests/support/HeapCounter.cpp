#include "support/HeapCounter.h"

#include <cstdlib>
#include <new>

namespace {

thread_local bool counting = false;
thread_local std::size_t allocations = 0;
thread_local std::size_t allowed = 0;
thread_local std::size_t refusals = 0;

} // namespace

namespace zeph::test {

CHeapCounter::CHeapCounter(std::size_t successes, std::size_t failures) noexcept {
    counting = true;
    allocations = 0;
    allowed = successes;
    refusals = failures;
}

CHeapCounter::~CHeapCounter() {
    counting = false;
}

std::size_t CHeapCounter::Allocations() const noexcept {
    return allocations;
}

bool CHeapCounter::RefuseNext() noexcept {
    if (!counting) {
        return false;
    }
    const std::size_t index = allocations++;
    return index >= allowed && index - allowed < refusals;
}

} // namespace zeph::test

void* operator new(std::size_t size) {
    if (zeph::test::CHeapCounter::RefuseNext()) {
        throw std::bad_alloc();
    }
    if (void* block = std::malloc(size == 0 ? 1 : size)) {
        return block;
    }
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept {
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}

// The library's algorithms take their scratch space through the non-throwing form (a stable
// sort does), which must come from the same heap as the forms above, and be counted too.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (zeph::test::CHeapCounter::RefuseNext()) {
        return nullptr;
    }
    return std::malloc(size == 0 ? 1 : size);
}

void operator delete(void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}
