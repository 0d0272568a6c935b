// The statistics files' fuzz target driven without libFuzzer: a few hand-made
// files of both kinds and seeded mutations of them, bounded and
// deterministic, so every build runs it; the coverage-guided run is the clang
// build's stats_fuzz.
#include "app/reset.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

int statsfuzzinput(const uint8_t* data, size_t size);

namespace fw::testing {
namespace {

int run(const std::string& bytes) {
    return statsfuzzinput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::string le(uint64_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return s;
}

std::string user(const std::string& name, int vorx, int score, int frags, int deaths, int secs) {
    std::string s = name + "\r\n";
    for (int v : {vorx, score, frags, deaths, secs}) s += le(static_cast<uint32_t>(v), 4);
    return s;
}

std::string hour(int day, int month, int year, int h, int64_t up, int64_t down, int players) {
    return le(uint64_t(day), 1) + le(uint64_t(month), 1) + le(uint64_t(year), 2) + le(uint64_t(h), 1) +
           le(static_cast<uint64_t>(up), 8) + le(static_cast<uint64_t>(down), 8) + le(uint64_t(players), 1);
}

const std::vector<std::string> seeds = {
    "userstats alpha\r\n" + user("Alpha", 12, 30, 10, 2, 600) + user("<b>\"x\"&", 7, -3, 0, 9, 59) +
        user("", 99, 0, 0, 0, 1),
    "stats alpha\r\n" + hour(15, 12, 2026, 0, 3 << 20, 1 << 20, 2) +
        hour(15, 12, 2026, 13, 1 << 20, 3 << 20, 5) + hour(14, 12, 2026, 23, int64_t(1) << 49, 7, 255) +
        hour(29, 2, 2028, 1, 0, 0, 0),
};

// One mutation of the kinds the readers split and check on: line ends, bytes
// anywhere, single bits, pieces removed or doubled, and long runs.
void mutate(std::string& s, std::mt19937& rng) {
    static const char special[] = {'\r',   '\n',   '\0',   '\x01', '\x7F', '\x80',
                                   '\xFF', '\x0F', '\x0C', '\x17', 'a'};
    if (s.empty()) {
        s.push_back(special[rng() % std::size(special)]);
        return;
    }
    const size_t at = rng() % s.size();
    switch (rng() % 6) {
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
        s.erase(at, 1 + rng() % 22);
        break;
    case 4: {
        const size_t len = 1 + rng() % 44;
        s.insert(at, s.substr(at, len));
        break;
    }
    default:
        s.insert(at, (rng() % 4 == 0 ? 3000 : 1 + rng() % 30), special[rng() % std::size(special)]);
        break;
    }
}

class StatsFuzz : public ::testing::Test {
  protected:
    void SetUp() override { resetprocess(); }
    void TearDown() override { resetprocess(); }
};

TEST_F(StatsFuzz, SeedsAndTheirMutationsReadAndReadBackAlike) {
    std::mt19937 rng(20261215);
    for (const std::string& seed : seeds) {
        run(seed);
        for (size_t cut = 0; cut < seed.size(); cut += 5) run(seed.substr(0, cut));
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
