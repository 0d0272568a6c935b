// The lighting wrapper objects and TSmartLighting's type functions.
//
// The wrappers forward to the engine; TSmartLighting keeps the lists and the
// images. The light-buffer image is rewritten only when the engine composed
// a new screen buffer or the camera crossed a tile. Tile images are written
// for the tiles of the engine's update list (every floor tile after
// Initialize and ReInitDaylight), but their pixels are only made for the
// tiles the map drawing asks for, and only the last thousand or so images
// are kept (sltileimages.cpp keeps the rest as due or as grey levels).
#include "world/lighting/smartlighting.h"

#include "base/cellbands.h"
#include "base/reset.h"
#include "world/lighting/slinternal.h"

#include <algorithm>
#include <climits>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace fw {

namespace {
// The buffer image has never been written.
constexpr int startredraw = 1;
} // namespace

reclist<TLightSource> lightsourcelist;
reclist<TLightStripe> lightstripelist;
reclist<TRoomBlock> roomblocklist;
std::unique_ptr<CPPTile> lighttiles[sl::maxTiles][sl::maxTiles];
std::vector<LightImage> lighttileimgs;
LightImage lightbufferimg;
int lightbufferw, lightbufferh;
int lightmapw, lightmaph;
int lighttiledetail;
int lightredraw = startredraw;
int lightcamx, lightcamy;
int lightviewx, lightviewy;

namespace {

// ---- Images --------------------------------------------------------------------

// Where the buffer image is not white, widened by a texel on each side for
// the filter that blends each texel with its neighbours: only there does the
// buffer's multiply change what is under it (white leaves every colour as it
// is). Unknown until the image's pixels are written.
struct Bufferparts {
    bool known = false;
    std::vector<cellrect> texels;
};
Bufferparts bufferparts;

// More parts than this cost more in batches than they save in pixels: the
// buffer is drawn whole.
constexpr size_t maxbufferparts = 16;

// marks[x] = 1 where row[x] is not white, 0 where it is, for x < w; sixteen
// texels at a time, four to a comparison, where the processor can.
void notwhite(const uint32_t* row, int w, uint8_t* marks) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i white = _mm_set1_epi32(-1);
    const __m128i one = _mm_set1_epi8(1);
    const auto iswhite = [&](int at) {
        return _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + at)), white);
    };
    for (; x + 16 <= w; x += 16) {
        // All ones per white texel, narrowed to a byte each.
        const __m128i lo = _mm_packs_epi32(iswhite(x), iswhite(x + 4));
        const __m128i hi = _mm_packs_epi32(iswhite(x + 8), iswhite(x + 12));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(marks + x), _mm_andnot_si128(_mm_packs_epi16(lo, hi), one));
    }
#endif
    for (; x < w; ++x) marks[x] = row[x] != 0xFFFFFFFFu ? 1 : 0;
}

// out[x] = a[x] | b[x] | c[x] for x < n.
void orrows(uint8_t* out, const uint8_t* a, const uint8_t* b, const uint8_t* c, int n) {
    int x = 0;
#if defined(__SSE2__)
    const auto at = [](const uint8_t* p, int k) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k)); };
    for (; x + 16 <= n; x += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_or_si128(_mm_or_si128(at(a, x), at(b, x)), at(c, x)));
#endif
    for (; x < n; ++x) out[x] = uint8_t(a[x] | b[x] | c[x]);
}

void notebufferparts(const Pixmap& pm, int w, int h) {
    // The texels that are not white, each marked with its neighbours in the
    // rows above and below and to either side: a row's marks are the texels
    // not white in it and the rows beside it, spread by one texel either
    // way. This runs at every composition of the buffer, so the rows are
    // made as the bands need them, three rows of marks kept.
    cellbandbuilder bands;
    if (w > 0) {
        // A texel's own row and the rows beside it, each with a cell of
        // nothing either side; rows outside the image mark nothing.
        const size_t stride = size_t(w) + 2;
        std::vector<uint8_t> marks(stride * 5, 0);
        uint8_t* ring[3] = {&marks[0], &marks[stride], &marks[2 * stride]};
        uint8_t* column = &marks[3 * stride];
        uint8_t* shows = &marks[4 * stride];
        const auto rowmarks = [&](int y, uint8_t* into) {
            if (y < h) notwhite(&pm.pixels[size_t(y) * size_t(pm.width)], w, into + 1);
            else std::fill_n(into + 1, w, uint8_t{0});
        };
        rowmarks(0, ring[2]);
        for (int y = 0; y < h; ++y) {
            // Rows y - 1, y and y + 1.
            std::rotate(ring, ring + 1, ring + 3);
            rowmarks(y + 1, ring[2]);
            orrows(column, ring[0], ring[1], ring[2], int(stride));
            orrows(shows, column, column + 1, column + 2, w);
            bands.bytesrow(shows, w);
        }
    }
    bufferparts.texels = bands.finish();
    bufferparts.known = true;
}

LightImage newimage(int w, int h) {
    LightImage img = gfx::createimage(w, h, 1, gfx::FILTERED | gfx::DYNAMIC);
    if (img) img->sethandle(0, 0); // drawn from its top-left corner
    return img;
}

// The tile images made so far, at most this many: about three screens full.
// Images of tiles that went out of view are let go, oldest use first, and
// made again from the engine's levels when the tile comes back.
constexpr size_t maxtileimages = 1024;

// Per entry of lighttileimgs: the engine's version of the image when its
// pixels were written, and the last use.
std::vector<uint32_t> tileimgversion;
std::vector<uint64_t> tileimguse;
size_t tileimgcount;
uint64_t tileimgclock;

void dropallimages() {
    lighttileimgs.assign(size_t(lightmapw) * size_t(lightmaph), nullptr);
    tileimgversion.assign(lighttileimgs.size(), 0);
    tileimguse.assign(lighttileimgs.size(), 0);
    tileimgcount = 0;
}

// Writes the engine's grey levels of tile (x, y) into its image.
void filltileimage(const LightImage& img, int x, int y) {
    Pixmap* pm = img->lock(0);
    if (!pm) return;
    const uint8_t* levels = sl::tileimagepixels(x, y);
    const int m = sl::tileimageside();
    const int n = std::min(m, std::min(pm->width, pm->height));
    for (int j = 0; j < n; ++j) {
        uint32_t* row = &pm->pixels[size_t(j) * size_t(pm->width)];
        for (int i = 0; i < n; ++i) row[i] = levels ? 0xFF000000u | 0x010101u * levels[j * m + i] : 0u;
    }
    img->unlock(0);
}

// Lets the oldest half of the images go.
void dropoldimages() {
    std::vector<std::pair<uint64_t, size_t>> live;
    live.reserve(tileimgcount);
    for (size_t i = 0; i < lighttileimgs.size(); ++i)
        if (lighttileimgs[i]) live.emplace_back(tileimguse[i], i);
    const size_t drop = live.size() - maxtileimages / 2;
    std::nth_element(live.begin(), live.begin() + ptrdiff_t(drop), live.end());
    for (size_t k = 0; k < drop; ++k) lighttileimgs[live[k].second] = nullptr;
    tileimgcount = live.size() - drop;
}

size_t imagebytes(const LightImage& img) {
    const Pixmap* pm = img ? img->pixels(0) : nullptr;
    return pm ? sizeof(gfx::Image) + pm->pixels.capacity() * sizeof(uint32_t) : 0;
}

bool inlightmap(int x, int y) {
    return x >= 0 && y >= 0 && x < lightmapw && y < lightmaph;
}

int shadowimagesize() {
    return 32 / std::max(lighttiledetail, 1);
}

} // namespace

LightImage lighttileimg(int x, int y) {
    if (!inlightmap(x, y)) return nullptr;
    const size_t i = size_t(x) * size_t(lightmaph) + size_t(y);
    if (i >= lighttileimgs.size()) return nullptr;
    const uint32_t version = sl::tileimageversion(x, y);
    if (!lighttileimgs[i]) {
        LightImage img = newimage(shadowimagesize(), shadowimagesize());
        if (!img) return nullptr;
        if (version != 0) filltileimage(img, x, y);
        lighttileimgs[i] = img;
        tileimgversion[i] = version;
        if (++tileimgcount > maxtileimages) {
            tileimguse[i] = ++tileimgclock; // the newest: it stays
            dropoldimages();
        }
    } else if (tileimgversion[i] != version) {
        filltileimage(lighttileimgs[i], x, y);
        tileimgversion[i] = version;
    }
    tileimguse[i] = ++tileimgclock;
    return lighttileimgs[i];
}

const std::vector<cellrect>* lightbufferparts() {
    return bufferparts.known ? &bufferparts.texels : nullptr;
}

size_t lightingmemory() {
    size_t bytes = sl::memoryused();
    lightsourcelist.each([&](TLightSource& l) {
        if (l.CPPObject) bytes += sizeof(l) + l.CPPObject->memoryused();
    });
    lightstripelist.each([&](TLightStripe& s) {
        if (s.CPPObject) bytes += sizeof(s) + s.CPPObject->memoryused();
    });
    roomblocklist.each([&](TRoomBlock& r) {
        if (r.CPPObject) bytes += sizeof(r) + r.CPPObject->memoryused();
    });
    for (auto& col : lighttiles)
        for (auto& t : col)
            if (t) bytes += t->memoryused();
    bytes += lighttileimgs.capacity() * sizeof(LightImage) + tileimgversion.capacity() * sizeof(uint32_t) +
             tileimguse.capacity() * sizeof(uint64_t);
    for (const LightImage& img : lighttileimgs) bytes += imagebytes(img);
    bytes += imagebytes(lightbufferimg);
    return bytes;
}

// ---- Light sources -------------------------------------------------------------

TLightSource::~TLightSource() {
    SL_DeleteObject(CPPObject);
}

int TLightSource::Calculate() {
    if (CPPObject) CPPObject->Calculate();
    return 0;
}

int TLightSource::Move(int x, int y) {
    if (CPPObject) CPPObject->Move(x, y);
    return 0;
}

int TLightSource::SetState(int state) {
    if (CPPObject) CPPObject->SetState(state);
    return 0;
}

int TLightSource::SetRadius(int radius) {
    if (CPPObject) CPPObject->SetRadius(radius);
    return 0;
}

int TLightSource::SetAngle(int angleFrom, int angleTo) {
    if (CPPObject) CPPObject->SetAngle(angleFrom, angleTo);
    return 0;
}

int TLightSource::Color(int red, int green, int blue) {
    if (CPPObject) CPPObject->Color(red, green, blue);
    return 0;
}

int TLightSource::TileCheck(int tileX, int tileY) {
    if (CPPObject) CPPObject->TileCheck(tileX, tileY);
    return 0;
}

int TLightSource::ReUpdate() {
    if (CPPObject) CPPObject->ReUpdate();
    return 0;
}

int TLightSource::RemoveObject() {
    if (!CPPObject) return 0;
    CPPLightSource* obj = CPPObject;
    CPPObject = nullptr;
    SL_LightSourceRemove(obj);
    lightsourcelist.free(this); // may be the last reference: nothing after this
    return 0;
}

// ---- Light stripes -------------------------------------------------------------

TLightStripe::~TLightStripe() {
    SL_DeleteObject(CPPObject);
}

int TLightStripe::Calculate() {
    if (CPPObject) CPPObject->Calculate();
    return 0;
}

int TLightStripe::Reinit(int x, int y, int w, int h, int direction, const LightColour& colour) {
    if (CPPObject) CPPObject->Reinit(x, y, w, h, direction, colour[0], colour[1], colour[2]);
    return 0;
}

int TLightStripe::RemoveObject() {
    if (!CPPObject) return 0;
    CPPLightStripe* obj = CPPObject;
    CPPObject = nullptr;
    SL_LightStripeRemove(obj);
    lightstripelist.free(this);
    return 0;
}

// ---- Room blocks ----------------------------------------------------------------

TRoomBlock::~TRoomBlock() {
    SL_DeleteObject(CPPObject);
}

int TRoomBlock::ReInit(int x, int y, int w, int h, int shadowHeight, const LightColour& colour,
                       int brightEdges, int update) {
    if (!CPPObject) return 0;
    Clear(1, 1);
    CPPObject->Init(x, y, w, h, shadowHeight, colour[0], colour[1], colour[2], brightEdges);
    if (update != 0) TSmartLighting::TilesUpdate();
    return 0;
}

int TRoomBlock::Calculate(int full) {
    if (CPPObject) CPPObject->Calculate(full);
    return 0;
}

int TRoomBlock::Clear(int update, int full) {
    if (!CPPObject) return 0;
    CPPObject->Clear(full);
    if (update != 0) TSmartLighting::TilesUpdate();
    return 0;
}

int TRoomBlock::RemoveObject(int update) {
    if (!CPPObject) return 0;
    Clear(update != 0 ? 1 : 0, 1);
    CPPRoomBlock* obj = CPPObject;
    CPPObject = nullptr;
    SL_DeleteObject(obj);
    roomblocklist.free(this);
    return 0;
}

// ---- TSmartLighting ----------------------------------------------------------------

int TSmartLighting::SetDaylightAngle(int angle) {
    SL_SetDaylightAngle(angle);
    return 0;
}

int TSmartLighting::SetTileHeight(int type, int height) {
    SL_SetTileHeight(type, height);
    return 0;
}

int TSmartLighting::SetTileShade(int type, int shade) {
    SL_SetTileShade(type, shade);
    return 0;
}

int TSmartLighting::SetFrameSkipping(int n) {
    SL_SetFrameSkipping(n);
    return 0;
}

int TSmartLighting::SetDaylightTransparency(int level) {
    SL_SetDaylightTransparency(level);
    return 0;
}

int TSmartLighting::SetBufferFow(int brightness) {
    SL_SetBufferFow(brightness);
    return 0;
}

int TSmartLighting::RemoveAllObjects() {
    lightsourcelist.each([](TLightSource& l) { l.RemoveObject(); });
    lightstripelist.each([](TLightStripe& s) { s.RemoveObject(); });
    roomblocklist.each([](TRoomBlock& r) { r.RemoveObject(0); });
    return 0;
}

std::shared_ptr<TLightSource> TSmartLighting::CreateLightSource(int x, int y, int radius,
                                                                const LightColour& colour, int angleFrom,
                                                                int angleTo) {
    // Start at 0..359 when negative, end at or after the start; the same
    // sums as adding 360 until they hold, without looping.
    int64_t from = angleFrom, to = angleTo;
    if (from < 0) from = ((from % 360) + 360) % 360;
    if (to < from) to += (from - to + 359) / 360 * 360;
    if (to > INT_MAX) {
        const int64_t turns = from / 360 * 360;
        from -= turns;
        to -= turns;
    }
    auto wrapper = std::make_shared<TLightSource>();
    wrapper->CPPObject = SL_CreateLightSource();
    wrapper->CPPObject->Init(x, y, radius, colour[0], colour[1], colour[2], int(from), int(to));
    lightsourcelist.add(wrapper);
    return wrapper;
}

std::shared_ptr<TLightStripe> TSmartLighting::CreateLightStripe(int x, int y, int w, int h, int direction,
                                                                const LightColour& colour) {
    auto wrapper = std::make_shared<TLightStripe>();
    wrapper->CPPObject = SL_CreateLightStripe();
    wrapper->CPPObject->Init(x, y, w, h, direction, colour[0], colour[1], colour[2]);
    lightstripelist.add(wrapper);
    return wrapper;
}

std::shared_ptr<TRoomBlock> TSmartLighting::CreateRoomBlock(int x, int y, int w, int h, int shadowHeight,
                                                            const LightColour& colour, int brightEdges,
                                                            int update) {
    auto wrapper = std::make_shared<TRoomBlock>();
    wrapper->CPPObject = SL_CreateRoomBlock();
    wrapper->CPPObject->Init(x, y, w, h, shadowHeight, colour[0], colour[1], colour[2], brightEdges);
    roomblocklist.add(wrapper);
    if (update != 0) TilesUpdate();
    return wrapper;
}

int TSmartLighting::UpdateLightSources() {
    lightsourcelist.each([](TLightSource& l) { l.ReUpdate(); });
    return 0;
}

int TSmartLighting::CalculateLightSources() {
    lightsourcelist.each([](TLightSource& l) { l.Calculate(); });
    return 0;
}

int TSmartLighting::CalculateLightStripes() {
    lightstripelist.each([](TLightStripe& s) { s.Calculate(); });
    return 0;
}

int TSmartLighting::CalculateRoomBlocks(int full) {
    roomblocklist.each([full](TRoomBlock& r) { r.Calculate(full); });
    return 0;
}

int TSmartLighting::Initialize(int w, int h, int lightDiv, int shadowDiv) {
    // Every image starts blank: none of the last map's is computed while
    // its objects go.
    sl::discardtileimages();
    RemoveAllObjects();
    SL_InitBuffer(w, h, lightDiv, shadowDiv);
    // The engine holds at most 100 x 100 tiles and brings the divisors to
    // the resolutions it supports; the images follow what it took.
    lightmapw = sl::mapW;
    lightmaph = sl::mapH;
    lightbufferw = sl::viewW / sl::lightDiv;
    lightbufferh = sl::viewH / sl::lightDiv;
    lightbufferimg = newimage(lightbufferw, lightbufferh);
    bufferparts.known = false;
    lighttiledetail = sl::shadowDiv;
    dropallimages();
    // Tiles outside this map keep no shadow records from an earlier one.
    for (int x = 0; x < sl::maxTiles; ++x)
        for (int y = 0; y < sl::maxTiles; ++y) {
            const bool inmap = x < lightmapw && y < lightmaph;
            if (inmap && !lighttiles[x][y]) lighttiles[x][y].reset(SL_CreateTile());
            if (lighttiles[x][y]) lighttiles[x][y]->Reset();
        }
    return 0;
}

int TSmartLighting::ReInitBuffer(int lightDiv) {
    roomblocklist.each([](TRoomBlock& r) { r.Clear(0, 0); });
    SL_ReInitBuffer(lightDiv);
    lightbufferw = sl::viewW / sl::lightDiv;
    lightbufferh = sl::viewH / sl::lightDiv;
    lightbufferimg = newimage(lightbufferw, lightbufferh);
    bufferparts.known = false;
    CalculateLightStripes();
    CalculateRoomBlocks(0);
    CalculateLightSources();
    return 0;
}

int TSmartLighting::ReInitDaylight(int shadowDiv) {
    // New blank images at the new size; none of the old ones is computed
    // while the shadows go.
    sl::discardtileimages();
    roomblocklist.each([](TRoomBlock& r) { r.Clear(0, 1); });
    for (int x = 0; x < lightmapw; ++x)
        for (int y = 0; y < lightmaph; ++y)
            if (lighttiles[x][y]) lighttiles[x][y]->Clear();
    SL_ReInitDaylight(shadowDiv);
    lighttiledetail = sl::shadowDiv;
    dropallimages();
    for (int x = 0; x < lightmapw; ++x)
        for (int y = 0; y < lightmaph; ++y)
            if (lighttiles[x][y]) lighttiles[x][y]->Calculate(x, y, SL_GetTileState(x, y));
    CalculateRoomBlocks(1);
    UpdateDaylight();
    return 0;
}

int TSmartLighting::UpdateBuffer() {
    UpdateLightSources();
    lightredraw += SL_UpdateBuffer();
    if (lightredraw != 0) {
        SL_ComposeBuffer();
        if (Pixmap* pm = lightbufferimg ? lightbufferimg->lock(0) : nullptr) {
            // Pixel (x, y) is SL_BufferColor(x, y), opaque.
            const int w = std::min(lightbufferw, pm->width), h = std::min(lightbufferh, pm->height);
            for (int y = 0; y < h; ++y) sl::screenrow(y, w, &pm->pixels[size_t(y) * size_t(pm->width)]);
            notebufferparts(*pm, w, h);
            lightbufferimg->unlock(0);
        }
        lightredraw = 0;
    }
    return 0;
}

void lightbufferorigin(float& x, float& y) {
    x = float(int64_t(lightcamx) - lightviewx - 32);
    y = float(int64_t(lightcamy) - lightviewy - 32);
}

int TSmartLighting::DrawBuffer() {
    float x, y;
    lightbufferorigin(x, y);
    // The image multiplies the colours under it, so it is drawn only where it
    // is not white: on a lit map that is often nothing, and a renderer
    // without a GPU would blend a whole screen of pixels to change none.
    gfx::setblend(gfx::Blend::Shade);
    if (lightbufferimg && (!bufferparts.known || bufferparts.texels.size() > maxbufferparts)) {
        gfx::drawimagerect(lightbufferimg, x, y, float(sl::viewW), float(sl::viewH));
    } else if (lightbufferimg && !bufferparts.texels.empty()) {
        int vx, vy, vw, vh;
        gfx::getviewport(vx, vy, vw, vh);
        const double sx = double(sl::viewW) / lightbufferimg->width(), sy = double(sl::viewH) / lightbufferimg->height();
        for (const cellrect& t : bufferparts.texels) {
            // The part's pixels within the viewport, rounded outwards.
            const int64_t x0 = std::max<int64_t>(int64_t(std::floor(x + t.x0 * sx)), vx);
            const int64_t y0 = std::max<int64_t>(int64_t(std::floor(y + t.y0 * sy)), vy);
            const int64_t x1 = std::min<int64_t>(int64_t(std::ceil(x + t.x1 * sx)), int64_t(vx) + vw);
            const int64_t y1 = std::min<int64_t>(int64_t(std::ceil(y + t.y1 * sy)), int64_t(vy) + vh);
            if (x0 >= x1 || y0 >= y1) continue;
            gfx::setviewport(int(x0), int(y0), int(x1 - x0), int(y1 - y0));
            gfx::drawimagerect(lightbufferimg, x, y, float(sl::viewW), float(sl::viewH));
        }
        gfx::setviewport(vx, vy, vw, vh);
    }
    gfx::setblend(gfx::Blend::Alpha);
    return 0;
}

int TSmartLighting::SetCamera(int x, int y) {
    const int tx = x / 32, ty = y / 32;
    lightviewx = x;
    lightviewy = y;
    if (tx != lightcamx / 32) {
        lightcamx = tx * 32;
        lightredraw = 1;
    }
    if (ty != lightcamy / 32) {
        lightcamy = ty * 32;
        lightredraw = 1;
    }
    SL_SetCamera(lightcamx, lightcamy);
    return 0;
}

int TSmartLighting::SetTile(int x, int y, int type) {
    if (!inlightmap(x, y)) return 0;
    SL_SetTile(x, y, type);
    if (lighttiles[x][y]) lighttiles[x][y]->Calculate(x, y, type);
    return 0;
}

// A floor tile's image is written by telling the engine it is due; its
// pixels are made when the map drawing asks for the image.
int TSmartLighting::UpdateDaylight() {
    for (int x = 0; x < lightmapw; ++x)
        for (int y = 0; y < lightmaph; ++y)
            if (SL_GetTileState(x, y) < 1) sl::writetileimage(x, y);
    return 0;
}

int TSmartLighting::SetTileUpdate(int x, int y, int type) {
    if (!inlightmap(x, y) || SL_GetTileState(x, y) == type) return 0;
    SL_SetTile(x, y, type);
    if (lighttiles[x][y]) lighttiles[x][y]->Calculate(x, y, type);
    TilesUpdate();
    if (SL_GetTileLight(x, y) > 0) lightsourcelist.each([x, y](TLightSource& l) { l.TileCheck(x, y); });
    return 0;
}

int TSmartLighting::TilesUpdate() {
    const int count = SL_GetUpdateEntry(0);
    for (int k = 1; k <= count; ++k) {
        const int x = SL_GetUpdateEntry(2 * k - 1), y = SL_GetUpdateEntry(2 * k);
        if (SL_GetTileState(x, y) < 1) sl::writetileimage(x, y);
    }
    return 0;
}

void resetsmartlighting() {
    // The objects take their contributions out of the engine as they go.
    TSmartLighting::RemoveAllObjects();
    lightsourcelist.freeall();
    lightstripelist.freeall();
    roomblocklist.freeall();
    clearvalues(lighttiles, lighttileimgs, lightbufferimg, lightbufferw, lightbufferh, lightmapw, lightmaph);
    clearvalues(tileimgversion, tileimguse, tileimgcount, tileimgclock);
    clearvalues(lighttiledetail, lightcamx, lightcamy, lightviewx, lightviewy, bufferparts);
    lightredraw = startredraw;
}
const resetat registeredsmartlighting(resetstage::lights, resetsmartlighting);

} // namespace fw
