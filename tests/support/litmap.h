// A large map with full use of the lighting, written by the program's own
// map writer: floor with three in ten tiles walls or obstacles, dark rooms,
// light stripes and lights. The lit map's load benchmarks and the test that
// a large lit map draws the same picture however its lighting was built use
// it.
#pragma once

#include "base/text.h"
#include "world/entities.h"
#include "world/freemap.h"
#include "world/map.h"
#include "world/mapfile.h"
#include "world/tiles.h"

#include <initializer_list>
#include <random>
#include <string>

namespace fw::testing {

// Builds a `side` x `side` map over gfx/tiles/standard.png of the working
// folder and writes it as folder + name + ".map"; the entities are freed
// again afterwards. 1 written, 0 when the tileset or the file fails.
inline int writelitmap(const std::string& name, const std::string& folder, int side = 100) {
    // Tiles 13 and 12 of the shipped tileset are a wall and an obstacle.
    constexpr int floorframe = 0, wallframe = 13, obstacleframe = 12;
    freemap();
    if (loadtiles("standard.png") != 1 || tilecount < wallframe) return 0;
    loadtileinfo();
    mapwidth = mapheight = side - 1;
    makemapgrids();
    mapframe.fill(floorframe);
    std::mt19937 rng(5);
    const auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int x = 0; x < side; ++x)
        for (int y = 0; y < side; ++y)
            if (in(1, 100) <= 30) mapframe.at(x, y) = uint8_t(in(0, 1) == 0 ? wallframe : obstacleframe);
    const auto place = [](int typ, int x, int y, std::initializer_list<int> ints) {
        Te& e = Te::add();
        e.typ = typ;
        e.x = x;
        e.y = y;
        int i = 0;
        for (int v : ints) e.ints[i++] = v;
    };
    for (int i = 0; i < 12; ++i) {
        const int x = in(0, side - 21), y = in(0, side - 21), w = in(5, 20), h = in(5, 20);
        const int r = in(10, 60), g = in(10, 60), b = in(10, 60);
        place(ent_env_room, x, y, {w, h, 64, r, g, b, 0});
    }
    for (int i = 0; i < 30; ++i) {
        const int x = in(0, side - 1), y = in(0, side - 1), radius = in(100, 300);
        place(ent_env_light, x, y, {radius, 255, 230, 200, 0, 0});
    }
    for (int i = 0; i < 6; ++i) {
        const int x = in(0, side - 11), y = in(0, side - 11), w = in(2, 8), h = in(2, 8), kind = in(0, 3);
        place(ent_env_lightstripe, x, y, {w, h, kind, 200, 200, 120});
    }
    const int written = savemap(name, folder);
    Te::freeall();
    return written;
}

} // namespace fw::testing
