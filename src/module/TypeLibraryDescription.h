#pragma once

#include <ZephSelection/runtime/Guid.h>

#include <cstddef>
#include <span>

namespace zeph::detail {

/// The identifier of the library's type library.
inline constexpr GUID kZephSelectionLibraryId = {
    0x7A3C5E00, 0x2B4D, 0x4F61, {0x8A, 0x9C, 0x0D, 0x1E, 0x2F, 0x30, 0x41, 0x52}};

/// The identifier of `IOvSet`: the library's plus 0x1000 in the first group.
inline constexpr GUID kIOvSetId = {
    0x7A3C6E00, 0x2B4D, 0x4F61, {0x8A, 0x9C, 0x0D, 0x1E, 0x2F, 0x30, 0x41, 0x52}};

/// The identifier of `IOvMember`: the library's plus 0x1001 in the first group.
inline constexpr GUID kIOvMemberId = {
    0x7A3C6E01, 0x2B4D, 0x4F61, {0x8A, 0x9C, 0x0D, 0x1E, 0x2F, 0x30, 0x41, 0x52}};

/// The type library of the library in its binary form, as the module file carries it in its
/// type-library section and as the build writes it to the type library file beside the
/// module. The bytes are a constant of the module; nothing is allocated.
std::span<const unsigned char> ZephSelectionTypeLibraryImage() noexcept;

} // namespace zeph::detail
