// Pixmaps: images held in memory as 32-bit pixels, the common currency of
// the image loaders and savers, the font rasteriser and the drawing layer.
//
// A pixel is 0xAARRGGBB. Rows run top to bottom, no padding between them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fw {

struct Pixmap {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    Pixmap() = default;
    Pixmap(int w, int h, uint32_t fill = 0) : width(w), height(h), pixels(size_t(w) * size_t(h), fill) {}

    bool empty() const { return width <= 0 || height <= 0; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    uint32_t get(int x, int y) const { return inside(x, y) ? pixels[size_t(y) * width + x] : 0; }
    void set(int x, int y, uint32_t argb) {
        if (inside(x, y)) pixels[size_t(y) * width + x] = argb;
    }
};

// Loads a BMP (8-, 24- or 32-bit), PNG or JPEG file, chosen by its contents.
// Gives an empty pixmap when the file is missing or not a readable image.
// Paths of both loaders and savers are found as the file layer finds them
// ("\" separators, names in any case).
Pixmap loadpixmap(const std::string& path);
Pixmap loadpixmapmem(const void* data, size_t size);

// Saves as PNG with a zlib level 0-9, or as JPEG with a quality 0-100.
// Returns false when the file could not be written.
bool savepng(const Pixmap& pm, const std::string& path, int level);
bool savejpeg(const Pixmap& pm, const std::string& path, int quality);

} // namespace fw
