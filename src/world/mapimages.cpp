// Until the drawing layer exists the map's images stay empty: the tileset's
// tiles are counted from its pixels, and nothing is drawn.
#include "world/mapimages.h"

namespace fw {

gfx::ImageRef tilesetimg;
std::vector<gfx::ImageRef> tileimages;
gfx::ImageRef backimage;
gfx::ImageRef previewimg;

bool cuttileset(const Pixmap&, int count) {
    tileimages.assign(static_cast<size_t>(count), nullptr);
    return true;
}

gfx::ImageRef loadmapimage(const std::string&) {
    return nullptr;
}
gfx::ImageRef makepreviewimage(const Pixmap&) {
    return nullptr;
}

} // namespace fw
