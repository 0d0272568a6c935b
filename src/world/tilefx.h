// Tile effects (animated tileset tiles) and tile blends.
//
// An effect swaps the tileset's image of one frame for one of its step
// images every few milliseconds, so every tile painted with that frame
// animates at once. A blend mixes a tile with a neighbour's tile through a
// gradient; blend images are made once per (gradient, tile, tile).
#pragma once

#include "base/timer.h"
#include "platform/gfx.h"

#include <cstdint>
#include <vector>

namespace fw {

struct Ttilefx {
    int typ = 0;     // the entity type that made it: 8 Info_Animation, 10 Info_TileFX
    int f = 0;       // the tileset frame that is animated
    int f_start = 0; // first and last step number
    int f_end = 0;
    int f_current = 0;
    Ttimer timer;                      // time of the last step
    int speed = 0;                     // milliseconds per step
    gfx::ImageRef original;            // the frame's own image, put back at the end
    std::vector<gfx::ImageRef> gfx;    // step s shows gfx[s - f_start]

    // Ends every effect, putting the tiles' own images back.
    static void freeall();
    // Rebuilds the effects from the entities.
    static void ini();
    // Advances every effect whose step time has passed.
    static void update();
};

// Every running tile effect.
extern std::vector<Ttilefx> tilefxlist;

struct Ttileblend {
    uint8_t gradient = 0; // frame of the gradient image
    uint8_t tile1 = 0, tile2 = 0;
    uint8_t modifier1 = 0, modifier2 = 0;
    gfx::ImageRef img; // 32 x 32

    // With clear 1 drops the cached blends first; then recomputes every blend tile.
    static void ini(int clear);
    // Recomputes the blend image of one map tile.
    static void updatetile(int x, int y);
    // The cached or new blend image; null while tile animations are off.
    static gfx::ImageRef addblend(int gradient, int tile1, int tile2);
    // Drops every cached blend.
    static void freeall();
};

// Every cached blend.
extern std::vector<Ttileblend> tileblendlist;

// No effects and no cached blends, as at program start.
void resettilefx();

} // namespace fw
