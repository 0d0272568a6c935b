// The engine's state, its start-up tables, the buffer set-up, the screen
// buffer, the tile shadow images and the flat entry points. The objects'
// computations live in sllights.cpp (light sources, stripes) and
// slshadows.cpp (tile and roof shadows, room blocks).
//
// Values that reach the tables from outside (sizes, divisors, angles, grey
// levels, tile types) are brought into the range the tables are built for
// here, so that no computation can index outside them.
#include "world/lighting/slengine.h"

#include "world/lighting/slinternal.h"

#include "base/reset.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace fw {
namespace sl {

namespace {
// The engine's settings before anything sets them.
constexpr int starttilesize = 32;
constexpr int startvieww = 704, startviewh = 544;
constexpr int startlightsize = 32;
constexpr int startshadowdiv = 1, startshadowstep = 1;
constexpr int startdaylightangle = 30, startdaylighttransparency = 155;
// Nothing has been composed yet.
constexpr int startdirty = 1;
} // namespace

int tileSize = starttilesize;
int viewW = startvieww, viewH = startviewh;
int mapW, mapH;
int lightDiv;
int lightW = startlightsize, lightH = startlightsize;
int screenW, screenH;
int shadowDiv = startshadowdiv;
int shadowW, shadowH;
int shadowStep = startshadowstep;
int daylightAngle = startdaylightangle;
int daylightTransparency = startdaylighttransparency;
int bufferFow;
int frameSkipping;
int frameCounter;
int dirty = startdirty;
int camX, camY;

Tables tables;
std::vector<RayEntry> rayentries;
std::vector<RayPoint> raycells;
std::vector<uint16_t> rayreach;

std::vector<int32_t> rayoffsettable;
int rayoffseth;
// Set by SL_Startup: the ray table is then made when a light first needs it.
// Lighting is off by default, so most runs never do.
bool raytablewanted;
int raytablemade;

const int32_t* makerayoffsets() {
    // The largest offset, of the finest buffer of the largest map, times the
    // unit still fits.
    static_assert(raySteps <= rayoffsetunit);
    static_assert((int64_t(raySteps) * (maxTiles * 32 / 2) + raySteps) * 3 * rayoffsetunit < INT32_MAX);
    rayoffsettable.resize(raycells.size());
    for (size_t e = 0; e < rayentries.size(); ++e) {
        const RayEntry& re = rayentries[e];
        const int32_t step = int32_t(e % raySteps);
        for (uint32_t k = re.first, end = uint32_t(re.first) + re.count; k < end; ++k)
            rayoffsettable[k] = (int32_t(raycells[k].dx) * lightH + raycells[k].dy) * 3 * rayoffsetunit + step;
    }
    rayoffseth = lightH;
    return rayoffsettable.data();
}

namespace {

// The screen buffer keeps a fixed layout for the finest resolution, so cells
// that a composition does not write keep their last value at any resolution.
constexpr int screenCapW = 352, screenCapH = 272;

bool intable(int x, int y) {
    return x >= 0 && y >= 0 && x < maxTiles && y < maxTiles;
}

int posmod360(int64_t v) {
    return int(((v % 360) + 360) % 360);
}

// The resolutions the tables are laid out for.
int snaplightdiv(int v) {
    return v <= 2 ? 2 : v <= 4 ? 4 : 8;
}
int snapshadowdiv(int v) {
    return v <= 1 ? 1 : v <= 2 ? 2 : 4;
}

// Rows of screenCapW cells (i across), the three channels of a row one after
// the other: a row of the buffer image is three runs, and the smoothing
// along the columns averages whole rows.
uint8_t& screencell(int i, int j, int ch) {
    return tables.screen[(size_t(j) * 3 + size_t(ch)) * screenCapW + size_t(i)];
}

// The composition's scratch columns of screenCapH cells (j down), the three
// channels of a cell side by side as in the light buffer: a tile's cells of
// a column are copied from the buffer in one run, and the smoothing across
// the columns averages whole columns. Seen as rows of bytes, the columns
// turn into the screen's rows of channels by one transposition.
std::vector<uint8_t> composecols;

uint8_t* composecol(int i) {
    return &composecols[size_t(i) * screenCapH * 3];
}

// Copies cells [i0, i1) x [j0, j1) from columns (cols[i * colstride + j])
// into rows (rows[j * rowstride + i]), in blocks of 16 x 16.
void transpose(const uint8_t* cols, size_t colstride, uint8_t* rows, size_t rowstride, int i0, int i1, int j0,
               int j1) {
    constexpr int B = 16;
    for (int ib = i0; ib < i1; ib += B)
        for (int jb = j0; jb < j1; jb += B) {
            const int ie = std::min(ib + B, i1), je = std::min(jb + B, j1);
#if defined(__SSE2__)
            if (ie - ib == B && je - jb == B) {
                // Four rounds of interleaving turn 16 columns into 16 rows.
                const auto interleave = [](const __m128i* in, __m128i* out) {
                    for (int k = 0; k < B / 2; ++k) {
                        out[2 * k] = _mm_unpacklo_epi8(in[k], in[k + B / 2]);
                        out[2 * k + 1] = _mm_unpackhi_epi8(in[k], in[k + B / 2]);
                    }
                };
                __m128i v[B], t[B];
                for (int k = 0; k < B; ++k)
                    v[k] = _mm_loadu_si128(
                        reinterpret_cast<const __m128i*>(cols + size_t(ib + k) * colstride + jb));
                interleave(v, t);
                interleave(t, v);
                interleave(v, t);
                interleave(t, v);
                for (int k = 0; k < B; ++k)
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(rows + size_t(jb + k) * rowstride + ib),
                                     v[k]);
                continue;
            }
#endif
            for (int i = ib; i < ie; ++i)
                for (int j = jb; j < je; ++j)
                    rows[size_t(j) * rowstride + size_t(i)] = cols[size_t(i) * colstride + size_t(j)];
        }
}

// A light value plus the fog value as a screen level.
inline uint8_t level(int64_t v) {
    return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
}

// dst[k] = (dst[k] + src[k]) >> 1 for k < n, rounded down as the average
// table is.
void averagerun(uint8_t* dst, const uint8_t* src, int n) {
    int k = 0;
#if defined(__SSE2__)
    const __m128i one = _mm_set1_epi8(1);
    for (; k + 16 <= n; k += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + k));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + k));
        // The rounded-up average less the bit it rounded up by.
        const __m128i up = _mm_avg_epu8(a, b);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + k),
                         _mm_sub_epi8(up, _mm_and_si128(_mm_xor_si128(a, b), one)));
    }
#endif
    for (; k < n; ++k) dst[k] = uint8_t((dst[k] + src[k]) >> 1);
}

// dst[k] = level(src[k] + fow) for k < n: the saturating sums of the
// light and the fog value.
void levelrun(uint8_t* dst, const uint16_t* src, int n, int fow) {
    int k = 0;
#if defined(__SSE2__)
    // Only one of up and down is not 0; past 65535 either way every level is
    // the same.
    const int f = std::clamp(fow, -65535, 65535);
    const __m128i up = _mm_set1_epi16(int16_t(uint16_t(f > 0 ? f : 0)));
    const __m128i down = _mm_set1_epi16(int16_t(uint16_t(f < 0 ? -f : 0)));
    // Adding and taking away 0xFF00 with saturation leaves at most 255.
    const __m128i top = _mm_set1_epi16(int16_t(0xFF00));
    const auto sum = [&](const uint16_t* v) {
        const __m128i a = _mm_subs_epu16(_mm_adds_epu16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(v)), up),
                                         down);
        return _mm_subs_epu16(_mm_adds_epu16(a, top), top);
    };
    for (; k + 16 <= n; k += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + k), _mm_packus_epi16(sum(src + k), sum(src + k + 8)));
    for (; k + 8 <= n; k += 8)
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + k), _mm_packus_epi16(sum(src + k), sum(src + k)));
#endif
    for (; k < n; ++k) dst[k] = level(int64_t(src[k]) + fow);
}

void setlightsizes(int div) {
    lightDiv = snaplightdiv(div);
    lightW = mapW * 32 / lightDiv;
    lightH = mapH * 32 / lightDiv;
    screenW = viewW / lightDiv;
    screenH = viewH / lightDiv;
}

// A zeroed table of n values: the same memory when the size stays (a map
// loaded again), else one sized exactly.
template <class T>
void freshtable(std::vector<T>& table, std::unordered_map<size_t, int32_t>& carries, size_t n) {
    if (table.size() == n)
        std::fill(table.begin(), table.end(), T(0));
    else
        std::vector<T>(n).swap(table);
    std::unordered_map<size_t, int32_t>().swap(carries);
}

void newlightbuffer() {
    freshtable(tables.light, tables.lightcarry, size_t(lightW) * size_t(lightH) * 3);
    ++tables.lightgen;
}

void setshadowsizes(int div) {
    shadowDiv = snapshadowdiv(div);
    shadowW = mapW * (32 / shadowDiv);
    shadowH = mapH * (32 / shadowDiv);
    freshtable(tables.shadow, tables.shadowcarry, size_t(shadowW) * size_t(shadowH));
    ++tables.shadowgen;
}

void buildraytable() {
    ++raytablemade;
    rayentries.assign(size_t(360) * raySteps, RayEntry{});
    raycells.clear();
    constexpr int side = 2 * raySteps - 1;
    std::vector<uint8_t> visited(size_t(side) * side, 0);
    constexpr double rad = 0.017453292519943295;
    raycells.reserve(size_t(side) * side);
    // The sweep's twelve directions of a degree, each computed once instead
    // of once per step: the same doubles, so the same truncated offsets.
    // Sweep 0 is the degree itself (a + 0.0 is a), which gives the ray point.
    double cs[12], sn[12];
    for (int a = 0; a < 360; ++a) {
        for (int k = 0; k < 12; ++k) {
            const double t = 0.09 * k;
            cs[k] = std::cos((a + t) * rad);
            sn[k] = std::sin((a + t) * rad);
        }
        for (int r = 0; r < raySteps; ++r) {
            RayEntry& e = rayentries[size_t(a) * raySteps + r];
            // A conversion to int truncates as std::trunc does, without a call.
            e.point.dx = int16_t(int(r * cs[0]));
            e.point.dy = int16_t(int(r * sn[0]));
            e.first = uint32_t(raycells.size());
            for (int k = 0; k < 12; ++k) {
                const int dx = int(r * cs[k]);
                const int dy = int(r * sn[k]);
                uint8_t& seen = visited[size_t(dx + raySteps - 1) * side + size_t(dy + raySteps - 1)];
                if (seen) continue;
                seen = 1;
                raycells.push_back(RayPoint{int16_t(dx), int16_t(dy)});
            }
            e.count = uint32_t(raycells.size() - e.first);
        }
    }
    raycells.shrink_to_fit();
    rayreach.assign(size_t(360) * 2 * raySteps, uint16_t(raySteps));
    for (int a = 0; a < 360; ++a)
        for (int axis = 0; axis < 2; ++axis) {
            uint16_t* reach = &rayreach[(size_t(a) * 2 + size_t(axis)) * raySteps];
            reach[0] = 0;
            int d = 0; // the farthest distance reached so far
            for (int r = 0; r < raySteps; ++r) {
                const RayPoint p = rayentries[size_t(a) * raySteps + r].point;
                const int far = std::abs(axis == 0 ? p.dx : p.dy);
                for (; d < far; ++d) reach[d + 1] = uint16_t(r);
            }
        }
}

} // namespace

void carry(std::unordered_map<size_t, int32_t>& table, size_t i, int32_t c) {
    int32_t& v = table[i];
    v += c;
    if (v == 0) table.erase(i);
}

bool overlapsview(int64_t left, int64_t top, int64_t right, int64_t bottom) {
    return left <= int64_t(camX) + 640 && right >= camX && top <= int64_t(camY) + 480 && bottom >= camY;
}

void updateclear() {
    tables.update.assign(1, 0);
}

void updateadd(int x, int y) {
    tables.update.push_back(x);
    tables.update.push_back(y);
    ++tables.update[0];
}

int tiletype(int x, int y) {
    return intable(x, y) ? tables.tileType[x][y] : 0;
}
int tilelit(int x, int y) {
    return intable(x, y) ? tables.tileLit[x][y] : 0;
}
int tilelight(int x, int y) {
    return intable(x, y) ? tables.tileLight[x][y] : 0;
}
int tileheight(int type) {
    return heightof(type);
}
int tileshade(int type) {
    return shadeof(type);
}

int32_t lightbuffer(int x, int y, int ch) {
    if (!haslight() || !inlight(x, y) || ch < 0 || ch > 2) return 0;
    return lightvalue(lightindex(x, y) + size_t(ch));
}

int32_t shadowgrid(int x, int y) {
    if (!hasshadow() || !inshadow(x, y)) return 0;
    return shadowvalue(x, y);
}

int screenbuffer(int i, int j, int ch) {
    if (tables.screen.empty() || i < 0 || j < 0 || i >= screenCapW || j >= screenCapH || ch < 0 || ch > 2)
        return 0;
    return screencell(i, j, ch);
}

int tileshadowimage(int i, int j) {
    if (i < 0 || j < 0 || i >= 32 || j >= 32) return 0;
    return tables.tileShadowImage[i][j];
}

int updatecount() {
    return tables.update[0];
}

RayPoint raypoint(int degree, int step) {
    if (!needraytable() || degree < 0 || degree >= 360 || step < 0 || step >= raySteps) return RayPoint{0, 0};
    return rayentries[size_t(degree) * raySteps + step].point;
}

int raycellcount(int degree, int step) {
    if (!needraytable() || degree < 0 || degree >= 360 || step < 0 || step >= raySteps) return 0;
    return rayentries[size_t(degree) * raySteps + step].count;
}

RayPoint raycell(int degree, int step, int cell) {
    if (cell < 0 || cell >= raycellcount(degree, step)) return RayPoint{0, 0};
    return raycells[rayentries[size_t(degree) * raySteps + step].first + cell];
}

bool raytableready() {
    return !rayentries.empty();
}

bool needraytable() {
    if (rayentries.empty() && raytablewanted) buildraytable();
    return !rayentries.empty();
}

int raytablebuilds() {
    return raytablemade;
}

void resetengine() {
    tileSize = starttilesize;
    viewW = startvieww;
    viewH = startviewh;
    lightW = lightH = startlightsize;
    shadowDiv = startshadowdiv;
    shadowStep = startshadowstep;
    daylightAngle = startdaylightangle;
    daylightTransparency = startdaylighttransparency;
    dirty = startdirty;
    clearvalues(mapW, mapH, lightDiv, screenW, screenH, shadowW, shadowH, bufferFow, frameSkipping,
                frameCounter, camX, camY);
    // Member by member, in place: the tables are too large for a temporary.
    // The generations only ever grow, so that no record made before the reset
    // can pass for one of the buffers made after it.
    Tables& t = tables;
    clearvalues(t.light, t.lightcarry, t.shadow, t.shadowcarry, t.tileType, t.tileLit, t.tileLight,
                t.tileHeight, t.tileShade, t.screen, t.tileShadowImage, t.cosTable, t.sinTable, t.avgTable);
    updateclear();
    clearvalues(rayentries, raycells, rayreach, composecols, rayoffsettable, rayoffseth, raytablewanted, raytablemade);
    resettileimages();
}
const resetat registeredengine(resetstage::engines, resetengine);

size_t memoryused() {
    // A side-table entry: its key, value and hash link, and its bucket.
    constexpr size_t carrybytes = sizeof(size_t) + sizeof(int32_t) + 2 * sizeof(void*);
    return sizeof(Tables) + tables.light.capacity() * sizeof(uint16_t) + tables.shadow.capacity() +
           (tables.lightcarry.size() + tables.shadowcarry.size()) * carrybytes +
           (tables.lightcarry.bucket_count() + tables.shadowcarry.bucket_count()) * sizeof(void*) +
           tables.screen.capacity() + composecols.capacity() + tables.update.capacity() * sizeof(int32_t) +
           rayentries.capacity() * sizeof(RayEntry) + raycells.capacity() * sizeof(RayPoint) +
           rayreach.capacity() * sizeof(uint16_t) +
           rayoffsettable.capacity() * sizeof(int32_t) + tileimagememory();
}

} // namespace sl

using namespace sl;

void SL_Startup() {
    for (int a = 0; a < 360; ++a) {
        tables.cosTable[a] = float(std::cos(a * 0.017453292519943295));
        tables.sinTable[a] = float(std::sin(a * 0.017453292519943295));
    }
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) tables.avgTable[a][b] = uint8_t((a + b) / 2);
    // The ray table (about 9 ms) waits for the first light that needs it.
    raytablewanted = true;
    tables.screen.assign(size_t(screenCapW) * screenCapH * 3, 0);
}

CPPTile* SL_CreateTile() {
    return new CPPTile();
}
CPPRoomBlock* SL_CreateRoomBlock() {
    return new CPPRoomBlock();
}
CPPLightSource* SL_CreateLightSource() {
    return new CPPLightSource();
}
CPPLightStripe* SL_CreateLightStripe() {
    return new CPPLightStripe();
}

void SL_DeleteObject(SLObject* obj) {
    delete obj;
}

void SL_LightSourceRemove(CPPLightSource* light) {
    if (!light) return;
    light->RemoveLight();
    if (light->reachesview()) dirty = 1;
    delete light;
}

void SL_LightStripeRemove(CPPLightStripe* stripe) {
    if (!stripe) return;
    stripe->Clear();
    delete stripe;
}

int SL_UpdateBuffer() {
    ++frameCounter;
    if (frameCounter >= frameSkipping) {
        frameCounter = 0;
        if (dirty > 0) {
            dirty = 0;
            return 1;
        }
    }
    return 0;
}

void SL_SetFrameSkipping(int n) {
    frameSkipping = n;
}

void SL_InitBuffer(int w, int h, int ldiv, int sdiv) {
    dirty = 1;
    frameCounter = frameSkipping;
    mapW = std::clamp(w, 0, maxTiles);
    mapH = std::clamp(h, 0, maxTiles);
    setlightsizes(ldiv);
    setshadowsizes(sdiv);
    newlightbuffer();
    for (int x = 0; x < mapW; ++x)
        for (int y = 0; y < mapH; ++y) {
            tables.tileType[x][y] = 0;
            tables.tileLit[x][y] = 0;
        }
    discardtileimages();
    if (tables.screen.empty()) tables.screen.assign(size_t(screenCapW) * screenCapH * 3, 0);
}

void SL_ReInitBuffer(int ldiv) {
    setlightsizes(ldiv);
    dirty = 1;
    frameCounter = frameSkipping;
    // The contributions at the old resolution are taken out by their objects
    // around this call; a fresh buffer lets them go without subtracting at
    // positions that now mean other cells.
    newlightbuffer();
}

void SL_ReInitDaylight(int sdiv) {
    setshadowsizes(sdiv);
    discardtileimages();
}

void SL_ComposeBuffer() {
    if (!haslight() || tables.screen.empty()) return;
    const int n = 32 / lightDiv;
    const int W = screenW, H = screenH;
    const int64_t ox = (int64_t(camX) - 32) / lightDiv;
    const int64_t oy = (int64_t(camY) - 32) / lightDiv;
    composecols.resize(tables.screen.size());
    // The first tile column and row of the buffer always lie off the screen.
    for (int ch = 0; ch < 3; ++ch) {
        for (int j = 0; j < n; ++j) std::fill_n(&screencell(0, j, ch), W - 1, uint8_t(255));
        for (int j = 0; j <= H - 2; ++j) std::fill_n(&screencell(0, j, ch), n, uint8_t(255));
    }
    // The view's cells from n - 1 on, column by column: white outside the
    // buffer and outside rooms, else the light plus the fog value.
    const int j0 = n - 1;
    const int64_t ylo = std::max<int64_t>(j0, -oy), yhi = std::min<int64_t>(H - 1, int64_t(lightH) - 1 - oy);
    const bool carries = !tables.lightcarry.empty();
    const int fow = bufferFow;
    const size_t skip = size_t(n) * 3;
    const int len = (H - n) * 3;
    const auto white = [](uint8_t* c, int64_t from, int64_t to) {
        std::fill(c + from * 3, c + to * 3, uint8_t(255));
    };
    for (int i = n - 1; i < W; ++i) {
        uint8_t* c = composecol(i);
        const int64_t mx = ox + i;
        int64_t j = j0;
        if (mx >= 0 && mx < lightW) {
            const int tx = int(mx / n);
            if (j < ylo) {
                const int64_t to = std::min<int64_t>(H, ylo);
                white(c, j, to);
                j = to;
            }
            while (j <= yhi) {
                // A run of tiles alike at a time: their cells share the
                // room test.
                const int ty = int((oy + j) / n);
                const bool lit = tables.tileLit[tx][ty] >= 1;
                int64_t end = std::min<int64_t>(yhi, int64_t(ty + 1) * n - 1 - oy);
                for (int t = ty + 1; end < yhi && (tables.tileLit[tx][t] >= 1) == lit; ++t)
                    end = std::min<int64_t>(yhi, int64_t(t + 1) * n - 1 - oy);
                if (!lit) {
                    white(c, j, end + 1);
                } else if (carries) {
                    for (int64_t y = j; y <= end; ++y) {
                        const size_t v = lightindex(mx, oy + y);
                        for (int ch = 0; ch < 3; ++ch)
                            c[y * 3 + ch] = level(int64_t(lightvalue(v + size_t(ch))) + fow);
                    }
                } else {
                    levelrun(c + j * 3, tables.light.data() + lightindex(mx, oy + j), int(end + 1 - j) * 3, fow);
                }
                j = end + 1;
            }
        }
        if (j < H) white(c, j, H);
        // Smoothing across the columns to the right, on whole columns, while
        // the one before is still in the cache.
        if (i >= n) averagerun(c + skip, composecol(i - 1) + skip, len);
    }
    // Smoothing across the columns back to the left, and into the rows,
    // a block of columns at a time from the right: byte 3 j + ch of column i
    // is cell i of row 3 j + ch.
    constexpr int block = 16;
    for (int ib = j0 + (W - 1 - j0) / block * block; ib >= j0; ib -= block) {
        const int ie = std::min(ib + block, W);
        for (int i = std::min(ie - 1, W - 2); i >= std::max(ib, n); --i)
            averagerun(composecol(i) + skip, composecol(i + 1) + skip, len);
        transpose(composecol(0), size_t(screenCapH) * 3, tables.screen.data(), screenCapW, ib, ie, j0 * 3, H * 3);
    }
    // Smoothing along the columns both ways, on whole rows: each column
    // is smoothed on its own, so doing all of them a row at a time gives
    // the same values.
    for (int jj = n + 1; jj < H; ++jj)
        for (int ch = 0; ch < 3; ++ch) averagerun(&screencell(n, jj, ch), &screencell(n, jj - 1, ch), W - n);
    for (int jj = H - 2; jj >= n; --jj)
        for (int ch = 0; ch < 3; ++ch) averagerun(&screencell(n, jj, ch), &screencell(n, jj + 1, ch), W - n);
}

namespace sl {
void screenrow(int j, int w, uint32_t* out) {
    if (tables.screen.empty() || j < 0 || j >= screenCapH) return;
    w = std::clamp(w, 0, screenCapW);
    const uint8_t *r = &screencell(0, j, 0), *g = &screencell(0, j, 1), *b = &screencell(0, j, 2);
    for (int i = 0; i < w; ++i) out[i] = 0xFF000000u | uint32_t(r[i]) << 16 | uint32_t(g[i]) << 8 | b[i];
}
} // namespace sl

int SL_BufferColor(int i, int j) {
    return screenbuffer(i, j, 0) * 65536 + screenbuffer(i, j, 1) * 256 + screenbuffer(i, j, 2);
}

void SL_SetCamera(int x, int y) {
    camX = x;
    camY = y;
}

void SL_SetTile(int x, int y, int type) {
    if (!intable(x, y)) return;
    if (tables.tileType[x][y] != type) tileinputschange(x, y);
    tables.tileType[x][y] = type;
}

int SL_GetTileState(int x, int y) {
    return tiletype(x, y);
}
int SL_GetTileLight(int x, int y) {
    return tilelit(x, y);
}

namespace sl {

namespace {

// The smoothed grid of a tile's shadow image (see tileimagelevels), turned:
// rows follow y and columns follow x, the image's own order. The image is the
// middle m x m of it. Scratch space, valid until the next build.
using TileGrid = uint8_t[96][96];

TileGrid& buildtilegrid(int x, int y, const TileImageParams& params) {
    // Built with rows following x, like every table of the engine; the
    // smoothing along x runs on it, on whole rows, and the smoothing along y
    // on the grid turned, again on whole rows.
    static uint8_t cells[96 * 96], turnedcells[96 * 96];
    TileGrid& g = *reinterpret_cast<TileGrid*>(cells);
    TileGrid& turned = *reinterpret_cast<TileGrid*>(turnedcells);
    const int m = 32 / shadowDiv;
    const int size = 3 * m;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            int tx = x - 1 + i, ty = y - 1 + j;
            const bool inside = intilegrid(tx, ty);
            bool floor = inside && tables.tileType[tx][ty] <= 0;
            const uint8_t shade = uint8_t(params.transparency);
            for (int a = 0; a < m; ++a) {
                uint8_t* row = &g[i * m + a][j * m];
                if (!floor) {
                    // Off the map white; a solid tile is blacked out below.
                    std::fill_n(row, m, uint8_t(inside ? 0 : 255));
                } else if (tables.shadowcarry.empty()) {
                    // The tile's sub-cells of this row lie side by side.
                    const uint8_t* count = &tables.shadow[shadowindex(int64_t(tx) * m + a, int64_t(ty) * m)];
                    for (int b = 0; b < m; ++b) row[b] = count[b] != 0 ? shade : 255;
                } else {
                    for (int b = 0; b < m; ++b)
                        row[b] = shadowed(int64_t(tx) * m + a, int64_t(ty) * m + b) ? shade : 255;
                }
            }
        }
    }
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            int tx = x - 1 + i, ty = y - 1 + j;
            if (!intilegrid(tx, ty) || tables.tileType[tx][ty] <= 0) continue;
            const int type = tables.tileType[tx][ty];
            int64_t s = (type < tileTypes ? params.shade[type] : 0) / shadowDiv;
            int64_t r0 = std::max<int64_t>(int64_t(i) * m - s, 0);
            int64_t r1 = std::min<int64_t>(int64_t(i) * m + m + s - 1, size - 1);
            int64_t c0 = std::max<int64_t>(int64_t(j) * m - s, 0);
            int64_t c1 = std::min<int64_t>(int64_t(j) * m + m + s - 1, size - 1);
            for (int64_t r = r0; r <= r1; ++r)
                for (int64_t c = c0; c <= c1; ++c) g[r][c] = 0;
        }
    }
    const int lo = int(std::trunc(double(int(m * 0.5882352941176471)) - 1.7));
    const int hi = size - 1 - lo;
    const int n = hi - lo + 1;
    for (int r = lo + 1; r <= hi; ++r) averagerun(&g[r][lo], &g[r - 1][lo], n);
    for (int r = hi - 1; r >= lo; --r) averagerun(&g[r][lo], &g[r + 1][lo], n);
    transpose(cells, 96, turnedcells, 96, 0, size, 0, size);
    // Each row of the grid is smoothed on its own, so doing all of them a
    // column at a time gives the same values. The way back starts at
    // hi - 1 - lo, not at hi - 1.
    for (int c = lo + 1; c <= hi; ++c) averagerun(&turned[c][lo], &turned[c - 1][lo], n);
    for (int c = hi - 1 - lo; c >= lo; --c) averagerun(&turned[c][lo], &turned[c + 1][lo], n);
    return turned;
}

} // namespace

void tileimagelevels(int x, int y, const TileImageParams& params, uint8_t* out) {
    const int m = 32 / shadowDiv;
    const TileGrid& g = buildtilegrid(x, y, params);
    for (int j = 0; j < m; ++j) std::copy_n(&g[m + j][m], m, out + j * m);
}

} // namespace sl

void SL_TileLight(int x, int y) {
    if (!intilegrid(x, y) || !hasshadow() || tables.tileType[x][y] > 0) return;
    const int m = 32 / shadowDiv;
    TileImageParams params;
    params.transparency = daylightTransparency;
    std::copy(std::begin(tables.tileShade), std::end(tables.tileShade), std::begin(params.shade));
    const TileGrid& g = buildtilegrid(x, y, params);
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j) tables.tileShadowImage[i][j] = g[m + j][m + i];
}

int SL_TileColor(int i, int j) {
    int v = tileshadowimage(i, j);
    return v * 65536 + v * 256 + v;
}

void SL_SetTileHeight(int type, int height) {
    if (type >= 0 && type < tileTypes) tables.tileHeight[type] = height;
}

void SL_SetTileShade(int type, int shade) {
    if (type < 0 || type >= tileTypes) return;
    tables.tileShade[type] = shade;
    tileparamschange();
}

int SL_GetUpdateEntry(int i) {
    if (i < 0 || size_t(i) >= tables.update.size()) return 0;
    return tables.update[size_t(i)];
}

int SL_AverageLight(int x, int y) {
    int64_t sum = int64_t(tilelight(x, y)) + 50;
    if (x > 0) sum += tilelight(x - 1, y);
    if (y > 0) sum += tilelight(x, y - 1);
    if (int64_t(x) + 1 < mapW) sum += tilelight(x + 1, y);
    if (int64_t(y) + 1 < mapH) sum += tilelight(x, y + 1);
    return int(sum / 5);
}

void SL_SetDaylightAngle(int degrees) {
    daylightAngle = posmod360(degrees);
}

void SL_SetDaylightTransparency(int level) {
    daylightTransparency = std::clamp(level, 0, 255);
    tileparamschange();
}

void SL_SetBufferFow(int brightness) {
    bufferFow = brightness;
    dirty = 1;
}

} // namespace fw
