// The map's lighting build: which maps get one, the lighting objects of the
// room, light and stripe entities (their cones, their removal with the
// entity), the tiles the engine learns from the refresh, and the lighting
// settings rebuilding it in a game.
#include "mapfixture.h"

#include "core/command.h"
#include "core/settings.h"
#include "world/lighting/slengine.h"
#include "world/lighting/smartlighting.h"
#include "world/mapdraw.h"
#include "world/particles.h"

#include <climits>
#include <random>
#include <utility>
#include <vector>

namespace fw::testing {
namespace {

// The tests fill the map globals and the entity list, choose cfg::mapshadows and cfg::light, call
// makelightmap, and then compare the build's flags, lists and images with what the engine holds.
// The order matters, because a build works from the settings and entities present when it runs.
// Changes made afterwards reach the engine by another road: refreshtiles for tiles, Te::free for
// entities, or a settings command while a game runs. All of this is global state, so setup puts
// the settings back to a known start.
class MapLight : public MapFixture {
  protected:
    void SetUp() override {
        MapFixture::SetUp();
        // The engine starts after the base setup, which resets the process and would otherwise run
        // over a started engine.
        SL_Startup();
        // Daylight shadows and lights both start off, so a test gets only the part it turns on.
        cfg::mapshadows = 0;
        cfg::light = 0;
        cfg::shadows = 50;
    }

    // The lighting object of the first entity on (x, y).
    static Tentlightobj* lightof(int x, int y) {
        Te* e = Te::get(x, y);
        // The cast gives null for an entity without a light or with another kind of light, so one
        // null check covers those cases and an empty tile. The entity keeps ownership; the pointer
        // must not be used after the entity is freed.
        return e ? dynamic_cast<Tentlightobj*>(e->light.get()) : nullptr;
    }

    static Te& addroom(int x, int y, int w, int h) {
        Te& e = addentity(ent_env_room, x, y);
        // Width and height come first, in tiles. Slot 6 is the one that the test of the int limits
        // overwrites; it arrives in the engine as brightEdges.
        e.ints = {w, h, 40, 60, 60, 60, 0, 0, 0, 0};
        return e;
    }
};

// The limit holds for each side, not for the area: {100, 49} is 101 x 50 = 5,050 tiles and is
// refused, while {99, 99} is 100 x 100 = 10,000 tiles and is accepted.
TEST_F(MapLight, OnlyMapsUpToAHundredTilesASideGetALightmap) {
    struct Case {
        int w, h; // highest indices
        int big;
    };
    const Case cases[] = {{99, 99, 0}, {100, 49, 1}, {49, 100, 1}, {9, 9, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h);
        // Without this, the lighting built for the previous case could still answer the checks of
        // this one.
        resetsmartlighting();
        mapwidth = c.w;
        mapheight = c.h;
        makemapgrids();
        cfg::mapshadows = 2;
        makelightmap(1, 1, 1, 0);
        EXPECT_EQ(bigmap, c.big);
        EXPECT_EQ(lightholdsmap(), c.big == 0);
        EXPECT_EQ(lightmapdaylight, c.big == 0 ? 1 : 0);
        // The last tile has the highest indices, so an image for it shows that the build reaches
        // the far corner.
        EXPECT_EQ(lighttileimg(c.w, c.h) != nullptr, c.big == 0);
    }
}

// Level 1 of mapshadows does not count as daylight shadows. bigmap stays 0, which shows that the
// settings and not the map's size stopped the build.
TEST_F(MapLight, NothingIsBuiltWithoutDaylightShadowsOrLights) {
    newmap(9, 9);
    cfg::mapshadows = 1;
    makelightmap(1, 1, 1, 0);
    EXPECT_EQ(bigmap, 0);
    EXPECT_FALSE(lightholdsmap());
    EXPECT_EQ(lightmapdaylight, 0);
    EXPECT_EQ(lightmaplights, 0);
}

TEST_F(MapLight, LightEntitiesGetTheirObjectsAndTheFlashlightsWaitSwitchedOff) {
    newmap(19, 19);
    addroom(2, 2, 8, 6);
    Te& lamp = addentity(ent_env_light, 4, 4);
    lamp.ints = {120, 255, 200, 100, 0, 0, 0, 0, 0, 0};
    Te& off = addentity(ent_env_light, 6, 4);
    off.ints = {120, 255, 200, 100, 10, 80, 0, 0, 0, 0};
    // The entity's state is the reverse of the engine's: 1 here means switched off and becomes 0
    // on the light source.
    off.state = 1;
    Te& stripe = addentity(ent_env_lightstripe, 3, 3);
    stripe.ints = {4, 2, 1, 200, 100, 0, 0, 0, 0, 0};
    // The copy is taken before the build, so it has no lighting object yet; makelightmap itself
    // must hand it the lamp's.
    entlist_start.add(Te::copy(lamp));
    cfg::light = 2;
    makelightmap(1, 1, 1, 0);

    EXPECT_EQ(lightmaplights, 1);
    // This counts the two light entities only, whereas lightsourcelist also holds the players'
    // flashlights.
    EXPECT_EQ(lightmapsources, 2);
    EXPECT_EQ(lightmapblocks, 2);
    EXPECT_EQ(roomblocklist.size(), 1u);
    EXPECT_EQ(lightstripelist.size(), 1u);
    EXPECT_EQ(lightsourcelist.size(), 2u + playerlights.size());
    for (const auto& p : playerlights) {
        ASSERT_TRUE(p);
        EXPECT_EQ(p->CPPObject->state, 0);
        EXPECT_EQ(p->CPPObject->x, -1000);
    }
    ASSERT_TRUE(lightof(2, 2) && lightof(2, 2)->room);
    ASSERT_TRUE(lightof(3, 3) && lightof(3, 3)->stripe);
    ASSERT_TRUE(lightof(4, 4) && lightof(4, 4)->source);
    const CPPLightSource* engine = lightof(4, 4)->source->CPPObject;
    // The light sits in the middle of its tile: 4 * 32 + 16 = 144 pixels.
    EXPECT_EQ(engine->x, 4 * 32 + 16);
    EXPECT_EQ(engine->y, 4 * 32 + 16);
    EXPECT_EQ(engine->angleFrom, 0);
    // Angles 0 and 0 mean a full circle, not an empty cone.
    EXPECT_EQ(engine->angleTo, 359);
    EXPECT_EQ(engine->state, 1);
    EXPECT_EQ(lightof(6, 4)->source->CPPObject->state, 0);
    // The start copy carries the live entity's object into the next round.
    entlist_start.each([](Te& s) { EXPECT_EQ(s.light, Te::get(4, 4)->light); });

    // A second build replaces every object instead of adding to them.
    makelightmap(1, 1, 1, 0);
    EXPECT_EQ(roomblocklist.size(), 1u);
    EXPECT_EQ(lightsourcelist.size(), 2u + playerlights.size());
}

TEST_F(MapLight, ANewScanEndsTheLightFlashes) {
    initparticlelists();
    newmap(9, 9);
    addroom(1, 1, 6, 6);
    cfg::light = 1;
    makelightmap(1, 1, 1, 0);
    ASSERT_TRUE(Tp::CreateLight(3 * 32, 3 * 32, 100, 100, 100, 60, 1));
    // Checked first, so that the zero below cannot come from a flash that was never created.
    ASSERT_EQ(particlecount(), 1);
    makelightmap(1, 1, 1, 0);
    EXPECT_EQ(particlecount(), 0);
}

// The start is brought into 0 to 359. An end below it is reduced the same way and, if still below,
// moved one turn on: 350 to 10 becomes 350 to 370. INT_MIN leaves -128 after division by 360,
// hence 232; from -1, which is 359, that end becomes 232 + 360 = 592. An end already above the
// start stays as it is, even INT_MAX.
TEST_F(MapLight, ALightConeIsNormalisedWithoutLoopingOverTurns) {
    struct Case {
        int from, to;
        int wantfrom, wantto;
    };
    const Case cases[] = {
        {350, 10, 350, 370},
        {-30, 30, 330, 390},
        {10, 80, 10, 80},
        {INT_MIN, INT_MAX, 232, INT_MAX},
        {INT_MAX, INT_MIN, 127, 232},
        {-1, INT_MIN, 359, 592},
        {INT_MIN, INT_MIN, 232, 232},
    };
    newmap(9, 9);
    cfg::light = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " " << c.to);
        Te::freeall();
        Te& e = addentity(ent_env_light, 3, 3);
        // The angles go in through slots 4 and 5. The build copies them unreduced to slots 7 and
        // 8, which are 0 here beforehand.
        e.ints = {100, 255, 255, 255, c.from, c.to, 0, 0, 0, 0};
        makelightmap(1, 1, 1, 0);
        ASSERT_TRUE(lightof(3, 3) && lightof(3, 3)->source);
        const CPPLightSource* engine = lightof(3, 3)->source->CPPObject;
        EXPECT_EQ(engine->angleFrom, c.wantfrom);
        EXPECT_EQ(engine->angleTo, c.wantto);
        // The entity keeps the angles it was given, for its rotation.
        EXPECT_EQ(e.ints[7], c.from);
        EXPECT_EQ(e.ints[8], c.to);
    }
}

TEST_F(MapLight, FreeingALightEntityTakesItsObjectOutOfTheEngine) {
    newmap(19, 19);
    addroom(2, 2, 8, 6);
    addentity(ent_env_light, 4, 4).ints = {120, 255, 200, 100, 0, 0, 0, 0, 0, 0};
    addentity(ent_env_lightstripe, 3, 3).ints = {4, 2, 1, 200, 100, 0, 0, 0, 0, 0};
    cfg::light = 1;
    makelightmap(1, 1, 1, 0);
    ASSERT_GT(SL_GetTileLight(4, 4), 0);
    // This copy of the handle outlives the entity, so the test can see that freeing the entity
    // cleared CPPObject.
    const auto source = lightof(4, 4)->source;
    const size_t sources = lightsourcelist.size();

    EXPECT_EQ(Te::free(4, 4), 1);
    EXPECT_EQ(source->CPPObject, nullptr);
    EXPECT_EQ(lightsourcelist.size(), sources - 1);
    EXPECT_EQ(Te::free(3, 3), 1);
    EXPECT_TRUE(lightstripelist.empty());
    EXPECT_EQ(Te::free(2, 2), 1);
    EXPECT_TRUE(roomblocklist.empty());
    // The tile is dark only now that lamp, stripe and room are all gone; the check before the
    // removals proved that it was lit.
    EXPECT_EQ(SL_GetTileLight(4, 4), 0);
}

TEST_F(MapLight, EntityValuesAtTheIntLimitsReachTheEngineInRange) {
    newmap(9, 9);
    Te& room = addroom(1, 1, 3, 3);
    room.ints[6] = INT_MIN;
    Te& far = addentity(ent_env_light, INT_MAX, INT_MIN);
    far.ints = {INT_MAX, INT_MIN, INT_MAX, 7, 0, 0, 0, 0, 0, 0};
    cfg::light = 3;
    cfg::mapshadows = 4;
    makelightmap(1, 1, 1, 0);
    // The positive counterpart of INT_MIN is one more than an int can hold, so the value stops at
    // INT_MAX.
    EXPECT_EQ(lightof(1, 1)->room->CPPObject->brightEdges, INT_MAX);
    const CPPLightSource* engine = lightof(INT_MAX, INT_MIN)->source->CPPObject;
    // INT_MAX * 32 + 16 does not fit an int either. The position is held at the limit instead of
    // wrapping round to the other side of the map.
    EXPECT_EQ(engine->x, INT_MAX);
    EXPECT_EQ(engine->y, INT_MIN);
}

TEST_F(MapLight, TheRefreshTellsTheEngineWhichTilesAreSolid) {
    struct Case {
        int mapshadows, light;
        bool follows;
    };
    // Daylight shadows take the change live; lights alone only record the tile.
    const Case cases[] = {{2, 0, true}, {0, 1, true}, {1, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.mapshadows << " " << c.light);
        newmap(9, 9);
        // Every case builds with daylight, so the engine holds this map. The case's own settings
        // come after the build, which leaves the refresh as the only thing that can change the
        // tile states.
        cfg::mapshadows = 2;
        makelightmap(1, 1, 1, 0);
        cfg::mapshadows = c.mapshadows;
        cfg::light = c.light;
        mapframe.at(5, 5) = 1; // wall
        mapframe.at(6, 5) = 2; // obstacle
        mapframe.at(7, 5) = 6; // a wall without shadow stops no light
        refreshtiles(1, 1, 1, 5, 5, 7, 5);
        EXPECT_EQ(SL_GetTileState(5, 5), c.follows ? 1 : 0);
        EXPECT_EQ(SL_GetTileState(6, 5), c.follows ? 2 : 0);
        EXPECT_EQ(SL_GetTileState(7, 5), 0);
        // Otherwise the lights of the second case would still be on during the third case's build.
        cfg::light = 0;
    }
}

TEST_F(MapLight, TheRefreshLeavesAnEngineSetUpForAnotherMapAlone) {
    newmap(9, 9);
    cfg::mapshadows = 2;
    makelightmap(1, 1, 1, 0);
    // The new map is 12 x 10 tiles, all walls, while the engine was set up for 10 x 10. Had the
    // refresh written to it, tile (5, 5) would read 1.
    newmap(11, 9, 1);
    EXPECT_FALSE(lightholdsmap());
    EXPECT_EQ(SL_GetTileState(5, 5), 0);
}

// The light buffer's image at a few camera positions, composed anew.
std::vector<uint32_t> bufferpixels() {
    std::vector<uint32_t> out;
    for (const auto& cam : {std::pair{0, 0}, std::pair{900, 700}, std::pair{1300, 1500}}) {
        TSmartLighting::SetCamera(cam.first, cam.second);
        // Asks for a fresh composition, so the pixels belong to this camera position and the
        // current lights.
        lightredraw = 1;
        TSmartLighting::UpdateBuffer();
        const Pixmap* pm = lightbufferimg ? lightbufferimg->pixels(0) : nullptr;
        if (pm) out.insert(out.end(), pm->pixels.begin(), pm->pixels.end());
    }
    return out;
}

TEST_F(MapLight, ALargeMapDrawsWhatItsFinalStateGivesComputedAtOnce) {
    // More than 2,500 tiles, walls and obstacles, rooms, lights and a stripe
    // at the finest detail, loaded as a map load does it.
    newmap(59, 59);
    // The fixed seed repeats the same layout on each run, so a failure can be reproduced.
    std::mt19937 rng(3);
    const auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int x = 0; x <= mapwidth; ++x)
        for (int y = 0; y <= mapheight; ++y)
            if (in(1, 100) <= 25) mapframe.at(x, y) = uint8_t(in(1, 2)); // wall or obstacle
    refreshtiles(1, 0, 0);
    addroom(10, 12, 8, 6);
    addroom(35, 30, 12, 10);
    for (int i = 0; i < 12; ++i) {
        Te& e = addentity(ent_env_light, in(0, 59), in(0, 59));
        // Every third light is a cone from 30 to 120 degrees; the others pass 0 and 0 for a full
        // circle.
        e.ints = {in(100, 250), 255, 220, 180, i % 3 == 0 ? 30 : 0, i % 3 == 0 ? 120 : 0, 0, 0, 0, 0};
    }
    Te& stripe = addentity(ent_env_lightstripe, 20, 40);
    stripe.ints = {6, 3, 1, 200, 200, 120, 0, 0, 0, 0};
    cfg::mapshadows = 4;
    cfg::light = 3;
    makelightmap(1, 1, 1, 0);
    refreshtiles(0, 1, 0);

    // Every floor tile's shadow image as the drawing gets it (computed when
    // asked for) against the grey levels computed from the engine as it is.
    int compared = 0;
    for (int x = 0; x <= mapwidth; ++x)
        for (int y = 0; y <= mapheight; ++y) {
            const int m = maptile.at(x, y);
            if (m == 1 || m == 2) continue;
            const LightImage img = lighttileimg(x, y);
            const Pixmap* pm = img ? img->pixels(0) : nullptr;
            ASSERT_TRUE(pm) << x << "," << y;
            ASSERT_EQ(pm->width, 32);
            // The engine works on one tile at a time, and sl::tileshadowimage takes no tile
            // position, so this call must come before the pixels are read.
            SL_TileLight(x, y);
            // Mismatches are counted per tile, giving one message instead of up to 1,024. A level
            // fills all three colour bytes: 0x80 becomes 0xFF808080.
            int wrong = 0;
            for (int j = 0; j < 32; ++j)
                for (int i = 0; i < 32; ++i)
                    if (pm->pixels[size_t(j) * 32 + size_t(i)] !=
                        (0xFF000000u | 0x010101u * uint32_t(sl::tileshadowimage(i, j))))
                        ++wrong;
            EXPECT_EQ(wrong, 0) << x << "," << y;
            ++compared;
        }
    // Guards against a loop that skipped nearly everything. About a quarter of the 3,600 tiles are
    // blocked, leaving some 2,700 to compare, well above 1,800.
    EXPECT_GT(compared, 60 * 60 / 2);
    // The light buffer against every light calculated again over the walls.
    const std::vector<uint32_t> loaded = bufferpixels();
    TSmartLighting::CalculateLightSources();
    EXPECT_TRUE(loaded == bufferpixels());
    cfg::mapshadows = 0;
    cfg::light = 0;
}

TEST_F(MapLight, LightingSettingsBuildTheMissingPartInAGame) {
    newmap(9, 9);
    mapframe.at(4, 4) = 1;
    refreshtiles(1, 1, 1);
    makelightmap(1, 1, 1, 0);
    EXPECT_EQ(lightmapdaylight, 0);
    // The settings commands rebuild the lighting only in a running game, so the state is set
    // before they are parsed.
    gamestate = gs_game;
    parsecmd("mapshadows 3");
    EXPECT_EQ(lightmapdaylight, 1);
    EXPECT_EQ(lighttiledetail, 2);
    // The wall was placed while the engine held no map, so the rebuild must have read it from the
    // map.
    EXPECT_EQ(SL_GetTileState(4, 4), 1);
    ASSERT_TRUE(lighttileimg(5, 5));
    parsecmd("light 2");
    EXPECT_EQ(lightmaplights, 1);
    EXPECT_EQ(lightbufferw, 704 / 4);
}

} // namespace
} // namespace fw::testing
