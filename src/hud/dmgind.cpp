#include "hud/dmgind.h"

#include "base/framestate.h"
#include "base/reset.h"
#include "base/state.h"
#include "core/media.h"
#include "game/player.h"
#include "hud/hud.h"
#include "platform/gfx.h"
#include "rules/build.h"
#include "world/map.h"

#include <cmath>

namespace fw {

int buildpreview;
int buildx, buildy;
float buildrot;
float dmgsectors[16];

namespace {

constexpr double degree = 3.14159265358979323846 / 180.0;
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
        gfx::drawimage(hudarrowimg, float(320 + 50 * std::sin(a * degree)), float(240 - 50 * std::cos(a * degree)));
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
    gfx::setalpha(float(std::fabs(std::sin(double(clockms / 8) * degree))));
    gfx::drawimage(hudbuildhelperimg, float(lp->tilex * tilesize - viewx - 25), float(lp->tiley * tilesize - viewy - 25));
    if (r == 1)
        gfx::setcolor(0, 255, 0);
    else
        gfx::setcolor(255, 0, 0);
    gfx::drawimage(hudbuildhelperimg, float(tx * tilesize - viewx - 25), float(ty * tilesize - viewy - 25));
    buildx = tx;
    buildy = ty;
    return 0;
}

void resetdmgind() {
    clearvalues(buildpreview, buildx, buildy, buildrot, dmgsectors);
}
// The HUD's state goes back as one (hud.cpp's resethudstate).
const resetat registeredhud(resetstage::console, resethudstate);

} // namespace fw
