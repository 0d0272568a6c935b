// The trigger-link lines: from each entity to every entity its trigger
// names. They are built on the events that can change names, triggers or
// positions (a map load in the editor, the entity dialog's OK, a paste, a
// freed entity), never per frame, and drawn from the list.
#include "editor/editor.h"

#include "base/color.h"
#include "base/reset.h"
#include "base/state.h"
#include "base/text.h"
#include "core/conlog.h"
#include "platform/gfx.h"
#include "world/entities.h"
#include "world/freemap.h"
#include "world/map.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace fw {

namespace {

std::vector<Ted_tr> trlines;

// The screen centre of a tile's side of a line.
float centre(int tile, int view) {
    return float(int64_t(tile) * 32 - view + 16);
}

void linestyle() {
    gfx::setlinewidth(2);
    gfx::setcolor(100, 200, 255);
    gfx::setblend(gfx::Blend::Light);
    gfx::setalpha(0.5f);
    gfx::setrotation(0);
    gfx::setscale(1, 1);
}

void drawline(const Ted_tr& l) {
    gfx::drawline(centre(l.x1, viewx), centre(l.y1, viewy), centre(l.x2, viewx), centre(l.y2, viewy));
}

} // namespace

int Ted_tr::update() {
    trlines.clear();
    // The named entities' tiles by name, in list order: each trigger part
    // looks its targets up instead of walking the whole list.
    std::unordered_map<std::string, std::vector<std::pair<int, int>>> named;
    entlist.each([&](Te& f) {
        if (!f.name.empty()) named[f.name].emplace_back(f.x, f.y);
    });
    bool full = false;
    entlist.each([&](Te& e) {
        if (full || e.trigger.empty()) return;
        for (const std::string& part : split(e.trigger, ",")) {
            const auto found = named.find(trim(part));
            if (found == named.end()) continue;
            for (const auto& [x, y] : found->second) {
                if (trlines.size() >= maxlines) {
                    full = true;
                    return;
                }
                trlines.push_back(Ted_tr{e.x, e.y, x, y});
            }
        }
    });
    if (full)
        conmsg(color_orange + "The map's triggers link more than " + itos(int64_t(maxlines)) +
               " times; only the first " + itos(int64_t(maxlines)) + " links are shown");
    return 0;
}

void Ted_tr::freeall() {
    trlines.clear();
}

const std::vector<Ted_tr>& Ted_tr::lines() {
    return trlines;
}

int Ted_tr::draw() {
    if (trlines.empty()) return 0;
    linestyle();
    for (const Ted_tr& l : trlines) drawline(l);
    gfx::setlinewidth(1);
    return 0;
}

int Ted_tr::drawat(int x, int y) {
    if (trlines.empty()) return 0;
    linestyle();
    for (const Ted_tr& l : trlines)
        if (l.x1 == x && l.y1 == y) drawline(l);
    // A pulse with a period of 360 ms: the sine of clockms / 2 in degrees.
    const double degrees = double(clockms / 2);
    gfx::setalpha(float(std::fabs(std::sin(degrees * M_PI / 180.0)) * 0.5));
    gfx::setcolor(50, 50, 150);
    for (const Ted_tr& l : trlines)
        if (l.x2 == x && l.y2 == y) drawline(l);
    gfx::setlinewidth(1);
    return 0;
}

[[maybe_unused]] const bool freeslines = onfreemap(Freestep::editorlines, [] { Ted_tr::freeall(); });
const resetat registeredtriggerlines(resetstage::console, Ted_tr::freeall);

} // namespace fw
