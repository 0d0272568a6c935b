// Script images: dynamic objects of type 40 that server scripts place on the
// map or the screen, and their drawing in every mode.
//
// The host changes an image and tells the joined players with message 51
// (wire::dynamicimage and its kind's tail; a new image reliable, in a packet
// of its own). A client applies the same operations with the received
// values, which are first made finite and bounded.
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
#include "wire/messages.h"
#include "wire/packet.h"
#include "wire/take.h"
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

// Message 51 of the kind with its tail.
template <class T> void sendimage(int kind, const T& tail, int isnew) {
    if (hosting != 1) return;
    std::string m = wire::write(wire::dynamicimage{kind});
    wire::write(m, tail);
    if (isnew == 1)
        sendjoinednew(m);
    else
        sendjoined(m, 1);
}

gfx::Blend blendof(int mode) {
    switch (mode) {
    case imageblend_light:
        return gfx::Blend::Light;
    case imageblend_shade:
        return gfx::Blend::Shade;
    case imageblend_solid:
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
    sendimage(doimage_create, wire::imagenew{path, o->id, x, y, mode, player}, 1);
    return o->id;
}

void setimagecolor(int id, int r, int g, int b) {
    Tdo* o = image(id);
    if (o == nullptr) return;
    o->color = {r & 0xFF, g & 0xFF, b & 0xFF};
    sendimage(doimage_colour, wire::imagecolour{id, o->color[0], o->color[1], o->color[2]}, 0);
}

void setimagealpha(int id, float alpha) {
    Tdo* o = image(id);
    if (o == nullptr) return;
    o->alpha = alpha;
    sendimage(doimage_alpha, wire::imagealpha{id, alpha}, 0);
}

void setimageblend(int id, int mode) {
    Tdo* o = image(id);
    if (o == nullptr) return;
    const int low = mode & 0xFF;
    o->blendmode = low < 4 ? low : 3;
    sendimage(doimage_blend, wire::imageblend{id, o->blendmode}, 0);
}

void setimagescale(int id, float sx, float sy) {
    Tdo* o = image(id);
    if (o == nullptr) return;
    o->scalex = sx;
    o->scaley = sy;
    sendimage(doimage_scale, wire::imagescale{id, sx, sy}, 0);
}

// Only images move: a building moved off its tile would leave its wall
// tiles behind and no longer be found on its tile.
void setimagepos(int id, float x, float y, float rot) {
    Tdo* o = image(id);
    if (o == nullptr || o->typ != do_image) return;
    o->x = x;
    o->y = y;
    o->rot = rot;
    sendimage(doimage_position, wire::imagepos{id, x, y, rot}, 0);
}

void removeimage(int id) {
    if (Tdo::free(id, do_image) != 1) return;
    sendimage(doimage_remove, wire::imageremove{id}, 0);
}

void applyimage(const wire::imagenew& m) {
    const float x = wirefloat(m.x, -maxwirepos, maxwirepos);
    const float y = wirefloat(m.y, -maxwirepos, maxwirepos);
    spawnimage(m.path, m.image, x, y, m.mode, m.player);
}

void applyimage(const wire::imagecolour& m) {
    setimagecolor(m.image, m.red, m.green, m.blue);
}

void applyimage(const wire::imagealpha& m) {
    setimagealpha(m.image, wirefloat(m.alpha, 0, 1));
}

void applyimage(const wire::imageblend& m) {
    setimageblend(m.image, m.blend);
}

void applyimage(const wire::imagescale& m) {
    setimagescale(m.image, wirefloat(m.x, -maxwirescale, maxwirescale),
                  wirefloat(m.y, -maxwirescale, maxwirescale));
}

void applyimage(const wire::imagepos& m) {
    setimagepos(m.image, wirefloat(m.x, -maxwirepos, maxwirepos), wirefloat(m.y, -maxwirepos, maxwirepos),
                wirefloat(m.rot, -maxwirerot, maxwirerot));
}

void applyimage(const wire::imageremove& m) {
    removeimage(m.image);
}

namespace {

// Reads the kind's tail and applies it: 1 when it is cut short.
template <class T> int applytail(Tudp_p& p) {
    T m;
    if (!wire::take(p, m)) return 1;
    applyimage(m);
    return 0;
}

} // namespace

int applydynamicimage(Tudp_p& p) {
    wire::dynamicimage m;
    if (!wire::take(p, m)) return 1;
    switch (m.kind) {
    case doimage_create:
        return applytail<wire::imagenew>(p);
    case doimage_colour:
        return applytail<wire::imagecolour>(p);
    case doimage_alpha:
        return applytail<wire::imagealpha>(p);
    case doimage_blend:
        return applytail<wire::imageblend>(p);
    case doimage_scale:
        return applytail<wire::imagescale>(p);
    case doimage_position:
        return applytail<wire::imagepos>(p);
    case doimage_remove:
        return applytail<wire::imageremove>(p);
    default:
        return 0;
    }
}

void drawimageobject(Tdo& o, int pass) {
    if (!shownhere(o)) return;
    if (o.mode == image_screen) {
        if (pass == 0 || pass == 1) dohudimages = 1;
        return;
    }
    const bool onmap = (o.mode == image_ground && pass == 0) || (o.mode == image_walls && pass == 1) ||
                       (o.mode == image_overwalls && pass == 3);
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
        if (o.mode == image_screen && shownhere(o) && o.alpha > 0) drawpicture(o, o.x, o.y, o.rot);
    });
    plainstate();
}

} // namespace fw
