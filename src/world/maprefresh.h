// Keeping the derived tile grids up to date: the effective tile modes, the
// entity marks and the shadow frames; and the map's lightmap.
#pragma once

#include "world/entities.h"

#include <array>
#include <memory>

namespace fw {

class TLightSource;
class TLightStripe;
class TRoomBlock;

// 1 when the map is too large for a lightmap (then none is built).
extern int bigmap;
// Set by a full lightmap build: with daylight shadows, with lights.
extern int lightmapdaylight;
extern int lightmaplights;
// Lighting objects the last entity scan made: light sources, and room blocks
// with light stripes.
extern int lightmapsources;
extern int lightmapblocks;
// The players' flashlights by player id 1 to 32 (index 0 is no player's), made
// switched off by every lightmap build with lights; none before it.
extern std::array<std::shared_ptr<TLightSource>, 33> playerlights;

// The lighting object of an Env_Room, Env_Light or Env_LightStripe entity, as
// its `light` field holds it: exactly one of the three is set. Freeing the
// entity takes the object out of the lighting engine through RemoveObject.
struct Tentlightobj final : Tentlight {
    std::shared_ptr<TRoomBlock> room;
    std::shared_ptr<TLightSource> source;
    std::shared_ptr<TLightStripe> stripe;

    void RemoveObject(int flag) override;
};

// Sets mapentity to 1 over the rectangle, clipped to the map.
void markregion(int x1, int y1, int x2, int y2);
// Recomputes the derived grids over a tile rectangle; each flag counts only
// when exactly 1. A corner of -1 or less means the map's edge; x2 and y2 are
// lowered to the map's edge. The entity pass always covers the whole map.
void refreshtiles(int modes, int shadows, int entities, int x1 = -1, int y1 = -1, int x2 = -1, int y2 = -1);
// Builds the lighting of the loaded map; each flag counts only when exactly 1.
void makelightmap(int full, int tiles, int entities, int showprogress);
// True when the lighting engine was set up for the loaded map's size, so its
// tiles and images are this map's.
bool lightholdsmap();
// The lightmap's flags back to 0, as before a map was loaded.
void resetmaplight();
// No flashlights, as at program start.
void resetplayerlights();

} // namespace fw
