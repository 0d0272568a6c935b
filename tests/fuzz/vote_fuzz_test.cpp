// The vote fuzz target driven without libFuzzer: rounds of votes, kicks,
// map votes and the host's messages as clients see them, and seeded
// mutations of them, bounded and deterministic, so every build runs it; the
// coverage-guided run is the clang build's vote_fuzz.
#include "app/reset.h"
#include "support/mutations.h"
#include "wire/messages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

int votefuzzinput(const uint8_t* data, size_t size);

namespace fw::testing {
namespace {

using namespace std::string_literals;

void run(const std::string& bytes) {
    votefuzzinput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// A record: flags (bit 0 a client shows it, bit 1 the voter may vote at
// once, bits 2 to 4 the voter), then message 43's kind and text.
std::string record(int flags, int kind, const std::string& text) {
    return std::string(1, char(flags)) + wire::write(wire::vote{kind, text}).substr(1);
}

const std::vector<std::string> seeds = {
    // Players 2 and 3 kick 4; player 4's vote against 5 goes with him.
    record(4 * 4 + 2, 1, "5") + record(2 * 4 + 2, 1, "4") + record(3 * 4 + 2, 1, "Ann") +
        record(3 * 4 + 2, 1, "4") + record(4 * 4, 1, "0"),
    // Map votes, withdrawals and refusals.
    record(2 * 4 + 2, 2, "yard") + record(3 * 4 + 2, 2, "yard.map") + record(6 * 4 + 2, 2, "arena") +
        record(2 * 4 + 2, 2, "") + record(2 * 4, 2, "missing") + record(5 * 4 + 2, 2, "../yard"),
    // The host's own player, nobody, and kinds outside the votes.
    record(1 * 4 + 2, 1, "2") + record(0, 1, "2") + record(7 * 4 + 2, 1, "2") + record(2 * 4 + 2, 0, "np") +
        record(2 * 4 + 2, 101, "2,3") + record(2 * 4 + 2, 255, ""),
    // What clients show.
    record(1, 101, "2,3") + record(1, 102, "2,yard") + record(1, 101, "2,0") + record(1, 102, "2,!") +
        record(1, 0, "nvp") + record(1, 0, "??") + record(1, 101, ",,,") + record(1, 101, "99,-1") +
        record(1, 102, "2") + record(1, 101, "\xA9"s + "255000000,3"),
};

const char special[] = {',', '0', '1', '2', '!', '\0', '\x01', '\x04', '\x08', '\x65', '\x66', '\xFF'};
const Mutator mutate{std::string_view(special, std::size(special)), 6, 24, 300};

class CombatVoteFuzz : public ::testing::Test {
  protected:
    void SetUp() override { resetprocess(); }
    void TearDown() override { resetprocess(); }
};

TEST_F(CombatVoteFuzz, SeedsAndTheirMutationsKeepEveryVoteSound) {
    runmutations(seeds, 20261215, 5, 800, mutate, [](const std::string& s) { run(s); });
    SUCCEED();
}

} // namespace
} // namespace fw::testing
