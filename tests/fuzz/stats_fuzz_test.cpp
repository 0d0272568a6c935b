// The statistics files' fuzz target driven without libFuzzer: files of both
// kinds as the program writes them and seeded mutations of them, bounded and
// deterministic, so every build runs it; the coverage-guided run is the clang
// build's stats_fuzz.
#include "app/reset.h"
#include "net/stats.h"
#include "platform/sys.h"
#include "support/mutations.h"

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

// Both files as the program writes them, with records of every kind the
// page shows: ranked and unranked users, hostile names, hours of today and
// yesterday, a leap day and a byte count far beyond 32 bits.
std::vector<std::string> seeds() {
    resetprocess();
    struct User {
        const char* name;
        int vorx, score, frags, deaths, secs;
    } users[] = {{"Alpha", 12, 30, 10, 2, 600}, {"<b>\"x\"&", 7, -3, 0, 9, 59}, {"", 99, 0, 0, 0, 1}};
    for (const User& u : users) {
        auto r = Tstats_user::getstats(u.vorx, u.name);
        r->score = u.score;
        r->frags = u.frags;
        r->deaths = u.deaths;
        r->secs = u.secs;
    }
    struct Hour {
        const char* date;
        const char* time;
        int64_t up, down;
        int players;
    } hours[] = {{"15 Dec 2026", "00:10:00", 3 << 20, 1 << 20, 2},
                 {"15 Dec 2026", "13:10:00", 1 << 20, 3 << 20, 5},
                 {"14 Dec 2026", "23:10:00", int64_t(1) << 49, 7, 255},
                 {"29 Feb 2028", "01:10:00", 0, 0, 0}};
    for (const Hour& h : hours) {
        sys::test_setdatetime(h.date, h.time);
        Tstats_general& r = Tstats_general::getstats();
        r.up = h.up;
        r.down = h.down;
        r.players = static_cast<uint8_t>(h.players);
    }
    std::vector<std::string> out = {userstatsbytes(), generalstatsbytes()};
    resetprocess();
    return out;
}

// Line ends and the bytes at the edges of the numbers' ranges are what the
// readers split and check on.
const char special[] = {'\r', '\n', '\0', '\x01', '\x7F', '\x80', '\xFF', '\x0F', '\x0C', '\x17', 'a'};
const Mutator mutate{std::string_view(special, std::size(special)), 22, 44, 3000};

class StatsFuzz : public ::testing::Test {
  protected:
    void SetUp() override { resetprocess(); }
    void TearDown() override { resetprocess(); }
};

TEST_F(StatsFuzz, SeedsAndTheirMutationsReadAndReadBackAlike) {
    runmutations(seeds(), 20261215, 5, 1500, mutate, [](const std::string& s) { run(s); });
    SUCCEED();
}

} // namespace
} // namespace fw::testing
