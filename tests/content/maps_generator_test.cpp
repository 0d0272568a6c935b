// The map generator: how the layout language's tile modifiers reach the map
// file, which modifiers it refuses, and what the shipped maps must hold for
// the scene to draw them: lights inside rooms, moving water, tiles that are
// turned, darkened and blended, and the decorative and working entities with
// the files they name.
//
// The generator is a separate program; its map part, the standard tileset
// and the canvas the tileset is saved through are compiled into the test
// binary here, once. No other test file may include maps.cpp, tileset.cpp or
// raster.cpp.
#include "../../content/gen/maps.cpp"
#include "../../content/gen/raster.cpp"
#include "../../content/gen/tileset.cpp"
#include "../world/mapfixture.h"
#include "platform/audio.h"
#include "platform/gfx.h"

#include <filesystem>
#include <set>

namespace fw::testing {
namespace {

namespace fs = std::filesystem;

// A small layout: a walled strip of tiles, each with other modifiers.
//   a turned 90 degrees, b turned 270 degrees at half brightness, c blended
//   into the water on its right, d water blended into c on its left and dimmed,
//   e painted like c with a spawn on it, g like c and turned 180 degrees.
std::string layout(const std::string& extra = "") {
    return "name t\n"
           "tileset standard.png\n"
           "briefing Test\n"
           "tile X 13\n"
           "tile . 0\n"
           "tile w 5\n"
           "tile a 0 rot=1\n"
           "tile b 0 rot=3 dim=5\n"
           "tile c 0 blend=10\n"
           "tile d 5 dim=9 blend=38\n"
           "tile e c Info_T\n"
           "tile g c rot=2\n" +
           extra +
           "grid\n"
           "XXXXXXX\n"
           "XabcdXX\n"
           "XewgwXX\n"
           "XXXXXXX\n"
           "end\n";
}

class MapLayouts : public MapFixture {
  protected:
    // Writes the layout and runs the generator over it into the working folder.
    bool generate(const std::string& text, std::string& error) {
        put("content/maps/t.txt", text);
        const bool ok = gen::genmaps(dir + "/content", ".", error);
        resetprocess();
        inittileclass();
        initentitytypes();
        return ok;
    }
};

TEST_F(MapLayouts, ModifiersReachTheMapFile) {
    ASSERT_TRUE(gen::gentileset("."));
    std::string error;
    ASSERT_TRUE(generate(layout(), error)) << error;
    ASSERT_EQ(loadmap("t"), 1) << maperror;

    struct Case {
        int x, y;
        int mod;
        int gradient; // -1: no display record
    };
    const Case cases[] = {
        {2, 2, 0, -1},                      // plain water
        {1, 1, 1, -1},                      // turned 90
        {2, 1, 3 | 5 << 2, -1},             // turned 270, half brightness
        {3, 1, modkind_blend, 10},          // blend towards the right
        {4, 1, modkind_blend | 9 << 2, 38}, // blend towards the left, dimmed
        {1, 2, modkind_blend, 10},          // the look of c, under a spawn
        {3, 2, modkind_blend | 2, 10},      // the look of c, turned 180
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(mapmod.at(c.x, c.y), c.mod);
        const Tmap_d* d = mapdisplay.at(c.x, c.y).get();
        if (c.gradient < 0)
            EXPECT_EQ(d, nullptr);
        else {
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->frame, c.gradient);
        }
    }
    EXPECT_EQ(mapframe.at(1, 2), 0);
    int spawns = 0;
    entlist.each([&](Te& e) { spawns += e.typ == ent_info_t && e.x == 1 && e.y == 2; });
    EXPECT_EQ(spawns, 1);
}

TEST_F(MapLayouts, BadModifiersAreRefusedWithTheReason) {
    struct Case {
        const char* line;
        const char* why;
    };
    // Each line redefines a tile of the layout above; a later definition wins.
    const Case cases[] = {
        {"tile a 0 rot=4\n", "rot=4 is out of range"},
        {"tile a 0 rot=-1\n", "rot=-1 is out of range"},
        {"tile a 0 rot=\n", "rot= is out of range"},
        {"tile a 0 dim=10\n", "dim=10 is out of range"},
        {"tile a 0 blend=40\n", "blend=40 is out of range"},
        {"tile a 0 blend=1x\n", "blend=1x is out of range"},
        {"tile a 0 spin=1\n", "unknown tile modifier spin=1"},
        {"tile a 0 rot=1 Info_T spin=1\n", "unknown entity parameter spin=1"},
        // The right neighbour carries the same tile: the game would drop the blend.
        {"tile a 0 blend=2\n", "the blend at 1,1 has no other tile to mix with"},
        // Blending up from the top row reaches past the map.
        {"tile X 13 blend=0\n", "the blend at 0,0 has no other tile to mix with"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::string error;
        EXPECT_FALSE(generate(layout(c.line), error));
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
        EXPECT_NE(error.find("t.txt"), std::string::npos) << error;
    }
}

// The generated maps in the run folder, copied so it stays untouched.
class ShippedMapContent : public MapFixture {
  protected:
    void SetUp() override {
        MapFixture::SetUp();
        const fs::path run = FW_RUN_DIR;
        fs::copy_file(run / "gfx/tiles/standard.png", "gfx/tiles/standard.png");
        fs::copy_file(run / "gfx/tiles/standard.inf", "gfx/tiles/standard.inf");
        for (const auto& f : fs::directory_iterator(run / "maps"))
            if (f.path().extension() == ".map") {
                fs::copy_file(f.path(), "maps" / f.path().filename());
                names.push_back(f.path().stem().string());
            }
    }
    std::vector<std::string> names;
};

// Lights shine only inside rooms and only from a tile that is not solid; the
// water of a map moves; and the maps between them turn, darken and blend tiles.
TEST_F(ShippedMapContent, LightsAreInRoomsAndTheLayersHaveWorkToDo) {
    ASSERT_GE(names.size(), 9u);
    int turned = 0, dimmed = 0, blended = 0, waves = 0, scrolls = 0;
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        freemap();
        ASSERT_EQ(loadmap(name), 1) << maperror;
        std::vector<const Te*> rooms;
        entlist.each([&](Te& e) {
            if (e.typ != ent_env_room) return;
            rooms.push_back(&e);
            EXPECT_GT(e.ints[0], 0);
            EXPECT_GT(e.ints[1], 0);
            EXPECT_EQ(inmap(e.x, e.y) && inmap(e.x + e.ints[0] - 1, e.y + e.ints[1] - 1), 1)
                << "room at " << e.x << "," << e.y;
        });
        int lights = 0;
        entlist.each([&](Te& e) {
            if (e.typ != ent_env_light) return;
            ++lights;
            const std::string at = std::to_string(e.x) + "," + std::to_string(e.y);
            // Floors and pits; a wall or an obstacle would swallow the light.
            const int cls = tileclassof(maptile.at(e.x, e.y));
            EXPECT_TRUE(cls == 1 || cls == -1) << "light on a solid tile at " << at;
            bool inroom = false;
            for (const Te* r : rooms)
                inroom = inroom ||
                         (e.x >= r->x && e.x < r->x + r->ints[0] && e.y >= r->y && e.y < r->y + r->ints[1]);
            EXPECT_TRUE(inroom) << "light outside every room at " << at;
        });
        EXPECT_GE(lights, 2);

        // Every water frame the map shows is animated by a wave or a scroll.
        std::set<int> water, moving;
        for (int x = 0; x <= mapwidth; ++x)
            for (int y = 0; y <= mapheight; ++y) {
                const uint8_t m = mapmod.at(x, y);
                turned += (m & 3) != 0;
                dimmed += (m & modbrightness) != 0;
                blended += (m & modkind) == modkind_blend;
                if (tilemode[mapframe.at(x, y)] == mode_floor_water) water.insert(mapframe.at(x, y));
            }
        entlist.each([&](Te& e) {
            if (e.typ != ent_info_tilefx) return;
            const bool wave = e.ints[1] >= 4 && e.ints[1] <= 6;
            const bool scroll = e.ints[1] == 0 && (e.ints[2] != 0 || e.ints[3] != 0);
            waves += wave;
            scrolls += scroll;
            if (wave || scroll) moving.insert(e.ints[0]);
        });
        EXPECT_EQ(moving, water);
    }
    EXPECT_GT(turned, 0);
    EXPECT_GT(dimmed, 0);
    EXPECT_GT(blended, 0);
    EXPECT_GT(waves, 0);
    EXPECT_GT(scrolls, 0);
}

// Between them the maps decorate with palms, trees, street lights, decals,
// sprites, floor images, ambient sounds, weather and smoke or steam, and
// hold a breakable wall and a door that a button opens; every picture or
// sound an entity names is generated and loads.
TEST_F(ShippedMapContent, TheMapsUseTheDecorativeAndWorkingEntities) {
    const fs::path run = FW_RUN_DIR;
    std::set<std::string> kinds;
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        freemap();
        ASSERT_EQ(loadmap(name), 1) << maperror;
        std::vector<const Te*> doors;
        entlist.each([&](Te& e) {
            const std::string at =
                entname[size_t(e.typ)] + " at " + std::to_string(e.x) + "," + std::to_string(e.y);
            EXPECT_EQ(inmap(e.x, e.y), 1) << at;
            switch (e.typ) {
            case ent_env_object:
                if (e.ints[0] == 0) kinds.insert("palm");
                if (e.ints[0] == 1) kinds.insert("tree");
                if (e.ints[0] == 5 || e.ints[0] == 6) kinds.insert("lamp");
                EXPECT_EQ(tileclassof(maptile.at(e.x, e.y)), 1) << at;
                break;
            case ent_env_decal:
                kinds.insert("decal");
                break;
            case ent_gen_weather:
                kinds.insert("weather " + name);
                break;
            case ent_gen_fx:
                if (e.ints[0] == 1 || e.ints[0] == 3) kinds.insert("smoke or steam");
                break;
            case ent_env_breakable:
                kinds.insert("breakable");
                break;
            case ent_func_dynwall:
                if (!e.name.empty()) doors.push_back(&e);
                break;
            default:
                break;
            }
            if (e.typ == ent_env_sprite || e.typ == ent_env_image || e.typ == ent_env_sound) {
                kinds.insert(entname[size_t(e.typ)]);
                const std::string file = e.strs[0];
                ASSERT_FALSE(file.empty()) << at;
                const std::string path = (run / file).string();
                if (e.typ == ent_env_sound)
                    EXPECT_NE(audio::loadsound(path, false), nullptr) << at << ": " << file;
                else
                    EXPECT_NE(gfx::loadimage(path), nullptr) << at << ": " << file;
            }
        });
        // A door is a named wall that some button's trigger list names.
        for (const Te* d : doors)
            entlist.each([&](Te& e) {
                if (e.typ == ent_trigger_use && (e.trigger == d->name || e.trigger.find(d->name + ",") == 0))
                    kinds.insert("door with a button");
            });
    }
    for (const char* k : {"palm", "tree", "lamp", "decal", "Env_Sprite", "Env_Image", "Env_Sound",
                          "breakable", "door with a button", "smoke or steam"})
        EXPECT_EQ(kinds.count(k), 1u) << k;
    int weathered = 0;
    for (const auto& k : kinds) weathered += k.rfind("weather ", 0) == 0;
    EXPECT_EQ(weathered, 1) << "weather on one map";
    // Thunder plays the sound that the weather's set-up loads.
    EXPECT_TRUE(fs::exists(run / "sfx/env/thunder.wav"));
}

} // namespace
} // namespace fw::testing
