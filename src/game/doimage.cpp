// Script images: dynamic objects of type 40 that server scripts place on the
// map or the screen, and their drawing in every mode.
//
// The host changes an image and tells the joined players with message 51
// (byte kind, then by kind): 0 create: sstr path, short id, float x, float
// y, byte mode, byte player (reliable, in a packet of its own); 1 colour:
// short id, byte r, g, b; 2 alpha: short id, float alpha; 3 blend: short id,
// byte blend; 4 scale: short id, float sx, sy; 5 position: short id, float
// x, y, rot; 6 removal: short id. A client applies the same operations with
// the received values, which are first made finite and bounded.
//
// Modes: 0 ground, 1 wall, 2 screen, 3 over the walls; 101-132, 133-164 and
// 201-232 stuck to player mode-100, mode-132 or mode-200 in the ground, top
// or wall pass. For the stuck modes x > 0 turns the image with the player
// and y > 0 shows it while the fog of war hides him.
#include "game/dynobj.h"

#include "base/state.h"
#include "game/netsend.h"
#include "game/player.h"
#include "game/tween.h"
#include "game/wirevalue.h"
#include "wire/packet.h"
#include "world/map.h"

#include <algorithm>
#include <cmath>

namespace fw {

namespace {

// The whole part of a position from a script or the wire; NaN gives 0.
float wholepos(float v) {
    if (!(v == v)) return 0;
    return std::trunc(std::clamp(v, -maxwirepos, maxwirepos));
}

Tdo* image(int id) {
    return Tdo::get(id);
}

void sendimage(const Tudp_p& m, int isnew) {
    if (hosting != 1) return;
    if (isnew == 1)
        sendjoinednew(m.d);
    else
        sendjoined(m.d, 1);
}

Tudp_p message(int kind, int id) {
    Tudp_p m;
    m.wbyte(51);
    m.wbyte(kind);
    if (kind != 0) m.wshort(id);
    return m;
}

gfx::Blend blendof(int mode) {
    switch (mode) {
    case 1:
        return gfx::Blend::Light;
    case 2:
        return gfx::Blend::Shade;
    case 3:
        return gfx::Blend::Solid;
    default:
        return gfx::Blend::Alpha;
    }
}

// Draws the image's picture with its own colour, alpha, blend and scale.
void drawpicture(const Tdo& o, float x, float y, float rot) {
    gfx::setrotation(rot);
    gfx::setscale(o.scalex, o.scaley);
    gfx::setcolor(o.color[0], o.color[1], o.color[2]);
    gfx::setalpha(o.alpha);
    gfx::setblend(blendof(o.blendmode));
    gfx::drawimage(o.img, x, y, o.frame);
}

// What the images leave behind for the drawing that follows them.
void plainstate() {
    gfx::setrotation(0);
    gfx::setscale(1, 1);
    gfx::setcolor(255, 255, 255);
    gfx::setalpha(1);
    gfx::setblend(gfx::Blend::Alpha);
}

// The player an image of this mode sticks to in this pass, 0 for none.
int stuckplayer(int mode, int pass) {
    if (pass == 0 && mode >= 101 && mode <= 132) return mode - 100;
    if (pass == 3 && mode >= 133 && mode <= 164) return mode - 132;
    if (pass == 1 && mode >= 201 && mode <= 232) return mode - 200;
    return 0;
}

bool shownhere(const Tdo& o) {
    return o.typ == do_image && o.img && (o.player == 0 || o.player == localid());
}

} // namespace

int spawnimage(const std::string& path, int id, float x, float y, int mode, int player) {
    Tdo* o = Tdo::add(hosting == 1 ? -1 : id, do_image, wholepos(x), wholepos(y));
    if (o == nullptr) return 0;
    o->mode = mode;
    o->path = path;
    o->player = player;
    o->iniimage();
    Tudp_p m = message(0, 0);
    m.wsstr(path);
    m.wshort(o->id);
    m.wfloat(x);
    m.wfloat(y);
    m.wbyte(mode);
    m.wbyte(player);
    sendimage(m, 1);
    return o->id;
}

void setimagecolor(int id, int r, int g, int b) {
    Tdo* o = image(id);
    if (o == nullptr) return;
    o->color = {r & 0xFF, g & 0xFF, b & 0xFF};
    Tudp_p m = message(1, id);
    for (int c : o->color) m.wbyte(c);
    sendimage(m, 0);
}

void setimagealpha(int id, float alpha) {
    Tdo* o = image(id);
    if (o == nullptr) return;
    o->alpha = alpha;
    Tudp_p m = message(2, id);
    m.wfloat(alpha);
    sendimage(m, 0);
}

void setimageblend(int id, int mode) {
    Tdo* o = image(id);
    if (o == nullptr) return;
    const int low = mode & 0xFF;
    o->blendmode = low < 4 ? low : 3;
    Tudp_p m = message(3, id);
    m.wbyte(o->blendmode);
    sendimage(m, 0);
}

void setimagescale(int id, float sx, float sy) {
    Tdo* o = image(id);
    if (o == nullptr) return;
    o->scalex = sx;
    o->scaley = sy;
    Tudp_p m = message(4, id);
    m.wfloat(sx);
    m.wfloat(sy);
    sendimage(m, 0);
}

// Only images move: a building moved off its tile would leave its wall
// tiles behind and no longer be found on its tile.
void setimagepos(int id, float x, float y, float rot) {
    Tdo* o = image(id);
    if (o == nullptr || o->typ != do_image) return;
    o->x = x;
    o->y = y;
    o->rot = rot;
    Tudp_p m = message(5, id);
    m.wfloat(x);
    m.wfloat(y);
    m.wfloat(rot);
    sendimage(m, 0);
}

void removeimage(int id) {
    if (Tdo::free(id, do_image) != 1) return;
    sendimage(message(6, id), 0);
}

int applydynamicimage(Tudp_p& p) {
    if (p.avail() < 1) return 1;
    const int kind = p.rbyte();
    // The fields each kind needs after the kind byte.
    static constexpr int need[doimagecount] = {0, 5, 6, 3, 10, 14, 2};
    if (kind >= doimagecount) return 0;
    if (kind == doimage_create) {
        if (p.avail() < 1 || p.avail() < 1 + uint8_t(p.d[size_t(p.readpos)]) + 12) return 1;
    } else if (p.avail() < need[kind]) {
        return 1;
    }
    if (kind == doimage_create) {
        const std::string path = p.rsstr();
        const int id = p.rshort();
        const float x = wirefloat(p.rfloat(), -maxwirepos, maxwirepos);
        const float y = wirefloat(p.rfloat(), -maxwirepos, maxwirepos);
        const int mode = p.rbyte();
        const int player = p.rbyte();
        spawnimage(path, id, x, y, mode, player);
        return 0;
    }
    const int id = p.rshort();
    switch (kind) {
    case doimage_colour: {
        const int r = p.rbyte(), g = p.rbyte(), b = p.rbyte();
        setimagecolor(id, r, g, b);
        break;
    }
    case doimage_alpha:
        setimagealpha(id, wirefloat(p.rfloat(), 0, 1));
        break;
    case doimage_blend:
        setimageblend(id, p.rbyte());
        break;
    case doimage_scale: {
        const float sx = wirefloat(p.rfloat(), -maxwirescale, maxwirescale);
        const float sy = wirefloat(p.rfloat(), -maxwirescale, maxwirescale);
        setimagescale(id, sx, sy);
        break;
    }
    case doimage_position: {
        const float x = wirefloat(p.rfloat(), -maxwirepos, maxwirepos);
        const float y = wirefloat(p.rfloat(), -maxwirepos, maxwirepos);
        const float rot = wirefloat(p.rfloat(), -maxwirerot, maxwirerot);
        setimagepos(id, x, y, rot);
        break;
    }
    case doimage_remove:
        removeimage(id);
        break;
    }
    return 0;
}

void drawimageobject(Tdo& o, int pass) {
    if (!shownhere(o)) return;
    if (o.mode == 2) {
        if (pass == 0 || pass == 1) dohudimages = 1;
        return;
    }
    const bool onmap = (o.mode == 0 && pass == 0) || (o.mode == 1 && pass == 1) || (o.mode == 3 && pass == 3);
    const int pid = stuckplayer(o.mode, pass);
    if ((!onmap && pid == 0) || !(o.alpha > 0)) return;
    if (onmap) {
        drawpicture(o, o.x - float(viewx), o.y - float(viewy), o.rot);
    } else {
        const Tpl* p = playerlist.get(pid);
        if (p == nullptr || p->team <= 0 || p->health <= 0) return;
        if (p->fog != 0 && !(o.y > 0)) return;
        drawpicture(o, p->x - float(viewx), p->y - float(viewy), o.x > 0 ? p->rot : o.rot);
    }
    plainstate();
}

void Tdo::draw_overwall() {
    dolist.each([](Tdo& o) {
        if (o.typ == do_image) drawimageobject(o, 3);
    });
}

void Tdo::draw_hud() {
    dolist.each([](Tdo& o) {
        if (o.mode == 2 && shownhere(o) && o.alpha > 0) drawpicture(o, o.x, o.y, o.rot);
    });
    plainstate();
}

} // namespace fw
