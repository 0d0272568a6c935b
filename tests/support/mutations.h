// Seeded, bounded mutations of byte strings for the mutation tests that drive
// a fuzz entry point in every build (the coverage-guided runs are the clang
// build's libFuzzer targets).
//
//   Mutator m{special, 12, 40, 5000};
//   runmutations(seeds, 20261215, 7, 1500, m, run);
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace fw::testing {

// One mutation of the kinds a reader splits and checks on: a byte of
// `special` put over or in front of a byte, a bit flipped, a piece removed
// or doubled, a run of one of `special` (now and then a long one), and, when
// `extra` is given, one more kind of the caller's own.
struct Mutator {
    std::string_view special; // bytes the reader treats apart
    size_t maxerase;          // the longest piece removed
    size_t maxdouble;         // the longest piece doubled
    size_t longrun;           // the length of a long run
    std::function<void(std::string&, size_t, std::mt19937&)> extra = {};

    void operator()(std::string& s, std::mt19937& rng) const {
        if (s.empty()) {
            s.push_back(special[rng() % special.size()]);
            return;
        }
        const size_t at = rng() % s.size();
        switch (rng() % (extra ? 7 : 6)) {
        case 0:
            s[at] = special[rng() % special.size()];
            break;
        case 1:
            s.insert(at, 1, special[rng() % special.size()]);
            break;
        case 2:
            s[at] ^= static_cast<char>(1 << (rng() % 8));
            break;
        case 3:
            s.erase(at, 1 + rng() % maxerase);
            break;
        case 4: {
            const size_t len = 1 + rng() % maxdouble;
            s.insert(at, s.substr(at, len));
            break;
        }
        case 5:
            s.insert(at, (rng() % 4 == 0 ? longrun : 1 + rng() % 30), special[rng() % special.size()]);
            break;
        default:
            extra(s, at, rng);
            break;
        }
    }
};

// With FW_FUZZ_SEEDS naming a folder, writes the seeds there as the first
// corpus of the libFuzzer target that the running test drives (its file is
// tests/fuzz/TARGET_test.cpp: FOLDER/TARGET/TEST-N) and gives true, so that
// tests/fuzz/run_fuzz.sh starts each target from the same messages, built
// from their declarations, as its mutation test. Gives false otherwise.
inline bool writeseeds(const std::vector<std::string>& seeds) {
    const char* folder = std::getenv("FW_FUZZ_SEEDS");
    if (folder == nullptr || *folder == 0) return false;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (test == nullptr) return false;
    std::string target = std::filesystem::path(test->file()).stem().string();
    const std::string_view suffix = "_test";
    if (target.size() > suffix.size() && target.ends_with(suffix)) target.resize(target.size() - suffix.size());
    const std::filesystem::path dir = std::filesystem::path(folder) / target;
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    for (size_t n = 0; n < seeds.size(); ++n)
        std::ofstream(dir / (std::string(test->name()) + "-" + std::to_string(n)), std::ios::binary) << seeds[n];
    return true;
}

// Runs each seed whole, cut short every `cutstep` bytes, and in `rounds`
// mutations of 1 to 6 steps each, all from one generator seeded `rngseed`;
// with FW_FUZZ_SEEDS set only writes the seeds (writeseeds).
inline void runmutations(const std::vector<std::string>& seeds, uint32_t rngseed, size_t cutstep, int rounds,
                         const Mutator& mutate, const std::function<void(const std::string&)>& run) {
    if (writeseeds(seeds)) return;
    std::mt19937 rng(rngseed);
    for (const std::string& seed : seeds) {
        run(seed);
        for (size_t cut = 0; cut < seed.size(); cut += cutstep) run(seed.substr(0, cut));
        for (int i = 0; i < rounds; ++i) {
            std::string s = seed;
            const int steps = 1 + static_cast<int>(rng() % 6);
            for (int k = 0; k < steps; ++k) mutate(s, rng);
            run(s);
        }
    }
}

} // namespace fw::testing
