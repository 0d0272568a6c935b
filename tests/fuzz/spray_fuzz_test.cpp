// The spray bank fuzz target driven without libFuzzer: well-formed logos and
// near misses, then seeded mutations of them. Bounded and deterministic, so
// every build runs it; the coverage-guided run lives in run_spray_fuzz.sh.
#include "app/reset.h"
#include "base/codec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace fw {
int sprayfuzzone(const uint8_t* data, size_t size);
}

namespace fw::testing {
namespace {

void run(const std::string& bytes) {
    fw::sprayfuzzone(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::vector<std::string> seeds() {
    std::vector<std::string> out;
    std::string logo(1024, '\0');
    for (size_t i = 0; i < logo.size(); ++i) logo[i] = static_cast<char>(i * 7);
    for (size_t n : {size_t(0), size_t(1), size_t(1023), size_t(1024), size_t(1025), size_t(5000)}) {
        std::string grey = logo;
        grey.resize(n, 'g');
        out.push_back(std::string(1, '\x01') + grey);                // compressed by the target
        out.push_back(std::string(1, '\x00').append(compressbytes(grey))); // as a peer sent it
    }
    return out;
}

class SprayFuzz : public ::testing::Test {
  protected:
    void SetUp() override { resetprocess(); }
    void TearDown() override { resetprocess(); }
};

TEST_F(SprayFuzz, SeedsAndEveryWayOfSpoilingThemRebuildOrAreRefused) {
    for (const std::string& s : seeds()) {
        // Every header spoiling and cut of the first byte, keeping its kind.
        for (int mode = 0; mode < 256; mode += 2) {
            std::string t = s;
            t[0] = static_cast<char>(mode | (s[0] & 1));
            run(t);
        }
        for (size_t n = 0; n < s.size(); n += 1 + n / 8) run(s.substr(0, n));
    }
    run("");
}

TEST_F(SprayFuzz, SeededMutationsRebuildOrAreRefused) {
    const auto base = seeds();
    std::mt19937 rng(24681);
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
