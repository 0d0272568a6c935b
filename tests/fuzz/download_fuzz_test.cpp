// The downloads' fuzz target driven without libFuzzer: answer heads and
// update packages with hostile names, and seeded mutations of them, bounded
// and deterministic, so every build runs it; the coverage-guided run is the
// clang build's download_fuzz.
#include "app/reset.h"
#include "support/mutations.h"

#include "base/codec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

int downloadfuzzinput(const uint8_t* data, size_t size);

namespace fw::testing {
namespace {

int run(const std::string& bytes) {
    return downloadfuzzinput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::string record(const std::string& name, const std::string& contents) {
    const bytebank packed = compressbank(bytebank(contents.begin(), contents.end()));
    std::string r = name + "\n";
    for (int i = 0; i < 4; ++i) r += static_cast<char>((packed.size() >> (8 * i)) & 0xFF);
    return r.append(packed.begin(), packed.end());
}

std::vector<std::string> seeds() {
    return {
        std::string("\x00", 1) + "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nLocation: /x\r\n\r\nhello",
        std::string("\x00", 1) + "HTTP/1.0 302 Found\nlocation: http://127.0.0.1:8080/a b\n\n",
        std::string("\x00", 1) + "127.0.0.1:65535/files/a.png",
        std::string("\x00", 1) + "HTTP/1.1 200\r\ncontent-length: 99999999999999999999\r\n\r\n",
        "\x01" + record("a.txt", "a") + record("dir\\b.txt>", "bb") + record("../up.txt", "x"),
        "\x01" + record("c:/x", "x") + record("/abs", "y") + record("a/./b", "z") + std::string("\x00\x00", 2),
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
