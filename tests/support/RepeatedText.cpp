/*
 * Reserves one stretch of addresses for the whole text and maps the pages of a small memory file
 * over it, the block's pages once for each repetition. The file holds the first part, the last
 * part and the block, in that order. `text` is set only after every mapping has succeeded, while
 * the destructor releases the reserved stretch either way.
 */
#include "support/RepeatedText.h"

#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace zeph::test {

std::size_t PageUnits() {
#ifdef __linux__
    return static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) / 2;
#else
    return 2048;
#endif
}

CRepeatedText::CRepeatedText(const std::u16string& first, const std::u16string& repeated,
                             std::size_t times, const std::u16string& last)
    : units(first.size() + repeated.size() * times + last.size()) {
#ifdef __linux__
    const std::size_t page = 2 * PageUnits();
    const std::size_t edge = 2 * first.size();
    const std::size_t block = 2 * repeated.size();
    // A mapping starts at a page boundary both in memory and in the file, so parts of other sizes
    // could not be joined without gaps.
    if (edge % page != 0 || block % page != 0 || 2 * last.size() != edge) {
        return;
    }
    // One zero page more than the text: the terminator that parsers and scans stop at.
    reserved = 2 * units + page;
    void* region =
        mmap(nullptr, reserved, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (region == MAP_FAILED) {
        return;
    }
    base = static_cast<char*>(region);
    const int file = memfd_create("repeated-text", 0);
    if (file < 0) {
        return;
    }
    bool mapped =
        ftruncate(file, static_cast<off_t>(2 * edge + block)) == 0 &&
        pwrite(file, first.data(), edge, 0) == static_cast<ssize_t>(edge) &&
        pwrite(file, last.data(), edge, static_cast<off_t>(edge)) == static_cast<ssize_t>(edge) &&
        pwrite(file, repeated.data(), block, static_cast<off_t>(2 * edge)) ==
            static_cast<ssize_t>(block);
    const auto map = [&](std::size_t at, std::size_t size, std::size_t offset) {
        // A size of 0 is skipped because `mmap` rejects it, and after one failure no further
        // mapping is tried. `MAP_FIXED` replaces the reserved pages at that address.
        mapped = mapped && (size == 0 || mmap(base + at, size, PROT_READ, MAP_SHARED | MAP_FIXED,
                                              file, static_cast<off_t>(offset)) != MAP_FAILED);
    };
    map(0, edge, 0);
    for (std::size_t i = 0; i < times; ++i) {
        // With an edge of 4096 bytes and a block of 8192, repetition 1 goes to byte 12288 and
        // shows the file from offset 8192, as every repetition does.
        map(edge + i * block, block, 2 * edge);
    }
    map(edge + times * block, edge, edge);
    // The mappings keep the memory file alive without its descriptor.
    close(file);
    if (mapped) {
        text = reinterpret_cast<const char16_t*>(base);
    }
#else
    static_cast<void>(first);
    static_cast<void>(repeated);
    static_cast<void>(times);
    static_cast<void>(last);
#endif
}

CRepeatedText::~CRepeatedText() {
#ifdef __linux__
    if (base != nullptr) {
        munmap(base, reserved);
    }
#endif
}

} // namespace zeph::test
