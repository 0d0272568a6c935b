// Keeping the derived tile grids up to date: the effective tile modes, the
// entity marks and the shadow frames; and the map's lightmap.
#pragma once

namespace fw {

// 1 when the map is too large for a lightmap (then none is built).
extern int bigmap;
// Set by a full lightmap build: with daylight shadows, with lights.
extern int lightmapdaylight;
extern int lightmaplights;

// Sets mapentity to 1 over the rectangle, clipped to the map.
void markregion(int x1, int y1, int x2, int y2);
// Recomputes the derived grids over a tile rectangle; each flag counts only
// when exactly 1. A corner of -1 or less means the map's edge; x2 and y2 are
// lowered to the map's edge. The entity pass always covers the whole map.
void refreshtiles(int modes, int shadows, int entities, int x1 = -1, int y1 = -1, int x2 = -1, int y2 = -1);
// Builds the lighting of the loaded map; each flag counts only when exactly 1.
void makelightmap(int full, int tiles, int entities, int showprogress);
// The lightmap's flags back to 0, as before a map was loaded.
void resetmaplight();

} // namespace fw
