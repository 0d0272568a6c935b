// The map's images on the drawing layer. The tileset is decoded once into a
// pixmap and every tile is cut from that copy, so the file is read a single
// time however many tiles it holds.
#include "world/mapimages.h"

#include "base/reset.h"
#include "platform/gfx.h"
#include "platform/paths.h"
#include "world/map.h"

namespace fw {

gfx::ImageRef tilesetimg;
std::vector<gfx::ImageRef> tileimages;
gfx::ImageRef backimage;
gfx::ImageRef previewimg;

bool cuttileset(const Pixmap& pm, int count) {
    gfx::setmaskcolor(255, 0, 255);
    tilesetimg = nullptr;
    tileimages.clear();
    if (pm.empty() || count < 1) return false;
    tilesetimg = gfx::loadanimimage(pm, tilesize, tilesize, 0, count, gfx::MASKED);
    if (!tilesetimg) return false;
    std::vector<gfx::ImageRef> tiles(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        tiles[static_cast<size_t>(i)] =
            gfx::loadanimimage(pm, tilesize, tilesize, i, 1, gfx::MASKED | gfx::DYNAMIC);
        if (!tiles[static_cast<size_t>(i)]) {
            tilesetimg = nullptr;
            return false;
        }
    }
    tileimages = std::move(tiles);
    return true;
}

gfx::ImageRef loadmapimage(const std::string& path) {
    if (path.empty()) return nullptr;
    return gfx::loadimage(paths::resolve(path), gfx::DEFAULTFLAGS);
}

gfx::ImageRef makepreviewimage(const Pixmap& pm) {
    if (pm.empty()) return nullptr;
    gfx::ImageRef img = gfx::createimage(pm.width, pm.height, 1, gfx::DYNAMIC);
    if (!img) return nullptr;
    Pixmap* dst = img->lock(0);
    if (!dst) return nullptr;
    *dst = pm;
    img->unlock(0);
    return img;
}

void resetmapimages() {
    clearvalues(tilesetimg, tileimages, backimage, previewimg);
}
const resetat registeredmapimages(resetstage::tables, resetmapimages);

} // namespace fw
