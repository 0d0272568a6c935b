// Images from files: the picture is read into a pixmap by the image loaders
// and cut into frames like any other pixmap. Kept apart from the rest of the
// drawing layer so that only callers of these two need the file decoders.
#include "platform/gfx.h"

namespace fw::gfx {

ImageRef loadimage(const std::string& path, int flags) {
    return loadimage(loadpixmap(path), flags);
}

ImageRef loadanimimage(const std::string& path, int cellw, int cellh, int first, int count, int flags) {
    return loadanimimage(loadpixmap(path), cellw, cellh, first, count, flags);
}

} // namespace fw::gfx
