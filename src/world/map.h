// The tile map: its grids and single values, read by every subsystem.
//
// A tile position is (x, y) with 0 <= x <= mapwidth and 0 <= y <= mapheight:
// both globals hold the highest index, not the count. Tile (x, y) covers the
// map pixels 32x .. 32x+31 and 32y .. 32y+31. Every grid is a flat array of
// (mapwidth + 1) x (mapheight + 1) cells indexed x * (mapheight + 1) + y, and
// whoever changes the map size makes all of them anew (makemapgrids). A grid
// knows its own size, so a reader that checks with inside() never leaves it
// even while the globals describe another map.
#pragma once

#include "base/codec.h"
#include "world/tiles.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fw {

// The largest highest tile index a map may have (maps are at most 1001 x 1001 tiles).
constexpr int maxmapindex = 1000;
// Pixels per tile side.
constexpr int tilesize = 32;

template <class T> class tilegrid {
  public:
    // Makes the grid anew for `w` x `h` tiles (counts, not highest indices),
    // every cell a value-initialised T. Sizes below 1 give an empty grid.
    void make(int w, int h) {
        cells.clear();
        cols = w > 0 && h > 0 ? w : 0;
        rows = w > 0 && h > 0 ? h : 0;
        cells.resize(static_cast<size_t>(cols) * static_cast<size_t>(rows));
    }
    void clear() { make(0, 0); }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < cols && y < rows; }
    // The cell; the caller has checked inside() (or walks the grid's own size).
    T& at(int x, int y) {
        return cells[static_cast<size_t>(x) * static_cast<size_t>(rows) + static_cast<size_t>(y)];
    }
    const T& at(int x, int y) const {
        return cells[static_cast<size_t>(x) * static_cast<size_t>(rows) + static_cast<size_t>(y)];
    }
    // The cell, or `fallback` outside the grid.
    T get(int x, int y, T fallback = T()) const { return inside(x, y) ? at(x, y) : fallback; }
    void set(int x, int y, T v) {
        if (inside(x, y)) at(x, y) = std::move(v);
    }
    void fill(const T& v) {
        for (auto& c : cells) c = v;
    }
    int width() const { return cols; }
    int height() const { return rows; }
    std::vector<T>& data() { return cells; }
    const std::vector<T>& data() const { return cells; }

  private:
    int cols = 0, rows = 0;
    std::vector<T> cells;
};

// ---- Grids ------------------------------------------------------------------

extern tilegrid<uint8_t> mapframe; // tileset frame drawn on the tile
extern tilegrid<int> maptile;      // effective tile mode (tileset mode, changed by entities and objects)
extern tilegrid<int> mapshadow;    // frame of the shadow-map image, -1 none
extern tilegrid<int>
    mapentity; // 0 none, 1 an entity stands on or covers the tile, -1 a teleporter's destination
extern tilegrid<int> mappath;    // work grid of the path search and the random spawn builder
extern tilegrid<uint8_t> mapmod; // tile modifier: rotation bits 0-1, brightness 2-5, kind of extra data 6-7
extern tilegrid<std::shared_ptr<Tmap_d>> mapdisplay; // extra display data, null when none

// Bits of the tile modifier byte.
constexpr uint8_t modrotate90 = 1, modrotate180 = 2, modbrightness = 60, modkind = 192;
constexpr uint8_t modkind_blend = 64, modkind_color = 128, modkind_text = 192;

// ---- Single values ------------------------------------------------------------

extern std::string mapname;             // without folder and extension; empty when no map is loaded
extern int mapwidth;                    // highest tile index in x
extern int mapheight;                   // highest tile index in y
extern std::string back_img;            // background image inside gfx/backgrounds/, empty for none
extern int back_scrollx, back_scrolly;  // background scroll speed in pixels per drawn frame
extern int backoffx, backoffy;          // accumulated scroll offset
extern int back_scrolltile;             // 1: the background moves with the view
extern std::array<uint8_t, 3> back_rgb; // clear colour without a background image
extern float storm_x, storm_y;          // wind drift per frame of an Info_Storm
extern int nobuying, noweapons, teleporters, oldrender;
extern int mission_vips, mission_hostages, mission_bombspots, mission_ctfflags, mission_dompoints, botnodes;
extern std::string mapcode;   // the map code line of the file, kept as it is
extern std::string mapauthor; // author name from the file
extern int mapauthorid;       // online-network user id of the author
extern int mapsavetime;       // the system's millisecond counter at saving
extern std::string maperror;  // empty after a successful load, else the last load error
// Hosting only: the map's files compressed for the transfers to joining
// clients; empty when the file is missing.
extern bytebank mapbank, backbank, txtbank, tilesetbank, luabank;
// The camera: the map pixel at the top-left corner of the view.
extern int viewx, viewy;

// 1 when 0 <= x <= mapwidth and 0 <= y <= mapheight, else 0.
int inmap(int x, int y);

// Makes every tile grid anew, zeroed, for the current mapwidth and mapheight
// (mapshadow starts at 0 like the others until the refresh computes it).
void makemapgrids();

// No map: empty grids, no name, no header values, no banks, the camera at 0.
void resetmap();

} // namespace fw
