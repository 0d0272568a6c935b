// The console bodies' fuzz target driven without libFuzzer: command lines
// from remote control, and seeded mutations of them, bounded and
// deterministic, so every build runs it; the coverage-guided run is the
// clang build's commands_fuzz.
#include "app/reset.h"
#include "support/mutations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

int commandsfuzzinput(const uint8_t* data, size_t size);

namespace fw::testing {
namespace {

void run(const std::string& bytes) {
    commandsfuzzinput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// A line: the body's number in the target's table, then its words.
std::string line(int body, const std::string& words) {
    return std::string(1, char(body)) + words;
}

const std::vector<std::string> seeds = {
    line(5, ""),
    line(0, "; 2; 3; 4; 6; 7"),
    line(14, "2 -1 -1; setpos 2 100 100; setpos 3 -1e999 1e999"),
    line(16, "2 1e999; sethealth 3 0; setmaxhealth 2 99999999; setarmor 2 -5; speedmod 3 2147483647"),
    line(22, "2 30; strip 2 0; equip 3 55; setweapon 2 30; strip 3 999"),
    line(24, "\"a, b,,c\"; triggerposition 5 5; spawnitem 31 3 3; spawnitem 99 -4 70000"),
    line(28, "5 \"\xA9" "255000000hello\" 1e999 -20 2000; hudtxt2 3 49 \"x\" 1 1 1"),
    line(30, "0 5 1000 999 -1 256; hudtxtalphafade 2 5 -9 1e999; hudtxtmove 1 5 0 -1e999 nan"),
    line(35, "100 100 1e999 -1e999 2; shake 2 1e999; flashplayer 2 1000; flashposition -5 -5 -5"),
    line(37, "7 3 3 1e999 0 1 2; spawnobject 30 -1 -1 -1e999 9 9 9; spawnnpc 1 4 4 1e38"),
    line(39, "2 \"Knife\" 3; customkill 99 x 2; effect \"colorsmoke\" 5 5 999999 999999 300 -1 2"),
    line(43, "1 127.0.0.2:36963; reroute 2 \"\"; reroute 3 127.0.0.3"),
    line(44, "smoke_grenade -5; mp_wpndmg_z1 \"ak-47\" 1e999; mp_wpndmg_z2 x"),
    line(47, "ak-47; autobuy; killplayer 3; removeitem 1; killobject 1"),
    line(52, "2 \"hello\"; sv_sound2 3 ../x; cmsg \"a b\" 0"),
    line(8, "\"player 2\" \"bye\"; slap 3; deathslap 2; maket 4; makect 1; makespec 3"),
};

const char special[] = {'\0', ' ', '"', ';', ',', '-', '.', 'e', '9', '$', '%', '/', '\xA9', '\xFF'};
const Mutator mutate{std::string_view(special, std::size(special)), 8, 24, 300};

class CommandsFuzz : public ::testing::Test {
  protected:
    void SetUp() override { resetprocess(); }
    void TearDown() override { resetprocess(); }
};

TEST_F(CommandsFuzz, SeedsAndTheirMutationsLeaveTheGameSound) {
    runmutations(seeds, 20261216, 6, 60, mutate, [](const std::string& s) { run(s); });
    SUCCEED();
}

} // namespace
} // namespace fw::testing
