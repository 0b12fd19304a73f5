/*
 * Registers, unregisters and looks up type libraries through a registry store kept in a temporary
 * folder, and checks both the status codes and the stored tree. The fixture loads the built
 * library once per test. Tests then copy that description, change a field such as version, locale
 * or name, and register the copy under the same store. Results are judged by reading the whole
 * tree back or by loading a library through its registration, so a registration has to come before
 * either.
 */
#include "runtime/typelibrary/TypeLibraryRegistration.h"

#include "module/TypeLibraryDescription.h"

#include <ZephSelection/runtime/TypeLibrary.h>

#include "support/ModuleTestSupport.h"
#include "support/RecordingStream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace zeph::detail {
namespace {

using test::Narrow;
using test::Widen;

class TypeLibraryRegistrationTest : public ::testing::Test {
protected:
    // Members are initialized in declaration order: the folder name needs the temporary path, and
    // the store needs the folder name. Reordering them would read a member before it is
    // constructed.
    test::CTemporaryFolder temporary;
    std::string folder = temporary.Path() + "/registry";
    CRegistryStore store{folder};
    std::u16string path = Widen(test::BuiltTypeLibraryPath());
    CTypeLibrary library;

    // A fatal failure here makes GoogleTest skip the test body, so no test runs on an empty
    // library.
    void SetUp() override { ASSERT_EQ(LoadTypeLibrary(path.c_str(), library), S_OK); }

    // Uses EXPECT because ASSERT cannot return from a function with a result; after a failed read
    // the caller still gets a tree.
    CRegistryTree Read() const {
        CRegistryTree tree;
        EXPECT_EQ(store.Read(tree), S_OK);
        return tree;
    }
};

TEST_F(TypeLibraryRegistrationTest, WritesWhatAnAutomationClientLooksFor) {
    ASSERT_EQ(RegisterTypeLibrary(store, library, path.c_str(), u"/opt/zeph/"), S_OK);
    const std::u16string lib = u"TypeLib\\{7A3C5E00-2B4D-4F61-8A9C-0D1E2F304152}\\1.0";
    const std::u16string marshaler = u"{00020424-0000-0000-C000-000000000046}";
    const struct {
        std::u16string key;
        const char16_t* name;
        std::u16string data;
    } expected[] = {
        {lib, u"", u"ZephSelection"},
        {lib + u"\\FLAGS", u"", u"0"},
        {lib + u"\\HELPDIR", u"", u"/opt/zeph/"},
        {lib + u"\\409\\win32", u"", path},
        {u"Interface\\{7A3C6E00-2B4D-4F61-8A9C-0D1E2F304152}", u"", u"IOvSet"},
        {u"Interface\\{7A3C6E00-2B4D-4F61-8A9C-0D1E2F304152}\\ProxyStubClsid", u"", marshaler},
        {u"Interface\\{7A3C6E00-2B4D-4F61-8A9C-0D1E2F304152}\\ProxyStubClsid32", u"", marshaler},
        {u"Interface\\{7A3C6E00-2B4D-4F61-8A9C-0D1E2F304152}\\TypeLib", u"",
         u"{7A3C5E00-2B4D-4F61-8A9C-0D1E2F304152}"},
        {u"Interface\\{7A3C6E00-2B4D-4F61-8A9C-0D1E2F304152}\\TypeLib", u"Version", u"1.0"},
        {u"Interface\\{7A3C6E01-2B4D-4F61-8A9C-0D1E2F304152}", u"", u"IOvMember"},
        {u"Interface\\{7A3C6E01-2B4D-4F61-8A9C-0D1E2F304152}\\ProxyStubClsid", u"", marshaler},
        {u"Interface\\{7A3C6E01-2B4D-4F61-8A9C-0D1E2F304152}\\ProxyStubClsid32", u"", marshaler},
        {u"Interface\\{7A3C6E01-2B4D-4F61-8A9C-0D1E2F304152}\\TypeLib", u"",
         u"{7A3C5E00-2B4D-4F61-8A9C-0D1E2F304152}"},
        {u"Interface\\{7A3C6E01-2B4D-4F61-8A9C-0D1E2F304152}\\TypeLib", u"Version", u"1.0"},
    };
    const CRegistryTree tree = Read();
    // The count must equal the 14 expected rows, so an extra value fails the test even though the
    // loop below looks up only the expected ones.
    EXPECT_EQ(tree.Count(), std::size(expected));
    for (const auto& value : expected) {
        SCOPED_TRACE(Narrow(value.key) + " " + Narrow(value.name));
        const std::optional<std::u16string> data = tree.FindValue(value.key, value.name);
        // Stops before the dereference below when the value is absent.
        ASSERT_NE(data, std::nullopt);
        EXPECT_EQ(*data, value.data);
    }
}

TEST_F(TypeLibraryRegistrationTest, UnregisteringKeepsOtherVersionsAndLocales) {
    CTypeLibrary german = library;
    german.locale = 0x0407;
    CTypeLibrary later = library;
    // Versions are written in hexadecimal, so minor 0x0A appears as "1.a" in the keys and values,
    // not as "1.10".
    later.minorVersion = 0x0A;
    ASSERT_EQ(RegisterTypeLibrary(store, library, path.c_str(), nullptr), S_OK);
    ASSERT_EQ(RegisterTypeLibrary(store, german, path.c_str(), nullptr), S_OK);
    // Registered last on purpose: each registration rewrites the interfaces' TypeLib version, so
    // this one leaves them naming 1.a.
    ASSERT_EQ(RegisterTypeLibrary(store, later, u"/elsewhere/ZephSelection.tlb", nullptr), S_OK);

    // The interfaces now name version 1.a; removing 1.0 in one locale keeps the other.
    ASSERT_EQ(UnregisterTypeLibrary(store, library.guid, 1, 0, 0x0409, SystemWin32), S_OK);
    CRegistryTree tree = Read();
    EXPECT_FALSE(tree.HasKey(TypeLibraryVersionKey(library.guid, 1, 0) + u"\\409"));
    EXPECT_TRUE(tree.HasKey(TypeLibraryVersionKey(library.guid, 1, 0) + u"\\407\\win32"));
    EXPECT_TRUE(tree.HasKey(TypeLibraryVersionKey(library.guid, 1, 0) + u"\\FLAGS"));
    // This was the last locale of 1.0, so the whole version key goes, FLAGS included. The
    // interface keys stay because they name 1.a, not the version being removed.
    ASSERT_EQ(UnregisterTypeLibrary(store, library.guid, 1, 0, 0x0407, SystemWin32), S_OK);
    tree = Read();
    EXPECT_FALSE(tree.HasKey(TypeLibraryVersionKey(library.guid, 1, 0)));
    EXPECT_TRUE(tree.HasKey(InterfaceKey(kIOvSetId)));
    EXPECT_EQ(*tree.FindValue(InterfaceKey(kIOvSetId) + u"\\TypeLib", u"Version"), u"1.a");

    // Removing the same registration a second time is an error, not a silent success.
    EXPECT_EQ(UnregisterTypeLibrary(store, library.guid, 1, 0, 0x0409, SystemWin32),
              TYPE_E_REGISTRYACCESS);
    // Version 1.a exists only for win32, so asking for the 64-bit system kind fails and leaves the
    // win32 entry for the next call.
    EXPECT_EQ(UnregisterTypeLibrary(store, library.guid, 1, 0xA, 0x0409, SystemWin64),
              TYPE_E_REGISTRYACCESS);
    // With the last registration gone, the interface keys go too and the tree is equal to an empty
    // one.
    ASSERT_EQ(UnregisterTypeLibrary(store, library.guid, 1, 0xA, 0x0409, SystemWin32), S_OK);
    EXPECT_EQ(Read(), CRegistryTree());
}

// All three registrations point at one file whose own version is 1.0, so success depends on the
// registered version and locale, not on the version inside the file. A request for 1.2 is met by
// 1.3, while 1.4 has nothing at or above it. Locale 0x0809 does not accept the sibling 0x0409, but
// it does accept the neutral locale 0 of version 2.0.
TEST_F(TypeLibraryRegistrationTest, ClientsFindTheBestRegisteredVersionAndLocale) {
    CTypeLibrary later = library;
    later.minorVersion = 3;
    CTypeLibrary neutral = library;
    neutral.majorVersion = 2;
    neutral.locale = 0;
    ASSERT_EQ(RegisterTypeLibrary(store, library, path.c_str(), nullptr), S_OK);
    ASSERT_EQ(RegisterTypeLibrary(store, later, path.c_str(), nullptr), S_OK);
    ASSERT_EQ(RegisterTypeLibrary(store, neutral, path.c_str(), nullptr), S_OK);

    const struct {
        const char* name;
        std::uint16_t major;
        std::uint16_t minor;
        std::uint32_t locale;
        HRESULT expected;
    } cases[] = {
        {"exact", 1, 0, 0x0409, S_OK},
        {"higher minor accepted", 1, 2, 0x0409, S_OK},
        {"minor above every registration", 1, 4, 0x0409, TYPE_E_LIBNOTREGISTERED},
        {"other major", 3, 0, 0x0409, TYPE_E_LIBNOTREGISTERED},
        {"other sublanguage falls back to none", 1, 0, 0x0809, TYPE_E_LIBNOTREGISTERED},
        {"primary language of a neutral registration", 2, 0, 0x0809, S_OK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTypeLibrary found;
        EXPECT_EQ(LoadRegisteredTypeLibrary(store, library.guid, c.major, c.minor, c.locale, found),
                  c.expected);
        if (SUCCEEDED(c.expected)) {
            EXPECT_EQ(found.guid, library.guid);
        }
    }
    CTypeLibrary found;
    // An interface identifier has a key under Interface but none under TypeLib, so it does not
    // count as a registered library.
    EXPECT_EQ(LoadRegisteredTypeLibrary(store, kIOvSetId, 1, 0, 0x0409, found),
              TYPE_E_LIBNOTREGISTERED);
}

TEST_F(TypeLibraryRegistrationTest, StaleRegistrationsAreNotLoaded) {
    CTypeLibrary impostor = library;
    // Turns 7A3C5E00 into 7A3C5E01 while the file keeps its own identifier. The lookup finds the
    // registration, but the mismatch with the loaded file makes it count as not registered.
    impostor.guid.Data1 ^= 1;
    ASSERT_EQ(RegisterTypeLibrary(store, impostor, path.c_str(), nullptr), S_OK);
    CTypeLibrary found;
    EXPECT_EQ(LoadRegisteredTypeLibrary(store, impostor.guid, 1, 0, 0x0409, found),
              TYPE_E_LIBNOTREGISTERED);

    // Here the registration is found and the file is missing, which gives a different code from a
    // missing registration.
    ASSERT_EQ(RegisterTypeLibrary(store, library, u"/no/such/file.tlb", nullptr), S_OK);
    EXPECT_EQ(LoadRegisteredTypeLibrary(store, library.guid, 1, 0, 0x0409, found),
              TYPE_E_CANTLOADLIBRARY);
}

TEST_F(TypeLibraryRegistrationTest, HostileStringsStayDataInsideTheStoreFolder) {
    CTypeLibrary hostile = library;
    hostile.name = u"..\\..\\..\\outside";
    // Type 0 is IOvMember, so this name becomes the data of that interface's key. Its backslash
    // must not be taken as a key separator.
    hostile.types[0].name = u"../../escape\\TypeLib";
    const std::u16string hostilePath = u"../../../../tmp/escape\\..\\x";
    ASSERT_EQ(RegisterTypeLibrary(store, hostile, hostilePath.c_str(), u"/etc/\n%"), S_OK);

    // A string used as a file path would leave an extra entry in one of these two listings.
    EXPECT_EQ(test::ListFolder(temporary.Path()), (std::vector<std::string>{"registry"}));
    EXPECT_EQ(test::ListFolder(folder), (std::vector<std::string>{"registry", "registry.lock"}));
    const CRegistryTree tree = Read();
    // The same 14 values as for an ordinary registration, so no string was split into further keys
    // or values, not even by the line break in the help folder.
    EXPECT_EQ(tree.Count(), 14u);
    EXPECT_EQ(*tree.FindValue(InterfaceKey(kIOvMemberId), u""), hostile.types[0].name);
    EXPECT_EQ(tree.SubkeyNames(u"TypeLib"),
              (std::vector<std::u16string>{u"{7A3C5E00-2B4D-4F61-8A9C-0D1E2F304152}"}));
    ASSERT_EQ(UnregisterTypeLibrary(store, library.guid, 1, 0, 0x0409, SystemWin32), S_OK);
    EXPECT_EQ(Read(), CRegistryTree());
}

TEST_F(TypeLibraryRegistrationTest, BadArgumentsAndStoreFailuresChangeNothing) {
    EXPECT_EQ(RegisterTypeLibrary(store, library, nullptr, nullptr), E_POINTER);
    EXPECT_EQ(RegisterTypeLibrary(store, library, u"", nullptr), E_INVALIDARG);
    // Arguments are checked before the store is touched; neither constructing the store nor the
    // refused calls create its folder.
    EXPECT_FALSE(std::filesystem::exists(folder));

    ASSERT_TRUE(test::WriteFileBytes(folder, {'x'})); // a file where the folder should be
    EXPECT_EQ(RegisterTypeLibrary(store, library, path.c_str(), nullptr),
              HRESULT_REGISTRY_IO_FAILED);
    EXPECT_EQ(UnregisterTypeLibrary(store, library.guid, 1, 0, 0x0409, SystemWin32),
              HRESULT_REGISTRY_IO_FAILED);
    CTypeLibrary found;
    // An unreadable store is reported as such and is not mistaken for a library that is not
    // registered.
    EXPECT_EQ(LoadRegisteredTypeLibrary(store, library.guid, 1, 0, 0x0409, found),
              HRESULT_REGISTRY_IO_FAILED);
}

} // namespace
} // namespace zeph::detail
