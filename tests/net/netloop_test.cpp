// The game's network pump: the packet loop over an in-memory network (what
// runs, where a packet stops, the NET lines), the master server's replies,
// the host's pings and ping lists under a set clock, the time-outs of silent
// and failed peers, frees and socket moves that handlers ask for in the
// middle of a pass (also as real messages ask for them: a client's own
// leave, remote commands that kick, change the map, reconnect, disconnect
// and quit), the socket's opening and the reading of server addresses.
#include "app/commands.h"
#include "base/color.h"
#include "base/framestate.h"
#include "core/command.h"
#include "core/conlog.h"
#include "core/lang.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "hud/gamemenu.h"
#include "net/floodguard.h"
#include "net/joinstate.h"
#include "net/netloop.h"
#include "net/netstate.h"
#include "net/sessionfixture.h"
#include "net/usercheck.h"
#include "online/vorx.h"
#include "support/hudqueues.h"
#include "support/masterpeer.h"
#include "support/memlink.h"
#include "support/netfixture.h"
#include "support/program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fw::testing {
namespace {

constexpr uint32_t hostip = sock::loopback;
constexpr uint16_t hostport = defaultserverport;
constexpr uint16_t masterport = 47000;

std::string le16(int v) {
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}
std::string le32(int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    return le16(static_cast<int>(u & 0xFFFF)) + le16(static_cast<int>(u >> 16));
}

class ServerLoop : public ::testing::Test {
  public:
    memnet net{24};
    int32_t clock = 500000;
    std::vector<int> dispatched; // ids the loop handed on, when the test dispatches

    void SetUp() override {
        resetprocess();
        setclock(clock);
        udpstream = net.link(hostip, hostport);
        cfg::debug = 1;
        conlines.clear();
    }
    void TearDown() override { resetprocess(); }

    // The host on a small floor map (objectfixture.h), its socket on the in-memory network.
    void hostmap() {
        objectmap(20, 20, clock, 1);
        setclock(clock);
        udpstream = net.link(hostip, hostport);
    }
    void setclock(int32_t value) {
        clock = value;
        sys::test_setclock(clock);
        clockms = clock;
    }
    // A datagram to us: an unreliable packet (delivered at once on a new
    // connection) holding `body`.
    void arrive(uint16_t fromport, const std::string& body, int packetid = 1) {
        net.inject(sock::loopback, fromport, hostip, hostport, le16(packetid) + body);
    }
    // Every message id goes to `result` instead of the handlers, noted.
    void dispatchby(std::function<int(int)> result) {
        test_netdispatch([this, result](int id) {
            dispatched.push_back(id);
            return result(id);
        });
    }
    // Frame-end passes: `seconds` main passes each in a frame with its second tick.
    static void seconds(int n) {
        for (int i = 0; i < n; ++i) {
            secondtick = 1;
            netgame(1);
            secondtick = 0;
        }
    }
    // The leaves told to the joined players so far (message 253); the
    // call log is then forgotten.
    static std::vector<std::string> leaves() {
        std::vector<std::string> out;
        for (const auto& l : takecalls())
            if (l.rfind("sendtojoined FD", 0) == 0) out.push_back(l);
        return out;
    }
    static std::vector<std::string> netlines() {
        std::vector<std::string> out;
        for (const auto& l : conlines)
            if (l.find("NET: ") != std::string::npos) out.push_back(l);
        return out;
    }
    // The datagrams a peer received since the last call.
    static std::vector<std::string> received(udplink& peer) {
        std::vector<std::string> out;
        std::string d;
        uint32_t ip;
        uint16_t port;
        while (peer.recv(d, ip, port) > 0) out.push_back(d);
        return out;
    }
};

TEST_F(ServerLoop, APacketStopsAtItsFirstFailingMessageAndTheNextOneIsReadAgain) {
    // 7 runs, the unassigned 100 ends the packet, 9 never runs; the next
    // packet of the same sender is read from its start.
    dispatchby([](int id) { return id == 7 || id == 9 ? recv_ok : recvmessage(id); });
    arrive(40002, "\x07\x64\x09");
    netgame(0);
    EXPECT_EQ(dispatched, (std::vector<int>{7, 100}));
    arrive(40002, "\x09\x07");
    netgame(0);
    EXPECT_EQ(dispatched, (std::vector<int>{7, 100, 9, 7}));
    EXPECT_EQ(udppacket, nullptr);
    EXPECT_EQ(udppacketcon, nullptr);
}

TEST_F(ServerLoop, EachResultAboveZeroHasItsNetLineOnlyWithDebug) {
    struct Case {
        int result;
        const char* text;
    };
    const Case cases[] = {
        {recv_incomplete, "Received incomplete packet (7, 127.0.0.1:40002)"},
        {recv_unknown, "Received unknown or damaged msg (7, 127.0.0.1:40002)"},
        {recv_side, "Received unexpected msg (7, 127.0.0.1:40002)"},
        {recv_sender, "Received msg from unexpected sender (7, 127.0.0.1:40002)"},
        {recv_content, "Received msg with unexpected content (7, 127.0.0.1:40002)"},
        {9, "Unknown error, errorcode 9 (7, 127.0.0.1:40002)"},
    };
    for (const Case& c : cases) {
        for (int dbg : {1, 0}) {
            dispatched.clear();
            conlines.clear();
            cfg::debug = dbg;
            dispatchby([&](int id) { return id == 7 ? c.result : recv_ok; });
            arrive(40002, "\x07\x08");
            netgame(0);
            EXPECT_EQ(dispatched, std::vector<int>{7}) << c.text; // 8 dropped with the rest
            if (dbg == 1)
                EXPECT_EQ(netlines(), std::vector<std::string>{color_orange + "NET: " + c.text});
            else
                EXPECT_TRUE(netlines().empty()) << c.text;
        }
    }
}

TEST_F(ServerLoop, TheRealDispatchReadsEveryMessageOfAPacket) {
    // Ids nobody handles: the first ends the packet with its line, a line of
    // that kind a second at most.
    for (int id : {0, 6, 58, 233, 244, 246, 254, 255}) {
        conlines.clear();
        setclock(clock + peerlinems);
        arrive(40003, std::string(1, static_cast<char>(id)) + "\x01\x02");
        netgame(0);
        EXPECT_EQ(netlines(),
                  std::vector<std::string>{color_orange + "NET: Received unknown or damaged msg (" +
                                           std::to_string(id) + ", 127.0.0.1:40003)"});
    }
}

// A peer that sends unknown ids as fast as it likes gets a line a second
// into the console and the log, whatever comes between, with the count of
// the lines left out before the next one said; a second peer's are lines of
// the same kind.
TEST_F(ServerLoop, UnknownMessagesAreSaidOnceASecondWithTheCountLeftOut) {
    std::vector<std::string> said;
    const auto send = [&](int port) {
        conlines.clear();
        arrive(port, std::string(1, static_cast<char>(233)) + "\x01");
        netgame(0);
        conmsg("Player 2 killed Player 3 with AK-47");
        for (const std::string& l : conlines)
            if (l.find("NET: ") != std::string::npos || l.find("left out") != std::string::npos) said.push_back(l);
    };
    // Twenty in two seconds: as many as the flood guard lets pass.
    for (int n = 0; n < 20; ++n) {
        setclock(clock + 100);
        send(40004);
    }
    setclock(clock + 1000);
    send(40005);
    const std::string first = color_orange + "NET: Received unknown or damaged msg (233, 127.0.0.1:40004)";
    const std::string count = color_orange + "(9 more lines like the next one were left out)";
    EXPECT_EQ(said, (std::vector<std::string>{first, count, first, count,
                                              color_orange +
                                                  "NET: Received unknown or damaged msg (233, 127.0.0.1:40005)"}));
}

// On the host, unknown ids count against the connection they came on: 20
// in 10 seconds pass, the next mutes that connection alone. Nothing it sends
// is read from then on, not even a query, and its datagrams do not keep it
// alive, so it idles out and a later datagram starts afresh; the same
// address on another port, and other addresses, are heard throughout, and
// the address is never ignored. A client, or a host without flood
// protection, mutes nothing.
TEST_F(ServerLoop, UnknownIdsMuteOnlyTheConnectionTheyCameOn) {
    const uint32_t flooder = sock::loopback + 1;
    const int unassigned[] = {0, 6, 58, 233, 244, 246, 254, 255};
    const auto send = [&](uint32_t from, uint16_t port, int n) {
        for (int i = 0; i < n; ++i)
            net.inject(from, port, hostip, hostport, le16(1) + std::string(1, char(unassigned[i % 8])) + "\x01");
        netgame(0);
    };
    const auto count = [&](int id) { return std::count(dispatched.begin(), dispatched.end(), id); };
    const auto query = [&](uint32_t from, uint16_t port) {
        net.inject(from, port, hostip, hostport, le16(1) + "\xFA");
        netgame(0);
        const bool heard = count(250) == 1;
        dispatched.clear();
        return heard;
    };
    struct Case {
        const char* what;
        int host, floodprot;
        bool mutes;
    };
    for (const Case& c : {Case{"host", 1, 1, true}, Case{"client", 0, 1, false},
                          Case{"host without flood protection", 1, 0, false}}) {
        SCOPED_TRACE(c.what);
        resetprocess();
        setclock(clock);
        udpstream = net.link(hostip, hostport);
        if (c.host == 1) hostmap();
        hosting = c.host;
        cfg::mp_floodprot = c.floodprot;
        cfg::debug = 1;
        dispatched.clear();
        conlines.clear();
        dispatchby([](int id) { return id == 250 ? recv_ok : recvmessage(id); });

        // A window that passed starts a new one.
        send(flooder, 45000, 15);
        setclock(clock + unknownwindow + 1);
        send(flooder, 45000, unknownmax);
        EXPECT_EQ(dispatched.size(), size_t(15 + unknownmax));
        EXPECT_FALSE(Tudp_con::Get(flooder, 45000, 0)->muted);
        send(flooder, 45000, 1);
        const auto con = Tudp_con::Get(flooder, 45000, 0);
        EXPECT_EQ(con->muted, c.mutes);
        std::vector<std::string> warnings;
        for (const auto& l : conlines)
            if (l.find("FLOOD") != std::string::npos || l.find("SECURITY") != std::string::npos)
                warnings.push_back(l);
        EXPECT_EQ(warnings, c.mutes ? std::vector<std::string>{color_red + "FLOOD WARNING (EXT): 127.0.0.2:45000 "
                                                                         "seems to flood unknown msg IDs. Ignoring "
                                                                         "its connection."}
                                    : std::vector<std::string>{});
        dispatched.clear();
        EXPECT_EQ(query(flooder, 45000), !c.mutes);
        EXPECT_TRUE(query(flooder, 45001));
        EXPECT_TRUE(query(sock::loopback, 45000));
        EXPECT_EQ(Tudp_ignore::check(flooder, 0), 1);
        if (!c.mutes) continue;
        // Still sending, it idles out all the same, and is heard afresh after.
        for (int s = 0; s < 6 && !con->freed; ++s) {
            send(flooder, 45000, 3);
            seconds(1);
        }
        EXPECT_TRUE(con->freed);
        dispatched.clear();
        EXPECT_TRUE(query(flooder, 45000));
    }
}

// A player's connection that sends unknown ids past the guard goes at the
// next second, the player with it, and the log says why.
TEST_F(ServerLoop, APlayerSendingUnknownIdsIsDroppedWithItsReason) {
    hostmap();
    joinedplayer(3, 1);
    for (int i = 0; i <= unknownmax; ++i) arrive(peerport(3), "\xFE\x01");
    netgame(0);
    conlines.clear();
    seconds(1);
    EXPECT_EQ(leaves(), std::vector<std::string>{"sendtojoined FD 03 01 1"});
    EXPECT_EQ(Tpl::get(3), nullptr);
    std::vector<std::string> dropped;
    for (const auto& l : netlines())
        if (l.find("Dropped") != std::string::npos) dropped.push_back(l);
    EXPECT_EQ(dropped, std::vector<std::string>{color_orange + "NET: Dropped player 3 'Player 3' (127.0.0.1:" +
                                                   itos(peerport(3)) +
                                                   "): it sent more than 20 messages of unknown ids within 10 "
                                                   "seconds"});
}

TEST_F(ServerLoop, TheMasterServersPacketsNeverReachTheGameHandlers) {
    vorxip = sock::loopback;
    vorxport = masterport;
    dispatchby([](int) { return recv_ok; });
    arrive(masterport, "\x07\x00\x00\x00\x00");
    arrive(masterport, std::string("\x10\x00", 2));
    netgame(0);
    EXPECT_TRUE(dispatched.empty());
    EXPECT_EQ(masterseen, 1);
    // The same bytes from anybody else are game traffic.
    arrive(40004, "\x07");
    netgame(0);
    EXPECT_EQ(dispatched, std::vector<int>{7});
}

TEST_F(ServerLoop, MasterServerReplies) {
    const std::string green = colorprefix(0, 125, 0);
    const std::string brightgreen = colorprefix(0, 255, 0);
    struct Case {
        const char* what;
        std::string body;
        int statebefore, listedbefore;
        std::vector<std::string> lines;
        int state, countdown, userid, listed, listcountdown;
        std::vector<std::string> calls;
    };
    const int32_t sent = 500000 - 42;
    const Case cases[] = {
        {"ping answer",
         "\x0a" + le32(sent),
         1,
         0,
         {green + "V.O.R.X.: Ping/State 'playing' (42 ms)"},
         1,
         60,
         0,
         0,
         7,
         {}},
        {"ping answer from the future, shown as 0",
         "\x0a" + le32(500100),
         1,
         0,
         {green + "V.O.R.X.: Ping/State 'playing' (0 ms)"},
         1,
         60,
         0,
         0,
         7,
         {}},
        {"login",
         "\x0b" + le32(77),
         0,
         0,
         {brightgreen + "V.O.R.X.: Logged in as 'ann' (ID 77)"},
         1,
         60,
         77,
         0,
         7,
         {}},
        {"login again, quietly", "\x0b" + le32(77), 1, 0, {}, 1, 60, 77, 0, 7, {}},
        {"wrong password",
         "\x0b" + le32(0),
         0,
         0,
         {color_red + "V.O.R.X.: Failed to login as 'ann' (please check username and password!)"},
         2,
         60,
         0,
         0,
         7,
         {}},
        {"banned account",
         "\x0b" + le32(-1),
         0,
         0,
         {color_red + "V.O.R.X.: Failed to login as 'ann' (account is banned or inactive)"},
         2,
         60,
         0,
         0,
         7,
         {}},
        {"failed again, quietly", "\x0b" + le32(0), 2, 0, {}, 2, 60, 0, 0, 7, {}},
        {"other failure code", "\x0b" + le32(-7), 0, 0, {}, 2, 60, 0, 0, 7, {}},
        {"logged out", std::string("\x0c\x01", 2), 1, 0, {}, 0, 10, 0, 0, 7, {}},
        {"logout of another kind", std::string("\x0c\x02", 2), 1, 0, {}, 1, 5, 0, 0, 7, {}},
        {"a name",
         "\x0f" + le32(12) +
             "\x03"
             "bob",
         1,
         0,
         {green + "V.O.R.X.: User #12 has the name 'bob'"},
         1,
         5,
         0,
         0,
         7,
         {}},
        {"playing, with the skipped fields",
         std::string("\x10\x01", 2) + le32(5) + le16(6) + std::string("\x10\x00", 2),
         1,
         0,
         {green + "V.O.R.X.: Ping/State 'playing'", green + "V.O.R.X.: Ping/State 'not playing'"},
         1,
         60,
         0,
         0,
         7,
         {}},
        {"not playing",
         std::string("\x10\x00", 2),
         1,
         0,
         {green + "V.O.R.X.: Ping/State 'not playing'"},
         1,
         60,
         0,
         0,
         7,
         {}},
        {"user check cut short",
         "\x0d\x0b\x01\x02\x03\x04",
         1,
         0,
         {},
         1,
         5,
         0,
         0,
         7,
         {}},
        {"address users cut short", "\x0e\x0b", 1, 0, {}, 1, 5, 0, 0, 7, {}},
        {"friends cut short", "\x11\x0b", 1, 0, {}, 1, 5, 0, 0, 7, {}},
        {"hole punch cut short", "\x12\x0b", 1, 0, {}, 1, 5, 0, 0, 7, {}},
        {"server list cut short", "\x14\x0b", 1, 0, {}, 1, 5, 0, 0, 7, {}},
        {"added", "\x1b\x01", 1, 0, {green + "V.O.R.X.: Server added to serverlist"}, 1, 5, 0, 1, 45, {}},
        {"updated", "\x1c\x02", 1, 0, {green + "V.O.R.X.: Serverlist entry updated"}, 1, 5, 0, 1, 45, {}},
        {"added with a code",
         "\x1e\x63",
         1,
         0,
         {green + "V.O.R.X.: Serverlist entry added/updated (Code 99)"},
         1,
         5,
         0,
         1,
         45,
         {}},
        {"general error",
         std::string("\x1f\x00", 2),
         1,
         0,
         {color_red + "V.O.R.X.: Can't add server to serverlist (general error)"},
         1,
         5,
         0,
         0,
         7,
         {}},
        {"list full",
         "\x21\x64",
         1,
         0,
         {color_red + "V.O.R.X.: Can't add server to serverlist. List is full!"},
         1,
         5,
         0,
         0,
         7,
         {}},
        {"too many",
         "\x22\x65",
         1,
         0,
         {color_red + "V.O.R.X.: Can't add server to serverlist. Too many servers with your IP!"},
         1,
         5,
         0,
         0,
         7,
         {}},
        {"banned address",
         "\x1b\x66",
         1,
         0,
         {color_red + "V.O.R.X.: Can't add server to serverlist. IP is banned!"},
         1,
         5,
         0,
         0,
         7,
         {}},
        {"another code",
         "\x1b\xc8",
         1,
         0,
         {green + "V.O.R.X.: Can't add server to serverlist (Code 200)"},
         1,
         5,
         0,
         0,
         7,
         {}},
        {"removed",
         "\x1d\x01",
         1,
         1,
         {green + "V.O.R.X.: Server removed from serverlist"},
         1,
         5,
         0,
         0,
         30,
         {}},
        {"removed while not listed", "\x20\x01", 1, 0, {}, 1, 5, 0, 0, 30, {}},
        {"removal refused",
         "\x1d\x05",
         1,
         1,
         {green + "V.O.R.X.: Can't remove server from serverlist (Code 5)"},
         1,
         5,
         0,
         1,
         7,
         {}},
        {"removal refused while not listed", "\x20\x05", 1, 0, {}, 1, 5, 0, 0, 7, {}},
        // Short replies end the packet without a word, and what follows is not read.
        {"short ping answer", "\x0a\x01\x02\x03", 1, 0, {}, 1, 5, 0, 0, 7, {}},
        {"short login", "\x0b\x01", 0, 0, {}, 0, 5, 0, 0, 7, {}},
        {"short logout", "\x0c", 1, 0, {}, 1, 5, 0, 0, 7, {}},
        {"short name", "\x0f\x01\x00\x00\x00", 1, 0, {}, 1, 5, 0, 0, 7, {}},
        {"a name longer than its bytes",
         "\x0f" + le32(3) +
             "\x09"
             "bo",
         1,
         0,
         {},
         1,
         5,
         0,
         0,
         7,
         {}},
        {"short playing", "\x10", 1, 0, {}, 1, 5, 0, 0, 7, {}},
        {"short list answer", "\x1b", 1, 0, {}, 1, 5, 0, 0, 7, {}},
        {"short removal answer", "\x1d", 1, 0, {}, 1, 5, 0, 0, 7, {}},
        // An id the master server does not send is a damaged message.
        {"unknown",
         "\x13\x1b\x01",
         1,
         0,
         {color_orange + "NET: Received unknown or damaged msg (19, 127.0.0.1:47000)"},
         1,
         5,
         0,
         0,
         7,
         {}},
    };
    for (const Case& c : cases) {
        resetprocess();
        setclock(500000);
        udpstream = net.link(hostip, hostport);
        cfg::debug = 1;
        vorxip = sock::loopback;
        vorxport = masterport;
        cfg::vorx_user = "ann";
        vorxloginname = "ann";
        vorxstate = c.statebefore;
        vorxcountdown = 5;
        serverlisted = c.listedbefore;
        serverlistcountdown = 7;
        // The master answers what it was asked: each kind asked twice, as
        // the program's own senders ask.
        testing::askmasterall(2);
        conlines.clear();
        calllog::lines.clear();
        testing::clearhudqueues();
        // Each reply is followed by a second one that shows whether reading went on.
        arrive(masterport, c.body);
        netgame(0);
        std::vector<std::string> lines(conlines.begin(), conlines.end());
        EXPECT_EQ(lines, c.lines) << c.what;
        EXPECT_EQ(vorxstate, c.state) << c.what;
        EXPECT_EQ(vorxcountdown, c.countdown) << c.what;
        EXPECT_EQ(vorxuserid, c.userid) << c.what;
        if (c.userid) {
            EXPECT_EQ(vorxloggedinname, "ann") << c.what;
        }
        EXPECT_EQ(serverlisted, c.listed) << c.what;
        EXPECT_EQ(serverlistcountdown, c.listcountdown) << c.what;
        EXPECT_EQ(takecalls(), c.calls) << c.what;
        EXPECT_EQ(masterseen, 1) << c.what;
    }
}

TEST_F(ServerLoop, TheHostPingsEverySecondSecondAndListsPingsEveryThird) {
    hostmap();
    localplayer = &playerat(1, 1, 48, 48);
    playerat(2, 2, 80, 48).bot = 1;
    Tpl& remote = joinedplayer(3, 1);
    remote.ping = 70000;
    joinedplayer(4, 0); // no team chosen yet: neither counted nor listed
    Tpl& joining = playerat(5, 2, 48, 80);
    joining.ping = 120;
    joining.ip = sock::loopback;
    joining.port = peerport(5);
    joining.con = Tudp_con::Get(joining.ip, joining.port, 1); // still joining: pinged, but no list
    auto peer3 = net.link(sock::loopback, peerport(3));
    auto peer5 = net.link(sock::loopback, peerport(5));
    const std::string list("\xf7\x04"
                           "\x01\xff\xff"
                           "\x02\xfe\xff"
                           "\x03\xdc\xff"
                           "\x05\x78\x00",
                           14);
    const std::string ping = le16(1) + "\xf9" + le32(clock);
    seconds(1);
    EXPECT_TRUE(received(*peer3).empty());
    EXPECT_TRUE(takecalls().empty());
    seconds(1); // the ping, at once
    EXPECT_EQ(received(*peer3), std::vector<std::string>{ping});
    EXPECT_EQ(received(*peer5), std::vector<std::string>{ping});
    seconds(1); // the list, with the next pass's sending
    EXPECT_EQ(takecalls(), std::vector<std::string>{"sendtojoined " + hexbytes(list) + " 0"});
    netgame(0);
    EXPECT_EQ(received(*peer3), std::vector<std::string>{le16(1) + list});
    EXPECT_TRUE(received(*peer5).empty());
    // Pumping passes and passes without a second tick count nothing.
    for (int i = 0; i < 5; ++i) netgame(0);
    netgame(1);
    EXPECT_EQ(pingcounter, 1);
    EXPECT_EQ(pinglistcounter, 0);
    // A client sends neither.
    hosting = 0;
    seconds(6);
    EXPECT_TRUE(received(*peer3).empty());
    EXPECT_TRUE(takecalls().empty());
}

TEST_F(ServerLoop, ASilentPeerIsDroppedAfter31SecondsOnce) {
    hostmap();
    joinedplayer(3, 1);
    joinedplayer(4, 2);
    auto stranger = strangercon(45000);
    for (int s = 1; s <= 31; ++s) {
        if (s == 20) arrive(peerport(4), "\x12"); // player 4 spoke at second 20
        seconds(1);
        if (s < 31) {
            EXPECT_EQ(leaves(), std::vector<std::string>{}) << s;
        }
        // Nobody's: it goes after a few silent seconds, without a leave.
        EXPECT_EQ(stranger->freed, s >= 6) << s;
    }
    EXPECT_EQ(leaves(), std::vector<std::string>{"sendtojoined FD 03 01 1"});
    EXPECT_EQ(Tpl::get(3), nullptr);
    EXPECT_EQ(Tudp_con::Get(sock::loopback, peerport(3), 0), nullptr);
    EXPECT_EQ(Tudp_con::Get(sock::loopback, 45000, 0), nullptr);
    seconds(15);
    EXPECT_TRUE(leaves().empty());
    seconds(5); // 31 s after its last datagram
    EXPECT_EQ(leaves(), std::vector<std::string>{"sendtojoined FD 04 01 1"});
    seconds(40);
    EXPECT_TRUE(leaves().empty());
}

TEST_F(ServerLoop, AConnectionThatStoppedAcknowledgingIsDroppedLikeASilentOne) {
    hostmap();
    Tpl& p = joinedplayer(3, 1);
    p.con->fail("it said nothing");
    auto stranger = strangercon(45000);
    stranger->fail("nor did this one");
    arrive(peerport(3), "\x12"); // traffic does not save it
    conlines.clear();
    seconds(1);
    EXPECT_EQ(leaves(), std::vector<std::string>{"sendtojoined FD 03 01 1"});
    EXPECT_EQ(Tudp_con::Get(sock::loopback, peerport(3), 0), nullptr);
    EXPECT_TRUE(stranger->freed);
    // The log says who was dropped and why.
    std::vector<std::string> dropped;
    for (const auto& l : netlines())
        if (l.find("Dropped") != std::string::npos) dropped.push_back(l);
    EXPECT_EQ(dropped, (std::vector<std::string>{
                           color_orange + "NET: Dropped player 3 'Player 3' (127.0.0.1:" + itos(peerport(3)) +
                               "): it said nothing",
                           color_orange + "NET: Dropped 127.0.0.1:45000: nor did this one"}));
}

TEST_F(ServerLoop, OnlyConnectionsThatServeNothingAreSpare) {
    hostmap();
    joinedplayer(3, 1);
    auto stranger = strangercon(45000);
    auto leaving = strangercon(45001);
    leaving->kill = 27;
    auto waiting = strangercon(45002);
    Tvorx_ureq::add(sock::loopback, 45002, 77, "Waiting", "", 0);
    vorxip = sock::loopback;
    vorxport = masterport;
    auto master = strangercon(masterport);
    auto server = Tudp_con::Get(sock::loopback, defaultserverport + 1, 1);
    serverip = sock::loopback;
    serverport = defaultserverport + 1;
    const struct {
        std::shared_ptr<Tudp_con> con;
        bool hostspare, clientspare;
    } cases[] = {
        {Tudp_con::Get(sock::loopback, peerport(3), 0), false, false}, // a player's
        {stranger, true, true},
        {leaving, false, false}, // a leave's last messages
        {waiting, false, false}, // a join waiting for the online network
        {master, false, false},
        {server, true, false}, // the server played on, on a client
    };
    for (const auto& c : cases) {
        hosting = 1;
        EXPECT_EQ(sparecon(*c.con), c.hostspare) << c.con->port;
        hosting = 0;
        EXPECT_EQ(sparecon(*c.con), c.clientspare) << c.con->port;
    }
}

TEST_F(ServerLoop, AClientLosingTheServerShowsTheRedNoticeOnceAndFreesTheConnection) {
    langtexts[726] = "lost the server";
    auto server = asclient();
    auto other = strangercon(45000);
    seconds(30);
    EXPECT_TRUE(calllog::lines.empty());
    EXPECT_TRUE(testing::hudqueues().empty());
    seconds(1);
    EXPECT_EQ(takecalls(), std::vector<std::string>{"centre lost the server 255 0 0 10000"});
    EXPECT_TRUE(server->freed);
    EXPECT_TRUE(other->freed); // freed without a notice
    seconds(40);
    EXPECT_TRUE(takecalls().empty());
}

TEST_F(ServerLoop, FreesAndSocketMovesAskedForByAHandlerWaitForTheEndOfThePass) {
    hostmap();
    joinedplayer(3, 1);
    joinedplayer(4, 1);
    auto sender3 = Tudp_con::Get(sock::loopback, peerport(3), 0);
    std::vector<std::string> seen; // what each handler saw
    // Message 7 frees its own sender's connection, as a kick or a ban does;
    // message 8 closes the socket as a disconnect does; 9 notes what it sees.
    dispatchby([&](int id) {
        if (id == 7) Tudp_con::Free(udppacketcon.get());
        if (id == 8) udpclose(0);
        seen.push_back(std::to_string(id) + (udppacketcon->freed ? " freed" : " listed") +
                       (udpstream ? " socket" : " closed") + " " + std::to_string(udppacket->avail()));
        return recv_ok;
    });
    arrive(peerport(3), "\x07\x09\x09");
    arrive(peerport(3), "\x09", 2); // from the freed connection: not delivered any more
    arrive(peerport(4), "\x09");
    netgame(0);
    EXPECT_EQ(seen, (std::vector<std::string>{"7 listed socket 2", "9 listed socket 1", "9 listed socket 0",
                                              "9 listed socket 0"}));
    EXPECT_TRUE(sender3->freed); // after the pass
    EXPECT_EQ(Tudp_con::Get(sock::loopback, peerport(3), 0), nullptr);
    EXPECT_TRUE(udpstream);

    // Closing: the packet being read is read to its end, nothing after it.
    seen.clear();
    arrive(peerport(4), "\x08\x09");
    arrive(peerport(4), "\x09", 2);
    netgame(0);
    EXPECT_EQ(seen, (std::vector<std::string>{"8 listed socket 1", "9 listed socket 0"}));
    EXPECT_FALSE(udpstream);
    netgame(0); // without a socket nothing happens
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(ServerLoop, ASocketMoveAskedForInAPassHappensAfterIt) {
    udpstream.reset();
    initudp(0);
    ASSERT_NE(udpsocket(), nullptr);
    const int first = udpsocket()->GetLocalPort();
    const int wanted = freeport();
    // A handler re-opens the socket on another port: the packet's own
    // connection stays as it is until the pass ended.
    std::vector<int> ports;
    dispatchby([&](int) {
        initudp(wanted);
        ports.push_back(udpsocket()->GetLocalPort());
        return recv_ok;
    });
    const uint16_t peer = static_cast<uint16_t>(freeport());
    sock::Udp sender;
    ASSERT_TRUE(sender.open(peer));
    ASSERT_GT(sender.send(sock::loopback, static_cast<uint16_t>(first), le16(1) + "\x07\x07"), 0);
    for (int i = 0; i < 500 && ports.empty(); ++i) {
        netgame(0);
        if (ports.empty()) sys::delay(2);
    }
    EXPECT_EQ(ports, (std::vector<int>{first, first}));
    ASSERT_NE(udpsocket(), nullptr);
    EXPECT_EQ(udpsocket()->GetLocalPort(), wanted);
}

TEST_F(ServerLoop, InitudpOpensMovesAndSizesTheSocket) {
    udpstream.reset();
    udp_partsize = 490;
    udp_maxsize = 100;
    initudp(0);
    ASSERT_NE(udpsocket(), nullptr);
    EXPECT_EQ(udp_partsize, 1400);
    EXPECT_EQ(udp_maxsize, 5000);
    const int first = udpsocket()->GetLocalPort();
    EXPECT_NE(first, 0);
    EXPECT_EQ(conlines.back(), "UDP socket initialized using port " + std::to_string(first));
    EXPECT_EQ(udpsocket()->GetBroadcast(), 1);
    // The same port, or 0: nothing moves and nothing is said.
    conlines.clear();
    initudp(first);
    initudp(0);
    EXPECT_TRUE(conlines.empty());
    EXPECT_EQ(udpsocket()->GetLocalPort(), first);
    // Another port: the socket moves there.
    const int wanted = freeport();
    initudp(wanted);
    EXPECT_EQ(udpsocket()->GetLocalPort(), wanted);
    EXPECT_EQ(std::vector<std::string>(conlines.begin(), conlines.end()),
              std::vector<std::string>{"UDP socket initialized using port " + std::to_string(wanted)});
    // A port that another socket holds, asked for with a socket open and
    // without one. Both name the port and the reason; then a server has no
    // socket on any other port, but the failure, while a client goes on
    // from a port of the system's choosing and names it.
    TUDPStream holder;
    ASSERT_EQ(holder.Init(), 1);
    ASSERT_EQ(holder.SetLocalPort(0), 1);
    const int taken = holder.GetLocalPort();
    const std::string refused = color_red + "FAILED TO INITIALIZE UDP SOCKET ON PORT " + std::to_string(taken) +
                                " (" + sock::errortext(EADDRINUSE) + ")!";
    struct Case {
        const char* what;
        udpportfor whose;
        bool open; // a socket is open before
    };
    const Case cases[] = {{"a server's, moved", udpportfor::server, true},
                          {"a server's, opened", udpportfor::server, false},
                          {"a client's, moved", udpportfor::client, true},
                          {"a client's, opened", udpportfor::client, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        udpstream.reset();
        if (c.open) {
            initudp(wanted, udpportfor::client);
            ASSERT_NE(udpsocket(), nullptr);
            ASSERT_EQ(udpsocket()->GetLocalPort(), wanted);
        }
        conlines.clear();
        initudp(taken, c.whose);
        const std::vector<std::string> lines(conlines.begin(), conlines.end());
        if (c.whose == udpportfor::server) {
            EXPECT_FALSE(udpstream);
            EXPECT_EQ(lines, (std::vector<std::string>{refused, color_red + "FAILED TO INITIALIZE UDP SOCKET!"}));
            continue;
        }
        ASSERT_NE(udpsocket(), nullptr);
        const int got = udpsocket()->GetLocalPort();
        EXPECT_NE(got, 0);
        EXPECT_NE(got, taken);
        EXPECT_EQ(udpsocket()->GetBroadcast(), 1);
        EXPECT_EQ(lines, (std::vector<std::string>{refused, "UDP socket initialized using port " + std::to_string(got)}));
    }
    // The next start that asks for a free port has its socket there again.
    initudp(wanted, udpportfor::server);
    ASSERT_NE(udpsocket(), nullptr);
    EXPECT_EQ(udpsocket()->GetLocalPort(), wanted);
    // An in-memory link is no socket to move.
    udpstream = net.link(hostip, hostport);
    conlines.clear();
    initudp(wanted);
    EXPECT_EQ(udpsocket(), nullptr);
    EXPECT_TRUE(udpstream);
    EXPECT_TRUE(conlines.empty());
}

TEST_F(ServerLoop, ServerAddressesAndTheirPorts) {
    struct Case {
        const char* text;
        uint32_t ip;
        int port;
    };
    const Case cases[] = {
        {"10.1.2.3", 0x0A010203, 36963},         {"10.1.2.3:27015", 0x0A010203, 27015},
        {"10.1.2.3:1", 0x0A010203, 1},           {"10.1.2.3:65535", 0x0A010203, 65535},
        {"10.1.2.3:0", 0x0A010203, 0},           {"10.1.2.3:65536", 0x0A010203, 0},
        {"10.1.2.3:99999999999", 0x0A010203, 0}, {"10.1.2.3:4294967297", 0x0A010203, 0},
        {"10.1.2.3:-5", 0x0A010203, 0},          {"10.1.2.3:abc", 0x0A010203, 0},
        {"10.1.2.3:12ab", 0x0A010203, 0},        {"10.1.2.3:", 0x0A010203, 0},
        {"10.1.2.3:80:90", 0x0A010203, 0},       {"localhost:27016", sock::loopback, 27016},
        {"localhost", sock::loopback, 36963},    {":27015", 0, 27015},
    };
    for (const Case& c : cases) {
        serverip = 5;
        serverport = 5;
        setserveraddress(c.text);
        EXPECT_EQ(serverip, c.ip) << c.text;
        EXPECT_EQ(serverport, c.port) << c.text;
    }
}

// Real messages through the loop and the real handlers: a joined player's
// own leave and remote commands (public, with the right password) that end
// its session, change the map, reconnect, disconnect or quit. Each packet
// ends with an id nobody handles, whose NET line shows that the loop read the
// packet to its end, on the connection it came from. A command "probe" that
// the tests add notes, while the pass is still going, what the loop holds.
class ServerLoopMessages : public ServerSession {
  protected:
    memnet net{31};
    std::vector<std::string> probed;

    void SetUp() override {
        ServerSession::SetUp();
        host();
    }
    void host() {
        localplayer = &playerat(1, 1, 48, 48);
        localplayer->name = "Host";
        joinedplayer(3, 1);
        joinedplayer(4, 2);
        cfg::sv_rcon = {"pw", "pw"};
        cfg::debug = 1;
        udpstream = net.link(sock::loopback, defaultserverport);
        regcmd("probe", [this](const std::string&) { probed.push_back(probe()); });
        calllog::lines.clear();
        testing::clearhudqueues();
        conlines.clear();
    }
    // The packet's connection (still listed, or freed), the socket and what
    // is left of the packet.
    static std::string probe() {
        std::string seen = !udppacketcon         ? "no connection"
                           : udppacketcon->freed ? "freed"
                           : Tudp_con::Get(udppacketcon->ip, udppacketcon->port, 0) == udppacketcon
                               ? "listed"
                               : "unlisted";
        if (!udpstream)
            seen += " closed";
        else if (TUDPStream* s = udpsocket())
            seen += " port " + std::to_string(s->GetLocalPort());
        else
            seen += " socket";
        return seen + " " + std::to_string(udppacket ? udppacket->avail() : -1);
    }
    // Public remote control with the right password.
    static std::string command(const std::string& line) { return msgs::write(msgs::publicrcon{"pw", line}); }
    // An unreliable packet from remote player `id` holding `body`.
    void arrive(int id, const std::string& body) {
        net.inject(sock::loopback, peerport(id), sock::loopback, defaultserverport,
                   std::string("\x01\x00", 2) + body);
    }
    static std::string unknownfrom(int id) {
        return color_orange +
               "NET: Received unknown or damaged msg (100, 127.0.0.1:" + std::to_string(peerport(id)) + ")";
    }
    static bool said(const std::string& line) {
        return std::find(conlines.begin(), conlines.end(), line) != conlines.end();
    }
};

// A client's leave frees its player at once; the rest of its packet is still
// read from the same connection, which the idle time-out drops a few
// seconds later, and only the leave is told.
TEST_F(ServerLoopMessages, AClientsOwnLeaveIsReadToTheEndOfItsPacket) {
    const auto con3 = Tudp_con::Get(sock::loopback, peerport(3), 0);
    arrive(3, msgs::write(msgs::leaveask{0}) + command("probe") + "\x64");
    netgame(0);
    EXPECT_EQ(probed, std::vector<std::string>{"listed socket 1"});
    EXPECT_TRUE(said(unknownfrom(3)));
    EXPECT_EQ(Tpl::get(3), nullptr);
    EXPECT_EQ(notes("sendtojoined"), lines{"sendtojoined FD 03 00 1"});
    EXPECT_EQ(udppacket, nullptr);
    EXPECT_EQ(udppacketcon, nullptr);
    ASSERT_FALSE(con3->freed);
    calllog::lines.clear();
    testing::clearhudqueues();
    for (int s = 0; s < 5 && !con3->freed; ++s) {
        secondtick = 1;
        netgame(1);
        secondtick = 0;
    }
    EXPECT_TRUE(con3->freed);
    for (const std::string& l : notes("sendtojoined"))
        EXPECT_EQ(l.rfind("sendtojoined FD", 0), std::string::npos) << l;
    EXPECT_NE(Tpl::get(4), nullptr);
}

// Remote commands that end the session of everybody or of their sender,
// or change the map: the packet is read on behind them, from a connection
// that stays listed until the pass is over. After a reconnect the program
// no longer hosts, and the next remote command is refused as one from
// somebody who is not its server.
TEST_F(ServerLoopMessages, RemoteCommandsThatEndSessionsLetThePacketBeReadToItsEnd) {
    std::filesystem::create_directories("maps");
    std::filesystem::copy_file(std::string(FW_RUN_DIR) + "/maps/dm_yard.map", "maps/dm_yard.map");
    struct Case {
        const char* line;
        lines told; // to the joined players
        std::function<void()> after;
    };
    const Case cases[] = {
        // The sender kicks itself: it leaves (reason 2), and the packet goes on.
        {"kick 3", {"sendtojoined FD 03 02 1"}, [] { EXPECT_EQ(Tpl::get(3), nullptr); }},
        {"map dm_yard",
         {"sendtojoined EF 01 1"},
         [] {
             EXPECT_EQ(mapchanging, 1);
             EXPECT_EQ(mapchangeto, "dm_yard");
             EXPECT_EQ(hosting, 1);
         }},
        {"disconnect",
         {"sendtojoined FD 01 04 1"},
         [] {
             EXPECT_EQ(leavegame, 1);
             EXPECT_EQ(hudmenu.menu, 3);
             EXPECT_EQ(gamestate, gs_game); // the fade ends it
         }},
        // The host closes its server and reconnects to the one joined last.
        {"retry",
         {"sendtojoined FD 01 04 1"},
         [] {
             EXPECT_EQ(gamestate, gs_menu);
             EXPECT_EQ(hosting, 0);
             EXPECT_TRUE(playerlist.empty());
             EXPECT_EQ(joinstate.menu, 5);
             EXPECT_EQ(serverip, 0x0A000009u);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ServerSession::fresh();
        host();
        lastserverip = serverip = 0x0A000009;
        lastserverport = serverport = 36000;
        const auto con3 = Tudp_con::Get(sock::loopback, peerport(3), 0);
        arrive(3, command(c.line) + command("probe") + "\x64");
        netgame(0);
        if (hosting == 1) {
            EXPECT_EQ(probed, std::vector<std::string>{"listed socket 1"});
            EXPECT_TRUE(said(unknownfrom(3)));
        } else {
            EXPECT_TRUE(probed.empty());
            EXPECT_TRUE(
                said(color_orange + "NET: Received msg from unexpected sender (242, 127.0.0.1:40003)"));
        }
        EXPECT_EQ(notes("sendtojoined"), c.told);
        EXPECT_EQ(udppacket, nullptr);
        EXPECT_FALSE(con3->freed);
        c.after();
        probed.clear();
    }
}

// A reconnect asked for by a remote command moves the socket to the port
// configured for joining, but only once the pass has read everything.
TEST_F(ServerLoopMessages, ARemoteReconnectMovesTheSocketAfterThePass) {
    udpstream.reset();
    initudp(0);
    ASSERT_NE(udpsocket(), nullptr);
    const int first = udpsocket()->GetLocalPort();
    cfg::localport = freeport();
    lastserverip = serverip = 0x0A000009;
    lastserverport = serverport = 36000;
    sock::Udp sender;
    ASSERT_TRUE(sender.open(0, false, sock::loopback));
    const std::string body = command("retry;probe") + command("probe") + "\x64";
    ASSERT_GT(sender.send(sock::loopback, static_cast<uint16_t>(first), std::string("\x01\x00", 2) + body),
              0);
    const std::string from = "127.0.0.1:" + std::to_string(sender.localport());
    for (int i = 0; i < 500 && probed.empty(); ++i) {
        netgame(0);
        if (probed.empty()) sys::delay(2);
    }
    // The second command comes to a program that no longer hosts, from
    // somebody who is not its server: refused, and the packet ends there.
    ASSERT_EQ(probed.size(), 1u);
    EXPECT_EQ(probed[0],
              "listed port " + std::to_string(first) + " " + std::to_string(command("probe").size() + 1));
    EXPECT_TRUE(said(color_orange + "NET: Received msg from unexpected sender (242, " + from + ")"));
    ASSERT_NE(udpsocket(), nullptr);
    EXPECT_EQ(udpsocket()->GetLocalPort(), cfg::localport);
    EXPECT_EQ(hosting, 0);
}

// quit by remote command ends the program at once, after telling the
// joined players that the server closes.
TEST_F(ServerLoopMessages, ARemoteQuitEndsTheProgramAfterTheHostsLeave) {
    EXPECT_EXIT(
        {
            test_watchsendtojoined([](const std::string& message, int reliable) {
                std::fprintf(stderr, "to the joined: %s %d\n", hexbytes(message).c_str(), reliable);
            });
            arrive(3, command("quit") + "\x64");
            netgame(0);
        },
        ::testing::ExitedWithCode(0), "to the joined: FD 01 04 1\n");
}

} // namespace
} // namespace fw::testing
