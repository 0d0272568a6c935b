// The host's first moments on a shipped map, played through the program's
// own frames and real keys: he starts as a spectator before the team page
// (behind the map's briefing), nothing happens to him while he reads it, and
// his choice brings him into the game as a joining player's would.
#include "support/gamedriver.h"

#include "base/state.h"
#include "core/svsettings.h"
#include "game/items.h"
#include "game/player.h"
#include "hud/gamemenu.h"
#include "hud/gamewindows.h"
#include "rules/round.h"
#include "world/map.h"
#include "world/tiles.h"

#include <SDL.h>

#include <algorithm>
#include <string>

namespace fw::testing {
namespace {

class HostStart : public GameDriver {
  protected:
    // Hosts `map` in `mode` alone, with the shipped settings otherwise.
    void hostalone(const std::string& map, int mode) {
        parsecmd("bot_count 0");
        cfg::mp_autogamemode = 0;
        cfg::sv_gamemode[0] = uint8_t(mode);
        ASSERT_NO_FATAL_FAILURE(host(map));
        ASSERT_NO_FATAL_FAILURE(step(3));
    }
    // Escape sets the briefing aside for the team page; the team's row and
    // the first look follow by their number keys.
    void chooseteam(SDL_Scancode team) {
        if (briefingwin.visible == 1 || gameinfowin.visible == 1) {
            ASSERT_NO_FATAL_FAILURE(presskey(SDL_SCANCODE_ESCAPE));
        }
        ASSERT_EQ(hudmenuwin.visible, 1);
        ASSERT_EQ(hudmenu.menu, 10);
        ASSERT_NO_FATAL_FAILURE(presskey(team));
        ASSERT_EQ(hudmenu.menu, team == SDL_SCANCODE_1 ? 11 : 12);
        ASSERT_NO_FATAL_FAILURE(presskey(SDL_SCANCODE_1));
        ASSERT_NO_FATAL_FAILURE(step(2));
        ASSERT_EQ(hudmenuwin.visible, 0);
    }
    // The held item's type, -1 for none.
    static int held() {
        return localplayer != nullptr && localplayer->weapon != nullptr ? localplayer->weapon->typ : -1;
    }
};

TEST_F(HostStart, TheHostWaitsAsASpectatorBeforeTheTeamPageInEveryMode) {
    struct Case {
        const char* map;
        int mode;
    };
    for (const Case& c : {Case{"de_foundry", 0}, Case{"dm_yard", 1}, Case{"zm_asylum", 4}}) {
        SCOPED_TRACE(c.map);
        ASSERT_NO_FATAL_FAILURE(hostalone(c.map, c.mode));
        ASSERT_NE(localplayer, nullptr);
        EXPECT_EQ(localplayer->team, 0);
        EXPECT_LE(localplayer->health, 0);
        EXPECT_EQ(teammenupending, 1);
        EXPECT_EQ(hudmenu.menu, 10);
        EXPECT_TRUE(briefingwin.visible == 1 || hudmenuwin.visible == 1);
        // Reading the briefing through the freeze time costs him nothing.
        ASSERT_NO_FATAL_FAILURE(step(250));
        ASSERT_NE(localplayer, nullptr);
        EXPECT_EQ(localplayer->team, 0);
        EXPECT_EQ(localplayer->deaths, 0);
        EXPECT_EQ(roundendmode, 0);
        // A zombie round has nobody to infect: he may still choose either side.
        ASSERT_NO_FATAL_FAILURE(chooseteam(SDL_SCANCODE_2));
        ASSERT_NE(localplayer, nullptr);
        EXPECT_EQ(localplayer->team, 2);
    }
}

TEST_F(HostStart, ChoosingATeamEarlyInAStandardRoundPlaysIt) {
    ASSERT_NO_FATAL_FAILURE(hostalone("de_foundry", 0));
    ASSERT_NO_FATAL_FAILURE(chooseteam(SDL_SCANCODE_1));
    const Tpl* p = localplayer;
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->team, 1);
    EXPECT_EQ(p->health, 100);
    EXPECT_EQ(p->deaths, 0);
    EXPECT_EQ(p->money, std::max(cfg::mp_startmoney[1], cfg::mp_dmspawnmoney)); // a first spawn's
    EXPECT_EQ(held(), 2) << "the Terrorists' pistol";
    EXPECT_EQ(roundendmode, 0);
    // On a spawn tile's middle, so he can walk from his first frame.
    const int tx = int(p->x) / 32, ty = int(p->y) / 32;
    EXPECT_EQ(p->x, float(tx * 32 + 16));
    EXPECT_EQ(p->y, float(ty * 32 + 16));
    EXPECT_EQ(tileclassof(maptile.get(tx, ty)), 1) << tx << "," << ty;
    // He plays the round that runs, without a restart for him.
    ASSERT_NO_FATAL_FAILURE(step(200));
    EXPECT_EQ(roundlive, 1);
    EXPECT_EQ(roundendmode, 0);
    ASSERT_NE(localplayer, nullptr);
    EXPECT_EQ(localplayer->health, 100);
}

TEST_F(HostStart, InDeathmatchTheChoiceAndAClickBringTheModesWeaponAndMoney) {
    ASSERT_NO_FATAL_FAILURE(hostalone("dm_yard", 1));
    ASSERT_NO_FATAL_FAILURE(chooseteam(SDL_SCANCODE_2));
    ASSERT_NE(localplayer, nullptr);
    EXPECT_EQ(localplayer->team, 2);
    ASSERT_LE(localplayer->health, 0);
    for (int i = 0; i < 500 && localplayer != nullptr && localplayer->health <= 0; i += 2)
        ASSERT_NO_FATAL_FAILURE(click(300, 240));
    const Tpl* p = localplayer;
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->health, 100);
    EXPECT_EQ(p->deaths, 0);
    EXPECT_EQ(p->money, std::max(cfg::mp_startmoney[1], cfg::mp_dmspawnmoney));
    EXPECT_EQ(held(), 1) << "the Counter-Terrorists' pistol";
    EXPECT_EQ(roundendmode, 0);
}

} // namespace
} // namespace fw::testing
