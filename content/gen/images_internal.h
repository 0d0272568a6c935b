// Shared pieces of the image generator: one drawing function per file of the
// start-up table, by path, and the helpers the drawing files share.
#pragma once

#include "core/imagetable.h"
#include "raster.h"

#include <functional>
#include <map>
#include <string>

namespace fw::art {

// Draws the whole file of a table entry (all its frames).
using Painter = std::function<Canvas(const Imagefile&)>;

// Each drawing file registers its painters by path.
void addpeople(std::map<std::string, Painter>& p);
void addinterface(std::map<std::string, Painter>& p);
void addeffects(std::map<std::string, Painter>& p);
void addworld(std::map<std::string, Painter>& p);
void addsilenced(std::map<std::string, Painter>& p);

// Draws the extra files (splash logo, spray logos) into the run folder.
bool drawextras(const std::string& rundir, std::string& error);
// Draws the pictures that the shipped maps' entities name (gfx/env/).
bool drawmapimages(const std::string& rundir, std::string& error);
// Draws the held, dropped, menu and kill images of every item type.
bool drawitems(const std::string& rundir, std::string& error);

// A sheet of `f`'s size with each frame drawn by `cell(i)` on a canvas of one cell.
Canvas sheet(const Imagefile& f, const std::function<void(Canvas&, int)>& cell);

// Text through the shipped TrueType font (Liberation Sans, regular or bold).
// Soft text blends coverage; hard text sets the pixels at least half covered.
// (x, y) is the top-left corner of the line; returns the text's width.
int drawtext(Canvas& c, const std::string& text, float x, float y, int size, bool bold, Rgb colour,
             bool hard);
int textwidth(const std::string& text, int size, bool bold);
// Where the generator finds the fonts it draws with and ships.
extern const char* const fontregular;
extern const char* const fontbold;

// The one-pixel dark outline of sprites.
constexpr Rgb outlinecolour{22, 20, 24};
// Full white, for light and for the interface's marks.
constexpr Rgb white{255, 255, 255};

} // namespace fw::art
