// Drawing the map in layers under the camera, and the camera itself.
#pragma once

namespace fw {

// Layers of drawmap: 0 the background, 1 water-level floors, 2 floors,
// 3 obstacles, 4 walls, 10 shadows, 11 the editor grid; -1 the background and
// every tile.
constexpr int layer_background = 0, layer_water = 1, layer_floor = 2, layer_obstacle = 3, layer_wall = 4,
              layer_shadow = 10, layer_grid = 11, layer_all = -1;

// The last fog value handed to the lighting buffer (0 at start).
extern int lightbufferfow;

// Centres the camera on map pixel (x, y), the followed player's position:
// viewx = x - 320, viewy = y - 240, truncated.
void setcamera(float x, float y);
// Draws one layer of the visible tiles; the scenes pass 20 x 15 tiles.
void drawmap(int across, int down, int layer);
// Draws the tile classes over the visible tiles (walls, obstacles, deadly ground).
void drawmapoverlay(int across, int down);
// Hands a new fog value to the lighting buffer when it differs from the last.
void setmapflag(int value);
// The camera and drawing values back to their start.
void resetmapdraw();

} // namespace fw
