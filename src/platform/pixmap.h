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

// The largest picture the loaders accept. The biggest pictures the game reads
// are backgrounds and screenshots as large as a window (a 4K screen is
// 3840 x 2160) and tilesets (256 tiles of 32 x 32 in one row are 8192 wide);
// 4096 x 4096 pixels in all, up to 8192 on a side, holds each of them with
// room to spare and keeps one picture at 64 MiB. A file that claims more is
// built to exhaust memory, whatever its own size.
constexpr int maxpictureside = 8192;
constexpr int64_t maxpicturepixels = int64_t(4096) * 4096;
// A file larger than the largest picture stored uncompressed (32-bit BMP),
// with a MiB to spare for what else a file carries, holds nothing we accept,
// so it is not even read.
constexpr int64_t maxpicturefilebytes = maxpicturepixels * 4 + (int64_t(1) << 20);

// Whether w x h lies within the limits above.
bool picturesizeok(int64_t w, int64_t h);

// Loads a BMP (8-, 24- or 32-bit), PNG or JPEG file, chosen by its contents.
// Gives an empty pixmap when the file is missing or not a readable image,
// and then, when `why` is given, a short reason in it ("9000 x 9000 pixels
// is larger than ..."). Paths of both loaders and savers are found as the
// file layer finds them ("\" separators, names in any case).
Pixmap loadpixmap(const std::string& path, std::string* why = nullptr);
Pixmap loadpixmapmem(const void* data, size_t size, std::string* why = nullptr);

// Saves as PNG with a zlib level 0-9, or as JPEG with a quality 0-100.
// Returns false when the file could not be written.
bool savepng(const Pixmap& pm, const std::string& path, int level);
bool savejpeg(const Pixmap& pm, const std::string& path, int quality);

} // namespace fw
