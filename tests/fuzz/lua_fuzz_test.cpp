// The script API fuzz target driven without libFuzzer: every function with
// every argument value in the first and the second place, cut short and in
// seeded mutations. Bounded and deterministic, so every build runs it; the
// coverage-guided run lives in run_fuzz.sh.
#include "app/reset.h"
#include "script/luafns.h"
#include "support/mutations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace fw {
int luafuzzone(const uint8_t* data, size_t size);
}

namespace fw::testing {
namespace {

void run(const std::string& bytes) {
    fw::luafuzzone(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// The argument bytes run over every value the target knows (fewer than 64),
// each function taking them as its first and its second argument, with a
// third and fourth that change along.
std::vector<std::string> seeds() {
    std::vector<std::string> out;
    for (int f = 0; f < luafunctioncount; ++f)
        for (int half = 0; half < 2; ++half) {
            std::string s;
            for (int k = half * 32; k < half * 32 + 32; ++k) {
                s += char(f);
                s += char(4);
                s += char(k);
                s += char((k * 7 + f) % 64);
                s += char((k * 13 + 5) % 64);
                s += char((k + f) % 64);
            }
            out.push_back(s);
        }
    return out;
}

class LuaFuzz : public ::testing::Test {
  protected:
    void SetUp() override { resetprocess(); }
    void TearDown() override { resetprocess(); }
};

// Function and count bytes, and argument bytes of numbers, texts and tables.
const char special[] = {0, 1, 2, 3, 4, 18, 23, 28, 29, 35, 48, 59, 60, 61, 62, 63};
const Mutator mutate{std::string_view(special, sizeof special), 12, 24, 64};

TEST_F(LuaFuzz, EveryFunctionWithEveryArgumentAndMutationsRunOrRaise) {
    runmutations(seeds(), 24680, 97, 4, mutate, [](const std::string& s) { run(s); });
}

} // namespace
} // namespace fw::testing
