// Entity set-up by type, zones and the random choice of an entity.
#include "base/color.h"
#include "core/media.h"
#include "game/roundentities.h"
#include "mapfixture.h"
#include "world/mapcycle.h"
#include "world/maprefresh.h"
#include "world/particles.h"
#include "world/resources.h"

#include <climits>
#include <map>

namespace fw::testing {
namespace {

using EntitySetup = MapFixture;

// The types tested take three shapes. Info_T covers a square centred on its tile, a sized Env_Hurt
// covers a rectangle running right and down from its tile, and an entity without a size covers
// just the tile it stands on.
TEST_F(EntitySetup, ZonesByRadiusAreaAndTile) {
    newmap(19, 19);
    addentity(ent_info_t, 10, 10);
    addentity(ent_info_escapepoint, 9, 9); // inside the T zone's marks
    Te& hurt = addentity(ent_env_hurt, 5, 5);
    hurt.ints[2] = 3;
    hurt.ints[3] = 2;
    addentity(ent_env_hurt, 15, 2); // no size: its own tile
    // The huge width has to reach the map's right edge without x plus width overflowing, and the
    // negative height counts as one row: (19, 18) is inside, (19, 19) is not.
    Te& strip = addentity(ent_env_hurt, 0, 18);
    strip.ints[2] = INT_MAX;
    strip.ints[3] = INT_MIN;
    addentity(ent_info_nobuildings, 14, 14); // sizes 0
    addentity(200, 3, 3);                    // a type only scripts can make
    refreshtiles(0, 0, 1);
    struct Case {
        int x, y, t, in;
    };
    // Info_T at (10, 10) reaches two tiles each way, corners included, so 8 and 12 are in while 7
    // and 13 are out. The 3 by 2 zone at (5, 5) covers x 5 to 7 and y 5 to 6. A type with no
    // entity, such as -7, answers 0, and so does a tile off the 20 by 20 map.
    const Case cases[] = {
        {8, 8, ent_info_t, 1},
        {12, 12, ent_info_t, 1},
        {13, 10, ent_info_t, 0},
        {10, 7, ent_info_t, 0},
        {10, 10, ent_info_ct, 0},
        {5, 5, ent_env_hurt, 1},
        {7, 6, ent_env_hurt, 1},
        {8, 5, ent_env_hurt, 0},
        {5, 7, ent_env_hurt, 0},
        {15, 2, ent_env_hurt, 1},
        {16, 2, ent_env_hurt, 0},
        {19, 18, ent_env_hurt, 1},
        {19, 19, ent_env_hurt, 0},
        {14, 14, ent_info_nobuildings, 1},
        {15, 14, ent_info_nobuildings, 0},
        {9, 9, ent_info_escapepoint, 1},
        {10, 10, ent_info_escapepoint, 0},
        {3, 3, 200, 1},
        {4, 3, 200, 0},
        {10, 10, 200, 0},
        {10, 10, -7, 0},
        {-1, 0, ent_info_t, 0},
        {20, 10, ent_env_hurt, 0},
        {0, INT_MAX, ent_env_hurt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << " type " << c.t);
        EXPECT_EQ(Te::inzone(c.x, c.y, c.t), c.in);
    }
}

// Zones are looked up by type: the lookup follows entities added, freed and
// changed in place (the editor recounts after a change), with the zone grid
// left as it was.
TEST_F(EntitySetup, ZonesFollowTheListAndChangedTypes) {
    newmap(19, 19);
    addentity(ent_info_t, 10, 10);
    // Tile (11, 11) is within two tiles of both (10, 10) and (12, 12), so the marks this one
    // refresh makes for the first entity also serve the second, which is added later.
    refreshtiles(0, 0, 1);
    EXPECT_EQ(Te::inzone(11, 11, ent_info_t), 1);
    ASSERT_EQ(Te::free(10, 10), 1);
    EXPECT_EQ(Te::inzone(11, 11, ent_info_t), 0);
    Te& e = addentity(ent_info_t, 12, 12);
    EXPECT_EQ(Te::inzone(11, 11, ent_info_t), 1);
    e.typ = ent_info_ct;
    // Writing typ directly goes past the list operations, so the recount has to run before the
    // next query by type.
    Te::updatelevels();
    EXPECT_EQ(Te::inzone(11, 11, ent_info_t), 0);
    EXPECT_EQ(Te::inzone(11, 11, ent_info_ct), 1);
    resetentities();
    EXPECT_EQ(Te::inzone(11, 11, ent_info_ct), 0); // the map as loaded had none
}

// The second and third arguments of getrandom filter on ai and ints[0], and -1 leaves that filter
// out. When nothing matches, the result is null.
TEST_F(EntitySetup, RandomEntityIsUniformAndFiltered) {
    Te& a = addentity(ent_info_t, 1, 1);
    Te& b = addentity(ent_info_t, 2, 1);
    Te& c = addentity(ent_info_t, 3, 1);
    // A decoy with the same ai as b and c: a draw that filtered on ai but forgot the type would
    // return it.
    addentity(ent_info_ct, 4, 1).ai = 5;
    b.ai = 5;
    c.ai = 5;
    c.ints[0] = 9;
    sys::seedrnd(1234);
    std::map<const Te*, int> seen;
    for (int i = 0; i < 3000; ++i) ++seen[Te::getrandom(ent_info_t, -1, -1)];
    // Exactly three keys also proves that neither null nor the Info_CT entity was ever drawn.
    ASSERT_EQ(seen.size(), 3u);
    for (const Te* e : {&a, &b, &c}) {
        // An even choice gives about 1000 draws each with a standard deviation near 26, so 150
        // either way leaves ample room, and the fixed seed makes the run repeatable.
        EXPECT_GT(seen[e], 850);
        EXPECT_LT(seen[e], 1150);
    }
    for (int i = 0; i < 50; ++i) {
        const Te* e = Te::getrandom(ent_info_t, 5, -1);
        EXPECT_TRUE(e == &b || e == &c);
        EXPECT_EQ(Te::getrandom(ent_info_t, 5, 9), &c);
        EXPECT_EQ(Te::getrandom(ent_info_t, -1, 9), &c);
    }
    EXPECT_EQ(Te::getrandom(ent_info_t, 7, -1), nullptr);
    EXPECT_EQ(Te::getrandom(ent_info_vip, -1, -1), nullptr);
}

TEST_F(EntitySetup, MapFlagsAndValuesByType) {
    Te& s1 = addentity(ent_info_storm, 0, 0);
    s1.ints = {90, 20};
    Te& s2 = addentity(ent_info_storm, 1, 0);
    s2.ints = {180, 10};
    // Both storms write the same two globals in list order. The vector is (sin, -cos) of the angle
    // in ints[0], scaled by ints[1] / 10, so 180 degrees at 10 gives (0, 1).
    entlist.each([](Te& e) { e.setup(0); });
    EXPECT_NEAR(storm_x, 0.0f, 1e-5); // the later storm wins
    EXPECT_NEAR(storm_y, 1.0f, 1e-5);

    struct Flag {
        int typ;
        int int0;
        int* flag;
        int value;
    };
    // Of these types, noweapons is tested for its dependence on ints[0]: 0 gives 2, while 7 and -1
    // both give 1.
    const Flag flags[] = {
        {ent_info_nobuying, 0, &nobuying, 1},   {ent_info_noweapons, 0, &noweapons, 2},
        {ent_info_noweapons, 7, &noweapons, 1}, {ent_info_noweapons, -1, &noweapons, 1},
        {ent_info_oldrender, 0, &oldrender, 1}, {ent_func_teleport, 0, &teleporters, 1},
    };
    for (const Flag& f : flags) {
        SCOPED_TRACE(f.typ);
        *f.flag = 0;
        // The entity is a local that never joins entlist, so setup has to work from its own fields
        // alone.
        Te e;
        e.typ = f.typ;
        e.ints[0] = f.int0;
        EXPECT_EQ(e.setup(0), 0);
        EXPECT_EQ(*f.flag, f.value);
    }

    struct Colour {
        std::string str0;
        std::array<int, 3> rgb;
    };
    // The text is a packed number, decimal or hexadecimal after a $, with red in bits 16 to 23,
    // green in 8 to 15 and blue in the lowest eight. $102030 splits into 16, 32 and 48.
    const Colour colours[] = {
        {std::to_string(255 * 65536 + 255), {255, 0, 255}},
        {"", {0, 0, 0}},
        {"$102030", {16, 32, 48}},
        {"-1", {255, 255, 255}},
        {"99999999999", {118, 231, 255}}, // wraps at 32 bits to $4876E7FF
    };
    for (const Colour& c : colours) {
        SCOPED_TRACE(c.str0);
        Te p;
        p.typ = ent_gen_particles;
        p.strs[0] = c.str0;
        p.setup(0);
        EXPECT_EQ((std::array<int, 3>{p.ints[6], p.ints[7], p.ints[8]}), c.rgb);
    }

    Te fx;
    fx.typ = ent_gen_fx;
    fx.ints[5] = INT_MIN;
    fx.ints[9] = 77;
    fx.setup(0);
    // INT_MIN is replaced by 25, whereas the 40 set below survives a second setup. ints[9] is
    // cleared whatever it held.
    EXPECT_EQ(fx.ints[5], 25);
    EXPECT_EQ(fx.ints[9], 0);
    fx.ints[5] = 40;
    fx.setup(0);
    EXPECT_EQ(fx.ints[5], 40);
}

TEST_F(EntitySetup, ResourcesByType) {
    files::createfolder("gfx/sprites", true);
    ASSERT_TRUE(savepng(Pixmap(4, 4, 0xFF808080u), "gfx/sprites/p.png", 1));
    struct Case {
        int typ;
        int int9;
        std::string str2;
        int restyp, mode; // 0 no resource
    };
    // A sprite's mode is 1 with "4" in strs[2] and 3 when ints[9] is 6 as well; an image gets mode
    // 2 with neither set.
    const Case cases[] = {
        {ent_env_sprite, 0, "", 1, 0}, {ent_env_sprite, 0, "4", 1, 1}, {ent_env_sprite, 6, "4", 1, 3},
        {ent_env_image, 0, "", 1, 2},  {ent_info_t, 0, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typ);
        Te e;
        e.typ = c.typ;
        e.ints[9] = c.int9;
        e.strs[0] = "gfx/sprites/p.png";
        e.strs[2] = c.str2;
        e.setup(1);
        if (c.restyp == 0) {
            EXPECT_EQ(e.res, nullptr);
            continue;
        }
        ASSERT_NE(e.res, nullptr);
        EXPECT_EQ(e.res->typ, c.restyp);
        EXPECT_EQ(e.res->mode, c.mode);
    }
    // Sounds that are missing: the error line only at a map load.
    Te snd;
    snd.typ = ent_env_sound;
    snd.strs[0] = "sfx/none.wav";
    // Later checks compare against this count, so each message has to add exactly one console
    // line.
    const size_t before = conlines.size();
    snd.setup(0);
    EXPECT_EQ(conlines.size(), before);
    snd.setup(1);
    EXPECT_EQ(snd.res, nullptr);
    ASSERT_EQ(conlines.size(), before + 1);
    EXPECT_EQ(conlines.back(), color_red + "LOAD MAP RES.: failed to load sound 'sfx/none.wav'");
    Te thunder;
    thunder.typ = ent_gen_weather;
    thunder.ints[0] = 5;
    thunder.setup(1);
    EXPECT_EQ(conlines.back(), color_red + "LOAD MAP RES.: failed to load sound 'sfx/env/thunder.wav'");
    // With ints[0] at 0 the weather needs no thunder sound, so the total stays at two lines: one
    // from snd and one from the first thunder setup.
    thunder.ints[0] = 0;
    thunder.setup(1);
    EXPECT_EQ(conlines.size(), before + 2);
}

TEST_F(EntitySetup, DecalsByTileClassWithTheirFrameHeld) {
    newmap(9, 9);
    mapframe.set(1, 0, 1); // wall
    mapframe.set(2, 0, 2); // obstacle
    // The tile classes have to be rebuilt from the new frames before any decal is set up, because
    // the class picks the particle layer.
    refreshtiles(1, 0, 0);
    decals = gfx::createimage(32, 32, 4);
    struct Case {
        int x, y, frame;
        int layer, drawn;
    };
    // Floor decals go to layer 2, obstacle ones to 4 and wall ones to 5; a tile just off the map
    // counts as floor. The image has four frames, so -5 is held at 0 and 99 at 3. INT_MAX tiles
    // times 32 does not fit an int, and no particle is made.
    const Case cases[] = {
        {0, 0, 2, 2, 2},  {1, 0, 0, 5, 0},   {2, 0, 3, 4, 3},        {3, 0, -5, 2, 0},
        {4, 0, 99, 2, 3}, {-1, 20, 1, 2, 1}, {INT_MAX, 0, 1, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        // Clearing first makes the decal under test the sole particle, which the size check and
        // first() below rely on.
        Tp::freeall();
        Te d;
        d.typ = ent_env_decal;
        d.x = c.x;
        d.y = c.y;
        d.ints = {c.frame, 10, 20, 30, 45};
        d.strs[0] = "0.5";
        d.setup(0);
        if (c.layer < 0) {
            EXPECT_EQ(particlecount(), 0); // no pixel position fits
            continue;
        }
        ASSERT_EQ(plists[c.layer].size(), 1);
        const Tp& p = *plists[c.layer].first();
        EXPECT_EQ(p.typ, 10);
        EXPECT_EQ(p.x, c.x * 32.0f + 16);
        EXPECT_EQ(p.frame, c.drawn);
        EXPECT_EQ((std::array<float, 3>{p.col[0], p.col[1], p.col[2]}), (std::array<float, 3>{10, 20, 30}));
        EXPECT_EQ(p.rot, 45.0f);
        EXPECT_EQ(p.a, 0.5f);
        EXPECT_EQ(p.age, 1);
    }
    // In the editor a decal set up again replaces the old one; in a game the
    // round reset has cleared the particles first.
    Tp::freeall();
    Te d;
    d.typ = ent_env_decal;
    d.setup(0);
    // The state changes between the two setups, so the second one finds an older decal to remove;
    // without the removal the count would be 2.
    gamestate = gs_editor;
    d.setup(0);
    EXPECT_EQ(particlecount(), 1);
}

} // namespace
} // namespace fw::testing
