/*
 * Tests the built DLL and its type library file through Windows itself: the type library loader,
 * the registry, regsvr32 and the DLL's exported entry points. The description loaded from the
 * code's in-memory image is the reference, and what the system reads from the compiled files is
 * compared with it field by field. Registration writes to a registry that the tests share, so a
 * successful registration is undone through the same DLL file that made it, and ExpectUnregistered
 * then confirms that nothing stays behind. The path tests probe the 260-unit limit, with DLL
 * copies at long paths and with direct calls to the path helpers.
 */
#include "module/TypeLibraryDescription.h"
#include "module/ZephSelectionModule.h"
#include "runtime/system/ModulePath.h"
#include "runtime/system/win32/WideText.h"

#include <ZephSelection/runtime/TypeLibrary.h>

#include <gtest/gtest.h>

#include <oleauto.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace zeph::detail {
namespace {

// Made absolute once at program start, because the paths are handed to another process and
// compared with the full paths found in the registry; a relative path would depend on the current
// directory.
const std::filesystem::path kModule = std::filesystem::absolute(ZEPH_LIBRARY_FILE);
const std::filesystem::path kTypeLibraryFile = std::filesystem::absolute(ZEPH_TYPE_LIBRARY_FILE);

// Goes through the wide form of the path, so the result can be compared directly with registry
// values, which ClassesValue converts with the same LibraryText call.
std::u16string Text(const std::filesystem::path& path) {
    return LibraryText(path.wstring().c_str());
}

// Runs the system's registration tool silently on `module` (unregistering with `unregister`)
// and returns its exit code.
DWORD RunRegsvr32(const std::filesystem::path& module, bool unregister) {
    // For a module c:\a b\m.dll the finished command is: regsvr32.exe /s /u "c:\a b\m.dll" when
    // unregistering, and the same without /u when registering. The quotes keep a path with spaces
    // in one argument.
    std::wstring command = L"regsvr32.exe /s ";
    command += unregister ? L"/u " : L"";
    command += L"\"" + module.wstring() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // CreateProcessW may write to its command line, so it gets the string's own mutable buffer
    // rather than a literal or c_str().
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        // A process that never started yields the system error instead of an exit code. Callers
        // compare with 0 alone, so both kinds of failure look the same to them.
        return GetLastError();
    }
    // The registry may be examined only once the tool has finished, hence the wait without a time
    // limit; the exit code is also final only then.
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = 0;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return exitCode;
}

// The text of the GUID is used as a registry key name under TypeLib, Interface, AppID and CLSID.
// Copying unit by unit loses nothing, as wchar_t is a 16-bit unit on Windows.
std::wstring KeyOf(const GUID& guid) {
    const std::u16string text = GuidText(guid);
    return std::wstring(text.begin(), text.end());
}

// The default value (or `name`) of the classes key `key`; nullopt when it is missing.
std::optional<std::u16string> ClassesValue(const std::wstring& key, const wchar_t* name = nullptr) {
    // The size passed to the registry call is in bytes, not units. A string that does not fit in
    // 1024 units, or a value that is not REG_SZ, makes the call fail and so reads as missing.
    wchar_t value[1024];
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), name, RRF_RT_REG_SZ, nullptr, value, &size) !=
        ERROR_SUCCESS) {
        return std::nullopt;
    }
    return LibraryText(value);
}

// Opens the key just to learn whether it exists. A key that cannot be opened for reading, for
// whatever reason, counts as absent.
bool ClassesKeyExists(const std::wstring& key) {
    HKEY handle = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(handle);
    return true;
}

// Compares two descriptions member by member, so that a difference is reported at the field
// concerned. The size checks are fatal because the loops index both vectors by the expected size;
// a fatal failure leaves this helper, while the calling test carries on.
void ExpectSameLibrary(const CTypeLibrary& expected, const CTypeLibrary& actual) {
    EXPECT_EQ(actual.guid, expected.guid);
    EXPECT_EQ(actual.majorVersion, expected.majorVersion);
    EXPECT_EQ(actual.minorVersion, expected.minorVersion);
    EXPECT_EQ(actual.locale, expected.locale);
    EXPECT_EQ(actual.systemKind, expected.systemKind);
    EXPECT_EQ(actual.flags, expected.flags);
    EXPECT_EQ(actual.name, expected.name);
    EXPECT_EQ(actual.helpString, expected.helpString);
    EXPECT_EQ(actual.helpContext, expected.helpContext);
    ASSERT_EQ(actual.types.size(), expected.types.size());
    for (std::size_t t = 0; t < expected.types.size(); ++t) {
        const CTypeDescription& want = expected.types[t];
        const CTypeDescription& got = actual.types[t];
        // The type, function and later parameter checks all repeat the same field names, so the
        // traces tell which type and function a failure belongs to.
        SCOPED_TRACE(std::string(want.name.begin(), want.name.end()));
        EXPECT_EQ(got.guid, want.guid);
        EXPECT_EQ(got.kind, want.kind);
        EXPECT_EQ(got.flags, want.flags);
        EXPECT_EQ(got.name, want.name);
        EXPECT_EQ(got.docString, want.docString);
        EXPECT_EQ(got.helpContext, want.helpContext);
        EXPECT_EQ(got.baseGuid, want.baseGuid);
        EXPECT_EQ(got.baseName, want.baseName);
        EXPECT_EQ(got.baseSlotCount, want.baseSlotCount);
        ASSERT_EQ(got.functions.size(), want.functions.size());
        for (std::size_t f = 0; f < want.functions.size(); ++f) {
            const CFunctionDescription& a = want.functions[f];
            const CFunctionDescription& b = got.functions[f];
            SCOPED_TRACE(std::string(a.name.begin(), a.name.end()));
            EXPECT_EQ(b.name, a.name);
            EXPECT_EQ(b.memberId, a.memberId);
            EXPECT_EQ(b.vtableSlot, a.vtableSlot);
            EXPECT_EQ(b.invokeKind, a.invokeKind);
            EXPECT_EQ(b.flags, a.flags);
            EXPECT_EQ(b.callingConvention, a.callingConvention);
            EXPECT_EQ(b.returnType, a.returnType);
            EXPECT_EQ(b.helpString, a.helpString);
            EXPECT_EQ(b.helpContext, a.helpContext);
            ASSERT_EQ(b.parameters.size(), a.parameters.size());
            for (std::size_t p = 0; p < a.parameters.size(); ++p) {
                EXPECT_EQ(b.parameters[p].name, a.parameters[p].name);
                EXPECT_EQ(b.parameters[p].flags, a.parameters[p].flags);
                EXPECT_EQ(b.parameters[p].type, a.parameters[p].type);
                EXPECT_EQ(b.parameters[p].pointerLevel, a.parameters[p].pointerLevel);
                EXPECT_EQ(b.parameters[p].referencedType, a.parameters[p].referencedType);
                // The type text is requested from each library for its own parameter, so this also
                // compares how the two libraries render the type, beyond the raw fields above.
                EXPECT_EQ(actual.ParameterTypeText(b.parameters[p]),
                          expected.ParameterTypeText(a.parameters[p]));
            }
        }
    }
}

// The system kind of the DLL's type library: the DLL's own.
#ifdef _WIN64
constexpr SystemKind kSystemKind = SystemWin64;
// Also the name of the registry key, below the locale, that holds the library's path;
// ExpectRegistered appends it to its key names.
const std::wstring kSystemKindName = L"win64";
#else
constexpr SystemKind kSystemKind = SystemWin32;
const std::wstring kSystemKindName = L"win32";
#endif

// The code's description of the type library, of the DLL's system kind.
CTypeLibrary CodeDescription() {
    // The image is one and the same for both builds, so its system kind is overwritten after
    // loading; otherwise the comparison with the compiled files could differ in that field alone.
    // The load is checked with EXPECT because a fatal assertion cannot be used in a function that
    // returns a value.
    const auto image = ZephSelectionTypeLibraryImage();
    CTypeLibrary library;
    EXPECT_EQ(LoadTypeLibraryFromMemory(image.data(), image.size(), library), S_OK);
    library.systemKind = kSystemKind;
    return library;
}

TEST(SystemTypeLibraryTest, CompiledIdlMatchesTheCodeDescription) {
    const CTypeLibrary expected = CodeDescription();
    // Fixing the count first keeps the comparison from passing on two empty descriptions.
    ASSERT_EQ(expected.types.size(), 2u);
    // The same library is read twice, from the separate type library file and from the resource
    // inside the DLL, and both must agree with the code.
    for (const auto& file : {kTypeLibraryFile, kModule}) {
        SCOPED_TRACE(file.string());
        CTypeLibrary fromSystem;
        ASSERT_EQ(LoadTypeLibrary(Text(file).c_str(), fromSystem), S_OK);
        ExpectSameLibrary(expected, fromSystem);
    }
}

// Each interface's vtable takes a pointer's size a slot, in the library's sizes and in every
// member's offset, as a client or the system's marshaler of this process reads them.
TEST(SystemTypeLibraryTest, VtableSizesAreThoseOfTheProcess) {
    // REGKIND_NONE loads the library without registering it, which leaves the registry as the
    // registration tests expect it.
    ITypeLib* library = nullptr;
    ASSERT_EQ(LoadTypeLibEx(kModule.wstring().c_str(), REGKIND_NONE, &library), S_OK);
    const struct {
        const char* name;
        UINT index;
        WORD functions;
    } rows[] = {{"IOvMember", 0, 1}, {"IOvSet", 1, 13}};
    // The slots inherited from IUnknown (3) and IDispatch (4) come before an interface's own
    // functions. With 8-byte pointers IOvMember takes (7 + 1) * 8 = 64 bytes and IOvSet (7 + 13) *
    // 8 = 160; with 4-byte pointers they take 32 and 80.
    constexpr SHORT kDispatchSlots = 7;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ITypeInfo* dispatch = nullptr;
        ASSERT_EQ(library->GetTypeInfo(row.index, &dispatch), S_OK);
        HREFTYPE reference = 0;
        ITypeInfo* info = nullptr;
        // For a dual interface, index -1 asks for the vtable interface that belongs to the
        // dispatch interface. The sizes and offsets below must come from that one, whose function
        // count leaves out the inherited functions.
        EXPECT_EQ(dispatch->GetRefTypeOfImplType(static_cast<UINT>(-1), &reference), S_OK);
        EXPECT_EQ(dispatch->GetRefTypeInfo(reference, &info), S_OK);
        // The vtable interface holds its own reference, so the dispatch side can be released here,
        // before a fatal assertion might leave the test.
        dispatch->Release();
        ASSERT_NE(info, nullptr);
        TYPEATTR* attributes = nullptr;
        ASSERT_EQ(info->GetTypeAttr(&attributes), S_OK);
        EXPECT_EQ(attributes->cFuncs, row.functions);
        EXPECT_EQ(attributes->cbSizeVft, (kDispatchSlots + row.functions) * sizeof(void*));
        for (UINT f = 0; f < attributes->cFuncs; ++f) {
            FUNCDESC* function = nullptr;
            ASSERT_EQ(info->GetFuncDesc(f, &function), S_OK);
            // Own functions follow the inherited slots without gaps: with 8-byte pointers function
            // 0 lies at offset 56 and function 1 at 64.
            EXPECT_EQ(function->oVft, static_cast<SHORT>((kDispatchSlots + f) * sizeof(void*)));
            info->ReleaseFuncDesc(function);
        }
        info->ReleaseTypeAttr(attributes);
        info->Release();
    }
    library->Release();
}

// A null path has a fixed status, whereas for a missing file any failure code is accepted. The
// description that was passed in must still hold no types after both failures.
TEST(SystemTypeLibraryTest, LoadFailuresAreTheSystemsStatuses) {
    CTypeLibrary library;
    EXPECT_EQ(LoadTypeLibrary(nullptr, library), E_POINTER);
    const std::u16string missing = Text(kModule.parent_path() / "no-such-library.tlb");
    EXPECT_TRUE(FAILED(LoadTypeLibrary(missing.c_str(), library)));
    EXPECT_TRUE(library.types.empty());
}

TEST(SystemModuleTest, EntryPointsAnswerAsAServerWithoutClasses) {
    // Loaded into the test process itself, so the exports can be called directly and their exact
    // statuses seen.
    HMODULE module = LoadLibraryW(kModule.wstring().c_str());
    ASSERT_NE(module, nullptr);
    using GetClassObject = HRESULT(STDAPICALLTYPE*)(const CLSID&, const IID&, void**);
    using NoArguments = HRESULT(STDAPICALLTYPE*)();
    // Through an untyped pointer, as the exported address carries no prototype.
    const auto getClassObject = reinterpret_cast<GetClassObject>(
        reinterpret_cast<void*>(GetProcAddress(module, "DllGetClassObject")));
    const auto canUnloadNow = reinterpret_cast<NoArguments>(
        reinterpret_cast<void*>(GetProcAddress(module, "DllCanUnloadNow")));
    ASSERT_NE(getClassObject, nullptr);
    ASSERT_NE(canUnloadNow, nullptr);
    EXPECT_NE(GetProcAddress(module, "DllRegisterServer"), nullptr);
    EXPECT_NE(GetProcAddress(module, "DllUnregisterServer"), nullptr);
    // Starts out non-null, pointing at itself, so that the null check after the call proves that
    // the entry point cleared the output on failure.
    void* object = &object;
    EXPECT_EQ(getClassObject(kIOvSetId, IID_IUnknown, &object), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(getClassObject(kIOvSetId, IID_IUnknown, nullptr), E_POINTER);
    EXPECT_EQ(canUnloadNow(), S_OK);

    // The type library and the version information are resources in US English.
    EXPECT_NE(FindResourceExW(module, L"TYPELIB", MAKEINTRESOURCEW(1), 0x0409), nullptr);
    // Resource type 16 is RT_VERSION, the type under which Windows keeps version information.
    EXPECT_NE(FindResourceExW(module, MAKEINTRESOURCEW(16), MAKEINTRESOURCEW(1), 0x0409), nullptr);
    FreeLibrary(module);

    DWORD ignored = 0;
    // The version functions read the file by its path, so they work after the module has been
    // unloaded.
    const DWORD size = GetFileVersionInfoSizeW(kModule.wstring().c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::vector<unsigned char> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(kModule.wstring().c_str(), 0, size, info.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixedSize = 0;
    // The root block is returned as a pointer into the info buffer, not as a copy, so the buffer
    // must outlive its use.
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedSize));
    // The upper 16 bits hold the major version and the lower 16 the minor one: 0x00010000 is 1.0.
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
    void* value = nullptr;
    UINT valueSize = 0;
    // The block name joins the language 0409 with the code page 04B0, which is 1200, Unicode. Only
    // the presence of the entry is checked, not its text.
    EXPECT_TRUE(VerQueryValueW(info.data(), L"\\StringFileInfo\\040904B0\\OLESelfRegister", &value,
                               &valueSize));
}

// The registry holds exactly what registering `registeredPath` (the file the library loaded
// from) makes.
void ExpectRegistered(const std::filesystem::path& registeredPath) {
    // The keys below the library's GUID are the version, then the locale in hexadecimal without
    // prefix or leading zeros, then the system kind, as in 1.0\409\win64.
    const std::wstring library = L"TypeLib\\" + KeyOf(kZephSelectionLibraryId);
    EXPECT_EQ(ClassesValue(library + L"\\1.0"), u"ZephSelection 1.0 Type Library");
    EXPECT_EQ(ClassesValue(library + L"\\1.0\\409\\" + kSystemKindName), Text(registeredPath));
    // Beside the library's own locale, the neutral one, where the system's marshaler looks.
    EXPECT_EQ(ClassesValue(library + L"\\1.0\\0\\" + kSystemKindName), Text(registeredPath));
    // The help folder is expected with a trailing backslash, which parent_path() leaves off.
    const std::u16string folder = Text(registeredPath.parent_path()) + u"\\";
    EXPECT_EQ(ClassesValue(library + L"\\1.0\\HELPDIR"), folder);
    EXPECT_TRUE(ClassesKeyExists(L"Interface\\" + KeyOf(kIOvSetId)));
    EXPECT_TRUE(ClassesKeyExists(L"Interface\\" + KeyOf(kIOvMemberId)));
    // The DLL serves no classes, so registration must not create application or class entries
    // under any of its identifiers.
    for (const GUID& guid : {kZephSelectionLibraryId, kIOvSetId, kIOvMemberId}) {
        EXPECT_FALSE(ClassesKeyExists(L"AppID\\" + KeyOf(guid)));
        EXPECT_FALSE(ClassesKeyExists(L"CLSID\\" + KeyOf(guid)));
    }

    // Registry values alone do not prove that the library can be found, so it is also loaded by
    // identifier, first by the system and then through the library's own
    // LoadRegisteredTypeLibrary.
    ITypeLib* loaded = nullptr;
    ASSERT_EQ(LoadRegTypeLib(kZephSelectionLibraryId, 1, 0, 0x0409, &loaded), S_OK);
    EXPECT_EQ(loaded->GetTypeInfoCount(), 2u);
    loaded->Release();

    CTypeLibrary registered;
    ASSERT_EQ(LoadRegisteredTypeLibrary(kZephSelectionLibraryId, 1, 0, 0x0409, registered), S_OK);
    ASSERT_EQ(registered.types.size(), 2u);
    EXPECT_EQ(registered.types[0].name, u"IOvMember");
    EXPECT_EQ(registered.types[0].functions.size(), 1u);
    const CTypeDescription& set = registered.types[1];
    EXPECT_EQ(set.name, u"IOvSet");
    // Member ids in declaration order. The fourth, -4, is DISPID_NEWENUM, the enumerator member,
    // and the one expected to carry the restricted flag; the others must have no flags at all.
    const std::vector<std::int32_t> ids = {1, 2, 3, -4, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    ASSERT_EQ(set.functions.size(), ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(set.functions[i].memberId, ids[i]);
        EXPECT_EQ(set.functions[i].flags, ids[i] == -4 ? FUNCFLAG_FRESTRICTED : 0);
    }
}

// Serves as a precondition as well as a result: a library registered before the run would make the
// registration test fail at its first step.
void ExpectUnregistered() {
    EXPECT_FALSE(ClassesKeyExists(L"TypeLib\\" + KeyOf(kZephSelectionLibraryId)));
    EXPECT_FALSE(ClassesKeyExists(L"Interface\\" + KeyOf(kIOvSetId)));
    EXPECT_FALSE(ClassesKeyExists(L"Interface\\" + KeyOf(kIOvMemberId)));
    ITypeLib* loaded = nullptr;
    EXPECT_EQ(LoadRegTypeLib(kZephSelectionLibraryId, 1, 0, 0x0409, &loaded),
              TYPE_E_LIBNOTREGISTERED);
}

// Renames the resource type "TYPELIB" of the module file `module` to "TYPELIX" in place, so
// that the file no longer carries a type library the system finds. The resource directory
// holds the name once, as a counted UTF-16 string.
bool RenameTypeLibraryResource(const std::filesystem::path& module) {
    std::vector<char> bytes;
    {
        // The block closes the input stream before the same file is opened again for writing.
        std::ifstream in(module, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // A little-endian length of 7, then seven two-byte units without a terminator, 16 bytes in
    // all. The byte replaced below is at 16 - 2 = 14, the low byte of the B, so the length stays
    // valid.
    const char name[] = {7, 0, 'T', 0, 'Y', 0, 'P', 0, 'E', 0, 'L', 0, 'I', 0, 'B', 0};
    const auto found = std::search(bytes.begin(), bytes.end(), std::begin(name), std::end(name));
    if (found == bytes.end()) {
        return false;
    }
    *(found + sizeof name - 2) = 'X';
    // The file is rewritten at its old size with one byte changed, so the offsets inside the
    // module still hold.
    std::ofstream out(module, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// One test, since every step changes the one registry of the prefix.
TEST(SystemRegistrationTest, Regsvr32RegistersAndUnregistersTheTypeLibrary) {
    ExpectUnregistered();
    // The steps that register are fatal on failure, but a fatal check within ExpectRegistered
    // leaves just that helper, so the unregistration after it still runs.
    ASSERT_EQ(RunRegsvr32(kModule, false), 0u);
    ExpectRegistered(kModule);
    ASSERT_EQ(RunRegsvr32(kModule, true), 0u);
    ExpectUnregistered();

    // A copy of the module without its TYPELIB resource registers the ".tlb" file beside it,
    // and fails to register without one.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("zeph-registration-" + std::to_string(GetCurrentProcessId()));
    // The process id in the folder name keeps test programs running at the same time from using
    // each other's copies.
    std::filesystem::create_directories(folder);
    const std::filesystem::path copy = folder / kModule.filename();
    std::filesystem::copy_file(kModule, copy, std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(RenameTypeLibraryResource(copy));
    // The order matters: at this point no type library file lies beside the copy, so there is
    // nothing left to register. The file is added afterwards to show that it makes the difference.
    EXPECT_NE(RunRegsvr32(copy, false), 0u);
    ExpectUnregistered();

    const std::filesystem::path besideCopy = folder / kTypeLibraryFile.filename();
    std::filesystem::copy_file(kTypeLibraryFile, besideCopy,
                               std::filesystem::copy_options::overwrite_existing);
    ASSERT_EQ(RunRegsvr32(copy, false), 0u);
    // The registered path must now be that of the type library file rather than the DLL, and the
    // help folder must be the temporary one.
    ExpectRegistered(besideCopy);
    // Must come before the folder is deleted, since regsvr32 loads the copy to call its
    // unregistering entry point.
    ASSERT_EQ(RunRegsvr32(copy, true), 0u);
    ExpectUnregistered();
    // With an error code the removal does not throw, so a file that cannot be deleted does not
    // fail the test.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

// The module's own path as the system reports it for `module`.
std::wstring ReportedPath(HMODULE module) {
    // Far larger than the paths tested, so that one of 300 units is reported whole. The call
    // returns the length without the terminator, or 0 on failure, which gives an empty string.
    std::wstring path(32768, L'\0');
    path.resize(GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size())));
    return path;
}

// A copy of the DLL whose path, as the system reports it, takes 260 units or more is refused
// with ERROR_INSUFFICIENT_BUFFER and registers nothing; one of 259 units registers.
TEST(SystemModulePathTest, RegistrationRefusesAModulePathOf260UnitsOrMore) {
    using Entry = HRESULT(STDAPICALLTYPE*)();
    const std::filesystem::path base = std::filesystem::temp_directory_path() /
                                       ("zeph-long-" + std::to_string(GetCurrentProcessId()));
    // Includes the separator, so that the folder's length plus this one is the length of the full
    // path before padding.
    const std::wstring fileName = L"\\" + kModule.filename().wstring();
    const struct {
        const char* name;
        // Length in units without the terminator: 259 plus the terminator just fills 260, while
        // 260 leaves no room for it.
        std::size_t length;
        HRESULT status;
    } rows[] = {
        {"longest path that fits", 259, S_OK},
        {"path fills the buffer", 260, HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER)},
        {"path longer than the buffer", 300, HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Folders of at most 100 units each, padding the path to the length wanted.
        std::filesystem::path folder = base / std::to_wstring(row.length);
        const std::size_t fixed = folder.wstring().size() + fileName.size();
        // The temporary folder must be short enough for the shortest row; without this check the
        // unsigned subtraction below could wrap to a huge padding.
        ASSERT_LT(fixed, row.length);
        // Each folder uses its name's length plus one for the separator. With a fixed part of 80
        // and a wanted length of 300, the padding of 220 becomes folders of 100, 100 and 17 units:
        // 101 + 101 + 18 = 220.
        for (std::size_t pad = row.length - fixed; pad > 0;) {
            const std::size_t part = pad > 101 ? 100 : pad - 1;
            folder /= std::wstring(part, L'd');
            pad -= part + 1;
        }
        std::filesystem::create_directories(folder);
        const std::filesystem::path copy = folder / kModule.filename();
        std::filesystem::copy_file(kModule, copy,
                                   std::filesystem::copy_options::overwrite_existing);
        HMODULE module = LoadLibraryW(copy.wstring().c_str());
        ASSERT_NE(module, nullptr);
        // The limit applies to the path as the system reports it, so a row means something only if
        // that path has exactly the intended length.
        EXPECT_EQ(ReportedPath(module).size(), row.length);
        const auto registerServer = reinterpret_cast<Entry>(
            reinterpret_cast<void*>(GetProcAddress(module, "DllRegisterServer")));
        const auto unregisterServer = reinterpret_cast<Entry>(
            reinterpret_cast<void*>(GetProcAddress(module, "DllUnregisterServer")));
        // Called in this process rather than through regsvr32, so the precise HRESULT can be
        // compared.
        EXPECT_EQ(registerServer(), row.status);
        // Unregistering is subject to the same limit. In the 259-unit row it also removes what was
        // just registered, which is why the check that follows holds for the successful row too.
        EXPECT_EQ(unregisterServer(), row.status);
        ExpectUnregistered();
        // Windows does not delete the file of a loaded DLL, so the module must be unloaded before
        // the folders are removed.
        FreeLibrary(module);
    }
    std::error_code ignored;
    std::filesystem::remove_all(base, ignored);
}

// Calls the path helpers directly, without registering anything: looking up a module by address,
// truncation, and deriving the type library's file name.
TEST(SystemModulePathTest, PathsFollowTheBufferRules) {
    // The path of the module holding an address: here the test program's own.
    char16_t full[CZephSelectionModule::kMaxPath];
    std::size_t length = 0;
    ASSERT_EQ(CZephSelectionModule::ModulePath(&kModule, full, length), S_OK);
    wchar_t own[MAX_PATH];
    const DWORD ownLength = GetModuleFileNameW(nullptr, own, MAX_PATH);
    // The reference comes from the system with a null module, which means the running program.
    // kModule is a variable of that program, so its address identifies the same module.
    EXPECT_EQ(std::u16string(full, length), LibraryText(std::wstring(own, ownLength).c_str()));

    // A buffer too small for the path gets its first units, terminated, and the error.
    char16_t small[8];
    DWORD error = ERROR_SUCCESS;
    // On truncation the result equals the buffer size, 8, not the number of units before the
    // terminator, which is 7.
    EXPECT_EQ(ModuleFileName(&kModule, small, 8, error), 8u);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(std::u16string(small), std::u16string(full, 7));

    // A name without extension gets ".tlb" appended, when it fits 260 units with the
    // terminator; one with an extension has it replaced.
    const struct {
        const char* name;
        std::u16string path;
        // Expected return value. When it is false, the buffer must keep the original name
        // unchanged. 255 units plus 4 for the extension plus the terminator make 260 and fit; 256
        // units would need 261.
        bool fits;
        // In the second row the dot belongs to a folder name, so it must not be taken for the
        // start of an extension.
        std::u16string result;
    } rows[] = {
        {"extension replaced", u"c:\\x.y\\ZephSelection.dll", true, u"c:\\x.y\\ZephSelection.tlb"},
        {"appended without extension", u"c:\\x.y\\module", true, u"c:\\x.y\\module.tlb"},
        {"exactly fills the buffer", std::u16string(255, u'd'), true,
         std::u16string(255, u'd') + u".tlb"},
        {"one unit too long", std::u16string(256, u'd'), false, std::u16string(256, u'd')},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        char16_t buffer[CZephSelectionModule::kMaxPath] = {};
        // copy() writes no terminator; the zero-filled buffer supplies it.
        row.path.copy(buffer, row.path.size());
        EXPECT_EQ(CZephSelectionModule::UseTypeLibraryFileName(buffer, row.path.size()), row.fits);
        EXPECT_EQ(std::u16string(buffer), row.result);
    }
}

} // namespace
} // namespace zeph::detail
