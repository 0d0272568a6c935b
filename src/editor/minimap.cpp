// The editor's minimap: one pixel a tile in the top right corner, the view
// marked by a pulsing rectangle, and the camera moved while the left button
// is held on it. It shares the image of the HUD's minimap, which each builds
// for its own purpose. The export menu writes its picture as a PNG file.
#include "editor/editor.h"

#include "base/framestate.h"
#include "core/draw.h"
#include "core/settings.h"
#include "editor/dialogs.h"
#include "editor/edtools.h"
#include "gui/gui.h"
#include "hud/radar.h"
#include "platform/gfx.h"
#include "platform/pixmap.h"
#include "world/entities.h"
#include "world/map.h"
#include "world/tiles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace fw {

namespace {

uint32_t argb(int r, int g, int b) {
    return 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

// The minimap's left edge on the screen.
int minimapleft() {
    return 639 - mapwidth;
}

} // namespace

void edminimap() {
    const int w = mapwidth + 1, h = mapheight + 1;
    if (w < 1 || h < 1) return;
    if (!minimapimage || minimapimage->width() != w || minimapimage->height() != h)
        minimapimage = gfx::createimage(w, h, 1, gfx::DYNAMIC);
    if (!minimapimage) return;
    Pixmap* pm = minimapimage->lock(0);
    if (pm == nullptr) return;
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) pm->set(x, y, minimaptilecolour(maptile.get(x, y, -1)));
    if (cfg::editor_entities == 1)
        entlist.each([&](Te& e) {
            if (inmap(e.x, e.y) == 0 || e.typ < 0 || e.typ >= entitytypecount) return;
            const auto& c = entcolor[size_t(e.typ)];
            pm->set(e.x, e.y, argb(std::clamp(c[0], 0, 255), std::clamp(c[1], 0, 255), std::clamp(c[2], 0, 255)));
        });
    minimapimage->unlock(0);
}

bool edsaveminimap(const std::string& path, int level) {
    const Pixmap* pm = minimapimage ? minimapimage->pixels(0) : nullptr;
    return pm != nullptr && savepng(*pm, path, level);
}

void eddrawminimap() {
    const int left = minimapleft();
    gfx::setrotation(0);
    gfx::setscale(1, 1);
    gfx::setblend(gfx::Blend::Alpha);
    gfx::setalpha(0.75f);
    gfx::setcolor(255, 255, 255);
    if (minimapimage) gfx::drawimage(minimapimage, float(left), 0);
    if (guievent == 0 && edonminimap(mousex, mousey) && Tgui_win::covers(mousex, mousey) == 0) {
        if (mousehit[1] == 1) {
            viewx = (mousex - left - 12) * tilesize;
            viewy = (mousey - 6) * tilesize;
        }
        // The map-view tools that follow do not act through the minimap.
        mousex = 0;
        mousey = 0;
    }
    gfx::setblend(gfx::Blend::Light);
    gfx::setcolor(255, 255, 0);
    gfx::setalpha(float(std::fabs(std::sin(edpulse * std::numbers::pi / 180.0)) * 0.2));
    rect(left, 0, mapwidth + 1, mapheight + 1);
    gfx::drawrect(float(viewx / tilesize + left), float(viewy / tilesize), 20, 15);
    rect(0, 0, 640, 480);
}

} // namespace fw
