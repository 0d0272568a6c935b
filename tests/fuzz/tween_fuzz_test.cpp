// The tween fuzz target driven without libFuzzer: a body of every mode for
// images, a building, missing ids and HUD slots, then seeded mutations of
// them. Bounded and deterministic, so every build runs it; the
// coverage-guided run lives in run_fuzz.sh.
#include "app/reset.h"
#include "net/packet.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>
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
            Tudp_p p;
            p.wbyte(mode);
            p.wint(target);
            if (mode != 3) p.wint(mode == 2 ? 0 : 300);
            for (int k = 0; k < 3; ++k) p.wfloat(odd[(mode + k + out.size()) % 5]);
            out.push_back(std::string(1, char(7 + mode * 30)) + p.d);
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

TEST_F(TweenFuzz, SeedsAndTheirCutsRunOrAreRefused) {
    for (const std::string& s : seeds())
        for (size_t n = 0; n <= s.size(); ++n) run(s.substr(0, n));
}

TEST_F(TweenFuzz, SeededMutationsRunOrAreRefused) {
    const auto base = seeds();
    std::mt19937 rng(13579);
    for (int i = 0; i < 3000; ++i) {
        std::string s = base[rng() % base.size()];
        const int n = 1 + static_cast<int>(rng() % 4);
        for (int k = 0; k < n && !s.empty(); ++k) {
            switch (rng() % 4) {
            case 0:
                s[rng() % s.size()] ^= static_cast<char>(1 << (rng() % 8));
                break;
            case 1:
                s[rng() % s.size()] = static_cast<char>(rng() & 0xFF);
                break;
            case 2:
                s.resize(rng() % s.size());
                break;
            default:
                s.insert(rng() % s.size(), 1, static_cast<char>(rng() & 0xFF));
                break;
            }
        }
        run(s);
    }
}

} // namespace
} // namespace fw::testing
