#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace zeph::test {

/// Names a parameterised case after its row's `name` field, keeping only the letters and
/// digits that test names may hold ("end of text" becomes "endoftext").
template <typename Case>
std::string CaseName(const testing::TestParamInfo<Case>& info) {
    std::string name;
    for (const char* p = info.param.name; *p != '\0'; ++p) {
        if (std::isalnum(static_cast<unsigned char>(*p))) {
            name += *p;
        }
    }
    return name;
}

} // namespace zeph::test
