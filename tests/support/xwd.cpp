/*
 * Turns the bytes of a window dump into a Pixmap. The header's byte order is found first, then its
 * fields are decoded into one array, and every later step works from that array. The checks run in
 * a fixed order, because the offsets and the division near the end rely on what earlier checks
 * have ruled out. Pixels are read only after the last check, and each refusal returns an empty
 * picture with its reason in `why`.
 */
#include "support/xwd.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>

namespace fw::testing {

namespace {

// The header's 25 fields of 32 bits, by position.
enum Field {
    // A field's value times 4 is its byte offset in the header. The names stop at ncolors (19);
    // the five fields after it are not used, so fieldcount is set by hand.
    headersize,
    fileversion,
    pixmapformat,
    pixmapdepth,
    pixmapwidth,
    pixmapheight,
    xoffset,
    byteorder,
    bitmapunit,
    bitmapbitorder,
    bitmappad,
    bitsperpixel,
    bytesperline,
    visualclass,
    redmask,
    greenmask,
    bluemask,
    bitsperrgb,
    colormapentries,
    ncolors,
    fieldcount = 25
};
constexpr uint32_t version = 7;
constexpr uint32_t zpixmap = 2;
constexpr uint32_t truecolor = 4, directcolor = 5;
constexpr uint32_t lsbfirst = 0, msbfirst = 1;
constexpr size_t colorsize = 12; // pixel, red, green, blue, flags, pad

// The caller must make sure that four bytes exist at `at`. Going through uint8_t keeps a byte of
// 0x80 or more from being sign-extended over the others.
uint32_t word(std::string_view b, size_t at, bool msb) {
    const auto u = [&](size_t i) { return uint32_t(uint8_t(b[at + i])); };
    return msb ? u(0) << 24 | u(1) << 16 | u(2) << 8 | u(3) : u(3) << 24 | u(2) << 16 | u(1) << 8 | u(0);
}

// The lowest bit of an 8-bit mask, or -1 when the mask is not 8 bits in a row.
int maskshift(uint32_t mask) {
    // 24 is the last shift that keeps all 8 bits in the word. A 5-bit mask such as 0xF800 equals
    // none of the candidates.
    for (int s = 0; s <= 24; ++s)
        if (mask == uint32_t(0xFF) << s) return s;
    return -1;
}

Pixmap refuse(std::string& why, std::string reason) {
    why = "xwd: " + std::move(reason);
    return {};
}

} // namespace

Pixmap readxwd(std::string_view bytes, std::string& why) {
    why.clear();
    if (bytes.size() < fieldcount * 4) return refuse(why, "the header is cut short");
    // xwd writes its header big-endian; the version tells either order apart.
    bool msb = true;
    // Read in the wrong order, version 7 comes out as 0x07000000, so the two orders cannot be
    // confused.
    if (word(bytes, fileversion * 4, true) != version) {
        msb = false;
        if (word(bytes, fileversion * 4, false) != version) return refuse(why, "not a version 7 window dump");
    }
    std::array<uint32_t, fieldcount> h{};
    for (size_t i = 0; i < h.size(); ++i) h[i] = word(bytes, i * 4, msb);

    // The size may exceed the 100 bytes of fields because it also covers the window's name.
    if (h[headersize] < fieldcount * 4 || h[headersize] > bytes.size())
        return refuse(why, "header size " + std::to_string(h[headersize]) + " does not fit the file");
    if (h[pixmapformat] != zpixmap)
        return refuse(why, "pixmap format " + std::to_string(h[pixmapformat]) + " is not ZPixmap");
    if (h[visualclass] != truecolor && h[visualclass] != directcolor)
        return refuse(why, "visual class " + std::to_string(h[visualclass]) + " is not true colour");
    const uint32_t bpp = h[bitsperpixel];
    if (bpp != 24 && bpp != 32) return refuse(why, std::to_string(bpp) + " bits a pixel (24 or 32 are read)");
    if (h[byteorder] != lsbfirst && h[byteorder] != msbfirst)
        return refuse(why, "byte order " + std::to_string(h[byteorder]) + " is neither LSB nor MSB first");
    if (h[xoffset] != 0) return refuse(why, "an x offset of " + std::to_string(h[xoffset]));
    // A mask must also fit the pixel: 0xFF000000 has shift 24, and 24 + 8 is more than a 24-bit
    // pixel holds.
    const int rshift = maskshift(h[redmask]), gshift = maskshift(h[greenmask]), bshift = maskshift(h[bluemask]);
    if (rshift < 0 || gshift < 0 || bshift < 0 || rshift + 8 > int(bpp) || gshift + 8 > int(bpp) ||
        bshift + 8 > int(bpp))
        return refuse(why, "colour masks other than 8 bits each within the pixel");

    const uint64_t w = h[pixmapwidth], ht = h[pixmapheight];
    if (w == 0 || ht == 0 || !picturesizeok(int64_t(w), int64_t(ht)))
        return refuse(why, std::to_string(w) + " x " + std::to_string(ht) + " pixels");
    const uint64_t pixelbytes = bpp / 8;
    const uint64_t line = h[bytesperline];
    // As w is at least 1 here, this also rules out a line of 0 bytes, by which the check below
    // would divide.
    if (line < w * pixelbytes)
        return refuse(why, "lines of " + std::to_string(line) + " bytes hold fewer than " + std::to_string(w) +
                               " pixels");
    // The sum is made in 64 bits: 0x40000000 entries of 12 bytes would wrap to 0 in 32. Testing
    // `start` first keeps the subtraction from going below zero.
    const uint64_t start = uint64_t(h[headersize]) + uint64_t(h[ncolors]) * colorsize;
    if (start > bytes.size() || (bytes.size() - start) / line < ht)
        return refuse(why, "the pixels are cut short (" + std::to_string(bytes.size()) + " bytes)");

    const bool pixelmsb = h[byteorder] == msbfirst;
    Pixmap pm{int(w), int(ht)};
    for (uint64_t y = 0; y < ht; ++y) {
        const size_t row = size_t(start + y * line);
        for (uint64_t x = 0; x < w; ++x) {
            const size_t at = row + size_t(x * pixelbytes);
            // Builds the pixel's value whatever its byte order: the bytes 01 02 03 MSB first and
            // 03 02 01 LSB first both give 0x010203.
            uint32_t v = 0;
            for (uint64_t i = 0; i < pixelbytes; ++i) {
                const uint32_t byte = uint8_t(bytes[at + i]);
                v |= pixelmsb ? byte << (8 * (pixelbytes - 1 - i)) : byte << (8 * i);
            }
            const uint32_t r = v >> rshift & 0xFF, g = v >> gshift & 0xFF, b = v >> bshift & 0xFF;
            pm.set(int(x), int(y), 0xFF000000u | r << 16 | g << 8 | b);
        }
    }
    return pm;
}

Pixmap loadxwd(const std::string& path, std::string& why) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return refuse(why, "cannot open " + path);
    // An empty file opens well and is then refused by readxwd for its short header.
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return readxwd(bytes, why);
}

} // namespace fw::testing
