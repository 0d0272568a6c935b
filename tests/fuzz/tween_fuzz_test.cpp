// The tween fuzz target driven without libFuzzer: a body of every mode for
// images, a building, missing ids and HUD slots, cut short and in seeded
// mutations. Bounded and deterministic, so every build runs it; the
// coverage-guided run lives in run_fuzz.sh.
#include "app/reset.h"
#include "support/mutations.h"
#include "wire/messages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace fw {
int tweenfuzzone(const uint8_t* data, size_t size);
}

namespace fw::testing {
namespace {

void run(const std::string& bytes) {
    fw::tweenfuzzone(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::vector<std::string> seeds() {
    std::vector<std::string> out;
    const float odd[] = {0, 50, -1e30f, std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity()};
    for (int mode = 0; mode <= 7; ++mode)
        for (int target : {1, 2, 4, 9, 0, -1, -2, -49, -50, std::numeric_limits<int>::min()}) {
            // The body behind the id byte, with three values whatever the mode.
            std::string body = wire::write(wire::tween{mode, target}).substr(1);
            if (mode != 3) wire::write(body, wire::tweentime{mode == 2 ? 0 : 300});
            const size_t k = out.size();
            wire::write(body, wire::tweentriple{odd[(mode + k) % 5], odd[(mode + k + 1) % 5],
                                                odd[(mode + k + 2) % 5]});
            out.push_back(std::string(1, char(7 + mode * 30)) + body);
        }
    // Several bodies in one input.
    out.push_back(std::string(1, '\x20') + out[3].substr(1) + out[40].substr(1) + out[71].substr(1));
    return out;
}

class TweenFuzz : public ::testing::Test {
  protected:
    void SetUp() override { resetprocess(); }
    void TearDown() override { resetprocess(); }
};

// Mode bytes, the sign bytes of negative targets and the bytes that make
// floats huge, infinite or not numbers.
const char special[] = {0, 1, 3, 5, 6, 7, '\x7F', '\x80', '\xC0', '\xFF'};
const Mutator mutate{std::string_view(special, std::size(special)), 8, 17, 200};

TEST_F(TweenFuzz, SeedsTheirCutsAndMutationsRunOrAreRefused) {
    runmutations(seeds(), 13579, 1, 40, mutate, [](const std::string& s) { run(s); });
}

} // namespace
} // namespace fw::testing
