/*
 * Runs a module derived from CDllModule through its entry points and checks both the returned
 * codes and which callbacks ran. The class map's functions and the type library hooks append to
 * one global trace string, and the tests compare that string to prove order and absence of calls.
 * Because the tests share it, each one clears it before the calls it measures.
 */
#include "module/DllModule.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace zeph::detail {
namespace {

constexpr CLSID kServed = {0x11111111, 0x2222, 0x3333, {4, 4, 4, 4, 4, 4, 4, 4}};
constexpr CLSID kRefusing = {0x55555555, 0x2222, 0x3333, {4, 4, 4, 4, 4, 4, 4, 4}};
int servedObject = 0;
// What the module did, in order: "served", "register S", "unregister S", "library"...
std::string trace;

// Does not check object for null, so the module has to turn a null away before it gets here.
HRESULT ServeObject(const IID&, LPVOID* object) {
    *object = &servedObject;
    trace += "served;";
    return S_OK;
}

HRESULT RegisterServed(bool unregister) {
    trace += unregister ? "unregister S;" : "register S;";
    return S_OK;
}

// Records the attempt before failing, so the trace shows that this class was reached.
HRESULT RefuseRegistration(bool unregister) {
    trace += unregister ? "unregister R;" : "register R;";
    return E_FAIL;
}

// A module with two classes; the second refuses registration.
class CTestModule : public CDllModule<CTestModule> {
public:
    static std::span<const CClassMapEntry> ClassMap() noexcept {
        // Static storage keeps the returned span valid after the call. The refusing class comes
        // second so that one success precedes the failure.
        static constexpr std::array<CClassMapEntry, 2> kMap = {{
            {&kServed, ServeObject, RegisterServed},
            {&kRefusing, ServeObject, RefuseRegistration},
        }};
        return kMap;
    }
    HRESULT RegisterTypeLibrary() noexcept {
        trace += "library;";
        return S_OK;
    }
    HRESULT UnregisterTypeLibrary() noexcept {
        trace += "library gone;";
        return S_OK;
    }
};

TEST(DllModuleTest, ClassObjectsComeFromTheClassMap) {
    CTestModule module;
    ASSERT_FALSE(module.InitFailed());
    EXPECT_EQ(module.DllMain(DLL_PROCESS_ATTACH), TRUE);
    trace.clear();
    void* object = nullptr;
    EXPECT_EQ(module.DllGetClassObject(kServed, kServed, &object), S_OK);
    EXPECT_EQ(object, &servedObject);
    const CLSID unknown = {};
    // Any non-null value will do: it shows that the failed lookup itself sets the output to null.
    object = &object;
    EXPECT_EQ(module.DllGetClassObject(unknown, kServed, &object), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(module.DllGetClassObject(kServed, kServed, nullptr), E_POINTER);
    // A single entry proves that neither failing request reached ServeObject.
    EXPECT_EQ(trace, "served;");
}

TEST(DllModuleTest, UnloadingWaitsForTheLockCount) {
    CTestModule module;
    EXPECT_EQ(module.DllCanUnloadNow(), S_OK);
    EXPECT_EQ(module.Lock(), 1);
    EXPECT_EQ(module.DllCanUnloadNow(), S_FALSE);
    EXPECT_EQ(module.Unlock(), 0);
    EXPECT_EQ(module.DllCanUnloadNow(), S_OK);
}

TEST(DllModuleTest, RegistrationStopsAtTheFirstClassThatFails) {
    CTestModule module;
    trace.clear();
    EXPECT_EQ(module.DllRegisterServer(), E_FAIL);
    EXPECT_EQ(trace, "register S;register R;");
    trace.clear();
    EXPECT_EQ(module.DllUnregisterServer(), E_FAIL);
    // Unregistering follows the map's order too, not the reverse, and no "library gone;" appears
    // after the failure.
    EXPECT_EQ(trace, "unregister S;unregister R;");
}

} // namespace
} // namespace zeph::detail
