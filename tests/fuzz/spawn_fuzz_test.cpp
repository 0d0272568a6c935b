// The spawn fuzz target driven without libFuzzer: spawn messages about
// every kind of player, whole, cut short and full of unknown types, and
// seeded mutations of them, bounded and deterministic, so every build runs
// it; the coverage-guided run is the clang build's spawn_fuzz.
#include "app/reset.h"
#include "support/mutations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

int spawnfuzzinput(const uint8_t* data, size_t size);

namespace fw::testing {
namespace {

using namespace std::string_literals;

void run(const std::string& bytes) {
    spawnfuzzinput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// A record: the player id, the body's length, the body.
std::string record(int id, const std::string& body) {
    return std::string(1, char(id)) + char(body.size()) + body;
}

const std::vector<std::string> seeds = {
    // The local player spawns with the USP and a knife; another player with
    // the bomb flag; a spectator with every flag.
    record(1, "\x90\x00\xD0\x00\x01\x00\x20\x03\x02\x01\x32"s) +
        record(2, "\x10\x00\x20\x00\x1E\x01\x00\x00\x00"s) +
        record(4, "\x30\x00\x30\x00\x00\xFF\xFF\xFF\x00"s),
    // Cut short, counts beyond the bytes, unknown types and weapons.
    record(1, "\x10\x00\x20\x00"s) + record(1, "\x10\x00\x20\x00\x01\x00\x64\x00\xFF\x02"s) +
        record(1, "\x10\x00\x20\x00\xFF\x00\x64\x00\x05\x00\x64\xFF\x2A\x37"s),
    // Nobody, and ids past the players.
    record(0, "\x10\x00\x20\x00\x01\x00\x64\x00\x00"s) + record(33, "\x10\x00\x20\x00\x01\x00\x64\x00\x00"s) +
        record(255, ""),
};

const char special[] = {'\0', '\x01', '\x02', '\x1E', '\x32', '\x37', '\x63', '\x64', '\xFF'};
const Mutator mutate{std::string_view(special, std::size(special)), 6, 24, 300};

class RoundsSpawnFuzz : public ::testing::Test {
  protected:
    void SetUp() override { resetprocess(); }
    void TearDown() override { resetprocess(); }
};

TEST_F(RoundsSpawnFuzz, SeedsAndTheirMutationsKeepEveryPlayerSound) {
    runmutations(seeds, 20261215, 5, 800, mutate, [](const std::string& s) { run(s); });
    SUCCEED();
}

} // namespace
} // namespace fw::testing
