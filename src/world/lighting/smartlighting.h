// The lighting wrapper objects: the rest of the program's only way into the
// tile-lighting engine (slengine.h).
//
// TLightSource, TLightStripe and TRoomBlock each hold one engine object and
// forward to it; a wrapper whose engine object is gone ignores every call.
// TSmartLighting creates the wrappers and keeps them in three lists, owns the
// per-map images (one daylight shadow image per tile and the light-buffer
// image for the view), pushes tile changes and camera moves into the engine
// and draws the buffer image with a multiplying blend.
//
// Owners (entities, particles, players) keep a shared reference to their
// wrapper and call RemoveObject when they go; the lists hold one too, so a
// wrapper stays listed until RemoveObject.
//
// Units: light sources take map pixels; stripes, room blocks and tiles take
// tile coordinates; shadow heights are pixels; angles degrees.
//
// Map inputs: the map code passes everything the lighting needs: the map
// size to Initialize, each tile's type (0 floor, 1 wall, 2 obstacle) to
// SetTile or SetTileUpdate, the camera to SetCamera. Nothing here reads the
// map's globals.
#pragma once

#include "base/cellbands.h"
#include "base/reclist.h"
#include "platform/gfx.h"
#include "world/lighting/slengine.h"

#include <array>
#include <memory>
#include <vector>

namespace fw {

// Red, green, blue, 0 to 255 each.
using LightColour = std::array<int, 3>;

// An image the lighting writes pixel by pixel every time it changes: one
// frame, filtered and dynamic.
using LightImage = gfx::ImageRef;

class TLightSource {
  public:
    CPPLightSource* CPPObject = nullptr;

    TLightSource() = default;
    TLightSource(const TLightSource&) = delete;
    TLightSource& operator=(const TLightSource&) = delete;
    ~TLightSource();

    int Calculate();
    int Move(int x, int y); // ignored unless both are > 0
    int SetState(int state);
    int SetRadius(int radius); // 15 to 299 accepted
    int SetAngle(int angleFrom, int angleTo);
    int Color(int red, int green, int blue);
    int TileCheck(int tileX, int tileY);
    int ReUpdate();
    int RemoveObject();
};

class TLightStripe {
  public:
    CPPLightStripe* CPPObject = nullptr;

    TLightStripe() = default;
    TLightStripe(const TLightStripe&) = delete;
    TLightStripe& operator=(const TLightStripe&) = delete;
    ~TLightStripe();

    int Calculate();
    int Reinit(int x, int y, int w, int h, int direction, const LightColour& colour);
    int RemoveObject();
};

class TRoomBlock {
  public:
    CPPRoomBlock* CPPObject = nullptr;

    TRoomBlock() = default;
    TRoomBlock(const TRoomBlock&) = delete;
    TRoomBlock& operator=(const TRoomBlock&) = delete;
    ~TRoomBlock();

    int ReInit(int x, int y, int w, int h, int shadowHeight, const LightColour& colour, int brightEdges,
               int update);
    int Calculate(int full);
    int Clear(int update, int full);
    int RemoveObject(int update);
};

// Type functions only; the state is the module's globals below.
struct TSmartLighting {
    static int SetDaylightAngle(int angle);
    static int SetTileHeight(int type, int height);
    static int SetTileShade(int type, int shade);
    static int SetFrameSkipping(int n);
    static int SetDaylightTransparency(int level);
    static int SetBufferFow(int brightness);
    static int RemoveAllObjects();
    static std::shared_ptr<TLightSource>
    CreateLightSource(int x, int y, int radius, const LightColour& colour, int angleFrom, int angleTo);
    static std::shared_ptr<TLightStripe> CreateLightStripe(int x, int y, int w, int h, int direction,
                                                           const LightColour& colour);
    static std::shared_ptr<TRoomBlock> CreateRoomBlock(int x, int y, int w, int h, int shadowHeight,
                                                       const LightColour& colour, int brightEdges,
                                                       int update);
    static int UpdateLightSources();
    static int CalculateLightSources();
    static int CalculateLightStripes();
    static int CalculateRoomBlocks(int full);
    static int Initialize(int w, int h, int lightDiv, int shadowDiv);
    static int ReInitBuffer(int lightDiv);
    static int ReInitDaylight(int shadowDiv);
    static int UpdateBuffer();
    static int DrawBuffer();
    static int SetCamera(int x, int y);
    static int SetTile(int x, int y, int type);
    static int UpdateDaylight();
    static int SetTileUpdate(int x, int y, int type);
    static int TilesUpdate();
};

extern reclist<TLightSource> lightsourcelist;
extern reclist<TLightStripe> lightstripelist;
extern reclist<TRoomBlock> roomblocklist;
// One tile object per tile, made by Initialize and kept for the rest of the run.
extern std::unique_ptr<CPPTile> lighttiles[sl::maxTiles][sl::maxTiles];
// The daylight shadow images made so far, [x * lightmaph + y], (32 /
// lighttiledetail) px square; null for the tiles not drawn lately. Ask
// lighttileimg for a tile's image: it makes the missing ones.
extern std::vector<LightImage> lighttileimgs;
extern LightImage lightbufferimg; // lightbufferw x lightbufferh
extern int lightbufferw, lightbufferh;
extern int lightmapw, lightmaph;
extern int lighttiledetail; // pixels per shadow sub-cell; 1 right after SL_Startup at start-up
extern int lightredraw;     // 1 when the buffer image must be rewritten
extern int lightcamx, lightcamy;
extern int lightviewx, lightviewy;
// No objects, tiles or images and the start values above; the engine's own
// state is resetengine's.
void resetsmartlighting();

// Where DrawBuffer puts the top-left corner of the buffer image on the
// 640 x 480 area: one tile up and left of the camera's tile.
void lightbufferorigin(float& x, float& y);
// The daylight shadow image of tile (x, y), null outside the light map. It
// shows what the tile's last write gave (blank before the first), and stays
// valid while the caller holds it; ask again each frame, since images of
// tiles out of view are let go.
LightImage lighttileimg(int x, int y);
// Bytes held by the engine, its objects and the lighting images.
size_t lightingmemory();
// The rectangles of the buffer image's texels that DrawBuffer draws: the
// texels that are not white and their neighbours. Null until the image's
// pixels are written after Initialize or ReInitBuffer.
const std::vector<cellrect>* lightbufferparts();

} // namespace fw
