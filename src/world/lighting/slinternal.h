// Tables and helpers shared by the engine's source files; not for use
// outside src/world/lighting.
//
// The light buffer and the shadow grid are sized for the current map and
// resolution. Each (re)allocation gets a new generation number; records made
// under an older generation refer to a buffer that no longer exists, so they
// are dropped instead of subtracted.
//
// Both keep narrow values: 16 bits per light channel (one light adds at most
// 255) and 8 bits per shadow count, which hold every value of ordinary maps
// at half and a quarter of the memory. A value past the narrow range keeps
// its carries (what it holds above the low bits, counted in units of 65536
// or 256) in a side table, so that sums stay exact however many lights or
// shadows overlap; the side table is empty on ordinary maps.
#pragma once

#include "world/lighting/slengine.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace fw::sl {

struct Tables {
    // [x * lightH + y] * 3 + channel, the low 16 bits; lightcarry holds the
    // carries of the others by the same index.
    std::vector<uint16_t> light;
    std::unordered_map<size_t, int32_t> lightcarry;
    uint32_t lightgen = 0;
    // [x * shadowH + y], the low 8 bits; shadowcarry as above.
    std::vector<uint8_t> shadow;
    std::unordered_map<size_t, int32_t> shadowcarry;
    uint32_t shadowgen = 0;
    // [x][y] over the largest map
    int32_t tileType[maxTiles][maxTiles] = {};
    int32_t tileLit[maxTiles][maxTiles] = {};
    int32_t tileLight[maxTiles][maxTiles] = {};
    int32_t tileHeight[tileTypes] = {};
    int32_t tileShade[tileTypes] = {};
    // [i * screenH + j] * 3 + channel
    std::vector<uint8_t> screen;
    int32_t tileShadowImage[32][32] = {};
    // word 0 the count, then x, y per entry
    std::vector<int32_t> update{0};
    float cosTable[360] = {};
    float sinTable[360] = {};
    uint8_t avgTable[256][256] = {};
};

extern Tables tables;

inline bool intilegrid(int x, int y) {
    return x >= 0 && y >= 0 && x < mapW && y < mapH;
}
inline bool inlight(int64_t x, int64_t y) {
    return x >= 0 && y >= 0 && x < lightW && y < lightH;
}
inline bool inshadow(int64_t x, int64_t y) {
    return x >= 0 && y >= 0 && x < shadowW && y < shadowH;
}
inline bool haslight() {
    return lightDiv > 0 && !tables.light.empty();
}
inline bool hasshadow() {
    return shadowDiv > 0 && !tables.shadow.empty();
}
inline int heightof(int type) {
    return type >= 0 && type < tileTypes ? tables.tileHeight[type] : 0;
}
inline int shadeof(int type) {
    return type >= 0 && type < tileTypes ? tables.tileShade[type] : 0;
}
// Index of the red channel of light cell (x, y); green and blue follow.
inline size_t lightindex(int64_t x, int64_t y) {
    return size_t((x * lightH + y) * 3);
}
inline size_t shadowindex(int64_t x, int64_t y) {
    return size_t(x * shadowH + y);
}

void carry(std::unordered_map<size_t, int32_t>& table, size_t i, int32_t c);
// The carries of entry i, 0 when it has none.
inline int32_t carriesof(const std::unordered_map<size_t, int32_t>& table, size_t i) {
    if (table.empty()) return 0;
    const auto it = table.find(i);
    return it == table.end() ? 0 : it->second;
}

// Adds v (-65535 to 65535) to a light channel.
inline void lightadd(size_t i, int32_t v) {
    const int32_t s = int32_t(tables.light[i]) + v;
    tables.light[i] = uint16_t(s);
    if (uint32_t(s) > 0xFFFF) carry(tables.lightcarry, i, s >> 16);
}
inline int32_t lightvalue(size_t i) {
    return int32_t(tables.light[i]) + carriesof(tables.lightcarry, i) * 65536;
}

inline void shadowadd(int64_t x, int64_t y) {
    const size_t i = shadowindex(x, y);
    if (++tables.shadow[i] == 0) carry(tables.shadowcarry, i, 1);
}
// Takes one shadow away; a count that is already 0 stays 0.
inline void shadowsub(int64_t x, int64_t y) {
    const size_t i = shadowindex(x, y);
    if (tables.shadow[i] == 0) {
        if (tables.shadowcarry.empty() || !tables.shadowcarry.count(i)) return;
        carry(tables.shadowcarry, i, -1);
    }
    --tables.shadow[i];
}
inline int32_t shadowvalue(int64_t x, int64_t y) {
    const size_t i = shadowindex(x, y);
    return int32_t(tables.shadow[i]) + carriesof(tables.shadowcarry, i) * 256;
}
inline bool shadowed(int64_t x, int64_t y) {
    const size_t i = shadowindex(x, y);
    return tables.shadow[i] != 0 || (!tables.shadowcarry.empty() && tables.shadowcarry.count(i) != 0);
}

// A rectangle in map pixels overlaps the view (edges count).
bool overlapsview(int64_t left, int64_t top, int64_t right, int64_t bottom);

// Clamps a colour value to the 0..255 the tables are built for.
inline int colour(int v) {
    return v < 0 ? 0 : v > 255 ? 255 : v;
}

// The update list of tiles whose shadow image must be rebuilt.
void updateclear();
void updateadd(int x, int y);

// ---- Tile shadow images (sltileimages.cpp) ----
// The daylight settings a tile image is computed with.
struct TileImageParams {
    int transparency = 0;
    int32_t shade[tileTypes] = {};
    bool operator==(const TileImageParams&) const = default;
};
// The grey levels of the shadow image of tile (x, y) as the tables give them
// now with those settings, m x m values in pixel order (row j, column i at
// j * m + i, i across), m = 32 / shadowDiv.
void tileimagelevels(int x, int y, const TileImageParams& params, uint8_t* out);
// Every image blank, for the map size and shadow detail in force.
void discardtileimages();
// The image of tile (x, y) is due: what the tables give now.
void writetileimage(int x, int y);
// Called before the type or a shadow sub-cell of tile (tx, ty) changes.
void tileinputschange(int tx, int ty);
// Called after the daylight transparency or a tile shade changed.
void tileparamschange();
// Whether some image is due, so that shadow changes must be announced.
bool tileimagesdue();
// The grey levels of tile (x, y)'s image (tileimagelevels' layout), valid
// until the next call; null when the image was never written (blank).
const uint8_t* tileimagepixels(int x, int y);
// Changes with every write of the tile's image; 0 before the first.
uint32_t tileimageversion(int x, int y);
// m of the images kept now.
int tileimageside();
size_t tileimagememory();
void resettileimages();

// Screen-buffer cells (0, j) to (w - 1, j) as opaque image pixels
// (0xFF000000 + SL_BufferColor), w at most the buffer's capacity.
void screenrow(int j, int w, uint32_t* out);

// The ray table, flat: entry (a, r) at a * raySteps + r.
struct RayEntry {
    RayPoint point;
    uint32_t first : 24; // index of its first cell in raycells (fewer than 360,000)
    uint32_t count : 8;  // cells (at most 12)
};
extern std::vector<RayEntry> rayentries;
extern std::vector<RayPoint> raycells;
// Along a ray the points move away from the light on each axis, never back:
// so the step at which a ray leaves a tile or reaches the buffer's edge
// follows from the distance to that line alone. Per degree a, for x then y,
// entry (a * 2 + axis) * raySteps + d is the first step whose point lies d
// or more cells from the light on that axis (d from 0 to raySteps - 1), or
// raySteps when none does.
extern std::vector<uint16_t> rayreach;
// The first step of degree a whose point lies d or more cells from the light
// along the axis (0 for x, 1 for y); raySteps when none does.
inline int rayreachstep(int a, int axis, int64_t d) {
    if (d <= 0) return 0;
    if (d >= raySteps) return raySteps;
    return rayreach[(size_t(a) * 2 + size_t(axis)) * raySteps + size_t(d)];
}
// Per entry of raycells, its offset in the light buffer in force,
// (dx * lightH + dy) * 3, times rayoffsetunit, plus the step of the ray the
// cell belongs to: a ray's cells follow each other in raycells, so its walk
// is one run over this table, each cell giving its place and which step's
// amounts it takes. (An offset is below 2^21 in size for the largest buffer,
// so both fit in 32 bits.) Made when first asked for after lightH changed.
constexpr int rayoffsetshift = 9; // raySteps < 2^9
constexpr int32_t rayoffsetunit = int32_t(1) << rayoffsetshift;
inline int32_t rayoffsetof(int32_t packed) {
    return packed >> rayoffsetshift;
}
inline int rayoffsetstep(int32_t packed) {
    return int(packed & (rayoffsetunit - 1));
}
extern std::vector<int32_t> rayoffsettable;
extern int rayoffseth; // the lightH rayoffsettable was made for
const int32_t* makerayoffsets();
inline const int32_t* rayoffsets() {
    return rayoffseth == lightH && !rayoffsettable.empty() ? rayoffsettable.data() : makerayoffsets();
}

} // namespace fw::sl
