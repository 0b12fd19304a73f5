// Peak memory of the document commands against the size of their input: a document of many
// small members, whose outlines, output and picture all outgrow it many times over when a
// command holds them whole. And the same for register and unregister, whose input is the
// registry store they read and write again.
#include "ZephselTest.h"

#include "runtime/registry/RegistryText.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace zephsel::test {
namespace {

// The limit the commands keep: peak resident memory beyond what the program takes for an
// empty document (its code, the library's and the runtime's, a few megabytes) at most this
// many times the bytes of their input.
constexpr double kPeakPerInputByte = 3.0;

// 100 000 circles, distinct in value: a document of about 11 MB, its JSON form, and 20
// points among the circles.
constexpr int kCircles = 100000;

std::string CircleValues(int i, const char* x, const char* y, const char* radius,
                         const char* between, const char* end) {
    return x + std::to_string(i % 1000) + ".25" + between + y + std::to_string(i / 1000) + ".5" +
           between + radius + "2.5" + end;
}

class MemoryTest : public ZephselTest {
protected:
    void SetUp() override {
        ZephselTest::SetUp();
        std::string xml = "<GeometrySet>";
        std::string json = "{\"members\": [";
        for (int i = 0; i < kCircles; ++i) {
            xml += CircleValues(i, "<c><x>", "</x><y>", "</y><radius>", "", "</radius></c>");
            json +=
                (i == 0 ? "" : ",") +
                CircleValues(i, "{\"kind\":\"circle\",\"x\":", "\"y\":", "\"radius\":", ",", "}");
        }
        xml += "</GeometrySet>";
        json += "]}";
        WriteFile(Here("circles.xml"), Utf16Le(xml));
        WriteFile(Here("circles.json"), json);
        std::string points;
        for (int i = 0; i < 20; ++i) {
            points += std::to_string(i * 37 % 1000) + " " + std::to_string(i * 5) + "\n";
        }
        WriteFile(Here("points.txt"), points);
        WriteFile(Here("empty.xml"), Utf16Le("<GeometrySet/>"));
        baselineKilobytes = PeakOf({"show", "%empty.xml"});
        ASSERT_GT(baselineKilobytes, 0);
    }

    // The peak resident memory, in kilobytes, of the tool run with `args` (where "%name" is a
    // path in the test's folder), its standard output to /dev/null; fails the test unless the
    // run succeeds.
    long PeakOf(const std::vector<std::string>& args) {
        std::vector<std::string> words = {ZEPHSEL_PEAK_MEMORY_PROBE, Here("peak"), ZEPHSEL_BINARY};
        for (const std::string& arg : args) {
            words.push_back(!arg.empty() && arg[0] == '%' ? Here(arg.substr(1)) : arg);
        }
        const RunResult result = RunProgram(words, {}, "/dev/null");
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return std::stol("0" + ReadFile(Here("peak")));
    }

    // Checks that the tool run with `args` peaks within the limit for `inputBytes` of input.
    void ExpectWithinLimit(const std::vector<std::string>& args, std::size_t inputBytes) {
        const long peak = PeakOf(args);
        const double limitKilobytes = static_cast<double>(baselineKilobytes) +
                                      kPeakPerInputByte * static_cast<double>(inputBytes) / 1024;
        EXPECT_LE(static_cast<double>(peak), limitKilobytes)
            << "peak " << peak << " KB, of which " << baselineKilobytes
            << " KB for an empty document, for " << inputBytes / 1024 << " KB of input";
    }

    std::size_t SizeOf(const std::string& name) const {
        return static_cast<std::size_t>(fs::file_size(Here(name)));
    }

    long baselineKilobytes = 0;
};

TEST_F(MemoryTest, EachCommandStaysInProportionToItsInput) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's shadow memory is no measure of the tool's";
#endif
    const std::size_t document = SizeOf("circles.xml");
    const std::size_t points = SizeOf("points.txt");
    const std::size_t json = SizeOf("circles.json");
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::size_t input;
    } cases[] = {
        {"show", {"show", "%circles.xml"}, document},
        {"show --json", {"show", "--json", "%circles.xml"}, document},
        {"show --geojson", {"show", "--geojson", "%circles.xml"}, document},
        {"show --geojson --tessellate",
         {"show", "--geojson", "--tessellate", "%circles.xml"},
         document},
        {"hit one point", {"hit", "%circles.xml", "500", "50"}, document},
        {"hit a file of points",
         {"hit", "%circles.xml", "--points", "%points.txt"},
         document + points},
        {"hit --json",
         {"hit", "--json", "%circles.xml", "--points", "%points.txt"},
         document + points},
        {"hit --count",
         {"hit", "--count", "%circles.xml", "--points", "%points.txt"},
         document + points},
        {"hit --only",
         {"hit", "--only", "inside,edge", "%circles.xml", "--points", "%points.txt"},
         document + points},
        {"render",
         {"render", "%circles.xml", "-o", "%picture.svg", "--points", "%points.txt"},
         document + points},
        {"combine",
         {"combine", "xor", "%circles.xml", "%circles.xml", "-o", "%none.xml"},
         2 * document},
        {"make --from", {"make", "--from", "%circles.json", "-o", "%made.xml"}, json},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectWithinLimit(c.args, c.input);
    }
}

// A registry store of `interfaces` interfaces of other libraries, five values each, as their
// registration leaves them (in the store's order, so that it is written back unchanged).
std::string LargeRegistryStore(int interfaces) {
    std::string text(zeph::detail::kRegistryHeaderLine);
    const std::string marshaler = "{00020424-0000-0000-C000-000000000046}";
    for (int i = 0; i < interfaces; ++i) {
        char guid[40];
        std::snprintf(guid, sizeof guid, "{%08X-AAAA-BBBB-CCCC-%012X}", i, i);
        char library[40];
        std::snprintf(library, sizeof library, "{%08X-1111-2222-3333-000000000000}", i / 20);
        const std::string key = std::string("Interface\\") + guid;
        text += key + "\t\tIGenerated" + std::to_string(i) + "\n";
        text += key + "\\ProxyStubClsid\t\t" + marshaler + "\n";
        text += key + "\\ProxyStubClsid32\t\t" + marshaler + "\n";
        text += key + "\\TypeLib\t\t" + library + "\n";
        text += key + "\\TypeLib\tVersion\t1.0\n";
    }
    return text + zeph::detail::RegistryTrailer(text, 5 * static_cast<std::size_t>(interfaces));
}

TEST_F(MemoryTest, RegistrationStaysInProportionToTheStore) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's shadow memory is no measure of the tool's";
#endif
    // 40 000 interfaces: a store of about 18 MB.
    const std::string original = LargeRegistryStore(40000);
    fs::create_directories(Here("registry"));
    WriteFile(Here("registry/registry"), original);
    const std::size_t store = SizeOf("registry/registry");
    const struct {
        const char* name;
        std::vector<std::string> args;
    } cases[] = {
        {"register, adding the module's values", {"register"}},
        {"register again, changing nothing", {"register"}},
        {"unregister, removing them", {"unregister"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectWithinLimit(c.args, store);
    }
    // The store came back to what it was, byte for byte: no value of it was lost or moved.
    EXPECT_TRUE(ReadFile(Here("registry/registry")) == original);
}

} // namespace
} // namespace zephsel::test
