// The HUD pages fuzz target driven without libFuzzer: server texts of the
// kinds the queues split, buy and supply lists of the kinds servers write,
// hostile ones, and seeded mutations of them, bounded and deterministic, so
// every build runs it; the coverage-guided run is the clang build's
// hudpages_fuzz.
#include "app/reset.h"
#include "support/mutations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

int hudpagesfuzzinput(const uint8_t* data, size_t size);

namespace fw::testing {
namespace {

using namespace std::string_literals;

void run(const std::string& bytes) {
    hudpagesfuzzinput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// [kind][a][b] then the text: kind 0 queues, 1 buy list, 2 supply list.
const std::vector<std::string> seeds = {
    "\x00\x01\x05k\xA6Killer\xA6" "57\xA6" "80\nr\xA6Ranked\xA6" "3 of 0\xA6" "10,5,3\nplain line\n\xA9" "255000000red"s,
    "\x00\x02\x00\xA6\xA6\xA6\xA6\xA6\xA6\xA6\xA6\xA6\xA6\n\n\n"s,
    "\x01\x00\x84" "1,2|10"s,
    "\x01\x07\x04" "0,5,999,6"s,
    "\x01\x0d\x08" "1,2,3,4,5,6,10,11,20,21,22,23|30|40|51,52|56,41|57,58,59"s,
    "\x01\x41\x8c" "4294967297,$100000001,-5,abc,,|||||||"s,
    "\x02\x00\x80" "5,0,6"s,
    "\x02\x01\x04" "1234567"s,
    "\x02\x07\x88" "9,9,9,9,9,9,9,9,9,9,9,9"s,
};

// What the readers split and check on.
const char special[] = {',', '|', '\n', '\xA6', '\xA9', '0', '9', '-', '$', '%', ' ', '\0', '\xFF'};
const Mutator mutate{std::string_view(special, std::size(special)), 8, 24, 3000};

class HudPagesFuzz : public ::testing::Test {
  protected:
    void SetUp() override { resetprocess(); }
    void TearDown() override { resetprocess(); }
};

TEST_F(HudPagesFuzz, SeedsAndTheirMutationsKeepTheLimitsAndTheirPages) {
    runmutations(seeds, 20261216, 5, 400, mutate, [](const std::string& s) { run(s); });
    SUCCEED();
}

} // namespace
} // namespace fw::testing
