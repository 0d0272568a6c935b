// The map list: the maps folder grouped by map type, drawn as 20-pixel lines
// under fading heading bars. A click only changes the selection; the server
// options read `sel` as the map to host.
#include "gui/maplist.h"

#include "base/framestate.h"
#include "base/reset.h"
#include "base/text.h"
#include "core/draw.h"
#include "core/lang.h"
#include "core/svsettings.h"
#include "gui/tooltip.h"
#include "platform/files.h"
#include "platform/gfx.h"

#include <algorithm>
#include <cstdint>

namespace fw {

std::vector<std::string> mapnames;
std::vector<std::string> maptypeprefixes;
std::vector<std::string> maptypenames;

namespace {

constexpr int mlrowheight = 20;
constexpr int mlrowsinview = 17;

// File names match without regard to ASCII case only, as the file lookups do.
std::string asciilower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Every map file of the maps folder by name without ".map": the extension in
// any case, never the file of maps received from servers, never a folder.
std::vector<std::string> listmaps() {
    std::vector<std::string> out;
    for (const std::string& file : files::listfolder("maps")) {
        const int n = static_cast<int>(file.size());
        if (n <= 4 || asciilower(right(file, 4)) != ".map" || asciilower(file) == "temp.map") continue;
        if (files::filetype("maps/" + file) != files::isfile) continue;
        out.push_back(left(file, n - 4));
    }
    return out;
}

bool oftype(const std::string& map, const std::string& prefix) {
    return lower(map).starts_with(prefix);
}

// Moves the maps of `maps` that `belongs` picks into `into`, keeping the
// order of both; every map is looked at once.
template <class Pred> void movematching(std::vector<std::string>& maps, std::vector<std::string>& into, Pred belongs) {
    auto rest = std::stable_partition(maps.begin(), maps.end(), [&](const std::string& m) { return !belongs(m); });
    into.insert(into.end(), std::make_move_iterator(rest), std::make_move_iterator(maps.end()));
    maps.erase(rest, maps.end());
}

// A heading and its maps in character-code order. An empty group adds
// nothing unless `always`.
void addgroup(std::vector<std::string>& out, const std::string& heading, std::vector<std::string>& group,
              bool always) {
    if (group.empty() && !always) return;
    std::sort(group.begin(), group.end());
    out.push_back(":" + heading);
    out.insert(out.end(), group.begin(), group.end());
    group.clear();
}

size_t typecount() {
    return std::min(maptypeprefixes.size(), maptypenames.size());
}

} // namespace

std::shared_ptr<Tgui_ml> Tgui_ml::Create(Tgui* parent, float x, float y, int w, int h) {
    auto widget = makechild<Tgui_ml>(parent, gui_ml, x, y);
    widget->w = w;
    widget->h = h;
    widget->vscr = Tgui_vscr::Create(parent, x + float(w - 16), y, h);
    widget->vscr->scrv = mlrowsinview;
    return widget;
}

void Tgui_ml::Loadall() {
    mapnames = listmaps();
}

void Tgui_ml::Load(const std::string& filter) {
    map = listmaps();
    std::vector<std::string> result, group;
    const size_t types = typecount();
    if (filter.empty() || filter == langtexts[181]) { // 181 "All maps"
        // A map matching two prefixes goes under the first.
        for (size_t t = 0; t < types; ++t) {
            movematching(map, group, [&](const std::string& m) { return oftype(m, maptypeprefixes[t]); });
            addgroup(result, maptypenames[t], group, false);
        }
        group = std::move(map);
        addgroup(result, langtexts[lang_othermaps], group, false);
    } else if (filter == langtexts[lang_othermaps]) {
        std::erase_if(map, [&](const std::string& m) {
            for (size_t t = 0; t < types; ++t)
                if (oftype(m, maptypeprefixes[t])) return true;
            return false;
        });
        group = std::move(map);
        addgroup(result, langtexts[lang_othermaps], group, true);
    } else {
        result.push_back(":" + filter);
        for (size_t t = 0; t < types; ++t) {
            if (maptypenames[t] != filter) continue;
            movematching(map, group, [&](const std::string& m) { return oftype(m, maptypeprefixes[t]); });
            std::sort(group.begin(), group.end());
            result.insert(result.end(), group.begin(), group.end());
            break;
        }
    }
    map = std::move(result);
    if (cfg::sv_map[0].empty()) {
        for (const std::string& line : map)
            if (left(line, 1) != ":") {
                cfg::sv_map[0] = line;
                break;
            }
    }
    if (vscr) vscr->maxscr = static_cast<int>(std::min<size_t>(map.size(), INT32_MAX));
}

void Tgui_ml::centersel() {
    if (vscr) vscr->scr = centerrow(map, sel, vscr->scrv);
}

void Tgui_ml::draw() {
    const int sx = screenx(), sy = screeny(), blend = parentblend();
    drawlistframe(sx, sy, w, h, blend, 0.5f, 0);
    rect(sx + 1, sy + 1, w - 17, h - 2);

    const int64_t bottom = int64_t(sy) + h - mlrowheight;
    const int first = vscr ? firstrow(vscr->scr, vscr->maxscr, vscr->scrv, int64_t(map.size())) : 0;
    int64_t t64 = sy;
    for (size_t i = size_t(first); i < map.size(); ++i) {
        const std::string& line = map[i];
        const int t = static_cast<int>(t64);
        if (line.empty()) {
            // Nothing to draw; the line keeps its place.
        } else if (line[0] == ':') {
            gfx::setblend(gfx::Blend::Light);
            for (int k = 0; k < mlrowheight; ++k) {
                guicolor(60 - 2 * k, blend);
                gfx::drawrect(float(sx + 1), float(t + 1 + k), float(w - 16), 1);
            }
            gfx::setblend(gfx::Blend::Alpha);
            guicolor(200, blend);
            gfx::drawtext(mid(line, 2), float(sx + 5), float(t + 1));
        } else {
            const bool hover = guitop == 1 && mousein(sx, t, w - 18, mlrowheight - 1);
            const bool chosen = line == sel;
            if (hover) {
                requesttooltip(line);
                tooltipkind = 2;
            }
            if (hover || chosen) {
                guicolor(255, blend);
                gfx::setblend(gfx::Blend::Light);
                gfx::setalpha(chosen ? 0.2f : 0.1f);
                gfx::drawrect(float(sx + 1), float(t + 1), float(w - 17), float(mlrowheight));
                gfx::setblend(gfx::Blend::Alpha);
                gfx::setalpha(1);
            } else {
                guicolor(150, blend);
            }
            gfx::drawtext(line, float(sx + 5), float(t + 1));
            if (hover && mousedown[1] != 0) sel = line;
        }
        t64 += mlrowheight;
        if (t64 > bottom) break;
    }
    rect(0, 0, 640, 480);
    gfx::setscale(1, 1);
}

int islocalmap(const std::string& name) {
    const std::string wanted = asciilower(name);
    for (const std::string& m : mapnames)
        if (asciilower(m) == wanted) return 1;
    return 0;
}

void resetmaplist() {
    clearvalues(mapnames, maptypeprefixes, maptypenames);
}
const resetat registeredmaplist(resetstage::console, resetmaplist);

} // namespace fw
