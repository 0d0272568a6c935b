// Connecting to a server, the join's end, the join notices of message 248
// and the console commands that reconnect, leave, quit and show the server.
#include "app/commands.h"
#include "app/reset.h"
#include "base/color.h"
#include "base/framestate.h"
#include "base/state.h"
#include "base/text.h"
#include "core/command.h"
#include "core/conlog.h"
#include "core/lang.h"
#include "core/rcon.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/player.h"
#include "gui/window.h"
#include "hud/gamemenu.h"
#include "hud/gamewindows.h"
#include "net/connect.h"
#include "net/joinstate.h"
#include "net/menulinks.h"
#include "net/netloop.h"
#include "net/netstate.h"
#include "net/sessionfixture.h"
#include "net/stats.h"
#include "net/transfer.h"
#include "net/udpcon.h"
#include "online/joinmenu.h"
#include "online/serverlist.h"
#include "online/vorx.h"
#include "platform/pixmap.h"
#include "support/calllog.h"
#include "support/hudqueues.h"
#include "support/memlink.h"
#include "support/netfixture.h"
#include "support/sendwatch.h"
#include "support/tempfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fw::testing {
namespace {

using lines = std::vector<std::string>;

// The server at 10.0.0.9:36000 with a password, to be joined.
// The console's lines but the socket's own.
lines saidhere() {
    lines out;
    for (const std::string& l : conlines)
        if (l.rfind("UDP socket", 0) != 0) out.push_back(l);
    return out;
}

void aserver() {
    hosting = 0;
    gamestate = gs_menu;
    serverip = 0x0A000009;
    serverport = 36000;
    joinpassword = "pw";
}
void logo(const std::string& name, int w, int h) {
    Pixmap pm(w, h);
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) pm.set(x, y, 0xFF808080u);
    ASSERT_TRUE(savepng(pm, "logos/" + name, 6));
}

// Connecting remembers the server for a reconnect, forgets the remote
// control login and the files asked of the last server, opens the join
// dialog and prints where it goes, with the online account when logged in.
TEST_F(ServerSession, ConnectPreparesTheJoinAndSaysWhere) {
    struct Case {
        int userid;
        const char* line;
    } const cases[] = {
        {0, "Connecting to 10.0.0.9:36000..."},
        {4711, "Connecting to 10.0.0.9:36000 (using V.O.R.X. ID #4711) ..."},
    };
    int opened = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.userid);
        ServerSession::fresh();
        aserver();
        vorxuserid = c.userid;
        rcon_password = "secret";
        rconpwsent = "sent";
        rconpwok = 1;
        opened = 0;
        menulinks.joinwindow = [&opened] { ++opened; };
        joinstate.menu = 2;
        joinstate.joinid = 3;
        transferlist = {"maps/old.map", "gfx/old.bmp"}; // asked of the last server
        connect(0);
        EXPECT_EQ(saidhere(), lines{c.line});
        EXPECT_EQ(lastserverip, 0x0A000009u);
        EXPECT_EQ(lastserverport, 36000);
        EXPECT_EQ(lastjoinpassword, "pw");
        ASSERT_EQ(serverlist.lists[3].size(), 1u);
        EXPECT_EQ(serverlist.lists[3][0]->ip, 0x0A000009u);
        EXPECT_EQ(rcon_password, "");
        EXPECT_EQ(rconpwsent, "");
        EXPECT_EQ(rconpwok, 0);
        EXPECT_TRUE(transferlist.empty());
        EXPECT_EQ(joinstate.menu, 0);
        EXPECT_EQ(joinstate.joinid, 0);
        EXPECT_EQ(opened, 1);
        // The join request is queued for the server.
        EXPECT_NE(Tudp_con::Get(serverip, uint16_t(serverport), 0), nullptr);
    }
    // A second join of the same server is listed once.
    connect(0);
    EXPECT_EQ(serverlist.lists[3].size(), 1u);
}

// The join request opens a new session: the session reset carries the
// clock's tenths of a second, then message 252 step 0, in a packet of its
// own that drops whatever the old session still held.
TEST_F(ServerSession, ConnectSendsTheJoinRequestInANewSession) {
    aserver();
    serverip = sock::loopback;
    ASSERT_EQ(udpopen(), 1);
    auto con = Tudp_con::Get(serverip, uint16_t(serverport), 1);
    con->Createpacket(1, 0)->wbyte(99); // left from an old session
    connect(0);
    ASSERT_FALSE(con->out.empty());
    for (const auto& q : con->out) EXPECT_NE(q->d, std::string(1, '\x63')) << "the old session's packet";
    const auto& p = con->out.back();
    ASSERT_EQ(p->d.size(), 5u);
    EXPECT_EQ(p->d[0], 3); // session reset
    const int session = con->sessionid;
    EXPECT_GT(session, 0);
    EXPECT_EQ(uint8_t(p->d[1]) | uint8_t(p->d[2]) << 8, session & 0xFFFF);
    EXPECT_EQ(p->d.substr(3), joinstep(msgs::joinstep_hello));
    EXPECT_EQ(p->id % 2, 0) << "reliable";
    udpclose(0);
}

// A join request on a connection whose server fell silent for the menu's
// idle limit (as after the host restarted on another map, while this client
// waited to join again) keeps that connection: the menu's next idle check
// does not drop it, so the server's answer arrives on the connection of the
// new session and the join's next step goes out in that session.
TEST_F(ServerSession, AJoinRequestKeepsASilentConnectionForItsAnswer) {
    memnet net{7};
    udpstream = net.link(0x0A000001, 40000);
    aserver();
    auto con = Tudp_con::Get(serverip, uint16_t(serverport), 1);
    con->timeout = 10; // ten seconds without a word from the server
    connect(0);
    const int session = con->sessionid;
    ASSERT_GT(session, 0);
    EXPECT_EQ(con->timeout, 0);
    const int tick = secondtick;
    secondtick = 1;
    netmenu(1);
    secondtick = tick;
    EXPECT_FALSE(con->freed);
    EXPECT_EQ(Tudp_con::Get(serverip, uint16_t(serverport), 0), con);
    EXPECT_EQ(con->sessionid, session);
    udpstream.reset();
}

// With a delay the join dialog waits and connects later: nothing is sent
// or printed now; the waiting page connects once its timer has passed.
TEST_F(ServerSession, ADelayedConnectWaitsInTheDialog) {
    aserver();
    connect(5);
    EXPECT_EQ(joinstate.menu, 5);
    EXPECT_EQ(joinstate.retrytimer.time, clockms + 5);
    EXPECT_TRUE(saidhere().empty());
    EXPECT_EQ(lastserverip, 0x0A000009u);
    clockms += 4;
    joinpagetick();
    EXPECT_EQ(joinstate.menu, 5);
    EXPECT_TRUE(saidhere().empty());
    clockms += 1;
    joinpagetick();
    EXPECT_EQ(joinstate.menu, 0);
    const lines said = saidhere();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].rfind("Connecting to 10.0.0.9:", 0), 0u) << said[0];
}

TEST_F(ServerSession, TheJoinedGameBeginsAsAClient) {
    gamestate = gs_menu;
    serverjoined();
    EXPECT_EQ(hosting, 0);
    EXPECT_EQ(gamestate, gs_game);
    // The HUD's reset put up the team choice.
    EXPECT_EQ(hudmenu.menu, 10);
    EXPECT_EQ(teammenupending, 1);
    EXPECT_EQ(hudmenuwin.visible + briefingwin.visible, 1);
    EXPECT_EQ(consoled(), lines{colorprefix(255, 255, 255) + "----- Server joined -----"});
}

// The host announces a player to every other joined player and looks up
// the statistics of his online account.
TEST_F(ServerSession, TheHostAnnouncesANewPlayerToTheOthers) {
    joinedplayer(2);
    Tpl& neo = joinedplayer(3);
    neo.name = "Neo";
    neo.vorxid = 77;
    neo.vorxconfirmed = 1;
    joinedplayer(4).net_mode = 0; // still joining
    joinedplayer(5);
    playerat(6, 1, 48, 48); // a bot: no connection
    calllog::lines.clear();
    testing::clearhudqueues();
    EXPECT_EQ(playernotice(3, "Neo", "wings.png"), 1);
    const std::string bytes = "F8 03 03 4E 65 6F 09 77 69 6E 67 73 2E 70 6E 67";
    EXPECT_EQ(notes("sendtoplayer"),
              (lines{"sendtoplayer 2 " + bytes + " 1", "sendtoplayer 5 " + bytes + " 1"}));
    ASSERT_TRUE(neo.userstats);
    EXPECT_EQ(neo.userstats->vorx, 77);
    EXPECT_EQ(neo.userstats->name, "Neo");
}

// A client makes the announced player, unless the id is no player's or
// taken; names are cut and made unique, and a logo that is no plain name
// in logos/ or not 32x32 leaves the player without one.
TEST_F(ServerSession, AClientMakesTheAnnouncedPlayer) {
    logo("wings.png", 32, 32);
    logo("big.png", 64, 64);
    const std::string longname(40, 'n');
    struct Case {
        int id;
        std::string name, logo;
        int result;
        std::string stored; // the name made; "" none made
        bool sprayed;
    } const cases[] = {
        {5, "Neo", "wings.png", 1, "Neo", true},
        {5, "Neo", "", 1, "Neo", false},
        {5, longname, "", 1, std::string(25, 'n'), false},
        {5, "Me", "", 1, "Me 2", false}, // the local player's name is taken
        {5, "Neo", "../wings.png", 1, "Neo", false},
        {5, "Neo", "/etc/passwd", 1, "Neo", false},
        {5, "Neo", "big.png", 1, "Neo", false},
        {5, "Neo", "missing.png", 1, "Neo", false},
        {1, "Neo", "", 0, "", false}, // taken by the local player
        {0, "Neo", "", 0, "", false},
        {33, "Neo", "", 0, "", false},
        {255, "Neo", "", 0, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + c.name + " " + c.logo);
        ServerSession::fresh();
        asclient();
        Tpl& me = playerat(1, 1, 48, 48);
        me.name = "Me";
        localplayer = &me;
        calllog::lines.clear();
        testing::clearhudqueues();
        EXPECT_EQ(playernotice(c.id, c.name, c.logo), c.result);
        if (c.result == 0) {
            EXPECT_EQ(playerlist.size(), 1u);
            EXPECT_TRUE(calllog::lines.empty());
            EXPECT_TRUE(testing::hudqueues().empty());
            continue;
        }
        const Tpl* p = Tpl::get(c.id);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->name, c.stored);
        EXPECT_EQ(bool(p->spray), c.sprayed);
        EXPECT_EQ(p->sprayname, c.sprayed ? c.logo : "");
        EXPECT_EQ(p->spraycol, 0);
        EXPECT_EQ(testing::hudactions(), lines{"L400 " + c.stored + " 255 220 0 8000"});
        EXPECT_EQ(me.name, "Me");
    }
}

// ---- The commands ----------------------------------------------------------------

TEST_F(ServerSession, RetryNeedsAServerJoinedBefore) {
    parsecmd("retry");
    EXPECT_EQ(consoled(), lines{color_red + "ERROR: Can't reconnect. No server joined yet."});
    EXPECT_EQ(joinstate.menu, 0);
}

// In a game, retry leaves it, goes back to the menu and joins the last
// server again after the dialog's short wait.
TEST_F(ServerSession, RetryInAGameLeavesAndJoinsTheLastServerAgain) {
    asclient();
    gamestate = gs_game;
    lastserverip = 0x0A000009;
    lastserverport = 36000;
    lastjoinpassword = "pw";
    Tpl& me = playerat(1, 1, 48, 48);
    localplayer = &me;
    calllog::lines.clear();
    testing::clearhudqueues();
    parsecmd("reconnect");
    EXPECT_EQ(saidhere(), lines{"Reconnecting..."});
    EXPECT_EQ(notes("sendtoserver"), lines{"sendtoserver FD 00 1"});
    EXPECT_EQ(gamestate, gs_menu);
    EXPECT_EQ(localplayer, nullptr);
    EXPECT_TRUE(playerlist.empty());
    EXPECT_EQ(leavegame, 0);
    EXPECT_EQ(serverip, 0x0A000009u);
    EXPECT_EQ(serverport, 36000);
    EXPECT_EQ(joinpassword, "pw");
    EXPECT_EQ(joinstate.menu, 5);
    EXPECT_EQ(joinstate.retrytimer.time, clockms + 5);
}

// exit leaves the game once and shows the game menu's leaving page; the
// game frame's fade does the rest.
TEST_F(ServerSession, ExitLeavesTheGameThroughTheFade) {
    asclient();
    gamestate = gs_game;
    localplayer = &playerat(1, 1, 48, 48);
    hudmenuwin.w = 272;
    calllog::lines.clear();
    testing::clearhudqueues();
    parsecmd("exit");
    parsecmd("disconnect");
    EXPECT_EQ(notes("sendtoserver"), lines{"sendtoserver FD 00 1"});
    EXPECT_EQ(leavegame, 1);
    EXPECT_EQ(leavetimer.time, clockms);
    EXPECT_EQ(hudmenuwin.visible, 1);
    EXPECT_EQ(hudmenuwin.w, 600);
    EXPECT_EQ(hudmenu.menu, 3);
    EXPECT_EQ(menuopen, 1);
    EXPECT_EQ(gamestate, gs_game);
}

TEST_F(ServerSession, ServerShowsTheNameAndAddressInForce) {
    cfg::sv_name = {"configured", "Iron Yard"};
    serverip = 0x7F000001;
    serverport = 36963;
    parsecmd("address");
    EXPECT_EQ(consoled(), lines{"Server: Iron Yard 127.0.0.1:36963"});
}

// quit in a game tells the server that this player leaves before the
// program ends.
TEST_F(ServerSession, QuitInAGameLeavesFirst) {
    EXPECT_EXIT(
        {
            asclient();
            gamestate = gs_game;
            localplayer = &playerat(1, 1, 48, 48);
            test_watchsendtoserver([](const std::string& message, int reliable) {
                fprintf(stderr, "to the server: %s %d\n", hexbytes(message).c_str(), reliable);
            });
            parsecmd("quit");
        },
        ::testing::ExitedWithCode(0), "to the server: FD 00 1");
}

} // namespace
} // namespace fw::testing
