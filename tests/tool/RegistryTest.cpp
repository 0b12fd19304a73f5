// zephsel register and unregister on Windows, where they change the system's registry: the
// tool copied with the module into a folder whose name lies beyond ASCII registers the module
// it finds beside itself, under that folder's path, and unregisters it again.
#include "ZephselTest.h"

#include <windows.h>

#include <optional>
#include <ostream>
#include <string>

namespace {

using namespace zephsel::test;

struct CFolder {
    const char* label;
    const char* name;
};

void PrintTo(const CFolder& folder, std::ostream* out) {
    *out << folder.label;
}

const CFolder kFolders[] = {
    {"Euro", "a\u20acb"},
    {"Oe", "\u0153uvre"},
    {"Japanese", "\u65e5\u672c"},
    {"OutsideAnyAnsiCodePage", "smile\U0001f600"},
};

// The path registered for the module's type library in its own locale, or nullopt.
std::optional<std::wstring> RegisteredPath() {
#ifdef _WIN64
    const wchar_t* key = L"TypeLib\\{7A3C5E00-2B4D-4F61-8A9C-0D1E2F304152}\\1.0\\409\\win64";
#else
    const wchar_t* key = L"TypeLib\\{7A3C5E00-2B4D-4F61-8A9C-0D1E2F304152}\\1.0\\409\\win32";
#endif
    wchar_t value[1024];
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_CLASSES_ROOT, key, nullptr, RRF_RT_REG_SZ, nullptr, value, &size) !=
        ERROR_SUCCESS) {
        return std::nullopt;
    }
    return std::wstring(value);
}

std::string FolderName(const ::testing::TestParamInfo<CFolder>& param) {
    return param.param.label;
}

class ZephselRegistryTest : public ZephselTest, public ::testing::WithParamInterface<CFolder> {};

TEST_P(ZephselRegistryTest, ToolRegistersTheModuleBesideItself) {
    const fs::path tool = CopyToolWithModule(PathOf(Here(GetParam().name)));
    ASSERT_FALSE(tool.empty());
    const std::string module = PathText(tool.parent_path() / ZEPHSEL_MODULE_FILE);
    RunResult result = RunProgram({PathText(tool), "register"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "DllRegisterServer of '" + module + "': S_OK (0x00000000)\n");
    // The module found its own path, which the registry holds whole.
    EXPECT_EQ(RegisteredPath(), PathOf(module).wstring());

    result = RunProgram({PathText(tool), "unregister"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "DllUnregisterServer of '" + module + "': S_OK (0x00000000)\n");
    EXPECT_EQ(RegisteredPath(), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Folders, ZephselRegistryTest, ::testing::ValuesIn(kFolders), FolderName);

// The shared fixture's failure cases belong to the other tool tests.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ZephselFailureTest);

} // namespace
