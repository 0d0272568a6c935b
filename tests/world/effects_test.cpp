// Composite effects: how much each makes at every detail level, the effect
// load across a chain of explosions, the screen shake, the shared scorch
// mark, blood by zone and colour, debris by material, light flashes only on
// floors inside rooms, and what freeonwall leaves.
#include "particlefixture.h"

#include "game/player.h"
#include "rules/round.h"
#include "world/entities.h"

#include <cmath>

namespace fw::testing {
namespace {

// Lays one room over the whole map before each test, because light flashes appear only inside
// rooms.
class Effects : public ParticleFixture {
  protected:
    void SetUp() override {
        ParticleFixture::SetUp();
        // One room over the whole map.
        Te& room = addentity(ent_env_room, 0, 0);
        room.ints[0] = mapwidth;
        room.ints[1] = mapheight;
    }

    // Puts a player with id 1 into playerlist and points localplayer at the listed one.
    // localplayer is a plain pointer, so a caller that frees the player must also set it to null.
    static Tpl& addlocal(float x, float y, int health) {
        auto p = std::make_shared<Tpl>();
        p->id = 1;
        p->x = x;
        p->y = y;
        p->health = health;
        localplayer = &playerlist.add(p);
        return *localplayer;
    }
};

// The steps between levels are uneven: breakable debris grows by 2 a level, tile debris by 5 up to
// level 3 and then doubles to 30, and explosions keep 3 bursts even at level 0.
TEST_F(Effects, CountsFollowTheDetailSetting) {
    fw::cfg::light = 1;
    const struct {
        int detail, debris, tilepieces, tiledebris, bursts, glows, clouds, flashes, spawnglows;
    } cases[] = {
        {0, 0, 0, 0, 3, 0, 0, 0, 0},       {1, 2, 0, 5, 5, 1, 0, 0, 5},     {2, 4, 0, 10, 15, 1, 0, 0, 10},
        {3, 6, 0, 15, 25, 1, 0, 0, 15},    {4, 8, 4, 30, 35, 1, 1, 1, 20},
    };
    for (const auto& c : cases) {
        cfg::particles = uint8_t(c.detail);
        Tp::breakable(100, 100, 4, 90);
        EXPECT_EQ(count(12), c.debris) << c.detail;
        // The effects share type numbers, so the list is emptied after each: type 12 is counted
        // for both breakables and type 29 for both the explosion and the spawn effect.
        Tp::freeall();

        Tp::killbreakable(3, 3, 2, 0);
        EXPECT_EQ(count(25), c.tilepieces) << c.detail;
        EXPECT_EQ(count(12), c.tiledebris) << c.detail;
        Tp::freeall();

        Tp::explosion(320, 240, 64, 0.8f);
        EXPECT_EQ(count(9), 1) << c.detail;
        EXPECT_EQ(count(10, 2), 1) << c.detail;
        EXPECT_EQ(count(14), c.bursts) << c.detail;
        EXPECT_EQ(count(3), c.bursts) << c.detail;
        EXPECT_EQ(count(29), c.glows) << c.detail;
        EXPECT_EQ(count(21), c.clouds) << c.detail;
        EXPECT_EQ(count(31, 0), c.flashes) << c.detail;
        Tp::freeall();

        Tp::spawnfx(100, 100, 1);
        EXPECT_EQ(count(29), 1 + c.spawnglows) << c.detail;
        Tp::freeall();
    }
}

TEST_F(Effects, TheLoadThinsOutAChainOfExplosions) {
    cfg::particles = 4;
    fw::cfg::light = 1;
    // The centres lie 40 pixels apart, at 100 to 300, so each explosion leaves its own scorch mark
    // instead of reusing its neighbour's.
    for (int i = 0; i < 6; ++i) Tp::explosion(100 + 40 * i, 240, 64, 1);
    EXPECT_EQ(fxload, 30);
    EXPECT_EQ(count(9), 6);
    EXPECT_EQ(count(10), 6);
    EXPECT_EQ(count(29), 6);
    EXPECT_EQ(count(31, 0), 2);
    EXPECT_EQ(lightsourcelist.size(), 2u);
    // 35 is the count of one explosion at detail 4, so the total of 175 equals five full bursts
    // out of six explosions.
    EXPECT_EQ(count(14), 5 * 35);
    EXPECT_EQ(count(3), 5 * 35);
    EXPECT_EQ(count(21), 5);
}

// The shake fits 30 * (1 - distance / 150): 75 pixels give 15, the spot itself 30, and 150 or more
// nothing. A shake already stronger stays, so 20 is kept over 15, but 5 gives way to it.
TEST_F(Effects, AnExplosionNearTheLivingLocalPlayerShakesTheScreen) {
    const struct {
        const char* what;
        float distance;
        int health;
        float before, after;
    } cases[] = {
        {"75 px", 75, 100, 0, 15},      {"150 px", 150, 100, 0, 0},   {"151 px", 151, 100, 0, 0},
        {"on the spot", 0, 100, 0, 30}, {"dead", 75, 0, 0, 0},         {"stronger already", 75, 100, 20, 20},
        {"weaker already", 75, 100, 5, 15},
    };
    for (const auto& c : cases) {
        Tpl& pl = addlocal(300 + c.distance, 240, c.health);
        screenshake = c.before;
        Tp::explosion(300, 240, 20, 1);
        EXPECT_FLOAT_EQ(screenshake, c.after) << c.what;
        playerlist.free(&pl);
        localplayer = nullptr;
    }
    // The last case left the shake at 15, which would otherwise still be there in the check below.
    screenshake = 0;
    Tp::explosion(300, 240, 20, 1); // no local player: nothing shakes
    EXPECT_EQ(screenshake, 0);
}

// An explosion at exactly the same coordinates reuses the mark that is there and sets its alpha to
// 0.9; one pixel to the side already makes a second mark.
TEST_F(Effects, ExplosionsOnOneSpotShareTheirScorchMark) {
    Tp::explosion(200, 200, 64, 0.5f);
    Tp* mark = plists[2].first();
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->typ, 10);
    EXPECT_EQ(mark->frame, 0);
    EXPECT_FLOAT_EQ(mark->sx, 1.3f);
    Tp::explosion(200, 200, 64, 0.9f);
    EXPECT_EQ(count(10), 1);
    EXPECT_FLOAT_EQ(mark->a, 0.9f);
    Tp::explosion(201, 200, 64, 0.9f);
    EXPECT_EQ(count(10), 2);
    // Small explosions and those off the map leave none; a small one's
    // fireball counts its size as 32.
    Tp::freeall();
    Tp::explosion(200, 200, 20, 1);
    ASSERT_EQ(count(9), 1);
    for (Tp* p : layer(5)) {
        if (p->typ == 9) {
            EXPECT_TRUE(p->sx >= 1.2f && p->sx < 1.7f) << p->sx;
        }
    }
    // Size 32 is still too small for a mark, while 64 left one above; the next two are large
    // enough but lie off the map.
    Tp::explosion(200, 200, 32, 1);
    Tp::explosion(-100, 200, 64, 1);
    Tp::explosion(200, 5000, 64, 1);
    EXPECT_EQ(count(10), 0);
}

// Each offset is taken within tile (5, 7). A point near the middle of one edge gives a splat
// turned to suit that edge; the corners and the tile's centre give none.
TEST_F(Effects, WallBloodSplatsOnlyOnTheMiddleOfAnEdge) {
    const struct {
        int dx, dy;
        bool made;
        float rot;
    } cases[] = {
        {16, 2, true, 180}, {16, 30, true, 0}, {2, 16, true, 90}, {30, 16, true, -90},
        {2, 2, false, 0},   {30, 2, false, 0}, {2, 30, false, 0}, {30, 30, false, 0}, {16, 16, false, 0},
    };
    for (const auto& c : cases) {
        Tp::wallblood(5 * 32 + c.dx, 7 * 32 + c.dy);
        ASSERT_EQ(count(10, 5), c.made ? 1 : 0) << c.dx << "," << c.dy;
        if (c.made) {
            const Tp* p = plists[5].first();
            EXPECT_EQ(p->x, 5 * 32 + 16);
            EXPECT_EQ(p->y, 7 * 32 + 16);
            EXPECT_EQ(p->rot, c.rot);
            EXPECT_TRUE(p->frame >= 8 && p->frame <= 11);
            EXPECT_TRUE(p->col[0] >= 80 && p->col[0] <= 180 && p->col[1] == 0 && p->col[2] == 0);
        }
        Tp::freeall();
    }
}

// A red of -1 is replaced by a random one from 80 to 180, a green or blue of -1 by 0. A 0 is a
// real value: {0, 200, -1} gives red 0, green 200, blue 0.
TEST_F(Effects, BloodTakesTheCallersColourOrARandomRed) {
    const struct {
        int r, g, b;
        float wantg, wantb;
        bool randomred;
    } cases[] = {{-1, -1, -1, 0, 0, true}, {0, 200, -1, 200, 0, false}, {-1, 10, 20, 10, 20, true}};
    for (const auto& c : cases)
        for (int i = 0; i < 50; ++i) {
            Tp* p = Tp::sprayblood(100, 100, 90, c.r, c.g, c.b);
            if (c.randomred)
                EXPECT_TRUE(p->col[0] >= 80 && p->col[0] <= 180);
            else
                EXPECT_EQ(p->col[0], float(c.r));
            EXPECT_EQ(p->col[1], c.wantg);
            EXPECT_EQ(p->col[2], c.wantb);
            // Flying right; a long-lived drop is drawn under the players.
            EXPECT_GT(p->fx, 0);
            EXPECT_NEAR(p->fy, 0, 1e-5);
            EXPECT_EQ(p->layer(), p->a >= 3 ? 3 : 4);
            Tp::groundblood(100, 100, c.r, c.g, c.b);
            // Stains from earlier rounds stay in layer 2, so the one just made is read from the
            // list's end.
            Tp* stain = plists[2].last();
            EXPECT_EQ(stain->typ, 10);
            EXPECT_EQ(stain->col[1], c.wantg);
            EXPECT_TRUE(stain->frame >= 1 && stain->frame <= 5);
        }
}

// Kinds 0 to 4 are made in order and come back in that order, so made[k] shows kind k. A hundred
// rounds give the random frames and colours a chance to leave their ranges.
TEST_F(Effects, DebrisLooksLikeItsMaterial) {
    for (int i = 0; i < 100; ++i) {
        for (int kind = 0; kind <= 4; ++kind) Tp::matp(kind, 100, 100, -1, 3);
        const std::vector<Tp*> made = layer(5);
        ASSERT_EQ(made.size(), 5u);
        EXPECT_TRUE(made[0]->frame <= 3 && made[0]->col[1] == std::floor(made[0]->col[0] / 2));
        EXPECT_TRUE(made[1]->frame >= 4 && made[1]->frame <= 7 && made[1]->col[0] == made[1]->col[2]);
        EXPECT_TRUE(made[3]->frame >= 8 && made[3]->col[1] == 0);
        EXPECT_TRUE(made[4]->col[1] <= 255 && made[4]->col[1] >= made[4]->col[0] && made[4]->col[2] == 255);
        for (Tp* p : made) EXPECT_TRUE(std::fabs(p->fx) <= 3 && std::fabs(p->fy) <= 3);
        Tp::freeall();
    }
    Tp::matp(5, 100, 100, -1, 3);
    Tp::matp(-1, 100, 100, -1, 3);
    Tp::breakable(100, 100, 5, 0);
    Tp::breakable(100, 100, 99, 0);
    EXPECT_EQ(particlecount(), 0);
}

TEST_F(Effects, LightFlashesShineOnlyOnFloorsInsideRooms) {
    entlist.freeall();
    Te& room = addentity(ent_env_room, 2, 2);
    // The room spans tiles 2 to 4, pixels 64 to 160, and its far edge counts as inside: the case
    // at 5 * 32 = 160 gets its flash.
    room.ints[0] = 3;
    room.ints[1] = 3;
    settile(3, 3, mode_wall);
    settile(4, 3, mode_deadly_normal);
    settile(2, 4, mode_obstacle);
    fw::cfg::light = 1;
    const struct {
        const char* what;
        int x, y;
        bool made;
    } cases[] = {
        {"floor in the room", 2 * 32 + 5, 2 * 32 + 5, true},
        {"the room's far corner", 5 * 32, 5 * 32, true},
        {"deadly ground in the room", 4 * 32 + 5, 3 * 32 + 5, true},
        {"wall in the room", 3 * 32 + 5, 3 * 32 + 5, false},
        {"obstacle in the room", 2 * 32 + 5, 4 * 32 + 5, false},
        {"floor outside the room", 10 * 32, 10 * 32, false},
        {"left of the map", 0, 100, false},
        {"past the map", mapwidth * 32 + 1, 100, false},
        {"far past the map", 2147483647, 2147483647, false},
    };
    for (const auto& c : cases) {
        Tp* p = Tp::CreateLight(c.x, c.y, 10, 300, -1, 100, 20);
        EXPECT_EQ(p != nullptr, c.made) << c.what;
        if (p) {
            EXPECT_EQ(p->typ, 31);
            EXPECT_EQ(p->layer(), 0);
            // Colours below 35 are raised to 35, so both 10 and -1 become 35, while 300 passes
            // uncut.
            EXPECT_EQ(p->col[0], 35);
            EXPECT_EQ(p->col[1], 300);
            EXPECT_EQ(p->col[2], 35);
            EXPECT_NE(p->light, nullptr);
        }
    }
    Tp::freeall();
    EXPECT_TRUE(lightsourcelist.empty());
    // Lit only with light on and a map small enough for the light map.
    fw::cfg::light = 0;
    // Pixel (80, 80) is floor in tile (2, 2), so the particle itself is made and can be
    // dereferenced; only its light is missing.
    EXPECT_EQ(Tp::CreateLight(80, 80, 255, 255, 255, 100, 20)->light, nullptr);
    fw::cfg::light = 2;
    bigmap = 1;
    EXPECT_EQ(Tp::CreateLight(80, 80, 255, 255, 255, 100, 20)->light, nullptr);
    EXPECT_TRUE(lightsourcelist.empty());
    // A shrink of 0 or less still ends the flash and its light.
    bigmap = 0;
    Tp* p = Tp::CreateLight(80, 80, 255, 255, 255, 180, 0);
    ASSERT_NE(p->light, nullptr);
    EXPECT_EQ(passes(p, 1000), 164);
    EXPECT_TRUE(lightsourcelist.empty());
}

// The tile covers pixels 128 to 159 both ways: 159 still belongs to it and 160, where next stands,
// does not. Type 10 goes from layers 5 and 6 but stays on layer 2, even at the same spot.
TEST_F(Effects, FreeOnWallTakesHolesAndWallDecalsOfTheTile) {
    fw::cfg::light = 1;
    Tp* hole = Tp::Create(5, 4 * 32 + 3, 4 * 32 + 3, -1);
    Tp* splat = Tp::Create(10, 4 * 32 + 16, 4 * 32 + 16, 5);
    Tp* high = Tp::Create(10, 4 * 32 + 31, 4 * 32 + 31, 6);
    Tp* ground = Tp::Create(10, 4 * 32 + 16, 4 * 32 + 16, 2);
    Tp* pool = Tp::Create(24, 4 * 32 + 16, 4 * 32 + 16, -1);
    Tp* smoke = Tp::Create(3, 4 * 32 + 16, 4 * 32 + 16, -1);
    Tp* next = Tp::Create(5, 5 * 32, 4 * 32 + 3, -1);
    Tp::freeonwall(4, 4);
    EXPECT_FALSE(listed(hole));
    EXPECT_FALSE(listed(splat));
    EXPECT_FALSE(listed(high));
    EXPECT_TRUE(listed(ground));
    EXPECT_TRUE(listed(pool));
    EXPECT_TRUE(listed(smoke));
    EXPECT_TRUE(listed(next));
    // A light source leaves the engine whichever way its flash goes.
    Tp* flash = Tp::Create(10, 4 * 32 + 16, 4 * 32 + 16, 5);
    // The decal gets a light by hand, so that freeonwall has one to release along with the
    // particle.
    flash->light = TSmartLighting::CreateLightSource(100, 100, 50, {1, 1, 1}, 0, 359);
    Tp::freeonwall(4, 4);
    EXPECT_TRUE(lightsourcelist.empty());
    Tp* near = Tp::Create(31, 4 * 32 + 16, 4 * 32 + 16, -1);
    ASSERT_NE(near->light, nullptr);
    Tp::freenear(4 * 32 + 16, 4 * 32 + 16, 32);
    EXPECT_TRUE(lightsourcelist.empty());
}

} // namespace
} // namespace fw::testing
