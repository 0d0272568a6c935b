/*
 * Keeps sixteen fading strengths around the screen's centre that tell where the local player was
 * hurt from, and marks where he could build. A hit sets one sector or four to 1.0 in
 * showdamagedirection; drawdmgindicator paints those above zero and lowers them, so the fading
 * runs by draws and not by time. The building preview uses none of these strengths: it asks
 * canbuild about the mouse's tile and leaves that tile in buildx and buildy.
 */
#include "hud/dmgind.h"

#include "base/angles.h"
#include "base/framestate.h"
#include "base/reset.h"
#include "base/state.h"
#include "core/media.h"
#include "core/settings.h"
#include "game/itemtable.h"
#include "game/items.h"
#include "game/player.h"
#include "hud/hud.h"
#include "platform/gfx.h"
#include "rules/build.h"
#include "world/freeline.h"
#include "world/map.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace fw {

float dmgsectors[16];

namespace {

// A thrown weapon's hit tells nothing of where its thrower stands.
bool grenadetype(int weapon) {
    // The range test comes first, so the item tables are never asked about -1, the held weapon,
    // which counts as no grenade.
    return weapon >= 0 && weapon < itemtypecount && itemslot[itemindex(weapon)] == 4;
}

// What is left of a sector after its 50th frame is rounding, not strength.
constexpr float fadestep = 0.02f, faded = 0.001f;

} // namespace

int cleardmgindicator() {
    for (float& s : dmgsectors) s = 0;
    return 0;
}

int drawdmgindicator() {
    gfx::setblend(gfx::Blend::Light);
    gfx::setscale(1, 1);
    gfx::setcolor(255, 0, 0);
    for (int i = 0; i < 16; ++i) {
        float& v = dmgsectors[i];
        if (!(v > 0)) continue;
        const double a = i * 22.5;
        gfx::setalpha(v);
        gfx::setrotation(float(a + 180));
        // Sector 4 gives 90 degrees, so its arrow lies 50 pixels right of the centre, at (370,
        // 240).
        gfx::drawimage(hudarrowimg, float(320 + 50 * std::sin(a * degtorad)), float(240 - 50 * std::cos(a * degtorad)));
        v -= fadestep;
        if (v < faded) v = 0;
    }
    return 0;
}

int drawbuildpreview() {
    const Tpl* lp = localplayer;
    if (menuopen != 0 || lp == nullptr) return 0;
    const int tx = (mousex + viewx) / tilesize, ty = (mousey + viewy) / tilesize;
    const int r = canbuild(*lp, tx, ty, 0);

    gfx::setrotation(0);
    gfx::setscale(1, 1);
    gfx::setblend(gfx::Blend::Light);
    gfx::setcolor(255, 255, 0);
    gfx::setalpha(float(std::fabs(std::sin(double(clockms / 8) * degtorad))));
    gfx::drawimage(hudbuildhelperimg, float(lp->tilex * tilesize - viewx - 25), float(lp->tiley * tilesize - viewy - 25));
    if (r == 1)
        gfx::setcolor(0, 255, 0);
    else
        gfx::setcolor(255, 0, 0);
    gfx::drawimage(hudbuildhelperimg, float(tx * tilesize - viewx - 25), float(ty * tilesize - viewy - 25));
    // The tile is stored whatever canbuild answered, so a reader of buildx and buildy cannot take
    // it as a permitted place.
    buildx = tx;
    buildy = ty;
    return 0;
}

void showdamagedirection(int source, int weapon) {
    const Tpl* lp = localplayer;
    if (cfg::dmgindicator == 0 || lp == nullptr) return;
    const Tpl* src = source >= 1 && source <= 32 && source != lp->id ? Tpl::get(source) : nullptr;
    if (src != nullptr && !grenadetype(weapon) && src->team > 0 && src->health > 0) {
        // A silenced shot gives its shooter away to nobody.
        if (weapon == -1) {
            const Titem* w = src->weapon;
            if (w != nullptr &&
                (((w->typ == it_usp || w->typ == it_m4a1) && w->mode == wm_first) || w->typ == it_tmp))
                return;
        } else if (weapon == it_tmp) {
            return;
        }
        const double deg =
            std::atan2(double(src->x) - lp->x, double(lp->y) - src->y) * 180.0 / std::numbers::pi;
        // A source straight to the right gives 90 degrees and sector 4; one straight to the left
        // gives -90, so -4, which wraps to 12.
        int s = truncint(deg / 22.5);
        if (s < 0) s += 16;
        if (s > 15) s -= 16;
        dmgsectors[std::clamp(s, 0, 15)] = 1.0f;
        return;
    }
    for (int s : {2, 6, 10, 14}) dmgsectors[s] = 1.0f;
}

void resetdmgind() {
    clearvalues(dmgsectors);
}
// The HUD's state goes back as one (hud.cpp's resethudstate).
const resetat registereddmgind(resetstage::console, resethudstate);

} // namespace fw
