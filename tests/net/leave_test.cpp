// Players leaving: the notice every side shows for each reason, the message
// box of the removed client, message 253 both ways, the leave hook, what the
// host takes off the map with the player, the server closing and the fade
// back to the menu.
#include "app/reset.h"
#include "base/color.h"
#include "base/state.h"
#include "base/text.h"
#include "core/conlog.h"
#include "core/lang.h"
#include "game/dynobj.h"
#include "game/items.h"
#include "game/itemtable.h"
#include "game/player.h"
#include "gui/menu.h"
#include "gui/msgbox.h"
#include "gui/textbox.h"
#include "gui/widgets.h"
#include "hud/gamemenu.h"
#include "net/connect.h"
#include "net/leave.h"
#include "net/netstate.h"
#include "net/sessionfixture.h"
#include "net/udpcon.h"
#include "online/vorx.h"
#include "support/calllog.h"
#include "support/hookscript.h"
#include "support/hudqueues.h"
#include "support/netfixture.h"
#include "support/sendwatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fw::testing {
namespace {

const std::string disconnected = colorprefix(255, 255, 255) + "----- Disconnected -----";

using lines = std::vector<std::string>;

// On a client in a game: the local player 1 "Me" and the server's player
// 2 "Bo".
void clientgame() {
    asclient();
    gamestate = gs_game;
    Tpl& me = playerat(1, 1, 48, 48);
    me.name = "Me";
    localplayer = &me;
    playerat(2, 2, 80, 80).name = "Bo";
    calllog::lines.clear();
    testing::clearhudqueues();
}
// The action and chat lines the screen shows.
lines shown() {
    lines out = testing::hudqueues("action");
    for (std::string& l : testing::hudqueues("chat")) out.push_back(std::move(l));
    return out;
}
std::string boxtext() {
    std::string all;
    if (msgboxtext)
        for (const std::string& l : msgboxtext->lines) all += (all.empty() ? "" : "|") + l;
    return all;
}
lines sent(const std::string& to) {
    lines out;
    for (const std::string& l : calllog::lines)
        if (l.rfind(to + " ", 0) == 0) out.push_back(l);
    return out;
}

// Each reason's notice on every side, and the box that tells a removed
// client why, with the text the reasons from 16 on carry.
TEST_F(ServerSession, EveryReasonShowsItsNoticeAndItsBox) {
    const std::string yellow = " 255 220 0 8000";
    struct Case {
        int reason;
        lines notice;      // when the server's player "Bo" leaves
        const char* title; // the box of the local player "Me"; "" none
        const char* text;
        const char* button1;
        const char* button2;
    } const cases[] = {
        {0, {"action L649 Bo $2" + yellow}, "", "", "", ""},
        {1, {}, "L668 $1 $2", "L669 $1 $2", "OK", ""},
        {2, {"action L651 Bo $2" + yellow}, "L670 $1 $2", "L671 $1 $2", "OK", ""},
        {3,
         {"action L652 Bo $2" + yellow, "chat L653 $1 $2 255 0 0 10000"},
         "L672 $1 $2",
         "L673 $1 $2",
         "OK",
         ""},
        {4, {"action L647" + yellow}, "", "", "", ""},
        {5, {}, "", "", "", ""},
        {6,
         {"action L654 Bo $2" + yellow},
         "L674 $1 $2",
         "L675 Me|\xA9"
         "255255000why",
         "OK",
         ""},
        {7, {}, "", "", "", ""},
        {8, {"action L655 Bo $2" + yellow}, "", "", "", ""},
        {9, {}, "", "", "", ""},
        {10, {"action L656 Bo $2" + yellow}, "L676 $1 $2", "L677 $1 $2", "OK", ""},
        {11, {"action L657 Bo $2" + yellow}, "L678 $1 $2", "L679 $1 $2", "OK", ""},
        {12, {"action L658 Bo $2" + yellow}, "L680 $1 $2", "L681 $1 $2", "OK", ""},
        {13,
         {"action L659 Bo $2" + yellow, "chat Bo L660 $1 $2 0 255 150 10000"},
         "L682 $1 $2",
         "L683 $1 $2",
         "OK",
         ""},
        {14, {"action L661 Bo $2" + yellow}, "L684 $1 $2", "L685 $1 $2", "OK", ""},
        {15,
         {"action L662 Bo $2" + yellow, "chat L663 $1 $2 255 0 0 10000"},
         "L686 $1 $2",
         "L687|second",
         "OK",
         ""},
        {16, {"action L664 Bo why" + yellow}, "L670 $1 $2", "L688 why $2", "OK", ""},
        {17, {"action L665 Bo why" + yellow}, "L228", "L689 why $2", "Join", "Cancel"},
        {18, {"action L666 Bo $2" + yellow}, "L690 $1 $2", "L691 $1 $2", "OK", ""},
        {19, {"action L667 Bo $2" + yellow}, "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        // The server's player leaves: the client shows the notice.
        fresh();
        clientgame();
        playerleave(2, c.reason, 0, "why");
        EXPECT_EQ(shown(), c.notice);
        EXPECT_EQ(Tpl::get(2), nullptr);
        EXPECT_EQ(gamestate, gs_game);
        EXPECT_EQ(sent("sendtoserver"), c.reason == 4 ? lines{"sendtoserver FD 05 1"} : lines{});

        // The host shows the same notice for one of his players.
        fresh();
        joinedplayer(2).name = "Bo";
        calllog::lines.clear();
        testing::clearhudqueues();
        playerleave(2, c.reason, 1, "why");
        EXPECT_EQ(shown(), c.notice);
        EXPECT_EQ(Tpl::get(2), nullptr);

        // The local player is removed: back in the menu with the box.
        if (c.reason == 4) continue; // the server's own player, never a client's
        fresh();
        clientgame();
        conlines.clear();
        playerleave(1, c.reason, 0, "why");
        EXPECT_EQ(localplayer, nullptr);
        EXPECT_EQ(gamestate, gs_menu);
        EXPECT_TRUE(playerlist.empty()) << "the map and its players are gone";
        // The action line of the notice is printed too, in the local player's name.
        lines printed;
        for (const std::string& n : c.notice)
            if (n.rfind("action ", 0) == 0)
                printed.push_back(replace(mid(n, 8, int(n.size() - 7 - yellow.size())), "Bo", "Me"));
        printed.push_back(disconnected);
        EXPECT_EQ(consoled(), printed);
        const bool box = msgboxwin && msgboxwin->visible == 1;
        ASSERT_EQ(box, c.title[0] != 0);
        if (!box) continue;
        EXPECT_EQ(msgboxwin->title, c.title);
        EXPECT_EQ(boxtext(), c.text);
        EXPECT_EQ(msgboxbtn1->title, c.button1);
        EXPECT_EQ(msgboxbtn2->title, c.button2);
    }
}

// The leave reaches every joined player, the leaving one included, with the
// text from reason 16 on; his connection idles out a few seconds later.
TEST_F(ServerSession, TheHostTellsEveryJoinedPlayer) {
    struct Case {
        int reason;
        const char* text;
        const char* bytes;
    } const cases[] = {
        {2, "spam", "FD 02 02"},
        {16, "spam", "FD 02 10 04 73 70 61 6D"},
        {17, "10.0.0.1:36963", "FD 02 11 0E 31 30 2E 30 2E 30 2E 31 3A 33 36 39 36 33"},
        {19, "", "FD 02 13 00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        fresh();
        joinedplayer(2);
        joinedplayer(3);
        const auto con = Tudp_con::Get(sock::loopback, peerport(2), 0);
        calllog::lines.clear();
        testing::clearhudqueues();
        playerleave(2, c.reason, 1, c.text);
        EXPECT_EQ(sent("sendtojoined FD"), lines{"sendtojoined " + std::string(c.bytes) + " 1"});
        EXPECT_EQ(Tpl::get(2), nullptr);
        EXPECT_NE(Tpl::get(3), nullptr);
        EXPECT_EQ(con->timeout, 27);
        EXPECT_EQ(con->kill, 27);
    }
}

// A client's own leave goes to the server alone and shows nothing here.
TEST_F(ServerSession, AClientsOwnLeaveGoesToTheServer) {
    clientgame();
    playerleave(1, 0, 1, "");
    EXPECT_EQ(calllog::lines, (std::deque<std::string>{"sendtoserver FD 00 1"}));
    EXPECT_EQ(Tpl::get(1), nullptr);
    EXPECT_EQ(localplayer, nullptr);
}

// Neither a time-out nor a kick removes the host's own player; a bot never
// times out; ids of nobody change nothing.
TEST_F(ServerSession, LeavesThatChangeNothing) {
    Tpl& host = playerat(1, 1, 48, 48);
    localplayer = &host;
    Tpl& bot = playerat(2, 2, 80, 80);
    bot.bot = 1;
    calllog::lines.clear();
    testing::clearhudqueues();
    for (int reason : {1, 2, 16}) playerleave(1, reason, 1, "x");
    playerleave(2, 1, 1, "");
    for (int id : {0, 3, 33, 255, -1}) playerleave(id, 2, 1, "");
    EXPECT_TRUE(calllog::lines.empty());
    EXPECT_NE(Tpl::get(1), nullptr);
    EXPECT_NE(Tpl::get(2), nullptr);
    playerleave(2, 2, 1, "");
    EXPECT_EQ(Tpl::get(2), nullptr) << "a bot is kicked like anybody";
}

// The host's own player leaving closes the server: everybody is told, with
// the notice without a name.
TEST_F(ServerSession, TheHostLeavingClosesTheServer) {
    Tpl& host = playerat(1, 1, 48, 48);
    localplayer = &host;
    joinedplayer(2);
    calllog::lines.clear();
    testing::clearhudqueues();
    playerleave(1, 4, 1, "");
    EXPECT_EQ(localplayer, nullptr);
    EXPECT_EQ(shown(), lines{"action L647 255 220 0 8000"});
    EXPECT_EQ(sent("sendtojoined"), lines{"sendtojoined FD 01 04 1"});
}

// A client sees the server close: it answers with reason 5, shows its game
// menu's leaving page and fades back to the menu in five seconds.
TEST_F(ServerSession, AClientAnswersTheServerClosingAndFadesToTheMenu) {
    clientgame();
    conlines.clear();
    playerleave(2, 4, 0, "");
    EXPECT_EQ(sent("sendtoserver"), lines{"sendtoserver FD 05 1"});
    EXPECT_EQ(leavegame, 1);
    EXPECT_EQ(leavetimer.time, clockms);
    EXPECT_EQ(hudmenu.menu, 3);
    ASSERT_NE(localplayer, nullptr);
    EXPECT_EQ(localplayer->team, 0);

    clockms += 5000;
    disconnect();
    EXPECT_EQ(gamestate, gs_game) << "still fading";
    clockms += 1;
    vorxcountdown = 9;
    menufade = 0.5f;
    disconnect();
    EXPECT_EQ(gamestate, gs_menu);
    EXPECT_EQ(localplayer, nullptr);
    EXPECT_TRUE(playerlist.empty());
    EXPECT_EQ(leavegame, 0);
    EXPECT_EQ(menufade, 0.0f);
    EXPECT_EQ(vorxcountdown, 0);
    EXPECT_EQ(consoled(), (lines{"L647", disconnected})); // the notice's action line, printed
    ASSERT_TRUE(msgboxwin);
    EXPECT_EQ(msgboxwin->title, "L647");
    EXPECT_EQ(boxtext(), "L648");
    EXPECT_EQ(msgboxbtn1->title, "OK");
}

// A host that leaves needs no fade once nobody is left to tell, unless the
// server is listed online; it shows no box.
TEST_F(ServerSession, AHostLeavesAtOnceWhenNobodyIsLeft) {
    struct Case {
        int listed;
        int remoteleaving; // -1 no remote player, else his net_leave
        bool due;
    } const cases[] = {{0, -1, true}, {0, 1, true}, {0, 0, false}, {1, -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(itos(c.listed) + " " + itos(c.remoteleaving));
        fresh();
        localplayer = &playerat(1, 1, 48, 48);
        if (c.remoteleaving >= 0) joinedplayer(2).net_leave = c.remoteleaving;
        serverlisted = c.listed;
        leavegame = 1;
        leavetimer.reset(0);
        disconnect();
        EXPECT_EQ(gamestate == gs_menu, c.due);
        EXPECT_FALSE(msgboxwin && msgboxwin->visible == 1);
    }
}

// The host drops the bomb the player carried and takes his buildings and
// projectiles off the map, and checks whether his side is now out.
TEST_F(ServerSession, TheHostDropsWhatTheLeavingPlayerHad) {
    defineitems();
    Tpl& p = joinedplayer(2, 1, 5 * 32 + 16, 5 * 32 + 16);
    Titem::give(2, 55, -1, -1);
    p.bomb = 1;
    objectat(7, 10, 8, 8).player = 2;
    calllog::lines.clear();
    testing::clearhudqueues();
    playerleave(2, 2, 1, "");
    EXPECT_EQ(Tpl::get(2), nullptr);
    int onground = 0;
    itemlist.each([&](Titem& it) {
        if (it.typ == 55 && it.player == 0) ++onground;
    });
    EXPECT_EQ(onground, 1);
    EXPECT_EQ(Tdo::get(7), nullptr);
    // The others learn of the leave first, then of the bomb on the ground
    // and the object gone.
    const lines all = sent("sendtojoined");
    ASSERT_GE(all.size(), 3u);
    EXPECT_EQ(all[0], "sendtojoined FD 02 02 1");
    EXPECT_EQ(all[1].rfind("sendtojoined 18 02 37", 0), 0u) << all[1];
    EXPECT_EQ(all[2].rfind("sendtojoined 23 07 00", 0), 0u) << all[2];
}

// The leave hook gets the player and the reason; a hook that frees the
// player itself leaves nothing dangling.
TEST_F(ServerSession, TheLeaveHookSeesEveryRemoval) {
    startscripts();
    watchhook("leave", "act('free', ...)", "free", [](const std::vector<int>& a) { Tpl::free(a[0]); });
    joinedplayer(2);
    joinedplayer(3);
    calllog::lines.clear();
    testing::clearhudqueues();
    playerleave(2, 13, 1, "");
    playerleave(3, 16, 1, "bye");
    EXPECT_EQ(sent("hook"), (lines{"hook leave 2 13", "hook leave 3 16"}));
    EXPECT_EQ(sent("sendtojoined FD"),
              (lines{"sendtojoined FD 02 0D 1", "sendtojoined FD 03 10 03 62 79 65 1"}));
    EXPECT_TRUE(playerlist.empty());
}

} // namespace
} // namespace fw::testing
