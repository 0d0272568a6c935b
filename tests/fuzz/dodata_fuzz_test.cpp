// The object message fuzz target driven without libFuzzer: well-formed runs
// of every message and kind, then seeded mutations of them. Bounded and
// deterministic, so every build runs it.
#include "app/reset.h"
#include "net/packet.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace fw {
int dodatafuzzone(const uint8_t* data, size_t size);
}

namespace fw::testing {
namespace {

void run(const std::string& bytes) {
    fw::dodatafuzzone(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::vector<std::string> seeds() {
    std::vector<std::string> out;
    // Message 36 of every kind for every object, with its fields.
    for (int id = 1; id <= 22; ++id)
        for (int kind = 0; kind <= 10; ++kind) {
            Tudp_p m;
            m.wbyte(0);
            m.wshort(id);
            m.wbyte(kind);
            m.wbyte(kind == 4 ? 11 : 3);
            m.wshort(65535);
            m.wshort(0xFFA6);
            m.wfloat(kind == 3 ? 1e30f : 0.5f);
            out.push_back(m.d);
        }
    Tudp_p s; // a removal, a health, a spawn of a laser mine and an NPC
    s.wbyte(1);
    s.wshort(20);
    s.wbyte(2);
    s.wshort(8);
    s.wbyte(150);
    s.wbyte(3);
    s.wshort(30);
    s.wbyte(21);
    s.wshort(64);
    s.wshort(64);
    s.wfloat(3);
    s.wbyte(1);
    s.wbyte(9);
    s.wbyte(1);
    s.wbyte(3);
    s.wshort(31);
    s.wbyte(30);
    s.wshort(100);
    s.wshort(100);
    s.wfloat(90);
    s.wbyte(0);
    s.wbyte(0);
    s.wbyte(2);
    out.push_back(s.d);
    return out;
}

class DoDataFuzz : public ::testing::Test {
  protected:
    void SetUp() override { resetprocess(); }
    void TearDown() override { resetprocess(); }
};

TEST_F(DoDataFuzz, SeedsAndTheirCutsApply) {
    for (const std::string& s : seeds()) {
        run(s);
        for (size_t n = 0; n < s.size(); ++n) run(s.substr(0, n));
    }
    run("");
}

TEST_F(DoDataFuzz, SeededMutationsApply) {
    const auto base = seeds();
    std::mt19937 rng(13579);
    for (int i = 0; i < 3000; ++i) {
        std::string s = base[rng() % base.size()];
        if (rng() % 3 == 0) s += base[rng() % base.size()];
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
