// The editor's scene in the order of its drawing steps, and the lighting
// objects of the light entities kept in step with the entities.
#include "core/settings.h"
#include "editor/editor.h"
#include "editor/entereditor.h"
#include "editor/edtools.h"
#include "game/player.h"
#include "support/gamedriver.h"
#include "world/entities.h"
#include "world/lighting/smartlighting.h"
#include "world/map.h"
#include "world/mapdraw.h"
#include "world/maprefresh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace fw::testing {
namespace {

// Names of the drawing steps reported since the last clear. The list is global because the plain
// function record, handed to the scene as its hook, has no fixture to write to.
std::vector<std::string> steps;
void record(const char* step) {
    steps.emplace_back(step);
}

class EditorScene : public GameDriver {
  protected:
    void SetUp() override {
        // A fatal assertion in a called function only leaves that function, so the wrapper is what
        // stops the setup here when the driver or the editor fails to start.
        ASSERT_NO_FATAL_FAILURE(GameDriver::SetUp());
        ASSERT_NO_FATAL_FAILURE(entereditor());
        test_edscenestep = record;
        steps.clear();
    }
    void TearDown() override {
        // Unhooked before the driver shuts down, so nothing drawn outside a test's body is
        // recorded.
        test_edscenestep = nullptr;
        GameDriver::TearDown();
    }
    // Clears first and renders once, so the list returned holds a single frame's steps even when a
    // test draws repeatedly.
    std::vector<std::string> draw() {
        steps.clear();
        edrender();
        return steps;
    }
    static Te& entity(int typ, int x, int y) {
        Te& e = Te::add();
        e.typ = typ;
        e.x = x;
        e.y = y;
        return e;
    }
    // A fresh lightmap with the light setting given: its lighting objects
    // are made only when it is on.
    static void lightmap(int setting) {
        cfg::light = uint8_t(setting);
        makelightmap(1, 1, 1, 0);
    }
    // Null when the entity has no lighting object, when that object is not a Tentlightobj, or when
    // it holds no source. Tests assert the result before reading through it.
    static CPPLightSource* source(const Te& e) {
        auto* l = dynamic_cast<Tentlightobj*>(e.light.get());
        return l && l->source ? l->source->CPPObject : nullptr;
    }
    static CPPRoomBlock* room(const Te& e) {
        auto* l = dynamic_cast<Tentlightobj*>(e.light.get());
        return l && l->room ? l->room->CPPObject : nullptr;
    }
    static CPPLightStripe* stripe(const Te& e) {
        auto* l = dynamic_cast<Tentlightobj*>(e.light.get());
        return l && l->stripe ? l->stripe->CPPObject : nullptr;
    }
};

TEST_F(EditorScene, TheStepsFollowTheGamesLayersWithTheEditorsSwitches) {
    const std::vector<std::string> all = {
        "lightcamera", "drawmap 0",     "particles 0", "drawmap 1", "particles 1", "drawmap 2",   "entities 0",
        "particles 2", "Titem.draw",    "drawmap 3",   "entities 1", "drawmap 10", "particles 3", "Thostage.draw",
        "Tpl.draw",    "particles 4",   "lightbuffer", "drawmap 4", "entities 2",  "particles 5", "particles 6"};
    // Copies the full list minus the named steps and keeps the order, so each case below checks
    // the sequence as well as which steps are present.
    auto without = [&](std::initializer_list<const char*> gone) {
        std::vector<std::string> v;
        for (const std::string& s : all)
            if (std::find(gone.begin(), gone.end(), s) == gone.end()) v.push_back(s);
        return v;
    };
    // Either lights or mapshadows 2 is enough for "lightcamera": it goes only with shadows 1 and
    // light 0, or on the map 101 wide. "drawmap 10" needs both shadow settings above 0 and
    // survives the wide map.
    struct Case {
        const char* what;
        int mapshadows, light, editorshadows, side;
        std::vector<std::string> steps;
    } cases[] = {
        {"everything", 2, 1, 1, 50, all},
        {"the editor's shadows off", 2, 1, 0, 50, without({"drawmap 10"})},
        {"no shadows on the map", 0, 1, 1, 50, without({"drawmap 10"})},
        {"daylight shadows without lights", 2, 0, 1, 50, without({"lightbuffer"})},
        {"simple shadows without lights", 1, 0, 1, 50, without({"lightcamera", "lightbuffer"})},
        {"a map 101 tiles wide", 2, 1, 1, 101, without({"lightcamera", "lightbuffer"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every setting is written in each round, so no case inherits one from the case before.
        cfg::mapshadows = uint8_t(c.mapshadows);
        cfg::light = uint8_t(c.light);
        cfg::editor_shadows = c.editorshadows;
        edresize(c.side, 50, 0);
        // A value other than 0, so that the check after drawing proves the frame itself reset it.
        lightbufferfow = 75;
        EXPECT_EQ(draw(), c.steps);
        // The same condition under which the table expects "lightbuffer"; in the other cases that
        // step does not run.
        if (c.light > 0 && c.side <= 100) {
            EXPECT_EQ(lightbufferfow, 0) << "the buffer without the fog's mask";
        }
    }
}

TEST_F(EditorScene, AMapForTheOldRenderingIsDrawnAsInTheGame) {
    int drawn = 0;
    edoldrender = [&] { ++drawn; };
    cfg::mapshadows = 2;
    cfg::light = 1;
    oldrender = 1;
    EXPECT_EQ(draw(), (std::vector<std::string>{"lightcamera", "drawworld"}));
    EXPECT_EQ(drawn, 1);
    oldrender = 0;
    // A normal frame must leave the callback alone, so the count stays at 1.
    draw();
    EXPECT_EQ(drawn, 1);
}

TEST_F(EditorScene, WithoutLightsTheLightEntitiesGetNoObjects) {
    lightmap(0);
    const size_t sources = lightsourcelist.size();
    Te& e = entity(ent_env_light, 3, 3);
    updatelights();
    EXPECT_FALSE(e.light);
    EXPECT_EQ(lightsourcelist.size(), sources);
}

TEST_F(EditorScene, NewLightEntitiesGetTheirObjectsWithTheirValues) {
    lightmap(1);
    // Counters are compared with their values from before the entities, so whatever the lightmap
    // made itself does not matter.
    const int sources = lightmapsources, blocks = lightmapblocks;
    Te& lamp = entity(ent_env_light, 3, 4);
    lamp.ints = {150, 10, 20, 30, 90, 180};
    Te& round = entity(ent_env_light, 5, 5);
    // Equal angles of 0 and 0 stand for a full circle, which the source holds as 0 to 359.
    round.ints = {100, 255, 255, 255, 0, 0};
    Te& dark = entity(ent_env_room, 6, 7);
    dark.ints = {4, 3, 20, 40, 50, 60, 1};
    Te& bright = entity(ent_env_room, 12, 7);
    bright.ints = {2, 2, 0, 0, 0, 0, 0};
    Te& band = entity(ent_env_lightstripe, 8, 9);
    band.ints = {5, 1, 2, 70, 80, 90};
    updatelights();

    ASSERT_TRUE(source(lamp));
    // A source lies at its tile's centre in pixels: tile 3 gives 3 * 32 + 16 = 112.
    EXPECT_EQ(source(lamp)->x, 3 * 32 + 16);
    EXPECT_EQ(source(lamp)->y, 4 * 32 + 16);
    EXPECT_EQ(source(lamp)->radius, 150);
    EXPECT_EQ(source(lamp)->green, 20);
    EXPECT_EQ(source(lamp)->angleFrom, 90) << "created as a full circle, then its angles";
    EXPECT_EQ(source(lamp)->angleTo, 180);
    ASSERT_TRUE(source(round));
    EXPECT_EQ(source(round)->angleFrom, 0);
    EXPECT_EQ(source(round)->angleTo, 359);
    ASSERT_TRUE(room(dark));
    EXPECT_EQ(room(dark)->w, 4);
    EXPECT_EQ(room(dark)->shadowHeight, 20);
    EXPECT_EQ(room(dark)->blue, 60);
    EXPECT_EQ(room(dark)->brightEdges, 0) << "darken walls at edges ticked";
    ASSERT_TRUE(room(bright));
    EXPECT_EQ(room(bright)->brightEdges, 1);
    ASSERT_TRUE(stripe(band));
    EXPECT_EQ(stripe(band)->direction, 2);
    EXPECT_EQ(stripe(band)->red, 70);
    EXPECT_EQ(lightmapsources, sources + 2);
    // The stripe counts as a block too: two rooms and one stripe make three.
    EXPECT_EQ(lightmapblocks, blocks + 3);
    for (const auto& p : playerlights) EXPECT_FALSE(p);

    // Moved and changed, the same objects take the new values.
    CPPRoomBlock* before = room(dark);
    dark.x = 20;
    dark.ints[6] = 0;
    lamp.x = 10;
    lamp.ints[4] = lamp.ints[5] = 0;
    band.ints[2] = 3;
    updatelights();
    // The same pointer shows the block was updated in place, not replaced.
    EXPECT_EQ(room(dark), before);
    // Rooms keep tile coordinates, unlike the light below, which is moved to pixel 10 * 32 + 16 =
    // 336.
    EXPECT_EQ(room(dark)->x, 20);
    EXPECT_EQ(room(dark)->brightEdges, 1);
    EXPECT_EQ(source(lamp)->x, 10 * 32 + 16);
    EXPECT_EQ(source(lamp)->angleTo, 359);
    EXPECT_EQ(stripe(band)->direction, 3);
    EXPECT_EQ(lightmapsources, sources + 2) << "nothing new made";
}

TEST_F(EditorScene, ObjectsNoEntityHoldsLeaveTheEngine) {
    lightmap(1);
    Te& lamp = entity(ent_env_light, 3, 4);
    lamp.ints[0] = 120;
    updatelights();
    // Strays the walks meet one after another, of every kind.
    for (int i = 0; i < 5; ++i) {
        // Made directly in the engine, so no entity refers to them. Several in a row show that
        // removing one does not make the walk skip its neighbour.
        TSmartLighting::CreateLightSource(100 + i, 100, 50, {1, 2, 3}, 0, 359);
        TSmartLighting::CreateRoomBlock(i, 1, 1, 1, 0, {1, 2, 3}, 1, 0);
        TSmartLighting::CreateLightStripe(i, 2, 1, 1, 0, {1, 2, 3});
    }
    updatelights();
    // The one source left is the lamp's own.
    EXPECT_EQ(lightsourcelist.size(), 1u);
    EXPECT_EQ(roomblocklist.size(), 0u);
    EXPECT_EQ(lightstripelist.size(), 0u);
    ASSERT_TRUE(source(lamp));

    // A pasted copy shares its original's object: the later entity's values win.
    const std::shared_ptr<Te> copy = Te::copy(lamp);
    Te& pasted = entity(ent_env_light, 9, 9);
    pasted.light = copy->light;
    pasted.ints[0] = 200;
    updatelights();
    EXPECT_EQ(source(pasted), source(lamp));
    // Read through the lamp, whose own parameter is still 120: the shared source took 200 and tile
    // 9 from the pasted entity.
    EXPECT_EQ(source(lamp)->radius, 200);
    EXPECT_EQ(source(lamp)->x, 9 * 32 + 16);
    EXPECT_EQ(lightsourcelist.size(), 1u);

    // An entity that lets go of its object (a type changed in the form).
    lamp.light = nullptr;
    // The type has to change as well, since a light entity without an object would be given a new
    // one by updatelights.
    lamp.typ = ent_info_t;
    pasted.light = nullptr;
    pasted.typ = ent_info_t;
    updatelights();
    // The local copy still points to the lighting object but is not in the entity list, so the
    // source leaves by what listed entities hold, not by the last pointer going away.
    EXPECT_EQ(lightsourcelist.size(), 0u);
}

} // namespace
} // namespace fw::testing
