// The scene: two drawing orders of the map layers and the object lists.
//
// drawgame draws the modern order, with the objects between the floor and
// the walls and the wall-height passes after the walls, and wraps it in
// the lighting camera, the shake, the tile effects, the fog of war and the
// night-vision and flash overlays; maps marked for the old rendering get
// drawworld's order inside the same wrapping. The shake moves the camera
// for this frame's drawing only: the real camera is put back at the end.
#include "app/scene.h"

#include "app/gameframe.h"
#include "base/gamemodes.h"
#include "base/state.h"
#include "core/media.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/dynobj.h"
#include "game/hostages.h"
#include "game/items.h"
#include "game/player.h"
#include "game/projectiles.h"
#include "game/sight.h"
#include "hud/hud.h"
#include "platform/gfx.h"
#include "platform/sys.h"
#include "rules/round.h"
#include "world/entities.h"
#include "world/fog.h"
#include "world/lighting/smartlighting.h"
#include "world/map.h"
#include "world/mapdraw.h"
#include "world/maprefresh.h"
#include "world/particles.h"
#include "world/tilefx.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace fw {

namespace {

// Every scene draws 20 x 15 tiles: the 640 x 480 area.
constexpr int viewtilesx = 20, viewtilesy = 15;
// The lighting buffer's fog value while night vision brightens it.
constexpr int nightvisionbufferfow = 75;

const char* const mapsteps[] = {"drawmap 0", "drawmap 1", "drawmap 2", "drawmap 3", "drawmap 4"};
const char* const particlesteps[] = {"particles 0", "particles 1", "particles 2", "particles 3",
                                     "particles 4", "particles 5", "particles 6"};
const char* const entitysteps[] = {"entities 0", "entities 1", "entities 2"};

void maplayer(int layer) {
    framestep(layer == layer_shadow ? "drawmap 10" : mapsteps[layer]);
    drawmap(viewtilesx, viewtilesy, layer);
}
void particlelayer(int layer) {
    framestep(particlesteps[layer]);
    Tp::draw(layer, 0);
}
void entities(int pass) {
    framestep(entitysteps[pass]);
    Te::draw(640, 480, pass);
}
template <class F> void objects(const char* step, F draw) {
    framestep(step);
    draw();
}

// Night vision brightens the lighting: the local player lives, has it
// switched on and owns goggles or is a zombie.
bool nightvisionapplies() {
    const Tpl* lp = localplayer;
    if (localalive != 1 || lp == nullptr || nightvision != 1) return false;
    return lp->nv == 1 || (lp->team == 1 && cfg::sv_gamemode[1] == gm_zombies);
}

void lightingbuffer() {
    if (cfg::light == 0 || bigmap != 0) return;
    setmapflag(nightvisionapplies() ? nightvisionbufferfow : 0);
    gfx::setcolor(255, 255, 255);
    gfx::setrotation(0);
    gfx::setscale(1, 1);
    framestep("lightbuffer");
    TSmartLighting::DrawBuffer();
}

// What stands on the floor, under the walls, in both orders: the shadows,
// the hostages and players with the particles around them, what flies, and
// the lighting over all of it.
void standingpass() {
    if (cfg::mapshadows > 0) maplayer(layer_shadow);
    particlelayer(3);
    objects("Thostage.draw", Thostage::draw);
    objects("Tpl.draw", Tpl::draw);
    objects("Tpro.draw_flying", Tpro::draw_flying);
    particlelayer(4);
    lightingbuffer();
}

void modernorder() {
    maplayer(layer_background);
    particlelayer(0);
    maplayer(layer_water);
    particlelayer(1);
    maplayer(layer_floor);
    if (entcount_low > 0) entities(0);
    particlelayer(2);
    objects("Tdo.draw_ground", Tdo::draw_ground);
    objects("Tpro.draw_ground", Tpro::draw_ground);
    objects("Titem.draw", Titem::draw);
    maplayer(layer_obstacle);
    if (entcount_mid > 0) entities(1);
    standingpass();
    maplayer(layer_wall);
    objects("Tdo.draw_wall", Tdo::draw_wall);
    entities(2);
    objects("Tdo.draw_overwall", Tdo::draw_overwall);
    particlelayer(5);
    particlelayer(6);
}

// The fog of the local player, or of the followed player for a spectator
// who sees through his eyes.
void fogofwar() {
    fowactive = 0;
    const Tpl* lp = localplayer;
    if (cfg::sv_fow[1] != 1 || lp == nullptr) return;
    if (lp->team > 0 && lp->health > 0) {
        framestep("updatefow");
        updatefow(*lp, 60);
        fowactive = 1;
        return;
    }
    if ((specfow == 1 || cfg::sv_specmode[1] == 2) && specid > 0 && specview == 2) {
        const Tpl* p = Tpl::get(specid);
        if (p != nullptr && p->team > 0 && p->health > 0) {
            framestep("updatefow");
            updatefow(*p, 60);
            fowactive = 1;
            return;
        }
    }
    framestep("clearfow");
    clearfow();
}

// The shake of this frame: a strength that is not a number, or so large
// that it would never count down, is no shake.
void shake() {
    if (!std::isfinite(screenshake) || screenshake > maxscreenshake) screenshake = 0;
    if (screenshake <= 0) return;
    const int m = static_cast<int>(std::min(screenshake, 30.0f));
    viewx = movecamera(viewx, sys::rand(-m, m));
    viewy = movecamera(viewy, sys::rand(-m, m));
    screenshake -= 1.0f;
}

void nightvisionoverlay(const Tpl& lp) {
    const bool goggles = lp.nv == 1;
    gfx::setblend(gfx::Blend::Light);
    if (goggles) {
        gfx::setcolor(100, 255, 100);
        gfx::setalpha(static_cast<float>(sys::rnd(0.6, 0.65)));
    } else {
        const double phase = std::sin(static_cast<double>(clockms / 50) * std::numbers::pi / 180.0);
        gfx::setcolor(255, 100 + static_cast<int>(50.0 * std::fabs(phase)), 0);
        gfx::setalpha(0.4f);
    }
    gfx::setscale(5, 5);
    gfx::setrotation(0);
    framestep("nightvision");
    const int offx = sys::rand(1, 128);
    const int offy = sys::rand(1, 128);
    if (nvshaderimg) gfx::tileimage(nvshaderimg, static_cast<float>(offx), static_cast<float>(offy));
    gfx::setscale(1, 1);
}

void overlays() {
    if (localalive == 1 && nightvision == 1) {
        const Tpl* lp = localplayer;
        if (lp == nullptr)
            nightvision = 0;
        else if (lp->nv == 1 || (cfg::sv_gamemode[1] == gm_zombies && lp->team == 1))
            nightvisionoverlay(*lp);
        else
            nightvision = 0;
    }
    if (flashalpha > 0) {
        flashalpha -= 0.005f;
        gfx::setrotation(0);
        gfx::setscale(1, 1);
        gfx::setcolor(255, 255, 255);
        gfx::setalpha(flashalpha);
        framestep("flash");
        gfx::setblend(gfx::Blend::Alpha);
        gfx::drawrect(0, 0, 640, 480);
        gfx::setblend(gfx::Blend::Light);
        gfx::drawrect(0, 0, 640, 480);
    }
}

} // namespace

int movecamera(int view, int by) {
    const int64_t moved = int64_t{view} + by;
    return static_cast<int>(std::clamp<int64_t>(moved, INT32_MIN, INT32_MAX));
}

int movefreecamera(int view, int by, int tiles, int half) {
    const int64_t moved = int64_t{view} + by;
    const int64_t last = std::max<int64_t>(int64_t{tiles} * 32 - half, -half);
    return static_cast<int>(std::clamp<int64_t>(moved, -half, last));
}

void drawgame() {
    if ((cfg::mapshadows > 1 || cfg::light > 0) && bigmap == 0) {
        framestep("lightcamera");
        TSmartLighting::SetCamera(viewx, viewy);
        TSmartLighting::UpdateBuffer();
    }
    const int realx = viewx, realy = viewy;
    shake();
    if (!tilefxlist.empty()) {
        framestep("Ttilefx.update");
        Ttilefx::update();
    }
    fogofwar();
    if (oldrender == 0)
        modernorder();
    else
        drawworld();
    if (fowactive == 1) {
        framestep("drawfow");
        drawfow();
    }
    overlays();
    viewx = realx;
    viewy = realy;
}

void drawworld() {
    for (int layer : {layer_background, layer_water, layer_floor, layer_obstacle, layer_wall})
        maplayer(layer);
    if (entcount_low > 0) entities(0);
    particlelayer(0);
    particlelayer(1);
    particlelayer(2);
    if (!dolist.empty()) objects("Tdo.draw_ground", Tdo::draw_ground);
    objects("Tpro.draw_ground", Tpro::draw_ground);
    objects("Titem.draw", Titem::draw);
    if (entcount_mid > 0) entities(1);
    standingpass();
    if (!dolist.empty()) {
        objects("Tdo.draw_wall", Tdo::draw_wall);
        entities(2);
        particlelayer(5);
        particlelayer(6);
    }
}

} // namespace fw
