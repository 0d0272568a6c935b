// The mouse over the map view, once a frame while it lies right of the
// sidebar and over no window: the entity pickers, the tools tab's
// measurements and blend drag, painting in the tiles tab's three modes, and
// placing, editing, copying and removing entities.
//
// Buttons by the frame's names: mousedown[b] is 1 in the frame the button
// went down (a press), mousehit[b] while it is held.
#include "editor/edtools.h"

#include "base/framestate.h"
#include "base/text.h"
#include "core/draw.h"
#include "core/lang.h"
#include "core/media.h"
#include "core/settings.h"
#include "editor/dialogs.h"
#include "editor/editor.h"
#include "editor/fill.h"
#include "editor/tools.h"
#include "gui/gui.h"
#include "platform/gfx.h"
#include "world/entities.h"
#include "world/map.h"
#include "world/path.h"
#include "world/tiles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace fw {

namespace {

// Where the pickers and tools write their title and value.
constexpr int textx = 380, titley = 10, valuey = 30;
// The most waves a measurement may take, and the path length findpath
// reports when it gave up.
constexpr int toolwaves = 10000;
constexpr size_t toolpathcap = 5000;

int clampint(int64_t v) {
    return int(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

int64_t floordiv(int64_t v, int64_t d) {
    return v >= 0 ? v / d : -((-v + d - 1) / d);
}

// The screen centre of a tile; far tiles are far off the screen.
float centrex(int x) {
    return float(int64_t(x) * tilesize - viewx + tilesize / 2);
}
float centrey(int y) {
    return float(int64_t(y) * tilesize - viewy + tilesize / 2);
}

void titleandvalue(int title, const std::string& value) {
    gfx::setfont(fontbig);
    textcenter(langtexts[size_t(title)], textx, titley);
    textcenter(value, textx, valuey);
}

void thickline(float x1, float y1, float x2, float y2) {
    gfx::setlinewidth(3);
    gfx::drawline(x1, y1, x2, y2);
    gfx::setlinewidth(1);
}

// The line from a tool's start tile to another tile.
void toolline(int tx, int ty) {
    thickline(centrex(edpickx), centrey(edpicky), centrex(tx), centrey(ty));
}

bool pressed(int button) {
    return mousedown[button] != 0;
}
bool held(int button) {
    return mousehit[button] != 0;
}

bool walkable(int x, int y) {
    return inmap(x, y) == 1 && tileclassof(maptile.get(x, y, -1)) == 1;
}

void usetypecolor(int typ) {
    if (typ >= 0 && typ < entitytypecount) {
        const auto& c = entcolor[size_t(typ)];
        gfx::setcolor(c[0], c[1], c[2]);
    } else {
        gfx::setcolor(255, 255, 255);
    }
}

// ---- The pickers ------------------------------------------------------------------

void targetpicker(Te& e, int tx, int ty) {
    if (e.typ != ent_func_teleport) {
        edpickmode = 0;
        return;
    }
    gfx::setalpha(1);
    thickline(centrex(e.x), centrey(e.y), centrex(tx), centrey(ty));
    titleandvalue(528, "( " + itos(tx) + " | " + itos(ty) + " )");
    if (pressed(1)) {
        if (inmap(tx, ty) == 1) {
            e.ints[0] = tx;
            e.ints[1] = ty;
        }
        edpickmode = 0;
    } else if (pressed(2)) {
        edpickmode = 0;
    }
}

void radiuspicker(Te& e) {
    if (e.typ != ent_info_bombspot && e.typ != ent_env_light) {
        edpickmode = 0;
        return;
    }
    const double cx = centrex(e.x), cy = centrey(e.y);
    const int r = clampint(int64_t(std::hypot(double(mousex) - cx, double(mousey) - cy)));
    gfx::setalpha(0.5f);
    gfx::drawoval(float(cx - r), float(cy - r), float(2.0 * r), float(2.0 * r));
    gfx::setalpha(1);
    titleandvalue(529, "( " + itos(r) + " )");
    if (pressed(1)) {
        e.ints[0] = r;
        edpickmode = 0;
        if (e.typ == ent_env_light) updatelights();
    } else if (pressed(2)) {
        edpickmode = 0;
    }
}

// Whole tiles from the entity's tile to the one under the mouse, at least 1.
int picksize(int mouse, int view, int tile) {
    const int64_t n = (int64_t(mouse) + tilesize + view - int64_t(tilesize) * tile) / tilesize;
    return clampint(std::max<int64_t>(n, 1));
}

void sizepicker(Te& e) {
    const int w = picksize(mousex, viewx, e.x), h = picksize(mousey, viewy, e.y);
    gfx::setalpha(0.5f);
    gfx::drawrect(centrex(e.x) - tilesize / 2, centrey(e.y) - tilesize / 2, float(tilesize) * float(w),
                  float(tilesize) * float(h));
    gfx::setalpha(1);
    titleandvalue(530, "( " + itos(w) + "x" + itos(h) + " )");
    if (pressed(1)) {
        // The parameters come from the entity's defaults; one outside the
        // ten is no parameter at all.
        auto param = [&](int index, int value) {
            if (index >= 0 && index < int(e.ints.size())) e.ints[size_t(index)] = value;
        };
        param(edpickw, w);
        param(edpickh, h);
        edpickmode = 0;
        if (e.typ == ent_env_room || e.typ == ent_env_lightstripe) updatelights();
    } else if (pressed(2)) {
        edpickmode = 0;
    }
}

void pickers(int tx, int ty) {
    Te* e = Te::get(edpickx, edpicky);
    if (!e) {
        edpickmode = 0;
    } else {
        usetypecolor(e->typ);
        gfx::setblend(gfx::Blend::Light);
        if (edpickmode == 1)
            targetpicker(*e, tx, ty);
        else if (edpickmode == 2)
            radiuspicker(*e);
        else
            sizepicker(*e);
    }
    // The click that ended a picker acts nowhere else.
    if (edpickmode == 0) flushinput(1);
}

// ---- The tools tab ------------------------------------------------------------------

// A left press starts a drag on a tile the tool accepts.
void startdrag(int tx, int ty, bool accepted) {
    if (pressed(1) && accepted) {
        edpickx = tx;
        edpicky = ty;
        edtooldrag = 1;
    }
}

void measuretool(int option, int title, int hint, int tx, int ty) {
    if (edtooldrag == 0) {
        titleandvalue(title, langtexts[size_t(hint)]);
        startdrag(tx, ty, option == 0 || (option == 1 && inmap(tx, ty) == 1) || (option == 2 && walkable(tx, ty)));
        return;
    }
    toolline(tx, ty);
    titleandvalue(title, edmeasure(option, tx, ty));
    if (pressed(1) || pressed(2)) edtooldrag = 0;
}

int sign(int64_t v) {
    return v > 0 ? 1 : v < 0 ? -1 : 0;
}

void blendtool(int tx, int ty) {
    titleandvalue(540, langtexts[541]); // 541 "Drag from a tile to the neighbour it blends with"
    if (edtooldrag == 0) {
        startdrag(tx, ty, walkable(tx, ty));
        return;
    }
    // The neighbour of the start tile toward the mouse.
    const int nx = edpickx + sign(int64_t(tx) - edpickx), ny = edpicky + sign(int64_t(ty) - edpicky);
    if (!held(1)) {
        edsetblend(edpickx, edpicky, edblenddirection(edpickx, edpicky, nx, ny), blendtypechosen());
        edtooldrag = 0;
        return;
    }
    if (nx == edpickx && ny == edpicky) {
        gfx::setcolor(255, 0, 0);
        gfx::drawoval(centrex(edpickx) - 8, centrey(edpicky) - 8, 16, 16);
        gfx::setcolor(255, 255, 255);
    } else {
        toolline(nx, ny);
    }
}

void toolstab(int tx, int ty) {
    gfx::setcolor(255, 255, 255);
    gfx::setblend(gfx::Blend::Light);
    gfx::setalpha(1);
    gfx::setrotation(0);
    gfx::setscale(1, 1);
    switch (sbtooloption ? sbtooloption->sel : 0) {
    case 0: measuretool(0, 531, 534, tx, ty); break;
    case 1: measuretool(1, 532, 534, tx, ty); break;
    case 2: measuretool(2, 533, 536, tx, ty); break;
    case 3: blendtool(tx, ty); break;
    default: break;
    }
}

// ---- The tiles tab --------------------------------------------------------------------

void tilestab(int tx, int ty) {
    switch (edmode()) {
    case 0:
        if (inmap(tx, ty) == 1 && held(1)) {
            edsettile(tx, ty);
            edrefreshat(tx, ty);
        } else if (pressed(2)) {
            picktile(tx, ty);
        }
        break;
    case 1:
        if (pressed(1)) {
            const int cx = std::clamp(tx, 0, std::max(mapwidth, 0)), cy = std::clamp(ty, 0, std::max(mapheight, 0));
            if (edrectpending == 0) {
                edselx1 = cx;
                edsely1 = cy;
                edrectpending = 1;
            } else {
                edselx2 = cx;
                edsely2 = cy;
                edfillrect(edselx1, edsely1, edselx2, edsely2);
                edrectpending = 0;
                if (cfg::editor_minimap == 1) edminimap();
            }
        } else if (pressed(2)) {
            if (edrectpending != 0)
                edrectpending = 0;
            else
                picktile(tx, ty);
        }
        break;
    case 2:
        if (pressed(1)) {
            edfill(tx, ty);
            if (cfg::editor_minimap == 1) edminimap();
        } else if (pressed(2)) {
            picktile(tx, ty);
        }
        break;
    default: break;
    }
    if (pressed(3) && inmap(tx, ty) == 1) {
        const uint8_t m = mapmod.get(tx, ty);
        mapmod.set(tx, ty, uint8_t((m & ~3) | ((m + 1) & 3)));
    }
}

// ---- The entities tab -------------------------------------------------------------------

// Ctrl+X, Ctrl+C, Ctrl+V and Backspace over the tile. Characters typed into
// a text field are the field's, not the map's.
void entitykeys(int tx, int ty) {
    if (guityping() != 0) return;
    for (const char typed : typedtext) {
        Te* e = Te::get(tx, ty);
        switch (typed) {
        case 24:
            if (!e) break;
            edclipboard = Te::copy(*e);
            edclipboard->light.reset();
            edremoveentity(tx, ty);
            updatelights();
            break;
        case 3:
            if (!e) break;
            edclipboard = Te::copy(*e);
            edclipboard->light.reset();
            break;
        case 22:
            if (edclipboard && !e) edpaste(tx, ty);
            break;
        case 8:
            if (!e) break;
            edremoveentity(tx, ty);
            updatelights();
            break;
        default: break;
        }
    }
}

void entitiestab(int tx, int ty) {
    if (pressed(1)) {
        Te* e = Te::get(tx, ty);
        if (!e)
            edplaceentity(tx, ty);
        else if (edshiftheld == 0)
            edentitydialog(*e);
    } else if (pressed(2)) {
        edmenux = tx;
        edmenuy = ty;
        Tgui_cm::Create(&sidebarwin, float(mousex), float(mousey), edentitymenu(Te::get(tx, ty) != nullptr));
    } else {
        entitykeys(tx, ty);
    }
    if (keydelete != 0 && guityping() == 0 && Te::get(tx, ty)) edremoveentity(tx, ty);
}

} // namespace

int blendtypechosen() {
    return std::max(0, blendtype ? blendtype->selid() : 0);
}

int edmousetilex() {
    return clampint(floordiv(int64_t(mousex) + viewx, tilesize));
}

int edmousetiley() {
    return clampint(floordiv(int64_t(mousey) + viewy, tilesize));
}

std::string edmeasure(int option, int tx, int ty) {
    if (option == 0) {
        const double dx = (double(tx) - edpickx) * tilesize, dy = (double(ty) - edpicky) * tilesize;
        const int64_t d = int64_t(std::hypot(dx, dy));
        return "( " + std::to_string(d) + " / " + std::to_string(d / tilesize) + " )";
    }
    if (inmap(tx, ty) != 1) return langtexts[538]; // 538 "Outside the map"
    if (option == 1) {
        const int n = pathlen(edpickx, edpicky, tx, ty, toolwaves);
        if (n == nopathlen) return langtexts[535]; // 535 "No path!"
        if (n >= toolwaves) return langtexts[537]; // 537 "Too long"
        drawpaths();
        return "( " + itos(n) + " )";
    }
    if (!walkable(tx, ty)) return langtexts[539]; // 539 "Not walkable"
    const auto path = findpath(edpickx, edpicky, tx, ty, toolwaves, 0, 0, 0);
    if (!path) return langtexts[535]; // 535 "No path!"
    drawpaths2(*path);
    // 535 "No path!"
    return path->size() == toolpathcap ? langtexts[535] : "( " + std::to_string(path->size()) + " )";
}

void tooloverlay() {
    const int tx = edmousetilex(), ty = edmousetiley();
    if (edpickmode >= 1 && edpickmode <= 3) {
        pickers(tx, ty);
        return;
    }
    const int tab = edtab();
    if (tab == 2) {
        toolstab(tx, ty);
        return;
    }
    edpickmode = 0;
    edtooldrag = 0;
    if (tab == 0)
        tilestab(tx, ty);
    else
        entitiestab(tx, ty);
}

} // namespace fw
