// The help window's fuzz target driven without libFuzzer: pages with links
// to topics, web addresses and paths out of the help folder, colour
// prefixes and line breaks, with topics of the same kinds, cut short and in
// seeded mutations. Bounded and deterministic, so every build runs it; the
// coverage-guided run lives in run_fuzz.sh.
#include "app/reset.h"
#include "support/mutations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace fw {
int helpfuzzone(const uint8_t* data, size_t size);
}

namespace fw::testing {
namespace {

void run(const std::string& bytes) {
    fw::helpfuzzone(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::string input(const std::string& topic, const std::string& page) {
    return std::string(1, static_cast<char>(topic.size())) + topic + page;
}

const std::vector<std::string> seeds = {
    input("Return", "Title\r\n\xBBIndex\xAB and \xBB../secret\xAB\r\n\xBB/etc/hostname\xAB\r\n"),
    input("../secret", "\xA9" "255000000red \xBBhttp://x.invalid/a\xAB \xBB" "ftp://x.invalid\xAB\r\n\xBBwww.x.invalid"),
    input("HTTP://x", std::string(300, 'W') + "\xBB" + std::string(50, '/') + "\xAB\n\n\r\n"),
    input("Server Options", "\xBBserver options\xAB\xBBvorx\xAB\xBB\xAB\xBB..\\..\\outside\\secret\xAB"),
    input("", ""),
    // A page that writes the outside page's mark itself, split by carriage
    // returns that the reader drops.
    input("../seCret", "NOT-A-HELP-P\r\r\rAGE\r\n"),
};

// Link marks, separators, dots, the colour prefix and line breaks.
const char special[] = {'\xBB', '\xAB', '\xA9', '/', '\\', '.', ':', '\n', '\r', ' ', 'w', '0', '\0'};
const Mutator mutate{std::string_view(special, std::size(special)), 16, 40, 3000};

class HelpFuzz : public ::testing::Test {
  protected:
    void SetUp() override { resetprocess(); }
    void TearDown() override { resetprocess(); }
};

TEST_F(HelpFuzz, SeedsTheirCutsAndMutationsShowOnlyHelpPages) {
    runmutations(seeds, 20261215, 9, 150, mutate, [](const std::string& s) { run(s); });
}

} // namespace
} // namespace fw::testing
