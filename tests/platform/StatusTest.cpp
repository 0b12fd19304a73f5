#include <ZephSelection/platform/Status.h>
#include <ZephSelection/platform/StatusException.h>

#include <gtest/gtest.h>

#include <cstring>

namespace zeph {
namespace {

struct NamedStatus {
    HRESULT status;
    std::uint32_t bits;
    const char* name;
};

TEST(StatusTest, NamedValuesHaveTheirBitsAndNames) {
    const NamedStatus cases[] = {
        {S_OK, 0, "S_OK"},
        {S_FALSE, 1, "S_FALSE"},
        {E_FAIL, 0x80004005u, "E_FAIL"},
        {E_INVALIDARG, 0x80070057u, "E_INVALIDARG"},
        {E_POINTER, 0x80004003u, "E_POINTER"},
        {E_UNEXPECTED, 0x8000FFFFu, "E_UNEXPECTED"},
        {E_OUTOFMEMORY, 0x8007000Eu, "E_OUTOFMEMORY"},
        {E_NOTIMPL, 0x80004001u, "E_NOTIMPL"},
        {CLASS_E_CLASSNOTAVAILABLE, 0x80040111u, "CLASS_E_CLASSNOTAVAILABLE"},
    };
    for (const NamedStatus& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(static_cast<std::uint32_t>(c.status), c.bits);
        EXPECT_STREQ(StatusName(c.status), c.name);
        EXPECT_EQ(SUCCEEDED(c.status), (c.bits & 0x80000000u) == 0);
        EXPECT_EQ(FAILED(c.status), (c.bits & 0x80000000u) != 0);
    }
    EXPECT_EQ(StatusName(0x12345), nullptr);
}

TEST(StatusTest, ExceptionCarriesItsStatus) {
    try {
        throw CStatusException(E_INVALIDARG);
    } catch (const std::exception& caught) {
        const auto* statusException = dynamic_cast<const CStatusException*>(&caught);
        ASSERT_NE(statusException, nullptr);
        EXPECT_EQ(statusException->Status(), E_INVALIDARG);
        EXPECT_STREQ(caught.what(), "E_INVALIDARG");
    }
}

} // namespace
} // namespace zeph
