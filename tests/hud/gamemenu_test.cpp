// The in-game menu widget's rows and panels, its waiting pages, the game
// menu and the team and look pages, on a game hosted on a shipped map. The
// widget is drawn directly with the frame's input names set, so each case
// shows one rule; gamemenu_game_test.cpp drives the same pages with real
// input.
#include "net/joinstate.h"
#include "support/gamedriver.h"
#include "support/scenesetup.h"
#include "support/tempfolder.h"

#include "base/gamemodes.h"
#include "base/state.h"
#include "base/text.h"
#include "core/command.h"
#include "core/rcon.h"
#include "core/svsettings.h"
#include "game/hudtext.h"
#include "game/player.h"
#include "gui/window.h"
#include "hud/gamemenu.h"
#include "hud/gamewindows.h"
#include "hud/hud.h"
#include "hud/hudmsg.h"
#include "net/leave.h"
#include "net/netstate.h"
#include "online/serverlist.h"
#include "platform/files.h"
#include "support/calllog.h"
#include "world/map.h"

#include <unistd.h>

#include <string>
#include <vector>

namespace fw::testing {
namespace {

class GameMenu : public GameDriver {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GameDriver::SetUp());
        beforehost();
        ASSERT_NO_FATAL_FAILURE(host("cs_harbor"));
        Tgui_win::closeall();
        hudmenuwin.x = hudmenuwin.y = 20;
        teammenupending = 0;
    }

    virtual void beforehost() {}

    // The frame's input as the widget sees it: the mouse at (x, y), the left
    // button pressed in this frame or not, the number key chosen (-1 none).
    static void input(int x, int y, bool press = false, int key = -1) {
        mousex = x;
        mousey = y;
        mousedown[1] = press ? 1 : 0;
        mousehit[1] = press ? 1 : 0;
        debugkey = key;
        guitop = 1;
    }
    // One draw of page `page` with the window open and in front.
    static void drawpage(int page, int x = 0, int y = 0, bool press = false, int key = -1) {
        hudmenu.menu = page;
        if (hudmenuwin.visible == 0) hudmenuwin.open(0, 1);
        input(x, y, press, key);
        hudmenu.draw();
    }
    // The key of the row under the mouse at window row y (x in the rows).
    static int rowat(int page, int rowy) {
        drawpage(page, 20 + 16 + 100, 20 + rowy + 10);
        return hudmenu.overn;
    }
};

TEST_F(GameMenu, ARowIsHoveredInsideItsBoxBothEndsIncluded) {
    struct Case {
        int x, y, top;
        bool hovered;
    };
    const Case cases[] = {
        {36, 50, 1, true},   {276, 75, 1, true},  {36, 75, 1, true},   {276, 50, 1, true},
        {35, 60, 1, false},  {277, 60, 1, false}, {100, 49, 1, false}, {100, 76, 1, false},
        {100, 60, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << " top " << c.top);
        input(c.x, c.y);
        guitop = c.top;
        hudmenu.overn = 0;
        EXPECT_EQ(hudmenu.button(16, 30, "Row", 1, "", 1, 240), 0);
        EXPECT_EQ(hudmenu.overn, c.hovered ? 1 : 0);
    }
}

TEST_F(GameMenu, ARowFiresOnAPressOverItOrOnItsNumberAndADimmedRowOnlyOnItsNumber) {
    struct Case {
        const char* what;
        int enabled, key;
        bool over, press;
        int number;
        int fires, overn;
    };
    const Case cases[] = {
        {"click", 1, 1, true, true, -1, 1, 1},
        {"held, not pressed", 1, 1, true, false, -1, 0, 1},
        {"press beside it", 1, 1, false, true, -1, 0, 0},
        {"its number", 1, 3, false, false, 3, 1, 0},
        {"another number", 1, 3, false, false, 4, 0, 0},
        {"dimmed, clicked", 0, 2, true, true, -1, 0, 0},
        {"dimmed, its number", 0, 2, true, false, 2, 1, 0},
        {"mouse only, number 0", 1, -1, false, false, 0, 0, 0},
        {"mouse only, clicked", 1, -1, true, true, -1, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        teammenupending = 1;
        input(c.over ? 100 : 400, 60, c.press, c.number);
        wheeldelta = 3;
        hudmenu.overn = 0;
        EXPECT_EQ(hudmenu.button(16, 30, "Row", c.key, "(2)", c.enabled, 240), c.fires);
        EXPECT_EQ(hudmenu.overn, c.overn);
        if (c.fires == 1) {
            // The choice uses up the click, the wheel and the number.
            EXPECT_EQ(teammenupending, 0);
            EXPECT_EQ(mousedown[1] + mousehit[1] + wheeldelta, 0);
            EXPECT_EQ(debugkey, -1);
        } else {
            EXPECT_EQ(teammenupending, 1);
        }
    }
}

TEST_F(GameMenu, OnePressFiresOneRow) {
    // Two rows of the same number and under the same mouse: the first one
    // drawn takes the press, by key and by click.
    for (const bool click : {false, true}) {
        SCOPED_TRACE(click ? "click" : "number");
        input(100, 60, click, click ? -1 : 1);
        EXPECT_EQ(hudmenu.button(16, 30, "First", 1, "", 1, 240), 1);
        EXPECT_EQ(hudmenu.button(16, 30, "Second", 1, "", 1, 240), 0);
    }
    // An fbutton is chosen by a click alone, once.
    input(100, 60, true, 1);
    EXPECT_EQ(hudmenu.fbutton(16, 30, "X", 240, 0), 0);
    EXPECT_EQ(hudmenu.fbutton(16, 30, "X", 240, 1), 1);
    EXPECT_EQ(hudmenu.fbutton(16, 30, "X", 240, 1), 0);
}

TEST_F(GameMenu, CloseLeavesTheServersOwnPageOpen) {
    for (const int page : {2, 10, 120}) {
        SCOPED_TRACE(page);
        hudmenuwin.open(0, 1);
        hudmenu.menu = page;
        hudmenu.close();
        EXPECT_EQ(hudmenuwin.visible, page == 120 ? 1 : 0);
        EXPECT_EQ(hudmenu.menu, page);
    }
}

TEST_F(GameMenu, TheWaitingPagesSpinnerTurnsOnceIn72Frames) {
    hudmenu.loading_rot = 0;
    const float rot = hudmenu.rot;
    for (int i = 1; i <= 72; ++i) {
        drawpage(1);
        if (i == 18) {
            EXPECT_EQ(hudmenu.loading_rot, 90);
        }
    }
    EXPECT_EQ(hudmenu.loading_rot % 360, 0);
    EXPECT_EQ(hudmenu.menu, 1);
    EXPECT_EQ(hudmenuwin.title, langline(170));
    // The previews turn by 3 degrees at every draw, whatever the page.
    EXPECT_FLOAT_EQ(std::fmod(hudmenu.rot - rot + 360.0f, 360.0f), std::fmod(72 * 3.0f, 360.0f));
    drawpage(3);
    EXPECT_EQ(hudmenu.loading_rot, 5);
    EXPECT_EQ(hudmenuwin.title, langline(286));
}

TEST_F(GameMenu, TheGameMenusRowsDependOnHostingAndRemoteControl) {
    // Key of the row at each row place; 0 an empty place.
    const std::vector<int> places = {63, 93, 123, 183, 213, 243, 273, 334};
    struct Case {
        const char* what;
        int hosting, rconpwok;
        std::vector<int> keys;
    };
    const Case cases[] = {
        {"host", 1, 0, {1, 2, 0, 4, 5, 6, 7, 9}},
        {"client", 0, 0, {1, 2, 3, 4, 0, 0, 0, 9}},
        {"client with remote control", 0, 1, {1, 2, 3, 4, 6, 7, 0, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hosting = c.hosting;
        rconpwok = c.rconpwok;
        std::vector<int> keys;
        for (const int y : places) keys.push_back(rowat(2, y));
        EXPECT_EQ(keys, c.keys);
        EXPECT_EQ(hudmenuwin.title, langline(231));
    }
    hosting = 1;
}

TEST_F(GameMenu, TheGameMenusRowsAct) {
    // The team row, the bots row and the close row.
    drawpage(2, 0, 0, false, 2);
    EXPECT_EQ(hudmenu.menu, 10);
    drawpage(2, 0, 0, false, 7);
    EXPECT_EQ(hudmenu.menu, 50);
    drawpage(2, 0, 0, false, 0);
    EXPECT_EQ(hudmenuwin.visible, 0);
    EXPECT_EQ(hudmenu.menu, 2);

    // The briefing row: the briefing window, or a red centre text when the
    // map has none.
    ASSERT_GT(briefingtext->lines.size(), 0u);
    teammenupending = 1;
    drawpage(2, 0, 0, false, 1);
    EXPECT_EQ(briefingwin.visible, 1);
    EXPECT_EQ(hudmenuwin.visible, 0);
    EXPECT_EQ(teammenupending, 0);
    briefingwin.close(0);
    briefingtext->clear();
    hudcenterlist.freeall();
    drawpage(2, 0, 0, false, 1);
    EXPECT_EQ(briefingwin.visible, 0);
    EXPECT_EQ(hudmenuwin.visible, 0);
    ASSERT_EQ(hudcenterlist.size(), 1u);
    hudcenterlist.each([](const Thud_msg& m) { EXPECT_EQ(m.txt[0], langline(233)); });
}

TEST_F(GameMenu, TheLeaveRowLeavesOnceAndShowsTheLeavingPage) {
    drawpage(2, 0, 0, false, 9);
    EXPECT_EQ(hudmenu.menu, 3);
    EXPECT_EQ(leavegame, 1);
    const int32_t left = leavetimer.time;
    clockms += 500;
    drawpage(2, 0, 0, false, 9);
    EXPECT_EQ(hudmenu.menu, 3);
    EXPECT_EQ(leavetimer.time, left);
}

std::string value(int label) {
    for (const Tserverline& l : serverpanellines())
        if (l.label == label) return l.value;
    return "(none)";
}
Tserverline line(int label) {
    for (const Tserverline& l : serverpanellines())
        if (l.label == label) return l;
    return {};
}

TEST_F(GameMenu, TheServerPanelCountsPlayersAndBotsAndWarnsOfAFullServer) {
    struct Case {
        const char* what;
        int host, others, bots, most;
        std::string count;
        int level, r, g, b;
    };
    const std::string bots = langline(163), bot = langline(229);
    const Case cases[] = {
        {"host alone", 1, 0, 0, 12, "1/12 (0 " + bots + ")", 150, 0, 0, 0},
        {"one bot", 1, 1, 1, 12, "2/12 (1 " + bot + ")", 150, 0, 0, 0},
        {"two bots", 1, 2, 2, 12, "3/12 (2 " + bots + ")", 150, 0, 0, 0},
        {"12 of 12", 1, 11, 0, 12, "12/12 (0 " + bots + ")", -1, 255, 0, 0},
        {"over the limit", 1, 3, 0, 2, "4/2 (0 " + bots + ")", -1, 255, 0, 0},
        {"a client counts bots by ping", 0, 2, 1, 12, "3/12 (1 " + bot + ")", 150, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        playerlist.each([](Tpl& p) {
            if (&p != localplayer) playerlist.free(&p);
        });
        hosting = c.host;
        cfg::sv_maxplayers[1] = c.most;
        for (int i = 0; i < c.others; ++i) {
            Tpl& p = addplayer(10 + i, 1, 100);
            // A host knows its bots; a client sees the bots' ping.
            if (i < c.bots) (c.host == 1 ? p.bot : p.ping) = c.host == 1 ? 1 : 65534;
        }
        const Tserverline l = line(201);
        EXPECT_EQ(l.value, c.count);
        EXPECT_EQ(l.level, c.level);
        if (c.level < 0) {
            EXPECT_EQ(std::vector<int>({l.r, l.g, l.b}), std::vector<int>({c.r, c.g, c.b}));
        }
    }
    hosting = 1;
}

TEST_F(GameMenu, TheServerPanelNamesTheModeAndTheMap) {
    struct Case {
        const char* what;
        int mode;
        std::string name;
        int level;
    };
    const Case cases[] = {
        {"standard", 0, gmshortname[0], 150},
        {"deathmatch", 1, gmshortname[1], -1},
        {"zombies", 4, gmshortname[4], -1},
        {"unknown 7", 7, "? ? ?", -1},
        {"negative", -3, "? ? ?", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cfg::sv_gamemode[1] = c.mode;
        const Tserverline l = line(145);
        EXPECT_EQ(l.value, c.name);
        EXPECT_EQ(l.level, c.level);
        if (c.level < 0) {
            EXPECT_EQ(std::vector<int>({l.r, l.g, l.b}), std::vector<int>({255, 255, 0}));
        }
    }
    cfg::sv_gamemode[1] = 0;

    // The host shows no address; a client shows it and, for a map it was
    // sent as "temp", the name the server announced.
    EXPECT_EQ(value(200), "cs_harbor");
    EXPECT_EQ(value(282), "(none)");
    hosting = 0;
    serverip = 0x7F000001;
    serverport = 36963;
    joinstate.mapname = "de_announced";
    EXPECT_EQ(value(282), "127.0.0.1:36963");
    EXPECT_EQ(value(200), "cs_harbor");
    mapname = "temp";
    EXPECT_EQ(value(200), "de_announced");
    hosting = 1;
}

TEST_F(GameMenu, TheFavouriteLineTogglesTheFavouriteAndKeepsTheBrowsersSelection) {
    // The favourites file goes to sys/ of a folder of the test's own.
    TempDir folder;
    char oldcwd[4096] = {};
    ASSERT_EQ(::getcwd(oldcwd, sizeof oldcwd), oldcwd);
    ASSERT_EQ(::chdir(folder.path().c_str()), 0);
    files::createfolder("sys");
    hosting = 0;
    serverip = 0x7F000001;
    serverport = 36963;
    serverlist.sel_ip = 0x0A000001;
    serverlist.sel_port = 1111;
    const Tsvref played = Tsv::add(serverip, serverport, serverlist.lists[sl_online], 1);
    // The line lies 40 below the mode line (client panel: 83, 103, 133,
    // 153, 173, 193, then 233).
    const int y = 233 + 5;
    drawpage(2, 300 + 20, y, true);
    ASSERT_EQ(serverlist.lists[sl_favourites].size(), 1u);
    EXPECT_EQ(serverlist.lists[sl_favourites][0], played);
    EXPECT_EQ(serverlist.isfavorite(serverip, serverport), 1);
    std::string saved;
    EXPECT_TRUE(files::readfile("sys/favorites.lst", saved));
    EXPECT_NE(saved.find("127.0.0.1:36963\r\n"), std::string::npos);
    drawpage(2, 300 + 20, y, true);
    EXPECT_TRUE(serverlist.lists[sl_favourites].empty());
    drawpage(2, 300 + 20, y - 40, true); // the mode line: no toggle
    EXPECT_TRUE(serverlist.lists[sl_favourites].empty());
    EXPECT_EQ(serverlist.sel_ip, 0x0A000001u);
    EXPECT_EQ(serverlist.sel_port, 1111);
    EXPECT_EQ(hudmenuwin.visible, 1);
    hosting = 1;
    EXPECT_EQ(::chdir(oldcwd), 0);
}

TEST_F(GameMenu, TheTeamAndLookPagesAskTheRulesThroughTheWaitingPage) {
    // On the host the rules answer at once: the team opens its look page,
    // the look closes the menu.
    drawpage(10, 0, 0, false, 1);
    EXPECT_EQ(hudmenu.menu, 11);
    drawpage(11);
    EXPECT_EQ(hudmenuwin.title, langline(291) + " - " + langline(292));
    drawpage(11, 0, 0, false, 3);
    ASSERT_NE(localplayer, nullptr);
    EXPECT_EQ(localplayer->team, 1);
    EXPECT_EQ(localplayer->look, 2);
    EXPECT_EQ(hudmenuwin.visible, 0);

    // The back row of a look page and the spectate row.
    drawpage(12, 20 + 16 + 5, 20 + 364 + 5, true);
    EXPECT_EQ(hudmenu.menu, 10);
    // Spectating is a team wish too: the rules refuse a second change in
    // this round, closing the menu with the reason. (His first choice spawned
    // him, which renewed his change; he has made one since.)
    localplayer->teamchanges = 1;
    hudcenterlist.freeall();
    drawpage(10, 0, 0, false, 6);
    EXPECT_EQ(localplayer->team, 1);
    EXPECT_EQ(hudmenuwin.visible, 0);
    hudcenterlist.each([](const Thud_msg& m) { EXPECT_EQ(m.txt[0], langline(554)); });
    EXPECT_EQ(hudcenterlist.size(), 1u);
}

// A host script whose team hook removes every other player and changes the
// map, run by a row of the team page: the page reads nothing that the hook
// freed (the sanitizers would tell), and the game goes on to the new map.
// The players leave as a kick removes them ("testkick": the leave with
// reason 2, whatever the kick command's own checks).
class GameMenuScript : public GameMenu {
  protected:
    void beforehost() override {
        regcmd("testkick", [](const std::string&) { playerleave(toint(nextparam()), 2, 1, ""); });
        script("kickall.lua", R"(
kicked = 0
addhook("team", "kickall")
function kickall(id, team, look)
  for _, p in pairs(player(0, "table")) do
    if p ~= id then
      parse("testkick " .. p)
      kicked = kicked + 1
    end
  end
  parse("map de_foundry")
end
)");
    }
};

TEST_F(GameMenuScript, AHookThatKicksEveryoneAndChangesTheMapFromATeamRow) {
    for (int id = 2; id <= 6; ++id) addplayer(id, 1 + id % 2, 100);
    ASSERT_EQ(playerlist.size(), 6u);
    drawpage(10, 0, 0, false, 2);
    ASSERT_EQ(hudmenu.menu, 12);
    drawpage(12, 0, 0, false, 1);
    ASSERT_NE(localplayer, nullptr);
    EXPECT_EQ(playerlist.size(), 1u);
    EXPECT_EQ(localplayer->team, 2);
    EXPECT_EQ(mapchanging, 1);
    for (int i = 0; i < 1000 && mapname != "de_foundry"; ++i) ASSERT_NO_FATAL_FAILURE(step());
    EXPECT_EQ(mapname, "de_foundry");
    EXPECT_EQ(gamestate, gs_game);
    ASSERT_NO_FATAL_FAILURE(step(3));
}

TEST_F(GameMenu, TheZombieTeamsLookPageHasNoBackRow) {
    for (const int mode : {0, 4}) {
        SCOPED_TRACE(mode);
        cfg::sv_gamemode[1] = mode;
        EXPECT_EQ(rowat(11, 364), mode == 4 ? 0 : -1);
        EXPECT_EQ(rowat(12, 364), -1);
    }
}

TEST_F(GameMenu, ChooseteamOpensTheTeamPageAtFullWidthInAGameOnly) {
    for (const char* command : {"chooseteam", "team"}) {
        SCOPED_TRACE(command);
        Tgui_win::closeall();
        hudmenu.menu = 40;
        hudmenuwin.w = 272;
        parsecmd(command);
        EXPECT_EQ(hudmenuwin.visible, 1);
        EXPECT_EQ(hudmenu.menu, 10);
        EXPECT_EQ(hudmenuwin.w, 600);
    }
    Tgui_win::closeall();
    gamestate = gs_menu;
    parsecmd("team");
    EXPECT_EQ(hudmenuwin.visible, 0);
    gamestate = gs_game;
}

// A page without a page draws nothing and keeps the title.
TEST_F(GameMenu, AnUnknownPageDrawsNothing) {
    hudmenuwin.title = "Before";
    for (const int page : {0, 4, 13, 99, 121, -5, 1 << 30}) {
        SCOPED_TRACE(page);
        drawpage(page, 20 + 16 + 100, 20 + 63 + 10, true, 1);
        EXPECT_EQ(hudmenu.overn, 0);
        EXPECT_EQ(hudmenu.menu, page);
        EXPECT_EQ(hudmenuwin.title, "Before");
    }
}

TEST_F(GameMenu, TheHudResetOpensTheBriefingOrTheTeamChoice) {
    for (const bool briefing : {true, false}) {
        SCOPED_TRACE(briefing ? "briefing" : "no briefing");
        if (!briefing) briefingtext->clear();
        ASSERT_EQ(briefingtext->lines.empty(), !briefing);
        hudmenuwin.open(0, 1);
        hudmenu.menu = 2;
        teammenupending = 0;
        chatmode = 1;
        hudtexts[7].text = "left over";
        hudtexts[7].alpha = 0.2f;
        resethud();
        EXPECT_EQ(hudmenu.menu, 10);
        EXPECT_EQ(briefingwin.visible, briefing ? 1 : 0);
        EXPECT_EQ(hudmenuwin.visible, briefing ? 0 : 1);
        EXPECT_EQ(teammenupending, 1);
        EXPECT_EQ(chatmode, 0);
        EXPECT_EQ(hudtexts[7].text, "");
        EXPECT_EQ(hudtexts[7].alpha, 1.0f);
    }
}

} // namespace
} // namespace fw::testing
