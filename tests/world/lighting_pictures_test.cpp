// The lighting's pictures, pinned: a fixed map with walls, rooms, stripes,
// lights and cones is lit at the finest and the coarsest detail, then changed
// while it runs (walls placed and taken away, lights moved and turned, rooms
// removed with and without rewriting the images, settings changed without
// one), and every table and image the drawing reads is reduced to a
// checksum. The checksums were taken from the straightforward engine, which
// wrote every tile image as soon as it was asked to; a faster engine must
// draw the very same pictures, including the images it is told not to
// rewrite.
#include "world/lighting/smartlighting.h"

#include "world/lighting_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace fw {
namespace {

using namespace lighttest;

constexpr int mapw = 50, maph = 40;

// FNV-1a over 32-bit values.
struct Sum {
    uint64_t h = 1469598103934665603ull;
    void add(int64_t v) {
        const uint32_t u = uint32_t(v);
        for (int k = 0; k < 4; ++k) {
            h ^= (u >> (8 * k)) & 0xFF;
            h *= 1099511628211ull;
        }
    }
};

std::string hex(uint64_t h) {
    char buf[20];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

// What the drawing reads, one checksum per table.
struct Pictures {
    std::string tiles, light, shadow, lit, tlight, average, buffer;
    bool operator==(const Pictures&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Pictures& p) {
    return os << "{\"" << p.tiles << "\", \"" << p.light << "\", \"" << p.shadow << "\", \"" << p.lit
              << "\", \"" << p.tlight << "\", \"" << p.average << "\", \"" << p.buffer << "\"}";
}

std::string tileimagestext() {
    Sum s;
    for (int x = 0; x < mapw; ++x)
        for (int y = 0; y < maph; ++y) {
            LightImage img = lighttileimg(x, y);
            const Pixmap* pm = img ? img->pixels(0) : nullptr;
            if (!pm) {
                s.add(-1);
                continue;
            }
            s.add(pm->width);
            for (uint32_t p : pm->pixels) s.add(int64_t(p));
        }
    return hex(s.h);
}

// The buffer image after a composition at each of a few camera positions,
// with and without the fog value of night vision.
std::string bufferimages() {
    Sum s;
    const int cams[][2] = {
        {0, 0}, {330, 250}, {12 * 32 + 5, 9 * 32 + 30}, {mapw * 32 - 600, maph * 32 - 400}};
    for (int fow : {0, 75}) {
        TSmartLighting::SetBufferFow(fow);
        for (const auto& c : cams) {
            TSmartLighting::SetCamera(c[0], c[1]);
            for (int i = 0; i < 3; ++i) TSmartLighting::UpdateBuffer();
            const Pixmap* pm = lightbufferimg->pixels(0);
            for (uint32_t p : pm->pixels) s.add(int64_t(p));
        }
    }
    TSmartLighting::SetBufferFow(0);
    return hex(s.h);
}

Pictures pictures() {
    Pictures p;
    p.tiles = tileimagestext();
    Sum light, shadow, lit, tlight, average;
    for (int x = 0; x < sl::lightW; ++x)
        for (int y = 0; y < sl::lightH; ++y)
            for (int ch = 0; ch < 3; ++ch) light.add(sl::lightbuffer(x, y, ch));
    for (int x = 0; x < sl::shadowW; ++x)
        for (int y = 0; y < sl::shadowH; ++y) shadow.add(sl::shadowgrid(x, y));
    for (int x = 0; x < mapw; ++x)
        for (int y = 0; y < maph; ++y) {
            lit.add(sl::tilelit(x, y));
            tlight.add(sl::tilelight(x, y));
            average.add(SL_AverageLight(x, y));
        }
    p.light = hex(light.h);
    p.shadow = hex(shadow.h);
    p.lit = hex(lit.h);
    p.tlight = hex(tlight.h);
    p.average = hex(average.h);
    p.buffer = bufferimages();
    return p;
}

struct Scene {
    std::vector<std::shared_ptr<TLightSource>> lights;
    std::vector<std::shared_ptr<TLightStripe>> stripes;
    std::vector<std::shared_ptr<TRoomBlock>> rooms;
};

// The map as a map load builds it.
Scene build(int ldiv, int sdiv) {
    freshsettings();
    lighttiledetail = 1;
    TSmartLighting::SetBufferFow(0);
    TSmartLighting::SetDaylightTransparency(155);
    TSmartLighting::Initialize(mapw, maph, ldiv, sdiv);
    TSmartLighting::SetFrameSkipping(2);
    TSmartLighting::SetTileHeight(1, 70);
    TSmartLighting::SetTileShade(1, 4);
    TSmartLighting::SetTileHeight(2, 19);
    TSmartLighting::SetTileShade(2, 2);
    std::mt19937 rng(2026);
    const auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int x = 0; x < mapw; ++x)
        for (int y = 0; y < maph; ++y) {
            int t = 0;
            if (x == 0 || y == 0 || x == mapw - 1 || y == maph - 1)
                t = 1;
            else if (in(1, 100) <= 18)
                t = in(1, 100) <= 70 ? 1 : 2;
            TSmartLighting::SetTile(x, y, t);
        }
    // An inner wall with a gap, so lights meet walls.
    for (int y = 8; y < 30; ++y)
        if (y != 18) TSmartLighting::SetTile(24, y, 1);
    Scene s;
    s.rooms.push_back(TSmartLighting::CreateRoomBlock(2, 2, 20, 16, 64, {40, 50, 60}, 1, 0));
    s.rooms.push_back(TSmartLighting::CreateRoomBlock(26, 4, 18, 22, 120, {20, 20, 35}, 0, 0));
    s.rooms.push_back(TSmartLighting::CreateRoomBlock(6, 22, 12, 12, 40, {70, 30, 10}, 1, 0));
    s.rooms.push_back(TSmartLighting::CreateRoomBlock(30, 30, 8, 6, 90, {10, 60, 10}, 0, 0));
    s.stripes.push_back(TSmartLighting::CreateLightStripe(3, 3, 6, 3, 0, {200, 120, 40}));
    s.stripes.push_back(TSmartLighting::CreateLightStripe(28, 6, 4, 7, 1, {30, 90, 220}));
    s.stripes.push_back(TSmartLighting::CreateLightStripe(8, 24, 5, 4, 2, {255, 255, 255}));
    s.stripes.push_back(TSmartLighting::CreateLightStripe(40, 10, 3, 9, 3, {120, 0, 120}));
    const int lights[][8] = {
        {10 * 32 + 16, 8 * 32 + 16, 200, 255, 220, 180, 0, 359},
        {20 * 32 + 5, 12 * 32 + 27, 150, 255, 40, 40, 0, 359},
        {30 * 32 + 16, 10 * 32 + 16, 300, 200, 255, 200, 0, 359},
        {36 * 32 + 9, 20 * 32 + 3, 175, 255, 255, 200, -30, 30},
        {12 * 32 + 16, 27 * 32 + 16, 120, 90, 160, 255, 90, 10},
        {33 * 32 + 16, 32 * 32 + 16, 80, 255, 255, 0, 200, 245},
        {24 * 32 + 16, 12 * 32 + 16, 200, 255, 255, 255, 0, 359}, // on the inner wall: nothing
        {45 * 32 + 16, 35 * 32 + 16, 200, 255, 255, 255, 0, 359}, // in no room: nothing
    };
    for (const auto& l : lights)
        s.lights.push_back(
            TSmartLighting::CreateLightSource(l[0], l[1], l[2], {l[3], l[4], l[5]}, l[6], l[7]));
    // The lights' own floor tiles.
    for (const auto& l : lights)
        if (l[0] / 32 != 24) TSmartLighting::SetTile(l[0] / 32, l[1] / 32, 0);
    TSmartLighting::CalculateLightSources();
    TSmartLighting::UpdateDaylight();
    return s;
}

// The map while it runs: tiles change with and without their images being
// rewritten, lights move and turn, rooms go, settings change.
void play(Scene& s) {
    TSmartLighting::SetTileUpdate(15, 10, 1); // a wall in a lit room
    TSmartLighting::SetTileUpdate(24, 20, 0); // a gap in the inner wall
    TSmartLighting::SetTileUpdate(33, 15, 2);
    TSmartLighting::SetTile(40, 25, 1); // no rewrite of its images
    TSmartLighting::SetTile(8, 8, 1);
    for (int f = 0; f < 12; ++f) {
        s.lights[0]->Move(10 * 32 + 16 + 7 * f, 8 * 32 + 16 + 3 * f);
        s.lights[3]->SetAngle(-30 + 11 * f, 30 + 11 * f);
        s.lights[4]->Color(90 + 10 * f, 160, 255 - 5 * f);
        TSmartLighting::SetCamera(200 + 40 * f, 150 + 25 * f);
        TSmartLighting::UpdateBuffer();
    }
    s.lights[1]->SetRadius(260);
    s.lights[1]->TileCheck(20, 12);
    s.stripes[1]->Reinit(27, 7, 5, 6, 2, {90, 30, 200});
    s.rooms[3]->RemoveObject(0); // its old shadow's images stay as they were
    s.rooms[2]->ReInit(5, 21, 13, 12, 80, {60, 40, 20}, 0, 1);
    TSmartLighting::SetDaylightTransparency(100); // images keep the old level until rewritten
    TSmartLighting::SetTileShade(1, 7);
    TSmartLighting::SetTileUpdate(10, 14, 1);
    TSmartLighting::SetTileUpdate(20, 30, 2);
    s.rooms[0]->RemoveObject(1);
    TSmartLighting::SetTile(40, 25, 0);
    s.lights[2]->RemoveObject();
    TSmartLighting::SetDaylightAngle(120); // shadows cast from now on fall the other way
    TSmartLighting::SetTileUpdate(38, 12, 1);
    TSmartLighting::SetTileUpdate(12, 31, 1);
}

struct Detail {
    int ldiv, sdiv;
    Pictures loaded, played;
};

// Recorded from the engine that wrote every image when asked to.
const Detail details[] = {
    {2,
     1,
     {"aff0bd7048fa40e4", "985fa0d715f940fa", "9154fa4ac9ca674b", "f5d8a3f6823a8543", "a2f76c72a8d3e1ed",
      "7aba948491d50175", "5b2fab5b09c5c964"},
     {"e0a3547dce22f01c", "b1ee0c094da5a84c", "7d5f702c46dcbdf5", "8ddbd6edf63a3c03", "f0cee4da3d6fabfb",
      "ea92caf2b8842222", "4c00e20f0d105da4"}},
    {8,
     4,
     {"b90d130b9b086266", "5217969b779e5cb9", "22b704030fa16223", "f5d8a3f6823a8543", "a2f76c72a8d3e1ed",
      "7aba948491d50175", "617aedd917c836e0"},
     {"aeb44aa06bec05e5", "03a60979cba460fc", "7f2d3541c351c984", "8ddbd6edf63a3c03", "f0cee4da3d6fabfb",
      "ea92caf2b8842222", "2981a9e7413263b7"}},
};

class LightingPictures : public ::testing::Test {
  protected:
    void TearDown() override { resetprocess(); }
};

TEST_F(LightingPictures, AFullMapLoadsToTheRecordedPictures) {
    for (const Detail& d : details) {
        Scene s = build(d.ldiv, d.sdiv);
        EXPECT_EQ(pictures(), d.loaded) << "light " << d.ldiv << ", shadow " << d.sdiv;
        TSmartLighting::RemoveAllObjects();
    }
}

TEST_F(LightingPictures, ARunningMapChangesToTheRecordedPictures) {
    for (const Detail& d : details) {
        // With the tile images looked at after the load and without: which
        // images were drawn before must not decide what is drawn after.
        for (bool lookfirst : {true, false}) {
            Scene s = build(d.ldiv, d.sdiv);
            if (lookfirst) tileimagestext();
            play(s);
            EXPECT_EQ(pictures(), d.played)
                << "light " << d.ldiv << ", shadow " << d.sdiv << " " << lookfirst;
            TSmartLighting::RemoveAllObjects();
        }
    }
}

} // namespace
} // namespace fw
