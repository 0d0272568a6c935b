// The shipped maps: each text layout in content/maps/ becomes maps/NAME.map
// (written by the program's own map writer) and maps/NAME.txt (its briefing).
//
// A layout is read line by line; "//" starts a comment line:
//   name NAME                   the map's name (also the file name)
//   tileset FILE                the tileset inside gfx/tiles/
//   background R G B            the clear colour
//   briefing TEXT               one line of the briefing (repeatable)
//   tile C FRAME [TYPE [K=V]...] the grid character C paints tile FRAME (a
//                               number, or the character of a tile defined
//                               above) and, with TYPE, places that entity on
//                               the tile
//   grid                        the rows of the map follow, one character a
//                               tile, until "end"
//   entity TYPE X Y [K=V]...    one more entity
// Entity parameters: name=, trigger=, i0= .. i9=, s0= .. s9= (an underscore
// in a text value stands for a blank).
#include "maps.h"

#include "core/settings.h"
#include "base/text.h"
#include "platform/files.h"
#include "platform/sys.h"
#include "tileset.h"
#include "world/entities.h"
#include "world/freemap.h"
#include "world/map.h"
#include "world/mapfile.h"
#include "world/tiles.h"

#include <filesystem>
#include <map>

namespace fw::gen {

namespace {

struct legend {
    int frame = 0;
    std::string entity; // type name, empty for none
    std::vector<std::string> params;
};

int typebyname(const std::string& n) {
    for (int t = 0; t < entitytypecount; ++t)
        if (!entname[static_cast<size_t>(t)].empty() && entname[static_cast<size_t>(t)] == n) return t;
    return -1;
}

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    for (const auto& w : split(line, " "))
        if (!w.empty()) out.push_back(w);
    return out;
}

bool addentity(const std::string& type, int x, int y, const std::vector<std::string>& params,
               std::string& error) {
    const int t = typebyname(type);
    if (t < 0) {
        error = "unknown entity type " + type;
        return false;
    }
    Te& e = Te::add();
    e.typ = t;
    e.x = x;
    e.y = y;
    for (const auto& p : params) {
        const std::string key = cutat(p, "=");
        const std::string value = replace(mid(p, static_cast<int>(key.size()) + 2), "_", " ");
        if (key == "name")
            e.name = value;
        else if (key == "trigger")
            e.trigger = value;
        else if (key.size() == 2 && (key[0] == 'i' || key[0] == 's') && key[1] >= '0' && key[1] <= '9') {
            const size_t i = static_cast<size_t>(key[1] - '0');
            if (key[0] == 'i')
                e.ints[i] = toint(value);
            else
                e.strs[i] = value;
        } else {
            error = "unknown entity parameter " + p;
            return false;
        }
    }
    return true;
}

bool buildmap(const std::string& layout, const std::string& rundir, std::string& error) {
    freemap();
    Te::freeall();
    std::string text;
    if (!files::readfile(layout, text)) {
        error = "cannot read " + layout;
        return false;
    }
    std::string name;
    std::vector<std::string> briefing, rows;
    std::map<char, legend> legends;
    std::vector<std::vector<std::string>> extras;
    back_rgb = {0, 0, 0};
    tileset = std::string(standardtileset);
    bool ingrid = false;
    size_t pos = 0;
    while (pos < text.size()) {
        const std::string line = files::nextline(text, pos);
        if (ingrid) {
            if (line == "end")
                ingrid = false;
            else
                rows.push_back(line);
            continue;
        }
        if (line.empty() || left(line, 2) == "//") continue;
        const auto w = words(line);
        if (w[0] == "name" && w.size() == 2)
            name = w[1];
        else if (w[0] == "tileset" && w.size() == 2)
            tileset = w[1];
        else if (w[0] == "background" && w.size() == 4)
            back_rgb = {static_cast<uint8_t>(toint(w[1])), static_cast<uint8_t>(toint(w[2])),
                        static_cast<uint8_t>(toint(w[3]))};
        else if (w[0] == "briefing")
            briefing.push_back(trim(mid(line, 10)));
        else if (w[0] == "tile" && w.size() >= 3 && w[1].size() == 1) {
            legend l;
            // FRAME is a number, or the character of a tile defined before
            // whose frame it takes (an entity painted like its surroundings).
            if (w[2].find_first_not_of("0123456789") == std::string::npos)
                l.frame = toint(w[2]);
            else if (w[2].size() == 1 && legends.count(w[2][0]))
                l.frame = legends[w[2][0]].frame;
            else {
                error = layout + ": no tile '" + w[2] + "' for '" + w[1] + "'";
                return false;
            }
            if (w.size() >= 4) l.entity = w[3];
            l.params.assign(w.begin() + std::min<size_t>(4, w.size()), w.end());
            legends[w[1][0]] = l;
        } else if (w[0] == "grid")
            ingrid = true;
        else if (w[0] == "entity" && w.size() >= 4)
            extras.push_back(w);
        else {
            error = layout + ": cannot read the line '" + line + "'";
            return false;
        }
    }
    if (name.empty() || rows.empty()) {
        error = layout + ": no name or no grid";
        return false;
    }
    mapwidth = static_cast<int>(rows[0].size()) - 1;
    mapheight = static_cast<int>(rows.size()) - 1;
    tilemode.clear();
    for (int f = 0; standardtilemode(f) >= 0; ++f) tilemode.push_back(standardtilemode(f));
    tilecount = static_cast<int>(tilemode.size()) - 1;
    makemapgrids();
    for (int y = 0; y <= mapheight; ++y) {
        if (static_cast<int>(rows[static_cast<size_t>(y)].size()) != mapwidth + 1) {
            error = layout + ": row " + std::to_string(y) + " has another width";
            return false;
        }
        for (int x = 0; x <= mapwidth; ++x) {
            const char c = rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
            auto l = legends.find(c);
            if (l == legends.end()) {
                error = layout + ": no tile for '" + std::string(1, c) + "'";
                return false;
            }
            mapframe.at(x, y) = static_cast<uint8_t>(l->second.frame);
            if (!l->second.entity.empty() && !addentity(l->second.entity, x, y, l->second.params, error))
                return false;
        }
    }
    for (const auto& w : extras)
        if (!addentity(w[1], toint(w[2]), toint(w[3]), std::vector<std::string>(w.begin() + 4, w.end()),
                       error))
            return false;

    const std::string folder = rundir + "/maps/";
    if (savemap(name, folder) != 1) {
        error = "cannot write " + folder + name + ".map";
        return false;
    }
    std::string brief;
    for (const auto& l : briefing) brief += l + "\r\n";
    if (!files::writefile(folder + name + ".txt", brief)) {
        error = "cannot write " + folder + name + ".txt";
        return false;
    }
    Te::freeall();
    return true;
}

} // namespace

bool genmaps(const std::string& contentdir, const std::string& rundir, std::string& error) {
    inittileclass();
    initentitytypes();
    if (!files::createfolder(rundir + "/maps", true)) {
        error = "cannot create " + rundir + "/maps";
        return false;
    }
    // The same bytes on every build.
    sys::test_setclock(0);
    test_setsavetime("000000");
    fw::name = "Ferrowind";
    bool ok = true;
    for (const auto& f : files::listfolder(contentdir + "/maps"))
        if (lower(right(f, 4)) == ".txt" && !buildmap(contentdir + "/maps/" + f, rundir, error)) {
            ok = false;
            break;
        }
    freemap();
    sys::test_releaseclock();
    test_setsavetime("");
    return ok;
}

} // namespace fw::gen
