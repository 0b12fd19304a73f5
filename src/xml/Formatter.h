#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace zeph::detail {

/// One argument of a `CFormatter` format: a zero-terminated UTF-16 string for "%s", a 32-bit
/// integer for "%d" or a double for "%g". Any other argument type does not compile.
class CFormatArgument {
public:
    /// What the argument holds.
    enum class Kind { String, Int32, Double };

    /// A string argument; it is read, not copied, while the text is formatted (null is
    /// refused then).
    CFormatArgument(const char16_t* value) noexcept : kind(Kind::String), string(value) {}
    /// A string argument.
    CFormatArgument(char16_t* value) noexcept : kind(Kind::String), string(value) {}
    /// An integer argument.
    CFormatArgument(std::int32_t value) noexcept : kind(Kind::Int32), int32(value) {}
    /// A floating-point argument.
    CFormatArgument(double value) noexcept : kind(Kind::Double), number(value) {}
    template <class T>
    CFormatArgument(T) = delete;

    Kind kind;
    union {
        const char16_t* string;
        std::int32_t int32;
        double number;
    };
};

/// A text formatted once, at construction, from a printf-style format: "%s", "%d" and "%g"
/// give exactly the code units of the C runtime's printf in the C locale, whatever locale the
/// process has set, and "%%" gives "%". Texts up to `InlineCapacity` code units are held in
/// the object itself, so formatting a tag or a number allocates nothing; longer ones grow on
/// the heap and are never truncated. Not copyable.
class CFormatter {
public:
    /// Code units, terminator included, held without a heap allocation.
    static constexpr std::size_t InlineCapacity = 96;

    /// Formats `format` with `arguments`. Raises `CStatusException(E_INVALIDARG)` when
    /// `format` or a string argument is null, the format holds a conversion other than "%s",
    /// "%d", "%g" or "%%", an argument's type does not match its conversion, the argument
    /// count differs from the conversions', or the text would exceed 2^31 - 1 code units;
    /// `std::bad_alloc` when a long text cannot be allocated.
    template <class... Arguments>
    explicit CFormatter(const char16_t* format, const Arguments&... arguments) {
        const std::array<CFormatArgument, sizeof...(Arguments)> list{CFormatArgument(arguments)...};
        Build(format, list.data(), list.size());
    }

    CFormatter(const CFormatter&) = delete;
    CFormatter& operator=(const CFormatter&) = delete;

    /// The formatted code units, zero-terminated; valid while the formatter lives.
    const char16_t* Data() const noexcept { return data; }

    /// The number of formatted code units, the terminator not counted.
    std::size_t Length() const noexcept { return length; }

    /// A copy of the formatted text. Raises `std::bad_alloc` when it cannot be allocated.
    std::u16string ToString() const { return std::u16string(data, length); }

private:
    void Build(const char16_t* format, const CFormatArgument* arguments, std::size_t count);
    void Reserve(std::size_t extra);
    void Append(const char16_t* units, std::size_t count);

    char16_t* data = inlineUnits;
    std::size_t length = 0;
    std::size_t capacity = InlineCapacity;
    std::u16string heap;
    char16_t inlineUnits[InlineCapacity];
};

} // namespace zeph::detail
