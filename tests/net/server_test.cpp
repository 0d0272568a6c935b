// Starting a server on a map: the steps that exist so far, and the map that
// fails to load.
#include "world/mapfixture.h"

#include "core/settings.h"
#include "core/svsettings.h"
#include "game/player.h"
#include "rules/round.h"
#include "world/map.h"
#include "world/tiles.h"
#include "net/server.h"
#include "world/rspawn.h"

namespace fw::testing {
namespace {

using ServerStart = MapFixture;

TEST_F(ServerStart, StartsTheGameOnTheConfiguredMapWithTheSettingsInForce) {
    newmap(9, 7, 7); // wood floor
    addentity(ent_info_t, 2, 2);
    ASSERT_EQ(savemap("yard"), 1);
    freemap();
    conlines.clear();
    sv_map[0] = "yard";
    sv_specmode[0] = 1;
    sv_fow[0] = 1;
    startserver();
    EXPECT_EQ(gamestate, gs_game);
    EXPECT_EQ(hosting, 1);
    EXPECT_EQ(mapname, "yard");
    EXPECT_EQ(sv_map[1], "yard");
    EXPECT_EQ(sv_specmode[1], 1);
    EXPECT_EQ(sv_fow[1], 1);
    EXPECT_TRUE(printed("----- Server started -----"));
    // The spawn points flood the floor from the spawn entity.
    EXPECT_EQ(rspawnlist.size(), 80u);
}

TEST_F(ServerStart, TheLocalPlayerIsMadeAndPlacedOnAFloorTileToWalk) {
    newmap(9, 7, 7);
    addentity(ent_info_t, 2, 2);
    ASSERT_EQ(savemap("yard"), 1);
    freemap();
    sv_map[0] = "yard";
    name = " Ho,st "; // the registry cleans the name as for any player
    for (int start = 0; start < 2; ++start) { // a restart makes him anew
        startserver();
        ASSERT_NE(localplayer, nullptr);
        EXPECT_EQ(playerlist.size(), 1u);
        EXPECT_EQ(localplayer->id, 1);
        EXPECT_EQ(localplayer->name, "Host");
        EXPECT_NE(localplayer->firetimer, nullptr); // the registry's record has its timers
        EXPECT_EQ(localplayer->team, 1);
        EXPECT_EQ(localplayer->health, 100);
        EXPECT_EQ(roundlive, 1);
        const int tx = int(localplayer->x) / 32, ty = int(localplayer->y) / 32;
        EXPECT_EQ(localplayer->x, float(tx * 32 + 16));
        EXPECT_EQ(localplayer->y, float(ty * 32 + 16));
        EXPECT_EQ(tileclassof(maptile.get(tx, ty)), 1) << tx << "," << ty;
    }
}

TEST_F(ServerStart, AMapThatDoesNotLoadLeavesTheProgramInTheMenu) {
    sv_map[0] = "missing";
    startserver();
    EXPECT_EQ(gamestate, gs_menu);
    EXPECT_EQ(hosting, 0);
    EXPECT_EQ(localplayer, nullptr);
    EXPECT_FALSE(printed("----- Server started -----"));
}

} // namespace
} // namespace fw::testing
