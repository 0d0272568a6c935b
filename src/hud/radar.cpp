/*
 * Draws the two small maps of the HUD: the minimap, a picture with one pixel per tile enlarged at
 * the right edge, and the round radar centred on the local player. buildminimap paints the picture
 * from the map's tiles and must run again when the tiles change; drawminimap enlarges it, lets a
 * spectator move the view with it and lays the markers on top. drawradarblips works from the live
 * lists alone. Both use caretblink to alternate colours or to hide a marker in one of its phases,
 * and both limit what is shown by the viewer's team. The minimap also obeys sv_specmode and the
 * fog, which the radar does not test.
 */
#include "hud/radar.h"

#include "base/angles.h"
#include "base/framestate.h"
#include "base/gamemodes.h"
#include "base/reset.h"
#include "base/state.h"
#include "base/timer.h"
#include "core/draw.h"
#include "core/media.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/hostages.h"
#include "game/items.h"
#include "game/player.h"
#include "gui/gui.h"
#include "gui/window.h"
#include "hud/deadhud.h"
#include "hud/hud.h"
#include "rules/round.h"
#include "world/entities.h"
#include "world/map.h"
#include "world/tiles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace fw {

// Null until buildminimap creates it; drawminimap leaves out the picture while it is null.
gfx::ImageRef minimapimage;

namespace {


struct rgb {
    int r, g, b;
};
constexpr rgb radaryellow{255, 255, 0};

uint32_t argb(int r, int g, int b) {
    // The parts are not masked, so each must lie in 0 to 255 or it spills into its neighbour.
    // argb(0, 100, 150) gives 0xFF006496.
    return 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

// A position in map pixels as its tile; truncation toward zero, as for the
// camera, and in doubles so that no position overflows.
int pixeltotile(float v) {
    const double t = std::trunc(double(v));
    // Written as a negated range so that a value that is not a number fails it too and takes the
    // -1000000 side. Truncation sends -1.5 to -1 and so to tile 0, not tile -1.
    if (!(t > -1e9 && t < 1e9)) return t > 0 ? 1000000 : -1000000;
    return int(t) / tilesize;
}

// The same guard for values already in tiles or screen pixels, without the division.
int tilecoord(float v) {
    const double t = std::trunc(double(v));
    if (!(t > -1e9 && t < 1e9)) return t > 0 ? 1000000 : -1000000;
    return int(t);
}

// ---- Minimap -------------------------------------------------------------

struct minimapview {
    int s = 1;  // screen pixels a tile
    int left = 0;
    int side = 0;    // the viewer's side: 0 none or team 0, 1, 2
    int allowed = 0; // sv_specmode in force
    bool noteams = false;

    void marker(int tx, int ty, rgb c) const {
        gfx::setcolor(c.r, c.g, c.b);
        // The rectangle of 1 by 1 counts on the scale drawminimap has set, which makes it cover a
        // whole tile of s by s pixels; 40 is the picture's top edge.
        gfx::drawrect(float(left + tx * s), float(40 + ty * s), 1, 1);
    }
    // An X over an item's tile.
    void cross(const Titem& it, rgb c) const {
        int cx = tilecoord(float(s) * it.x + float(640 - mapwidth * s - s));
        int cy = tilecoord(float(s) * it.y + 40);
        // Moves the cross from the tile's corner to its middle: 2 pixels at scale 5, 1 at scale 3.
        if (s > 1) {
            cx += s / 2;
            cy += s / 2;
        }
        // At scale 1 the arms stay 3 pixels long whatever the map's size. The scale must go back
        // afterwards, since the flag and point markers drawn next rely on it.
        gfx::setscale(1, 1);
        gfx::setcolor(c.r, c.g, c.b);
        gfx::drawline(float(cx - 3), float(cy - 3), float(cx + 3), float(cy + 3));
        gfx::drawline(float(cx - 3), float(cy + 3), float(cx + 3), float(cy - 3));
        gfx::setscale(float(s), float(s));
    }
    bool teamseen(int team) const {
        // Side 1 sees team 1 and side 2 sees the other teams, 3 included. Full view, a mode
        // without teams or a viewer with no side lifts the limit.
        if (allowed == 1 || noteams || side == 0) return true;
        return team == 1 ? side == 1 : side == 2;
    }
    // Mode 1 ignores the fog, mode 2 needs the thing to be out of it, and any other mode shows
    // nothing.
    bool shown(int fog) const { return allowed == 1 || (allowed == 2 && fog == 0); }
};

void minimapplayers(const minimapview& v) {
    playerlist.each([&](Tpl& p) {
        if (p.team <= 0 || p.health <= 0 || !v.teamseen(p.team) || !v.shown(p.fog)) return;
        rgb c = v.noteams ? rgb{0, 255, 0} : p.team == 1 ? rgb{255, 25, 0} : rgb{50, 150, 255};
        // In one blink phase a flag or bomb carrier turns yellow, and so does a member of team 3;
        // in the other phase the team colour shows.
        if (caretblink == 1) {
            const bool marked = p.team == 1 ? p.flag > 0 || p.bomb == 1 : p.flag > 0 || p.team == 3;
            if (marked) c = radaryellow;
        }
        v.marker(pixeltotile(p.x), pixeltotile(p.y), c);
    });
}

void minimapbomb(const minimapview& v) {
    const bool planted = bombplanted();
    // A bomb not yet planted is drawn in one blink phase and so flashes; a planted one stays
    // visible and changes between red and yellow.
    if (!planted && caretblink != 0) return;
    const int type = planted ? it_plantedbomb : it_bomb;
    itemlist.each([&](Titem& it) {
        // A bomb that a player holds is passed over, and the first match ends the walk, so at most
        // one cross appears.
        if (it.typ != type || (!planted && it.player != 0)) return true;
        v.cross(it, planted && caretblink == 1 ? radaryellow : rgb{255, 0, 0});
        return false;
    });
}

void minimapflags(const minimapview& v) {
    // Flags lying loose flash, while a flag point in state 0 is drawn steadily below.
    if (caretblink == 0)
        itemlist.each([&](Titem& it) {
            if (it.player != 0 || (it.typ != it_redflag && it.typ != it_blueflag)) return;
            v.marker(tilecoord(it.x), tilecoord(it.y), it.typ == it_redflag ? rgb{150, 0, 0} : rgb{0, 0, 150});
        });
    entlist.each([&](Te& e) {
        if (e.typ != ent_info_ctf_flag || e.state != 0) return;
        v.marker(e.x, e.y, e.ints[0] == 0 ? rgb{150, 0, 0} : rgb{0, 0, 150});
    });
}

void minimapdompoints(const minimapview& v) {
    entlist.each([&](Te& e) {
        if (e.typ != ent_info_dom_point) return;
        // Here 1 is red and 2 blue, unlike the flag points, where 0 is red.
        v.marker(e.x, e.y, e.ints[0] == 1 ? rgb{150, 0, 0} : e.ints[0] == 2 ? rgb{0, 0, 150} : radaryellow);
    });
}

void minimapmarkers(const minimapview& v) {
    gfx::setblend(gfx::Blend::Solid);
    gfx::setalpha(1);
    minimapplayers(v);
    // Hostages go to side 2 and the bomb to side 1, or both under mode 1. A viewer with no side
    // under mode 2 thus sees players but neither of these.
    if (v.allowed == 1 || v.side == 2)
        hostagelist.each([&](Thostage& h) {
            if (h.health > 0 && v.shown(h.fog)) v.marker(pixeltotile(h.x), pixeltotile(h.y), radaryellow);
        });
    if (mission_bombspots > 0 && (v.allowed == 1 || v.side == 1)) minimapbomb(v);
    if (mission_ctfflags > 0) minimapflags(v);
    if (mission_dompoints > 0) minimapdompoints(v);
}

// ---- Radar ---------------------------------------------------------------

struct blip {
    int x = 52, y = 52;
};

// Where a thing at map pixel (px, py) shows, seen from (lx, ly): up is up,
// 8 map pixels a radar pixel, the farthest on the rim 50 pixels out.
blip blipat(double px, double py, double lx, double ly) {
    const double dx = px - lx, dy = py - ly;
    // A thing 80 map pixels to the right lies 10 out and lands at (62, 52); one 800 straight up
    // would be 100 out, is held at 50 and lands at (52, 2).
    double d = std::sqrt(dx * dx + dy * dy) / 8;
    if (!(d <= 50)) d = 50; // also a distance that is not a number
    const double a = std::atan2(dx, -dy);
    // An angle that is not finite falls back to straight up, so the casts below never get such a
    // value.
    const double sx = std::isfinite(a) ? std::sin(a) : 0, sy = std::isfinite(a) ? std::cos(a) : 1;
    return {int(std::trunc(52 + d * sx)), int(std::trunc(52 - d * sy))};
}

void pair(blip b, rgb outer, rgb inner, bool flag) {
    gfx::setcolor(outer.r, outer.g, outer.b);
    // The flag form grows the outer square by a pixel on each side, from 4 to 6, so the inner
    // square stays centred.
    if (flag)
        gfx::drawrect(float(b.x - 1), float(b.y - 1), 6, 6);
    else
        gfx::drawrect(float(b.x), float(b.y), 4, 4);
    gfx::setcolor(inner.r, inner.g, inner.b);
    gfx::drawrect(float(b.x + 1), float(b.y + 1), 2, 2);
}

const rgb redouter{100, 0, 0}, redinner{255, 0, 0}, blueouter{0, 0, 100}, blueinner{0, 0, 255};

void radarplayers(const Tpl& lp, bool noteams) {
    const int lid = lp.id, lteam = lp.team;
    const float lx = lp.x, ly = lp.y;
    playerlist.each([&](Tpl& p) {
        if (p.health <= 0) return;
        // Teams above 1 count as one side. A flag carrier shows to everybody, whatever the team.
        if (!(p.team == lteam || (lteam > 1 && p.team > 1) || p.flag > 0 || noteams)) return;
        const blip b = blipat(p.x, p.y, lx, ly);
        // Carriers have the colour of the flag they took, blue for team 1 and red for the others.
        // This comes before the test for the local player, who therefore sees a blip at the centre
        // while carrying.
        if (p.flag > 0) {
            if (p.team == 1)
                pair(b, blueouter, caretblink == 1 ? rgb{150, 150, 255} : blueinner, true);
            else
                pair(b, redouter, caretblink == 1 ? rgb{255, 150, 150} : redinner, true);
            return;
        }
        if (p.id == lid) return;
        // For four seconds after a message the blip flashes yellow; in the other blink phase it
        // falls through to its usual colour.
        const bool spoke = p.net_lastmsg != nullptr && clocksub(clockms, p.net_lastmsg->time) < 4000;
        if (spoke && caretblink == 1)
            pair(b, {170, 170, 0}, radaryellow, false);
        else if (p.bomb == 1 || p.team == 3)
            pair(b, {170, 85, 0}, {255, 128, 0}, false);
        else
            pair(b, {100, 100, 128}, {200, 200, 255}, false);
    });
}

void radarbomb(double lx, double ly) {
    const bool planted = bombplanted();
    const int type = planted ? it_plantedbomb : it_bomb;
    itemlist.each([&](Titem& it) {
        // As on the minimap, a held bomb is skipped and one cross is enough.
        if (it.typ != type || (!planted && it.player != 0)) return true;
        // Items are stored in tiles, so the tile's centre is worked out in map pixels to match the
        // viewer's position.
        const blip b = blipat(double(it.x) * tilesize + 16, double(it.y) * tilesize + 16, lx, ly);
        if (!planted || caretblink == 1)
            gfx::setcolor(255, 0, 0);
        else
            gfx::setcolor(255, 255, 0);
        gfx::setlinewidth(1);
        gfx::drawline(float(b.x - 3), float(b.y - 3), float(b.x + 3), float(b.y + 3));
        gfx::drawline(float(b.x - 3), float(b.y + 3), float(b.x + 3), float(b.y - 3));
        return false;
    });
}

void radarflags(double lx, double ly) {
    // Loose flags flash and flag points stay steady, with the same rules as minimapflags.
    if (caretblink == 0)
        itemlist.each([&](Titem& it) {
            if (it.player != 0 || (it.typ != it_redflag && it.typ != it_blueflag)) return;
            const blip b = blipat(double(it.x) * tilesize + 16, double(it.y) * tilesize + 16, lx, ly);
            if (it.typ == it_redflag)
                pair(b, redouter, redinner, true);
            else
                pair(b, blueouter, blueinner, true);
        });
    entlist.each([&](Te& e) {
        if (e.typ != ent_info_ctf_flag || e.state != 0) return;
        const blip b = blipat(double(e.x) * tilesize + 16, double(e.y) * tilesize + 16, lx, ly);
        if (e.ints[0] == 0)
            pair(b, redouter, redinner, true);
        else
            pair(b, blueouter, blueinner, true);
    });
}

void radardompoints(double lx, double ly) {
    entlist.each([&](Te& e) {
        if (e.typ != ent_info_dom_point) return;
        const blip b = blipat(double(e.x) * tilesize + 16, double(e.y) * tilesize + 16, lx, ly);
        if (e.ints[0] == 1)
            pair(b, redouter, redinner, true);
        else if (e.ints[0] == 2)
            pair(b, blueouter, blueinner, true);
        else
            pair(b, {170, 170, 0}, radaryellow, false);
    });
}

} // namespace

uint32_t minimaptilecolour(int mode) {
    switch (tileclassof(mode)) {
    // Water shares class 1 with other floors, so the mode itself must be compared to give it its
    // blue.
    case 1: return mode == mode_floor_water ? argb(0, 100, 150) : argb(50, 50, 50);
    case 0: return argb(255, 255, 255);
    case 2: return argb(125, 125, 125);
    case -1: return argb(255, 0, 0);
    default: return argb(0, 0, 0);
    }
}

int minimapscale() {
    // The longer side decides, and each limit is inclusive: a side of 60 gives scale 3, 61 gives
    // 2. The picture is one tile wider than mapwidth, so at 60 it takes 183 pixels.
    const int m = std::max(mapwidth, mapheight);
    return m <= 20 ? 5 : m <= 30 ? 4 : m <= 60 ? 3 : m <= 120 ? 2 : 1;
}

void buildminimap() {
    // mapwidth and mapheight are the last tile indices, hence one more for the count.
    const int w = mapwidth + 1, h = mapheight + 1;
    if (w < 1 || h < 1) return;
    // A picture of the right size is painted over in place; a new map size needs a new one.
    if (!minimapimage || minimapimage->width() != w || minimapimage->height() != h)
        minimapimage = gfx::createimage(w, h, 1, gfx::DYNAMIC);
    // Creation may fail or give another size, and the loops below write w by h pixels.
    if (!minimapimage || minimapimage->width() != w || minimapimage->height() != h) return;
    Pixmap* pm = minimapimage->lock(0);
    if (pm == nullptr) return;
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) pm->set(x, y, minimaptilecolour(maptile.get(x, y, -1)));
    minimapimage->unlock(0);
}

void drawminimap() {
    minimapview v;
    v.s = minimapscale();
    // Sets the picture flush with the right edge: mapwidth 50 at scale 3 gives 487, and its 153
    // pixels end at 640.
    v.left = 640 - mapwidth * v.s - v.s;
    v.allowed = cfg::sv_specmode[1];
    v.noteams = gmteams[gamemodeindex()] == 0;
    v.side = localplayer != nullptr ? sideof(localplayer->team) : 0;
    const int s = v.s;

    gfx::setrotation(0);
    gfx::setscale(float(s), float(s));
    gfx::setblend(gfx::Blend::Alpha);
    gfx::setalpha(0.75f);
    gfx::setcolor(255, 255, 255);
    if (minimapimage) gfx::drawimage(minimapimage, float(v.left), 40);

    // The minimap takes the mouse only in full spectator mode, with no GUI event pending and no
    // window over the pointer.
    if (v.allowed == 1 && guievent == 0 && mousey <= mapheight * s + 40 + s && mousex >= v.left &&
        Tgui_win::covers(mousex, mousey) == 0) {
        if (mousedown[1] != 0) {
            // Puts the clicked tile near the middle of a view 20 tiles wide and 15 high. With
            // 32-pixel tiles, a click 60 pixels in at scale 3 is tile 20 and gives viewx (20 - 10)
            // * 32 - 16 = 304.
            viewx = ((mousex - v.left) / s - 10) * tilesize - 16;
            viewy = ((mousey - 40) / s - 6) * tilesize - 16;
            specview = 1;
        }
        // Nothing drawn later in the frame acts on this mouse.
        mousex = 0;
        mousey = 0;
    }

    // Keeps the markers and the view frame inside the picture; the call with the full 640 by 480
    // at the end opens the whole screen again.
    rect(v.left, 40, mapwidth * s + s, mapheight * s + s);
    if (v.allowed != 0) minimapmarkers(v);

    gfx::setblend(gfx::Blend::Light);
    gfx::setcolor(255, 255, 0);
    // The view frame pulses between alpha 0 and 0.2 once every 1800 ms, with its peak at 900,
    // where the angle is 90 degrees.
    gfx::setalpha(float(0.2 * std::fabs(std::sin(double(clockms / 10) * degtorad))));
    // The size is in tiles, 20 by 15, and the current scale turns it into screen pixels.
    gfx::drawrect(float(v.left + (viewx / tilesize) * s), float(40 + (viewy / tilesize) * s), 20, 15);

    rect(0, 0, 640, 480);
    gfx::setscale(1, 1);
}

void drawradarblips() {
    if (cfg::mp_radar[1] == 0) return;
    if (cfg::drawradar == 1) {
        gfx::setblend(gfx::Blend::Light);
        gfx::setcolor(0, 100, 0);
        gfx::setalpha(0.7f);
    } else {
        gfx::setblend(gfx::Blend::Alpha);
        gfx::setcolor(0, 220, 0);
        gfx::setalpha(0.9f);
    }
    gfx::setrotation(0);
    gfx::setscale(1, 1);
    if (hudradarimg) gfx::drawimage(hudradarimg, 3, 3);
    // The blips must be opaque, so the blend used for the radar picture ends here.
    gfx::setblend(gfx::Blend::Solid);

    const Tpl* lp = localplayer;
    // Without a local player there is no centre to measure from, so the empty radar stays.
    if (lp == nullptr) return;
    const double lx = lp->x, ly = lp->y;
    const int lteam = lp->team;
    radarplayers(*lp, gmteams[gamemodeindex()] == 0);
    // Hostages go to teams above 1 and the bomb to team 1, while flags and points show to every
    // viewer.
    if (lteam > 1)
        hostagelist.each([&](Thostage& h) {
            if (h.health > 0) pair(blipat(h.x, h.y, lx, ly), {170, 170, 0}, radaryellow, false);
        });
    if (mission_bombspots > 0 && lteam == 1) radarbomb(lx, ly);
    if (mission_ctfflags > 0) radarflags(lx, ly);
    if (mission_dompoints > 0) radardompoints(lx, ly);
}

void resetradar() {
    // With the picture gone, the next buildminimap creates a fresh one.
    clearvalues(minimapimage);
}
// The HUD's state goes back as one (hud.cpp's resethudstate).
const resetat registeredradar(resetstage::console, resethudstate);

} // namespace fw
