// The spawn fuzz target driven without libFuzzer: spawn messages about
// every kind of player, whole, cut short and full of unknown types, and
// seeded mutations of them, bounded and deterministic, so every build runs
// it; the coverage-guided run is the clang build's spawn_fuzz.
#include "app/reset.h"
#include "support/mutations.h"
#include "wire/messages.h"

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

// A spawn's body behind the player id: its place with the item count, and
// the given item types.
std::string place(int x, int y, int weapon, int special, int money, int count,
                  const std::vector<int>& items = {}) {
    std::string b = wire::write(wire::spawnplace{x, y, weapon, special, money, count});
    for (int t : items) wire::write(b, wire::givenitem{t});
    return b;
}

const std::vector<std::string> seeds = {
    // The local player spawns with the USP and a knife; another player with
    // the bomb flag; a spectator with every flag.
    record(1, place(144, 208, 1, 0, 800, 2, {1, 50})) + record(2, place(16, 32, 30, 1, 0, 0)) +
        record(4, place(48, 48, 0, 255, 65535, 0)),
    // Cut short, counts beyond the bytes, unknown types and weapons.
    record(1, place(16, 32, 0, 0, 0, 0).substr(0, 4)) + record(1, place(16, 32, 1, 0, 100, 255, {2})) +
        record(1, place(16, 32, 255, 0, 100, 5, {0, 100, 255, 42, 55})),
    // Nobody, and ids past the players.
    record(0, place(16, 32, 1, 0, 100, 0)) + record(33, place(16, 32, 1, 0, 100, 0)) + record(255, ""),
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
