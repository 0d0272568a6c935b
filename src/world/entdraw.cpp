// The three drawing passes of the map entities: pass 0 on the floor (under
// the items and players), pass 1 at the players' height, pass 2 over the
// walls, which also runs the entities' per-frame logic (entlogic.cpp) in the
// same walk.
//
// Screen positions come from the map's tile numbers and the camera, both any
// int: they are computed in 64 bits and tested against the view there, so
// only what lies near the screen reaches the drawing layer as a float.
// Frames and tiles the map names are checked against the images; a missing
// image or frame draws nothing.
#include "base/framestate.h"
#include "base/state.h"
#include "core/draw.h"
#include "core/media.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "platform/gfx.h"
#include "platform/sys.h"
#include "world/entities.h"
#include "world/entlogic.h"
#include "world/fog.h"
#include "world/itemimages.h"
#include "world/map.h"
#include "world/mapimages.h"
#include "world/resources.h"
#include "world/screenfx.h"
#include "world/tiles.h"
#include "world/triggers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace fw {

namespace {

double sindeg(double d) {
    return std::sin(d * M_PI / 180.0);
}
double cosdeg(double d) {
    return std::cos(d * M_PI / 180.0);
}

// Where an entity stands on the screen: its tile's top-left corner (sx, sy)
// and centre (cx, cy), in 64 bits.
struct spot {
    int64_t sx, sy, cx, cy;
    explicit spot(const Te& e)
        : sx(int64_t(e.x) * 32 - viewx), sy(int64_t(e.y) * 32 - viewy), cx(sx + 16), cy(sy + 16) {}
};

bool tilein(const spot& s, int w, int h) {
    return s.sx + 32 >= 0 && s.sy + 32 >= 0 && s.sx <= w && s.sy <= h;
}
// Within (r, s) of the screen centre, measured from the tile's centre.
bool nearin(const spot& p, int r, int s) {
    return std::llabs(p.cx - 320) < r && std::llabs(p.cy - 240) < s;
}
// The same from the tile's corner.
bool cornerin(const spot& p, int r, int s) {
    return std::llabs(p.sx - 320) < r && std::llabs(p.sy - 240) < s;
}

void plain(gfx::Blend blend) {
    gfx::setrotation(0);
    gfx::setscale(1, 1);
    gfx::setalpha(1.0f);
    gfx::setblend(blend);
    gfx::setcolor(255, 255, 255);
}

// A frame that exists in the image, or -1.
int64_t framein(const gfx::ImageRef& img, int64_t frame) {
    return img && frame >= 0 && frame < img->frames() ? frame : -1;
}

void drawframe(const gfx::ImageRef& img, int64_t frame, int64_t x, int64_t y) {
    if (framein(img, frame) < 0) return;
    gfx::drawimage(img, float(x), float(y), int(frame));
}

// A tileset tile on the entity's tile (DynWall, Breakable).
void wallpicture(const Te& e, int w, int h) {
    const spot s(e);
    if (!tilein(s, w, h) || e.ints[0] < 0 || e.ints[0] > tilecount) return;
    if (size_t(e.ints[0]) >= tileimages.size() || !tileimages[size_t(e.ints[0])]) return;
    plain(gfx::Blend::Alpha);
    gfx::setalpha(1.0f + textnumber(e.strs[0]));
    gfx::drawimage(tileimages[size_t(e.ints[0])], float(s.sx), float(s.sy));
}

// Whether the local player sees through night vision (sprites with str5 hide then).
bool seesnightvision() {
    if (localalive != 1 || nightvision != 1 || !localview.nightsight) return false;
    return localview.nightsight();
}

void sprite(Te& e, int w, int h) {
    if (e.state != 0 || !e.res || !e.res->image) return;
    const gfx::ImageRef& img = e.res->image;
    const spot s(e);
    const int64_t px = s.sx + e.ints[2] + e.ints[0] / 2, py = s.sy + e.ints[3] + e.ints[1] / 2;
    if (e.strs[3].empty() || e.strs[3] == "0")
        e.rot = float(e.ints[4]);
    else
        e.rot -= textnumber(e.strs[3]);
    int64_t hx = std::llabs(e.ints[0] / 2), hy = std::llabs(e.ints[1] / 2);
    if (std::trunc(e.rot) != 0) hx = hy = std::llabs(std::max(e.ints[0], e.ints[1]) / 2);
    if (px + hx < 0 || py + hy < 0 || px - hx > w || py - hy > h) return;
    if (!e.strs[5].empty() && seesnightvision()) return;
    if (img->width() <= 0 || img->height() <= 0) return;
    gfx::setscale(float(e.ints[0]) / float(img->width()), float(e.ints[1]) / float(img->height()));
    gfx::setrotation(-e.rot);
    gfx::setcolor(e.ints[5], e.ints[6], e.ints[7]);
    gfx::setalpha(textnumber(e.strs[1]));
    gfx::setblend(e.ints[9] == 3   ? gfx::Blend::Light
                  : e.ints[9] == 4 ? gfx::Blend::Shade
                                   : gfx::Blend::Alpha);
    gfx::drawimage(img, float(px), float(py));
    gfx::setscale(1, 1);
}

void image(const Te& e, int w, int h) {
    if (e.state != 0 || !e.res || !e.res->image) return;
    const gfx::ImageRef& img = e.res->image;
    const spot s(e);
    const int64_t x = s.sx + e.ints[0], y = s.sy + e.ints[1];
    if (x + img->width() <= 0 || y + img->height() <= 0 || x > w || y > h) return;
    plain(gfx::Blend::Mask);
    gfx::drawimage(img, float(x), float(y));
}

// The 3 x 3 tiles around the entity count as seen in the fog of war.
void nofow(const Te& e) {
    if (e.state != 0 || cfg::sv_fow[1] != 1) return;
    const int64_t vx = viewx / 32 - 1, vy = viewy / 32 - 1;
    const int64_t gx = int64_t(e.x) - vx, gy = int64_t(e.y) - vy;
    for (int64_t i = std::max<int64_t>(gx - 1, 0); i <= gx + 1 && i < fowcols; ++i)
        for (int64_t j = std::max<int64_t>(gy - 1, 0); j <= gy + 1 && j < fowrows; ++j)
            fowgrid[size_t(i)][size_t(j)] = 1;
}

// A sink or toilet standing at the players' height.
void fixture(const Te& e) {
    const spot s(e);
    if (e.state != 0 || (e.ints[0] != object_sink && e.ints[0] != object_toilet) || !nearin(s, 470, 390))
        return;
    gfx::setrotation(float(e.ints[4] / 10 * 10));
    const float size = textnumber(e.strs[0]);
    gfx::setscale(size, size);
    gfx::setblend(gfx::Blend::Alpha);
    gfx::setcolor(e.ints[1], e.ints[2], e.ints[3]);
    gfx::setalpha(textnumber(e.strs[1]));
    drawframe(objectsimg, e.ints[0] == object_sink ? 0 : 1, s.cx, s.cy);
}

void button(const Te& e) {
    const spot s(e);
    static constexpr float turns[4] = {0, 180, -90, 90};
    gfx::setscale(1, 1);
    gfx::setrotation(e.ints[1] >= 0 && e.ints[1] <= 3 ? turns[e.ints[1]] : 0.0f);
    gfx::setblend(gfx::Blend::Mask);
    gfx::setalpha(1.0f);
    gfx::setcolor(255, 255, 255);
    const int kind = e.ints[0];
    if (e.state != 0) {
        // Used: a lever stays in its other position, a plain button is gone.
        if (kind >= button_none && kind <= button_valve) return;
        drawframe(buttonsimg, kind == button_levera ? 9 : kind == button_leverb ? 8 : 1, s.cx, s.cy);
        return;
    }
    if (kind == button_none) return;
    if (kind >= button_graybroad && kind <= button_leverb) {
        drawframe(buttonsimg, kind - button_graybroad, s.cx, s.cy);
        return;
    }
    drawframe(buttonsimg, 1, s.cx, s.cy);
    switch (kind) {
    case button_litred:
    case button_alarmred:
        gfx::setcolor(255, 0, 0);
        break;
    case button_litgreen:
    case button_alarmgreen:
        gfx::setcolor(0, 255, 0);
        break;
    case button_litblue:
        gfx::setcolor(50, 50, 255);
        break;
    case button_lityellow:
        gfx::setcolor(255, 255, 0);
        break;
    default:
        break;
    }
    gfx::setblend(gfx::Blend::Light);
    const int32_t clock = clockms;
    gfx::setalpha(kind > button_litwhite ? float(std::fabs(sindeg(clock / 3)))
                                         : float(0.5 + std::fabs(sindeg(clock / 10))));
    gfx::setrotation(float(clock / 30));
    int64_t fx = s.cx, fy = s.cy;
    switch (e.ints[1]) {
    case 0:
        fy = s.sy;
        break;
    case 1:
        fy = s.sy + 32;
        break;
    case 2:
        fx = s.sx;
        break;
    case 3:
        fx = s.sx + 32;
        break;
    default:
        break;
    }
    drawframe(flareimg, 0, fx, fy);
    gfx::setrotation(float(clock / 20));
    gfx::setscale(0.7f, 0.7f);
    drawframe(flareimg, 0, fx, fy);
}

// The flag picture of an item type (70 red, 71 blue) waving on the tile.
void flagmarker(const spot& s, int type, int64_t dx) {
    const gfx::ImageRef& img = itemimage[type];
    if (img) drawmarker(img, float(s.sx + dx), float(s.sy), 100);
}

void glow(const spot& s) {
    gfx::setblend(gfx::Blend::Light);
    gfx::setrotation(float(clockms / 15));
    drawframe(flareimg, 0, s.cx, s.cy);
}

void ctfflag(const Te& e) {
    const spot s(e);
    if (!cornerin(s, 400, 350)) return;
    plain(gfx::Blend::Alpha);
    if (e.ints[0] == 0) {
        if (e.state == 0) flagmarker(s, 70, 26);
        gfx::setcolor(255, 0, 0);
    } else if (e.ints[0] == 1) {
        if (e.state == 0) flagmarker(s, 71, 26);
        gfx::setcolor(0, 0, 255);
    }
    glow(s);
}

void dompoint(const Te& e) {
    const spot s(e);
    if (!cornerin(s, 400, 350)) return;
    plain(gfx::Blend::Alpha);
    const int64_t x = s.sx + 17, y = s.sy;
    // The marks for one to three players; a count the image has no frame for is left out.
    const int64_t mark = int64_t(e.ints[1]) + 1;
    if (e.ints[0] == 0) {
        drawframe(noflagimg, 0, x, y);
        drawframe(noflagimg, mark, x, y);
        gfx::setcolor(255, 255, 0);
        gfx::setalpha(0.5f);
    } else if (e.ints[0] == 1 || e.ints[0] == 2) {
        const gfx::ImageRef& flag = itemimage[e.ints[0] == 1 ? 70 : 71];
        if (flag) drawmarker(flag, float(x), float(y), 100);
        drawframe(noflagimg, mark, x, y);
        if (e.ints[0] == 1)
            gfx::setcolor(255, 0, 0);
        else
            gfx::setcolor(0, 0, 255);
    }
    glow(s);
    gfx::setalpha(1.0f);
}

// s(v) of the leaves: sin(v) for every third leaf, cos(v) for the others.
double sway(int i, double v) {
    return i % 3 == 0 ? sindeg(v) : cosdeg(v);
}

void shadowcolour(float alpha) {
    gfx::setcolor(0, 0, 0);
    gfx::setalpha(cfg::shadows / 100.0f * alpha);
}

void palm(const Te& e, const spot& s, float size, float alpha) {
    if (!palmleaveimg) return;
    gfx::setrotation(0);
    gfx::setscale(0.8f * size, 0.8f * size);
    gfx::setblend(gfx::Blend::Alpha);
    const double t = e.ints[9];
    auto leaves = [&](int64_t x, int64_t y) {
        for (int i = 1; i <= 8; ++i) {
            gfx::setrotation(float(e.ints[4] + 45.0 * i + 3.0 * sway(i, t + 20.0 * i)));
            gfx::drawimage(palmleaveimg, float(x), float(y));
        }
    };
    if (cfg::itemshadows != 0) {
        shadowcolour(alpha);
        leaves(s.cx + 4, s.cy + 4);
    }
    gfx::setcolor(e.ints[1], e.ints[2], e.ints[3]);
    gfx::setalpha(alpha);
    leaves(s.cx, s.cy);
}

void tree(const Te& e, const spot& s, float size, float alpha) {
    if (!treeleavesimg) return;
    gfx::setrotation(0);
    gfx::setscale(size, size);
    gfx::setblend(gfx::Blend::Alpha);
    const double t = e.ints[9];
    auto clusters = [&](int64_t x, int64_t y) {
        for (int i = 1; i <= 7; ++i) {
            const double a = e.ints[4] + 51.0 * i + 2.0 * sway(i, t + 50.0 * i);
            gfx::setrotation(float(e.ints[4] + 5.0 * sway(i, t + 50.0 * i)));
            gfx::drawimage(treeleavesimg, float(double(x) + sindeg(a) * 30.0 * size),
                           float(double(y) - cosdeg(a) * 30.0 * size));
        }
    };
    if (cfg::itemshadows != 0) {
        shadowcolour(alpha);
        clusters(s.cx + 4, s.cy + 4);
    }
    gfx::setcolor(e.ints[1], e.ints[2], e.ints[3]);
    gfx::setalpha(alpha);
    clusters(s.cx, s.cy);
    gfx::setrotation(float(e.ints[4] + 5.0 * sindeg(t)));
    gfx::setscale(1.2f * size, 1.2f * size);
    gfx::drawimage(treeleavesimg, float(s.cx), float(s.cy));
}

void object(Te& e) {
    const spot s(e);
    if (nearin(s, 470, 390)) {
        const float size = textnumber(e.strs[0]), alpha = textnumber(e.strs[1]);
        const int kind = e.ints[0];
        if (kind == object_palm && e.state == 0) palm(e, s, size, alpha);
        if (kind == object_tree && e.state == 0) tree(e, s, size, alpha);
        if (kind == object_alarm && e.state == 0) {
            gfx::setrotation(float(e.ints[4]));
            gfx::setscale(size, size);
            gfx::setblend(gfx::Blend::Light);
            gfx::setcolor(e.ints[1], e.ints[2], e.ints[3]);
            gfx::setalpha(float(std::fabs(sindeg(clockms / 3))) * alpha);
            drawframe(flareimg, 0, s.cx, s.cy);
        }
        if (kind == object_streetlight || kind == object_flickeringlight) {
            if (e.state == 0) {
                gfx::setblend(gfx::Blend::Light);
                gfx::setrotation(float(double(e.ints[4]) + clockms / 150));
                gfx::setscale(size, size);
                gfx::setcolor(e.ints[1], e.ints[2], e.ints[3]);
                float a = alpha;
                if (kind == object_flickeringlight && sys::rand(1, 5) == 1)
                    a = alpha * float(sys::rnd(0.0, 0.8));
                gfx::setalpha(a);
                drawframe(flare3img, 0, s.cx, s.cy);
            }
            plain(gfx::Blend::Alpha);
            gfx::setrotation(float(e.ints[4] / 10 * 10));
            drawframe(objectsimg, 2, s.cx, s.cy);
        }
    }
    // The sway goes on off screen too; wrapping keeps it defined.
    e.ints[9] = int(uint32_t(e.ints[9]) + 2u);
}

void pass0(Te& e, int w, int h) {
    switch (e.typ) {
    case ent_env_sprite:
        if (!e.strs[4].empty()) sprite(e, w, h);
        break;
    case ent_env_image:
        if (e.ints[2] == 0) image(e, w, h);
        break;
    case ent_func_dynwall:
        if (e.state == 0 && e.ints[1] == 4) wallpicture(e, w, h);
        break;
    case ent_info_nofow:
        nofow(e);
        break;
    default:
        break;
    }
}

void pass1(Te& e, int w, int h) {
    switch (e.typ) {
    case ent_func_dynwall:
        if (e.state == 0 && (e.ints[1] == 1 || e.ints[1] == 3)) wallpicture(e, w, h);
        break;
    case ent_env_object:
        fixture(e);
        break;
    case ent_trigger_use:
        button(e);
        break;
    default:
        break;
    }
}

void pass2(Te& e, int w, int h) {
    switch (e.typ) {
    case ent_info_ctf_flag:
        ctfflag(e);
        break;
    case ent_info_dom_point:
        dompoint(e);
        break;
    case ent_env_sprite:
        if (e.strs[4].empty()) sprite(e, w, h);
        break;
    case ent_env_breakable:
        wallpicture(e, w, h);
        break;
    case ent_env_image:
        if (e.ints[2] == 1) image(e, w, h);
        break;
    case ent_env_object:
        object(e);
        break;
    case ent_func_dynwall:
        if (e.state == 0 && (e.ints[1] == 0 || e.ints[1] == 2)) wallpicture(e, w, h);
        break;
    default:
        break;
    }
    entitylogic(e);
}

} // namespace

void Te::draw(int w, int h, int pass) {
    if (gamestate == gs_editor && cfg::editor_entitygraphics == 0) return;
    // Every pass starts by firing the queued trigger lists, so that an
    // entity queued by a destroyed object fires in the frame after.
    Ted::update();
    if (pass < 0 || pass > 2) return;
    entlist.each([&](Te& e) {
        if (pass == 0)
            pass0(e, w, h);
        else if (pass == 1)
            pass1(e, w, h);
        else
            pass2(e, w, h);
    });
}

} // namespace fw
