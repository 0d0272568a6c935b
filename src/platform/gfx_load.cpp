// Images from files: the picture is read into a pixmap by the image loaders
// and cut into frames like any other pixmap. Kept apart from the rest of the
// drawing layer so that only callers of these two need the file decoders.
#include "platform/gfx_load.h"

#include "platform/gfx.h"
#include "platform/gfx_internal.h"

#include <string>
#include <utility>

namespace fw::gfx {

namespace {

// Notes why an image of the file did not come about: the loaders' reason
// when the picture was refused, else what the cutting or the renderer
// refused.
ImageRef noted(ImageRef img, const std::string& why, int w, int h, const char* cutting) {
    if (img)
        detail::st().imageerror.clear();
    else if (!why.empty())
        detail::st().imageerror = why;
    else
        detail::st().imageerror = "a picture of " + std::to_string(w) + " x " + std::to_string(h) +
                                  " pixels " + cutting;
    return img;
}

} // namespace

ImageRef loadimage(const std::string& path, int flags) {
    std::string why;
    Pixmap pm = loadpixmap(path, &why);
    if (pm.empty()) return noted(nullptr, why, 0, 0, "");
    const int w = pm.width, h = pm.height;
    return noted(loadimage(std::move(pm), flags), "", w, h, "that cannot be made an image");
}

ImageRef loadanimimage(const std::string& path, int cellw, int cellh, int first, int count, int flags) {
    std::string why;
    Pixmap pm = loadpixmap(path, &why);
    if (pm.empty()) return noted(nullptr, why, 0, 0, "");
    const int w = pm.width, h = pm.height;
    return noted(loadanimimage(std::move(pm), cellw, cellh, first, count, flags), "", w, h,
                 "that does not hold the frames asked for");
}

const std::string& imageerror() {
    return detail::st().imageerror;
}

} // namespace fw::gfx
