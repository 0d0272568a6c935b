// The images of the map: the tileset cut into tiles, the background and the
// preview. Everything that turns the map's pixels into drawable images goes
// through here.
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

extern gfx::ImageRef tilesetimg;              // the whole tileset as frames, kept to prove it loads
extern std::vector<gfx::ImageRef> tileimages; // one image per tileset tile, index = frame
extern gfx::ImageRef backimage;               // the loaded background image, null when none
extern gfx::ImageRef previewimg;              // one pixel per tile of the last previewed map

// Cuts `count` 32 x 32 tiles out of the tileset's pixels (row by row, left
// to right) into tilesetimg and tileimages, with magenta as the mask colour
// (which stays set). False when the images cannot be made.
bool cuttileset(const Pixmap& pm, int count);
// A background image loaded with the default flags, null when it cannot be.
gfx::ImageRef loadmapimage(const std::string& path);
// A dynamic one-frame image of the pixels, null when it cannot be made.
gfx::ImageRef makepreviewimage(const Pixmap& pm);

} // namespace fw
