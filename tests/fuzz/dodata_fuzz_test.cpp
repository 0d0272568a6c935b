// The object message fuzz target driven without libFuzzer: well-formed runs
// of every message and kind, their cuts, then seeded mutations of them. Bounded and
// deterministic, so every build runs it.
#include "app/reset.h"
#include "support/mutations.h"
#include "wire/messages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <random>
#include <string_view>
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
    // A message behind its selector byte in place of its id byte.
    const auto selected = [](char selector, const std::string& message) {
        return selector + message.substr(1);
    };
    // Message 36 of every kind, and of one kind too many, for every object,
    // with fields at the edges of what each kind takes: a player byte of 3,
    // a position off the map, a rotation beyond a float's turns, an upgrade
    // to type 11, a negative angle, the VIP's side, an attack's last mode.
    const std::string fields[] = {
        wire::write(wire::objtarget{3}),
        "",
        wire::write(wire::objposition{65535, 0xFFA6}),
        wire::write(wire::objrotation{1e30f}),
        wire::write(wire::objupgrade{11}),
        "",
        "",
        wire::write(wire::objstep{3, 65535, -90}),
        wire::write(wire::objteam{3}),
        wire::write(wire::objattack{3, 255}),
        wire::write(wire::objposition{3, 0xFFA6}),
    };
    for (int id = 1; id <= 22; ++id)
        for (int kind = 0; kind <= 10; ++kind)
            out.push_back(selected(0, wire::write(wire::dynobjmode{id, kind})) + fields[kind]);
    // A removal, a health, a spawn of a laser mine and an NPC.
    out.push_back(selected(1, wire::write(wire::dynobjremove{20})) +
                  selected(2, wire::write(wire::dynobjhealth{8, 150})) +
                  selected(3, wire::write(wire::dospawn{30, 21, 64, 64, 3, 1, 9, 1})) +
                  selected(3, wire::write(wire::dospawn{31, 30, 100, 100, 90, 0, 0, 2})));
    return out;
}

class DoDataFuzz : public ::testing::Test {
  protected:
    void SetUp() override { resetprocess(); }
    void TearDown() override { resetprocess(); }
};

// The message selectors, kinds, ids of objects and of none, and the bytes
// that end up as teams, types and float exponents.
const char special[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 21, 30, 40, 49, 127, '\x80', '\xFF'};

TEST_F(DoDataFuzz, SeedsTheirCutsAndMutationsApply) {
    const auto base = seeds();
    // The extra kind of mutation: another whole message behind this one.
    const Mutator mutate{std::string_view(special, std::size(special)), 8, 24, 300,
                         [&base](std::string& s, size_t, std::mt19937& rng) { s += base[rng() % base.size()]; }};
    run("");
    runmutations(base, 20261215, 1, 12, mutate, [](const std::string& s) { run(s); });
}

} // namespace
} // namespace fw::testing
