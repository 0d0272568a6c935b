// The server browser's fuzz target driven without libFuzzer: answers of
// every kind, lists from the master, list files and caches, and seeded
// mutations of them, bounded and deterministic, so every build runs it;
// the coverage-guided run is the clang build's browser_fuzz.
#include "app/reset.h"
#include "support/mutations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

int browserfuzzinput(const uint8_t* data, size_t size);

namespace fw::testing {
namespace {

int run(const std::string& bytes) {
    return browserfuzzinput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::string le32(uint32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i) s.push_back(char(v >> (8 * i)));
    return s;
}

std::vector<std::string> seeds() {
    // Answers: a ping, a whole information answer (long name, 40 slots,
    // game mode), a cut one, a LAN one and the player lists.
    std::string info = "\xFB\x01";
    info.push_back('\x37');
    info.push_back(char(100));
    info.append(100, 'n');
    info.append("\x04" "de_x");
    info.append("\x05\x28\x02\x09");
    const std::string ping = std::string(1, '\xFA').append(le32(500000 - 20));
    const std::string cut = std::string("\xFB\x01\x10\x05" "ab", 6);
    const std::string players = std::string("\xFB\x05\x02\x01\x03" "Ann\x01", 9) + le32(5) + le32(2) +
                                std::string("\x04\x03" "Bob\x02", 6) + le32(1) + le32(0);
    std::string answers(1, '\x00');
    for (const std::string& a : {ping, info, cut, ping + info, players, std::string("\xFB\x03", 2)}) {
        answers.push_back(char(a.size()));
        answers.append(a);
    }
    // The master's list: good, unreachable and more than announced.
    std::string list = "\x01";
    list.append("\x05\x00", 2);
    for (uint32_t ip : {0x0A000001u, 0u, 0xFFFFFFFFu, 0xE0000001u, 0x0A000001u}) list += le32(ip) + "\x63\x90";
    list.append("\x0a", 1);
    // A favourites file with every kind of line, and a cache.
    const std::string favs = "\x02// Ferrowind Favorites List\r\n10.0.0.1:36963\r\nno colon\r\n//x:1\r\n"
                             "10.0.0.1:36963\nbad.ip:5\r\n10.0.0.2:99999\r\n\r\n10.0.0.3:7";
    std::string cache = "\x03// Serverlist cached on x\r\n";
    for (uint32_t ip : {0x0A000001u, 0u, 0x0A000002u}) cache += le32(ip) + "\x63\x90";
    cache.append("\x01\x02", 2);
    return {answers, list, favs, cache};
}

const char special[] = {'\x00', '\x01', '\x02', '\x05', '\x0a', '\x0d', '\x20', '\x3a',
                        '\x2e', '\x2f', '\x7f', '\x80', '\xfa', '\xfb', '\xfe', '\xff'};
const Mutator mutate{std::string_view(special, std::size(special)), 6, 24, 300};

class BrowserFuzz : public ::testing::Test {
  protected:
    void SetUp() override { resetprocess(); }
    void TearDown() override { resetprocess(); }
};

TEST_F(BrowserFuzz, EveryReaderAndItsMutationsStayWithinBounds) {
    runmutations(seeds(), 20261217, 16, 60, mutate, [](const std::string& s) { run(s); });
    SUCCEED();
}

} // namespace
} // namespace fw::testing
