// The round start fuzz target driven without libFuzzer: message 22 bodies
// as a client reads them, and seeded mutations of them, bounded and
// deterministic, so every build runs it; the coverage-guided run is the
// clang build's roundstart_fuzz.
#include "app/reset.h"
#include "support/mutations.h"
#include "wire/messages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

int roundstartfuzzinput(const uint8_t* data, size_t size);

namespace fw::testing {
namespace {

void run(const std::string& bytes) {
    roundstartfuzzinput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// A body: the code, the records, the money and the items.
std::string body(int code, const std::vector<std::vector<float>>& records, int money,
                 const std::string& items) {
    std::string m = wire::write(wire::roundstart{code}).substr(1);
    wire::write(m, wire::roundplayers{int(records.size())});
    for (const std::vector<float>& r : records)
        wire::write(
            m, wire::roundplayer{int(r[0]), int(r[1]), int(r[2]), r[3], int(r[4]), int(r[5]), int(r[6])});
    wire::write(m, wire::roundmoney{money});
    wire::write(m, wire::givenitems{int(items.size())});
    for (char t : items) wire::write(m, wire::givenitem{uint8_t(t)});
    return m;
}

const float nan = std::numeric_limits<float>::quiet_NaN();
const float inf = std::numeric_limits<float>::infinity();

const std::vector<std::string> seeds = {
    // A round of three players, the bomb with the first, items for him.
    body(2, {{1, 80, 112, 90, 30, 100, 1}, {2, 336, 400, -45, 1, 0, 2}, {3, 200, 200, 0, 50, 200, 4}}, 3400,
         std::string("\x02\x32", 2)),
    // Hostile: ids of nobody, types without rows, rotations that are no
    // numbers, money past 16000, more items counted than sent.
    body(7, {{0, 1, 1, nan, 0, 255, 255}, {33, 65535, 65535, inf, 100, 0, 63}, {255, 0, 0, -inf, 255, 1, 0}},
         65535, std::string("\x00\x64\xFF\x1E", 4)) +
        "\xC8",
    // A restart with a VIP and every special flag.
    body(5, {{1, 16, 16, 1e30f, 55, 206, 63}, {3, 48, 48, 360, 49, 200, 4}}, 0, ""),
};

const char special[] = {'\0',   '\x01', '\x03', '\x04', '\x0C', '\x1E',
                        '\x21', '\x37', '\x64', '\x7F', '\xC0', '\xFF'};
const Mutator mutate{std::string_view(special, std::size(special)), 6, 24, 300};

class RoundsStartFuzz : public ::testing::Test {
  protected:
    void SetUp() override { resetprocess(); }
    void TearDown() override { resetprocess(); }
};

TEST_F(RoundsStartFuzz, SeedsAndTheirMutationsKeepEveryPlayerSound) {
    runmutations(seeds, 20261215, 5, 800, mutate, [](const std::string& s) { run(s); });
    SUCCEED();
}

} // namespace
} // namespace fw::testing
