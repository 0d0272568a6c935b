// The one table of the image files the program loads at start-up.
//
// The loader (core/media.cpp) and the content generator (content/gen) both
// read it, so the files that are drawn are exactly the files that are loaded:
// same path, same mask colour, same cell size and frame count. Cells are cut
// row by row; the generator lays `cols` cells in a row. An opaque pixel is
// never exactly the mask colour. The program's own images (embedded) ship as
// files too, in gfx/embedded/, since one of them shares its name with gfx/scope.png. "Alpha" images are drawn
// in grey: the loader turns grey into alpha and the colour into white. Sprites face up.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fw {

namespace gfx {
class Image;
}

constexpr uint32_t maskmagenta = 0xFF00FF;
constexpr uint32_t maskblack = 0x000000;

// Load flags as the drawing layer numbers them.
constexpr int loadmasked = 1;
constexpr int loadfiltered = 2;
constexpr int loaddynamic = 8;
constexpr int loaddefault = loadmasked | loadfiltered;

// Largest held and dropped weapon images (pixels each way), and the largest
// silenced-weapon images.
constexpr int maxweaponsize = 75;
constexpr int maxsilencedsize = 32;

struct Imagefile {
    const char* path;                     // below the run folder, "/" separators
    std::shared_ptr<gfx::Image>* global;  // where the loader puts it
    uint32_t mask;                        // 0xRRGGBB
    int cellw = 0, cellh = 0, frames = 0; // 0 frames: a single image
    int cols = 0;                         // cells per row in the file
    int width = 0, height = 0;            // size of a single image's file
    int flags = loaddefault;
    bool centre = false;            // handle at the centre
    bool alpha = false;             // grey becomes alpha, colour white
    int handlex = -1, handley = -1; // a handle of its own (-1: none)
    bool checked = true;            // a failure to load ends the program
    bool embedded = false;          // one of the program's own images

    // Size of the file: single images as given, frames in rows of `cols`.
    int filewidth() const { return frames > 0 ? cellw * cols : width; }
    int fileheight() const { return frames > 0 ? cellh * ((frames + cols - 1) / cols) : height; }
};

// The 78 images of start-up, in loading order.
const std::vector<Imagefile>& startupimages();

// Files that are drawn but not loaded at start-up: the splash logo (loaded by
// the splash itself) and the sample spray logos.
struct Extrafile {
    const char* path;
    int width, height;
};
const std::vector<Extrafile>& extraimages();

} // namespace fw
