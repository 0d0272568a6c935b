// The scene of a game frame: the map's layers interleaved with the objects,
// the lighting, the fog of war and the full-screen overlays.
#pragma once

namespace fw {

// Draws the scene of one game frame at the camera, shaken by screenshake.
void drawgame();
// Draws map and objects in the old order of maps marked for it, without the
// lighting camera, the fog or the overlays; the map editor draws its view
// with it too.
void drawworld();

// The camera coordinate moved by `by` pixels, kept inside the int range
// however far a free camera travels.
int movecamera(int view, int by);
// The free spectator camera's coordinate moved by `by` pixels and kept so
// that the middle of the view (`half` pixels from its edge) stays over the
// map, which is `tiles` tiles of 32 pixels across: it may look past an edge
// as far as a player standing there would, never off into the black.
int movefreecamera(int view, int by, int tiles, int half);

// The most a screen shake may count: beyond it a float can no longer count
// down by 1.0 per frame, so the shake would never end.
constexpr float maxscreenshake = 16777216.0f;

} // namespace fw
