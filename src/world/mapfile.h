// The map file maps/NAME.map: loading, saving and the preview.
//
// Layout (lines are bytes up to LF, a NUL byte or the end of the file with
// every CR dropped, written with CR LF; bytes unsigned; ints signed 32-bit
// little-endian), in file order:
//    1 line   header, must contain mapheadertext ("... (max)" when written)
//    2 10 bytes  [0] back_scrolltile, [1] 1 when field 16 follows, rest 0
//    3 10 ints   [0] millisecond counter at saving, [1] author's user id + 51, rest 0
//    4 10 lines  [0] author name, rest empty
//    5 line   map code: w*h "x" tilecount "$" HHMMSS "%" milliseconds
//    6 line   tileset
//    7 byte   tile count n (highest frame)
//    8 int    mapwidth (highest index), 9 int mapheight
//   10 line   background image, 11 2 ints scroll x, y, 12 3 bytes colour
//   13 line   mapmarker
//   14 (n+1) bytes  tile modes
//   15 (w+1)*(h+1) bytes  tile frames, x outer, y inner
//   16 (when header byte [1] is 1) per tile: byte modifier, then by its kind
//      64: byte gradient frame; 128: bytes r g b overlay; 192: one empty line
//   17 int    entity count
//   18 per entity: line name, byte type, int x, int y, line trigger, then ten
//      times (int ints[i], line strs[i])
//
// Everything read comes from files that peers send, so every count and index
// is checked before it is used: a file over maxmapfilesize, a file that ends
// before the entity count (found before the grids are made), a negative
// size, a marker that differs or frames beyond the tileset refuse the map;
// mode bytes of 60 or more and entities whose type has no name are ignored
// with a console line; names of files inside the map (tileset, background)
// that would leave their folders refuse the map or are dropped.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace fw {

// The text every map header line contains, and the line the writer puts.
inline constexpr std::string_view mapheadertext = "Tallowmere's Ferrowind Map File";
inline constexpr std::string_view mapheaderline = "Tallowmere's Ferrowind Map File (max)";
// The marker line (field 13). It is part of the file format: never change it.
inline constexpr std::string_view mapmarker = "ferrowind.tiles.v1";

// The most entities a loaded map may announce, and a saved one may hold.
constexpr int maxloadentities = 50000;
constexpr int maxsaveentities = 10000;
// The largest map file the loader reads (the preview too). The largest grid
// with a record on every tile and the most entities take under 10 MiB, so
// this leaves room for their texts while bounding what a peer's file can
// cost in time and memory.
constexpr size_t maxmapfilesize = size_t{16} << 20;

// Loads folder + name + ".map" (folder "maps/", the client's received map
// "temp"): 1 loaded, 0 on any failure (maperror tells which). The caller
// has freed the previous map.
int loadmap(const std::string& name, const std::string& folder = "maps/");
// Writes the map from the globals: 1 written, 0 failed (the old file is
// then unchanged).
int savemap(const std::string& name, const std::string& folder = "maps/");
// The bytes savemap writes, made in memory (mapcode is made anew as for a
// save): 1, or 0 with `bytes` empty when the globals cannot be saved (grids
// that differ from the map size, more than maxsaveentities entities).
int savemapbytes(std::string& bytes);
// The file of the background `name` (back_img): the name joined to
// gfx/backgrounds by the checked join. False, with `path` empty, for a name
// the loader drops because it would leave that folder (empty, absolute,
// "..", empty parts, control characters).
bool mapbackgroundpath(const std::string& name, std::string& path);
// Makes previewimg, one pixel per tile coloured by the tile class, for the
// map lists' tooltip. Always 0; previewimg stays null when the file cannot be used.
int loadmapheader(const std::string& name, const std::string& folder = "maps/");

// What loading and saving a map leave to the layers above the world, filled
// when the program is wired. mapbriefing: the loaded map's briefing text file
// ("" when it has none), for the HUD's briefing window; empty: nothing.
// saveauthorid: the online account id that a saved map names as its author;
// empty: 0, no account.
// Filled by loadbriefing (hud/gamewindows.h).
extern std::function<void(const std::string& path)> mapbriefing;
extern std::function<int()> saveauthorid;

// The map file whose preview previewimg holds.
extern std::string previewpath;

// Test seam: the local time of day written into the map code as HHMMSS;
// empty uses the clock. Not a user feature.
void test_setsavetime(const std::string& hhmmss);

// No preview path, the clock's time for saving and no events, as at program
// start.
void resetmapfile();

} // namespace fw
