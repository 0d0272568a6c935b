// The bans.lst fuzz target driven without libFuzzer: a few hand-made ban
// files and seeded mutations of them, bounded and deterministic, so every
// build runs it; the coverage-guided run is the clang build's bans_fuzz.
#include "app/reset.h"
#include "support/mutations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

int bansfuzzinput(const uint8_t* data, size_t size);

namespace fw::testing {
namespace {

int run(const std::string& bytes) {
    return bansfuzzinput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

const std::vector<std::string> seeds = {
    "// Ferrowind Ban List\r\n// automatically generated 05 Mar 2026 14:03:59\r\n\r\n// IP Bans\r\n"
    "banip\t\t10.0.0.5 0 \"cheating\"\r\nbanip\t\t192.168.*.*\r\n\r\n// Name Bans\r\n"
    "banname\t\t\"Mallory\"\r\nbanname\t\t\"semi;colon \xA0\xE9\" 0 \"it's\"\r\n\r\n// V.O.R.X. ID Bans\r\n"
    "banvorx\t\t1234 0 \"spam\"\r\n",
    "BANIP 10.0.0.2 99999999999 \"long\"\nbanip 10.0.0.3 -5\nbanname \"a\" 3\nbanname b;banvorx 7\n"
    "banvorx 4294967296\nbanip 3232235521\nbanip -1062731775 0 x\nbanname \"\" 0 \"\"\n",
    "banname\t\t\"Cut off",
};

// Quotes, line ends, separators, digits and signs are what the reader splits
// and checks on; numbers of any size and sign go in as a kind of their own.
const char special[] = {'"', '\r', '\n', '\t', ' ',    ';',    '.',    '*',    ',', '-',
                        '0', '9',  '/',  '\0', '\x01', '\x7F', '\xA0', '\xFF', 'b', '"'};
const Mutator mutate{std::string_view(special, std::size(special)), 12, 40, 5000,
                     [](std::string& s, size_t at, std::mt19937& rng) {
                         s.insert(at,
                                  std::to_string(static_cast<int64_t>(rng()) * (rng() % 2 ? 1 : -1000003)));
                     }};

class BansFuzz : public ::testing::Test {
  protected:
    void SetUp() override { resetprocess(); }
    void TearDown() override { resetprocess(); }
};

TEST_F(BansFuzz, SeedsAndTheirMutationsReadAndReadBackAlike) {
    runmutations(seeds, 20261215, 7, 1500, mutate, [](const std::string& s) { run(s); });
    SUCCEED();
}

} // namespace
} // namespace fw::testing
