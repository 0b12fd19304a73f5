/*
 * Checks the numeric value and the printed name of each status code in a table, and how an
 * exception carries a status through a handler for std::exception. The first test walks rows that
 * pair a code with its expected bits and name. The second throws and catches, then builds another
 * exception with a text of its own.
 */
#include <ZephSelection/platform/Status.h>
#include <ZephSelection/platform/StatusException.h>

#include <gtest/gtest.h>

#include <cstring>

namespace zeph {
namespace {

struct NamedStatus {
    HRESULT status;
    // Unsigned, so that a failure can be written as 0x80004005u; the test casts the signed status
    // to match.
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
        {HRESULT_INSUFFICIENT_BUFFER, 0x8007007Au, "HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER)"},
        {HRESULT_REGISTRY_CORRUPT, 0x800703F7u, "HRESULT_FROM_WIN32(ERROR_REGISTRY_CORRUPT)"},
        {HRESULT_REGISTRY_IO_FAILED, 0x800703F8u, "HRESULT_FROM_WIN32(ERROR_REGISTRY_IO_FAILED)"},
        {TYPE_E_INVDATAREAD, 0x80028018u, "TYPE_E_INVDATAREAD"},
        {TYPE_E_UNSUPFORMAT, 0x80028019u, "TYPE_E_UNSUPFORMAT"},
        {TYPE_E_REGISTRYACCESS, 0x8002801Cu, "TYPE_E_REGISTRYACCESS"},
        {TYPE_E_LIBNOTREGISTERED, 0x8002801Du, "TYPE_E_LIBNOTREGISTERED"},
        {TYPE_E_CANTLOADLIBRARY, 0x80029C4Au, "TYPE_E_CANTLOADLIBRARY"},
    };
    for (const NamedStatus& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(static_cast<std::uint32_t>(c.status), c.bits);
        EXPECT_STREQ(StatusName(c.status), c.name);
        // Bit 31 alone separates failure from success: S_FALSE is 1 and succeeds, 0x80004005
        // fails.
        EXPECT_EQ(SUCCEEDED(c.status), (c.bits & 0x80000000u) == 0);
        EXPECT_EQ(FAILED(c.status), (c.bits & 0x80000000u) != 0);
    }
    // A code without a name yields a null pointer, not a placeholder text.
    EXPECT_EQ(StatusName(0x12345), nullptr);
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER), HRESULT_INSUFFICIENT_BUFFER);
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_SUCCESS), S_OK);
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
    // A given reason replaces the status name in what() and leaves Status() as it was.
    const CStatusException withReason(E_INVALIDARG, "null attribute name");
    EXPECT_EQ(withReason.Status(), E_INVALIDARG);
    EXPECT_STREQ(withReason.what(), "null attribute name");
}

} // namespace
} // namespace zeph
