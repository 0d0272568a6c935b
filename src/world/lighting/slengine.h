// The tile-lighting engine: a coloured light buffer over the map, a daylight
// shadow grid and per-tile light values, kept up to date while lights move
// and tiles change.
//
// The engine knows nothing of the game's records. The wrapper objects
// (smartlighting.h) create its objects, keep them in lists and draw the
// images; the map drawing reads the per-tile values through the SL_* calls.
//
// The invariant that matters: the light buffer, tileLit and tileLight are
// always the sum of the contributions of the live objects, and the shadow grid
// the sum of the live shadows. Every object records exactly what it added, so
// that taking it out subtracts the same amounts and leaves the tables as they
// were without it. The records are kept compact: lights keep one entry per
// cell they actually lit, stripes one amount per row or column, and shadows
// one entry per ray (its start and length), which is walked again to take the
// shadow out.
//
// Grids, all indexed [x][y] with x to the right and y downwards:
//   tiles         32 px, mapW x mapH, at most 100 x 100
//   light buffer  lightDiv px (2, 4 or 8), lightW x lightH cells, 3 channels
//   screen buffer lightDiv px, screenW x screenH cells covering 704 x 544 px
//                 (the 640 x 480 view plus one tile on every side)
//   shadow grid   shadowDiv px (1, 2 or 4), shadowW x shadowH sub-cells
// Integer division truncates toward zero, as does every float-to-int step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fw {

// ---- Engine state (one instance for the process) ---------------------------
namespace sl {

constexpr int maxTiles = 100; // map side in tiles the engine holds at most
constexpr int raySteps = 300; // steps of the ray table (radius of its disc)
constexpr int tileTypes = 16; // tile types with a height and a shade

extern int tileSize;             // 32, pixels per tile
extern int viewW, viewH;         // 704 x 544, pixels covered by the screen buffer
extern int mapW, mapH;           // map size in tiles
extern int lightDiv;             // pixels per light-buffer cell (0 before SL_InitBuffer)
extern int lightW, lightH;       // light-buffer size in cells
extern int screenW, screenH;     // screen-buffer size in cells
extern int shadowDiv;            // pixels per shadow sub-cell
extern int shadowW, shadowH;     // shadow-grid size in sub-cells
extern int shadowStep;           // multiplier of the shadow ray step (1)
extern int daylightAngle;        // sun direction in whole degrees, 0..359 (0 = +x, 90 = +y)
extern int daylightTransparency; // grey level of a shadowed floor sub-cell, 0..255
extern int bufferFow;            // brightness added to the light when composing
extern int frameSkipping;        // compose at most every frameSkipping SL_UpdateBuffer calls
extern int frameCounter;
extern int dirty;      // 1 when the screen buffer must be composed again
extern int camX, camY; // map pixel of the view's top-left corner

// Readers of the tables, for the map drawing and the tests. Positions outside
// a table read as 0.
int tiletype(int x, int y);
int tilelit(int x, int y);
int tilelight(int x, int y);
int tileheight(int type);
int tileshade(int type);
int32_t lightbuffer(int x, int y, int ch);
int32_t shadowgrid(int x, int y);
int screenbuffer(int i, int j, int ch);
int tileshadowimage(int i, int j);
int updatecount();

// The ray table: per whole degree (0..359) and step along the ray (0..299)
// the ray point and the cell offsets first reached at that angle and step.
// SL_Startup does not make it: the first light calculated after it does (or
// the first of the calls below), once.
struct RayPoint {
    int16_t dx, dy;
};
RayPoint raypoint(int degree, int step);
int raycellcount(int degree, int step);
// The offset numbered `cell` (0 to raycellcount - 1) of that angle and step.
RayPoint raycell(int degree, int step, int cell);
// Whether the table is made.
bool raytableready();
// Makes the table when SL_Startup ran and it is not made yet; whether it is.
bool needraytable();
// How often the table was made since the engine's reset.
int raytablebuilds();

// Every setting and table back to its start, before SL_Startup: no buffers,
// no ray table, no tile values. The engine's objects are the caller's to
// delete first.
void resetengine();

// Bytes held by the engine's own tables (not its objects).
size_t memoryused();

} // namespace sl

// ---- Engine objects ------------------------------------------------------------

// Every engine object, so that SL_DeleteObject can free any of them.
class SLObject {
  public:
    SLObject() = default;
    SLObject(const SLObject&) = delete;
    SLObject& operator=(const SLObject&) = delete;
    virtual ~SLObject() = default;
    // Bytes held by the object and its records.
    virtual size_t memoryused() const = 0;
};

// The daylight shadows of one tile or one room roof: every ray walked, so
// that the same sub-cells can be walked again to take the shadow out, and the
// tiles the shadow falls on.
class SLShadow {
  public:
    struct Ray {
        int16_t sx, sy; // start sub-cell
        uint16_t n;     // sub-cells marked
        uint16_t angle; // daylight angle the ray was walked at
    };
    // Walks one ray of at most `len` pixels from sub-cell (sx, sy), adding 1
    // to the grid and recording it. With `stopinrooms` the ray ends at the
    // first tile that lies in a room.
    void cast(int sx, int sy, int64_t len, bool stopinrooms);
    // Takes every recorded ray out of the grid; the touched tiles stay.
    void removerays();
    void forget(); // drops records and touched tiles without touching the grid
    bool touched(int tx, int ty) const;
    // Touched tiles, x outer and y inner, as indices x * 100 + y.
    const std::vector<uint16_t>& touchedtiles();
    void cleartouched() { touched_.clear(); }
    int64_t cellcount() const { return cells_; }
    size_t memoryused() const;

  private:
    std::vector<Ray> rays_;
    std::vector<uint16_t> touched_;
    bool sorted_ = true;
    int64_t cells_ = 0;
    uint32_t gen_ = 0;
};

// The daylight shadow of one map tile.
class CPPTile : public SLObject {
  public:
    void Reset();
    void Calculate(int x, int y, int type);
    void Clear();

    int64_t cellCount() const { return shadow_.cellcount(); }
    bool touched(int tx, int ty) const { return shadow_.touched(tx, ty); }
    size_t memoryused() const override;

  private:
    SLShadow shadow_;
};

// A point light with a radius, a colour and a range of directions.
class CPPLightSource : public SLObject {
  public:
    int x = 0, y = 0;
    int red = 0, green = 0, blue = 0;
    int radius = 16;
    int state = 0;
    int angleFrom = 0, angleTo = 0; // as given; normalised when computed
    int changed = 0;

    void Init(int x, int y, int radius, int red, int green, int blue, int angleFrom, int angleTo);
    void Calculate();
    void SetState(int state);
    void Move(int x, int y);
    void SetRadius(int radius);
    void SetAngle(int angleFrom, int angleTo);
    void Color(int red, int green, int blue);
    void TileCheck(int tileX, int tileY);
    void ReUpdate();
    void RemoveLight();

    // The light reaches the view (the test of ReUpdate).
    bool reachesview() const;
    // Light-buffer cells and tiles the light added to.
    int64_t cellCount() const { return cells_; }
    size_t tileCount() const { return tiles_.size(); }
    size_t memoryused() const override;

  private:
    // What the buffer pass added: the light's cell, the colour and falloff it
    // used, and per degree of its range how many steps of the ray table it
    // lit. The cells follow from the ray table, so walking the same steps
    // again finds them; every cell of a step got the same amounts.
    struct Tile {
        uint16_t idx; // x * 100 + y
        int16_t add;
    };
    int lx_ = 0, ly_ = 0, from_ = 0, col_[3] = {}, radius_ = 0, div_ = 0;
    bool inside_ = false; // every cell the light can reach lies in the buffer
    std::vector<uint16_t> steps_;
    int64_t cells_ = 0;
    std::vector<Tile> tiles_;
    uint32_t gen_ = 0;
    bool lighttile(int& tx, int& ty) const;
    // The steps of the light added before, while the new light is added.
    std::vector<uint16_t> oldsteps_;
    // Per step of a ray, the amounts of its cells.
    using StepAmounts = int[sl::raySteps][3];
    // The light-buffer cell rays start from, and whether all their cells lie
    // in the buffer.
    struct RayOrigin {
        int lx, ly;
        bool inside;
    };
    // Adds (sign 1) or subtracts (-1) the amounts v of steps `first` to
    // steps - 1 along the ray of one degree from o; the light's cell count
    // grows by the ray's cells when a whole ray is added.
    void addray(int degree, int steps, int sign, const StepAmounts& v, const RayOrigin& o, int first = 0);
};

// A rectangle of light whose colour fades linearly from one edge.
class CPPLightStripe : public SLObject {
  public:
    int x = 0, y = 0, w = 0, h = 0; // tiles
    int direction = 0;              // brightest edge: 0 top, 1 right, 2 bottom, 3 left
    int red = 0, green = 0, blue = 0;

    void Init(int x, int y, int w, int h, int direction, int red, int green, int blue);
    void Calculate();
    void Reinit(int x, int y, int w, int h, int direction, int red, int green, int blue);
    void Clear();

    int64_t cellCount() const;
    size_t memoryused() const override;

  private:
    // The cells added, clipped to the buffer: every cell of a row (direction
    // 0 and 2) or column (1 and 3) got the same amounts.
    int cx0_ = 0, cy0_ = 0, cx1_ = -1, cy1_ = -1;
    bool rows_ = true;
    std::vector<uint8_t> lines_; // 3 amounts per row or column from cx0_ / cy0_
    uint32_t gen_ = 0;
    int64_t px0_ = 0, py0_ = 0, px1_ = 0, py1_ = 0; // rectangle added, pixels
};

// A dark room with an ambient colour and a roof that casts a daylight shadow.
class CPPRoomBlock : public SLObject {
  public:
    int x = 0, y = 0, w = 0, h = 0; // tiles
    int shadowHeight = 0;           // pixels
    int red = 0, green = 0, blue = 0;
    int brightEdges = 0;

    void Init(int x, int y, int w, int h, int shadowHeight, int red, int green, int blue, int brightEdges);
    void ReInit(int x, int y, int w, int h, int shadowHeight, int red, int green, int blue, int brightEdges);
    void Calculate(int full);
    void Clear(int full);

    int64_t cellCount() const { return shadow_.cellcount(); }
    bool touched(int tx, int ty) const { return shadow_.touched(tx, ty); }
    size_t memoryused() const override;

  private:
    SLShadow shadow_;
    void addlight(int sign);
};

// ---- Flat entry points ---------------------------------------------------------

void SL_Startup();
CPPTile* SL_CreateTile();
CPPRoomBlock* SL_CreateRoomBlock();
CPPLightSource* SL_CreateLightSource();
CPPLightStripe* SL_CreateLightStripe();
void SL_DeleteObject(SLObject* obj);
void SL_LightSourceRemove(CPPLightSource* light);
void SL_LightStripeRemove(CPPLightStripe* stripe);
int SL_UpdateBuffer();
void SL_SetFrameSkipping(int n);
void SL_InitBuffer(int mapW, int mapH, int lightDiv, int shadowDiv);
void SL_ReInitBuffer(int lightDiv);
void SL_ReInitDaylight(int shadowDiv);
void SL_ComposeBuffer();
int SL_BufferColor(int i, int j);
void SL_SetCamera(int x, int y);
void SL_SetTile(int x, int y, int type);
int SL_GetTileState(int x, int y);
int SL_GetTileLight(int x, int y);
void SL_TileLight(int x, int y);
int SL_TileColor(int i, int j);
void SL_SetTileHeight(int type, int height);
void SL_SetTileShade(int type, int shade);
int SL_GetUpdateEntry(int i);
int SL_AverageLight(int x, int y);
void SL_SetDaylightAngle(int degrees);
void SL_SetDaylightTransparency(int level);
void SL_SetBufferFow(int brightness);

} // namespace fw
