// Seeded, bounded mutations of byte strings for the mutation tests that drive
// a fuzz entry point in every build (the coverage-guided runs are the clang
// build's libFuzzer targets).
//
//   Mutator m{special, 12, 40, 5000};
//   runmutations(seeds, 20261215, 7, 1500, m, run);
#pragma once

#include <cstddef>
#include <cstdint>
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

// Runs each seed whole, cut short every `cutstep` bytes, and in `rounds`
// mutations of 1 to 6 steps each, all from one generator seeded `rngseed`.
inline void runmutations(const std::vector<std::string>& seeds, uint32_t rngseed, size_t cutstep, int rounds,
                         const Mutator& mutate, const std::function<void(const std::string&)>& run) {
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
