// Starting a server on a map: the steps that exist so far, and the map that
// fails to load.
#include "world/mapfixture.h"

#include "core/svsettings.h"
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

TEST_F(ServerStart, AMapThatDoesNotLoadLeavesTheProgramInTheMenu) {
    sv_map[0] = "missing";
    startserver();
    EXPECT_EQ(gamestate, gs_menu);
    EXPECT_EQ(hosting, 0);
    EXPECT_FALSE(printed("----- Server started -----"));
}

} // namespace
} // namespace fw::testing
