#pragma once

// `GUID`, the 128-bit identifier of type libraries and interfaces (the system's on Windows),
// and `GuidText`, its registry form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".

#include <ZephSelection/Export.h>

#include <cstdint>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace zeph {

#ifdef _WIN32
using ::CLSID;
using ::GUID;
using ::IID;
#else
/// A 128-bit globally unique identifier, laid out as the platform lays it out: one 32-bit
/// group, two 16-bit groups and eight bytes.
struct GUID {
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];

    /// Two identifiers are equal when all their groups are.
    friend constexpr bool operator==(const GUID&, const GUID&) = default;
};

/// The identifier of an interface.
using IID = GUID;
/// The identifier of a class.
using CLSID = GUID;
#endif

/// The registry form of `guid`: braces around five upper-case hexadecimal groups,
/// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (38 code units).
ZEPH_EXPORT std::u16string GuidText(const GUID& guid);

} // namespace zeph
