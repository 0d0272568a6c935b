// The shipped maps: each text layout in content/maps/ becomes maps/NAME.map
// (written by the program's own map writer) and maps/NAME.txt (its briefing).
//
// A layout is read line by line; "//" starts a comment line:
//   name NAME                   the map's name (also the file name)
//   tileset FILE                the tileset inside gfx/tiles/
//   background R G B            the clear colour
//   briefing TEXT               one line of the briefing (repeatable)
//   tile C FRAME [MOD=V]... [TYPE [K=V]...]
//                               the grid character C paints tile FRAME (a
//                               number, or the character of a tile defined
//                               above, whose modifiers come along) with the
//                               tile modifiers MOD and, with TYPE, places
//                               that entity on the tile
//   grid                        the rows of the map follow, one character a
//                               tile, until "end"
//   entity TYPE X Y [K=V]...    one more entity
// Tile modifiers, written before TYPE (without any the tile is drawn as the
// tileset has it):
//   rot=R    turned by R quarter turns clockwise, 0-3
//   dim=L    drawn at L tenths of full brightness, 1-9 (0 full)
//   blend=G  mixed into the neighbour's tile through frame G (0-39) of
//            gfx/blendmap.bmp; G mod 8 names the neighbour (0 up, 1 up-right,
//            2 right and so on clockwise) and G div 8 the softness (0 across
//            the tile, 1 half of it, 2 ragged, 3 a narrow seam, 4 speckled).
//            The neighbour must lie in the map and carry another tile, or the
//            game would drop the blend when the map loads.
// Entity parameters: name=, trigger=, i0= .. i9=, s0= .. s9= (an underscore
// in a text value stands for a blank).
#include "maps.h"

#include "base/text.h"
#include "core/settings.h"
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
#include <memory>

namespace fw::gen {

namespace {

struct legend {
    int frame = 0;
    uint8_t mod = 0;    // the tile modifier byte
    int gradient = -1;  // the blend's gradient frame, -1 for none
    std::string entity; // type name, empty for none
    std::vector<std::string> params;
};

// The number of gradient frames in gfx/blendmap.bmp.
constexpr int blendgradients = 40;

// Reads one MOD=V word of a tile line into the legend; false with the reason
// when the modifier or its value is not one the map can hold.
bool readmodifier(const std::string& word, legend& l, std::string& error) {
    const std::string key = cutat(word, "=");
    const std::string value = mid(word, static_cast<int>(key.size()) + 2);
    const bool number =
        !value.empty() && value.size() <= 3 && value.find_first_not_of("0123456789") == std::string::npos;
    const int v = number ? toint(value) : -1;
    if (key == "rot" && v >= 0 && v <= 3)
        l.mod = static_cast<uint8_t>((l.mod & ~3) | v);
    else if (key == "dim" && v >= 0 && v <= 9)
        l.mod = static_cast<uint8_t>((l.mod & ~modbrightness) | v << 2);
    else if (key == "blend" && v >= 0 && v < blendgradients) {
        l.mod = static_cast<uint8_t>((l.mod & ~modkind) | modkind_blend);
        l.gradient = v;
    } else {
        error = key == "rot" || key == "dim" || key == "blend" ? "the value of " + word + " is out of range"
                                                               : "unknown tile modifier " + word;
        return false;
    }
    return true;
}

// The neighbour a blend gradient mixes with, by gradient frame mod 8.
constexpr int blenddx[8] = {0, 1, 1, 1, 0, -1, -1, -1}, blenddy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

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
            // whose look it takes, modifiers and all (an entity painted like
            // its surroundings).
            if (w[2].find_first_not_of("0123456789") == std::string::npos)
                l.frame = toint(w[2]);
            else if (w[2].size() == 1 && legends.count(w[2][0])) {
                const legend& look = legends[w[2][0]];
                l.frame = look.frame;
                l.mod = look.mod;
                l.gradient = look.gradient;
            } else {
                error = layout + ": no tile '" + w[2] + "' for '" + w[1] + "'";
                return false;
            }
            size_t at = 3;
            for (; at < w.size() && w[at].find('=') != std::string::npos; ++at)
                if (!readmodifier(w[at], l, error)) {
                    error = layout + ": tile '" + w[1] + "': " + error;
                    return false;
                }
            if (at < w.size()) l.entity = w[at++];
            l.params.assign(w.begin() + static_cast<std::ptrdiff_t>(std::min(at, w.size())), w.end());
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
            mapmod.at(x, y) = l->second.mod;
            if (l->second.gradient >= 0) {
                auto d = std::make_shared<Tmap_d>();
                d->frame = static_cast<uint8_t>(l->second.gradient);
                mapdisplay.at(x, y) = d;
            }
            if (!l->second.entity.empty() && !addentity(l->second.entity, x, y, l->second.params, error)) {
                error = layout + ": " + error;
                return false;
            }
        }
    }
    // Blends are checked once the whole grid is painted: the neighbour must be
    // another tile inside the map.
    for (int y = 0; y <= mapheight; ++y)
        for (int x = 0; x <= mapwidth; ++x) {
            const Tmap_d* d = mapdisplay.at(x, y).get();
            if (!d) continue;
            const int nx = x + blenddx[d->frame % 8], ny = y + blenddy[d->frame % 8];
            if (!inmap(nx, ny) || mapframe.at(nx, ny) == mapframe.at(x, y)) {
                error = layout + ": the blend at " + std::to_string(x) + "," + std::to_string(y) +
                        " has no other tile to mix with";
                return false;
            }
        }
    for (const auto& w : extras)
        if (!addentity(w[1], toint(w[2]), toint(w[3]), std::vector<std::string>(w.begin() + 4, w.end()),
                       error)) {
            error = layout + ": " + error;
            return false;
        }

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
    fw::cfg::name = "Ferrowind";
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
