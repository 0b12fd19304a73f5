#pragma once

#include <ZephSelection/platform/Status.h>
#include <ZephSelection/runtime/Guid.h>
#include <ZephSelection/runtime/ModuleTypes.h>
#include <ZephSelection/runtime/TypeLibrary.h>

#include "module/DllModule.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#ifdef _WIN32
#include <oaidl.h>
#endif

namespace zeph::detail {

/// The library's module as a component server: the shared module parts (lock count, class
/// map, registration entry points) with the library's type library, whose identifier it holds.
/// Its class map is empty: the library serves no class. The library makes one when it is
/// loaded and destroys it when it is unloaded; the entry points forward to that one.
class CZephSelectionModule : public CDllModule<CZephSelectionModule> {
public:
    /// Code units the module's file path may take, terminator included.
    static constexpr std::size_t kMaxPath = 260;

    /// Makes the module with a lock count of zero; a failure to initialise its lock sets the
    /// initialisation failure flag instead of raising.
    CZephSelectionModule() noexcept;

    /// The GUID of the type library the module carries.
    const GUID& LibraryId() const noexcept { return libraryId; }

    /// The classes the module serves: none.
    static std::span<const CClassMapEntry> ClassMap() noexcept { return {}; }

    /// Registers the module's type library (in the user's registry store on POSIX systems, in
    /// the system's registry on Windows), as the entry point DllRegisterServer documents.
    HRESULT RegisterTypeLibrary() noexcept;

    /// Unregisters the module's type library, as the entry point DllUnregisterServer documents.
    HRESULT UnregisterTypeLibrary() noexcept;

    /// Finds the type library of the module file that contains `addressInModule`: loads it
    /// from that file's path, or, when that fails, from the path with its file name's
    /// extension replaced by ".tlb". Fills `path` with the path that loaded and `library`
    /// with the library. Returns HRESULT_FROM_WIN32 of the system's error when the path
    /// cannot be had (E_FAIL when there is none), HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER)
    /// when it takes `kMaxPath` code units or more, E_FAIL when the ".tlb" path would not fit
    /// `kMaxPath`, otherwise the status of the second load. Raises `std::bad_alloc` when
    /// memory runs out. On Windows the system's services load the library, and `*library`
    /// receives a reference that the caller releases (null after a failure).
#ifdef _WIN32
    static HRESULT FindTypeLibrary(const void* addressInModule, std::u16string& path,
                                   ITypeLib** library);
#else
    static HRESULT FindTypeLibrary(const void* addressInModule, std::u16string& path,
                                   CTypeLibrary& library);
#endif

    /// The path of the module file that contains `addressInModule`, into `buffer` of
    /// `kMaxPath` code units, and its length in `length`. Returns S_OK,
    /// HRESULT_FROM_WIN32 of the system's error when the path cannot be had (E_FAIL when there
    /// is none), HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER) when it takes `kMaxPath` code
    /// units or more.
    static HRESULT ModulePath(const void* addressInModule, char16_t* buffer,
                              std::size_t& length) noexcept;

    /// Replaces the extension of the file name in the path [`buffer`, `buffer` + `length`)
    /// (from its last "."; appended when it has none) by ".tlb", terminated, in place. Returns
    /// false, changing nothing, when the result would not fit `kMaxPath` code units.
    static bool UseTypeLibraryFileName(char16_t* buffer, std::size_t length) noexcept;

    /// The help folder of `path`: its text up to and including the last "\", "/" or ":",
    /// empty when it has none.
    static std::u16string HelpDirectory(const std::u16string& path);

private:
    GUID libraryId;
};

} // namespace zeph::detail
