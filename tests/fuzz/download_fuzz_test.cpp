// The downloads' fuzz target driven without libFuzzer: answer heads and
// update packages with hostile names, and seeded mutations of them, bounded
// and deterministic, so every build runs it; the coverage-guided run is the
// clang build's download_fuzz.
#include "app/reset.h"
#include "support/mutations.h"

#include "base/codec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <random>
#include <string>
#include <string_view>
#include <vector>

int downloadfuzzinput(const uint8_t* data, size_t size);

namespace fw::testing {
namespace {

int run(const std::string& bytes) {
    return downloadfuzzinput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::string record(const std::string& name, const std::string& contents) {
    const bytebank packed = compressbank(bytebank(contents.begin(), contents.end()));
    std::string r = name;
    r.push_back('\n');
    for (int i = 0; i < 4; ++i) r += static_cast<char>((packed.size() >> (8 * i)) & 0xFF);
    return r.append(packed.begin(), packed.end());
}

// An input of the given kind (0 a head or address, 1 a package), built by
// appending: GCC's optimiser warns falsely about concatenations of literals.
std::string input(char kind, std::initializer_list<std::string_view> parts) {
    std::string s(1, kind);
    for (std::string_view p : parts) s.append(p);
    return s;
}

std::vector<std::string> seeds() {
    return {
        input(0, {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\nLocation: /x\r\n\r\nhello"}),
        input(0, {"HTTP/1.0 302 Found\nlocation: http://127.0.0.1:8080/a b\n\n"}),
        input(0, {"127.0.0.1:65535/files/a.png"}),
        input(0, {"HTTP/1.1 200\r\ncontent-length: 99999999999999999999\r\n\r\n"}),
        input(1, {record("a.txt", "a"), record("dir\\b.txt>", "bb"), record("../up.txt", "x")}),
        input(1, {record("c:/x", "x"), record("/abs", "y"), record("a/./b", "z"), std::string_view("\x00\x00", 2)}),
    };
}

// Line ends, separators, operators and the digits of lengths are what the
// readers split and check on.
const char special[] = {'\r', '\n', ':', ' ', '/', '\\', '.', '0', '9', '-', '*', '>', '=', '\0', '\xFF', 'H'};
const Mutator mutate{std::string_view(special, std::size(special)), 12, 40, 20000};

class DownloadFuzz : public ::testing::Test {
  protected:
    void SetUp() override { resetprocess(); }
    void TearDown() override { resetprocess(); }
};

TEST_F(DownloadFuzz, SeedsAndTheirMutationsStayInBounds) {
    runmutations(seeds(), 20261217, 6, 600, mutate, [](const std::string& s) { run(s); });
    SUCCEED();
}

} // namespace
} // namespace fw::testing
