/*
 * Loads a real library with dlopen and asks ModuleFileName which file an address lies in,
 * comparing the answer with the path the library was loaded from. Calls are judged by the returned
 * length, the error value and the text left in the buffer taken together. An address means
 * something only while its library stays loaded, so the tests that load one keep the
 * CLoadedLibrary in scope around the calls that use it.
 */
#include "runtime/system/ModulePath.h"

#include "support/ModuleTestSupport.h"
#include "support/RecordingStream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <dlfcn.h>
#include <unistd.h>

namespace zeph::detail {
namespace {

using test::Narrow;

int programGlobal = 0;

// The built library loaded from `path`, with the address of one of its functions.
class CLoadedLibrary {
public:
    explicit CLoadedLibrary(const std::string& path)
        : handle(::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)),
          address(handle != nullptr ? ::dlsym(handle, "DllCanUnloadNow") : nullptr) {}
    ~CLoadedLibrary() {
        if (handle != nullptr) {
            ::dlclose(handle);
        }
    }
    // A copy would close the same handle a second time.
    CLoadedLibrary(const CLoadedLibrary&) = delete;
    CLoadedLibrary& operator=(const CLoadedLibrary&) = delete;

    // Must stay declared before address, since members are initialised in declaration order and
    // the constructor hands handle to dlsym.
    void* handle;
    void* address;
};

TEST(ModulePathTest, GivesTheLoadedFileOfAnAddress) {
    const CLoadedLibrary library(test::BuiltLibraryPath());
    ASSERT_NE(library.address, nullptr);
    char16_t buffer[4096];
    // Starts at a value other than ERROR_SUCCESS, so the check below proves that the call sets it.
    DWORD error = 77;
    const DWORD length = ModuleFileName(library.address, buffer, 4096, error);
    EXPECT_EQ(error, ERROR_SUCCESS);
    EXPECT_EQ(Narrow(std::u16string(buffer, length)), test::BuiltLibraryPath());
    EXPECT_EQ(buffer[length], u'\0');

    const DWORD programLength = ModuleFileName(&programGlobal, buffer, 4096, error);
    ASSERT_GT(programLength, 0u);
    // Both sides are made canonical because /proc/self/exe is a symbolic link to the program.
    EXPECT_EQ(std::filesystem::canonical(Narrow(std::u16string(buffer, programLength))),
              std::filesystem::canonical("/proc/self/exe"));
}

TEST(ModulePathTest, ShortBufferGetsATerminatedPrefix) {
    const CLoadedLibrary library(test::BuiltLibraryPath());
    ASSERT_NE(library.address, nullptr);
    char16_t buffer[10];
    DWORD error = ERROR_SUCCESS;
    // The ten units take nine of the path and a terminator, yet the result is the buffer size 10,
    // so a cut path differs from a whole one by its length too.
    EXPECT_EQ(ModuleFileName(library.address, buffer, 10, error), 10u);
    EXPECT_EQ(error, ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(Narrow(std::u16string(buffer, 9)), test::BuiltLibraryPath().substr(0, 9));
    EXPECT_EQ(buffer[9], u'\0');
    EXPECT_EQ(ModuleFileName(library.address, buffer, 0, error), 0u);
    EXPECT_EQ(error, ERROR_INSUFFICIENT_BUFFER);
}

TEST(ModulePathTest, AddressesOutsideModulesHaveNoPath) {
    int onTheStack = 0;
    char16_t buffer[16];
    DWORD error = ERROR_SUCCESS;
    // Stack memory belongs to no loaded file, so the lookup fails just as it does for a null
    // address.
    EXPECT_EQ(ModuleFileName(&onTheStack, buffer, 16, error), 0u);
    EXPECT_EQ(error, ERROR_MOD_NOT_FOUND);
    EXPECT_EQ(ModuleFileName(nullptr, buffer, 16, error), 0u);
    EXPECT_EQ(error, ERROR_MOD_NOT_FOUND);
}

TEST(ModulePathTest, RelativeLoadsAreMadeAbsolute) {
    const test::CTemporaryFolder temporary;
    // Folder names may hold a space, a backslash and even a line break. Each copy has a name
    // of its own, since the loader may keep an unloaded library and hand it out again for the
    // same name.
    const struct {
        const char* folder;
        const char* file;
    } cases[] = {
        {"plain", "libPlain.so"},
        {"with space\\012", "libSpace.so"},
        {"line\nbreak", "libBreak.so"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const std::string folder = temporary.Path() + "/" + c.folder;
        ASSERT_TRUE(std::filesystem::create_directory(folder));
        ASSERT_TRUE(test::CopyBuiltLibrary(folder + "/" + c.file, false));
        const std::filesystem::path previous = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        const CLoadedLibrary library(std::string("./") + c.file);
        // Restored before the ASSERT below, which leaves the test at once on failure and would
        // keep the whole process in the temporary folder.
        std::filesystem::current_path(previous);
        ASSERT_NE(library.address, nullptr);

        // The name stays that of the loaded file after the current folder has changed.
        char16_t buffer[4096];
        DWORD error = ERROR_SUCCESS;
        const DWORD length = ModuleFileName(library.address, buffer, 4096, error);
        EXPECT_EQ(error, ERROR_SUCCESS);
        EXPECT_EQ(Narrow(std::u16string(buffer, length)),
                  std::filesystem::canonical(folder).string() + "/" + c.file);
    }
}

TEST(ModulePathTest, PathThatIsNotUtf8CannotBeTranslated) {
    const test::CTemporaryFolder temporary;
    // The byte 0xFF occurs in no UTF-8 text, so the library can be loaded from this path although
    // the path has no UTF-16 form.
    const std::string folder = temporary.Path() + "/bad\xFF"
                                                  "name";
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    ASSERT_TRUE(test::CopyBuiltLibrary(folder + "/libZephSelection.so", false));
    const CLoadedLibrary library(folder + "/libZephSelection.so");
    ASSERT_NE(library.address, nullptr);
    char16_t buffer[4096];
    DWORD error = ERROR_SUCCESS;
    EXPECT_EQ(ModuleFileName(library.address, buffer, 4096, error), 0u);
    EXPECT_EQ(error, ERROR_NO_UNICODE_TRANSLATION);
}

} // namespace
} // namespace zeph::detail
