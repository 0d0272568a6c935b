// The window, the renderer with its off-screen target, the sticky drawing
// state, the vertex batch and grabbing.
//
// Every frame is drawn into `target`; flip copies it to the window and
// presents, then draws into the target again, so the last frame stays
// readable until the next cls. A frame that covers every pixel opaquely
// goes straight onto the window instead, and the target gets its picture
// only when something reads or builds on it. All drawing goes through submit(), which
// gathers triangles that share a texture and a blend mode into one
// SDL_RenderGeometry call; anything that changes what those triangles would
// show (a texture upload, a read-back) flushes first. Triangles are kept
// inside the clip rectangle they were queued under, cut on the processor
// where they can be, so a new clip rectangle rarely splits a batch.
// The batches of a frame wait for flip, which leaves out a frame that would
// draw the picture the target already holds (see State::pending).
#include "platform/gfx_internal.h"
#include "platform/resets.h"
#include "platform/sys.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace fw::gfx {

namespace detail {

namespace {

// The pixels whose centres a bounding rectangle (x0, y0, x1, y1) covers
// inside the clip rectangle (cx0, cy0, cx1, cy1) (a position that is no
// number covers nothing).
inline int64_t coveredpixels(const float b[4], float cx0, float cy0, float cx1, float cy1) {
    const float l = std::max(b[0], cx0), r = std::min(b[2], cx1);
    const float t = std::max(b[1], cy0), bottom = std::min(b[3], cy1);
    if (!(r > l && bottom > t)) return 0;
    auto whole = [](float v) { return int64_t(v + 0.5f); }; // v is within the clip rectangle, not negative
    return (whole(r) - whole(l)) * (whole(bottom) - whole(t));
}

// Adds the pixels of a bounding rectangle inside the clip rectangle to the
// count.
inline void countpixels(const float b[4], bool blended) {
    State& s = st();
    const SDL_Rect& c = s.clip;
    (blended ? s.pixels.blended : s.pixels.plain) +=
        coveredpixels(b, float(c.x), float(c.y), float(c.x + c.w), float(c.y + c.h));
}

void drawbatch(SDL_Texture* texture, SDL_BlendMode blend, const SDL_Rect& clip, const SDL_Vertex* v, size_t n) {
    State& s = st();
    if (!s.sdlclipset || !SDL_RectEquals(&clip, &s.sdlclip)) {
        SDL_RenderSetClipRect(s.renderer, &clip);
        s.sdlclip = clip;
        s.sdlclipset = true;
    }
    SDL_SetTextureBlendMode(texture, blend);
    SDL_RenderGeometry(s.renderer, texture, v, int(n), nullptr, 0);
}

void drawall(const State::Framebatches& f) {
    for (const State::Batch& b : f.batches)
        drawbatch(b.texture, b.blend, b.clip, f.vertices.data() + b.first, b.count);
}

bool samebatches(const State::Framebatches& a, const State::Framebatches& b) {
    if (a.batches.size() != b.batches.size() || a.vertices.size() != b.vertices.size()) return false;
    for (size_t i = 0; i < a.batches.size(); ++i) {
        const State::Batch &x = a.batches[i], &y = b.batches[i];
        if (x.texture != y.texture || x.blend != y.blend || !SDL_RectEquals(&x.clip, &y.clip) ||
            x.first != y.first || x.count != y.count)
            return false;
    }
    return a.vertices.empty() ||
           std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(SDL_Vertex)) == 0;
}

void clearbatches(State::Framebatches& f) {
    f.batches.clear();
    f.vertices.clear();
    f.covers = false;
}

// Whether the corners of a quad (p0 p1 p2 p3, queued as the triangles p0 p1
// p2 and p0 p2 p3) make an upright rectangle over the whole target, under a
// clip rectangle that is the whole target.
bool wholetarget(const SDL_Vertex q[4]) {
    State& s = st();
    if (s.clip.x != 0 || s.clip.y != 0 || s.clip.w != s.width || s.clip.h != s.height) return false;
    const SDL_FPoint p0 = q[0].position, p1 = q[1].position, p2 = q[2].position, p3 = q[3].position;
    const bool upright = (p0.y == p1.y && p1.x == p2.x && p2.y == p3.y && p3.x == p0.x) ||
                         (p0.x == p1.x && p1.y == p2.y && p2.x == p3.x && p3.y == p0.y);
    return upright && std::min(p0.x, p2.x) <= 0 && std::min(p0.y, p2.y) <= 0 &&
           std::max(p0.x, p2.x) >= float(s.width) && std::max(p0.y, p2.y) >= float(s.height);
}

// The corners of a quad's two triangles.
std::array<SDL_Vertex, 4> corners(const SDL_Vertex* v) {
    return {v[0], v[1], v[2], v[5]};
}

// Whether six vertices are a quad's two triangles (p0 p1 p2, p0 p2 p3).
bool quadpattern(const SDL_Vertex* v) {
    return std::memcmp(&v[3], &v[0], sizeof *v) == 0 && std::memcmp(&v[4], &v[2], sizeof *v) == 0;
}

// Marks as covered the pixels whose centres lie strictly inside a bounding
// rectangle b (x0, y0, x1, y1) and the clip rectangle (a centre on an edge
// may go either way, so it does not count).
void markcovered(State& s, const float b[4]) {
    if (s.covered.empty()) return;
    const SDL_Rect& c = s.clip;
    const float x0 = std::max(b[0], float(c.x)), x1 = std::min(b[2], float(c.x + c.w));
    const float y0 = std::max(b[1], float(c.y)), y1 = std::min(b[3], float(c.y + c.h));
    if (!(x1 > x0 && y1 > y0)) return;
    const int i0 = std::max(int(std::floor(x0 - 0.5f)) + 1, 0), i1 = std::min(int(std::ceil(x1 - 0.5f)), s.width);
    const int j0 = std::max(int(std::floor(y0 - 0.5f)) + 1, 0), j1 = std::min(int(std::ceil(y1 - 0.5f)), s.height);
    if (i0 >= i1) return;
    const int w0 = i0 >> 6, w1 = (i1 - 1) >> 6;
    const uint64_t first = ~uint64_t(0) << (i0 & 63), last = ~uint64_t(0) >> (63 - ((i1 - 1) & 63));
    for (int j = j0; j < j1; ++j) {
        uint64_t* row = &s.covered[size_t(j) * size_t(s.coverwords)];
        if (w0 == w1) {
            row[w0] |= first & last;
            continue;
        }
        row[w0] |= first;
        for (int w = w0 + 1; w < w1; ++w) row[w] = ~uint64_t(0);
        row[w1] |= last;
    }
}

// Marks the pixels of a quad by its corners (p0 p1 p2 p3, as in
// wholetarget) with bounds b as covered when it is an upright rectangle.
void coverquad(State& s, const SDL_Vertex q[4], const float b[4]) {
    const SDL_FPoint p0 = q[0].position, p1 = q[1].position, p2 = q[2].position, p3 = q[3].position;
    if ((p0.y == p1.y && p1.x == p2.x && p2.y == p3.y && p3.x == p0.x) ||
        (p0.x == p1.x && p1.y == p2.y && p2.x == p3.x && p3.y == p0.y))
        markcovered(s, b);
}

// Whether every pixel of the target is covered.
bool fullycovered(const State& s) {
    if (s.covered.empty()) return false;
    const int tail = s.width & 63;
    const uint64_t lastfull = tail == 0 ? ~uint64_t(0) : ~uint64_t(0) >> (64 - tail);
    for (int j = 0; j < s.height; ++j) {
        const uint64_t* row = &s.covered[size_t(j) * size_t(s.coverwords)];
        for (int w = 0; w + 1 < s.coverwords; ++w)
            if (row[w] != ~uint64_t(0)) return false;
        if (row[s.coverwords - 1] != lastfull) return false;
    }
    return true;
}

void clearcovered(State& s) {
    std::fill(s.covered.begin(), s.covered.end(), uint64_t(0));
}

// Draws the last frame into the target again when it went straight onto
// the window, so that the target holds the picture the window shows.
void restoretarget() {
    State& s = st();
    if (!s.targetstale) return;
    s.targetstale = false;
    if (s.renderer && s.heldvalid && !s.exiting) drawall(s.held);
}

// Empties the open batch.
void clearbatch() {
    State& s = st();
    s.batch.clear();
    s.batchclipped = false;
    s.batchbounds[0] = s.batchbounds[1] = HUGE_VALF;
    s.batchbounds[2] = s.batchbounds[3] = -HUGE_VALF;
}

// Adds n vertices to the open batch.
inline void append(State& s, const SDL_Vertex* v, int n) {
    if (n > 0) std::copy(v, v + n, s.batch.add(size_t(n)));
}

// The bounding rectangle (x0, y0, x1, y1) of n vertices.
void bounds(const SDL_Vertex* v, int n, float b[4]) {
    b[0] = b[2] = v[0].position.x;
    b[1] = b[3] = v[0].position.y;
    for (int i = 1; i < n; ++i) {
        b[0] = std::min(b[0], v[i].position.x);
        b[1] = std::min(b[1], v[i].position.y);
        b[2] = std::max(b[2], v[i].position.x);
        b[3] = std::max(b[3], v[i].position.y);
    }
}

// Whether a bounding rectangle lies inside a clip rectangle (an empty one,
// x0 above x1, does).
bool within(const float b[4], const SDL_Rect& c) {
    return b[0] >= float(c.x) && b[1] >= float(c.y) && b[2] <= float(c.x + c.w) && b[3] <= float(c.y + c.h);
}

// Cuts a quad's corners (p0 p1 p2 p3, as in wholetarget) to the clip
// rectangle c into `out` when they make an upright rectangle of one colour
// that reads one spot (a shape) or whose picture lands one to one on target
// pixels (`onetoone`, see submitquad): the same rectangle with its corners
// moved onto the clip's edges and their texture coordinates moved with
// them, which covers exactly the pixels the clip would leave of it and reads
// them from the same places. False for anything else. The rectangle must
// reach into c.
bool cutquad(const SDL_Vertex q[4], const SDL_Rect& c, bool onetoone, SDL_Vertex out[4]) {
    for (int i = 1; i < 4; ++i)
        if (std::memcmp(&q[i].color, &q[0].color, sizeof(SDL_Color)) != 0) return false;
    const SDL_FPoint p0 = q[0].position, p1 = q[1].position, p2 = q[2].position, p3 = q[3].position;
    const SDL_FPoint t0 = q[0].tex_coord, t1 = q[1].tex_coord, t2 = q[2].tex_coord, t3 = q[3].tex_coord;
    auto samespot = [](SDL_FPoint a, SDL_FPoint b) { return a.x == b.x && a.y == b.y; };
    if (!onetoone && !(samespot(t0, t1) && samespot(t0, t2) && samespot(t0, t3))) return false;
    // Texture coordinates that are one affine map over the whole rectangle.
    if (t1.x - t0.x != t2.x - t3.x || t1.y - t0.y != t2.y - t3.y) return false;
    // How the texture coordinates change along x and along y.
    double dudx, dvdx, dudy, dvdy;
    if (p0.y == p1.y && p1.x == p2.x && p2.y == p3.y && p3.x == p0.x && p1.x != p0.x && p3.y != p0.y) {
        dudx = (double(t1.x) - t0.x) / (double(p1.x) - p0.x);
        dvdx = (double(t1.y) - t0.y) / (double(p1.x) - p0.x);
        dudy = (double(t3.x) - t0.x) / (double(p3.y) - p0.y);
        dvdy = (double(t3.y) - t0.y) / (double(p3.y) - p0.y);
    } else if (p0.x == p1.x && p1.y == p2.y && p2.x == p3.x && p3.y == p0.y && p1.y != p0.y && p3.x != p0.x) {
        dudy = (double(t1.x) - t0.x) / (double(p1.y) - p0.y);
        dvdy = (double(t1.y) - t0.y) / (double(p1.y) - p0.y);
        dudx = (double(t3.x) - t0.x) / (double(p3.x) - p0.x);
        dvdx = (double(t3.y) - t0.y) / (double(p3.x) - p0.x);
    } else {
        return false;
    }
    if (!std::isfinite(dudx + dvdx + dudy + dvdy)) return false;
    const float cx0 = float(c.x), cy0 = float(c.y), cx1 = float(c.x + c.w), cy1 = float(c.y + c.h);
    for (int i = 0; i < 4; ++i) {
        const SDL_FPoint p = q[i].position, t = q[i].tex_coord;
        const float x = std::clamp(p.x, cx0, cx1), y = std::clamp(p.y, cy0, cy1);
        const double dx = double(x) - p.x, dy = double(y) - p.y;
        out[i].position = {x, y};
        out[i].color = q[0].color;
        out[i].tex_coord = {float(t.x + dx * dudx + dy * dudy), float(t.y + dx * dvdx + dy * dvdy)};
    }
    return true;
}

} // namespace

void flush() {
    State& s = st();
    if (s.batch.empty()) return;
    ++s.batchid;
    if (s.renderer) ++s.drawcalls;
    if (s.renderer && !s.countonly) {
        // A batch whose triangles all lie inside their clip rectangles is
        // drawn under the whole target.
        const SDL_Rect clip = s.batchclipped ? s.batchclip : SDL_Rect{0, 0, s.width, s.height};
        if (s.deferring) {
            State::Framebatches& f = s.pending;
            f.batches.push_back({s.batchtexture, s.batchblend, clip, f.vertices.size(), s.batch.size()});
            f.vertices.insert(f.vertices.end(), s.batch.begin(), s.batch.end());
        } else {
            drawbatch(s.batchtexture, s.batchblend, clip, s.batch.data(), s.batch.size());
        }
    }
    clearbatch();
}

void drawpending(bool texturechange) {
    State& s = st();
    // The target holds the last picture before anything reads it, draws
    // into it or changes a texture that picture was drawn from.
    restoretarget();
    if (texturechange || !s.uploads.empty()) s.heldvalid = false;
    putuploads();
    if (!s.deferring) return;
    // The open batch stays open: it is drawn after these when it is flushed.
    s.deferring = false;
    s.heldvalid = false;
    if (s.renderer) drawall(s.pending);
    clearbatches(s.pending);
}

void putuploads() {
    State& s = st();
    for (const State::Upload& u : s.uploads) SDL_UpdateTexture(u.texture, &u.rect, u.pixels.data(), u.rect.w * 4);
    s.uploads.clear();
    s.uploadbytes = 0;
}

namespace {

// Where the open batch goes on or a new one starts for triangles whose
// bounding rectangle is b: `inside` when they lie inside the clip rectangle
// (or were cut to it), else they need the renderer's clip.
inline void choosebatch(State& s, SDL_Texture* texture, SDL_BlendMode mode, const float b[4], bool inside) {
    // Triangles inside their clip join a batch drawn under any clip that
    // holds them; the others need the renderer's clip to be their own.
    bool split = texture != s.batchtexture || mode != s.batchblend;
    if (inside)
        split = split || (s.batchclipped && !within(b, s.batchclip));
    else
        split = split || (s.batchclipped ? !SDL_RectEquals(&s.batchclip, &s.clip) : !within(s.batchbounds, s.clip));
    if (split) {
        flush();
        s.batchtexture = texture;
        s.batchblend = mode;
    }
    if (inside) {
        s.batchbounds[0] = std::min(s.batchbounds[0], b[0]);
        s.batchbounds[1] = std::min(s.batchbounds[1], b[1]);
        s.batchbounds[2] = std::max(s.batchbounds[2], b[2]);
        s.batchbounds[3] = std::max(s.batchbounds[3], b[3]);
    } else {
        s.batchclipped = true;
        s.batchclip = s.clip;
    }
}

// Whether a bounding rectangle lies wholly outside the clip rectangle, where
// no pixel centre is covered. (A position that is no number is never found
// outside, nor inside.)
bool outside(const State& s, const float b[4]) {
    const SDL_Rect& c = s.clip;
    return b[2] <= float(c.x) || b[0] >= float(c.x + c.w) || b[3] <= float(c.y) || b[1] >= float(c.y + c.h);
}

// Triangles wholly outside the clip rectangle are queued all the same, as
// they always were, but as nothing: every vertex on one point of the clip's
// edge, so that they join the batch without the renderer's clip. Sets b to
// that point.
void tonothing(const State& s, SDL_Vertex* v, int n, float b[4]) {
    const SDL_Rect& c = s.clip;
    const SDL_FPoint p{std::clamp(v[0].position.x, float(c.x), float(c.x + c.w)),
                       std::clamp(v[0].position.y, float(c.y), float(c.y + c.h))};
    for (int i = 0; i < n; ++i) v[i].position = p;
    b[0] = b[2] = p.x;
    b[1] = b[3] = p.y;
}

} // namespace

void submitquad(SDL_Texture* texture, SDL_BlendMode mode, const SDL_Vertex q[4], bool opaque, bool onetoone) {
    State& s = st();
    if (!s.renderer || s.vpempty) return;
    // The corners are all the triangles' vertices: their bounds are the quad's.
    float b[4];
    bounds(q, 4, b);
    countpixels(b, mode != SDL_BLENDMODE_NONE);
    if (s.deferring && s.batch.empty() && s.pending.batches.empty())
        s.pending.covers = opaque && wholetarget(q);
    SDL_Vertex cut[4];
    bool inside = within(b, s.clip);
    if (!inside && outside(s, b)) {
        std::copy(q, q + 4, cut);
        tonothing(s, cut, 4, b);
        q = cut;
        inside = true;
    } else if (!inside && cutquad(q, s.clip, onetoone, cut)) {
        q = cut;
        b[0] = std::max(b[0], float(s.clip.x));
        b[1] = std::max(b[1], float(s.clip.y));
        b[2] = std::min(b[2], float(s.clip.x + s.clip.w));
        b[3] = std::min(b[3], float(s.clip.y + s.clip.h));
        inside = true;
    }
    if (opaque && s.deferring) coverquad(s, q, b);
    choosebatch(s, texture, mode, b, inside);
    SDL_Vertex* out = s.batch.add(6);
    out[0] = out[3] = q[0];
    out[1] = q[1];
    out[2] = out[4] = q[2];
    out[5] = q[3];
}

void submit(SDL_Texture* texture, SDL_BlendMode mode, const SDL_Vertex* v, int n, bool opaque) {
    if (n == 6 && quadpattern(v)) {
        submitquad(texture, mode, corners(v).data(), opaque);
        return;
    }
    State& s = st();
    if (!s.renderer || s.vpempty || n <= 0) return;
    float b[4];
    bounds(v, n, b);
    countpixels(b, mode != SDL_BLENDMODE_NONE);
    // Only a quad's two triangles cover the whole target.
    if (s.deferring && s.batch.empty() && s.pending.batches.empty()) s.pending.covers = false;
    if (outside(s, b)) {
        std::vector<SDL_Vertex> none(v, v + n);
        tonothing(s, none.data(), n, b);
        choosebatch(s, texture, mode, b, true);
        append(s, none.data(), n);
        return;
    }
    choosebatch(s, texture, mode, b, within(b, s.clip));
    append(s, v, n);
}

void submitgroups(SDL_Texture* texture, SDL_BlendMode mode, const SDL_Vertex* v, int n, int k, bool opaque) {
    State& s = st();
    if (!s.renderer || s.vpempty || n <= 0) return;
    float all[4];
    bounds(v, n, all);
    if (!within(all, s.clip)) {
        for (int i = 0; i + k <= n; i += k) submit(texture, mode, v + i, k, opaque);
        return;
    }
    // All inside the clip: what submit would do for each group, at once.
    int64_t pixels = 0;
    const float cx0 = float(s.clip.x), cx1 = float(s.clip.x + s.clip.w);
    const float cy0 = float(s.clip.y), cy1 = float(s.clip.y + s.clip.h);
    const bool cover = opaque && k == 6 && s.deferring;
    for (int i = 0; i + k <= n; i += k) {
        float b[4];
        bounds(v + i, k, b);
        pixels += coveredpixels(b, cx0, cy0, cx1, cy1);
        if (cover && quadpattern(v + i)) coverquad(s, corners(v + i).data(), b);
    }
    (mode != SDL_BLENDMODE_NONE ? s.pixels.blended : s.pixels.plain) += pixels;
    if (s.deferring && s.batch.empty() && s.pending.batches.empty())
        s.pending.covers = opaque && k == 6 && quadpattern(v) && wholetarget(corners(v).data());
    choosebatch(s, texture, mode, all, true);
    append(s, v, n - n % k);
}

SDL_BlendMode opaquemode(SDL_BlendMode mode) {
    return mode == SDL_BLENDMODE_NONE ? st().blendalpha : mode;
}

} // namespace detail

using namespace detail;

namespace {

void applyclip() {
    State& s = st();
    if (!s.renderer) return;
    SDL_Rect want{s.vpx, s.vpy, s.vpw, s.vph};
    SDL_Rect win{0, 0, s.width, s.height};
    SDL_Rect r;
    s.vpempty = s.vpw <= 0 || s.vph <= 0 || !SDL_IntersectRect(&want, &win, &r);
    // An empty viewport queues nothing, so what is queued keeps the clip it
    // was made under. The open batch goes on: its triangles hold their clip.
    if (s.vpempty) return;
    s.clip = r;
}

bool initvideo() {
    State& s = st();
    if (s.videoinit) return true;
    // Without a desktop SDL falls back to its off-screen driver, and the
    // program would run on unseen for ever. Running without a display is for
    // those who ask for a driver by name (the tests ask for "offscreen").
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if ((asked == nullptr || *asked == '\0') && !sys::desktopnamed()) {
        s.error = "no display found: neither DISPLAY nor WAYLAND_DISPLAY is set";
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        s.error = std::string("no display can be opened (") + SDL_GetError() + ")";
        return false;
    }
    s.videoinit = true;
    // Pictures held by statics go after this handler has run.
    if (!s.exitwatched) std::atexit([] { st().exiting = true; });
    s.exitwatched = true;
    // Hold the GL library for the whole run: SDL would unload it with the
    // last window, and loading it again at the next open is wasted work (it
    // also hides where the driver's own allocations came from).
    SDL_GL_LoadLibrary(nullptr);
    return true;
}

// The window and renderer that closing graphics kept aside for the next open
// (test_keepwindow). It outlives the process resets on purpose, as SDL's
// video does: keeping it across tests is its whole point.
struct Keptwindow {
    bool on = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    int width = 0, height = 0;
    bool fullscreen = false;
    int driverkind = 0;
};
Keptwindow& kept() {
    static Keptwindow k;
    return k;
}

void destroykept() {
    Keptwindow& k = kept();
    if (k.renderer) SDL_DestroyRenderer(k.renderer);
    if (k.window) SDL_DestroyWindow(k.window);
    k.renderer = nullptr;
    k.window = nullptr;
}

// Takes the kept window when it matches what is asked for; any other is
// destroyed.
bool takekept(int w, int h, bool fullscreen, int driverkind, const std::string& latin1title);

std::string toutf8(const std::string& latin1) {
    std::string out;
    for (unsigned char c : latin1) {
        if (c < 0x80) {
            out += char(c);
        } else {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

bool takekept(int w, int h, bool fullscreen, int driverkind, const std::string& latin1title) {
    Keptwindow& k = kept();
    if (!k.renderer) return false;
    if (k.width != w || k.height != h || k.fullscreen != fullscreen || k.driverkind != driverkind) {
        destroykept();
        return false;
    }
    State& s = st();
    s.window = k.window;
    s.renderer = k.renderer;
    k.window = nullptr;
    k.renderer = nullptr;
    SDL_SetWindowTitle(s.window, toutf8(latin1title).c_str());
    return true;
}

// Custom blend modes give exact blending for premultiplied colours; the
// renderer either takes all three or we stay with SDL's own modes.
void chooseblendmodes(SDL_Texture* probe) {
    State& s = st();
    SDL_BlendMode alpha = SDL_ComposeCustomBlendMode(
        SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
        SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    SDL_BlendMode light =
        SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD,
                                   SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
    // dst * (1 - a) + dst * colour * a: a multiply that fades with alpha.
    SDL_BlendMode shade = SDL_ComposeCustomBlendMode(
        SDL_BLENDFACTOR_DST_COLOR, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
        SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
    if (SDL_SetTextureBlendMode(probe, alpha) == 0 && SDL_SetTextureBlendMode(probe, light) == 0 &&
        SDL_SetTextureBlendMode(probe, shade) == 0) {
        s.premultiplied = true;
        s.blendalpha = alpha;
        s.blendlight = light;
        s.blendshade = shade;
        return;
    }
    s.premultiplied = false;
    s.blendalpha = SDL_BLENDMODE_BLEND;
    s.blendlight = SDL_BLENDMODE_ADD;
    // Multiply that at least leaves transparent black pixels alone.
    s.blendshade =
        SDL_SetTextureBlendMode(probe, SDL_BLENDMODE_MUL) == 0 ? SDL_BLENDMODE_MUL : SDL_BLENDMODE_MOD;
}

} // namespace

// ---- Graphics -------------------------------------------------------------------

void setdriver(int kind) {
    st().driverkind = kind == driver_opengl ? driver_opengl : driver_default;
}
int driver() {
    return st().driverkind;
}

bool modeexists(int w, int h, int depth) {
    st().error.clear();
    if (w <= 0 || h <= 0 || !initvideo()) return false;
    // The off-screen driver makes any size it is asked for.
    const char* video = SDL_GetCurrentVideoDriver();
    if (video && std::strcmp(video, "offscreen") == 0) return depth == 16 || depth == 24 || depth == 32;
    int n = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < n; ++i) {
        SDL_DisplayMode m;
        if (SDL_GetDisplayMode(0, i, &m) != 0 || m.w != w || m.h != h) continue;
        int bpp = int(SDL_BITSPERPIXEL(m.format));
        if ((depth == 32 && (bpp == 24 || bpp == 32)) || (depth == 24 && bpp == 24) ||
            (depth == 16 && (bpp == 15 || bpp == 16)))
            return true;
    }
    return false;
}

namespace {

// A new window and its renderer; false with the error set when either
// cannot be made.
bool openwindow(int w, int h, bool fullscreen, const std::string& latin1title) {
    State& s = st();
    Uint32 flags = SDL_WINDOW_SHOWN | (fullscreen ? SDL_WINDOW_FULLSCREEN : 0);
    s.window = SDL_CreateWindow(toutf8(latin1title).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                w, h, flags);
    if (!s.window) {
        s.error = std::string("cannot open a window (") + SDL_GetError() + ")";
        return false;
    }
    if (fullscreen) {
        SDL_DisplayMode want{SDL_PIXELFORMAT_UNKNOWN, w, h, 60, nullptr}, got;
        if (SDL_GetClosestDisplayMode(0, &want, &got)) SDL_SetWindowDisplayMode(s.window, &got);
    }
    s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!s.renderer) s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_TARGETTEXTURE);
    if (!s.renderer) {
        s.error = std::string("cannot create a renderer (") + SDL_GetError() + ")";
        closegraphics();
        return false;
    }
    return true;
}

} // namespace

bool opengraphics(int w, int h, bool fullscreen, const std::string& latin1title) {
    closegraphics();
    State& s = st();
    s.error.clear();
    if (w <= 0 || h <= 0) {
        s.error = "invalid window size " + std::to_string(w) + "x" + std::to_string(h);
        return false;
    }
    if (!initvideo()) return false;
    if (s.driverkind == driver_opengl)
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    else
        SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    // We never touch the GL context ourselves, so SDL may batch freely.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");

    if (!takekept(w, h, fullscreen, s.driverkind, latin1title)) {
        if (!openwindow(w, h, fullscreen, latin1title)) return false;
    }
    s.fullscreen = fullscreen;
    SDL_RendererInfo info;
    s.maxtexture = SDL_GetRendererInfo(s.renderer, &info) == 0
                       ? std::min(info.max_texture_width, info.max_texture_height)
                       : 0;
    s.target = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    s.white = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 4, 4);
    if (!s.target || !s.white) {
        s.error = std::string("cannot create the drawing target (") + SDL_GetError() + ")";
        closegraphics();
        return false;
    }
    uint32_t whites[16];
    std::fill(std::begin(whites), std::end(whites), 0xFFFFFFFFu);
    SDL_UpdateTexture(s.white, nullptr, whites, 16);
    chooseblendmodes(s.white);
    SDL_SetTextureBlendMode(s.target, SDL_BLENDMODE_NONE);
    SDL_SetRenderTarget(s.renderer, s.target);
    SDL_ShowCursor(s.cursorshown ? SDL_ENABLE : SDL_DISABLE);
    s.width = w;
    s.height = h;
    s.coverwords = (w + 63) / 64;
    s.covered.assign(size_t(h) * size_t(s.coverwords), 0);
    s.vpx = s.vpy = 0;
    s.vpw = w;
    s.vph = h;
    applyclip();
    // Start from black rather than whatever the new texture holds.
    SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
    SDL_RenderClear(s.renderer);
    s.deferring = true;
    s.framebatch = s.batchid;
    s.framepixels = s.pixels.blended + s.pixels.plain;
    return true;
}

void closegraphics() {
    State& s = st();
    clearbatch();
    s.batchtexture = nullptr;
    s.sdlclipset = false;
    // What waits is never drawn: the target goes.
    s.deferring = false;
    s.heldvalid = false;
    s.targetstale = false;
    s.uploads.clear();
    s.uploadbytes = 0;
    clearbatches(s.pending);
    clearbatches(s.held);
    s.covered.clear();
    s.coverwords = 0;
    droppages();
    if (s.white) SDL_DestroyTexture(s.white);
    if (s.target) SDL_DestroyTexture(s.target);
    Keptwindow& k = kept();
    if (k.on && s.renderer && !k.renderer) {
        // Nothing of ours is left on it, and it draws to the window again.
        SDL_SetRenderTarget(s.renderer, nullptr);
        SDL_RenderSetClipRect(s.renderer, nullptr);
        k.window = s.window;
        k.renderer = s.renderer;
        k.width = s.width;
        k.height = s.height;
        k.fullscreen = s.fullscreen;
        k.driverkind = s.driverkind;
    } else {
        if (s.renderer) SDL_DestroyRenderer(s.renderer);
        if (s.window) SDL_DestroyWindow(s.window);
    }
    s.white = s.target = nullptr;
    s.renderer = nullptr;
    s.window = nullptr;
    s.width = s.height = 0;
    s.fullscreen = false;
    ++s.generation;
    // The video subsystem stays up: shutting it down unloads the GL driver,
    // and a later open would load it again for nothing.
}

void test_reset() {
    closegraphics();
    State& s = st();
    // Whether SDL's video is up is SDL's state, not ours to forget, and the
    // generation only grows, so that no image mistakes an old renderer's
    // texture for a new one's.
    const bool videoinit = s.videoinit, exitwatched = s.exitwatched;
    const uint32_t generation = s.generation;
    const uint64_t batchid = s.batchid;
    s = State{};
    s.videoinit = videoinit;
    s.exitwatched = exitwatched;
    s.generation = generation;
    s.batchid = batchid;
    if (s.videoinit) SDL_ShowCursor(s.cursorshown ? SDL_ENABLE : SDL_DISABLE);
    dropglyphs();
}
const resetat registeredgfx(resetstage::platform, test_reset);

void test_keepwindow(bool on) {
    kept().on = on;
    if (!on) destroykept();
}

Pixelcount pixelcount() {
    return st().pixels;
}
void resetpixelcount() {
    st().pixels = {};
    st().framepixels = 0;
}

int64_t drawcalls() {
    return st().drawcalls;
}
void resetdrawcalls() {
    st().drawcalls = 0;
}
void test_countonly(bool on) {
    State& s = st();
    // What was batched before the switch goes the way it was batched.
    flush();
    drawpending(false);
    if (on && s.renderer) {
        // A software GL keeps drawing waiting until something needs its
        // result; reading a pixel back has it done now, so that the first
        // drawing after the switch does not wait for all of it.
        uint32_t pixel = 0;
        SDL_Rect one{0, 0, 1, 1};
        SDL_RenderReadPixels(s.renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
    }
    s.countonly = on;
}

bool graphicsopen() {
    return st().renderer != nullptr;
}
const std::string& graphicserror() {
    return st().error;
}
int graphicswidth() {
    return st().width;
}
int graphicsheight() {
    return st().height;
}

void settitle(const std::string& latin1title) {
    if (st().window) SDL_SetWindowTitle(st().window, toutf8(latin1title).c_str());
}

void showcursor(bool show) {
    st().cursorshown = show;
    if (st().videoinit) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

void cls() {
    State& s = st();
    if (!s.renderer) return;
    float x0 = float(s.vpx), y0 = float(s.vpy), x1 = x0 + float(s.vpw), y1 = y0 + float(s.vph);
    SDL_Color c{Uint8(s.clsr), Uint8(s.clsg), Uint8(s.clsb), 255};
    SDL_Texture* tex;
    SDL_FPoint t;
    whitespot(tex, t.x, t.y);
    const SDL_Vertex q[4] = {{{x0, y0}, c, t}, {{x1, y0}, c, t}, {{x1, y1}, c, t}, {{x0, y1}, c, t}};
    submitquad(tex, opaquemode(SDL_BLENDMODE_NONE), q, true);
}

namespace {

// Draws the waiting frame straight onto the window and shows it, when the
// window has the target's size; false, with nothing drawn, when it has not.
bool drawstraight() {
    State& s = st();
    SDL_SetRenderTarget(s.renderer, nullptr);
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(s.renderer, &w, &h) != 0 || w != s.width || h != s.height) {
        SDL_SetRenderTarget(s.renderer, s.target);
        return false;
    }
    s.sdlclipset = false;
    putuploads();
    drawall(s.pending);
    SDL_RenderPresent(s.renderer);
    SDL_SetRenderTarget(s.renderer, s.target);
    s.sdlclipset = false;
    return true;
}

} // namespace

void flip() {
    State& s = st();
    if (!s.renderer) return;
    flush();
    if (s.countonly) {
        // The target's copy onto the window; nothing was drawn into the
        // target, so there is nothing new to show.
        s.pixels.plain += int64_t(s.width) * s.height;
        return;
    }
    bool shown = false;
    if (s.deferring) {
        // A frame that covers every pixel opaquely shows nothing of the
        // picture below it: it goes straight onto the window, which saves
        // the copy of the whole target, and the target gets the picture
        // only when something needs it there. The same batches draw the
        // picture the target holds, which is then shown as it is unless the
        // frame writes few pixels: a software renderer draws a frame of one
        // and a half windows of pixels (an idle menu) faster than it copies
        // the target.
        const bool covers = s.pending.covers || fullycovered(s);
        const bool same = s.uploads.empty() && s.heldvalid && covers && samebatches(s.pending, s.held);
        const bool few = s.pixels.blended + s.pixels.plain - s.framepixels <= int64_t(s.width) * s.height * 3 / 2;
        if (covers && (!same || few) && drawstraight()) {
            shown = true;
            s.targetstale = true;
        } else {
            restoretarget();
            putuploads();
            if (!same) drawall(s.pending);
        }
        std::swap(s.pending, s.held);
        s.heldvalid = true;
    }
    clearbatches(s.pending);
    clearcovered(s);
    if (!shown) {
        // The target's copy onto the window.
        s.pixels.plain += int64_t(s.width) * s.height;
        // The copy covers the whole window and replaces what was there, so
        // the window needs no clearing first.
        SDL_SetRenderTarget(s.renderer, nullptr);
        SDL_RenderSetClipRect(s.renderer, nullptr);
        s.sdlclipset = false;
        SDL_RenderCopy(s.renderer, s.target, nullptr, nullptr);
        SDL_RenderPresent(s.renderer);
        SDL_SetRenderTarget(s.renderer, s.target);
    }
    // The next frame's batches start afresh.
    s.batchtexture = nullptr;
    s.deferring = true;
    s.framebatch = s.batchid;
    s.framepixels = s.pixels.blended + s.pixels.plain;
    applyclip();
}

// ---- State ----------------------------------------------------------------------

void setcolor(int r, int g, int b) {
    State& s = st();
    s.r = std::clamp(r, 0, 255);
    s.g = std::clamp(g, 0, 255);
    s.b = std::clamp(b, 0, 255);
}
void getcolor(int& r, int& g, int& b) {
    r = st().r;
    g = st().g;
    b = st().b;
}
void setalpha(float a) {
    st().alpha = std::isnan(a) ? 0.0f : std::clamp(a, 0.0f, 1.0f);
}
float getalpha() {
    return st().alpha;
}
void setblend(Blend mode) {
    switch (mode) {
    case Blend::Mask:
    case Blend::Solid:
    case Blend::Alpha:
    case Blend::Light:
    case Blend::Shade:
        st().blend = mode;
        break;
    }
}
Blend getblend() {
    return st().blend;
}

void setrotation(float degrees) {
    State& s = st();
    if (!std::isfinite(degrees)) degrees = 0;
    s.rotation = degrees;
    uint32_t bits;
    std::memcpy(&bits, &degrees, sizeof bits);
    Turn& turn = s.turns[(bits * 2654435761u) >> 22];
    if (turn.key == bits) {
        s.rcos = turn.c;
        s.rsin = turn.s;
        return;
    }
    // Quarter turns exactly, so turned pictures land on whole pixels.
    double d = std::fmod(double(degrees), 360.0);
    if (d < 0) d += 360.0;
    if (d == 0)
        s.rcos = 1, s.rsin = 0;
    else if (d == 90)
        s.rcos = 0, s.rsin = 1;
    else if (d == 180)
        s.rcos = -1, s.rsin = 0;
    else if (d == 270)
        s.rcos = 0, s.rsin = -1;
    else {
        double rad = d * 3.14159265358979323846 / 180.0;
        s.rcos = float(std::cos(rad));
        s.rsin = float(std::sin(rad));
    }
    turn = {bits, s.rcos, s.rsin};
}
void setrotation(float degrees, Turn& kept) {
    uint32_t bits;
    std::memcpy(&bits, &degrees, sizeof bits);
    if (kept.key == bits) {
        // A finite rotation: a non-finite one never fills `kept` under its own bits.
        State& s = st();
        s.rotation = degrees;
        s.rcos = kept.c;
        s.rsin = kept.s;
        return;
    }
    setrotation(degrees);
    const State& s = st();
    std::memcpy(&kept.key, &s.rotation, sizeof kept.key);
    kept.c = s.rcos;
    kept.s = s.rsin;
}
float getrotation() {
    return st().rotation;
}
void setscale(float sx, float sy) {
    st().sx = std::isfinite(sx) ? sx : 1.0f;
    st().sy = std::isfinite(sy) ? sy : 1.0f;
}
void getscale(float& sx, float& sy) {
    sx = st().sx;
    sy = st().sy;
}
void setlinewidth(float width) {
    st().linewidth = std::isfinite(width) && width > 0 ? width : 0.0f;
}
float getlinewidth() {
    return st().linewidth;
}
void setorigin(float x, float y) {
    st().originx = std::isfinite(x) ? x : 0.0f;
    st().originy = std::isfinite(y) ? y : 0.0f;
}
void getorigin(float& x, float& y) {
    x = st().originx;
    y = st().originy;
}
void setviewport(int x, int y, int w, int h) {
    State& s = st();
    s.vpx = x;
    s.vpy = y;
    s.vpw = w;
    s.vph = h;
    applyclip();
}
void getviewport(int& x, int& y, int& w, int& h) {
    x = st().vpx;
    y = st().vpy;
    w = st().vpw;
    h = st().vph;
}
void setclscolor(int r, int g, int b) {
    st().clsr = std::clamp(r, 0, 255);
    st().clsg = std::clamp(g, 0, 255);
    st().clsb = std::clamp(b, 0, 255);
}
void getclscolor(int& r, int& g, int& b) {
    r = st().clsr;
    g = st().clsg;
    b = st().clsb;
}
void setfont(FontRef font) {
    st().font = std::move(font);
}
FontRef getfont() {
    return st().font;
}
void setmaskcolor(int r, int g, int b) {
    st().maskr = std::clamp(r, 0, 255);
    st().maskg = std::clamp(g, 0, 255);
    st().maskb = std::clamp(b, 0, 255);
}
void getmaskcolor(int& r, int& g, int& b) {
    r = st().maskr;
    g = st().maskg;
    b = st().maskb;
}
void setautomidhandle(bool on) {
    st().automidhandle = on;
}
bool getautomidhandle() {
    return st().automidhandle;
}

// ---- Grabbing -------------------------------------------------------------------

Pixmap grabpixmap(int x, int y, int w, int h) {
    State& s = st();
    if (!s.renderer || w <= 0 || h <= 0) return {};
    flush();
    drawpending(false);
    Pixmap pm(w, h, 0xFF000000u);
    // Window pixels of the area, computed in 64 bits so that far-off
    // positions cannot overflow (the origin may be any finite float).
    auto whole = [](float v) { return int64_t(std::clamp(std::floor(double(v)), -1e12, 1e12)); };
    int64_t ax = int64_t(x) + whole(s.originx), ay = int64_t(y) + whole(s.originy);
    int64_t x0 = std::max<int64_t>(ax, 0), y0 = std::max<int64_t>(ay, 0);
    int64_t x1 = std::min<int64_t>(ax + w, s.width), y1 = std::min<int64_t>(ay + h, s.height);
    if (x0 >= x1 || y0 >= y1) return pm;
    SDL_Rect r{int(x0), int(y0), int(x1 - x0), int(y1 - y0)};
    std::vector<uint32_t> buf(size_t(r.w) * size_t(r.h));
    // Reading ignores the clip rectangle but not the viewport, which we keep whole.
    if (SDL_RenderReadPixels(s.renderer, &r, SDL_PIXELFORMAT_ARGB8888, buf.data(), r.w * 4) != 0) return pm;
    for (int j = 0; j < r.h; ++j)
        for (int i = 0; i < r.w; ++i)
            pm.pixels[size_t(y0 - ay + j) * size_t(w) + size_t(x0 - ax + i)] =
                buf[size_t(j) * size_t(r.w) + size_t(i)] | 0xFF000000u;
    return pm;
}

void grabimage(const ImageRef& img, int x, int y, int frame) {
    if (!img || !graphicsopen()) return;
    Pixmap* pm = img->lock(frame);
    if (!pm) return;
    *pm = grabpixmap(x, y, img->width(), img->height());
    img->unlock(frame);
}

} // namespace fw::gfx
