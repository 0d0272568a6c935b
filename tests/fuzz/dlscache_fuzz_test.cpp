// The downloads list's fuzz target driven without libFuzzer: download lists
// of files that exist, are gone, lie outside or behind a link, in any case,
// with broken dates and line ends, cut short and in seeded mutations.
// Bounded and deterministic, so every build runs it; the coverage-guided run
// lives in run_fuzz.sh.
#include "app/reset.h"
#include "support/mutations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace fw {
int dlscachefuzzone(const uint8_t* data, size_t size);
}

namespace fw::testing {
namespace {

void run(const std::string& bytes) {
    fw::dlscachefuzzone(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

const std::vector<std::string> seeds = {
    std::string("\x80") + "13 Dec 2026maps/de_fort.map\r\n13 Dec 2026gfx/sprites/de_fort/crate.png\r\n"
                          "13 Dec 2026gfx/sprites/de_fort/barrel.png\r\n01 Jan 2026readme.txt\r\n",
    std::string("\x01") + "13 Dec 2026maps/gone.map\r\n13 Dec 2026MAPS/DE_FORT.TXT\r\n\r\nshort\n"
                          "13 Dec 2026sfx/de_fort/wind.ogg",
    std::string("\x81") + "13 Dec 2026../outside/keep.txt\r\n13 Dec 2026maps/link/keep.txt\r\n"
                          "13 Dec 2026/etc/hostname\r\n13 Dec 2026C:readme.txt\r\n13 Dec 2026maps//de_fort.map\r\n"
                          "13 Dec 2026maps\\de_fort.map\r\n13 Dec 2026sys/core/dls.cache\r\n",
    std::string("\x00", 1) + "13 Dec 2026gfx\r\n13 Dec 2026maps/link\r\n13 Dec 2026\x01\x7f\xff\r\n",
};

// Line ends, separators, dots, the colon and bytes around them.
const char special[] = {'\r', '\n', '/', '\\', '.', ':', ' ', '\0', '\x80', '\x81', 'a', 'M', '1'};
const Mutator mutate{std::string_view(special, std::size(special)), 16, 60, 3000};

class DlsCacheFuzz : public ::testing::Test {
  protected:
    void SetUp() override { resetprocess(); }
    void TearDown() override { resetprocess(); }
};

TEST_F(DlsCacheFuzz, SeedsTheirCutsAndMutationsDeleteOnlyInside) {
    runmutations(seeds, 20261215, 9, 150, mutate, [](const std::string& s) { run(s); });
}

} // namespace
} // namespace fw::testing
