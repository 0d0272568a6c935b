// The tile modes, their class tables and the tileset information file.
// Loading the tileset image itself lives in tileset.cpp.
#include "world/tiles.h"

#include "base/reset.h"
#include "base/text.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "world/map.h"

namespace fw {

// Turns one constant table of tile modes into two lookup arrays, and moves the current tileset's
// modes between memory and its information file. The mode names in that table also act as the
// filter for loading: a value without a name never reaches tilemode. Reading and writing both
// derive the file path from the tileset name, so that name, tilecount and the size of tilemode
// must be set before a load.
int tileclass[tilemodecount];
int tileclass2[tilemodecount];

std::string tileset;
int tilecount;
std::vector<int> tilemode;

namespace {

struct moderow {
    int mode;
    const char* name; // null: no name of its own
    int cls;
    int cls2;
};

// Each mode must stay below tilemodecount, because it is used unchecked as an index into both
// class arrays.
constexpr moderow moderows[] = {
    {0, "Floor - Soundless", 1, 1},
    {1, "Wall", 0, 3},
    {2, "Obstacle", 2, 2},
    {3, "Wall - w/o Shadow", 0, 3},
    {4, "Obstacle - w/o Shadow", 2, 2},
    {5, nullptr, 0, 1},
    {10, "Floor - Dirt", 1, 1},
    {11, "Floor - Snow", 1, 1},
    {12, "Floor - Step", 1, 1},
    {13, "Floor - Tile", 1, 1},
    {14, "Floor - Water", 1, 0},
    {15, "Floor - Metal", 1, 1},
    {16, "Floor - Wood", 1, 1},
    {50, "Deadly - Normal", -1, 1},
    {51, "Deadly - Explosion", -1, 1},
    {52, "Deadly - Toxic", -1, 1},
    {53, "Deadly - Abyss", -1, 1},
};

// Stores a value read from an information file: only named modes, only for
// the tileset's own tiles.
void storemode(int i, int value) {
    // Mode 5 has classes but a null name, so it is refused here like an unlisted number, and the
    // tile keeps its earlier mode.
    if (tilemodename(value) == unknownbehavior) return;
    if (i < 0 || i > tilecount || static_cast<size_t>(i) >= tilemode.size()) return;
    tilemode[static_cast<size_t>(i)] = value;
}

} // namespace

void inittileclass() {
    // Modes without a row, such as 6 to 9, stay at 0 and so count as wall.
    for (int m = 0; m < tilemodecount; ++m) tileclass[m] = 0;
    for (const auto& r : moderows) tileclass[r.mode] = r.cls;
    finishtileclass2();
}

void finishtileclass2() {
    for (int m = 0; m < tilemodecount; ++m) tileclass2[m] = 0;
    for (const auto& r : moderows) tileclass2[r.mode] = r.cls2;
}

std::string tilemodename(int mode) {
    for (const auto& r : moderows)
        if (r.mode == mode && r.name) return r.name;
    return std::string(unknownbehavior);
}

void Tmap_d::copy(const Tmap_d& from, Tmap_d& to) {
    to.frame = from.frame;
    to.r = from.r;
    to.g = from.g;
    to.b = from.b;
    to.overlay = from.overlay;
    to.img = from.img;
}

int Tmap_d::comp(const Tmap_d* a, const Tmap_d* b) {
    if (!a && !b) return 1;
    const Tmap_d zero;
    const Tmap_d& x = a ? *a : zero;
    const Tmap_d& y = b ? *b : zero;
    return x.frame == y.frame && x.r == y.r && x.g == y.g && x.b == y.b && x.overlay == y.overlay ? 1 : 0;
}

std::string tileinfopath() {
    // The tileset name without its extension (a dot in a folder part is no extension).
    std::string base = tileset;
    const size_t dot = base.find_last_of('.');
    const size_t sep = base.find_last_of("/\\");
    // Only the last dot is cut: "a.b.bmp" becomes "a.b", while "x.y/z" stays whole.
    if (dot != std::string::npos && (sep == std::string::npos || dot > sep))
        base = left(base, static_cast<int>(dot));
    std::string path;
    if (!paths::checkedjoin("gfx/tiles", base + ".inf", path)) return "";
    return path;
}

int loadtileinfo() {
    const std::string path = tileinfopath();
    if (path.empty() || files::filetype(path) != files::isfile) return 0;
    std::string data;
    if (!files::readfile(path, data)) return -1;
    size_t pos = 0;
    const std::string head = files::nextline(data, pos);
    if (head == tileinfoheader1) {
        for (int i = 0; pos < data.size(); ++i) storemode(i, toint(files::nextline(data, pos)));
    } else if (head == tileinfoheader2) {
        // The index advances even when a value is refused, so later bytes still meet their own
        // tiles. A short file leaves the remaining modes unchanged.
        for (int i = 0; pos < data.size(); ++i, ++pos) storemode(i, static_cast<uint8_t>(data[pos]));
    } else {
        return -1;
    }
    return 1;
}

int savetileinfo() {
    const std::string path = tileinfopath();
    if (path.empty()) return 0;
    std::string out(tileinfoheader2);
    out += "\r\n";
    for (int i = 0; i <= tilecount; ++i) {
        // Tiles beyond the end of tilemode are written as 0, so the file always holds tilecount +
        // 1 mode bytes.
        const int m = static_cast<size_t>(i) < tilemode.size() ? tilemode[static_cast<size_t>(i)] : 0;
        out += static_cast<char>(static_cast<uint8_t>(m));
    }
    return files::writefile(path, out) ? 1 : 0;
}

int subtile(int px, int py) {
    const int lx = px - 32 * (px / 32);
    const int ly = py - 32 * (py / 32);
    auto band = [](int v) { return v < 5 ? 0 : v <= 27 ? 1 : 2; };
    // Offsets 0-4, 5-27 and 28-31 give bands 0, 1 and 2. Pixel (70, 3) has offsets 6 and 3, so the
    // zone is 0 * 3 + 1 + 1 = 2.
    return band(ly) * 3 + band(lx) + 1;
}

void resettiles() {
    clearvalues(tileclass, tileclass2, tileset, tilecount, tilemode);
}
const resetat registeredtiles(resetstage::tables, resettiles);

} // namespace fw
