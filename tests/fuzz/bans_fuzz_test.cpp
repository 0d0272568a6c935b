// The bans.lst fuzz target driven without libFuzzer: a few hand-made ban
// files and seeded mutations of them, bounded and deterministic, so every
// build runs it; the coverage-guided run is the clang build's bans_fuzz.
#include "app/reset.h"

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

// One mutation of the kinds the reader splits and checks on: quotes, line
// ends, separators, digits and signs, bytes anywhere, pieces removed or
// doubled, and long runs.
void mutate(std::string& s, std::mt19937& rng) {
    static const char special[] = {'"', '\r', '\n', '\t', ' ', ';', '.', '*', ',', '-', '0',
                                   '9', '/', '\0', '\x01', '\x7F', '\xA0', '\xFF', 'b', '"'};
    if (s.empty()) {
        s.push_back(special[rng() % std::size(special)]);
        return;
    }
    const size_t at = rng() % s.size();
    switch (rng() % 7) {
    case 0:
        s[at] = special[rng() % std::size(special)];
        break;
    case 1:
        s.insert(at, 1, special[rng() % std::size(special)]);
        break;
    case 2:
        s[at] ^= static_cast<char>(1 << (rng() % 8));
        break;
    case 3:
        s.erase(at, 1 + rng() % 12);
        break;
    case 4: {
        const size_t len = 1 + rng() % 40;
        s.insert(at, s.substr(at, len));
        break;
    }
    case 5:
        s.insert(at, (rng() % 4 == 0 ? 5000 : 1 + rng() % 30), special[rng() % std::size(special)]);
        break;
    default:
        s.insert(at, std::to_string(static_cast<int64_t>(rng()) * (rng() % 2 ? 1 : -1000003)));
        break;
    }
}

class BansFuzz : public ::testing::Test {
  protected:
    void SetUp() override { resetprocess(); }
    void TearDown() override { resetprocess(); }
};

TEST_F(BansFuzz, SeedsAndTheirMutationsReadAndReadBackAlike) {
    std::mt19937 rng(20261215);
    for (const std::string& seed : seeds) {
        run(seed);
        for (size_t cut = 0; cut < seed.size(); cut += 7) run(seed.substr(0, cut));
        for (int i = 0; i < 1500; ++i) {
            std::string s = seed;
            const int steps = 1 + static_cast<int>(rng() % 6);
            for (int k = 0; k < steps; ++k) mutate(s, rng);
            run(s);
        }
    }
    SUCCEED();
}

} // namespace
} // namespace fw::testing
