// The console's administration of players on the host: kicks, bans that
// remove every matching player, slaps and team moves, and what they refuse.
#include "app/reset.h"
#include "base/state.h"
#include "core/command.h"
#include "core/conlog.h"
#include "core/settings.h"
#include "game/player.h"
#include "net/ban.h"
#include "support/calllog.h"
#include "support/netfixture.h"
#include "support/objectfixture.h"
#include "support/tempfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace fw::testing {
namespace {

class Admin : public TempFolder {
  protected:
    void SetUp() override {
        objectmap(19, 19, 50000, 3);
        sysfolder = dir;
        cfg::debuglog = 0;
        gamestate = gs_game;
        Tpl& me = playerat(1, 1, 48, 48);
        me.name = "Host";
        localplayer = &me;
        conlines.clear();
    }
    void TearDown() override { resetprocess(); }
    static std::vector<int> ids() {
        std::vector<int> out;
        playerlist.each([&](Tpl& p) { out.push_back(p.id); });
        return out;
    }
    static bool printed(const std::string& line) {
        return std::find(conlines.begin(), conlines.end(), line) != conlines.end();
    }
};

TEST_F(Admin, ABanRemovesEveryMatchingPlayerButTheHostsOwn) {
    // Three joined players on one address, one bot between them.
    joinedplayer(2);
    joinedplayer(3);
    playerat(4, 2, 80, 80).name = "Bot";
    joinedplayer(5);
    parsecmd("banip 127.0.0.1 0 \"cheating\"");
    EXPECT_EQ(ids(), (std::vector<int>{1, 4}));
    EXPECT_EQ(banlist.size(), 1u);
    // A name ban of the host's own name removes nobody.
    parsecmd("banname Host");
    EXPECT_EQ(ids(), (std::vector<int>{1, 4}));
    parsecmd("banname Bot");
    EXPECT_EQ(ids(), std::vector<int>{1});
    // A client keeps its own list, but removes nobody.
    joinedplayer(6);
    hosting = 0;
    parsecmd("banname \"Player 6\"");
    EXPECT_EQ(ids(), (std::vector<int>{1, 6}));
}

TEST_F(Admin, KickPrefersANameOverAnIdAndNeverTakesTheHost) {
    struct Case {
        const char* line;
        std::vector<int> left; // the players still there
    };
    const Case cases[] = {
        {"kick \"3\"", {1, 2, 3}},           // player 4 is named "3"
        {"kick 2 \"bad manners\"", {1, 3, 4}}, // by id, with a reason
        {"kick 127.0.0.1", {1, 3, 4}},        // the first with that address
        {"kick Host", {1, 2, 3, 4}},
        {"kick 1", {1, 2, 3, 4}},
        {"kick 9", {1, 2, 3, 4}},
        {"kick nobody", {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        SetUp();
        joinedplayer(2);
        joinedplayer(3);
        joinedplayer(4).name.assign(1, '3');
        parsecmd(c.line);
        EXPECT_EQ(ids(), c.left);
    }
}

TEST_F(Admin, SlapsAndTeamMoves) {
    Tpl& p = joinedplayer(2, 1);
    parsecmd("slap 2");
    EXPECT_EQ(p.health, 90);
    parsecmd("slap \"Player 2\"");
    EXPECT_EQ(p.health, 80);
    parsecmd("slap nobody");
    EXPECT_TRUE(printed("Player 'nobody' not found."));
    parsecmd("makect 2");
    EXPECT_EQ(p.team, 2);
    parsecmd("maket 2");
    EXPECT_EQ(p.team, 1);
    parsecmd("deathslap 2");
    EXPECT_LE(p.health, 0);
    conlines.clear();
    parsecmd("slap 2");
    EXPECT_TRUE(printed("You can't slap dead players or spectators"));
    parsecmd("makespec 2");
    EXPECT_EQ(p.team, 0);
    parsecmd("maket nobody");
    EXPECT_TRUE(printed("Player 'nobody' not found."));
    // A client's console changes nobody.
    hosting = 0;
    parsecmd("maket 2");
    EXPECT_EQ(p.team, 0);
}

} // namespace
} // namespace fw::testing
