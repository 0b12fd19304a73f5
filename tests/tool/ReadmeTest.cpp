// The README's code sample is the example host program, which CI builds against the
// installed package; this keeps the two from drifting apart.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string ReadText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(ReadmeTest, CodeSampleIsTheExampleProgram) {
    const std::string readme = ReadText(ZEPHSEL_SOURCE_DIR "/README.md");
    const std::string example = ReadText(ZEPHSEL_SOURCE_DIR "/examples/SelectionExample.cpp");
    ASSERT_FALSE(example.empty());
    const std::string opening = "```cpp\n";
    const std::size_t start = readme.find(opening);
    ASSERT_NE(start, std::string::npos);
    const std::size_t end = readme.find("```\n", start + opening.size());
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(readme.substr(start + opening.size(), end - start - opening.size()), example);
}

} // namespace
