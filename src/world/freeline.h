// Lines of sight over the tile map, and the one safe way from a map pixel
// to its tile.
//
// Positions are floats that may come from peers, scripts or commands, so a
// position can be NaN, infinite or far beyond any map. Turning such a value
// into an int is undefined behaviour; pixeltile() is the conversion every
// walker over the map uses instead: it truncates towards zero like the plain
// cast for every value a map can hold and answers a tile far outside every
// map for the rest.
#pragma once

namespace fw {

// A tile index that lies outside every map on both sides of 0.
constexpr int offmaptile = -(1 << 24);
// The largest distance from the origin, in pixels, that a position set from
// outside may have; far beyond the largest map (1001 tiles of 32 pixels) and
// well inside the range where floats still count single pixels.
constexpr float maxpixelcoord = 1 << 20;

// trunc(v / 32): the tile of map pixel v; offmaptile for NaN and for values
// beyond maxpixelcoord.
int pixeltile(float v);
// A position from outside made usable: NaN becomes `fallback`, everything
// else is clamped to -maxpixelcoord .. maxpixelcoord.
float saneposition(float v, float fallback);
// A map pixel from outside as an int, for effects, sounds and messages (the
// point may lie far off the map): saneposition(v, 0) truncated.
int pixelint(float v);
// A double made of outside numbers (products, sums of positions and
// offsets) truncated into an int: NaN is 0, the rest clamped to the int range.
int truncint(double v);
// A position or angle as a whole number, held to the int range: NaN and
// what lies below it give INT32_MIN, what lies above INT32_MAX.
int wholeint(double v);

// 1 when the line from (x1, y1) reaches (x2, y2) walking `step` pixels at a
// time without meeting a wall tile, else 0. Obstacles, deadly ground and
// tiles off the map never block. With `objects` 1 a wall tile does not block
// where a building stands on it or the tile's entity is a breakable, so that
// a target standing on a wall can be reached. The walk takes at most 100000
// steps; lines that need more, and lines with an unusable coordinate or
// step, are not free.
int freeline(float x1, float y1, float x2, float y2, float step, int objects);
// Forgets what the walk knows of the buildings and breakables on walls, as
// at program start.
void resetfreeline();

} // namespace fw
