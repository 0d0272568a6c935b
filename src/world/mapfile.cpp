// Loading and saving the map file (layout in mapfile.h) and the preview.
//
// The whole file is read into memory and taken apart by a reader that never
// reads past the end: each field read reports whether the file still held
// it. Sizes are checked before anything is allocated, and the values that
// index tables (frames, modes, entity types) are checked before they are used.
#include "world/mapfile.h"

#include "base/reset.h"
#include "base/codec.h"
#include "base/color.h"
#include "base/state.h"
#include "base/text.h"
#include "core/conlog.h"
#include "core/media.h"
#include "core/settings.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/sys.h"
#include "world/entities.h"
#include "world/map.h"
#include "world/mapimages.h"
#include "world/maprefresh.h"
#include "world/tilefx.h"
#include "world/tiles.h"

#include <array>
#include <cstring>
#include <vector>

namespace fw {

std::string previewpath;
std::function<void(const std::string& path)> mapbriefing;
std::function<int()> saveauthorid;

bool mapbackgroundpath(const std::string& name, std::string& path) {
    return paths::checkedjoin("gfx/backgrounds", name, path);
}

namespace {

std::string savetime; // test seam: HHMMSS, empty for the clock

// Reads the fields of a map file out of its bytes.
class mapreader {
  public:
    explicit mapreader(const std::string& bytes) : d(bytes) {}
    bool ended() const { return pos >= d.size(); }
    size_t left() const { return d.size() - pos; }
    // A line by the rules of the program's text files. False when the file
    // has no byte left for it.
    bool line(std::string& out) {
        if (ended()) {
            out.clear();
            return false;
        }
        out = files::nextline(d, pos);
        return true;
    }
    bool byte(uint8_t& out) {
        if (ended()) return false;
        out = static_cast<uint8_t>(d[pos++]);
        return true;
    }
    bool int32(int32_t& out) {
        if (d.size() - pos < 4 || pos > d.size()) {
            pos = d.size();
            return false;
        }
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(d[pos++])) << (8 * i);
        out = static_cast<int32_t>(v);
        return true;
    }
    // `n` bytes in one piece; false (and nothing taken) when fewer are left.
    bool bytes(size_t n, const char*& out) {
        if (d.size() - pos < n) return false;
        out = d.data() + pos;
        pos += n;
        return true;
    }

  private:
    const std::string& d;
    size_t pos = 0;
};

// Appends the fields of a map file.
class mapwriter {
  public:
    void line(std::string_view s) {
        out += s;
        out += "\r\n";
    }
    void byte(int v) { out += static_cast<char>(static_cast<uint8_t>(v)); }
    void int32(int32_t v) {
        const uint32_t u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i) out += static_cast<char>((u >> (8 * i)) & 0xFF);
    }
    std::string out;
};

// The folder and the name of a map as one path; false when the name would
// leave the folder.
bool mapfilepath(const std::string& folder, const std::string& name, const std::string& ext,
                 std::string& out) {
    std::string base = folder;
    while (!base.empty() && (base.back() == '/' || base.back() == '\\')) base.pop_back();
    return paths::checkedjoin(base, name + ext, out);
}

// Reads a file into a compressed bank for the transfers; empty when it cannot.
bytebank bankof(const std::string& path) {
    std::string data;
    if (path.empty() || files::filetype(path) != files::isfile || !files::readfile(path, data)) return {};
    return compressbank(bytebank(data.begin(), data.end()));
}

// A display record as field 16 brings it, for the tile at `cell` of the grids.
struct modrecord {
    size_t cell = 0;
    uint8_t frame = 0, r = 0, g = 0, b = 0, overlay = 0;
};

// Field 16: a modifier byte per tile, x outer (the grids' own order), and the
// extra data its kind brings, read in one pass: the bytes into `mods`, the
// display records in file order into `records`. False when the file ends
// first.
bool readmodifiers(mapreader& in, std::vector<uint8_t>& mods, std::vector<modrecord>& records) {
    std::string text;
    for (size_t cell = 0; cell < mods.size(); ++cell) {
        uint8_t m = 0;
        if (!in.byte(m)) return false;
        mods[cell] = m;
        switch (m & modkind) {
        case modkind_blend: {
            modrecord& d = records.emplace_back();
            d.cell = cell;
            if (!in.byte(d.frame)) return false;
            break;
        }
        case modkind_color: {
            modrecord& d = records.emplace_back();
            d.cell = cell;
            if (!(in.byte(d.r) && in.byte(d.g) && in.byte(d.b) && in.byte(d.overlay))) return false;
            break;
        }
        case modkind_text:
            if (!in.line(text)) return false;
            break;
        default:
            break;
        }
    }
    return true;
}

// Whether the map size is one a file can hold and every saved grid has it.
bool gridsfit() {
    return mapwidth >= 0 && mapheight >= 0 && mapwidth <= maxmapindex && mapheight <= maxmapindex &&
           mapframe.width() == mapwidth + 1 && mapframe.height() == mapheight + 1 &&
           mapmod.width() == mapwidth + 1 && mapmod.height() == mapheight + 1 &&
           mapdisplay.width() == mapwidth + 1 && mapdisplay.height() == mapheight + 1;
}

int failload(const std::string& error) {
    maperror = error;
    conmsg(color_red + "LOAD MAP: " + maperror);
    return 0;
}

std::string timeofday() {
    if (!savetime.empty()) return savetime;
    return replace(sys::currenttime(), ":", "");
}

} // namespace

void test_setsavetime(const std::string& hhmmss) {
    savetime = hhmmss;
}

void resetmapfile() {
    clearvalues(previewpath, savetime, mapbriefing, saveauthorid);
}
const resetat registeredmapfile(resetstage::tables, resetmapfile);

int loadmap(const std::string& name, const std::string& folder) {
    maperror.clear();
    loadingscreen("Loading Map", "");
    conmsg("load map '" + name + "'");
    const std::string shown = folder + name + ".map";
    std::string path;
    if (!mapfilepath(folder, name, ".map", path) || files::filetype(path) != files::isfile)
        return failload("'" + shown + "' does not exist");
    std::string data;
    if (!files::readfile(path, data, maxmapfilesize)) {
        if (files::filesize(path) > static_cast<int64_t>(maxmapfilesize))
            return failload("'" + shown + "' is larger than " + itos(static_cast<int64_t>(maxmapfilesize)) +
                            " bytes");
        return failload("Failed to read '" + shown + "'");
    }
    mapreader in(data);
    const std::string damaged = "'" + shown + "' seems to be damaged";

    std::string text;
    if (!in.line(text) || instr(text, mapheadertext) == 0)
        return failload("'" + shown + "' is no valid fwnd map file");

    uint8_t hbytes[10] = {};
    int32_t hints[10] = {};
    std::string htexts[10];
    for (auto& b : hbytes)
        if (!in.byte(b)) return failload(damaged);
    for (auto& v : hints)
        if (!in.int32(v)) return failload(damaged);
    for (auto& t : htexts)
        if (!in.line(t)) return failload(damaged);
    back_scrolltile = hbytes[0];
    mapsavetime = hints[0];
    mapauthorid = static_cast<int32_t>(static_cast<uint32_t>(hints[1]) - 51u);
    mapauthor = htexts[0];
    if (!in.line(mapcode)) return failload(damaged);
    mapname = name;
    if (!in.line(tileset)) return failload(damaged);
    uint8_t filecount = 0;
    int32_t w = 0, h = 0;
    if (!in.byte(filecount) || !in.int32(w) || !in.int32(h)) return failload(damaged);
    tilecount = filecount;
    if (!in.line(back_img)) return failload(damaged);
    backimage = nullptr;
    backoffx = backoffy = 0;
    int32_t sx = 0, sy = 0;
    if (!in.int32(sx) || !in.int32(sy)) return failload(damaged);
    back_scrollx = sx;
    back_scrolly = sy;
    for (auto& c : back_rgb)
        if (!in.byte(c)) return failload(damaged);
    storm_x = storm_y = 0.0f;
    nobuying = noweapons = teleporters = 0;
    if (w < 0 || h < 0) return failload(damaged);
    w = std::min(w, maxmapindex);
    h = std::min(h, maxmapindex);

    if (!back_img.empty() && instr(back_img, ".") == 0) back_img += ".jpg";
    if (!back_img.empty()) {
        std::string bpath;
        if (!mapbackgroundpath(back_img, bpath)) {
            conmsg(color_red + "LOAD MAP: the background '" + back_img +
                   "' is outside gfx/backgrounds, ignored");
            back_img.clear();
        } else if (files::filetype(bpath) == files::isfile) {
            backimage = loadmapimage(bpath);
            if (!backimage)
                conmsg(color_orange + "LOAD MAP: the background 'gfx/backgrounds/" + back_img +
                       "' cannot be read, ignored");
        }
    }

    if (!in.line(text) || text != mapmarker) return failload("'" + shown + "' is no valid fwnd map file (!)");

    const std::string tilesetname = tileset; // loadtiles empties tileset when it fails
    if (!loadtiles(tilesetname))
        return failload("failed to load tiles '" + tilesetname + "' (" + tileserror() + ")");

    // Field 14; mode bytes the class tables do not know are ignored.
    const size_t modes = static_cast<size_t>(filecount) + 1;
    if (tilemode.size() < modes) tilemode.assign(modes, 0);
    int badmodes = 0;
    for (size_t i = 0; i < modes; ++i) {
        uint8_t m = 0;
        if (!in.byte(m)) return failload(damaged);
        if (m >= tilemodecount)
            ++badmodes;
        else
            tilemode[i] = m;
    }
    if (badmodes > 0)
        conmsg(color_orange + "LOAD MAP: " + itos(badmodes) + " unknown tile mode(s) in '" + shown +
               "' ignored");

    // Every tile needs its frame byte, and its modifier byte when field 16
    // is there, and the entity count follows: a file too short for them is
    // refused before the grids are made, so a small file that claims the
    // largest map costs nothing.
    const size_t cells = static_cast<size_t>(w + 1) * static_cast<size_t>(h + 1);
    if (in.left() < cells * (hbytes[1] == 1 ? 2 : 1) + 4) return failload(damaged);
    mapwidth = w;
    mapheight = h;
    makemapgrids();
    const char* frames = nullptr;
    if (!in.bytes(cells, frames)) return failload(damaged);
    std::memcpy(mapframe.data().data(), frames, cells);

    if (hbytes[1] == 1) {
        std::vector<modrecord> records;
        if (!readmodifiers(in, mapmod.data(), records)) {
            // A damaged field leaves no modifiers behind.
            mapmod.fill(0);
            return failload(damaged);
        }
        // Every display record of the file in one block that each tile's
        // pointer shares: one allocation where there were a million. A record
        // replaced later keeps its block alive until no tile holds any of it.
        if (!records.empty()) {
            const auto block = std::make_shared<Tmap_d[]>(records.size());
            auto& display = mapdisplay.data();
            for (size_t i = 0; i < records.size(); ++i) {
                const modrecord& r = records[i];
                Tmap_d& d = block[i];
                d.frame = r.frame;
                d.r = r.r;
                d.g = r.g;
                d.b = r.b;
                d.overlay = r.overlay;
                display[r.cell] = std::shared_ptr<Tmap_d>(block, &d);
            }
        }
    }

    int32_t entities = 0;
    if (!in.int32(entities)) return failload(damaged);
    if (entities > maxloadentities || entities < 0) {
        maperror = damaged;
        conmsg(color_red + "LOAD MAP: WARNING " + maperror + " (problem with loading all entities)");
        return 0;
    }
    int badtypes = 0;
    for (int32_t i = 0; i < entities && !in.ended(); ++i) {
        auto e = std::make_shared<Te>();
        uint8_t typ = 0;
        bool whole =
            in.line(e->name) && in.byte(typ) && in.int32(e->x) && in.int32(e->y) && in.line(e->trigger);
        for (int k = 0; whole && k < 10; ++k)
            whole = in.int32(e->ints[static_cast<size_t>(k)]) && in.line(e->strs[static_cast<size_t>(k)]);
        // An entity cut off by the end of the file is dropped like the missing ones after it.
        if (!whole) break;
        e->typ = typ;
        if (!entitytypevalid(e->typ)) {
            ++badtypes;
            continue;
        }
        entlist.add(e);
        e->setup(1);
    }
    if (badtypes > 0)
        conmsg(color_orange + "LOAD MAP: " + itos(badtypes) + " entities of unknown type in '" + shown +
               "' ignored");
    Te::updatelevels();

    mission_vips = mission_hostages = mission_bombspots = mission_ctfflags = mission_dompoints = botnodes = 0;
    entlist.each([](Te& e) {
        switch (e.typ) {
        case ent_info_vip:
            ++mission_vips;
            break;
        case ent_info_hostage:
            ++mission_hostages;
            break;
        case ent_info_bombspot:
            ++mission_bombspots;
            break;
        case ent_info_ctf_flag:
            ++mission_ctfflags;
            break;
        case ent_info_dom_point:
            ++mission_dompoints;
            break;
        case ent_info_botnode:
            ++botnodes;
            break;
        default:
            break;
        }
    });

    // Every frame must name a tile of the tileset before the refresh looks
    // its mode up.
    for (uint8_t f : mapframe.data())
        if (static_cast<int>(f) > tilecount) {
            maperror = "map or tileset is damaged/wrong";
            conmsg(color_red + "LOAD MAP: " + maperror + " (map uses tiles wich don't exist in tileset)");
            return 0;
        }

    refreshtiles(1, 0, 1);
    mappath.make(w + 1, h + 1);
    std::string txtpath;
    if (mapbriefing) mapbriefing(mapfilepath(folder, name, ".txt", txtpath) ? txtpath : std::string());

    Ttilefx::ini();
    Ttileblend::ini(1);

    if (hosting == 1) {
        const std::string packed = compressbytes(data);
        mapbank.assign(packed.begin(), packed.end());
        backbank.clear();
        std::string p;
        if (!back_img.empty() && mapbackgroundpath(back_img, p)) backbank = bankof(p);
        txtbank = bankof(txtpath);
        tilesetbank.clear();
        if (paths::checkedjoin("gfx/tiles", tileset, p)) tilesetbank = bankof(p);
        luabank.clear();
        if (mapfilepath(folder, name, ".lua", p)) luabank = bankof(p);
    }

    makelightmap(1, 1, 1, 1);
    refreshtiles(0, 1, 0);

    // The file is no longer needed; letting it go before the entities are
    // copied keeps the two apart at the peak.
    std::string().swap(data);
    entlist_start.freeall();
    entlist.each([](Te& e) { entlist_start.add(Te::copy(e)); });
    // The editor shows the new map's trigger links.
    if (gamestate == gs_editor && entitylinkschanged) entitylinkschanged();
    return 1;
}

int savemap(const std::string& name, const std::string& folder) {
    loadingscreen("Saving Map", "");
    conmsg("save map as '" + name + "'");
    const std::string shown = folder + name + ".map";
    std::string path;
    if (!mapfilepath(folder, name, ".map", path) || !gridsfit()) {
        conmsg(color_red + "SAVE MAP: failed to save as '" + shown + "'");
        return 0;
    }
    // Too many entities: nothing is written, so the old file stays whole.
    std::string bytes;
    if (savemapbytes(bytes) == 0) return 0;
    if (!files::writefile(path, bytes)) {
        conmsg(color_red + "SAVE MAP: failed to save as '" + shown + "'");
        return 0;
    }
    return 1;
}

int savemapbytes(std::string& bytes) {
    bytes.clear();
    if (!gridsfit() || entlist.size() > static_cast<size_t>(maxsaveentities)) return 0;

    bool anymod = false;
    for (uint8_t m : mapmod.data()) anymod = anymod || m != 0;
    const int count = std::clamp(tilecount, 0, 255);

    mapwriter out;
    out.line(mapheaderline);
    out.byte(back_scrolltile);
    out.byte(anymod ? 1 : 0);
    for (int i = 2; i < 10; ++i) out.byte(0);
    const int32_t now = sys::millisecs();
    out.int32(now);
    const int author = saveauthorid ? saveauthorid() : 0;
    out.int32(static_cast<int32_t>(static_cast<uint32_t>(author) + 51u));
    for (int i = 2; i < 10; ++i) out.int32(0);
    out.line(fw::cfg::name);
    for (int i = 1; i < 10; ++i) out.line("");
    mapcode = itos(static_cast<int64_t>(mapwidth) * mapheight) + "x" + itos(tilecount) + "$" + timeofday() +
              "%" + itos(now);
    out.line(mapcode);
    out.line(tileset);
    out.byte(count);
    out.int32(mapwidth);
    out.int32(mapheight);
    out.line(back_img);
    out.int32(back_scrollx);
    out.int32(back_scrolly);
    for (uint8_t c : back_rgb) out.byte(c);
    out.line(mapmarker);
    for (int i = 0; i <= count; ++i)
        out.byte(static_cast<size_t>(i) < tilemode.size() ? tilemode[static_cast<size_t>(i)] : 0);
    out.out.append(reinterpret_cast<const char*>(mapframe.data().data()), mapframe.data().size());
    if (anymod) {
        for (int x = 0; x <= mapwidth; ++x)
            for (int y = 0; y <= mapheight; ++y) {
                const uint8_t m = mapmod.at(x, y);
                out.byte(m);
                const Tmap_d* d = mapdisplay.at(x, y).get();
                switch (m & modkind) {
                case modkind_blend:
                    out.byte(d ? d->frame : 0);
                    break;
                case modkind_color:
                    out.byte(d ? d->r : 255);
                    out.byte(d ? d->g : 255);
                    out.byte(d ? d->b : 255);
                    out.byte(d ? d->overlay : 0);
                    break;
                case modkind_text:
                    out.line("");
                    break;
                default:
                    break;
                }
            }
    }
    out.int32(static_cast<int32_t>(entlist.size()));
    entlist.each([&](Te& e) {
        out.line(e.name);
        out.byte(e.typ);
        out.int32(e.x);
        out.int32(e.y);
        out.line(e.trigger);
        for (size_t k = 0; k < 10; ++k) {
            out.int32(e.ints[k]);
            out.line(e.strs[k]);
        }
    });
    bytes.swap(out.out);
    return 1;
}

int loadmapheader(const std::string& name, const std::string& folder) {
    std::string path;
    const std::string shown = folder + name + ".map";
    if (shown == previewpath) return 0;
    previewpath = shown;
    previewimg = nullptr;
    std::string data;
    if (!mapfilepath(folder, name, ".map", path) || files::filetype(path) != files::isfile ||
        !files::readfile(path, data, maxmapfilesize))
        return 0;
    mapreader in(data);
    std::string text;
    if (!in.line(text) || instr(text, mapheadertext) == 0) return 0;
    const char* skip = nullptr;
    if (!in.bytes(10 + 40, skip)) return 0;
    for (int i = 0; i < 10 + 2; ++i)
        if (!in.line(text)) return 0;
    uint8_t n = 0;
    int32_t w = 0, h = 0;
    if (!in.byte(n) || !in.int32(w) || !in.int32(h) || w < 0 || h < 0) return 0;
    w = std::min(w, maxmapindex);
    h = std::min(h, maxmapindex);
    if (!in.line(text) || !in.bytes(8 + 3, skip) || !in.line(text) || text != mapmarker) return 0;
    const char* modes = nullptr;
    const char* frames = nullptr;
    const size_t cells = static_cast<size_t>(w + 1) * static_cast<size_t>(h + 1);
    if (!in.bytes(static_cast<size_t>(n) + 1, modes) || !in.bytes(cells, frames)) return 0;

    // The colour of each frame, worked out once: frames beyond the file's
    // tile count are black.
    std::array<uint32_t, 256> colours;
    colours.fill(0xFF000000u);
    for (int f = 0; f <= n; ++f) {
        const int mode = static_cast<uint8_t>(modes[f]);
        uint32_t rgb = 0x000000;
        switch (tileclassof(mode)) {
        case 1:
            rgb = mode == mode_floor_water ? 0x006496 : 0x323232;
            break;
        case 0:
            rgb = mode < tilemodecount ? 0xFFFFFF : 0x000000;
            break;
        case 2:
            rgb = 0x7D7D7D;
            break;
        case -1:
            rgb = 0xFF0000;
            break;
        default:
            break;
        }
        colours[static_cast<size_t>(f)] = 0xFF000000u | rgb;
    }
    Pixmap pm(w + 1, h + 1);
    const size_t cols = static_cast<size_t>(w) + 1, rows = static_cast<size_t>(h) + 1;
    for (size_t x = 0; x < cols; ++x)
        for (size_t y = 0; y < rows; ++y)
            pm.pixels[y * cols + x] = colours[static_cast<uint8_t>(frames[x * rows + y])];
    previewimg = makepreviewimage(pm);
    return 0;
}

} // namespace fw
