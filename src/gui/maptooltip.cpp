#include "gui/maptooltip.h"

#include "core/media.h"
#include "platform/paths.h"
#include "world/mapfile.h"
#include "world/mapimages.h"

#include <algorithm>
#include <cstdint>

namespace fw {

gfx::ImageRef mappreview(const std::string& map) {
    // The name alone must pass the checked join (no "..", drive letter or
    // control character) and hold no separator: a peer's "sub/x" names no
    // map of this program's list either.
    std::string path;
    if (map.find_first_of("/\\") != std::string::npos || !paths::checkedjoin("maps", map, path))
        return nullptr;
    loadmapheader(map, "maps/");
    return previewimg;
}

void drawpreview(const gfx::ImageRef& img, int x, int y, int scale) {
    gfx::setcolor(255, 255, 255);
    gfx::setalpha(0.7f);
    gfx::setscale(float(scale), float(scale));
    gfx::drawimage(img, float(x), float(y));
    gfx::setscale(1, 1);
    gfx::setalpha(1);
}

int mappreviewscale(int longest) {
    int s = 1;
    for (int limit : {121, 61, 31, 21})
        if (longest < limit) ++s;
    return s;
}

void placetooltip(int x, int y, int w, int h, int& tx, int& ty) {
    // In 64 bits: the size comes from a map's preview and the request from
    // the mouse, and their sums must not wrap.
    int64_t px = x, py = y;
    if (px + w > 635) px = 635 - int64_t(w);
    if (py + h > 475) py = 475 - int64_t(h);
    tx = int(std::max<int64_t>(px, 5));
    ty = int(std::max<int64_t>(py, 5));
}

void drawroundpanel(int x, int y, int w, int h) {
    gfx::setrotation(0);
    gfx::setscale(0.5f, 0.5f);
    gfx::drawimage(guiimg_c, float(x), float(y), 0);
    gfx::drawimage(guiimg_c, float(x + w - 8), float(y), 1);
    gfx::drawimage(guiimg_c, float(x), float(y + h - 8), 2);
    gfx::drawimage(guiimg_c, float(x + w - 8), float(y + h - 8), 3);
    gfx::setscale(1, 1);
    if (w > 16) gfx::drawrect(float(x + 8), float(y), float(w - 16), float(h));
    if (h > 16) {
        gfx::drawrect(float(x), float(y + 8), 8, float(h - 16));
        gfx::drawrect(float(x + w - 8), float(y + 8), 8, float(h - 16));
    }
}

void drawmaptooltip(const std::string& map, int x, int y) {
    const gfx::ImageRef img = mappreview(map);
    if (!img) return;
    const int scale = mappreviewscale(std::max(img->width(), img->height()));
    const int w = img->width() * scale, h = img->height() * scale;
    int tx = 0, ty = 0;
    placetooltip(x, y, w, h, tx, ty);
    gfx::setblend(gfx::Blend::Alpha);
    gfx::setcolor(0, 0, 0);
    gfx::setalpha(0.4f);
    drawroundpanel(tx - 4, ty - 4, w + 8, h + 8);
    drawpreview(img, tx, ty, scale);
}

} // namespace fw
