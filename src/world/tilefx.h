// Tile effects (animated tileset tiles) and tile blends.
//
// An effect swaps the tileset's image of one frame for one of its step
// images every few milliseconds, so every tile painted with that frame
// animates at once. A blend mixes a tile with a neighbour's tile through a
// gradient; blend images are made once per (gradient, tile, tile).
//
// Both work only while the setting tileanimations is 1. Everything they
// read comes from a map (entity numbers, gradient bytes up to 255, frames):
// a frame outside the tileset or a gradient outside the gradient image gives
// no effect or no blend image, and the blend cache holds at most
// maxtileblends images per map.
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
    Ttimer timer;                   // time of the last step
    int speed = 0;                  // milliseconds per step
    gfx::ImageRef original;         // the frame's own image, put back at the end
    std::vector<gfx::ImageRef> gfx; // step s shows gfx[s - f_start]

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

// The frames of the gradient image (gfx/blendmap.bmp); gradients from this
// number up have no picture and blend nothing.
constexpr int blendgradients = 40;
// The most blend images the cache keeps between two map loads. A real map
// needs a few dozen distinct (gradient, tile, tile); a hostile 1001 x 1001
// map could ask for millions of 4 KiB images. Past the cap a blend tile
// gets no image and is not drawn.
constexpr int maxtileblends = 4096;

// No effects and no cached blends, as at program start.
void resettilefx();

} // namespace fw
