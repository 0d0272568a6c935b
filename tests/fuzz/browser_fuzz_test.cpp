// The server browser's fuzz target driven without libFuzzer: answers of
// every kind, lists from the master, list files and caches, and seeded
// mutations of them, bounded and deterministic, so every build runs it;
// the coverage-guided run is the clang build's browser_fuzz.
#include "app/reset.h"
#include "online/masterwire.h"
#include "support/mutations.h"
#include "wire/messages.h"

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
    // game mode), one whose name is cut short, the detailed player list and
    // the additional information.
    const int flags = wire::infoflag_password | wire::infoflag_usersonly | wire::infoflag_fog |
                      wire::infoflag_samebuild | wire::infoflag_gamemode;
    std::string info = wire::write(wire::info{wire::info_browser});
    wire::write(info, wire::infoserver{flags, std::string(100, 'n')});
    wire::write(info, wire::infomap{"de_x"});
    wire::write(info, wire::infoslots{5, 40});
    wire::write(info, wire::infomode{2});
    wire::write(info, wire::infobots{9});
    const std::string ping = wire::write(wire::serverlistping{500000 - 20});
    std::string cut = wire::write(wire::info{wire::info_browser}) +
                      wire::write(wire::infoserver{wire::infoflag_samebuild, "abcde"});
    cut.resize(cut.size() - 3);
    std::string players = wire::write(wire::info{wire::info_playerdetails}) + wire::write(wire::infocount{2});
    wire::write(players, wire::infoplayer{1, "Ann", 1, 5, 2});
    wire::write(players, wire::infoplayer{4, "Bob", 2, 1, 0});
    const std::string additional = wire::write(wire::info{wire::info_additional});
    std::string answers(1, '\x00');
    for (const std::string& a : {ping, info, cut, ping + info, players, additional}) {
        answers.push_back(char(a.size()));
        answers.append(a);
    }
    // The master's list: good, unreachable and more than announced.
    // The id is the dispatch's, so it is left out; a stray byte ends it.
    std::string list = "\x01" + wire::write(online::master::serverlist{5}).substr(1);
    for (uint32_t ip : {0x0A000001u, 0u, 0xFFFFFFFFu, 0xE0000001u, 0x0A000001u})
        wire::write(list, online::master::where{ip, 36963});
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
