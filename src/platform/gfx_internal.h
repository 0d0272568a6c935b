// What the drawing layer's source files share: the window, the renderer, the
// drawing state, the texture pages and the vertex batch. Only gfx*.cpp
// include this; it is the one place where the drawing layer meets SDL.
#pragma once

#include "platform/gfx.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace fw::gfx::detail {

// A texture that holds frames of many images side by side (an atlas page) or
// one large frame alone. Space is handed out in shelves: rows of a fixed
// height whose free spans are kept sorted and merged when given back. An
// atlas page keeps a white patch in its bottom rows, out of the shelves'
// reach, so that shapes can be drawn from the page in use and join its batch.
struct Page {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    int shelfrows = 0; // rows the shelves may use: all but the white patch's
    bool filtered = false;
    bool single = false; // holds one large frame, freed with it
    bool patch = false;  // has the white patch
    float patchu = 0, patchv = 0; // the texture coordinates shapes read it at
    int used = 0;        // number of slots handed out
    uint64_t freedbatch = 0; // the last batch that read a slot since given back
    struct Span {
        int x, w;
    };
    struct Shelf {
        int y, h;
        std::vector<Span> free;
    };
    std::vector<Shelf> shelves;
    int nexty = 0;

    bool alloc(int fw, int fh, int& x, int& y);
    void release(int x, int y, int fw);
};

// The open batch's vertices: an array that grows and is written in place,
// so that a quad costs its six vertices and nothing more.
class Vertexrun {
  public:
    bool empty() const { return count_ == 0; }
    size_t size() const { return count_; }
    void clear() { count_ = 0; }
    const SDL_Vertex* begin() const { return store_.data(); }
    const SDL_Vertex* end() const { return store_.data() + count_; }
    const SDL_Vertex* data() const { return store_.data(); }
    // Room for n more vertices at the end, to be written.
    SDL_Vertex* add(size_t n) {
        if (count_ + n > store_.size()) store_.resize(std::max(2 * store_.size(), count_ + n + 1024));
        SDL_Vertex* at = store_.data() + count_;
        count_ += n;
        return at;
    }

  private:
    std::vector<SDL_Vertex> store_; // its size is the capacity
    size_t count_ = 0;
};

struct State {
    // Window
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* target = nullptr;
    SDL_Texture* white = nullptr;
    int width = 0, height = 0;
    bool fullscreen = false;
    int driverkind = 0;
    bool videoinit = false;
    // The process is ending (set by a handler that initvideo registers):
    // nothing reads the target any more, and the driver may be half gone.
    bool exitwatched = false, exiting = false;
    bool cursorshown = true;
    std::string error;
    std::string imageerror; // why the last image load from a file gave null
    uint32_t generation = 1; // bumped whenever a renderer goes away
    int maxtexture = 0;      // 0 means no limit known
    // Custom blend modes work: textures hold premultiplied colours and every
    // mode blends exactly. Without them, straight colours and SDL's own modes.
    bool premultiplied = false;
    SDL_BlendMode blendalpha = SDL_BLENDMODE_BLEND;
    SDL_BlendMode blendlight = SDL_BLENDMODE_ADD;
    SDL_BlendMode blendshade = SDL_BLENDMODE_MOD;

    // Drawing state
    int r = 255, g = 255, b = 255;
    float alpha = 1;
    Blend blend = Blend::Mask;
    float rotation = 0, rcos = 1, rsin = 0;
    // The cosines and sines of rotations set before, by the rotation's bits
    // (a NaN's key, never looked up, marks an empty entry): most pictures
    // keep their rotation from frame to frame, and a sine costs more than
    // the rest of a picture's set-up.
    std::array<Turn, 1024> turns;
    float sx = 1, sy = 1;
    float linewidth = 1;
    float originx = 0, originy = 0;
    int vpx = 0, vpy = 0, vpw = 0, vph = 0;
    bool vpempty = false; // nothing of the viewport lies in the window
    int clsr = 0, clsg = 0, clsb = 0;
    FontRef font;
    int maskr = 0, maskg = 0, maskb = 0;
    bool automidhandle = false;

    // Texture pages by index; null entries are free for reuse.
    std::vector<std::unique_ptr<Page>> pages;

    // The viewport inside the window: what is queued now is kept inside it.
    SDL_Rect clip{0, 0, 0, 0};

    // Vertices waiting for one SDL_RenderGeometry call: all share a texture
    // and a blend mode. `batchid` names the open batch and grows with every
    // flush, so a frame's slot can tell whether it is queued in it.
    Vertexrun batch;
    SDL_Texture* batchtexture = nullptr;
    SDL_BlendMode batchblend = SDL_BLENDMODE_NONE;
    uint64_t batchid = 1;
    // Triangles are kept inside their clip rectangle on the processor where
    // they can be (inside already, or an upright rectangle cut to it), so
    // that one batch carries shapes of many clip rectangles and is drawn
    // under the whole target. The others need the renderer's clip: the open
    // batch then holds `batchclip` (while `batchclipped`), and its cut
    // triangles all lie within `batchbounds` (x0, y0, x1, y1), which must lie
    // inside that clip.
    bool batchclipped = false;
    SDL_Rect batchclip{0, 0, 0, 0};
    float batchbounds[4] = {HUGE_VALF, HUGE_VALF, -HUGE_VALF, -HUGE_VALF};
    // The last atlas page prepared for drawing and the texture coordinates
    // of its white patch; null when there is none.
    SDL_Texture* patchtexture = nullptr;
    float patchu = 0, patchv = 0;
    // The clip rectangle the renderer was last given for a batch, while
    // `sdlclipset`: batches carry their clip and set it as they are drawn.
    SDL_Rect sdlclip{0, 0, 0, 0};
    bool sdlclipset = false;

    // A frame's batches wait for flip (`deferring`): when they are exactly
    // the batches that made the picture the target holds (`held`, valid
    // while `heldvalid`: no texture has changed since it was drawn), and
    // that picture does not depend on what was below it (its first shape
    // covers the whole target opaquely), the frame draws nothing and shows
    // the target as it is. Anything that needs the target or a texture up
    // to date draws what waits and ends the deferring for the frame.
    struct Batch {
        SDL_Texture* texture;
        SDL_BlendMode blend;
        SDL_Rect clip;
        size_t first, count; // range of the frame's vertices
    };
    struct Framebatches {
        std::vector<Batch> batches;
        std::vector<SDL_Vertex> vertices;
        bool covers = false; // the first shape covers the target opaquely
    };
    Framebatches pending, held;
    bool deferring = false;
    bool heldvalid = false;
    // The pixels that an opaque upright rectangle of the waiting frame
    // covers, a bit each in rows of `coverwords` words: a frame that covers
    // every pixel so shows nothing of the picture below it, wherever its
    // first shape lies.
    std::vector<uint64_t> covered;
    int coverwords = 0;
    int64_t framepixels = 0; // the pixel count when the waiting frame began
    // Pixels for frames that no batch of the waiting frame has read yet,
    // put up when its batches are drawn, before them: until then the
    // textures still hold what the held batches read. `framebatch` is the
    // first batch of the waiting frame.
    struct Upload {
        SDL_Texture* texture;
        SDL_Rect rect;
        std::vector<uint32_t> pixels;
    };
    std::vector<Upload> uploads;
    size_t uploadbytes = 0;
    uint64_t framebatch = 0;
    // The last frame was drawn straight onto the window and the target does
    // not hold its picture: `held` draws it there again before anything
    // reads the target, draws into it or changes what held reads.
    bool targetstale = false;

    int64_t drawcalls = 0;  // batches flushed since the last resetdrawcalls
    Pixelcount pixels;      // pixels written since the last resetpixelcount
    bool countonly = false; // batches are counted and dropped, never drawn
};

// The one state of the process. Made on first use and never destroyed, so
// images released during static destruction still find it. Inline: every
// primitive reads it many times.
inline State& st() {
    static State* s = new State;
    return *s;
}

// Draws what is batched.
void flush();
// Queues triangles (a multiple of three vertices); `opaque` when every
// pixel they cover becomes the source's colour whatever was below (an opaque
// source in the copy mode, or in the alpha mode at full alpha).
void submit(SDL_Texture* texture, SDL_BlendMode mode, const SDL_Vertex* v, int n, bool opaque = false);
// Queues a quad by its corners p0 p1 p2 p3 as the triangles p0 p1 p2 and
// p0 p2 p3, as submit does them. `onetoone`: its picture's pixels land one
// to one on target pixels, so that every pixel centre reads the middle of a
// picture pixel and a quad cut to the clip reads what the whole one would.
// (Elsewhere a centre may fall on the border of two picture pixels, where
// the rounding of a cut quad's texture coordinates could pick the other.)
void submitquad(SDL_Texture* texture, SDL_BlendMode mode, const SDL_Vertex q[4], bool opaque,
                bool onetoone = false);
// Queues n vertices as groups of k (each a triangle or a quad's two, k a
// multiple of three) exactly as one submit of each group in turn would; in
// one step when all lie inside the clip rectangle.
void submitgroups(SDL_Texture* texture, SDL_BlendMode mode, const SDL_Vertex* v, int n, int k, bool opaque);
// Puts up the pixels that wait for the frame's batches (see State::uploads).
void putuploads();
// Draws the frame's flushed batches that wait for flip, now, and the rest of
// the frame as it is flushed; call before anything reads the target or
// changes or destroys a texture (with the open batch flushed first where it
// must be drawn before). `texturechange`: the held picture no longer matches
// its batches.
void drawpending(bool texturechange);
// Where a plain white shape should take its colour from: the white patch of
// the page being batched, so that it joins that batch, or else the white
// texture. Either is opaque white.
void whitespot(SDL_Texture*& texture, float& u, float& v);

// Gives the texture and texture coordinates of a slot on `page`, whose white
// patch, if it has one, becomes the patch of plain shapes.
inline void useslot(const Page& page, const Image::Slot& slot, SDL_Texture*& tex, float& u0, float& v0, float& u1,
                    float& v1) {
    State& s = st();
    if (page.patch) {
        s.patchtexture = page.texture;
        s.patchu = page.patchu;
        s.patchv = page.patchv;
    }
    tex = page.texture;
    u0 = slot.u0;
    v0 = slot.v0;
    u1 = slot.u1;
    v1 = slot.v1;
}
// Makes sure the frame is on the GPU and current in `slot` (its slot or its
// exact slot); false when it cannot be (no window, too large). Gives its
// texture and texture coordinates.
bool prepareslot(const Image::Frame& f, Image::Slot& slot, int w, int h, bool filtered, SDL_Texture*& tex,
                 float& u0, float& v0, float& u1, float& v1);
// The same, at once for a frame already up to date in its slot (as nearly
// every frame drawn is).
inline bool prepare(const Image::Frame& f, Image::Slot& slot, int w, int h, bool filtered, SDL_Texture*& tex,
                    float& u0, float& v0, float& u1, float& v1) {
    State& s = st();
    if (!s.renderer || f.pixels.width != w || f.pixels.height != h || slot.page < 0 ||
        slot.generation != s.generation || slot.dirty)
        return prepareslot(f, slot, w, h, filtered, tex, u0, v0, u1, v1);
    useslot(*s.pages[size_t(slot.page)], slot, tex, u0, v0, u1, v1);
    return true;
}
// Gives a frame's space back.
void releaseslot(Image::Slot& slot, int w);
// Drops every page (the renderer is about to go).
void droppages();
// Forgets the glyph pictures made for drawing text.
void dropglyphs();

// Colour of the vertices for the current colour, alpha and blend; false when
// the current state draws nothing (mask blend below half alpha). Inline: it
// runs for every picture drawn.
inline bool vertexcolor(SDL_Color& c, SDL_BlendMode& mode) {
    State& s = st();
    // Without branches: a colour is drawn with every picture, and the
    // limits never bind for the values the setters allow.
    auto u8 = [](float v) { return Uint8(std::min(std::max(v, 0.0f), 255.0f) + 0.5f); };
    float a = s.alpha;
    switch (s.blend) {
    case Blend::Solid:
        mode = SDL_BLENDMODE_NONE;
        a = 1;
        break;
    case Blend::Mask:
        // Nothing below half alpha; at or above it, drawn opaque where the
        // picture is opaque (masked pictures are either).
        if (a < 0.5f) return false;
        mode = s.blendalpha;
        a = 1;
        break;
    case Blend::Alpha:
        mode = s.blendalpha;
        break;
    case Blend::Light:
        mode = s.blendlight;
        break;
    case Blend::Shade:
        mode = s.blendshade;
        break;
    }
    float k = s.premultiplied ? a : 1.0f;
    c.r = u8(float(s.r) * k);
    c.g = u8(float(s.g) * k);
    c.b = u8(float(s.b) * k);
    c.a = u8(a * 255.0f);
    // With premultiplied colours the alpha blend adds a source of alpha 0
    // unweakened and leaves the target's alpha alone: exactly the light
    // blend, with the colour already scaled by alpha. Sharing the alpha mode
    // lets light and alpha pictures of one page go in one batch.
    if (s.premultiplied && s.blend == Blend::Light) {
        mode = s.blendalpha;
        c.a = 0;
    }
    return true;
}

// The mode that draws an opaque source exactly as `mode` does: the solid
// copy is the alpha blend of a source with full alpha, and sharing the mode
// lets solid pictures and shapes join the batches of the others.
SDL_BlendMode opaquemode(SDL_BlendMode mode);

} // namespace fw::gfx::detail
