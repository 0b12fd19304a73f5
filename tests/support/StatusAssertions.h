#pragma once

#include <ZephSelection/platform/StatusException.h>

#include <gtest/gtest.h>

#include <string_view>

namespace zeph::test {

/// Success when `action()` raises `CStatusException` carrying `status` and, unless `reason`
/// is empty, giving exactly `reason` as its `what()`; failure when it returns normally or
/// raises another status or reason. Any other exception passes through to the test.
template <class Action>
testing::AssertionResult RaisesStatus(Action&& action, HRESULT status,
                                      std::string_view reason = {}) {
    try {
        action();
    } catch (const CStatusException& raised) {
        if (raised.Status() != status) {
            return testing::AssertionFailure() << "raised status " << raised.Status() << " ("
                                               << raised.what() << "), not " << status;
        }
        if (!reason.empty() && reason != raised.what()) {
            return testing::AssertionFailure()
                   << "raised the reason \"" << raised.what() << "\", not \"" << reason << "\"";
        }
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "nothing was raised";
}

} // namespace zeph::test
