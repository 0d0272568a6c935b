// The map cycle, the round reset of entities and freeing the map.
#include "mapfixture.h"

#include "app/frame.h"
#include "base/color.h"
#include "base/state.h"
#include "core/conlog.h"
#include "core/settings.h"
#include "game/dynobj.h"
#include "game/items.h"
#include "game/player.h"
#include "game/roundentities.h"
#include "world/mapcycle.h"
#include "world/mapimages.h"

#include <climits>
#include <utility>
#include <vector>

namespace fw::testing {
namespace {

class MapCycle : public MapFixture {
  protected:
    void SetUp() override {
        MapFixture::SetUp();
        files::createfolder("sys");
        for (const char* m : {"a", "b", "c", "arena"})
            files::writefile(std::string("maps/") + m + ".map", "x");
    }
    static void cycle(const std::string& text) { files::writefile("sys/mapcycle.cfg", text); }
};

TEST_F(MapCycle, ReadsNamesAndSkipsComments) {
    cycle("a\r\n\r\nb // later\r\n  c {mp_roundtime 3}\r\nmissing\r\narena\n");
    EXPECT_EQ(readmapcycle(), (std::vector<std::string>{"a", "c", "arena"}));
    files::deletefile("sys/mapcycle.cfg");
    EXPECT_TRUE(readmapcycle().empty());
}

TEST_F(MapCycle, NextMap) {
    cycle("a\r\nb\r\nc\r\n");
    cfg::sv_map[0] = "c";
    EXPECT_EQ(nextmap(), "a");
    cfg::sv_map[0] = "a";
    EXPECT_EQ(nextmap(), "b");
    cfg::sv_map[0] = "z";
    EXPECT_EQ(nextmap(), "a");
    cycle("");
    EXPECT_EQ(nextmap(), "z");
    EXPECT_TRUE(printed(color_red + "ERROR: failed to load mapcycle from 'sys\\mapcycle.cfg'"));
}

TEST_F(MapCycle, InCycle) {
    cycle("a\r\nb\r\n");
    EXPECT_EQ(inmapcycle("b.map"), 1);
    EXPECT_EQ(inmapcycle("b"), 1);
    EXPECT_EQ(inmapcycle("c"), 0);
    conlines.clear();
    cycle("// nothing\r\n");
    EXPECT_EQ(inmapcycle("a"), 0);
    EXPECT_TRUE(printed("failed to load mapcycle"));
}

TEST_F(MapCycle, CommandsOfAMap) {
    cycle("arena\r\narena {say arena rocks}\r\nb {mp_roundtime 3}\r\n");
    EXPECT_EQ(writemapcycle("arena"), " say  rocks");
    EXPECT_EQ(writemapcycle("arena.MAP"), " say  rocks");
    EXPECT_EQ(writemapcycle("b"), " mp_roundtime 3");
    EXPECT_EQ(writemapcycle("c"), "");
}

TEST_F(MapCycle, RoundResetRebuildsFromTheStartCopies) {
    newmap(5, 5, 0);
    Te& item = addentity(ent_env_item, 1, 1);
    item.ints[1] = 3;
    Te& storm = addentity(ent_info_storm, 2, 2);
    storm.ints = {0, 10};
    addentity(ent_env_breakable, 3, 3);
    ASSERT_EQ(savemap("r"), 1);
    freemap();
    ASSERT_EQ(loadmap("r"), 1);
    EXPECT_EQ(maptile.at(3, 3), 1);
    Te::get(2, 2)->state = 1;
    Te::get(2, 2)->ai = 5;
    Te::free(3, 3); // a breakable broke
    resetentities();
    ASSERT_EQ(Te::count(-1), 3);
    EXPECT_EQ(Te::get(2, 2)->state, 0);
    EXPECT_EQ(Te::get(2, 2)->ai, 0);
    EXPECT_NEAR(storm_y, -1.0f, 1e-5);
    EXPECT_EQ(entlist_start.size(), 3u);
    EXPECT_EQ(maptile.at(3, 3), 1);
}

// The map file keeps an Env_Item off the map, as the editor allows it; the
// round reset spawns nothing there, with a console line, and no client is
// ever sent an item it would refuse.
TEST_F(MapCycle, AnItemSpawnerOffTheMapSpawnsNothing) {
    newmap(5, 5, 0);
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{1, 1}, {-5, 2}, {2, 40}, {INT_MIN, 0}}) {
        Te& e = addentity(ent_env_item, x, y);
        e.ints[0] = 30;
    }
    ASSERT_EQ(savemap("off"), 1);
    freemap();
    ASSERT_EQ(loadmap("off"), 1);
    ASSERT_EQ(Te::count(ent_env_item), 4);
    conlines.clear();
    resetentities();
    std::vector<std::pair<float, float>> items;
    itemlist.each([&](Titem& i) { items.emplace_back(i.x, i.y); });
    EXPECT_EQ(items, (std::vector<std::pair<float, float>>{{1.0f, 1.0f}}));
    EXPECT_EQ(std::vector<std::string>(conlines.begin(), conlines.end()), (std::vector<std::string>{
                            color_orange + "Env_Item on tile -5,2 lies outside the map: no item spawned",
                            color_orange + "Env_Item on tile 2,40 lies outside the map: no item spawned",
                            color_orange + "Env_Item on tile -2147483648,0 lies outside the map: no item spawned"}));
}

// A round start with thousands of buildings: each stands on its tile with
// its tile's mode, the shadows and entity marks around them are right, and
// nothing is left for a later refresh to change.
TEST_F(MapCycle, ARoundStartMakesThousandsOfBuildingsWithTheirTiles) {
    newmap(99, 59, 0);
    initdotypes();
    for (size_t t = 0; t < dotname.size(); ++t)
        if (dotname[t].empty()) dotname[t] = dotname_en[t]; // without the language's texts
    // Barricade, barbed wire, Wall I, turret and mine, in turn along the
    // first 50 rows; the last ten rows are bare.
    const int types[] = {1, 2, 3, 8, 20};
    constexpr int buildings = 5000;
    for (int i = 0; i < buildings; ++i) {
        Te& e = addentity(ent_env_building, i % 100, i / 100);
        e.ints[0] = types[i % 5];
        e.ints[1] = 1 + i % 2;
    }
    addentity(ent_info_t, 50, 55);
    ASSERT_EQ(savemap("many"), 1);
    freemap();
    ASSERT_EQ(loadmap("many"), 1);
    hosting = 1;
    resetentities();

    EXPECT_EQ(dolist.size(), size_t(buildings));
    EXPECT_EQ(Tdo::getatpos(99, 49, -1)->typ, types[4999 % 5]);
    EXPECT_EQ(Tdo::getatpos(99, 49, -1)->team, 2);
    struct Tile {
        int x, y, mode, shadow;
    };
    const Tile tiles[] = {
        {0, 0, mode_blocking_floorlayer, -1}, // a barricade, drawn with the floor
        {1, 0, mode_floor_dirt, -1},          // barbed wire stays floor
        {2, 0, mode_wall, -1},                // a wall
        {3, 1, mode_wall, -1},                // a turret
        {4, 1, mode_floor_dirt, 6},           // a mine: the turret to its left and above left
        {2, 50, mode_floor_dirt, 2},          // below the last row: a wall above it
        {3, 50, mode_floor_dirt, 0},          // a turret above, a wall above left
        {50, 55, mode_floor_dirt, -1},
    };
    for (const Tile& t : tiles) {
        SCOPED_TRACE(std::to_string(t.x) + "," + std::to_string(t.y));
        EXPECT_EQ(maptile.at(t.x, t.y), t.mode);
        EXPECT_EQ(mapshadow.at(t.x, t.y), t.shadow);
    }
    EXPECT_EQ(mapentity.at(50, 55), 1); // the spawn's zone
    EXPECT_EQ(mapentity.at(10, 10), 1); // a building entity's own tile
    EXPECT_EQ(mapentity.at(10, 57), 0);

    const std::vector<int> modes = maptile.data(), marks = mapentity.data(), shadows = mapshadow.data();
    refreshtiles(1, 1, 1);
    EXPECT_EQ(maptile.data(), modes);
    EXPECT_EQ(mapentity.data(), marks);
    EXPECT_EQ(mapshadow.data(), shadows);
}

TEST_F(MapCycle, FreeMapTwiceLeavesNothing) {
    newmap(4, 3, 0);
    addentity(ent_info_t, 1, 1);
    ASSERT_EQ(savemap("f"), 1);
    freemap();
    hosting = 1;
    ASSERT_EQ(loadmap("f"), 1);
    localplayer = &playerlist.make();
    nobuying = 1;
    frametime = 2.5f;
    const size_t tiles = tileimages.size();
    EXPECT_EQ(freemap(), 0);
    EXPECT_EQ(frametime, 1.0f);
    EXPECT_EQ(tileimages.size(), tiles); // emptied, not shortened
    for (const auto& img : tileimages) EXPECT_FALSE(img);
    EXPECT_FALSE(tilesetimg);
    EXPECT_EQ(freemap(), 0);
    EXPECT_TRUE(playerlist.empty());
    EXPECT_EQ(localplayer, nullptr);
    EXPECT_EQ(Te::count(-1), 0);
    EXPECT_EQ(entlist_start.size(), 1u); // kept for the next load
    EXPECT_EQ(mapname, "");
    EXPECT_EQ(tileset, "");
    EXPECT_EQ(tilecount, 0);
    EXPECT_TRUE(tilemode.empty());
    EXPECT_EQ(nobuying, 0);
    EXPECT_EQ(hosting, 0);
    EXPECT_EQ(mapwidth, 4); // the grids stay until the next load
    EXPECT_EQ(maptile.width(), 5);
}

} // namespace
} // namespace fw::testing
