#pragma once

// Places a constant in the module file's named section that holds its type library, so that
// the type library can be read back from the file by that name. Marked used so that neither
// the compiler nor the linker drops a constant that no code refers to.
#if defined(__GNUC__) || defined(__clang__)
#define ZEPH_TYPE_LIBRARY_SECTION __attribute__((section(".zeph_typelib"), used))
#else
#define ZEPH_TYPE_LIBRARY_SECTION
#endif

namespace zeph::detail {

/// The name of the module file's section that carries the type library.
inline constexpr char kTypeLibrarySectionName[] = ".zeph_typelib";

} // namespace zeph::detail
