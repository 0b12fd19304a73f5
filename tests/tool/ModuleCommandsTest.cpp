// zephsel register, unregister and typelib: the module's entry points and its type library.
#include "ZephselTest.h"

#include "support/LockHolder.h"

#include <dlfcn.h>

#include <cmath>

#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

using namespace zephsel::test;

// Runs the tool's register, unregister and typelib commands as whole programs and judges them by
// exit code and printed text. Failures that need no preparation are rows of the table below: a
// name, the arguments, the exit code and pieces of the error message, all handed to the shared
// failure test. The other tests first set the scene in the test's own folder, such as a copied
// library, a held lock or a spoiled store, and then run the tool. The registry they inspect is the
// folder "registry" there, which registration fills and unregistration needs filled.
const FailureCase kModuleFailures[] = {
    {"ModuleMissing", {"register", "%nothing.so"}, 1, {"cannot load module", "nothing.so"}},
    // A bare file name is a file in the working folder, not one of the loader's libraries.
    {"ModuleBareNameIsLocal", {"register", "libm.so.6"}, 1, {"cannot load module './libm.so.6'"}},
    {"UnregisterWhatIsNotRegistered",
     {"unregister"},
     1,
     {"DllUnregisterServer", "nothing was registered, so there is nothing to unregister",
      "TYPE_E_REGISTRYACCESS (0x8002801C)"}},
    {"TypeLibraryFromDocument",
     {"typelib", "@worked.xml"},
     1,
     {"cannot read a type library from", "worked.xml"}},
};
// The prefix Module keeps these cases apart from the tables that other test files feed to the same
// suite.
INSTANTIATE_TEST_SUITE_P(Module, ZephselFailureTest, ::testing::ValuesIn(kModuleFailures),
                         FailureName);

TEST_F(ZephselTest, RegisterLoadsABareNameFromTheWorkingFolder) {
    // The maths library has no entry points; a copy of it stands in the working folder.
    Dl_info library{};
    // std::cos is overloaded, so the cast is needed to choose the version for double before its
    // address can be taken.
    const auto cosine = static_cast<double (*)(double)>(&std::cos);
    // dladdr tells which loaded file holds an address, so the test finds the maths library
    // wherever this machine keeps it. It returns zero on failure.
    ASSERT_NE(dladdr(reinterpret_cast<void*>(cosine), &library), 0);
    fs::copy_file(library.dli_fname, Here("libm.so.6"));
    const RunResult result = Run({"register", "libm.so.6"});
    EXPECT_EQ(result.exitCode, 1);
    // This message, instead of "cannot load module", shows that the copy was loaded and then
    // searched for its entry point.
    EXPECT_NE(result.err.find("module './libm.so.6' does not export DllRegisterServer"),
              std::string::npos)
        << result.err;
}

// Another process holding the store's lock stalls registration only as long as the wait set
// in the environment; then the tool fails and names the lock file that is held.
TEST_F(ZephselTest, RegisterGivesUpOnALockHeldTooLong) {
    // The lock file lies inside the store's folder, so the folder must be there before the holder
    // can take the lock.
    fs::create_directories(Here("registry"));
    const std::string lockPath = Here("registry") + "/registry.lock";
    zeph::test::CLockHolder holder(lockPath);
    ASSERT_TRUE(holder.IsHolding()) << "the holder could not take the lock";
    // The tool reads this from the environment it inherits, so it is set before the run and
    // removed straight after, or later tests in this process would run with the short wait too.
    ASSERT_EQ(::setenv("ZEPH_REGISTRY_LOCK_TIMEOUT", "0.1", 1), 0);
    const RunResult result = Run({"register"});
    ::unsetenv("ZEPH_REGISTRY_LOCK_TIMEOUT");
    // The lock must stay held until the tool has given up, so the release comes after the run.
    holder.Release();
    EXPECT_EQ(result.exitCode, 1);
    for (const std::string& piece :
         {std::string("HRESULT_FROM_WIN32(ERROR_TIMEOUT)"),
          "registry store " + Here("registry") + ": registry.lock",
          std::string("another process has held this lock for more than 0.1 s")}) {
        EXPECT_NE(result.err.find(piece), std::string::npos) << piece << " in " << result.err;
    }
}

TEST_F(ZephselTest, RegisterAndUnregisterTheModuleBesideTheTool) {
    // Both commands share one test because unregistering needs an earlier registration; on an
    // empty store it fails, as the table's UnregisterWhatIsNotRegistered row shows.
    RunResult result = Run({"register"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("DllRegisterServer"), std::string::npos);
    EXPECT_NE(result.out.find("S_OK (0x00000000)"), std::string::npos) << result.out;
    EXPECT_FALSE(fs::is_empty(Here("registry")));

    result = Run({"unregister", ZEPHSEL_MODULE});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("DllUnregisterServer of '" + std::string(ZEPHSEL_MODULE) +
                              "': S_OK (0x00000000)"),
              std::string::npos)
        << result.out;
}

TEST_F(ZephselTest, RegistryFailuresNameTheStoreAndTheReason) {
    const struct {
        const char* name;
        // A failed ASSERT inside one of these functions leaves that function alone; the test
        // itself goes on.
        void (*spoil)(const std::string& dataFile);
        const char* reason;
    } cases[] = {
        {"pipe in the data file's place",
         [](const std::string& dataFile) { ASSERT_EQ(::mkfifo(dataFile.c_str(), 0600), 0); },
         "registry: not a regular file"},
        {"corrupt data file", [](const std::string& dataFile) { WriteFile(dataFile, "junk\n"); },
         "registry: corrupt at line 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Start from an empty store: the pipe of the first case would otherwise still stand where
        // the second writes its file, and opening a pipe without a reader can block.
        fs::remove_all(Here("registry"));
        fs::create_directories(Here("registry"));
        c.spoil(Here("registry/registry"));
        const RunResult result = Run({"register"});
        EXPECT_EQ(result.exitCode, 1);
        // The match stops at the common prefix, since the two cases need not end in the same code.
        EXPECT_NE(result.err.find("HRESULT_FROM_WIN32(ERROR_REGISTRY_"), std::string::npos)
            << result.err;
        EXPECT_NE(result.err.find("registry store " + Here("registry") + ": " + c.reason),
                  std::string::npos)
            << result.err;
    }
}

TEST_F(ZephselTest, TypelibPrintsBothInterfaces) {
    // The library can be named by nothing, by the module or by the type library file, and all
    // three must print the same facts.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"typelib"}, std::vector<std::string>{"typelib", ZEPHSEL_MODULE},
          std::vector<std::string>{"typelib", ZEPHSEL_TYPE_LIBRARY}}) {
        SCOPED_TRACE(args.back());
        const RunResult result = Run(args);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_NE(result.out.find("library ZephSelection 1.0 {"), std::string::npos);
        EXPECT_NE(result.out.find("\"ZephSelection 1.0 Type Library\""), std::string::npos);
        const std::size_t member = result.out.find("interface IOvMember : IDispatch\n");
        const std::size_t set = result.out.find("interface IOvSet : IDispatch\n");
        // These two must stop the test, because npos is the largest value and a missing second
        // interface would still pass the order check below.
        ASSERT_NE(member, std::string::npos);
        ASSERT_NE(set, std::string::npos);
        EXPECT_LT(member, set);
        EXPECT_EQ(CountOf(result.out, ", dual, oleautomation, dispatchable\n"), 2u);
        EXPECT_NE(result.out.find("13 members"), std::string::npos);
        EXPECT_NE(result.out.find("[id(-4), propget, restricted] _NewEnum("), std::string::npos)
            << result.out;
        EXPECT_EQ(CountOf(result.out, "restricted"), 1u);
    }
}

} // namespace
