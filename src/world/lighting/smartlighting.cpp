// The lighting wrapper objects and TSmartLighting's type functions.
//
// The wrappers forward to the engine; TSmartLighting keeps the lists and the
// images. The light-buffer image is rewritten only when the engine composed
// a new screen buffer or the camera crossed a tile; tile images only for the
// tiles of the engine's update list, except after Initialize and
// ReInitDaylight.
#include "world/lighting/smartlighting.h"

#include "base/reset.h"

#include <algorithm>
#include <climits>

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

LightImage newimage(int w, int h) {
    LightImage img = gfx::createimage(w, h, 1, gfx::FILTERED | gfx::DYNAMIC);
    if (img) img->sethandle(0, 0); // drawn from its top-left corner
    return img;
}

// Rewrites the shadow image of tile (x, y) from the engine's last tile image.
void writetileimage(int x, int y) {
    LightImage img = lighttileimg(x, y);
    Pixmap* pm = img ? img->lock(0) : nullptr;
    if (!pm) return;
    const int n = std::min(32 / std::max(lighttiledetail, 1), std::min(pm->width, pm->height));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) pm->set(i, j, 0xFF000000u | uint32_t(SL_TileColor(i, j)));
    img->unlock(0);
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
    size_t i = size_t(x) * size_t(lightmaph) + size_t(y);
    return i < lighttileimgs.size() ? lighttileimgs[i] : nullptr;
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
    bytes += lighttileimgs.capacity() * sizeof(LightImage);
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
    RemoveAllObjects();
    SL_InitBuffer(w, h, lightDiv, shadowDiv);
    // The engine holds at most 100 x 100 tiles and brings the divisors to
    // the resolutions it supports; the images follow what it took.
    lightmapw = sl::mapW;
    lightmaph = sl::mapH;
    lightbufferw = sl::viewW / sl::lightDiv;
    lightbufferh = sl::viewH / sl::lightDiv;
    lightbufferimg = newimage(lightbufferw, lightbufferh);
    // New blank images; those of the last map serve again when their size
    // fits, cleared, which spares ten thousand allocations per map load.
    std::vector<LightImage> old;
    old.swap(lighttileimgs);
    lighttileimgs.assign(size_t(lightmapw) * size_t(lightmaph), nullptr);
    lighttiledetail = sl::shadowDiv;
    size_t reuse = 0;
    // Tiles outside this map keep no shadow records from an earlier one.
    for (int x = 0; x < sl::maxTiles; ++x)
        for (int y = 0; y < sl::maxTiles; ++y) {
            const bool inmap = x < lightmapw && y < lightmaph;
            if (inmap && !lighttiles[x][y]) lighttiles[x][y].reset(SL_CreateTile());
            if (lighttiles[x][y]) lighttiles[x][y]->Reset();
            if (!inmap) continue;
            LightImage img = reuse < old.size() ? std::move(old[reuse++]) : nullptr;
            Pixmap* pm = img && img->width() == shadowimagesize() && img->height() == shadowimagesize()
                             ? img->lock(0)
                             : nullptr;
            if (pm) {
                std::fill(pm->pixels.begin(), pm->pixels.end(), 0u);
                img->unlock(0);
            } else {
                img = newimage(shadowimagesize(), shadowimagesize());
            }
            lighttileimgs[size_t(x) * size_t(lightmaph) + size_t(y)] = std::move(img);
        }
    return 0;
}

int TSmartLighting::ReInitBuffer(int lightDiv) {
    roomblocklist.each([](TRoomBlock& r) { r.Clear(0, 0); });
    SL_ReInitBuffer(lightDiv);
    lightbufferw = sl::viewW / sl::lightDiv;
    lightbufferh = sl::viewH / sl::lightDiv;
    lightbufferimg = newimage(lightbufferw, lightbufferh);
    CalculateLightStripes();
    CalculateRoomBlocks(0);
    CalculateLightSources();
    return 0;
}

int TSmartLighting::ReInitDaylight(int shadowDiv) {
    roomblocklist.each([](TRoomBlock& r) { r.Clear(0, 1); });
    for (int x = 0; x < lightmapw; ++x)
        for (int y = 0; y < lightmaph; ++y)
            if (lighttiles[x][y]) lighttiles[x][y]->Clear();
    SL_ReInitDaylight(shadowDiv);
    lighttiledetail = sl::shadowDiv;
    for (int x = 0; x < lightmapw; ++x)
        for (int y = 0; y < lightmaph; ++y)
            lighttileimgs[size_t(x) * size_t(lightmaph) + size_t(y)] =
                newimage(shadowimagesize(), shadowimagesize());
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
            for (int x = 0; x < lightbufferw; ++x)
                for (int y = 0; y < lightbufferh; ++y)
                    pm->set(x, y, 0xFF000000u | uint32_t(SL_BufferColor(x, y)));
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
    // The image multiplies the colours under it.
    gfx::setblend(gfx::Blend::Shade);
    if (lightbufferimg) gfx::drawimagerect(lightbufferimg, x, y, float(sl::viewW), float(sl::viewH));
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

int TSmartLighting::UpdateDaylight() {
    for (int x = 0; x < lightmapw; ++x)
        for (int y = 0; y < lightmaph; ++y)
            if (SL_GetTileState(x, y) < 1) {
                SL_TileLight(x, y);
                writetileimage(x, y);
            }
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
        SL_TileLight(x, y);
        if (SL_GetTileState(x, y) < 1) writetileimage(x, y);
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
    clearvalues(lighttiledetail, lightcamx, lightcamy, lightviewx, lightviewy);
    lightredraw = startredraw;
}

} // namespace fw
