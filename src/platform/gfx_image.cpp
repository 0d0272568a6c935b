// Images and the texture pages (atlases) their frames live in.
//
// An image owns a CPU copy of every frame; the GPU copy is a slot in a page,
// made or refreshed by prepare() when the frame is drawn. A slot remembers
// the renderer generation it was made under, so a slot from before a window
// was closed is simply made again. Small frames share pages in shelves;
// frames larger than a quarter page get a texture of their own. Every slot
// carries a one-pixel border that repeats the frame's edge, so filtering at
// the edge of a frame never picks up a neighbour, and so triangles of one
// frame read nothing of another: pixels can go up into a page while a batch
// of other frames of that page waits, and only a frame queued in the open
// batch needs it drawn first.
#include "platform/gfx_internal.h"

#include <algorithm>

namespace fw::gfx {

namespace {

constexpr int pagesize = 1024;
constexpr int largeframe = pagesize / 4;
// The white patch of an atlas page: a square in its bottom-left corner. Shapes
// read its centre, two pixels from every edge, so that neither filtering nor
// rounding of the texture coordinates reaches a neighbour.
constexpr int patchside = 4;
// A frame goes up to the GPU in bands of about this many pixels, so that a
// large picture never needs a second full copy of itself on its way.
constexpr int uploadband = 1 << 16;
// The most bytes of pixels that wait to go up with a frame's batches.
constexpr size_t maxwaitingupload = size_t(8) << 20;

// No image, however many frames it has, holds more than the largest picture
// the loaders accept: sizes may come from outside (scripts, maps, peers).
bool sizeok(int w, int h, int frames) {
    return frames >= 1 && picturesizeok(w, h) && int64_t(w) * h * frames <= maxpicturepixels;
}

void applymask(Pixmap& pm) {
    int r, g, b;
    getmaskcolor(r, g, b);
    uint32_t key = uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
    for (uint32_t& p : pm.pixels)
        if ((p & 0xFFFFFFu) == key) p = 0;
}

// Cuts the frames out of a picture. `own`, when given, is the same picture
// handed over: a single frame that covers all of it takes its pixels.
ImageRef fromcells(const Pixmap& pm, int cellw, int cellh, int first, int count, int flags, Pixmap* own) {
    if (pm.empty() || cellw < 1 || cellh < 1 || first < 0 || count < 1) return nullptr;
    if (pm.pixels.size() != size_t(pm.width) * size_t(pm.height)) return nullptr;
    int cols = pm.width / cellw, rows = pm.height / cellh;
    if (int64_t(first) + count > int64_t(cols) * rows) return nullptr;
    if (!sizeok(cellw, cellh, count)) return nullptr;
    if (own && count == 1 && cellw == pm.width && cellh == pm.height) {
        auto img = std::make_shared<Image>(std::move(*own), flags);
        if (flags & MASKED) applymask(*img->lock(0));
        img->unlock(0);
        return img;
    }
    auto img = std::make_shared<Image>(cellw, cellh, count, flags);
    for (int i = 0; i < count; ++i) {
        Pixmap* dst = img->lock(i);
        int cx = (first + i) % cols * cellw, cy = (first + i) / cols * cellh;
        for (int y = 0; y < cellh; ++y)
            std::copy_n(&pm.pixels[size_t(cy + y) * size_t(pm.width) + size_t(cx)], cellw,
                        &dst->pixels[size_t(y) * size_t(cellw)]);
        if (flags & MASKED) applymask(*dst);
        img->unlock(i);
    }
    return img;
}

} // namespace

// ---- Image ----------------------------------------------------------------------

Image::Image(int w, int h, int frames, int flags)
    : width_(std::max(w, 1)), height_(std::max(h, 1)), flags_(flags), frames_(size_t(std::max(frames, 1))) {
    for (Frame& f : frames_) f.pixels = Pixmap(width_, height_, 0);
    if (getautomidhandle()) midhandle();
}

Image::Image(Pixmap&& picture, int flags)
    : width_(std::max(picture.width, 1)), height_(std::max(picture.height, 1)), flags_(flags), frames_(1) {
    frames_[0].pixels = std::move(picture);
    if (getautomidhandle()) midhandle();
}

Image::~Image() {
    for (Frame& f : frames_) {
        detail::releaseslot(f.slot, width_ + 2);
        detail::releaseslot(f.exact, width_ + 2);
    }
}

Pixmap* Image::lock(int frame) {
    Frame* f = this->frame(frame);
    if (!f) return nullptr;
    f->slot.dirty = true;
    f->exact.dirty = true;
    return &f->pixels;
}

void Image::unlock(int frame) {
    // Locking already marked the frame; it goes up at its next draw, so that
    // many writes between draws cost one upload.
    if (Frame* f = this->frame(frame)) f->slot.dirty = f->exact.dirty = true;
}

const Pixmap* Image::pixels(int frame) const {
    return frame >= 0 && frame < frames() ? &frames_[size_t(frame)].pixels : nullptr;
}

ImageRef createimage(int w, int h, int frames, int flags) {
    if (!sizeok(w, h, frames)) return nullptr;
    return std::make_shared<Image>(w, h, frames, flags);
}

ImageRef loadimage(const Pixmap& pm, int flags) {
    return fromcells(pm, pm.width, pm.height, 0, 1, flags, nullptr);
}

ImageRef loadimage(Pixmap&& pm, int flags) {
    return fromcells(pm, pm.width, pm.height, 0, 1, flags, &pm);
}

ImageRef loadanimimage(const Pixmap& pm, int cellw, int cellh, int first, int count, int flags) {
    return fromcells(pm, cellw, cellh, first, count, flags, nullptr);
}

ImageRef loadanimimage(Pixmap&& pm, int cellw, int cellh, int first, int count, int flags) {
    return fromcells(pm, cellw, cellh, first, count, flags, &pm);
}

// ---- Pages ----------------------------------------------------------------------

namespace detail {

bool Page::alloc(int fw, int fh, int& x, int& y) {
    // The lowest shelf that fits without wasting more than its own height.
    Shelf* best = nullptr;
    size_t bestspan = 0;
    for (Shelf& sh : shelves) {
        if (sh.h < fh || sh.h > 2 * fh || (best && sh.h >= best->h)) continue;
        for (size_t i = 0; i < sh.free.size(); ++i)
            if (sh.free[i].w >= fw) {
                best = &sh;
                bestspan = i;
                break;
            }
    }
    if (!best) {
        if (nexty + fh > shelfrows || fw > w) return false;
        shelves.push_back({nexty, fh, {{0, w}}});
        nexty += fh;
        best = &shelves.back();
        bestspan = 0;
    }
    Span& sp = best->free[bestspan];
    x = sp.x;
    y = best->y;
    sp.x += fw;
    sp.w -= fw;
    if (sp.w == 0) best->free.erase(best->free.begin() + long(bestspan));
    ++used;
    return true;
}

void Page::release(int x, int y, int fw) {
    auto sh = std::find_if(shelves.begin(), shelves.end(), [y](const Shelf& s) { return s.y == y; });
    if (sh == shelves.end()) return;
    auto at =
        std::lower_bound(sh->free.begin(), sh->free.end(), x, [](const Span& s, int v) { return s.x < v; });
    at = sh->free.insert(at, {x, fw});
    // Merge with the following span, then with the one before.
    if (at + 1 != sh->free.end() && at->x + at->w == (at + 1)->x) {
        at->w += (at + 1)->w;
        sh->free.erase(at + 1);
    }
    if (at != sh->free.begin() && (at - 1)->x + (at - 1)->w == at->x) {
        (at - 1)->w += at->w;
        sh->free.erase(at);
    }
    --used;
    // Empty shelves at the bottom give their rows back.
    while (!shelves.empty() && shelves.back().free.size() == 1 && shelves.back().free[0].w == w) {
        nexty = shelves.back().y;
        shelves.pop_back();
    }
}

} // namespace detail

bool opaqueframe(const ImageRef& img, int frame) {
    Image::Frame* f = img ? img->frame(frame) : nullptr;
    if (!f) return false;
    // An upload notes it, and a frame stays clean until its pixels change.
    if (!f->slot.dirty) return f->slot.opaque;
    if (!f->exact.dirty) return f->exact.opaque;
    for (uint32_t p : f->pixels.pixels)
        if (p < 0xFF000000u) return false;
    return true;
}

namespace detail {

namespace {

int newpage(int w, int h, bool filtered, bool single) {
    State& s = st();
    auto p = std::make_unique<Page>();
    p->texture = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!p->texture) return -1;
    SDL_SetTextureScaleMode(p->texture, filtered ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    p->w = w;
    p->h = h;
    p->shelfrows = h;
    p->filtered = filtered;
    p->single = single;
    if (!single && w >= patchside && h > patchside) {
        uint32_t white[patchside * patchside];
        std::fill(std::begin(white), std::end(white), 0xFFFFFFFFu);
        SDL_Rect r{0, h - patchside, patchside, patchside};
        p->patch = SDL_UpdateTexture(p->texture, &r, white, patchside * 4) == 0;
        if (p->patch) p->shelfrows = h - patchside;
        p->patchu = float(patchside / 2) / float(w);
        p->patchv = float(h - patchside / 2) / float(h);
    }
    for (size_t i = 0; i < s.pages.size(); ++i)
        if (!s.pages[i]) {
            s.pages[i] = std::move(p);
            return int(i);
        }
    s.pages.push_back(std::move(p));
    return int(s.pages.size() - 1);
}

bool allocslot(Image::Slot& slot, int pw, int ph, bool filtered) {
    State& s = st();
    int limit = s.maxtexture > 0 ? s.maxtexture : 16384;
    if (pw > limit || ph > limit) return false;
    int x = 0, y = 0;
    if (pw > largeframe || ph > largeframe) {
        int id = newpage(pw, ph, filtered, true);
        if (id < 0) return false;
        s.pages[size_t(id)]->alloc(pw, ph, x, y);
        slot.page = id;
        slot.x = x;
        slot.y = y;
        return true;
    }
    for (size_t i = 0; i < s.pages.size(); ++i) {
        Page* p = s.pages[i].get();
        if (p && !p->single && p->filtered == filtered && p->alloc(pw, ph, x, y)) {
            slot.page = int(i);
            slot.x = x;
            slot.y = y;
            return true;
        }
    }
    int side = std::min(pagesize, limit);
    int id = newpage(side, side, filtered, false);
    if (id < 0 || !s.pages[size_t(id)]->alloc(pw, ph, x, y)) return false;
    slot.page = id;
    slot.x = x;
    slot.y = y;
    return true;
}

// Triangles of this frame queued in the open batch must be drawn with the
// old pixels before new ones go up.
void flushifqueued(const Page& page, const Image::Slot& slot) {
    State& s = st();
    if (slot.batch == s.batchid && s.batchtexture == page.texture) flush();
}

void upload(Page& page, Image::Slot& slot, const Pixmap& pm) {
    State& s = st();
    const int pw = pm.width + 2, ph = pm.height + 2;
    // A frame whose space no batch of the waiting frame has read yet (nor
    // that of a frame given back on its page) goes up with that frame's
    // batches, so that the held picture stays as it was drawn until then;
    // past a bound of waiting pixels, at once.
    const size_t bytes = size_t(pw) * size_t(ph) * 4;
    const bool later = s.deferring && slot.batch < s.framebatch && page.freedbatch < s.framebatch &&
                       s.uploadbytes + bytes <= maxwaitingupload;
    if (!later) {
        drawpending(true);
        flushifqueued(page, slot);
    }
    uint32_t alphas = 0xFF000000u;
    const int bandrows = std::clamp(uploadband / pw, 1, ph);
    std::vector<uint32_t> buf(size_t(pw) * size_t(bandrows));
    for (int top = 0; top < ph; top += bandrows) {
        const int rows = std::min(bandrows, ph - top);
        if (later) buf.assign(size_t(pw) * size_t(rows), 0);
        for (int y = 0; y < rows; ++y) {
            // The border repeats the frame's edge rows and columns.
            const int sy = std::clamp(top + y - 1, 0, pm.height - 1);
            const uint32_t* src = &pm.pixels[size_t(sy) * size_t(pm.width)];
            uint32_t* out = &buf[size_t(y) * size_t(pw)];
            for (int x = 0; x < pw; ++x) {
                uint32_t p = src[std::clamp(x - 1, 0, pm.width - 1)];
                alphas &= p;
                if (s.premultiplied) {
                    uint32_t a = p >> 24;
                    auto mul = [a](uint32_t c) { return (c * a + 127) / 255; };
                    p = a << 24 | mul(p >> 16 & 0xFF) << 16 | mul(p >> 8 & 0xFF) << 8 | mul(p & 0xFF);
                }
                out[x] = p;
            }
        }
        SDL_Rect r{slot.x, slot.y + top, pw, rows};
        if (later)
            s.uploads.push_back({page.texture, r, std::move(buf)});
        else
            SDL_UpdateTexture(page.texture, &r, buf.data(), pw * 4);
    }
    if (later) s.uploadbytes += bytes;
    slot.opaque = alphas == 0xFF000000u;
}

} // namespace

bool prepareslot(const Image::Frame& f, Image::Slot& slot, int w, int h, bool filtered, SDL_Texture*& tex,
                 float& u0, float& v0, float& u1, float& v1) {
    State& s = st();
    if (!s.renderer || f.pixels.width != w || f.pixels.height != h) return false;
    if (slot.page < 0 || slot.generation != s.generation) {
        // Space that was free: nothing queued reads it (see releaseslot).
        slot = Image::Slot{};
        if (!allocslot(slot, w + 2, h + 2, filtered)) {
            slot.page = -1;
            return false;
        }
        slot.generation = s.generation;
        const Page& page = *s.pages[size_t(slot.page)];
        slot.u0 = float(slot.x + 1) / float(page.w);
        slot.v0 = float(slot.y + 1) / float(page.h);
        slot.u1 = float(slot.x + 1 + w) / float(page.w);
        slot.v1 = float(slot.y + 1 + h) / float(page.h);
    }
    Page& page = *s.pages[size_t(slot.page)];
    if (slot.dirty) {
        upload(page, slot, f.pixels);
        slot.dirty = false;
    }
    useslot(page, slot, tex, u0, v0, u1, v1);
    return true;
}

void releaseslot(Image::Slot& slot, int pw) {
    State& s = st();
    if (slot.page < 0 || slot.generation != s.generation || size_t(slot.page) >= s.pages.size()) {
        slot.page = -1;
        return;
    }
    auto& page = s.pages[size_t(slot.page)];
    if (page) {
        // Triangles of the frame still queued are drawn before its space can
        // go to another frame.
        flushifqueued(*page, slot);
        page->freedbatch = std::max(page->freedbatch, slot.batch);
        page->release(slot.x, slot.y, pw);
        if (page->used == 0) {
            // Triangles queued on this texture are drawn before it goes.
            drawpending(true);
            if (s.batchtexture == page->texture) flush();
            if (s.batchtexture == page->texture) s.batchtexture = nullptr;
            if (s.patchtexture == page->texture) s.patchtexture = nullptr;
            SDL_DestroyTexture(page->texture);
            page.reset();
        }
    }
    slot.page = -1;
}

void droppages() {
    State& s = st();
    drawpending(true);
    for (auto& p : s.pages)
        if (p && p->texture) SDL_DestroyTexture(p->texture);
    s.pages.clear();
    s.patchtexture = nullptr;
}

void whitespot(SDL_Texture*& texture, float& u, float& v) {
    State& s = st();
    if (s.patchtexture && s.patchtexture == s.batchtexture) {
        texture = s.patchtexture;
        u = s.patchu;
        v = s.patchv;
        return;
    }
    texture = s.white;
    u = v = 0.5f;
}

} // namespace detail

} // namespace fw::gfx
