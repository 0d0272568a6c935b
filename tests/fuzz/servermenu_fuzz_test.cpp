// The script menu fuzz target driven without libFuzzer: menus of the kinds
// scripts write, hostile ones, and seeded mutations of them, bounded and
// deterministic, so every build runs it; the coverage-guided run is the
// clang build's servermenu_fuzz.
#include "app/reset.h"
#include "support/mutations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

int servermenufuzzinput(const uint8_t* data, size_t size);

namespace fw::testing {
namespace {

using namespace std::string_literals;

void run(const std::string& bytes) {
    servermenufuzzinput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// The first byte is the button; a 0x01 byte starts another reported title.
const std::vector<std::string> seeds = {
    "\x03Shop@b,Rifle|2500,Pistol|800,(Knife|0),Grenade\\|s|300"s,
    "\x00Info@i,A,\\|,B|\\(x\\),(|),\\,|,||"s,
    "\x0a"
    "T,1,2,3,4,5,6,7,8,9,10,11,12"s,
    "\x02"
    "Admin,Kick all,Ban all\x01"
    "Admin"s,
    "\x05Vote,Yes,No\x01Shop"s,
    "\x0bNo comma here|at all\\"s,
    "\x01T\0,a\0|b\0,(\\)|\\)"s,
};

// What the reader splits and checks on.
const char special[] = {',', '|', '\\', '(', ')', '@', 'b', 'i', '\x01', '\0', ' ', '\xFF'};
const Mutator mutate{std::string_view(special, std::size(special)), 8, 24, 70000};

class CombatMenuFuzz : public ::testing::Test {
  protected:
    void SetUp() override { resetprocess(); }
    void TearDown() override { resetprocess(); }
};

TEST_F(CombatMenuFuzz, SeedsAndTheirMutationsShowAndAnswerOnlyTheirMenu) {
    runmutations(seeds, 20261215, 5, 600, mutate, [](const std::string& s) { run(s); });
    SUCCEED();
}

} // namespace
} // namespace fw::testing
