/*
 * Checks how the ZephSelection library registers and unregisters its type library, from two sides.
 * The fixture tests load a built library and call its exported entry points, with ZEPH_REGISTRY
 * sending the registrations to a store in a temporary folder, which the tests then read back. The
 * class tests call CZephSelectionModule inside the test program itself, where allocations can be
 * refused around a single call. Two of the fixture tests fork child processes that register and
 * unregister in loops, so the store is also checked against competing and killed writers.
 */
#include "module/ZephSelectionModule.h"
#include "module/TypeLibraryDescription.h"
#include "runtime/registry/RegistryStore.h"
#include "runtime/typelibrary/TypeLibraryRegistration.h"

#include <ZephSelection/runtime/TypeLibrary.h>

#include "support/AllocationFailure.h"
#include "support/HeapCounter.h"
#include "support/ModuleTestSupport.h"
#include "support/RecordingStream.h"

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <optional>
#include <random>

#include <sys/wait.h>
#include <unistd.h>

namespace zeph {

using detail::CZephSelectionModule;
namespace {

// A module object living in the test program, whose own file carries the type library too.
CZephSelectionModule programModule;

using detail::CRegistryStore;
using detail::CRegistryTree;
using test::CLoadedModule;
using test::CScopedEnvironment;
using test::CTemporaryFolder;
using test::Narrow;
using test::Widen;

// A registration tool's view: the built library loaded with dlopen, with the registry store
// in a temporary folder.
class ZephSelectionModuleTest : public ::testing::Test {
protected:
    // The members depend on each other in this order: the folder gives the store's path, and that
    // path feeds both the environment variable and the store object. Destruction runs in reverse,
    // so the folder object outlives everything that refers to it.
    CTemporaryFolder temporary;
    std::string storeFolder = temporary.Path() + "/registry";
    CScopedEnvironment registry{"ZEPH_REGISTRY", storeFolder};
    CRegistryStore store{storeFolder};

    // A failed read is recorded with EXPECT, because ASSERT cannot be used in a function that
    // returns a value. The caller then still gets a tree, but the test is already marked as
    // failed.
    CRegistryTree ReadStore() const {
        CRegistryTree tree;
        EXPECT_EQ(store.Read(tree), S_OK);
        return tree;
    }

    // Looks up the unnamed value below the library's 1.0 version key. The "409" is locale 0x0409
    // written in hex without its leading zero. An empty optional means that the library is not
    // registered for that locale and platform.
    std::optional<std::u16string> RegisteredPath(const CRegistryTree& tree) const {
        return tree.FindValue(detail::TypeLibraryVersionKey(detail::kZephSelectionLibraryId, 1, 0) +
                                  u"\\409\\win32",
                              u"");
    }
};

TEST_F(ZephSelectionModuleTest, EntryPointsAnswerAsAServerWithoutClasses) {
    const CLoadedModule module(test::BuiltLibraryPath());
    ASSERT_TRUE(module.IsLoaded()) << module.Error();

    // Called by hand with a null instance, each of the four reasons must be accepted with TRUE.
    for (const DWORD reason :
         {DLL_PROCESS_ATTACH, DLL_THREAD_ATTACH, DLL_THREAD_DETACH, DLL_PROCESS_DETACH}) {
        SCOPED_TRACE(reason);
        EXPECT_EQ(module.dllMain(nullptr, reason, nullptr), TRUE);
    }

    // The library's own ids stand beside the all-zero and all-ones ids because they name a type
    // library and an interface, not a class, and so must be refused in the same way.
    const GUID classes[] = {
        GUID{},
        detail::kZephSelectionLibraryId,
        detail::kIOvSetId,
        {0xFFFFFFFF, 0xFFFF, 0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}};
    for (const GUID& classId : classes) {
        SCOPED_TRACE(Narrow(GuidText(classId)));
        // Starts as a non-null pointer, so that finding null afterwards proves the failing call
        // cleared the output.
        void* object = &temporary;
        EXPECT_EQ(module.dllGetClassObject(classId, detail::kIOvMemberId, &object),
                  CLASS_E_CLASSNOTAVAILABLE);
        EXPECT_EQ(object, nullptr);
    }
    // Without an output pointer the answer is E_POINTER, not the status for an unknown class,
    // although the class is unknown here too.
    EXPECT_EQ(module.dllGetClassObject(GUID{}, GUID{}, nullptr), E_POINTER);
    EXPECT_EQ(module.dllCanUnloadNow(), S_OK);
}

TEST_F(ZephSelectionModuleTest, RegisteredLibraryDescribesBothInterfaces) {
    const CLoadedModule module(test::BuiltLibraryPath());
    ASSERT_TRUE(module.IsLoaded()) << module.Error();
    ASSERT_EQ(module.dllRegisterServer(), S_OK);

    CTypeLibrary library;
    // The description is found through the registration just made, by id, version and locale, so
    // this covers the stored path as well as the type library behind it.
    ASSERT_EQ(LoadRegisteredTypeLibrary(detail::kZephSelectionLibraryId, 1, 0, 0x0409, library),
              S_OK);
    EXPECT_EQ(library.name, u"ZephSelection");
    EXPECT_EQ(library.helpString, u"ZephSelection 1.0 Type Library");
    EXPECT_EQ(library.locale, 0x0409u);
    EXPECT_EQ(library.systemKind, SystemWin32);
    EXPECT_EQ(library.flags, 0);
    // An ASSERT, because the checks below index both entries. The order is checked too: the member
    // interface comes first, the set second.
    ASSERT_EQ(library.types.size(), 2u);
    EXPECT_EQ(library.types[0].name, u"IOvMember");
    EXPECT_EQ(library.types[0].guid, detail::kIOvMemberId);
    EXPECT_EQ(library.types[1].name, u"IOvSet");
    EXPECT_EQ(library.types[1].guid, detail::kIOvSetId);
    for (const CTypeDescription& type : library.types) {
        SCOPED_TRACE(Narrow(type.name));
        EXPECT_EQ(type.kind, TypeKindDispatch);
        EXPECT_NE(type.flags & TypeFlagDual, 0);
        EXPECT_NE(type.flags & TypeFlagOleAutomation, 0);
        EXPECT_NE(type.flags & TypeFlagDispatchable, 0);
        EXPECT_EQ(type.baseName, u"IDispatch");
        EXPECT_EQ(GuidText(type.baseGuid), u"{00020400-0000-0000-C000-000000000046}");
        // IDispatch has seven vtable slots, three from IUnknown and four of its own, so an
        // interface's own functions start at slot 7.
        EXPECT_EQ(type.baseSlotCount, 7);
    }

    const CTypeDescription& set = library.types[1];
    // The member ids in vtable order. The fourth, -4, is the standard DISPID_NEWENUM; it stands
    // outside the sequence, so the entry after it carries on with 4.
    const std::array<std::int32_t, 13> dispids = {1, 2, 3, -4, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    ASSERT_EQ(set.functions.size(), dispids.size());
    for (std::size_t i = 0; i < dispids.size(); ++i) {
        const CFunctionDescription& function = set.functions[i];
        SCOPED_TRACE(Narrow(function.name));
        EXPECT_EQ(function.memberId, dispids[i]);
        // Slots follow the order of the table without gaps: the first function has slot 7, the one
        // with id -4 at index 3 has slot 10, and the last of the thirteen has slot 19.
        EXPECT_EQ(function.vtableSlot, 7 + i);
        EXPECT_EQ(function.flags, function.name == u"_NewEnum" ? FunctionFlagRestricted : 0);
        EXPECT_EQ(function.helpContext, 0u);
    }
    ASSERT_EQ(library.types[0].functions.size(), 1u);
    EXPECT_EQ(library.types[0].functions[0].flags, 0);
}

TEST_F(ZephSelectionModuleTest, RegisterThenUnregisterRestoresTheStore) {
    // Puts another library and another interface under the same top-level keys that registration
    // uses. Unregistering must then remove only its own entries and not the whole TypeLib or
    // Interface branch.
    ASSERT_EQ(store.Update([](CRegistryTree& tree) {
        tree.SetValue(u"TypeLib\\{00000000-1111-2222-3333-444444444444}\\2.0", u"", u"Other");
        tree.SetValue(u"Interface\\{00000000-1111-2222-3333-555555555555}", u"", u"IOther");
        return S_OK;
    }),
              S_OK);
    // Kept as raw bytes, so that the comparison after unregistering covers the form of the file as
    // well as the keys in it.
    const auto before = test::ReadFileBytes(storeFolder + "/registry");
    const CLoadedModule module(test::BuiltLibraryPath());
    ASSERT_TRUE(module.IsLoaded()) << module.Error();

    ASSERT_EQ(module.dllRegisterServer(), S_OK);
    const CRegistryTree registered = ReadStore();
    const std::optional<std::u16string> path = RegisteredPath(registered);
    ASSERT_NE(path, std::nullopt);
    EXPECT_EQ(Narrow(*path), test::BuiltLibraryPath());
    const std::optional<std::u16string> helpDirectory = registered.FindValue(
        detail::TypeLibraryVersionKey(detail::kZephSelectionLibraryId, 1, 0) + u"\\HELPDIR", u"");
    ASSERT_NE(helpDirectory, std::nullopt);
    // The help directory keeps its closing slash: rfind gives the slash's index and the added 1
    // includes it, so "/a/b.so" gives "/a/".
    EXPECT_EQ(*helpDirectory, path->substr(0, path->rfind(u'/') + 1));
    // A server without classes has no business under these keys. The seeded entries do not start
    // with them either, so one match would have to come from the registration.
    registered.ForEachValue([](const detail::CRegistryValue& value) {
        SCOPED_TRACE(Narrow(value.key));
        EXPECT_FALSE(value.key.starts_with(u"AppID"));
        EXPECT_FALSE(value.key.starts_with(u"CLSID"));
        EXPECT_FALSE(value.key.starts_with(u"Component Categories"));
    });

    ASSERT_EQ(module.dllUnregisterServer(), S_OK);
    EXPECT_EQ(test::ReadFileBytes(storeFolder + "/registry"), before);
    // A second unregistration finds nothing left to remove and says so with a status of its own.
    // The concurrent installers below rely on telling that status apart from real failures.
    EXPECT_EQ(module.dllUnregisterServer(), TYPE_E_REGISTRYACCESS);
}

TEST_F(ZephSelectionModuleTest, LibraryWithoutReadableTypeLibraryUsesTheTlbBesideIt) {
    const std::string folder = temporary.Path() + "/install";
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    const std::string library = folder + "/libZephSelection.so";
    // The second argument spoils the type library inside the copy, while the copy can still be
    // loaded as a shared library. Registration therefore has to look for a file beside it.
    ASSERT_TRUE(test::CopyBuiltLibrary(library, true));
    const CLoadedModule module(library);
    ASSERT_TRUE(module.IsLoaded()) << module.Error();

    EXPECT_EQ(module.dllRegisterServer(), TYPE_E_CANTLOADLIBRARY);
    // The failed call must not even create the store's file.
    EXPECT_FALSE(std::filesystem::exists(storeFolder + "/registry"));

    // The file is added while the module stays loaded. The next registration must search afresh,
    // not repeat its earlier failure.
    ASSERT_TRUE(test::WriteFileBytes(folder + "/libZephSelection.tlb",
                                     test::ReadFileBytes(test::BuiltTypeLibraryPath())));
    ASSERT_EQ(module.dllRegisterServer(), S_OK);
    const CRegistryTree registered = ReadStore();
    const std::optional<std::u16string> path = RegisteredPath(registered);
    ASSERT_NE(path, std::nullopt);
    // The registered path names the file the type library was really read from, so here it is the
    // .tlb and not the .so.
    EXPECT_EQ(Narrow(*path), folder + "/libZephSelection.tlb");
    EXPECT_EQ(module.dllUnregisterServer(), S_OK);
    EXPECT_EQ(ReadStore(), CRegistryTree());
}

// The installed package, as `cmake --install` lays it out, with the module's own type library
// spoiled: loaded by its SONAME as a host loads it, the module registers the type library file
// installed beside it.
TEST_F(ZephSelectionModuleTest, InstalledModuleFallsBackToTheInstalledTlb) {
    const std::string prefix = temporary.Path() + "/prefix";
    // The paths are quoted because the command goes through the shell, where a space would split
    // them. Only standard output is dropped, so error messages from the install step still show up
    // in the test's log.
    const std::string install = std::string("\"") + ZEPH_CMAKE_COMMAND + "\" --install \"" +
                                ZEPH_BINARY_DIR + "\" --prefix \"" + prefix +
                                "\" --component Runtime > /dev/null";
    ASSERT_EQ(std::system(install.c_str()), 0) << install;
    const std::string folder = prefix + "/" + ZEPH_MODULE_INSTALL_DIR;
    const std::string module = folder + "/" + ZEPH_MODULE_FILE_NAME;
    ASSERT_TRUE(std::filesystem::exists(module));
    // canonical follows symbolic links, so the spoiled copy is aimed at the real library file
    // behind the installed name. The load below still uses the installed name itself.
    ASSERT_TRUE(test::CopyBuiltLibrary(std::filesystem::canonical(module).string(), true));

    const CLoadedModule loaded(module);
    ASSERT_TRUE(loaded.IsLoaded()) << loaded.Error();
    ASSERT_EQ(loaded.dllRegisterServer(), S_OK);
    const CRegistryTree registered = ReadStore();
    const std::optional<std::u16string> path = RegisteredPath(registered);
    ASSERT_NE(path, std::nullopt);
    // The expected path is built from the folder the module was loaded from and the file name of
    // the built type library, so the installed .tlb must keep its build name.
    EXPECT_EQ(Narrow(*path),
              folder + "/" +
                  std::filesystem::path(test::BuiltTypeLibraryPath()).filename().string());
    EXPECT_TRUE(std::filesystem::exists(Narrow(*path)));
    EXPECT_EQ(loaded.dllUnregisterServer(), S_OK);
    EXPECT_EQ(ReadStore(), CRegistryTree());
}

// One run of the path limit test. pathLength counts the whole library path with its file name but
// without a terminator, and expected is the status wanted from registering and unregistering
// alike.
struct PathLimitCase {
    const char* name;
    std::size_t pathLength;
    bool spoilTypeLibrary;
    HRESULT expected;
};

TEST_F(ZephSelectionModuleTest, PathLimitsGiveTheirStatuses) {
    const std::string fileName = "/libZephSelection.so";
    // The limit is 260 units with the terminator, so 259 characters fit and 260 do not. The
    // fallback name ends in ".tlb", one character longer than ".so": a library path of 259 gives a
    // .tlb path of 260, which is too long, while 258 gives 259, which fits but names a file that
    // does not exist.
    const PathLimitCase cases[] = {
        {"path fills the buffer", 260, false, HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER)},
        {"path longer than the buffer", 300, false, HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER)},
        {"longest path that fits", 259, false, S_OK},
        {"tlb path one unit too long", 259, true, E_FAIL},
        {"tlb path that just fits", 258, true, TYPE_E_CANTLOADLIBRARY},
    };
    for (const PathLimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The file name with its slash takes 20 characters, so a path of 260 needs a folder of
        // 240. Both cases of length 259 use the same folder name; the first module goes out of
        // scope before the second copy is made.
        const std::string folder = test::MakeFolderOfLength(
            temporary.Path() + "/" + std::to_string(c.pathLength), c.pathLength - fileName.size());
        const std::string library = folder + fileName;
        ASSERT_EQ(library.size(), c.pathLength);
        ASSERT_TRUE(test::CopyBuiltLibrary(library, c.spoilTypeLibrary));
        const CLoadedModule module(library);
        ASSERT_TRUE(module.IsLoaded()) << module.Error();
        EXPECT_EQ(module.dllRegisterServer(), c.expected);
        // Where registering succeeds there is something to remove. Otherwise unregistering has to
        // find the type library by the same path and must stop with the same status.
        if (SUCCEEDED(c.expected)) {
            EXPECT_EQ(module.dllUnregisterServer(), S_OK);
        } else {
            EXPECT_EQ(module.dllUnregisterServer(), c.expected);
        }
        EXPECT_EQ(ReadStore(), CRegistryTree());
    }
}

TEST_F(ZephSelectionModuleTest, LoadsAgainAfterUnloading) {
    // The module object is destroyed at the end of each round, so the second round opens the
    // library anew and must not depend on anything the first one left behind.
    for (int round = 0; round < 2; ++round) {
        const CLoadedModule module(test::BuiltLibraryPath());
        ASSERT_TRUE(module.IsLoaded()) << module.Error();
        EXPECT_EQ(module.dllRegisterServer(), S_OK);
        EXPECT_EQ(module.dllUnregisterServer(), S_OK);
    }
}

// Runs `body` in a child process and returns its exit status (or -1 when it did not exit).
template <typename Body>
pid_t Spawn(Body body) {
    const pid_t child = ::fork();
    // The child leaves through _exit, which skips destructors and exit handlers. With an ordinary
    // return it would carry on with the rest of the test run and remove the temporary folder the
    // parent still uses.
    if (child == 0) {
        ::_exit(body());
    }
    return child;
}

// Blocks until the child has ended. A child stopped by a signal gives -1, so a crash cannot be
// taken for the exit code 0.
int ExitCode(pid_t child) {
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

TEST_F(ZephSelectionModuleTest, ConcurrentInstallersLoseNoUpdate) {
    constexpr int kRounds = 40;
    // The inner lambda takes id by copy, because the parameter is gone once installer has
    // returned. What it holds by reference lives in the test body, which outlasts both Spawn
    // calls.
    const auto installer = [&](char16_t id) {
        return [&, id] {
            const CLoadedModule module(test::BuiltLibraryPath());
            if (!module.IsLoaded()) {
                // Assertion failures in the child would not reach the parent's results, so each
                // step has its own exit code, from 10 to 13, and the parent's check shows which
                // one failed.
                return 10;
            }
            for (int round = 0; round < kRounds; ++round) {
                if (FAILED(module.dllRegisterServer())) {
                    return 11;
                }
                // The other installer may have removed the registration in between.
                const HRESULT removed = module.dllUnregisterServer();
                if (removed != S_OK && removed != TYPE_E_REGISTRYACCESS) {
                    return 12;
                }
                // The key holds the installer's letter and the round, as in "Installer\A\0", so no
                // two updates write the same key and a lost one shows as a missing entry.
                const std::u16string key =
                    u"Installer\\" + std::u16string(1, id) + u"\\" + Widen(std::to_string(round));
                if (FAILED(store.Update([&](CRegistryTree& tree) {
                        tree.SetValue(key, u"", u"done");
                        return S_OK;
                    }))) {
                    return 13;
                }
            }
            return 0;
        };
    };
    const pid_t first = Spawn(installer(u'A'));
    const pid_t second = Spawn(installer(u'B'));
    EXPECT_EQ(ExitCode(first), 0);
    EXPECT_EQ(ExitCode(second), 0);

    const CRegistryTree tree = ReadStore();
    // Two installers with 40 rounds each leave 80 entries. A lost update would lower the count,
    // and a remaining registration would raise it. None may remain, since each installer follows
    // its last registration with an unregistration.
    EXPECT_EQ(tree.Count(), 2u * kRounds);
    EXPECT_FALSE(tree.HasKey(u"TypeLib"));
    EXPECT_FALSE(tree.HasKey(u"Interface"));
    EXPECT_EQ(test::ListFolder(storeFolder),
              (std::vector<std::string>{"registry", "registry.lock"}));
}

TEST_F(ZephSelectionModuleTest, InstallerKilledMidwayLeavesAConsistentStore) {
    // The fixed seed keeps the sequence of delays the same from run to run, though the point at
    // which the kill lands still depends on scheduling.
    std::mt19937 random(20261222);
    std::uniform_int_distribution<int> delay(0, 2000);
    int registeredSeen = 0;
    int emptySeen = 0;
    int leftoverSeen = 0;
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        // The child sends one byte through this pipe once its library is loaded. The delay starts
        // only then, so the kill falls into the registration loop and not into the loading.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = Spawn([&] {
            ::close(ready[0]);
            const CLoadedModule module(test::BuiltLibraryPath());
            const char loaded = 1;
            if (!module.IsLoaded() || ::write(ready[1], &loaded, 1) != 1) {
                return 1;
            }
            for (;;) {
                module.dllRegisterServer();
                module.dllUnregisterServer();
            }
        });
        ::close(ready[1]);
        char loaded = 0;
        // The parent has closed its own write end by now. A child that exits without writing
        // therefore gives end of file, and the read returns 0 and fails the check instead of
        // blocking forever.
        ASSERT_EQ(::read(ready[0], &loaded, 1), 1);
        ::close(ready[0]);
        ::usleep(static_cast<useconds_t>(delay(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        // Waiting here makes sure the child is gone before the store is examined, and leaves no
        // zombie process behind.
        ASSERT_EQ(::waitpid(child, &status, 0), child);

        // A child killed before its first write has not made the store's folder yet.
        if (std::filesystem::exists(storeFolder)) {
            for (const std::string& name : test::ListFolder(storeFolder)) {
                // Counts the temporary files a killed writer left behind. They may lie beside the
                // store until a later installer runs, but must not affect what is read from it.
                leftoverSeen += name.starts_with("registry.tmp.") ? 1 : 0;
            }
        }
        // Whatever the moment, the store holds the whole registration or none of it.
        const CRegistryTree tree = ReadStore();
        if (tree == CRegistryTree()) {
            ++emptySeen;
        } else {
            ASSERT_NE(RegisteredPath(tree), std::nullopt);
            // A complete registration has 14 entries, so a smaller count would reveal a partly
            // written one even when the path itself is present.
            ASSERT_EQ(tree.Count(), 14u);
            ++registeredSeen;
        }
    }
    // The next installer clears whatever the killed ones left half-written.
    const CLoadedModule module(test::BuiltLibraryPath());
    ASSERT_TRUE(module.IsLoaded());
    EXPECT_EQ(module.dllRegisterServer(), S_OK);
    EXPECT_EQ(module.dllUnregisterServer(), S_OK);
    EXPECT_EQ(ReadStore(), CRegistryTree());
    EXPECT_EQ(test::ListFolder(storeFolder),
              (std::vector<std::string>{"registry", "registry.lock"}));
    // How often each state was met depends on timing, so the counts are recorded with the test's
    // results and not asserted.
    RecordProperty("registeredSeen", registeredSeen);
    RecordProperty("emptySeen", emptySeen);
    RecordProperty("leftoverSeen", leftoverSeen);
}

TEST(ZephSelectionModuleClassTest, LockCountDecidesWhetherTheModuleMayUnload) {
    CZephSelectionModule module;
    EXPECT_FALSE(module.InitFailed());
    EXPECT_EQ(module.LibraryId(), detail::kZephSelectionLibraryId);
    EXPECT_EQ(module.DllCanUnloadNow(), S_OK);
    // Lock and Unlock return the new count. While it is above zero the module answers S_FALSE,
    // meaning it must stay loaded.
    EXPECT_EQ(module.Lock(), 1);
    EXPECT_EQ(module.DllCanUnloadNow(), S_FALSE);
    EXPECT_EQ(module.Unlock(), 0);
    EXPECT_EQ(module.DllCanUnloadNow(), S_OK);
}

TEST(ZephSelectionModuleClassTest, FailedInitialisationRefusesTheProcessAttach) {
    // Has to stand before the module, so that the constructor itself runs with its allocations
    // refused.
    const test::CScopedAllocationFailure refuse;
    CZephSelectionModule module;
    EXPECT_TRUE(module.InitFailed());
    // Only the process attach reports the failed initialisation. The other reasons are still
    // answered with TRUE, and a class request gets its usual refusal with the output cleared.
    EXPECT_EQ(module.DllMain(DLL_PROCESS_ATTACH), FALSE);
    EXPECT_EQ(module.DllMain(DLL_PROCESS_DETACH), TRUE);
    EXPECT_EQ(module.DllMain(DLL_THREAD_ATTACH), TRUE);
    void* object = &module;
    EXPECT_EQ(module.DllGetClassObject(GUID{}, GUID{}, &object), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(object, nullptr);
}

TEST(ZephSelectionModuleClassTest, RunningOutOfMemoryIsReportedAsAStatus) {
    const CTemporaryFolder temporary;
    const CScopedEnvironment registry("ZEPH_REGISTRY", temporary.Path());
    ASSERT_EQ(programModule.DllRegisterServer(), S_OK);
    // The statuses are kept outside the block and checked after it, because the test macros may
    // allocate themselves and would run into the refusal.
    HRESULT registered = S_OK;
    HRESULT unregistered = S_OK;
    {
        const test::CHeapCounter refuseEvery(0);
        registered = programModule.DllRegisterServer();
        unregistered = programModule.DllUnregisterServer();
    }
    EXPECT_EQ(registered, E_OUTOFMEMORY);
    EXPECT_EQ(unregistered, E_OUTOFMEMORY);
    // Succeeds only if the refused unregistration left the earlier registration in place.
    EXPECT_EQ(programModule.DllUnregisterServer(), S_OK);
    CRegistryTree tree;
    EXPECT_EQ(CRegistryStore(temporary.Path()).Read(tree), S_OK);
    EXPECT_EQ(tree, CRegistryTree());
}

// Registration and unregistration with their first, second, ... allocation refused report
// E_OUTOFMEMORY, leak nothing (the sanitizer build checks) and leave a store that reads whole,
// as it was or as the call makes it; when nothing is refused, or the refusal was made good,
// the call succeeds.
TEST(ZephSelectionModuleClassTest, EveryRefusedAllocationOfRegistrationLeavesTheStoreWhole) {
    const CTemporaryFolder temporary;
    const CScopedEnvironment registry("ZEPH_REGISTRY", temporary.Path());
    const CRegistryStore store(temporary.Path());
    // Registers and unregisters once with nothing refused, to get the two reference trees that
    // every later outcome is compared with.
    ASSERT_EQ(programModule.DllRegisterServer(), S_OK);
    CRegistryTree registered;
    ASSERT_EQ(store.Read(registered), S_OK);
    ASSERT_EQ(programModule.DllUnregisterServer(), S_OK);
    CRegistryTree unregistered;
    ASSERT_EQ(store.Read(unregistered), S_OK);

    const struct {
        const char* name;
        HRESULT (CZephSelectionModule::*call)();
        // References and not copies, because the loop compares addresses to tell which state a
        // case starts from.
        const CRegistryTree& before;
        const CRegistryTree& after;
    } cases[] = {
        {"DllRegisterServer", &CZephSelectionModule::DllRegisterServer, unregistered, registered},
        {"DllUnregisterServer", &CZephSelectionModule::DllUnregisterServer, registered,
         unregistered},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t allocations = test::SweepAllocations([&](test::CRefusal& refusal) {
            // The store as the call finds it: registered before unregistering, else not.
            if (&c.before == &registered) {
                ASSERT_EQ(programModule.DllRegisterServer(), S_OK);
            } else {
                // The result is dropped on purpose: after a refused registration there may be
                // nothing to remove, and that is a failure status.
                static_cast<void>(programModule.DllUnregisterServer());
            }
            // Starts as a failure, so that a call that never ran cannot pass for a success. Only
            // the call itself runs under the refusal; preparing and reading the store do not.
            HRESULT status = E_FAIL;
            refusal.Run([&] { status = (programModule.*c.call)(); });
            EXPECT_FALSE(refusal.Threw());
            CRegistryTree tree;
            ASSERT_EQ(store.Read(tree), S_OK);
            // A refusal on a path with a fallback (finding the module's file by a relative
            // name) may be made good: then the call succeeds whole.
            if (refusal.Refused() && status != S_OK) {
                EXPECT_EQ(status, E_OUTOFMEMORY);
                EXPECT_TRUE(tree == c.before || tree == c.after);
            } else {
                EXPECT_EQ(status, S_OK);
                EXPECT_EQ(tree, c.after);
            }
        });
        // Guards against an empty sweep: if refusals never reached the call, the checks above
        // would pass without having tested anything.
        EXPECT_GT(allocations, 10u);
    }
}

TEST(ZephSelectionModuleClassTest, AddressOutsideEveryModuleGivesTheSystemError) {
    // A stack address belongs to no loaded module, so the search ends before any path is found and
    // must leave the caller's string as it was.
    int onTheStack = 0;
    std::u16string path = u"unchanged";
    CTypeLibrary library;
    EXPECT_EQ(CZephSelectionModule::FindTypeLibrary(&onTheStack, path, library),
              HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND));
    EXPECT_EQ(path, u"unchanged");
}

TEST(ZephSelectionModuleClassTest, HelpDirectoryEndsAtTheLastSeparator) {
    // Slash, backslash and colon all count as separators, and the last one in the path decides.
    // "C:ZephSelection.dll" therefore gives "C:", and a bare file name gives an empty folder.
    const struct {
        const char16_t* path;
        const char16_t* folder;
    } cases[] = {
        {u"/usr/lib/libZephSelection.so", u"/usr/lib/"},
        {u"C:\\Program Files\\Zeph\\ZephSelection.dll", u"C:\\Program Files\\Zeph\\"},
        {u"C:ZephSelection.dll", u"C:"},
        {u"/a\\b/c.tlb", u"/a\\b/"},
        {u"ZephSelection.tlb", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.path));
        EXPECT_EQ(CZephSelectionModule::HelpDirectory(c.path), c.folder);
    }
}

} // namespace
} // namespace zeph
