// The tileset and the tile modes.
//
// A map is painted with one tileset: an image in gfx/tiles/ cut row by row
// into 32 x 32 tiles, at most 256. Each tileset tile has a tile mode (a floor
// material, wall, obstacle, deadly ground) that decides how the game treats
// the map tiles painted with it; the modes live in the information file
// beside the image and in every map file.
//
// The class tables have 60 entries (modes 0-59). Only a damaged map file can
// bring a mode of 60 or more; the loader ignores such bytes, and whoever
// classes a mode that did not come from the tables' own range asks
// tileclassof / tileclass2of, which answer 0 (wall, wall layer) outside it.
//
// Information file gfx/tiles/NAME.inf (NAME the image name without extension):
//   version 2 (written): the line tileinfoheader2, then one byte per tile,
//   version 1 (read only): the line tileinfoheader1, then one line per tile
//   holding the mode as decimal text.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fw::gfx {
class Image;
using ImageRef = std::shared_ptr<Image>;
} // namespace fw::gfx

namespace fw {

constexpr int tilemodecount = 60;

// Tile modes by name.
enum tilemodes : int {
    mode_floor_soundless = 0,
    mode_wall = 1,
    mode_obstacle = 2,
    mode_wall_noshadow = 3,
    mode_obstacle_noshadow = 4,
    mode_blocking_floorlayer = 5, // barricades and construction sites: block like walls, drawn with the floor
    mode_floor_dirt = 10,
    mode_floor_snow = 11,
    mode_floor_step = 12,
    mode_floor_tile = 13,
    mode_floor_water = 14,
    mode_floor_metal = 15,
    mode_floor_wood = 16,
    mode_deadly_normal = 50,
    mode_deadly_explosion = 51,
    mode_deadly_toxic = 52,
    mode_deadly_abyss = 53,
};

// By tile mode: 1 walkable floor, 0 wall, 2 obstacle, -1 deadly ground.
extern int tileclass[tilemodecount];
// By tile mode, the drawing layer: 0 water-level floor, 1 floor, 2 obstacle, 3 wall.
extern int tileclass2[tilemodecount];

// Fills the tile class tables at start-up; the second call finishes
// `tileclass2` (both together leave the tables complete; each may run again).
void inittileclass();
void finishtileclass2();

// The class of any int, 0 for modes outside the tables.
inline int tileclassof(int mode) {
    return mode >= 0 && mode < tilemodecount ? tileclass[mode] : 0;
}
inline int tileclass2of(int mode) {
    return mode >= 0 && mode < tilemodecount ? tileclass2[mode] : 0;
}

// The name of a mode ("Floor - Dirt"), "Unknown Behavior" for any number
// that names no tileset mode (5 included).
std::string tilemodename(int mode);
inline constexpr std::string_view unknownbehavior = "Unknown Behavior";

// ---- The display record of one tile ------------------------------------------

// Extra display data of a tile whose modifier has a kind: the gradient frame
// of a blend tile (kind 64), or a colour with an overlay value (kind 128,
// kept and written back, never drawn).
struct Tmap_d {
    uint8_t frame = 0;
    uint8_t r = 0, g = 0, b = 0;
    uint8_t overlay = 0;
    gfx::ImageRef img; // the image drawn instead of the tile frame (a blend), null when none

    void reset() { *this = Tmap_d(); }
    // Copies the five bytes and the image reference of `from` into `to`.
    static void copy(const Tmap_d& from, Tmap_d& to);
    // 1 when both are null or their five bytes are equal (a null record
    // compares as an all-zero one; the image is not compared).
    static int comp(const Tmap_d* a, const Tmap_d* b);
};

// ---- The tileset ----------------------------------------------------------------

extern std::string tileset;       // file name of the tileset image inside gfx/tiles/
extern int tilecount;             // highest tile frame: the tileset has tilecount + 1 tiles
extern std::vector<int> tilemode; // tile mode of each tileset tile 0 .. tilecount

// The header lines of the two information file versions.
inline constexpr std::string_view tileinfoheader1 = "Tallowmere's Ferrowind Tileset Informations";
inline constexpr std::string_view tileinfoheader2 = "Tallowmere's Ferrowind Tileset Informations V 2.0";

// The most tiles a tileset may have.
constexpr int maxtiles = 256;

// Loads gfx/tiles/NAME: 1 loaded, 0 failed (missing or unreadable image, or a
// name that would leave gfx/tiles/).
int loadtiles(std::string name);
// Test seam: while on, loading the tileset file that was loaded last uses its
// decoded picture and cut images again (shared, so the caller must change
// neither them, nor the file, nor the working folder); turning it off forgets
// them. For the map fuzz target's thousands of loads of one tileset. Not a
// user feature.
void test_keeptileset(bool on);
// What loading a tileset leaves to the editor, filled when the program is
// wired; empty: nothing. tilesetloading: a tileset starts to load (the
// editor's palette goes back to tile 0). tilelimitexceeded: in the editor, a
// tileset had more tiles than a map can use (the editor says so).
extern std::function<void()> tilesetloading;  // filled by resettilepalette (editor/editor.h)
extern std::function<void()> tilelimitexceeded;

// The test seam off, nothing kept and no events.
void resettileset();
// The editor's new empty map of width x height tiles painted with frame 0 of
// tileset NAME. Returns 0.
int loadtileset(int width, int height, const std::string& name);
// Reads the information file of the current tileset into tilemode: 1 read,
// 0 no information file, -1 it cannot be opened or its first line is no header.
int loadtileinfo();
// Writes the information file (version 2): 1 written, 0 failed.
int savetileinfo();
// The path of the current tileset's information file, empty when the
// tileset's name cannot make one.
std::string tileinfopath();

// Zone 1-9 of the map pixel (px, py) inside its tile: rows top 1 2 3,
// middle 4 5 6, bottom 7 8 9; the edge bands are 5 pixels wide.
int subtile(int px, int py);

// Empty class tables and no tileset, as at program start.
void resettiles();

} // namespace fw
