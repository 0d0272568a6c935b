// Painting the brush, the overlays of the map view (tile cursor, rectangle
// frame, status line), shifting and resizing the map, and the blend dialog's
// direction buttons and docking.
#include "editor/editor.h"

#include "base/framestate.h"
#include "base/text.h"
#include "core/draw.h"
#include "core/lang.h"
#include "core/media.h"
#include "core/settings.h"
#include "editor/dialogs.h"
#include "editor/edtools.h"
#include "gui/gui.h"
#include "platform/gfx.h"
#include "world/entities.h"
#include "world/map.h"
#include "world/maprefresh.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstdint>
#include <utility>

namespace fw {

namespace {

// The tile of a screen coordinate under the camera. Map pixels left of or
// above the map belong to tiles -1, -2, ... (floor division), and the sum is
// made in 64 bits so that no camera overflows it.
int screentile(int screen, int view) {
    const int64_t pixel = int64_t(screen) + view;
    int64_t t = pixel / tilesize;
    if (pixel % tilesize < 0) --t;
    return int(t);
}

// An entity coordinate moved by d, kept inside the int range.
int shifted(int v, int d) {
    return int(std::clamp<int64_t>(int64_t(v) + d, INT_MIN, INT_MAX));
}

// Where a tile's top-left corner lands on the screen (as a float, so that a
// far camera draws off screen rather than wrapping).
float tilescreen(int tile, int view) {
    return float(int64_t(tile) * tilesize - view);
}

// The overlays hide where the mouse lies over a window or the minimap.
bool mouseoverui() {
    return Tgui_win::covers(mousex, mousey) != 0 || (cfg::editor_minimap == 1 && edonminimap(mousex, mousey));
}

// A new map side: the absolute value, clamped to 3..1000 tiles; widened
// first so that the most negative int has one.
int mapside(int v) {
    return int(std::clamp<int64_t>(v < 0 ? -int64_t(v) : int64_t(v), 3, maxmapindex));
}

} // namespace

bool edonminimap(int x, int y) {
    return int64_t(x) >= 639 - int64_t(mapwidth) && y <= mapheight;
}

void edsettile(int x, int y) {
    if (!sbtilelist || inmap(x, y) == 0 || !mapframe.inside(x, y) || !mapmod.inside(x, y)) return;
    mapframe.at(x, y) = uint8_t(sbtilelist->sel & 255);
    const uint8_t modifier = sbtilelist->modifier;
    mapmod.at(x, y) = modifier;
    if ((modifier & modkind) != modkind_blend || !mapdisplay.inside(x, y)) return;
    auto& record = mapdisplay.at(x, y);
    if (!record) record = std::make_shared<Tmap_d>();
    Tmap_d::copy(sbtilelist->data, *record);
}

void edfillrect(int x1, int y1, int x2, int y2) {
    const int64_t left = std::max<int64_t>(std::min(x1, x2), 0), right = std::min<int64_t>(std::max(x1, x2), mapwidth);
    const int64_t top = std::max<int64_t>(std::min(y1, y2), 0), bottom = std::min<int64_t>(std::max(y1, y2), mapheight);
    for (int64_t x = left; x <= right; ++x)
        for (int64_t y = top; y <= bottom; ++y) edsettile(int(x), int(y));
    refreshtiles(1, 1, 1, -1, -1, -1, -1);
}

std::string edselreadout() {
    const int64_t w = std::llabs(int64_t(edselx2) - edselx1) + 1, h = std::llabs(int64_t(edsely2) - edsely1) + 1;
    return std::to_string(w) + " x " + std::to_string(h);
}

void edselframe() {
    gfx::setrotation(0);
    gfx::setscale(1, 1);
    gfx::setblend(gfx::Blend::Light);
    gfx::setalpha(0.5f);
    gfx::setcolor(255, 255, 0);
    auto corner = [](int screen, int view, int highest) {
        const int64_t t = (int64_t(screen) + view) / tilesize;
        return int(std::clamp<int64_t>(t, 0, std::max(highest, 0)));
    };
    edselx2 = corner(mousex, viewx, mapwidth);
    edsely2 = corner(mousey, viewy, mapheight);
    const int left = std::min(edselx1, edselx2), right = std::max(edselx1, edselx2);
    const int top = std::min(edsely1, edsely2), bottom = std::max(edsely1, edsely2);
    const int64_t w = int64_t(right) - left + 1, h = int64_t(bottom) - top + 1;
    gfx::drawrect(tilescreen(left, viewx), tilescreen(top, viewy), float(w * tilesize), float(h * tilesize));
    gfx::setblend(gfx::Blend::Alpha);
    gfx::setalpha(1);
    gfx::setfont(fontbig);
    const std::string size = edselreadout();
    gfx::setcolor(0, 0, 0);
    textcenter(size, 381, 11);
    gfx::setcolor(255, 255, 0);
    textcenter(size, 380, 10);
}

void edcursor() {
    if (mouseoverui() || !guipopups.empty()) return;
    gfx::setrotation(0);
    gfx::setblend(gfx::Blend::Light);
    gfx::setalpha(0.5f);
    gfx::setscale(1, 1);
    gfx::setcolor(255, 255, 0);
    const int tx = screentile(mousex, viewx), ty = screentile(mousey, viewy);
    gfx::drawrect(tilescreen(tx, viewx), tilescreen(ty, viewy), tilesize, tilesize);
}

std::string edstatustext() {
    if (mouseoverui()) return "";
    const int tx = screentile(mousex, viewx), ty = screentile(mousey, viewy);
    std::string text = langtexts[542] + " " + itos(tx) + "|" + itos(ty); // 542 "Position"
    // 544 "Tile"
    if (inmap(tx, ty) == 1) text += "  -  " + langtexts[544] + " #" + itos(mapframe.get(tx, ty));
    const std::shared_ptr<Te> hover = edhoverent.lock();
    if (!hover) return text;
    // Counted from the end: the entity appended last shows 1.
    int before = 0;
    bool found = false;
    entlist.each([&](Te& e) {
        if (&e == hover.get()) {
            found = true;
            return false;
        }
        ++before;
        return true;
    });
    if (!found) return text;
    const std::string name = hover->typ >= 0 && hover->typ < entitytypecount ? entname[size_t(hover->typ)] : "";
    // 543 "Level"
    return text + "  -  " + name + " (" + langtexts[543] + " " + itos(int(entlist.size()) - before) + ")";
}

void edstatus() {
    const std::string text = edstatustext();
    if (text.empty()) return;
    gfx::setblend(gfx::Blend::Alpha);
    gfx::setrotation(0);
    gfx::setscale(1, 1);
    gfx::setalpha(1);
    gfx::setfont(fontsmall);
    gfx::setcolor(0, 0, 0);
    gfx::drawtext(text, 156, 465);
    gfx::setcolor(255, 255, 255);
    gfx::drawtext(text, 155, 464);
}

void edshift(int dx, int dy) {
    // Each grid takes its old content from (x - dx, y - dy); the grids keep
    // their size, so every source is looked up in the old copy.
    auto move = [&](auto& grid) {
        const auto old = grid;
        grid.fill({});
        for (int x = 0; x < grid.width(); ++x)
            for (int y = 0; y < grid.height(); ++y) {
                const int64_t sx = int64_t(x) - dx, sy = int64_t(y) - dy;
                if (sx >= 0 && sy >= 0 && sx < old.width() && sy < old.height()) grid.at(x, y) = old.at(int(sx), int(sy));
            }
    };
    move(mapframe);
    move(mapmod);
    move(mapdisplay);
    entlist.each([&](Te& e) {
        e.x = shifted(e.x, dx);
        e.y = shifted(e.y, dy);
        if (e.typ == ent_func_teleport) {
            e.ints[0] = shifted(e.ints[0], dx);
            e.ints[1] = shifted(e.ints[1], dy);
        }
    });
    Ted_tr::update();
    refreshtiles(1, 1, 1, -1, -1, -1, -1);
    edminimap();
    edresetupentities();
    makelightmap(1, 1, 1, 1);
}

int edresize(int w, int h, int check) {
    const int highx = mapside(w) - 1, highy = mapside(h) - 1;
    if (highx == mapwidth && highy == mapheight) return 0;
    if (check == 1) return 1;
    // The old grids step aside; the new ones take what overlaps (the same
    // display records), everything else starts empty.
    const tilegrid<uint8_t> frames = std::move(mapframe), mods = std::move(mapmod);
    const tilegrid<std::shared_ptr<Tmap_d>> records = std::move(mapdisplay);
    mapwidth = highx;
    mapheight = highy;
    makemapgrids();
    const int cols = std::min(frames.width(), mapframe.width()), rows = std::min(frames.height(), mapframe.height());
    for (int x = 0; x < cols; ++x)
        for (int y = 0; y < rows; ++y) {
            mapframe.at(x, y) = frames.at(x, y);
            if (x < mods.width() && y < mods.height()) mapmod.at(x, y) = mods.at(x, y);
            if (x < records.width() && y < records.height()) mapdisplay.at(x, y) = records.at(x, y);
        }
    refreshtiles(1, 1, 1, -1, -1, -1, -1);
    edminimap();
    makelightmap(1, 1, 1, 1);
    return 0;
}

void edtool(int n) {
    for (auto& b : blenddirs)
        if (b) b->sel = 0;
    if (n >= 0 && n < int(blenddirs.size()) && blenddirs[size_t(n)]) blenddirs[size_t(n)]->sel = 1;
}

void edsidebar(int mode) {
    const bool free = mode == sidebar_free;
    if (free) {
        blendwin.x = 283;
        blendwin.y = 158;
    } else {
        blendwin.x = 152;
        blendwin.y = -138;
    }
    if (blendtype) blendtype->y = free ? 105 : blendwin.h - 3 - 20;
    for (const auto& b : {blendok, blendcancel})
        if (b) b->visible = free ? 1 : 0;
}

} // namespace fw
