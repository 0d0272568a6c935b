// The entities in the editor's map view: a marker on every entity's tile (a
// dark disc, the type's icon glowing in its colour, a pulsing ring and its
// short name), the tooltip of the entity under the mouse, and, while the
// entities tab is selected, the zone, area, range or teleport target and the
// trigger links of that entity, or of every entity while the space bar is
// held.
//
// Positions from the map may be any int: everything that adds to them or
// multiplies them is computed in 64 bits or floats, so a far-off or huge
// value draws off screen instead of wrapping.
#include "world/entities.h"

#include "base/framestate.h"
#include "core/media.h"
#include "core/settings.h"
#include "editor/editor.h"
#include "gui/tooltip.h"
#include "gui/window.h"
#include "platform/gfx.h"
#include "platform/input.h"
#include "world/map.h"

#include <cmath>
#include <cstdint>

namespace fw {

namespace {

// The type table's entries for any type number; numbers outside it have no
// name and the colour of unnamed types.
const std::string& namebytype(const std::array<std::string, entitytypecount>& names, int t) {
    static const std::string none;
    return t >= 0 && t < entitytypecount ? names[size_t(t)] : none;
}
std::array<int, 3> colorof(int t) {
    return t >= 0 && t < entitytypecount ? entcolor[size_t(t)] : std::array<int, 3>{255, 255, 0};
}
int radiusof(int t) {
    return t >= 0 && t < entitytypecount ? entflags[size_t(t)] : 0;
}

void usecolor(const std::array<int, 3>& c) {
    gfx::setcolor(c[0], c[1], c[2]);
}

// The faint additive look every zone shape starts from.
void zonelook(int r, int g, int b) {
    gfx::setblend(gfx::Blend::Light);
    gfx::setalpha(0.1f);
    gfx::setrotation(0);
    gfx::setscale(1, 1);
    gfx::setcolor(r, g, b);
}

// A filled ellipse of radius `radius` pixels around (cx, cy); a radius
// below 1 has nothing to show.
void disc(float cx, float cy, int radius) {
    if (radius < 1) return;
    const float rr = float(radius);
    gfx::drawoval(cx - rr, cy - rr, 2 * rr, 2 * rr);
}

// The zone, area, range or target of one entity, and its trigger links.
void drawzones(const Te& e, float sx, float sy) {
    const float cx = sx + 16, cy = sy + 16;
    const int r = radiusof(e.typ);
    if (r > 0) {
        zonelook(255, 255, 0);
        const float reach = 32.0f * float(r);
        gfx::drawrect(sx - reach, sy - reach, 2 * reach + 32, 2 * reach + 32);
        if (e.typ == ent_info_bombspot && edpickmode != 2) {
            usecolor(colorof(e.typ));
            disc(cx, cy, e.ints[0]);
        }
    }
    // Areas are int0 x int1 tiles from the entity's own tile (Env_Hurt keeps
    // its size in int2 x int3).
    auto area = [&](int wtiles, int htiles) {
        gfx::drawrect(sx, sy, 32.0f * float(wtiles), 32.0f * float(htiles));
    };
    switch (e.typ) {
    case ent_func_teleport:
        if (!(edpickmode == 1 && edpickx == e.x && edpicky == e.y)) {
            zonelook(0, 0, 0);
            usecolor(colorof(e.typ));
            gfx::setalpha(1.0f);
            gfx::setlinewidth(3);
            const float tx = float(int64_t(e.ints[0]) * 32 + 16 - viewx);
            const float ty = float(int64_t(e.ints[1]) * 32 + 16 - viewy);
            gfx::drawline(cx, cy, tx, ty);
            gfx::setlinewidth(1);
        }
        break;
    case ent_info_nobuildings:
    case ent_info_noweather:
    case ent_env_room:
    case ent_env_lightstripe:
        zonelook(255, 255, 0);
        area(e.ints[0], e.ints[1]);
        break;
    case ent_info_teamgate: {
        const int team = e.ints[2];
        if (team == 1)
            zonelook(255, 0, 0);
        else if (team == 2)
            zonelook(0, 0, 255);
        else
            zonelook(255, 255, 0);
        area(e.ints[0], e.ints[1]);
        break;
    }
    case ent_env_hurt:
        zonelook(128, 255, 0);
        area(e.ints[2], e.ints[3]);
        break;
    case ent_env_light:
        if (edpickmode != 2) {
            zonelook(0, 0, 0);
            usecolor(colorof(e.typ));
            disc(cx, cy, e.ints[0]);
        }
        break;
    default:
        break;
    }
    Ted_tr::drawat(e.x, e.y);
}

} // namespace

int Te::drawineditor(int w, int h) {
    edhoverent.reset();
    const int64_t vx = viewx / 32, vy = viewy / 32;
    gfx::setrotation(0);
    gfx::setfont(fontsmall);
    const bool strong = cfg::editor_entities == 1;
    const bool space = input::keydown(input::key_space);
    entlist.each([&](Te& e) {
        if (e.x < vx || e.x > vx + w || e.y < vy || e.y > vy + h) return;
        // Within a view's reach of the camera, so these fit a float exactly.
        const float sx = float(int64_t(e.x) * 32 - viewx), sy = float(int64_t(e.y) * 32 - viewy);
        const auto colour = colorof(e.typ);

        gfx::setblend(gfx::Blend::Alpha);
        gfx::setcolor(0, 0, 0);
        gfx::setscale(1.2f, 1.2f);
        gfx::setrotation(0);
        gfx::setalpha(strong ? 0.6f : 0.3f);
        gfx::drawimage(shadowimg, sx + 17, sy + 17);

        usecolor(colour);
        gfx::setblend(gfx::Blend::Light);
        gfx::setalpha(strong ? 1.0f : 0.5f);
        gfx::setscale(1, 1);
        gfx::drawimage(guiicons, sx + 8, sy + 8, 9);

        const double pulse = (double(edpulse) + sx + sy) * M_PI / 180.0;
        gfx::setalpha(float(std::fabs(0.5 * std::sin(pulse))));
        gfx::setscale(0.8f, 0.8f);
        gfx::drawimage(shadowimg, sx + 17, sy + 17);

        gfx::setalpha(1.0f);
        gfx::drawtext(namebytype(entshortname, e.typ), sx + 19, sy + 21);

        const bool hovered = mousex >= sx && mousex <= sx + 32 && mousey >= sy && mousey <= sy + 32 &&
                             Tgui_win::covers(mousex, mousey) == 0;
        if (!(hovered || space) || !guipopups.empty()) return;
        if (hovered) {
            tooltipshow = 1;
            tooltip = namebytype(entname, e.typ);
            tooltipx = mousex + 5;
            tooltipy = mousey + 5;
            edhoverent = entlist.share(&e);
        }
        if (sbentities && sbentities->sel != 0) drawzones(e, sx, sy);
    });
    return 0;
}

} // namespace fw
