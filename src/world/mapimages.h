// The images of the map: the tileset cut into tiles, the background and the
// preview. Everything that turns the map's pixels into drawable images goes
// through here, on the drawing layer; images need no open window, they reach
// the screen at their first draw.
#pragma once

#include "platform/pixmap.h"

#include <memory>
#include <string>
#include <vector>

namespace fw::gfx {
class Image;
using ImageRef = std::shared_ptr<Image>;
} // namespace fw::gfx

namespace fw {

// Why the last loadtiles (world/tiles.h) failed, as a short phrase for the
// caller's message; empty after one that loaded.
const std::string& tileserror();

extern gfx::ImageRef tilesetimg;              // the whole tileset as frames, kept to prove it loads
extern std::vector<gfx::ImageRef> tileimages; // one image per tileset tile, index = frame
extern gfx::ImageRef backimage;               // the loaded background image, null when none
extern gfx::ImageRef previewimg;              // one pixel per tile of the last previewed map

// Makes magenta the drawing layer's mask colour (it stays set, so map
// resources loaded later with masking treat it as transparent too), then
// cuts `count` 32 x 32 tiles out of the tileset's pixels, row by row and
// left to right: tilesetimg holds them all as frames, tileimages[i] tile i
// alone (masked and dynamic, since tile effects rewrite them). False, with
// both left empty, when the tiles cannot be made (count below 1 or beyond
// the picture).
bool cuttileset(const Pixmap& pm, int count);
// The background image at `path` (a checked path inside gfx/backgrounds)
// loaded with the default flags, null when it cannot be read.
gfx::ImageRef loadmapimage(const std::string& path);
// A dynamic one-frame image of the pixels, null when it cannot be made.
gfx::ImageRef makepreviewimage(const Pixmap& pm);
// Drops every map image, as before a map was loaded.
void resetmapimages();

} // namespace fw
