// The game receive loop's fuzz target driven without libFuzzer: every game
// and server message as its own sender writes it, to the host from a joined
// player and to a client from the server, the proxy's recording of a session
// with the real server read by both sides, and seeded mutations of them,
// bounded and deterministic, so every build runs it; the coverage-guided run
// is the clang build's netgame_fuzz.
#include "app/reset.h"
#include "game/dynobj.h"
#include "online/masterwire.h"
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

// The target lives in netgame_fuzz.cpp at global scope, so it is declared here before fw::testing
// opens; inside the namespace it would name a different function and fail to link. It builds a new
// game from the first byte of the input, feeds the rest in as datagrams and returns 0 in every
// case, so its result says nothing about the outcome.
int netgamefuzzinput(const uint8_t* data, size_t size);

namespace fw::testing {
namespace {

// Nothing is returned or expected here: when a check in the target fails, it prints the reason to
// stdout and aborts. A bad input therefore ends the whole test program instead of marking one test
// as failed.
void run(const std::string& bytes) {
    netgamefuzzinput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// An input: the role (0 the host, 1 a client), then each message as one
// record from sender 0 (a remote player to the host, the server to a client).
std::string input(int role, const std::vector<std::string>& messages, int from = 0) {
    // Roles 0 and 1 both leave bit 1 of this byte clear, which selects the format with a one-byte
    // length. The records built below fit only that format; role 2 or 3 would have them read as a
    // recording.
    std::string s(1, static_cast<char>(role));
    for (const std::string& m : messages) {
        s += static_cast<char>(from);
        // One byte holds the length, so a message must stay within 255 bytes. One of 300 bytes
        // would be written as 44, and its other 256 bytes would be read as further records.
        s += static_cast<char>(m.size());
        s += m;
    }
    return s;
}

// After each pass the target requires a finite position and rotation for every player. This value
// goes into the rotation of a walk message in both lists, so a handler that stored it unchecked
// would stop the run.
const float nan = std::numeric_limits<float>::quiet_NaN();
const float inf = std::numeric_limits<float>::infinity();

// What a client sends the host.
std::vector<std::string> requests() {
    // Each element becomes one datagram, so a message and the part that follows it are joined with
    // + to arrive together. Sender 0 is player 2 on the host, who starts with items 30 and 2 and
    // money 1600, so selecting or dropping 30 names something he carries. The leave requests stand
    // last so that, when the list is played as one session, the others come before the player asks
    // to go.
    return {
        msgs::write(msgs::fireask{}),
        msgs::write(msgs::attack2ask{1}),
        msgs::write(msgs::selectweaponask{30, 0}),
        msgs::write(msgs::posask<msgs::msg::posrun>{120, 140}),
        msgs::write(msgs::posask<msgs::msg::poswalk>{121, 141}),
        msgs::write(msgs::rotask{90}),
        msgs::write(msgs::posrotask<msgs::msg::posrotrun>{122, 142, 45}),
        msgs::write(msgs::posrotask<msgs::msg::posrotwalk>{123, 143, nan}),
        msgs::write(msgs::reloadask{1}),
        msgs::write(msgs::killask{}),
        msgs::write(msgs::teamask{2, 3}),
        msgs::write(msgs::buyask{32, 0}),
        msgs::write(msgs::dropask{30, 12, 60, 0}),
        msgs::write(msgs::useask{1, 0, 100, 100}),
        msgs::write(msgs::projectileask{51, 120, 140, inf, 200}),
        msgs::write(msgs::sprayask{0}) + msgs::write(msgs::sprayat{100, 100, 3}),
        msgs::write(msgs::processask{1}),
        msgs::write(msgs::specposask{320, 240}),
        msgs::write(msgs::buildask{7, 3, 3, 0, 90}),
        msgs::write(msgs::respawnrequestask{}),
        msgs::write(msgs::voteask{1, "2"}),
        msgs::write(msgs::moverunask{130, 126}),
        msgs::write(msgs::movewalkask{129, 127}),
        msgs::write(msgs::moverundirask{130, 126, 32768}),
        msgs::write(msgs::movewalkdirask{128, 128, 90}),
        msgs::write(msgs::portalfireask{1, 200, 200}),
        msgs::write(msgs::clientdata{0}) + msgs::write(msgs::clientdatashort{320, 240}),
        msgs::write(msgs::weaponimpulseask{89}),
        msgs::write(msgs::flashlightask{1}),
        msgs::write(msgs::luamenuask{2, "Menu", 1}),
        msgs::write(msgs::rconcheckask{"pw"}),
        msgs::write(msgs::changenameask{"new name"}),
        msgs::write(msgs::changemapask{}),
        msgs::write(msgs::chatask{1, "hello"}),
        msgs::write(msgs::rcon{"pw", "map dm_yard"}),
        msgs::write(msgs::publicrcon{"pw", "status"}),
        msgs::write(msgs::netcon{"a line"}),
        msgs::write(msgs::ping{999000}),
        msgs::write(msgs::serverlistping{12345}),
        infoquestion(msgs::info_browser, 120),
        infoquestion(msgs::info_players),
        infoquestion(msgs::info_playerdetails),
        msgs::write(msgs::leaveask{0}),
        msgs::write(msgs::leaveask{16}) + msgs::write(msgs::leavetext{"why"}),
    };
}

// What the server sends a client.
std::vector<std::string> broadcasts() {
    // The ids refer to the target's game, which holds players 1 to 6, with 1 as the local player.
    // Some are meant not to match: 33 lies above the highest valid id, 32, and 7 is free until
    // playerjoins. Order matters when the list runs as one session: leave{1, 4}, which carries the
    // local player's id, comes after everything else.
    return {
        msgs::write(msgs::fire{2}),
        msgs::write(msgs::attack2{2, 1}),
        msgs::write(msgs::selectweapon{2, 30, 0}),
        msgs::write(msgs::pos<msgs::msg::posrun>{2, 120, 140}),
        msgs::write(msgs::pos<msgs::msg::poswalk>{3, 121, 141}),
        msgs::write(msgs::rot{2, -45}),
        msgs::write(msgs::posrot<msgs::msg::posrotrun>{2, 122, 142, 45}),
        msgs::write(msgs::posrot<msgs::msg::posrotwalk>{33, 123, 143, nan}),
        msgs::write(msgs::setpos{2, 200, 200}),
        msgs::write(msgs::reload{2, 1}),
        msgs::write(msgs::damage{2, 3, 50, 20}),
        msgs::write(msgs::kill{2, 3, 30, 100, 100}),
        msgs::write(msgs::team{2, 1, 2}),
        msgs::write(msgs::spawn{2}) + msgs::write(msgs::spawnplace{150, 150, 30, 0, 800, 2}) +
            msgs::write(msgs::givenitem{2}) + msgs::write(msgs::givenitem{30}),
        msgs::write(msgs::roundstart{2}) + msgs::write(msgs::roundplayers{1}) +
            msgs::write(msgs::roundplayer{1, 80, 80, 0, 30, 0, 0}) + msgs::write(msgs::roundmoney{800}) +
            msgs::write(msgs::givenitems{1}) + msgs::write(msgs::givenitem{51}),
        msgs::write(msgs::buy{2, 32, 700, 0}),
        msgs::write(msgs::drop{2, 30, 12, 60, 0, 7, 3, 3, 2}),
        msgs::write(msgs::collect{2, 1, 31, 10, 20, 0}),
        msgs::write(msgs::use{2, 1, 0, 100, 100}),
        msgs::write(msgs::projectile{2, 51, 120, 140, 90, 200}),
        msgs::write(msgs::spray{2, 0}) + msgs::write(msgs::sprayat{100, 100, 3}),
        msgs::write(msgs::hostage{1, 1, 5, 5}),
        msgs::write(msgs::process{2, 3}) + msgs::write(msgs::processplant{4, 4, 9, 35}),
        msgs::write(msgs::entityevent{3, 3, 1}),
        msgs::write(msgs::spawnitem{31, 20, 4, 4}),
        msgs::write(msgs::build{2, 1, 7, 4, 4, 0, 90, 300, 9}),
        msgs::write(msgs::dynobjremove{1}),
        msgs::write(msgs::dynobjmode{1, dodata_target}) + msgs::write(msgs::objtarget{1}),
        msgs::write(msgs::dynobjhealth{1, 150}),
        msgs::write(msgs::dynobjdata{0x0201, 3}),
        msgs::write(msgs::killdropped{1}),
        msgs::write(msgs::killprojectile{1, 2}),
        msgs::write(msgs::playerdata{2, 1, 500}),
        msgs::write(msgs::vote{1, "2"}),
        msgs::write(msgs::moverun{2, 130, 126}),
        msgs::write(msgs::moverundir{2, 130, 126, 90}),
        msgs::write(msgs::fx{1, 100, 100, 2, 0}),
        msgs::write(msgs::fx{200, 1, 2, 3, 4}) + msgs::write(msgs::fxcolour{255, 0, 0}) +
            msgs::write(msgs::fxtext{"text"}),
        msgs::write(msgs::dospawn{40, 7, 96, 96, 0, 0, 1, 2}),
        msgs::write(msgs::portalfire{2, 1, 200, 200}),
        msgs::write(msgs::dynamicimage{0}) +
            msgs::write(msgs::imagenew{"gfx/sprites/flare1.bmp", 1, 0, 0, 1, 0}),
        msgs::write(msgs::groundprojectile{2, 52, 3, 100, 100, 5000}),
        msgs::write(msgs::clientdata{1}),
        cutshort(msgs::write(msgs::tween{0, 1}), 2),
        msgs::write(msgs::killprojectile2{1, 2}),
        msgs::write(msgs::weaponimpulse{2, 89}),
        msgs::write(msgs::flashlight{2, 1}),
        msgs::write(msgs::hudtxt{3, "hud", 10, 20, 1}),
        msgs::write(msgs::luamenu{0, "Title,One,Two", 255}),
        msgs::write(msgs::rconcheck{"pw", 1}),
        msgs::write(msgs::changesettings{7}) + msgs::write(msgs::settingnumber{200}),
        msgs::write(msgs::changesettings{1}) + msgs::write(msgs::settingtext{"a server"}),
        msgs::write(msgs::changename{2, "renamed"}),
        msgs::write(msgs::changemap{}),
        msgs::write(msgs::chat{0, 1, "server says"}),
        msgs::write(msgs::rcon{"\x01", "output"}),
        msgs::write(msgs::publicrcon{"\x01", "output"}),
        msgs::write(msgs::pinglist{3}) + msgs::write(msgs::pingentry{1, 65535}) +
            msgs::write(msgs::pingentry{2, 70}) + msgs::write(msgs::pingentry{6, 65534}),
        msgs::write(msgs::playerjoins{7, "newcomer", "logo"}),
        msgs::write(msgs::ping{123456}),
        msgs::write(msgs::leave{3, 2}),
        msgs::write(msgs::leave{1, 4}),
    };
}

std::vector<std::string> seeds() {
    std::vector<std::string> out;
    // With one message per input, each is handled in a newly built game, so its result cannot hang
    // on what an earlier message left behind. The whole sessions below cover the opposite case,
    // where state carries over.
    for (const std::string& m : requests()) out.push_back(input(0, {m}));
    for (const std::string& m : broadcasts()) out.push_back(input(1, {m}));
    // Whole sessions: every request in one run, every broadcast in one run,
    // the same from a stranger, and the master server's replies.
    out.push_back(input(0, requests()));
    out.push_back(input(1, broadcasts()));
    // Sender 4 has port 45000, which belongs to none of the joined players (40002 to 40005), so
    // the same requests arrive from an address the host has no player for.
    out.push_back(input(0, requests(), 4));
    // Sender 5 uses port 47000, the one the target sets as vorxport. The last entry is an ordinary
    // game message, sent from the master server's address instead of the game server's.
    out.push_back(input(1,
                        {wire::write(online::master::ping{1}), wire::write(online::master::loginresult{5}),
                         wire::write(online::master::usernamed{3, "bob"}),
                         cutshort(msgs::write(msgs::projectile{1}), 11),
                         cutshort(msgs::write(msgs::hostage{1}), 5), msgs::write(msgs::fire{2})},
                        5));
    // A recorded session (queries and remote control), datagrams whole.
    std::ifstream recorded(FW_SOURCE_DIR "/tests/data/fuzz/netgame/serverprocess.bin", std::ios::binary);
    const std::string session{std::istreambuf_iterator<char>(recorded), std::istreambuf_iterator<char>()};
    // ASSERT_FALSE cannot be used in a function that returns a value. After a failure here the run
    // goes on, and the two inputs below shrink to their role byte alone.
    EXPECT_FALSE(session.empty());
    // The same recording serves both sides because the target leaves out what its own side sent.
    // Role 2 is the host and skips direction 1, taking direction 0 as coming from port 40002; role
    // 3 is a client and skips direction 0, taking direction 1 as coming from the server's port
    // 36963.
    out.push_back('\x02' + session);
    out.push_back('\x03' + session);
    return out;
}

const char special[] = {'\0',   '\x01', '\x02', '\x03', '\x04', '\x07', '\x0D', '\x13', '\x20', '\x21',
                        '\x30', '\x39', '\x7F', '\x80', '\xC8', '\xEA', '\xF7', '\xFC', '\xFD', '\xFF'};
// The length is passed explicitly because the table begins with a zero byte: a view made from the
// pointer alone would end there and be empty. The brace list adds no terminator, so std::size
// gives exactly the 20 bytes listed. The view does not own them, so the table has to outlive it.
const Mutator mutate{std::string_view(special, std::size(special)), 6, 24, 250};

class ServerLoopFuzz : public ::testing::Test {
  protected:
    void SetUp() override { resetprocess(); }
    // The target frees its players, items and objects after each input but leaves settings such as
    // hosting, gamestate and the server address as they were, hence a reset after the test as well
    // as before it. Between the inputs of one test there is no reset; the target sets up what it
    // needs itself.
    void TearDown() override { resetprocess(); }
};

TEST_F(ServerLoopFuzz, EveryMessageAndItsMutationsLeaveTheGameSound) {
    runmutations(seeds(), 20261215, 40, 6, mutate, [](const std::string& s) { run(s); });
    // Getting this far means that no input aborted the program. SUCCEED does not cancel an earlier
    // failure, so an empty recording still fails the test.
    SUCCEED();
}

} // namespace
} // namespace fw::testing
