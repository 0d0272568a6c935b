// Primitives: image frames, shapes and text, all as textured triangles.
//
// A shape is described in local coordinates around its drawing position
// (the pivot); the current scale and then the rotation (clockwise, screen y
// pointing down) turn it, and the origin plus the pivot place it. Shapes
// without a picture read opaque white, from the white patch of the page being
// batched where there is one, so every primitive takes the same path and the
// same blend modes, and shapes between pictures of one page keep their batch.
#include "platform/gfx_internal.h"
#include "platform/resets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

namespace fw::gfx {

using namespace detail;

namespace {

struct Pen {
    SDL_Texture* tex;
    SDL_BlendMode mode;
    SDL_Color color;
    float u = 0.5f, v = 0.5f;    // where a shape reads its white
    Image::Slot* slot = nullptr; // the frame a picture pen draws
    bool onetoone = false;       // the picture's pixels land one to one on target pixels
};

// The pen for shapes without a picture; false when nothing would show.
bool whitepen(Pen& pen) {
    State& s = st();
    if (!s.renderer || s.vpempty || !vertexcolor(pen.color, pen.mode)) return false;
    whitespot(pen.tex, pen.u, pen.v);
    pen.mode = opaquemode(pen.mode);
    return true;
}

// Whether what a pen draws replaces the pixels below it.
bool opaquepen(const Pen& pen) {
    // Shapes read opaque white; a picture is opaque when all its pixels were.
    const bool opaquesource = pen.slot == nullptr || pen.slot->opaque;
    const bool replaces =
        pen.mode == SDL_BLENDMODE_NONE || (pen.mode == st().blendalpha && pen.color.a == 255);
    return opaquesource && replaces;
}

// Screen position of a local point.
inline SDL_FPoint place(const State& s, float px, float py, float lx, float ly) {
    float x = lx * s.sx, y = ly * s.sy;
    return {s.originx + px + x * s.rcos - y * s.rsin, s.originy + py + x * s.rsin + y * s.rcos};
}
SDL_FPoint place(float px, float py, float lx, float ly) {
    return place(st(), px, py, lx, ly);
}

[[gnu::always_inline]] inline void emitquad(const Pen& pen, const SDL_FPoint p[4], float u0, float v0, float u1,
                                            float v1) {
    const SDL_Vertex q[4] = {{p[0], pen.color, {u0, v0}},
                             {p[1], pen.color, {u1, v0}},
                             {p[2], pen.color, {u1, v1}},
                             {p[3], pen.color, {u0, v1}}};
    submitquad(pen.tex, pen.mode, q, opaquepen(pen), pen.onetoone);
    if (pen.slot) pen.slot->batch = st().batchid;
}

// A quad of a shape: all of it reads the pen's white.
void emitshape(const Pen& pen, const SDL_FPoint p[4]) {
    emitquad(pen, p, pen.u, pen.v, pen.u, pen.v);
}

// A local rectangle turned and placed about the pivot. Inlined, like the
// steps of a picture's drawing below: a picture is drawn for every particle.
[[gnu::always_inline]] inline void localquad(const Pen& pen, float px, float py, float lx0, float ly0, float lx1,
                                             float ly1, float u0, float v0, float u1, float v1) {
    const State& s = st();
    SDL_FPoint p[4] = {place(s, px, py, lx0, ly0), place(s, px, py, lx1, ly0), place(s, px, py, lx1, ly1),
                       place(s, px, py, lx0, ly1)};
    emitquad(pen, p, u0, v0, u1, v1);
}

void localshape(const Pen& pen, float px, float py, float lx0, float ly0, float lx1, float ly1) {
    localquad(pen, px, py, lx0, ly0, lx1, ly1, pen.u, pen.v, pen.u, pen.v);
}

// Whether a frame drawn with a scale of (sx, sy) and the current rotation
// (unless `turned` is false: a draw that ignores it), its first corner at p,
// lands its pixels one to one on target pixels.
[[gnu::always_inline]] inline bool exactplace(float sx, float sy, SDL_FPoint p, bool turned = true) {
    State& s = st();
    const bool quarter = !turned || (s.rsin == 0 && std::fabs(s.rcos) == 1) ||
                         (s.rcos == 0 && std::fabs(s.rsin) == 1);
    // Whole numbers that a float holds exactly, and every position between.
    auto whole = [](float v) { return std::fabs(v) < 4194304.0f && v == std::floor(v); };
    return quarter && std::fabs(sx) == 1 && std::fabs(sy) == 1 && whole(p.x) && whole(p.y);
}

// The picture pen for a frame; false when nothing would show. `exact`: the
// draw lands the frame's pixels one to one on target pixels, so a filtered
// image draws from its unfiltered copy.
[[gnu::always_inline]] inline bool imagepen(const ImageRef& img, int frame, Pen& pen, float uv[4],
                                            bool exact = false) {
    State& s = st();
    if (!img || !s.renderer || s.vpempty) return false;
    Image::Frame* f = img->frame(frame);
    if (!f || !vertexcolor(pen.color, pen.mode)) return false;
    const bool filtered = (img->flags() & FILTERED) != 0;
    // The unfiltered copy only where it splits no batch of filtered pictures:
    // a run of them goes on as it is, whatever its pictures' places.
    if (filtered && exact && s.batchtexture)
        for (const auto& page : s.pages)
            if (page && page->filtered && page->texture == s.batchtexture) {
                exact = false;
                break;
            }
    Image::Slot& slot = filtered && exact ? f->exact : f->slot;
    if (!prepare(*f, slot, img->width(), img->height(), filtered && !exact, pen.tex, uv[0], uv[1], uv[2], uv[3]))
        return false;
    pen.slot = &slot;
    if (slot.opaque) pen.mode = opaquemode(pen.mode);
    return true;
}

// The points of the unit circle that an oval of n segments goes through,
// cos and sin of 2 pi i / n for i = 1..n, each made when first drawn: an
// oval costs its triangles, not their sines.
std::array<std::vector<SDL_FPoint>, 257> circles;

const std::vector<SDL_FPoint>& circle(int n) {
    std::vector<SDL_FPoint>& c = circles[size_t(n)];
    if (c.empty()) {
        c.resize(size_t(n));
        for (int i = 1; i <= n; ++i) {
            double t = 2 * 3.14159265358979323846 * i / n;
            c[size_t(i - 1)] = {float(std::cos(t)), float(std::sin(t))};
        }
    }
    return c;
}

void resetcircles() {
    for (auto& c : circles) c = {};
}

int ovalsegments(float rx, float ry) {
    float n = 1.6f * (std::fabs(rx) + std::fabs(ry)) * std::max(std::fabs(st().sx), std::fabs(st().sy));
    // Clamped before the conversion: a huge or NaN size must not reach int().
    if (!(n > 12)) return 12;
    return n < 256 ? int(n) : 256;
}

struct CachedGlyph {
    ImageRef img;
    int left = 0, top = 0, advance = 0;
    // Its picture as prepared under the renderer of `generation` (0: not
    // yet). A glyph's pixels never change after it is made, so its slot,
    // texture and page stay as they were until that renderer goes.
    uint32_t generation = 0;
    Image::Slot* slot = nullptr;
    SDL_Texture* tex = nullptr;
    float uv[4] = {0, 0, 0, 0};
    float w = 0, h = 0; // the picture's size
    bool patch = false; // its page has the white patch, at (patchu, patchv)
    float patchu = 0, patchv = 0;
};

// Glyph pictures of one font by character, each made when first drawn.
struct GlyphTable {
    std::array<CachedGlyph, 256> glyphs;
    std::array<bool, 256> made{};
};

// The glyph tables by font. A text looks its font up once and then indexes
// the table by character: text is most of what the HUD draws.
std::unordered_map<uint64_t, std::unique_ptr<GlyphTable>> glyphcache;

GlyphTable& glyphtableof(Font& font) {
    std::unique_ptr<GlyphTable>& table = glyphcache[font.id()];
    if (!table) table = std::make_unique<GlyphTable>();
    return *table;
}

CachedGlyph& glyphof(GlyphTable& table, Font& font, unsigned char c) {
    CachedGlyph& cg = table.glyphs[c];
    if (table.made[c]) return cg;
    table.made[c] = true;
    const Glyph& g = font.glyph(c);
    cg.left = g.left;
    cg.top = g.top;
    cg.advance = g.advance;
    if (!g.bitmap.empty()) {
        // No mask and no filtering: glyphs land on whole pixels.
        bool mid = getautomidhandle();
        setautomidhandle(false);
        cg.img = loadimage(g.bitmap, 0);
        setautomidhandle(mid);
    }
    return cg;
}

// Makes a glyph's picture ready to draw as prepare does, and notes what it
// gives; false when it cannot be drawn.
bool readyglyph(State& s, CachedGlyph& g) {
    if (g.generation == s.generation) {
        if (g.patch) {
            s.patchtexture = g.tex;
            s.patchu = g.patchu;
            s.patchv = g.patchv;
        }
        return true;
    }
    Image::Frame* f = g.img->frame(0);
    if (!f || !prepare(*f, f->slot, g.img->width(), g.img->height(), false, g.tex, g.uv[0], g.uv[1], g.uv[2],
                       g.uv[3]))
        return false;
    const Page& page = *s.pages[size_t(f->slot.page)];
    g.slot = &f->slot;
    g.w = float(g.img->width());
    g.h = float(g.img->height());
    g.patch = page.patch;
    g.patchu = page.patchu;
    g.patchv = page.patchv;
    g.generation = s.generation;
    return true;
}

} // namespace

// ---- Images ---------------------------------------------------------------------

void drawimage(const ImageRef& img, float x, float y, int frame) {
    if (!img) return;
    State& s = st();
    Pen pen;
    float uv[4];
    float lx = -img->handlex(), ly = -img->handley();
    const bool onetoone = exactplace(s.sx, s.sy, place(x, y, lx, ly));
    if (!imagepen(img, frame, pen, uv, (img->flags() & FILTERED) != 0 && onetoone)) return;
    pen.onetoone = onetoone;
    localquad(pen, x, y, lx, ly, lx + float(img->width()), ly + float(img->height()), uv[0], uv[1], uv[2],
              uv[3]);
}

void drawimagerect(const ImageRef& img, float x, float y, float w, float h, int frame) {
    if (!img) return;
    State& s = st();
    Pen pen;
    float uv[4];
    float lx = -img->handlex() * w / float(img->width()), ly = -img->handley() * h / float(img->height());
    const bool onetoone = exactplace(s.sx * w / float(img->width()), s.sy * h / float(img->height()),
                                     place(x, y, lx, ly));
    if (!imagepen(img, frame, pen, uv, (img->flags() & FILTERED) != 0 && onetoone)) return;
    pen.onetoone = onetoone;
    localquad(pen, x, y, lx, ly, lx + w, ly + h, uv[0], uv[1], uv[2], uv[3]);
}

void tileimage(const ImageRef& img, float x, float y, int frame) {
    State& s = st();
    Pen pen;
    float uv[4];
    if (!img) return;
    float sx = std::fabs(s.sx), sy = std::fabs(s.sy);
    const SDL_FPoint corner{s.originx + x - img->handlex() * sx, s.originy + y - img->handley() * sy};
    const bool onetoone = exactplace(sx, sy, corner, false);
    if (!imagepen(img, frame, pen, uv, onetoone)) return;
    pen.onetoone = onetoone;
    double cw = double(img->width()) * sx, ch = double(img->height()) * sy;
    // Copies smaller than a pixel would take forever and show nothing useful.
    if (cw < 1 || ch < 1) return;
    int vx0 = std::max(s.vpx, 0), vy0 = std::max(s.vpy, 0);
    int vx1 = std::min(int64_t(s.vpx) + s.vpw, int64_t(s.width)),
        vy1 = std::min(int64_t(s.vpy) + s.vph, int64_t(s.height));
    double ax = double(s.originx) + x - double(img->handlex()) * sx;
    double ay = double(s.originy) + y - double(img->handley()) * sy;
    if (!std::isfinite(ax) || !std::isfinite(ay)) return;
    // The first copy at or left of (above) the viewport's edge; fmod is
    // exact, so even a far-off offset starts within one copy of the edge.
    auto first = [](double a, int edge, double size) {
        double off = std::fmod(a - edge, size);
        return double(edge) + (off > 0 ? off - size : off);
    };
    double startx = first(ax, vx0, cw), starty = first(ay, vy0, ch);
    for (double ty = starty; ty < vy1; ty += ch)
        for (double tx = startx; tx < vx1; tx += cw) {
            SDL_FPoint p[4] = {{float(tx), float(ty)},
                               {float(tx + cw), float(ty)},
                               {float(tx + cw), float(ty + ch)},
                               {float(tx), float(ty + ch)}};
            emitquad(pen, p, uv[0], uv[1], uv[2], uv[3]);
        }
}

// ---- Shapes ---------------------------------------------------------------------

void drawrect(float x, float y, float w, float h) {
    Pen pen;
    if (whitepen(pen)) localshape(pen, x, y, 0, 0, w, h);
}

void drawrectoutline(float x, float y, float w, float h) {
    Pen pen;
    if (!whitepen(pen)) return;
    float lw = st().linewidth;
    if (lw <= 0) return;
    // Work on the normalised rectangle in local coordinates.
    float x0 = std::min(0.0f, w), y0 = std::min(0.0f, h), aw = std::fabs(w), ah = std::fabs(h);
    if (aw <= 2 * lw || ah <= 2 * lw) {
        localshape(pen, x, y, x0, y0, x0 + aw, y0 + ah);
        return;
    }
    localshape(pen, x, y, x0, y0, x0 + aw, y0 + lw);
    localshape(pen, x, y, x0, y0 + ah - lw, x0 + aw, y0 + ah);
    localshape(pen, x, y, x0, y0 + lw, x0 + lw, y0 + ah - lw);
    localshape(pen, x, y, x0 + aw - lw, y0 + lw, x0 + aw, y0 + ah - lw);
}

void drawline(float x1, float y1, float x2, float y2) {
    Pen pen;
    if (!whitepen(pen)) return;
    float half = st().linewidth / 2;
    if (half <= 0) return;
    SDL_FPoint a = place(x1, y1, 0, 0), b = place(x1, y1, x2 - x1, y2 - y1);
    float dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
    if (!(len > 1e-4f)) return;
    float ux = dx / len, uy = dy / len, nx = -uy * half, ny = ux * half;
    // Through pixel centres, starting half a pixel early so that the first
    // pixel is covered and the last one is not.
    float ox = 0.5f - 0.5f * ux, oy = 0.5f - 0.5f * uy;
    SDL_FPoint p[4] = {{a.x + ox + nx, a.y + oy + ny},
                       {b.x + ox + nx, b.y + oy + ny},
                       {b.x + ox - nx, b.y + oy - ny},
                       {a.x + ox - nx, a.y + oy - ny}};
    emitshape(pen, p);
}

void plot(float x, float y) {
    Pen pen;
    if (!whitepen(pen)) return;
    State& s = st();
    float px = s.originx + x, py = s.originy + y;
    SDL_FPoint p[4] = {{px, py}, {px + 1, py}, {px + 1, py + 1}, {px, py + 1}};
    emitshape(pen, p);
}

void drawoval(float x, float y, float w, float h) {
    Pen pen;
    if (!whitepen(pen)) return;
    float rx = w / 2, ry = h / 2;
    const std::vector<SDL_FPoint>& unit = circle(ovalsegments(rx, ry));
    const State& s = st();
    // A fan of triangles about the centre, queued together.
    std::array<SDL_Vertex, 3 * 256> v;
    const SDL_FPoint t{pen.u, pen.v};
    const SDL_FPoint c = place(s, x, y, rx, ry);
    SDL_FPoint prev = place(s, x, y, rx + rx, ry);
    int n = 0;
    for (const SDL_FPoint& cs : unit) {
        const SDL_FPoint cur = place(s, x, y, rx + rx * cs.x, ry + ry * cs.y);
        v[size_t(n++)] = {c, pen.color, t};
        v[size_t(n++)] = {prev, pen.color, t};
        v[size_t(n++)] = {cur, pen.color, t};
        prev = cur;
    }
    submitgroups(pen.tex, pen.mode, v.data(), n, 3, opaquepen(pen));
}

void drawovaloutline(float x, float y, float w, float h) {
    Pen pen;
    if (!whitepen(pen)) return;
    float lw = st().linewidth;
    if (lw <= 0) return;
    float rx = w / 2, ry = h / 2, arx = std::fabs(rx), ary = std::fabs(ry);
    // Inner radii keep the sign of the outer ones, so mirrored ovals stay rings.
    float irx = std::max(arx - lw, 0.0f) * (rx < 0 ? -1.0f : 1.0f),
          iry = std::max(ary - lw, 0.0f) * (ry < 0 ? -1.0f : 1.0f);
    const std::vector<SDL_FPoint>& unit = circle(ovalsegments(rx, ry));
    // A ring of quads, queued together.
    std::array<SDL_Vertex, 6 * 256> v;
    const SDL_FPoint t{pen.u, pen.v};
    SDL_FPoint po = place(x, y, rx + rx, ry), pi = place(x, y, rx + irx, ry);
    int n = 0;
    for (const SDL_FPoint& cs : unit) {
        const float c = cs.x, s = cs.y;
        SDL_FPoint co = place(x, y, rx + rx * c, ry + ry * s), ci = place(x, y, rx + irx * c, ry + iry * s);
        for (const SDL_FPoint& p : {po, co, ci, po, ci, pi}) v[size_t(n++)] = {p, pen.color, t};
        po = co;
        pi = ci;
    }
    submitgroups(pen.tex, pen.mode, v.data(), n, 6, opaquepen(pen));
}

// ---- Text -----------------------------------------------------------------------

void drawtext(const std::string& latin1, float x, float y) {
    State& s = st();
    if (!s.font || !s.renderer || s.vpempty) return;
    int pen = 0;
    GlyphTable& table = glyphtableof(*s.font);
    // One colour and mode for the whole text (drawing changes neither); a
    // glyph's picture is never filtered and is drawn as imagepen would.
    // (Zeroed: the compiler cannot tell that a text that does not show
    // never reads it.)
    Pen text{};
    const bool shows = vertexcolor(text.color, text.mode);
    // Glyphs lie whole pixels apart, so all of them land one to one when the
    // text's own position does (those far enough off to tell otherwise are
    // outside any clip, where nothing is cut).
    const bool onetoone = shows && exactplace(s.sx, s.sy, place(s, x, y, 0, 0));
    for (unsigned char c : latin1) {
        CachedGlyph& g = glyphof(table, *s.font, c);
        if (shows && g.img && readyglyph(s, g)) {
            Pen p = text;
            p.tex = g.tex;
            p.slot = g.slot;
            if (g.slot->opaque) p.mode = opaquemode(p.mode);
            const float* uv = g.uv;
            // localquad's quad, made here: text is most of what the HUD draws.
            const float lx0 = float(pen + g.left), ly0 = float(g.top);
            const float lx1 = lx0 + g.w, ly1 = ly0 + g.h;
            const SDL_Vertex q[4] = {{place(s, x, y, lx0, ly0), p.color, {uv[0], uv[1]}},
                                     {place(s, x, y, lx1, ly0), p.color, {uv[2], uv[1]}},
                                     {place(s, x, y, lx1, ly1), p.color, {uv[2], uv[3]}},
                                     {place(s, x, y, lx0, ly1), p.color, {uv[0], uv[3]}}};
            submitquad(p.tex, p.mode, q, opaquepen(p), onetoone);
            g.slot->batch = s.batchid;
        }
        pen += g.advance;
    }
}

int textwidth(const std::string& latin1) {
    return st().font ? st().font->textwidth(latin1) : 0;
}

int textheight(const std::string&) {
    return st().font ? st().font->height() : 0;
}

void detail::dropglyphs() {
    glyphcache.clear();
}

// The glyphs go with the window's state: the graphics' test reset drops them.
const resetat registeredgfxdraw(resetstage::platform, test_reset);
const resetat registeredcircles(resetstage::platform, resetcircles);

} // namespace fw::gfx
