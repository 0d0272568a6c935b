// The handle of an image of the drawing layer (platform/gfx.h), apart from
// the layer itself: a record that keeps an image without drawing it (a
// player's spray logo) names its type here, so that its header, read by
// most of the program, does not bring in the whole drawing layer.
#pragma once

#include <memory>

namespace fw::gfx {

class Image;
using ImageRef = std::shared_ptr<Image>;

} // namespace fw::gfx
