// Random spawn points: the flood over walkable tiles and the placing.
#include "mapfixture.h"

#include "game/player.h"
#include "platform/gfx.h"
#include "platform/gfx_fixture.h"
#include "world/rspawn.h"

#include <set>

namespace fw::testing {
namespace {

class RandomSpawn : public MapFixture {
  protected:
    // A 10 x 6 room: walls on the border, a wall column at x = 5 that splits
    // it, deadly ground at (2, 2), an obstacle at (3, 3), water at (1, 4).
    void SetUp() override {
        MapFixture::SetUp();
        newmap(9, 5, 0);
        for (int x = 0; x <= 9; ++x) mapframe.at(x, 0) = mapframe.at(x, 5) = 1;
        for (int y = 0; y <= 5; ++y) mapframe.at(0, y) = mapframe.at(9, y) = mapframe.at(5, y) = 1;
        mapframe.at(2, 2) = 4;
        mapframe.at(3, 3) = 2;
        mapframe.at(1, 4) = 3;
        refreshtiles(1, 1, 1);
    }
    static std::set<std::pair<int, int>> tiles() {
        std::set<std::pair<int, int>> s;
        for (const auto& n : rspawnlist) s.insert({n.x, n.y});
        return s;
    }
};

TEST_F(RandomSpawn, FloodsTheReachableFloor) {
    addentity(ent_info_t, 1, 1);
    Tmap_a::rspawns_create();
    // Left part: 4 x 4 floor tiles less the deadly and the obstacle tile.
    EXPECT_EQ(rspawnlist.size(), 14u);
    EXPECT_EQ(tiles().count({2, 2}), 0u);
    EXPECT_EQ(tiles().count({3, 3}), 0u);
    EXPECT_EQ(tiles().count({1, 4}), 1u);
    EXPECT_EQ(tiles().count({6, 1}), 0u);
    for (int v : mappath.data()) EXPECT_TRUE(v == 0 || v == 1);
    // Breadth first, neighbours up, left, right, down.
    EXPECT_EQ(rspawnlist[1].x, 2);
    EXPECT_EQ(rspawnlist[1].y, 1);
    EXPECT_EQ(rspawnlist[2].x, 1);
    EXPECT_EQ(rspawnlist[2].y, 2);
}

TEST_F(RandomSpawn, TeleportersAndDoubleSeeds) {
    addentity(ent_info_ct, 1, 1);
    addentity(ent_info_vip, 1, 1);
    addentity(ent_info_t, 5, 2); // a seed on a wall counts itself
    Te& t = addentity(ent_func_teleport, 4, 4);
    t.ints[0] = 7;
    t.ints[1] = 3;
    refreshtiles(1, 1, 1);
    Tmap_a::rspawns_create();
    EXPECT_EQ(tiles().count({8, 4}), 1u);
    EXPECT_EQ(tiles().count({5, 2}), 1u);
    // 14 left + 12 right + the wall seed + the second seed on (1, 1).
    EXPECT_EQ(rspawnlist.size(), 28u);
}

TEST_F(RandomSpawn, PlacesOnFreeTilesOnly) {
    addentity(ent_info_t, 1, 1);
    addentity(ent_info_t, 5, 2);
    Tmap_a::rspawns_create();
    sys::seedrnd(7);
    Tpl p;
    std::set<std::pair<int, int>> seen;
    for (int i = 0; i < 400; ++i) {
        ASSERT_EQ(Tmap_a::rspawn_setrandom(p.team, p.x, p.y), 0);
        const int tx = static_cast<int>(p.x) / 32, ty = static_cast<int>(p.y) / 32;
        EXPECT_EQ(tileclassof(maptile.at(tx, ty)), 1);
        EXPECT_EQ(static_cast<int>(p.x) % 32, 16);
        seen.insert({tx, ty});
    }
    EXPECT_EQ(seen.size(), 26u); // the wall seed opens the right part, but is never chosen

    // Block every candidate but one: it is found however unlikely a random pick is.
    for (const auto& n : rspawnlist) maptile.at(n.x, n.y) = mode_wall;
    maptile.at(4, 4) = mode_floor_dirt;
    ASSERT_EQ(Tmap_a::rspawn_setrandom(p.team, p.x, p.y), 0);
    EXPECT_EQ(p.x, 4 * 32 + 16);
    EXPECT_EQ(p.y, 4 * 32 + 16);
}

TEST_F(RandomSpawn, FallsBackAndReports) {
    addentity(ent_info_t, 1, 1);
    addentity(ent_info_ct, 6, 1);
    Tmap_a::rspawns_create();
    for (const auto& n : rspawnlist) maptile.at(n.x, n.y) = mode_wall;
    Tpl p;
    p.team = 2;
    EXPECT_EQ(Tmap_a::rspawn_setrandom(p.team, p.x, p.y), 1);
    EXPECT_EQ(p.x, 6 * 32 + 16);

    Te::freeall();
    rspawnlist.clear();
    p.x = p.y = 5;
    EXPECT_EQ(Tmap_a::rspawn_setrandom(p.team, p.x, p.y), -1);
    EXPECT_EQ(p.x, 5);
    EXPECT_TRUE(printed("no free random spawnpoints found!"));
}

TEST_F(RandomSpawn, DrawsTheListAsRedSquaresUnderTheCamera) {
    ASSERT_TRUE(gfx::opengraphics(96, 64, false, "test")) << gfx::graphicserror();
    gfx::setclscolor(0, 40, 80);
    gfx::cls();
    gfx::setblend(gfx::Blend::Solid);
    gfx::setalpha(0.25f);
    gfx::setscale(3.0f, 3.0f);
    viewx = 32;
    viewy = 16;
    Tmap_a::draw({Tpf{1, 0, 0}, Tpf{3, 1, 0}});
    const Pixmap shot = gfx::grabpixmap(0, 0, 96, 64);
    gfx::closegraphics();
    viewx = viewy = 0;
    // Tile (1, 0) covers the screen's 0..31 x -16..15, tile (3, 1) 64..95 x 16..47.
    struct probe {
        int x, y;
        Rgb want;
    };
    const probe probes[] = {{0, 0, {255, 40, 80}},   {31, 15, {255, 40, 80}}, {64, 16, {255, 40, 80}},
                            {95, 47, {255, 40, 80}}, {32, 0, {0, 40, 80}},    {0, 16, {0, 40, 80}},
                            {63, 30, {0, 40, 80}},   {70, 48, {0, 40, 80}}};
    for (const auto& p : probes) EXPECT_TRUE(near(shot.get(p.x, p.y), p.want)) << p.x << "," << p.y;
}

} // namespace
} // namespace fw::testing
