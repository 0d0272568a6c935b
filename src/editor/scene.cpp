// The editor's scene: the map under the camera in the game's layer order,
// with the shadow layer following the editor option editor_shadows and the
// lighting buffer drawn without the fog-of-war mask. Maps marked for the
// old rendering are drawn by the game's own drawing of that order.
#include "editor/editor.h"

#include "base/reset.h"
#include "core/settings.h"
#include "editor/edtools.h"
#include "game/hostages.h"
#include "game/items.h"
#include "game/player.h"
#include "platform/gfx.h"
#include "world/entities.h"
#include "world/lighting/smartlighting.h"
#include "world/map.h"
#include "world/mapdraw.h"
#include "world/maprefresh.h"
#include "world/particles.h"
#include "world/tilefx.h"

namespace fw {

std::function<void()> edoldrender;
void (*test_edscenestep)(const char* step);
void (*test_edexportscreen)(const std::string& title, const std::string& line);

namespace {

// The editor draws the 640 x 480 view: 20 x 15 tiles.
constexpr int viewtilesx = 20, viewtilesy = 15;

void maplayer(int layer) {
    static const char* const names[] = {"drawmap 0", "drawmap 1", "drawmap 2", "drawmap 3", "drawmap 4"};
    edscenestep(layer == layer_shadow ? "drawmap 10" : names[layer]);
    drawmap(viewtilesx, viewtilesy, layer);
}
void particlelayer(int layer) {
    static const char* const names[] = {"particles 0", "particles 1", "particles 2", "particles 3",
                                        "particles 4", "particles 5", "particles 6"};
    edscenestep(names[layer]);
    Tp::draw(layer, 0);
}
void entities(int pass) {
    static const char* const names[] = {"entities 0", "entities 1", "entities 2"};
    edscenestep(names[pass]);
    Te::draw(640, 480, pass);
}

} // namespace

void edrender() {
    if ((cfg::mapshadows > 1 || cfg::light > 0) && bigmap == 0) {
        edscenestep("lightcamera");
        TSmartLighting::SetCamera(viewx, viewy);
        TSmartLighting::UpdateBuffer();
    }
    if (!tilefxlist.empty()) {
        edscenestep("Ttilefx.update");
        Ttilefx::update();
    }
    if (oldrender != 0) {
        edscenestep("drawworld");
        if (edoldrender) edoldrender();
        return;
    }
    maplayer(layer_background);
    particlelayer(0);
    maplayer(layer_water);
    particlelayer(1);
    maplayer(layer_floor);
    entities(0);
    particlelayer(2);
    edscenestep("Titem.draw");
    Titem::draw();
    maplayer(layer_obstacle);
    entities(1);
    if (cfg::mapshadows > 0 && cfg::editor_shadows == 1) maplayer(layer_shadow);
    particlelayer(3);
    edscenestep("Thostage.draw");
    Thostage::draw();
    edscenestep("Tpl.draw");
    Tpl::draw();
    particlelayer(4);
    if (cfg::light > 0 && bigmap == 0) {
        setmapflag(0);
        gfx::setrotation(0);
        gfx::setscale(1, 1);
        gfx::setalpha(1);
        gfx::setcolor(255, 255, 255);
        edscenestep("lightbuffer");
        TSmartLighting::DrawBuffer();
    }
    maplayer(layer_wall);
    entities(2);
    particlelayer(5);
    particlelayer(6);
}

void resetedscene() {
    // The wiring fills edoldrender again after every reset.
    clearvalues(edoldrender, test_edscenestep, test_edexportscreen);
}
const resetat registeredscene(resetstage::console, resetedscene);

} // namespace fw
