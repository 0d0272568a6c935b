// The menu receive loop's fuzz target driven without libFuzzer: what a
// server writes at each join step (the answers, the settings, join data of
// every kind, the final mark, transfer data and logos), the browser's and
// master server's answers, and seeded mutations of them, bounded and
// deterministic, so every build runs it; the coverage-guided run is the
// clang build's netmenu_fuzz.
#include "app/reset.h"
#include "online/masterwire.h"
#include "support/joinserver.h"
#include "support/mutations.h"
#include "support/netfixture.h"
#include "wire/packet.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

int netmenufuzzinput(const uint8_t* data, size_t size);

namespace fw::testing {
namespace {

using namespace joinwire;

int run(const std::string& bytes) {
    return netmenufuzzinput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// A recorded join with the stand-in server, datagrams whole as the tests'
// proxy records them.
std::string recordedjoin() {
    std::ifstream in(FW_SOURCE_DIR "/tests/data/fuzz/netmenu/standin_join.bin", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Senders of the input's records.
constexpr int server = 0, browsed = 1, lan = 2, master = 3;

struct record {
    int from;
    std::string body;
};

// An input: the stage byte, then each record.
std::string input(int stage, const std::vector<record>& records) {
    std::string s(1, static_cast<char>(stage));
    for (const record& r : records) {
        s += static_cast<char>(r.from);
        s += static_cast<char>(r.body.size());
        s += r.body;
    }
    return s;
}

std::vector<record> fromserver(const std::vector<std::string>& messages) {
    std::vector<record> out;
    for (const std::string& m : messages) out.push_back({server, m});
    return out;
}

const float nan = std::numeric_limits<float>::quiet_NaN();

// The join data of a small game, kinds 1 to 8 and the final mark, as the
// server sends it to the joining player 3.
std::vector<std::string> joindata() {
    player me;
    me.id = 3;
    me.name = "me";
    me.weapon = 30;
    player other;
    other.id = 5;
    other.team = 2;
    other.rot = 65000;
    object wall;
    wall.id = 2;
    wall.type = 1;
    object img;
    img.id = 9;
    img.type = 40;
    image im;
    im.id = 9;
    // A tween record is the tween message's fields behind its id.
    const std::string tween =
        writewith(msgs::tween{0, 9}, msgs::tweentime{500}, msgs::tweenpair{1, 2}).substr(1);
    return {
        data(1, std::vector<player>{me, other}),
        data(1, 0),
        data(2, std::vector<hostage>{hostage{}}),
        data(2, 0),
        data(3, std::vector<item>{item{}, item{2, 31, 4, 4, 7, 0}}),
        data(3, 0),
        data(4, std::vector<entity>{entity{2, 2, 1}}),
        data(4, 0),
        data(5, std::vector<object>{wall, img}),
        data(5, 0),
        data(6, std::vector<projectile>{projectile{}}),
        data(6, 0),
        data(7, std::vector<image>{im}),
        data(7, 0),
        data(8, 1, tween),
        data(8, 0),
        final(),
    };
}

// Transfer data as a server sends it: the offer, a file in chunks.
std::vector<std::string> transfers() {
    const auto transfer = [](int kind, const auto&... fields) {
        return step(msgs::joinstep_transfer, msgs::transfer{kind}, fields...);
    };
    const std::string offer =
        transfer(msgs::transfer_offer, msgs::transfernames{2}, msgs::transfername{"maps/dm_fuzz.map"},
                 msgs::transfername{"gfx/tiles/fuzz.png"});
    const std::string end = transfer(msgs::transfer_offer, msgs::transfernames{0});
    const std::string packed = compressbytes(std::string(40, 'x'));
    const std::string first =
        transfer(msgs::transfer_start,
                 msgs::transferstart{"maps/dm_fuzz.map", static_cast<int>(packed.size()), 10}) +
        packed.substr(0, 10);
    const std::string last =
        transfer(msgs::transfer_last,
                 msgs::transferpart{"maps/dm_fuzz.map", static_cast<int>(packed.size() - 10)}) +
        packed.substr(10);
    return {offer, end, first, last, accepted(3, "dm_fuzz")};
}

// Logos: the server asks for ours, and passes on another player's.
std::vector<std::string> logos() {
    const std::string bank = compressbytes(std::string(1024, '\x80'));
    return {msgs::write(msgs::spray{0, 1}),
            msgs::write(msgs::spray{5, 2}) + msgs::write(msgs::spraylogo{bank})};
}

std::vector<std::string> seeds() {
    std::vector<std::string> out;
    settingsrecord s;
    s.map = "dm_fuzz";
    s.bombseconds = 44;
    out.push_back(input(0, fromserver({ready(), accepted(3, "dm_fuzz"), refused(4, "why"), refused(8)})));
    out.push_back(input(1, fromserver({decision(0), decision(13), decision(11)})));
    out.push_back(input(2, fromserver({settings(s)})));
    out.push_back(input(2, fromserver({settingsrefused(21), settings(s)})));
    out.push_back(input(3, fromserver(joindata())));
    out.push_back(input(4 + 21 * 2, fromserver(joindata())));
    out.push_back(input(5, fromserver({final(), final("NAK")})));
    out.push_back(input(6, fromserver(transfers())));
    out.push_back(input(3, fromserver(logos())));
    image bad;
    bad.alpha = nan;
    bad.path = "../up.png";
    out.push_back(input(3 + 7, fromserver({data(1, std::vector<player>{player{3}}), data(1, 0), data(2, 0),
                                           data(3, 0), data(4, 0), data(5, std::vector<object>{object{}}),
                                           data(5, 0), data(6, 0), data(7, std::vector<image>{bad})})));
    info i;
    info l;
    l.kind = 2;
    std::string scores = msgs::write(msgs::info{msgs::info_playerdetails}) + msgs::write(msgs::infocount{2});
    for (int id : {1, 7}) msgs::write(scores, msgs::infoplayer{id, "p", id % 3, 5, 2});
    out.push_back(
        input(0, {{browsed, pinganswer(1999900)},
                  {browsed, infoanswer(i)},
                  {lan, infoanswer(l)},
                  {browsed, scores},
                  {browsed, msgs::write(msgs::info{msgs::info_players}) + msgs::write(msgs::infocount{1}) +
                                msgs::write(msgs::infoname{"Ann"})}}));
    namespace mw = online::master;
    using online::mastermsg;
    const auto entry = [](mastermsg id, int result) {
        return wire::write(mw::head{online::id(id)}) + wire::write(mw::entryresult{result});
    };
    out.push_back(input(0, {{master, wire::write(mw::ping{1999000})},
                            {master, wire::write(mw::loginresult{0})},
                            {master, wire::write(mw::loginresult{77})},
                            {master, wire::write(mw::usernamed{3, "bob"})},
                            {master, wire::write(mw::playing{1}) + wire::write(mw::where{5, 6})},
                            {master, entry(mastermsg::remove, 1)},
                            {master, entry(mastermsg::entryport, 1)},
                            {server, msgs::write(msgs::ping{5})},
                            {server, msgs::write(msgs::fire{0})}}));
    out.push_back('\x80' + recordedjoin());
    return out;
}

const char special[] = {'\0',   '\x01', '\x02', '\x03', '\x04', '\x05', '\x06', '\x07', '\x08', '\x0B',
                        '\x0D', '\x13', '\x1C', '\x20', '\x32', '\x7F', '\x80', '\xC8', '\xF0', '\xF2',
                        '\xF3', '\xF9', '\xFA', '\xFB', '\xFC', '\xFF'};
const Mutator mutate{std::string_view(special, std::size(special)), 6, 24, 250};

class MenuLoopFuzz : public ::testing::Test {
  protected:
    void SetUp() override { resetprocess(); }
    void TearDown() override { resetprocess(); }
};

TEST_F(MenuLoopFuzz, TheSeedsGoAllTheWay) {
    // The whole join data and the recorded session end in the game.
    EXPECT_EQ(run(input(3, fromserver(joindata()))), 1);
    const std::string session = recordedjoin();
    ASSERT_FALSE(session.empty());
    EXPECT_EQ(run('\x80' + session), 1);
    EXPECT_EQ(run(input(0, fromserver({ready(), accepted(3, "dm_fuzz"), decision(0)}))), 0);
}

TEST_F(MenuLoopFuzz, WhatAServerWritesAndItsMutationsLeaveTheJoinSound) {
    runmutations(seeds(), 20261215, 24, 12, mutate, [](const std::string& s) { run(s); });
    SUCCEED();
}

} // namespace
} // namespace fw::testing
