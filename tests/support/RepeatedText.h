#pragma once

#include <cstddef>
#include <string>

namespace zeph::test {

/// A very long read-only text made of a first part, one block repeated `times` times and a
/// last part, followed by zero code units. The block is mapped again and again from one
/// memory file, so a text of gigabytes costs the memory of its three parts. `first` and
/// `last` must have the same size, and both that size and the block's must be whole pages
/// (in bytes). Works on Linux only; elsewhere, or when mapping fails, `text` is null.
class CRepeatedText {
public:
    CRepeatedText(const std::u16string& first, const std::u16string& repeated, std::size_t times,
                  const std::u16string& last);
    ~CRepeatedText();
    CRepeatedText(const CRepeatedText&) = delete;
    CRepeatedText& operator=(const CRepeatedText&) = delete;

    /// The text, or null when it could not be mapped.
    const char16_t* text = nullptr;
    /// The text's length in code units, terminator excluded.
    const std::size_t units;

private:
    char* base = nullptr;
    std::size_t reserved = 0;
};

/// The size of a memory page in code units.
std::size_t PageUnits();

} // namespace zeph::test
