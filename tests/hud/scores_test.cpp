// The scoreboard: the order of the rows, what the status and ping columns
// tell whom, the hover details, the rows squeezed to fit the box, and the
// board of 32 players with five spectators against its reference picture
// (tests/data/screenshots/scoreboard32.png; see tests/support/screencompare.h).
#include "hud/scores.h"

#include "base/gamemodes.h"
#include "base/state.h"
#include "core/lang.h"
#include "core/svsettings.h"
#include "game/player.h"
#include "net/netstate.h"
#include "net/network.h"
#include "net/udpcon.h"
#include "rules/round.h"
#include "support/guidriver.h"
#include "support/screencompare.h"

#include <string>
#include <vector>

namespace fw::testing {
namespace {

class Scoreboard : public GuiDriver {
  protected:
    void SetUp() override {
        GuiDriver::SetUp();
        initgamemodes();
        const std::pair<int, const char*> texts[] = {{36, "Player"},
                                                     {201, "Players"},
                                                     {202, "Ping"},
                                                     {229, "Bot"},
                                                     {281, "Server"},
                                                     {352, "Terrorists"},
                                                     {353, "Counter-Terrorists"},
                                                     {748, "Score"},
                                                     {750, "Deaths"},
                                                     {791, "Spectators"},
                                                     {792, "DEAD"},
                                                     {793, "FLAG"},
                                                     {794, "VIP"},
                                                     {795, "BOMB"}};
        for (const auto& [n, t] : texts) langtexts[size_t(n)] = t;
        gamestate = gs_game;
    }
    static Tpl& player(int id, int team, int score = 0, int deaths = 0) {
        auto p = std::make_shared<Tpl>();
        p->id = id;
        p->team = team;
        p->score = score;
        p->deaths = deaths;
        p->health = team > 0 ? 100 : 0;
        p->name = std::string("P").append(std::to_string(id));
        return playerlist.add(p);
    }
};

// Score ranks first, fewer deaths second; equal keys keep the list's order;
// a script's score of millions neither overflows nor wraps; spectators stay
// in list order.
TEST_F(Scoreboard, RowsSortByScoreThenDeathsKeepingTheListOrderOnTies) {
    player(1, 1, 0, 0);
    player(2, 1, 1, 50);
    player(3, 2, 5, 2);
    player(4, 1, 0, 0);
    player(5, 0, 9, 0);
    player(6, 1, 1000000, 0);
    player(7, 1, 999999, 0);
    player(8, 2, -1000000, 0);
    player(9, 0, 0, 0);
    player(10, 3, 5, 1);
    struct Case {
        Scoresection section;
        std::vector<int> ids;
    };
    const Case cases[] = {
        {Scoresection::team1, {6, 7, 2, 1, 4}},
        {Scoresection::team2, {10, 3, 8}},
        {Scoresection::teams, {6, 7, 10, 3, 2, 1, 4, 8}},
        {Scoresection::spectators, {5, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.section));
        EXPECT_EQ(scorerows(c.section), c.ids);
    }
    EXPECT_EQ(scoresortkey(*Tpl::get(6)), int64_t{10000000000});
}

// The rows squeeze only when they do not fit, never above 15 pixels, and
// the last row ends above the hover line at y 436.
TEST_F(Scoreboard, RowsSqueezeToFitAboveTheHoverLine) {
    struct Case {
        const char* name;
        int mode;
        int t, ct, s;
        int rowh;
    };
    const Case cases[] = {
        {"a few players", 0, 3, 3, 1, 15},
        {"32 in teams", 0, 16, 16, 0, 10},
        {"27 in teams and 5 spectators", 0, 14, 13, 5, 9},
        {"one team of 32", 0, 32, 0, 0, 10},
        {"32 without teams", 1, 16, 16, 0, 11},
        {"27 without teams and 5 spectators", 1, 14, 13, 5, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tpl::freeall();
        cfg::sv_gamemode[1] = static_cast<uint8_t>(c.mode);
        int id = 1;
        for (int i = 0; i < c.t; ++i) player(id++, 1);
        for (int i = 0; i < c.ct; ++i) player(id++, 2);
        for (int i = 0; i < c.s; ++i) player(id++, 0);
        const Tscorelayout l = scorelayout();
        EXPECT_EQ(l.rowh, c.rowh);
        const bool teams = c.mode == 0;
        const int end = 66 + (c.t + c.ct) * l.rowh + (teams ? 31 : 0) + (c.s > 0 ? 31 + c.s * l.rowh : 0);
        EXPECT_LE(end, 436);
    }
}

// What the status column tells a viewer of each team.
TEST_F(Scoreboard, StatusShowsVipAndBombOnlyToTheirSides) {
    struct Case {
        const char* name;
        int viewerteam; // -1: no local player
        int team, health, bomb, flag;
        std::string status;
    };
    const Case cases[] = {
        {"dead", 1, 2, 0, 0, 0, "DEAD"},
        {"vip to team 2", 2, 3, 100, 0, 0, "VIP"},
        {"vip to the vip", 3, 3, 100, 0, 0, "VIP"},
        {"vip hidden from team 1", 1, 3, 100, 0, 0, ""},
        {"vip hidden from a spectator", 0, 3, 100, 0, 0, ""},
        {"bomb to team 1", 1, 1, 100, 1, 0, "BOMB"},
        {"bomb hidden from team 2", 2, 1, 100, 1, 0, ""},
        {"bomb hidden without a local player", -1, 1, 100, 1, 0, ""},
        {"flag", 2, 1, 100, 0, 1, "FLAG"},
        {"dead before the rest", 1, 1, 0, 1, 1, "DEAD"},
        {"nothing", 1, 2, 100, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tpl::freeall();
        if (c.viewerteam >= 0) localplayer = &player(1, c.viewerteam);
        Tpl& p = player(2, c.team);
        p.health = c.health;
        p.bomb = c.bomb;
        p.flag = c.flag;
        EXPECT_EQ(scorestatus(p), c.status);
    }
}

// On a client the ping is a number from green to red, or the words the
// server sends for itself and its bots; on the host its own player and the
// bots are named, the others measured.
TEST_F(Scoreboard, PingsShowAsColouredNumbersOrWords) {
    struct Case {
        const char* name;
        int hosting;
        bool local, bot;
        int ping;
        std::string text;
        bool word;
        int r, g;
    };
    const Case cases[] = {
        {"client fast", 0, false, false, 0, "0", false, 0, 255},
        {"client 100", 0, false, false, 100, "100", false, 102, 255},
        {"client 250", 0, false, false, 250, "250", false, 255, 255},
        {"client 500", 0, false, false, 500, "500", false, 255, 0},
        {"client 65500", 0, false, false, 65500, "65500", false, 255, 0},
        {"client server", 0, false, false, 65535, "Server", true, 0, 0},
        {"client bot", 0, false, false, 65534, "Bot", true, 0, 0},
        {"client unknown", 0, false, false, 65501, "", false, 0, 0},
        {"client negative", 0, false, false, -5, "-5", false, 0, 255},
        {"host itself", 1, true, false, 0, "Server", true, 0, 0},
        {"host bot", 1, false, true, 0, "Bot", true, 0, 0},
        {"host player", 1, false, false, 100, "100", false, 102, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tpl::freeall();
        hosting = c.hosting;
        Tpl& p = player(3, 1);
        p.ping = c.ping;
        p.bot = c.bot ? 1 : 0;
        if (c.local) localplayer = &p;
        const Tscoreping got = scoreping(p);
        EXPECT_EQ(got.text, c.text);
        EXPECT_EQ(got.word, c.word);
        if (!c.word && !c.text.empty()) {
            EXPECT_EQ(got.r, c.r);
            EXPECT_EQ(got.g, c.g);
            EXPECT_EQ(got.b, 0);
        }
    }
}

// The details name the player and id, the online id when set and the
// address when one is known: the player's own, else his connection's.
TEST_F(Scoreboard, HoverDetailsShowWhatIsKnown) {
    Tpl& own = player(4, 1);
    own.ip = TNetwork::IntIP("10.1.2.3");
    own.port = 36963;
    own.vorxid = 77;
    Tpl& viacon = player(5, 2);
    viacon.con = Tudp_con::Create(TNetwork::IntIP("192.168.0.9"), 4000);
    Tpl& none = player(6, 0);
    EXPECT_EQ(scorehover(own), "P4 | ID: 4 | V.O.R.X.: 77 | IP: 10.1.2.3:36963");
    EXPECT_EQ(scorehover(viacon), "P5 | ID: 5 | IP: 192.168.0.9:4000");
    EXPECT_EQ(scorehover(none), "P6 | ID: 6");
    EXPECT_EQ(scorecount(1), " (1 Player)");
    EXPECT_EQ(scorecount(0), " (0 Players)");
    EXPECT_EQ(scorecount(12), " (12 Players)");
}

// 27 players in teams and 5 spectators with the mouse over a row: every
// row lies inside the box, nothing but the hover line below y 436, and the
// whole board looks as its reference.
TEST_F(Scoreboard, ThirtyTwoPlayersWithFiveSpectatorsLookAsTheReference) {
    servername = "Ferrowind Test Server With A Rather Long Name For The Header";
    hosting = 1;
    tscore = 4;
    ctscore = 7;
    const char* names[] = {"Ann", "Bo",  "Cyd", "Dee", "Eli", "Fay",   "Gus", "Hal", "Ivy", "Jo",  "Kit",
                           "Lu",  "Max", "Ned", "Oz",  "Pia", "Quinn", "Rex", "Sol", "Tam", "Uma", "Vic",
                           "Wes", "Xan", "Yul", "Zed", "Abe", "Bea",   "Cal", "Dot", "Ed",  "Flo"};
    for (int i = 0; i < 32; ++i) {
        const int team = i < 14 ? 1 : i < 27 ? (i == 20 ? 3 : 2) : 0;
        Tpl& p = player(i + 1, team, (i * 7) % 13, (i * 5) % 9);
        p.name = names[i];
        p.ping = 20 + 23 * i;
        if (i % 9 == 4) p.health = 0;
        if (i == 3) p.bomb = 1;
        if (i == 15) p.bot = 1;
        if (i == 8) p.flag = 1;
        p.ip = TNetwork::IntIP("10.0.0." + std::to_string(i + 1));
        p.port = 36963;
    }
    localplayer = Tpl::get(2);
    frame();
    gfx::setclscolor(90, 90, 90); // a grey view, so that the box shows
    gfx::cls();
    mousex = 300;
    mousey = 70; // the first row of team 1
    drawscores();
    const Pixmap board = shot();
    EXPECT_TRUE(matchesreference(board, "scoreboard32"));
    // Below the rows nothing but the box until the hover line: the
    // spectators' last row ends above it.
    const Tscorelayout l = scorelayout();
    EXPECT_EQ(l.rowh, 9);
    const uint32_t box = board.get(300, 430) & 0xFFFFFF;
    EXPECT_LT(box & 0xFF, 90u) << "the box darkens the view";
    for (int y = 66 + 27 * l.rowh + 31 + 31 + 5 * l.rowh; y < 434; ++y)
        for (int x = 20; x < 620; ++x) ASSERT_EQ(board.get(x, y) & 0xFFFFFF, box) << x << "," << y;
}

} // namespace
} // namespace fw::testing
