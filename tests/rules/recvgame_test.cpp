// The receive handlers of the game messages 7 to 32, on the host (a
// client's request from a joined player's connection) and on a client (the
// server's message from the server's connection): their checks in order,
// their flood guards, the event each one runs, and what they make of
// hostile values.
#include "rules/combatfixture.h"
#include "support/netfixture.h"

#include "game/hostages.h"
#include "game/projectiles.h"
#include "net/floodguard.h"
#include "net/recvcheck.h"
#include "rules/round.h"
#include "rules/roundstart.h"
#include "world/freeline.h"
#include "world/triggers.h"
#include "support/nonfinite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace fw::testing {
namespace {


enum role { onhost, onclient };
// Who sends: player 1's connection (on the host) or the server's (on a
// client); a connection that is neither.
enum from { peer, stranger };

// What a player's record shows of everything these messages change.
struct playerview {
    float x = 0, y = 0, rot = 0;
    int tilex = 0, tiley = 0, health = 0, armor = 0, money = 0, team = 0, look = 0, reload = 0, proc = 0;
    int firebuffer = 0, idle = 0, rotated = 0, weapon = 0, mode = 0;
    bool operator==(const playerview&) const = default;
};

playerview view(int id) {
    const Tpl* p = Tpl::get(id);
    if (p == nullptr) return {};
    playerview v{p->x,
                 p->y,
                 p->rot,
                 p->tilex,
                 p->tiley,
                 p->health,
                 p->armor,
                 p->money,
                 p->team,
                 p->look,
                 p->reload,
                 p->proc,
                 p->firebuffer,
                 p->net_idletimer,
                 p->net_rotated,
                 p->weapon ? p->weapon->typ : 0,
                 p->weapon ? p->weapon->mode : 0};
    return v;
}

// Everything a handler could have changed: both players, the lists of
// items, projectiles and hostages, and every call and message noted.
struct worldview {
    playerview one, two;
    size_t items = 0, projectiles = 0, hostages = 0;
    std::vector<std::string> calls;
    bool operator==(const worldview&) const = default;
};

worldview world() {
    return {view(1),
            view(2),
            itemlist.size(),
            projlist.size(),
            hostagelist.size(),
            std::vector<std::string>(calllog::lines.begin(), calllog::lines.end())};
}

class ServerGame7 : public CombatFixture {
  public:
    // The host with player 1 (team 1, holding a USP with 5 rounds in its
    // clip) and player 2 (team 2), both joined from loopback connections.
    void host() {
        roundlive = 1;
        Tpl& one = joinedplayer(1, 1, 48, 48);
        one.money = 800;
        give(one, 1, 5).ammo = 100;
        Tpl& two = joinedplayer(2, 2, 400, 400);
        two.money = 800;
        watchsendtojoined();
        calllog::lines.clear();
    }

    // A client (playing player 2) of the server at 127.0.0.1:36963 with the
    // same two players.
    void client() {
        server = asclient();
        roundlive = 1;
        Tpl& one = playerat(1, 1, 48, 48);
        one.money = 800;
        give(one, 1, 5).ammo = 100;
        Tpl& two = playerat(2, 2, 400, 400);
        two.money = 800;
        localplayer = &two;
        watchsendtojoined();
        calllog::lines.clear();
    }

    void as(role r) { r == onhost ? host() : client(); }

    // The message from player 1 (host) or the server (client), or from a
    // stranger's connection.
    int send(role r, from f, const std::string& message) {
        if (f == stranger) return deliver(message, strangercon());
        return r == onhost ? deliverfrom(1, message) : deliver(message, server);
    }

    // Every message of one packet, one after another, as the loop reads
    // them: the result of each, up to the first above 0.
    std::vector<int> sendpacket(role r, const std::string& bytes) {
        auto p = Tudp_p::Create();
        p->append(bytes);
        udppacket = p;
        udppacketcon = r == onhost ? Tudp_con::Get(sock::loopback, peerport(1), 1) : server;
        std::vector<int> results;
        while (p->avail() > 0) {
            results.push_back(recvmessage(p->rbyte()));
            if (results.back() > 0) break;
        }
        return results;
    }

    std::shared_ptr<Tudp_con> server;
};

// ---- The checks before anything is done --------------------------------

struct gatecase {
    const char* name;
    role r;
    from f;
    std::string message;
    int result;
};

// Each refused message leaves everything as it was.
TEST_F(ServerGame7, RefusedMessagesChangeNothing) {
    const std::vector<gatecase> cases = {
        // A stranger's requests on the host.
        {"7 stranger", onhost, stranger, msgs::write(msgs::fireask{}), recv_sender},
        {"8 stranger", onhost, stranger, msgs::write(msgs::attack2ask{1}), recv_sender},
        {"9 stranger", onhost, stranger, msgs::write(msgs::selectweaponask{2, 0}), recv_sender},
        {"10 stranger", onhost, stranger, msgs::write(msgs::posask<msgs::msg::posrun>{50, 48}), recv_sender},
        {"11 stranger", onhost, stranger, msgs::write(msgs::posask<msgs::msg::poswalk>{50, 48}), recv_sender},
        {"12 stranger", onhost, stranger, msgs::write(msgs::rotask{90}), recv_sender},
        {"13 stranger", onhost, stranger, msgs::write(msgs::posrotask<msgs::msg::posrotrun>{50, 48, 90}),
         recv_sender},
        {"14 stranger", onhost, stranger, msgs::write(msgs::posrotask<msgs::msg::posrotwalk>{50, 48, 90}),
         recv_sender},
        {"16 stranger", onhost, stranger, msgs::write(msgs::reloadask{1}), recv_sender},
        {"19 stranger", onhost, stranger, msgs::write(msgs::killask{}), recv_sender},
        {"20 stranger", onhost, stranger, msgs::write(msgs::teamask{2, 1}), recv_sender},
        {"23 stranger", onhost, stranger, msgs::write(msgs::buyask{51, 0}), recv_sender},
        {"24 stranger", onhost, stranger, msgs::write(msgs::dropask{1, 5, 100, 0}), recv_sender},
        {"26 stranger", onhost, stranger, msgs::write(msgs::useask{0, 0, 1, 1}), recv_sender},
        {"27 stranger", onhost, stranger, msgs::write(msgs::projectileask{51, 48, 48, 0, 100}), recv_sender},
        {"28 stranger", onhost, stranger,
         msgs::write(msgs::sprayask{0}) + msgs::write(msgs::sprayat{32, 32, 1}), recv_sender},
        {"30 stranger", onhost, stranger, msgs::write(msgs::processask{4}), recv_sender},
        // A client's requests cut short on the host.
        {"8 short", onhost, peer, cutshort(msgs::write(msgs::attack2ask{}), 1), recv_incomplete},
        {"9 short", onhost, peer, cutshort(msgs::write(msgs::selectweaponask{2, 0}), 1), recv_incomplete},
        {"10 short", onhost, peer, cutshort(msgs::write(msgs::posask<msgs::msg::posrun>{50, 0}), 1),
         recv_incomplete},
        {"11 short", onhost, peer, cutshort(msgs::write(msgs::posask<msgs::msg::poswalk>{50, 0}), 2),
         recv_incomplete},
        {"12 short", onhost, peer, cutshort(msgs::write(msgs::rotask{0}), 1), recv_incomplete},
        {"13 short", onhost, peer, cutshort(msgs::write(msgs::posrotask<msgs::msg::posrotrun>{50, 48, 0}), 1),
         recv_incomplete},
        {"14 short", onhost, peer,
         cutshort(msgs::write(msgs::posrotask<msgs::msg::posrotwalk>{50, 48, 0}), 4), recv_incomplete},
        {"16 short", onhost, peer, cutshort(msgs::write(msgs::reloadask{}), 1), recv_incomplete},
        {"20 short", onhost, peer, cutshort(msgs::write(msgs::teamask{2, 0}), 1), recv_incomplete},
        {"23 short", onhost, peer, cutshort(msgs::write(msgs::buyask{51, 0}), 1), recv_incomplete},
        {"24 short", onhost, peer, cutshort(msgs::write(msgs::dropask{1, 5, 100, 0}), 1), recv_incomplete},
        {"26 short", onhost, peer, cutshort(msgs::write(msgs::useask{0, 0, 1, 0}), 2), recv_incomplete},
        {"27 short", onhost, peer, cutshort(msgs::write(msgs::projectileask{51, 48, 48, 0, 1}), 1),
         recv_incomplete},
        {"28 short", onhost, peer, cutshort(msgs::write(msgs::sprayask{0}), 1), recv_incomplete},
        {"30 short", onhost, peer, cutshort(msgs::write(msgs::processask{}), 1), recv_incomplete},
        // The length of 9 is checked before its sender.
        {"9 short stranger", onhost, stranger, cutshort(msgs::write(msgs::selectweaponask{2, 0}), 1),
         recv_incomplete},
        // The server's messages on the host.
        {"15 on the host", onhost, peer, msgs::write(msgs::setpos{1, 64, 64}), recv_side},
        {"17 on the host", onhost, peer, msgs::write(msgs::damage{1, 2, 50, 0}), recv_side},
        {"21 on the host", onhost, peer,
         msgs::write(msgs::spawn{1}) + msgs::write(msgs::spawnplace{64, 64, 1, 0, 800, 0}), recv_side},
        {"22 on the host", onhost, peer,
         msgs::write(msgs::roundstart{0}) + msgs::write(msgs::roundplayers{0}), recv_side},
        {"25 on the host", onhost, peer, msgs::write(msgs::collect{1, 5, 51, 1, 0, 0}), recv_side},
        {"29 on the host", onhost, peer, msgs::write(msgs::hostage{1, 3, 50, 1}), recv_side},
        {"31 on the host", onhost, peer, msgs::write(msgs::entityevent{2, 2, 1}), recv_side},
        // A client's own message on a client.
        {"32 on a client", onclient, peer, msgs::write(msgs::specposask{320, 240}), recv_side},
        // Anybody but the server on a client.
        {"7 not the server", onclient, stranger, msgs::write(msgs::fire{1}), recv_sender},
        {"8 not the server", onclient, stranger, msgs::write(msgs::attack2{1, 1}), recv_sender},
        {"9 not the server", onclient, stranger, msgs::write(msgs::selectweapon{1, 2, 0}), recv_sender},
        {"10 not the server", onclient, stranger, msgs::write(msgs::pos<msgs::msg::posrun>{1, 50, 48}),
         recv_sender},
        {"12 not the server", onclient, stranger, msgs::write(msgs::rot{1, 90}), recv_sender},
        {"13 not the server", onclient, stranger,
         msgs::write(msgs::posrot<msgs::msg::posrotrun>{1, 50, 48, 90}), recv_sender},
        {"15 not the server", onclient, stranger, msgs::write(msgs::setpos{1, 64, 64}), recv_sender},
        {"16 not the server", onclient, stranger, msgs::write(msgs::reload{1, 1}), recv_sender},
        {"17 not the server", onclient, stranger, msgs::write(msgs::damage{1, 2, 50, 0}), recv_sender},
        {"19 not the server", onclient, stranger, msgs::write(msgs::kill{1, 2, 1, 48, 48}), recv_sender},
        {"20 not the server", onclient, stranger, msgs::write(msgs::team{1, 2, 1}), recv_sender},
        {"21 not the server", onclient, stranger,
         msgs::write(msgs::spawn{1}) + msgs::write(msgs::spawnplace{64, 64, 1, 0, 800, 0}), recv_sender},
        {"22 not the server", onclient, stranger,
         msgs::write(msgs::roundstart{0}) + msgs::write(msgs::roundplayers{0}), recv_sender},
        {"23 not the server", onclient, stranger, msgs::write(msgs::buy{1, 51, 500, 0}), recv_sender},
        {"24 not the server", onclient, stranger, msgs::write(msgs::drop{1, 1, 5, 100, 0, 7, 1, 1, 0}),
         recv_sender},
        {"25 not the server", onclient, stranger, msgs::write(msgs::collect{1, 5, 51, 1, 0, 0}), recv_sender},
        {"26 not the server", onclient, stranger, msgs::write(msgs::use{1, 0, 0, 1, 1}), recv_sender},
        {"27 not the server", onclient, stranger, msgs::write(msgs::projectile{1, 51, 48, 48, 0, 100}),
         recv_sender},
        {"28 not the server", onclient, stranger,
         msgs::write(msgs::spray{1, 0}) + msgs::write(msgs::sprayat{32, 32, 1}), recv_sender},
        {"29 not the server", onclient, stranger, msgs::write(msgs::hostage{1, 3, 50, 1}), recv_sender},
        {"30 not the server", onclient, stranger, msgs::write(msgs::process{1, 4}), recv_sender},
        {"31 not the server", onclient, stranger, msgs::write(msgs::entityevent{2, 2, 1}), recv_sender},
        // The server's messages cut short.
        {"7 short", onclient, peer, cutshort(msgs::write(msgs::fire{}), 1), recv_incomplete},
        {"8 short", onclient, peer, cutshort(msgs::write(msgs::attack2{1, 0}), 1), recv_incomplete},
        {"9 short", onclient, peer, cutshort(msgs::write(msgs::selectweapon{1, 2, 0}), 1), recv_incomplete},
        {"10 short", onclient, peer, cutshort(msgs::write(msgs::pos<msgs::msg::posrun>{1, 50, 0}), 2),
         recv_incomplete},
        {"11 short", onclient, peer, cutshort(msgs::write(msgs::pos<msgs::msg::poswalk>{1, 50, 0}), 1),
         recv_incomplete},
        {"12 short", onclient, peer, cutshort(msgs::write(msgs::rot{1, 0}), 2), recv_incomplete},
        {"13 short", onclient, peer,
         cutshort(msgs::write(msgs::posrot<msgs::msg::posrotrun>{1, 50, 48, 0}), 2), recv_incomplete},
        {"14 short", onclient, peer,
         cutshort(msgs::write(msgs::posrot<msgs::msg::posrotwalk>{1, 50, 48, 0}), 4), recv_incomplete},
        {"15 short", onclient, peer, cutshort(msgs::write(msgs::setpos{1, 64, 0}), 2), recv_incomplete},
        {"16 short", onclient, peer, cutshort(msgs::write(msgs::reload{1, 0}), 1), recv_incomplete},
        {"17 short", onclient, peer, cutshort(msgs::write(msgs::damage{1, 2, 50, 0}), 1), recv_incomplete},
        {"19 short", onclient, peer, cutshort(msgs::write(msgs::kill{1, 2, 1, 48, 0}), 1), recv_incomplete},
        {"20 short", onclient, peer, cutshort(msgs::write(msgs::team{1, 2, 0}), 1), recv_incomplete},
        {"21 short", onclient, peer, cutshort(msgs::write(msgs::spawn{1}), 1), recv_incomplete},
        {"23 short", onclient, peer, cutshort(msgs::write(msgs::buy{1, 51, 500, 0}), 1), recv_incomplete},
        {"24 short", onclient, peer, cutshort(msgs::write(msgs::drop{1, 1, 5, 100, 0, 7, 1, 1, 0}), 1),
         recv_incomplete},
        {"25 short", onclient, peer, cutshort(msgs::write(msgs::collect{1, 5, 51, 1, 0, 0}), 1),
         recv_incomplete},
        {"26 short", onclient, peer, cutshort(msgs::write(msgs::use{1, 0, 0, 1, 1}), 1), recv_incomplete},
        {"27 short", onclient, peer, cutshort(msgs::write(msgs::projectile{1, 51, 48, 48, 0, 100}), 1),
         recv_incomplete},
        {"28 short", onclient, peer, cutshort(msgs::write(msgs::spray{1, 0}), 1), recv_incomplete},
        {"29 short", onclient, peer, cutshort(msgs::write(msgs::hostage{1, 3, 50, 1}), 1), recv_incomplete},
        {"30 short", onclient, peer, cutshort(msgs::write(msgs::process{1, 0}), 1), recv_incomplete},
        {"31 short", onclient, peer, cutshort(msgs::write(msgs::entityevent{2, 2, 0}), 1), recv_incomplete},
    };
    for (const gatecase& c : cases) {
        SCOPED_TRACE(c.name);
        resetprocess();
        fresh();
        as(c.r);
        const worldview before = world();
        EXPECT_EQ(send(c.r, c.f, c.message), c.result);
        EXPECT_EQ(world(), before);
    }
}

// The message 18 is nobody's: it reads nothing on either side.
TEST_F(ServerGame7, NoopReadsNothingAnywhere) {
    for (role r : {onhost, onclient}) {
        resetprocess();
        fresh();
        as(r);
        const std::string turn = r == onhost ? msgs::write(msgs::rotask{90}) : msgs::write(msgs::rot{1, 90});
        EXPECT_EQ(sendpacket(r, std::string(msgs::write(msgs::ignore{})) + turn), (std::vector<int>{0, 0}));
        EXPECT_EQ(world().one.rot, 90.0f);
    }
}

// ---- Flood guards -------------------------------------------------------

struct guardcase {
    const char* name;
    std::string message;
    int msg, max, window;
};

// One request over a guard's limit within its window is dropped: result 0,
// nothing done, and its fields stepped over so that the packet reads on.
TEST_F(ServerGame7, RequestsOverTheGuardAreDroppedAndThePacketReadsOn) {
    const std::vector<guardcase> cases = {
        {"7", msgs::write(msgs::fireask{}), 7, 200, 3000},
        {"8", msgs::write(msgs::attack2ask{1}), 8, 50, 3000},
        {"9", msgs::write(msgs::selectweaponask{2, 0}), 9, 60, 3000},
        {"16", msgs::write(msgs::reloadask{1}), 16, 30, 3000},
        {"19", msgs::write(msgs::killask{}), 19, 30, 3000},
        {"20", msgs::write(msgs::teamask{2, 1}), 20, 30, 3000},
        {"23", msgs::write(msgs::buyask{57, 0}), 23, 50, 3000},
        {"24", msgs::write(msgs::dropask{1, 5, 100, 0}), 24, 60, 3000},
        {"26", msgs::write(msgs::useask{0, 0, 1, 1}), 26, 200, 3000},
        {"27", msgs::write(msgs::projectileask{51, 48, 48, 0, 100}), 27, 50, 3000},
        {"28 spray", msgs::write(msgs::sprayask{0}) + msgs::write(msgs::sprayat{32, 32, 1}), 28, 10, 5000},
        {"28 logo", msgs::write(msgs::sprayask{2}) + msgs::write(msgs::spraylogo{"\x01\x02\x03"}), 28, 2,
         5000},
        {"30", msgs::write(msgs::processask{4}), 30, 50, 3000},
    };
    for (const guardcase& c : cases) {
        SCOPED_TRACE(c.name);
        resetprocess();
        fresh();
        host();
        Tpl::get(1)->proc = 2; // a defuse for 30 to abort
        for (int i = 0; i < c.max; ++i) ASSERT_TRUE(playerguard(*Tpl::get(1), c.msg, c.max, c.window));
        calllog::lines.clear();
        const worldview before = world();
        // The kill request carries nothing behind it: it must end its packet.
        if (c.msg == 19) {
            EXPECT_EQ(send(onhost, peer, c.message), recv_ok);
            EXPECT_EQ(world(), before);
            continue;
        }
        EXPECT_EQ(sendpacket(onhost, c.message + std::string(msgs::write(msgs::rotask{45}))),
                  (std::vector<int>{0, 0}));
        worldview after = world();
        EXPECT_EQ(after.one.rot, 45.0f);
        after.one.rot = before.one.rot;
        after.one.rotated = before.one.rotated;
        after.one.idle = before.one.idle;
        EXPECT_EQ(after, before);
    }
}

// The 201st shot of one player within 3 s is dropped and the rest of its
// packet is read.
TEST_F(ServerGame7, TheTwoHundredAndFirstShotIsDropped) {
    host();
    Tpl& one = *Tpl::get(1);
    one.firetimer = Ttimer::set(1000000); // every shot waits: each one is buffered
    for (int i = 0; i < 200; ++i) ASSERT_EQ(deliverfrom(1, msgs::write(msgs::fireask{})), recv_ok);
    EXPECT_EQ(one.firebuffer, 5);
    one.firebuffer = 0;
    EXPECT_EQ(sendpacket(onhost, std::string(msgs::write(msgs::fireask{})) +
                                     std::string(msgs::write(msgs::rotask{90}))),
              (std::vector<int>{0, 0}));
    EXPECT_EQ(one.firebuffer, 0);
    EXPECT_EQ(one.rot, 90.0f);
    // A new window takes shots again.
    clockms += 3001;
    EXPECT_EQ(deliverfrom(1, msgs::write(msgs::fireask{})), recv_ok);
    EXPECT_EQ(one.firebuffer, 1);
}

// The handlers of every layer take their limits from the one table: a
// joined player's requests up to a row's limit pass without a violation,
// counted in a window of the row's length, and the next one is cut.
struct floodrowcase {
    const char* name;
    std::string message;
    Tfloodlimit limit;
};

TEST_F(ServerGame7, AFloodIsCutWhereTheTableSays) {
    const std::vector<floodrowcase> cases = {
        {"16 reload", msgs::write(msgs::reloadask{1}), floodlimit(wire::msg::reload)},
        {"28 logo", msgs::write(msgs::sprayask{2}) + msgs::write(msgs::spraylogo{"\x01\x02\x03"}),
         floodlimit(wire::msg::spray, floodpart::spraylogo)},
        {"50 portal", msgs::write(msgs::portalfireask{1, 100, 48}), floodlimit(wire::msg::portalfire)},
        {"238 name", msgs::write(msgs::changenameask{"Flooder"}), floodlimit(wire::msg::changename)},
        {"249 ping", msgs::write(msgs::ping{1}), floodlimit(wire::msg::ping)},
    };
    for (const floodrowcase& c : cases) {
        SCOPED_TRACE(c.name);
        resetprocess();
        fresh();
        host();
        // The pings carry an old clock: no ping limit, so that a process
        // that has run a while does not kick the sender for a high ping.
        cfg::mp_pinglimit = 0;
        const uint32_t key = (1u << 8) | static_cast<uint32_t>(c.message[0] & 255);
        for (int i = 0; i < c.limit.max; ++i) ASSERT_EQ(deliverfrom(1, c.message), recv_ok);
        ASSERT_EQ(ifloodguards.count(key), 1u);
        EXPECT_EQ(ifloodguards[key].frame, c.limit.window);
        EXPECT_EQ(ifloodguards[key].count, c.limit.max);
        EXPECT_EQ(floodvios.count(sock::loopback), 0u);
        ASSERT_NE(Tpl::get(1), nullptr);
        EXPECT_EQ(deliverfrom(1, c.message), recv_ok);
        ASSERT_EQ(floodvios.count(sock::loopback), 1u);
        EXPECT_EQ(floodvios[sock::loopback].count, 1);
    }
}

// ---- The events: the host's handling of requests ----------------------

TEST_F(ServerGame7, HostFiresForTheSender) {
    host();
    EXPECT_EQ(deliverfrom(1, msgs::write(msgs::fireask{})), recv_ok);
    EXPECT_EQ(Tpl::get(1)->weapon->ammoin, 4);
    const auto sent = calls("sendtoplayer");
    EXPECT_NE(std::find(sent.begin(), sent.end(), "sendtoplayer 2 07 01 0"), sent.end());
}

TEST_F(ServerGame7, HostTakesModeSelectionReloadAndRotation) {
    host();
    Tpl& one = *Tpl::get(1);
    give(one, 30, 30).ammo = 90;
    // 8: the USP's silencer is one of its modes.
    EXPECT_EQ(deliverfrom(1, msgs::write(msgs::attack2ask{1})), recv_ok);
    EXPECT_EQ(one.weapon->mode, 1);
    EXPECT_EQ(calls("sendtojoined"), lines{"sendtojoined 08 01 01 1"});
    calllog::lines.clear();
    // 9: the request is the sender's own, so he is left out of the news.
    EXPECT_EQ(deliverfrom(1, msgs::write(msgs::selectweaponask{30, 0})), recv_ok);
    EXPECT_EQ(one.weapon->typ, 30);
    EXPECT_EQ(calls("sendtoplayer 2 09"), lines{"sendtoplayer 2 09 01 1E 00 1"});
    EXPECT_TRUE(calls("sendtoplayer 1 09").empty());
    calllog::lines.clear();
    // 16: a client may ask to start a reload, never to finish one.
    one.weapon->ammoin = 10;
    EXPECT_EQ(deliverfrom(1, msgs::write(msgs::reloadask{2})), recv_ok);
    EXPECT_EQ(one.weapon->ammoin, 10);
    EXPECT_EQ(one.reload, 0);
    EXPECT_EQ(deliverfrom(1, msgs::write(msgs::reloadask{1})), recv_ok);
    EXPECT_NE(one.reload, 0);
    // 12: the rotation of a living player in a team.
    EXPECT_EQ(deliverfrom(1, msgs::write(msgs::rotask{-135.5f})), recv_ok);
    EXPECT_EQ(one.rot, -135.5f);
    EXPECT_EQ(one.net_rotated, 1);
    EXPECT_EQ(one.net_idletimer, 0);
}

struct movecase {
    const char* name;
    std::string message;
    float x, y, rot;
};

// Reported positions pass the move check, then the speed check applies them.
TEST_F(ServerGame7, HostAppliesReportedPositions) {
    const std::vector<movecase> cases = {
        {"10 run", msgs::write(msgs::posask<msgs::msg::posrun>{52, 50}), 52, 50, 0},
        {"11 walk", msgs::write(msgs::posask<msgs::msg::poswalk>{46, 47}), 46, 47, 0},
        {"13 run and turn", msgs::write(msgs::posrotask<msgs::msg::posrotrun>{52, 50, 30}), 52, 50, 30},
        {"14 walk and turn", msgs::write(msgs::posrotask<msgs::msg::posrotwalk>{46, 47, -30}), 46, 47, -30},
        {"13 wall refused", msgs::write(msgs::posrotask<msgs::msg::posrotrun>{100, 48, 30}), 48, 48, 0},
    };
    for (const movecase& c : cases) {
        SCOPED_TRACE(c.name);
        resetprocess();
        fresh();
        maptile.set(3, 1, mode_wall);
        host();
        Tpl& one = *Tpl::get(1);
        one.net_idletimer = 7;
        EXPECT_EQ(deliverfrom(1, c.message), recv_ok);
        EXPECT_EQ(one.x, c.x);
        EXPECT_EQ(one.y, c.y);
        EXPECT_EQ(one.rot, c.rot);
        EXPECT_EQ(one.net_idletimer, c.x == 48 ? 7 : 0);
    }
}

TEST_F(ServerGame7, HostKillsAndMovesTheSenderOnRequest) {
    host();
    // 19 with nothing behind it kills the living sender.
    EXPECT_EQ(deliverfrom(1, msgs::write(msgs::killask{})), recv_ok);
    EXPECT_EQ(Tpl::get(1)->health, 0);
    EXPECT_EQ(calls("sendtojoined 13"), lines{"sendtojoined 13 01 00 00 30 00 30 00 1"});
    // The dead ask in vain.
    EXPECT_EQ(deliverfrom(1, msgs::write(msgs::killask{})), recv_ok);
    EXPECT_EQ(calls("sendtojoined 13").size(), 1u);
    // 20 moves him to the other team with a look.
    calllog::lines.clear();
    EXPECT_EQ(deliverfrom(1, msgs::write(msgs::teamask{2, 1})), recv_ok);
    EXPECT_EQ(Tpl::get(1)->team, 2);
    EXPECT_EQ(Tpl::get(1)->look, 1);
    EXPECT_EQ(calls("sendtojoined 14"), lines{"sendtojoined 14 01 02 01 1"});
}

// A message 19 from a client with a byte behind it is refused before its
// sender is looked at, and ends its packet.
TEST_F(ServerGame7, KillRequestWithAByteBehindItIsTheWrongSide) {
    host();
    EXPECT_EQ(sendpacket(onhost, msgs::write(msgs::killask{}) + msgs::write(msgs::rotask{90})),
              std::vector<int>{recv_side});
    EXPECT_EQ(Tpl::get(1)->health, 100);
    EXPECT_EQ(Tpl::get(1)->rot, 0.0f);
    EXPECT_EQ(deliver(msgs::write(msgs::killask{}) + std::string(1, '\0'), strangercon()), recv_side);
}

TEST_F(ServerGame7, HostDropsThrowsAndSprays) {
    host();
    Tpl& one = *Tpl::get(1);
    give(one, 51, 1);
    // 24: the claimed ammunition counts only up to what he holds.
    EXPECT_EQ(deliverfrom(1, msgs::write(msgs::dropask{1, 60000, 60000, 0})), recv_ok);
    ASSERT_EQ(Titem::counttypeatplayer(1, 1), 0);
    const auto drops = calls("sendtojoined 18");
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].substr(0, 35), "sendtojoined 18 01 01 05 00 64 00 0");
    // 27: the grenade he carries flies.
    EXPECT_EQ(deliverfrom(1, msgs::write(msgs::projectileask{51, 48, 48, 90, 100})), recv_ok);
    EXPECT_EQ(projlist.size(), 1u);
    EXPECT_EQ(calls("sendtoplayer 2 1B").size(), 1u);
    // 28 kind 0: the spray at his place.
    EXPECT_EQ(deliverfrom(1, msgs::write(msgs::sprayask{0}) + msgs::write(msgs::sprayat{32, 32, 3})),
              recv_ok);
    EXPECT_EQ(calls("sendtojoined 1C"), lines{"sendtojoined 1C 01 00 20 00 20 00 03 1"});
    // 28 kind 2: the logo bank is his, and its bytes are read.
    calllog::lines.clear();
    EXPECT_EQ(sendpacket(onhost, msgs::write(msgs::sprayask{2}) +
                                     msgs::write(msgs::spraylogo{"\x01\x02\x03"}) +
                                     std::string(msgs::write(msgs::rotask{10}))),
              (std::vector<int>{0, 0}));
    EXPECT_EQ(one.spraybank, std::string("\x01\x02\x03", 3));
    EXPECT_EQ(one.rot, 10.0f);
    // Another kind is no spray message.
    EXPECT_EQ(deliverfrom(1, msgs::write(msgs::sprayask{1}) + msgs::write(msgs::sprayat{32, 32, 3})),
              recv_content);
}

// Message 28 kind 0 from a client with only 4 bytes after the kind does
// nothing.
TEST_F(ServerGame7, ShortSprayDoesNothing) {
    host();
    const worldview before = world();
    EXPECT_EQ(sendpacket(onhost,
                         cutshort(msgs::write(msgs::sprayask{0}) + msgs::write(msgs::sprayat{32, 32, 0}), 1)),
              std::vector<int>{recv_ok});
    EXPECT_EQ(world(), before);
}

TEST_F(ServerGame7, HostBuysUsesAndAbortsDefuses) {
    host();
    Tpl& one = *Tpl::get(1);
    // 23: the answer goes out whether the purchase is made or refused.
    EXPECT_EQ(deliverfrom(1, msgs::write(msgs::buyask{57, 0})), recv_ok);
    EXPECT_EQ(calls("sendtojoined 17").size() + calls("sendtoplayer 1 17").size(), 1u);
    // 30 kind 4 aborts his defuse; kind 3 is never a client's to send.
    calllog::lines.clear();
    one.proc = 2;
    EXPECT_EQ(deliverfrom(1, msgs::write(msgs::processask{4})), recv_ok);
    EXPECT_EQ(one.proc, 0);
    EXPECT_EQ(calls("sendtojoined 1E"), lines{"sendtojoined 1E 01 04 1"});
    EXPECT_EQ(deliverfrom(1, msgs::write(msgs::processask{3})), recv_side);
    EXPECT_EQ(deliverfrom(1, msgs::write(msgs::processask{9})), recv_ok);
    // 26: player 2, a Counter-Terrorist beside a hostage, makes it follow.
    Thostage* h = Thostage::add(0, 3);
    ASSERT_NE(h, nullptr);
    h->x = 410;
    h->y = 400;
    EXPECT_EQ(deliverfrom(2, msgs::write(msgs::useask{1, 3, 0, 0})), recv_ok);
    EXPECT_EQ(Thostage::get(3)->follow, 2);
    EXPECT_EQ(calls("sendtojoined 1A").size(), 1u);
}

// Message 32 moves only a dead or teamless player's camera.
TEST_F(ServerGame7, SpectatorPositionOnlyForTheDeadOrTeamless) {
    host();
    Tpl& one = *Tpl::get(1);
    const worldview before = world();
    EXPECT_EQ(deliverfrom(1, msgs::write(msgs::specposask{640, 480})), recv_ok);
    EXPECT_EQ(world(), before);
    one.health = 0;
    EXPECT_EQ(deliverfrom(1, msgs::write(msgs::specposask{640, 480})), recv_ok);
    EXPECT_EQ(one.x, 640.0f);
    EXPECT_EQ(one.y, 480.0f);
    EXPECT_EQ(one.tilex, -1000);
    EXPECT_EQ(one.tiley, -1000);
    // Far beyond any map it is kept within the usable range.
    EXPECT_EQ(deliverfrom(1, msgs::write(msgs::specposask{2000000000, -2000000000})), recv_ok);
    EXPECT_EQ(one.x, maxpixelcoord);
    EXPECT_EQ(one.y, -maxpixelcoord);
    // Strangers and short ones are ignored without complaint; a stranger's
    // whole message is stepped over, so that what follows it is read as
    // the next message and not from its middle.
    EXPECT_EQ(deliver(msgs::write(msgs::specposask{0x14020, 0xf0}), strangercon()), recv_ok);
    EXPECT_EQ(udppacket->avail(), 0);
    EXPECT_EQ(deliverfrom(1, cutshort(msgs::write(msgs::specposask{1, 0}), 4)), recv_ok);
    EXPECT_EQ(one.x, maxpixelcoord);
}

// ---- The events: a client's replay of the server's messages ------------

TEST_F(ServerGame7, ClientReplaysFiringModesAndSelection) {
    client();
    Tpl& one = *Tpl::get(1);
    give(one, 30, 30);
    one.net_idletimer = 7;
    // 7 with id 0 is the hole punch: nobody fires.
    EXPECT_EQ(deliver(msgs::write(msgs::fire{0}), server), recv_ok);
    EXPECT_EQ(one.net_idletimer, 7);
    EXPECT_EQ(deliver(msgs::write(msgs::fire{1}), server), recv_ok);
    EXPECT_EQ(one.net_idletimer, 0);
    EXPECT_TRUE(calls("sendtoserver").empty());
    // 8 naming nobody is ignored too.
    EXPECT_EQ(deliver(msgs::write(msgs::attack2{0, 1}), server), recv_ok);
    EXPECT_EQ(one.weapon->mode, 0);
    EXPECT_EQ(deliver(msgs::write(msgs::attack2{1, 1}), server), recv_ok);
    EXPECT_EQ(one.weapon->mode, 1);
    EXPECT_EQ(deliver(msgs::write(msgs::selectweapon{1, 30, 0}), server), recv_ok);
    EXPECT_EQ(one.weapon->typ, 30);
    EXPECT_EQ(deliver(msgs::write(msgs::reload{1, 1}), server), recv_ok);
    EXPECT_NE(one.reload, 0);
    EXPECT_TRUE(calls("sendtoserver").empty());
}

TEST_F(ServerGame7, ClientReplaysMovesAndTeleports) {
    client();
    Tpl& one = *Tpl::get(1);
    EXPECT_EQ(deliver(msgs::write(msgs::pos<msgs::msg::posrun>{1, 52, 50}), server), recv_ok);
    EXPECT_EQ(one.x, 52.0f);
    EXPECT_EQ(one.y, 50.0f);
    EXPECT_EQ(deliver(msgs::write(msgs::pos<msgs::msg::poswalk>{1, 50, 50}), server), recv_ok);
    EXPECT_EQ(one.x, 50.0f);
    EXPECT_EQ(deliver(msgs::write(msgs::rot{1, 45}), server), recv_ok);
    EXPECT_EQ(one.rot, 45.0f);
    EXPECT_EQ(deliver(msgs::write(msgs::posrot<msgs::msg::posrotrun>{1, 54, 50, 50}), server), recv_ok);
    EXPECT_EQ(one.x, 54.0f);
    EXPECT_EQ(one.rot, 50.0f);
    EXPECT_EQ(deliver(msgs::write(msgs::posrot<msgs::msg::posrotwalk>{1, 56, 52, -50}), server), recv_ok);
    EXPECT_EQ(one.y, 52.0f);
    EXPECT_EQ(one.rot, -50.0f);
    // A turn past a whole circle is the same angle.
    EXPECT_EQ(deliver(msgs::write(msgs::rot{1, 720 + 45}), server), recv_ok);
    EXPECT_EQ(one.rot, 45.0f);
    EXPECT_EQ(deliver(msgs::write(msgs::setpos{1, 320, 160}), server), recv_ok);
    EXPECT_EQ(one.x, 320.0f);
    EXPECT_EQ(one.tilex, 10);
    EXPECT_EQ(one.tiley, 5);
}

TEST_F(ServerGame7, ClientReplaysDamageKillsAndTeams) {
    client();
    EXPECT_EQ(deliver(msgs::write(msgs::damage{1, 2, 60, 20}), server), recv_ok);
    EXPECT_EQ(Tpl::get(1)->health, 60);
    EXPECT_EQ(Tpl::get(1)->armor, 20);
    // Damage from a grenade names nobody.
    EXPECT_EQ(deliver(msgs::write(msgs::damage{1, 0, 50, 20}), server), recv_ok);
    EXPECT_EQ(Tpl::get(1)->health, 50);
    EXPECT_EQ(deliver(msgs::write(msgs::kill{1, 2, 30, 48, 48}), server), recv_ok);
    EXPECT_LE(Tpl::get(1)->health, 0);
    EXPECT_EQ(deliver(msgs::write(msgs::team{1, 2, 3}), server), recv_ok);
    EXPECT_EQ(Tpl::get(1)->team, 2);
    EXPECT_EQ(Tpl::get(1)->look, 3);
    // A refusal code comes only with the menu step.
    EXPECT_EQ(deliver(msgs::write(msgs::team{2, 12, 5}), server), recv_ok);
    EXPECT_EQ(deliver(msgs::write(msgs::team{2, 12, 1}), server), recv_content);
    EXPECT_EQ(Tpl::get(2)->team, 2);
}

TEST_F(ServerGame7, ClientReplaysSpawnsAndRoundStarts) {
    client();
    // 21: the local player spawns with his money and two items.
    EXPECT_EQ(deliver(msgs::write(msgs::spawn{2}) + msgs::write(msgs::spawnplace{96, 128, 50, 0, 1234, 2}) +
                          msgs::write(msgs::givenitem{51}) + msgs::write(msgs::givenitem{52}),
                      server),
              recv_ok);
    Tpl& two = *Tpl::get(2);
    EXPECT_EQ(two.x, 96.0f);
    EXPECT_EQ(two.y, 128.0f);
    EXPECT_EQ(two.money, 1234);
    EXPECT_EQ(Titem::counttypeatplayer(2, 51), 1);
    EXPECT_EQ(Titem::counttypeatplayer(2, 52), 1);
    // 22: one record for player 1, then the receiver's money and items.
    EXPECT_EQ(deliver(msgs::write(msgs::roundstart{0}) + msgs::write(msgs::roundplayers{1}) +
                          msgs::write(msgs::roundplayer{1, 160, 192, 90, 30, 50, 0}) +
                          msgs::write(msgs::roundmoney{2000}) + msgs::write(msgs::givenitems{1}) +
                          msgs::write(msgs::givenitem{53}),
                      server),
              recv_ok);
    EXPECT_EQ(Tpl::get(1)->x, 160.0f);
    EXPECT_EQ(Tpl::get(1)->rot, 90.0f);
    EXPECT_EQ(Tpl::get(1)->armor, 50);
    EXPECT_EQ(Tpl::get(2)->money, 2000);
    EXPECT_EQ(Titem::counttypeatplayer(2, 53), 1);
}

// Short bodies of 21 and 22 are read as far as they go and no further.
TEST_F(ServerGame7, ShortSpawnAndRoundStartBodiesStayInBounds) {
    client();
    // 21 with a count of 200 and one type behind it.
    EXPECT_EQ(deliver(msgs::write(msgs::spawn{2}) + msgs::write(msgs::spawnplace{96, 128, 50, 0, 1234, 200}) +
                          msgs::write(msgs::givenitem{51}),
                      server),
              recv_ok);
    EXPECT_EQ(udppacket->avail(), 0);
    EXPECT_EQ(Titem::counttypeatplayer(2, 51), 1);
    // 21 with fewer bytes than its fields.
    EXPECT_EQ(
        deliver(
            cutshort(msgs::write(msgs::spawn{2}) + msgs::write(msgs::spawnplace{500, 500, 0, 0, 0, 0}), 5),
            server),
        recv_ok);
    EXPECT_GE(udppacket->avail(), 0);
    EXPECT_EQ(Tpl::get(2)->x, 96.0f);
    // 22 counting 30 records but holding one and a half.
    EXPECT_EQ(deliver(msgs::write(msgs::roundstart{0}) + msgs::write(msgs::roundplayers{30}) +
                          msgs::write(msgs::roundplayer{1, 160, 192, 90, 30, 50, 0}) +
                          cutshort(msgs::write(msgs::roundplayer{2, 1, 1, 0, 0, 0, 0}), 7),
                      server),
              recv_ok);
    EXPECT_GE(udppacket->avail(), 0);
    EXPECT_EQ(Tpl::get(1)->x, 160.0f);
    // 22 with a record whose rotation is not a number keeps the rotation.
    Tpl::get(1)->rot = 10;
    EXPECT_EQ(deliver(msgs::write(msgs::roundstart{0}) + msgs::write(msgs::roundplayers{1}) +
                          msgs::write(msgs::roundplayer{1, 64, 64, nan, 30, 0, 0}),
                      server),
              recv_ok);
    EXPECT_EQ(Tpl::get(1)->x, 64.0f);
    EXPECT_EQ(Tpl::get(1)->rot, 10.0f);
    // A spawn of a player who is not listed steps over its fields.
    EXPECT_EQ(
        sendpacket(onclient, (msgs::write(msgs::spawn{9}) + msgs::write(msgs::spawnplace{1, 1, 1, 0, 0, 2}) +
                              msgs::write(msgs::givenitem{51}) + msgs::write(msgs::givenitem{51})) +
                                 std::string(msgs::write(msgs::rot{1, 33}))),
        (std::vector<int>{0, 0}));
    EXPECT_EQ(Tpl::get(1)->rot, 33.0f);
}

TEST_F(ServerGame7, ClientReplaysBuysDropsAndPickUps) {
    client();
    // 23: the purchase and the buyer's money after it.
    EXPECT_EQ(deliver(msgs::write(msgs::buy{1, 51, 500, 0}), server), recv_ok);
    EXPECT_EQ(Tpl::get(1)->money, 500);
    EXPECT_EQ(Titem::counttypeatplayer(1, 51), 1);
    // 24: the USP lands on tile (1, 1) as ground item 7.
    EXPECT_EQ(deliver(msgs::write(msgs::drop{1, 1, 5, 100, 0, 7, 1, 1, 0}), server), recv_ok);
    EXPECT_EQ(Titem::counttypeatplayer(1, 1), 0);
    ASSERT_NE(Titem::get(7), nullptr);
    EXPECT_EQ(Titem::get(7)->typ, 1);
    // 25: player 2 picks it up.
    EXPECT_EQ(deliver(msgs::write(msgs::collect{2, 7, 1, 5, 100, 0}), server), recv_ok);
    EXPECT_EQ(Titem::get(7), nullptr);
    EXPECT_EQ(Titem::counttypeatplayer(2, 1), 1);
}

TEST_F(ServerGame7, ClientReplaysProjectilesSpraysAndLogos) {
    client();
    EXPECT_EQ(deliver(msgs::write(msgs::projectile{1, 51, 48, 48, 90, 100}), server), recv_ok);
    EXPECT_EQ(projlist.size(), 1u);
    // 26: player 2 led a hostage away.
    ASSERT_NE(Thostage::add(0, 3), nullptr);
    EXPECT_EQ(deliver(msgs::write(msgs::use{2, 1, 3, 1, 0}), server), recv_ok);
    EXPECT_EQ(Thostage::get(3)->follow, 2);
    EXPECT_EQ(Thostage::get(3)->used, 1);
    EXPECT_TRUE(calls("sendtoserver").empty());
    // 28 kind 1: the server asks for this client's logo (no player named).
    localplayer->spraybank = "ab";
    takequeued(server);
    EXPECT_EQ(deliver(msgs::write(msgs::spray{0, 1}), server), recv_ok);
    EXPECT_EQ(hexbytes(takequeued(server)), "1C 02 02 00 61 62");
    calllog::lines.clear();
    // 28 kind 2: player 1's logo.
    EXPECT_EQ(deliver(msgs::write(msgs::spray{1, 2}) + msgs::write(msgs::spraylogo{"\x09\x09"}), server),
              recv_ok);
    EXPECT_EQ(Tpl::get(1)->spraybank, "\x09\x09");
    EXPECT_EQ(udppacket->avail(), 0);
    // Kind 0 with 4 bytes does nothing; other kinds are damaged.
    EXPECT_EQ(
        deliver(cutshort(msgs::write(msgs::spray{1, 0}) + msgs::write(msgs::sprayat{32, 32, 0}), 1), server),
        recv_ok);
    EXPECT_EQ(deliver(msgs::write(msgs::spray{1, 3}), server), recv_content);
}

// Message 29 kind 3 with an attacker whose money is 100 leaves him at 0.
TEST_F(ServerGame7, ClientReplaysHostageEvents) {
    client();
    Thostage* h = Thostage::add(0, 4);
    ASSERT_NE(h, nullptr);
    Tpl::get(1)->money = 100;
    EXPECT_EQ(deliver(msgs::write(msgs::hostage{4, 3, 40, 1}), server), recv_ok);
    EXPECT_EQ(Thostage::get(4)->health, 40);
    EXPECT_EQ(Tpl::get(1)->money, 0);
    // A walk target on the map.
    EXPECT_EQ(deliver(msgs::write(msgs::hostage{4, 0, 3, 4}), server), recv_ok);
    EXPECT_EQ(Thostage::get(4)->tx, 3);
    EXPECT_EQ(Thostage::get(4)->ty, 4);
    // Rescued by player 2.
    EXPECT_EQ(deliver(msgs::write(msgs::hostage{4, 2, 0, 2}), server), recv_ok);
    EXPECT_EQ(Thostage::get(4)->health, 0);
    EXPECT_EQ(Tpl::get(2)->money, 1800);
    // An unknown hostage or kind changes nothing.
    EXPECT_EQ(deliver(msgs::write(msgs::hostage{9, 3, 40, 1}), server), recv_ok);
    EXPECT_EQ(deliver(msgs::write(msgs::hostage{4, 7, 40, 1}), server), recv_ok);
}

TEST_F(ServerGame7, ClientReplaysBombProcessesAndEntities) {
    client();
    Tpl& one = *Tpl::get(1);
    one.proc = 2;
    EXPECT_EQ(deliver(msgs::write(msgs::process{1, 4}), server), recv_ok);
    EXPECT_EQ(one.proc, 0);
    // 30 kind 3: the bomb lies planted on tile (2, 3) as item 9.
    EXPECT_EQ(
        deliver(msgs::write(msgs::process{1, 3}) + msgs::write(msgs::processplant{2, 3, 9, 35}), server),
        recv_ok);
    ASSERT_NE(Titem::get(9), nullptr);
    EXPECT_EQ(bombstate, bomb_planted);
    // Kind 3 without its four values does nothing.
    EXPECT_EQ(
        deliver(cutshort(msgs::write(msgs::process{1, 3}) + msgs::write(msgs::processplant{2, 3, 0, 0}), 3),
                server),
        recv_ok);
    // 31: the domination point on tile (2, 2) takes the state.
    entityat(ent_info_dom_point, 2, 2);
    EXPECT_EQ(deliver(msgs::write(msgs::entityevent{2, 2, 2}), server), recv_ok);
    EXPECT_EQ(Te::get(2, 2)->ints[0], 2);
}

// ---- Hostile values ----------------------------------------------------

struct hostilecase {
    const char* name;
    role r;
    std::string message;
};

// Player ids outside 1..32, unknown item types, impossible teams, floats that
// are no numbers and tiles off the map are damaged messages: result 5 and
// nothing done.
TEST_F(ServerGame7, HostileValuesAreRefused) {
    const std::vector<hostilecase> cases = {
        {"7 id 33", onclient, msgs::write(msgs::fire{33})},
        {"7 id 255", onclient, msgs::write(msgs::fire{255})},
        {"8 id 255", onclient, msgs::write(msgs::attack2{255, 1})},
        {"9 id 0", onclient, msgs::write(msgs::selectweapon{0, 30, 0})},
        {"9 type 200", onclient, msgs::write(msgs::selectweapon{1, 200, 0})},
        {"9 type without a row", onclient, msgs::write(msgs::selectweapon{1, 99, 0})},
        {"9 host type 0", onhost, msgs::write(msgs::selectweaponask{0, 0})},
        {"9 host type 255", onhost, msgs::write(msgs::selectweaponask{255, 0})},
        {"10 id 0", onclient, msgs::write(msgs::pos<msgs::msg::posrun>{0, 50, 50})},
        {"11 id 33", onclient, msgs::write(msgs::pos<msgs::msg::poswalk>{33, 50, 50})},
        {"12 host NaN", onhost, msgs::write(msgs::rotask{nan})},
        {"12 host inf", onhost, msgs::write(msgs::rotask{inf})},
        {"12 host -inf", onhost, msgs::write(msgs::rotask{-inf})},
        {"12 NaN", onclient, msgs::write(msgs::rot{1, nan})},
        {"12 id 255", onclient, msgs::write(msgs::rot{255, 1})},
        {"13 host NaN", onhost, msgs::write(msgs::posrotask<msgs::msg::posrotrun>{50, 50, nan})},
        {"14 host -inf", onhost, msgs::write(msgs::posrotask<msgs::msg::posrotwalk>{50, 50, -inf})},
        {"13 inf", onclient, msgs::write(msgs::posrot<msgs::msg::posrotrun>{1, 50, 50, inf})},
        {"14 NaN", onclient, msgs::write(msgs::posrot<msgs::msg::posrotwalk>{1, 50, 50, nan})},
        {"15 id 0", onclient, msgs::write(msgs::setpos{0, 64, 64})},
        {"16 id 33", onclient, msgs::write(msgs::reload{33, 1})},
        {"17 victim 0", onclient, msgs::write(msgs::damage{0, 1, 1, 1})},
        {"17 attacker 255", onclient, msgs::write(msgs::damage{1, 255, 1, 1})},
        {"19 victim 255", onclient, msgs::write(msgs::kill{255, 1, 1, 1, 1})},
        {"19 killer 33", onclient, msgs::write(msgs::kill{1, 33, 1, 1, 1})},
        {"20 host team 3", onhost, msgs::write(msgs::teamask{3, 1})},
        {"20 host look 6", onhost, msgs::write(msgs::teamask{1, 6})},
        {"20 host spectator with a look", onhost, msgs::write(msgs::teamask{4, 1})},
        {"20 team 9", onclient, msgs::write(msgs::team{1, 9, 1})},
        {"20 look 200", onclient, msgs::write(msgs::team{1, 1, 200})},
        {"20 id 0", onclient, msgs::write(msgs::team{0, 1, 1})},
        {"21 id 0", onclient, msgs::write(msgs::spawn{0}) + msgs::write(msgs::spawnplace{1, 1, 1, 0, 0, 0})},
        {"21 id 255", onclient,
         msgs::write(msgs::spawn{255}) + msgs::write(msgs::spawnplace{1, 1, 1, 0, 0, 0})},
        {"23 host type 0", onhost, msgs::write(msgs::buyask{0, 0})},
        {"23 host type 150", onhost, msgs::write(msgs::buyask{150, 0})},
        {"23 id 33", onclient, msgs::write(msgs::buy{33, 51, 1, 0})},
        {"24 host type 0", onhost, msgs::write(msgs::dropask{0, 1, 1, 0})},
        {"24 type 0", onclient, msgs::write(msgs::drop{1, 0, 5, 100, 0, 7, 1, 1, 0})},
        {"24 tile off the map", onclient, msgs::write(msgs::drop{1, 1, 5, 100, 0, 7, -1, 1, 0})},
        {"24 huge tile", onclient, msgs::write(msgs::drop{1, 1, 5, 100, 0, 7, 1, 2000000000, 0})},
        {"24 new weapon unknown", onclient, msgs::write(msgs::drop{1, 1, 5, 100, 0, 7, 1, 1, 250})},
        {"24 id 0", onclient, msgs::write(msgs::drop{0, 1, 5, 100, 0, 7, 1, 1, 0})},
        {"25 id 0", onclient, msgs::write(msgs::collect{0, 5, 51, 1, 0, 0})},
        {"25 type 255", onclient, msgs::write(msgs::collect{1, 5, 255, 1, 0, 0})},
        {"26 id 255", onclient, msgs::write(msgs::use{255, 0, 0, 1, 1})},
        {"27 host NaN", onhost, msgs::write(msgs::projectileask{51, 48, 48, nan, 100})},
        {"27 host inf", onhost, msgs::write(msgs::projectileask{51, 48, 48, inf, 100})},
        {"27 host type 0", onhost, msgs::write(msgs::projectileask{0, 48, 48, 0, 100})},
        {"27 -inf", onclient, msgs::write(msgs::projectile{1, 51, 48, 48, -inf, 100})},
        {"27 id 33", onclient, msgs::write(msgs::projectile{33, 51, 48, 48, 0, 100})},
        {"27 type 100", onclient, msgs::write(msgs::projectile{1, 100, 48, 48, 0, 100})},
        {"28 id 0 spray", onclient, msgs::write(msgs::spray{0, 0}) + msgs::write(msgs::sprayat{32, 32, 1})},
        {"28 id 255 logo", onclient, msgs::write(msgs::spray{255, 2}) + msgs::write(msgs::spraylogo{"\x01"})},
        {"28 host kind 9", onhost, msgs::write(msgs::sprayask{9})},
        {"29 walk target off the map", onclient, msgs::write(msgs::hostage{4, 0, 500, 1})},
        {"29 attacker 33", onclient, msgs::write(msgs::hostage{4, 3, 40, 33})},
        {"30 id 0 abort", onclient, msgs::write(msgs::process{0, 4})},
        {"30 id 255 explosion", onclient, msgs::write(msgs::process{255, 6})},
        {"30 bomb off the map", onclient,
         msgs::write(msgs::process{1, 3}) + msgs::write(msgs::processplant{5000, 3, 9, 35})},
        {"31 tile off the map", onclient, msgs::write(msgs::entityevent{19, 20, 1})},
        {"31 far tile", onclient, msgs::write(msgs::entityevent{65535, 65535, 1})},
    };
    for (const hostilecase& c : cases) {
        SCOPED_TRACE(c.name);
        resetprocess();
        fresh();
        as(c.r);
        Thostage::add(0, 4);
        Tpl::get(1)->proc = 2;
        entityat(ent_info_dom_point, 2, 2);
        const worldview before = world();
        EXPECT_EQ(send(c.r, peer, c.message), recv_content);
        EXPECT_EQ(world(), before);
        EXPECT_EQ(Te::get(2, 2)->ints[0], 0);
    }
}

// Ids in range whose player has just left skip the work and read on.
TEST_F(ServerGame7, MessagesAboutAPlayerWhoLeftAreSkipped) {
    client();
    const std::vector<std::string> messages = {
        msgs::write(msgs::fire{9}),
        msgs::write(msgs::attack2{9, 1}),
        msgs::write(msgs::pos<msgs::msg::posrun>{9, 1, 1}),
        msgs::write(msgs::rot{9, 1}),
        msgs::write(msgs::setpos{9, 1, 1}),
        msgs::write(msgs::reload{9, 1}),
        msgs::write(msgs::damage{9, 1, 1, 1}),
        msgs::write(msgs::kill{9, 1, 1, 1, 1}),
        msgs::write(msgs::team{9, 1, 1}),
        msgs::write(msgs::buy{9, 51, 1, 0}),
        msgs::write(msgs::projectile{9, 51, 48, 48, 0, 100}),
        msgs::write(msgs::process{9, 4}),
    };
    std::string packet;
    for (const std::string& m : messages) packet += m;
    const worldview before = world();
    EXPECT_EQ(sendpacket(onclient, packet), std::vector<int>(messages.size(), recv_ok));
    EXPECT_EQ(world(), before);
}

} // namespace
} // namespace fw::testing
