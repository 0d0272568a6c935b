// Image loaders and savers. BMP and PNG fixtures are assembled byte by byte
// here (PNG with zlib), so each case shows exactly the layout it checks; the
// hostile files of the bounds come from the shared media fixtures.
#include "platform/pixmap.h"
#include "support/mediafixtures.h"
#include "support/tempfolder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace fw {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

using testing::TempDir;

// Low byte first, the order BMP uses for its numbers.
void put16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
// Low half first: 0x12345678 is stored as 78 56 34 12.
void put32(Bytes& b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
// High byte first, the order PNG uses: 0x12345678 is stored as 12 34 56 78.
void put32be(Bytes& b, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
}

// The stream is a temporary, so it is flushed and closed by the end of the statement and the file
// can be read back or resized at once.
void writefile(const std::string& path, const Bytes& data) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
}
// Stream buffer iterators take the bytes raw, without skipping white space. A file that cannot be
// opened gives an empty result.
Bytes readfile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The reference picture every BMP case encodes: 5 x 3 (odd, so rows need
// padding), palette-friendly colours, distinct per pixel where the depth allows.
constexpr int W = 5, H = 3;
const uint32_t palette4[4] = {0xFF000000, 0xFFFF0000, 0xFF00FF80, 0xFF1020FF};
// Row 0 reads 0 1 2 3 0 and row 1 reads 2 3 0 1 2, so neighbouring pixels differ and each row ends
// in the middle of a byte at 1 and 4 bits.
int refindex(int x, int y) {
    return (x + 2 * y) % 4;
}

// What makebmp() varies. The masks are in the order red, green, blue, alpha and are written for
// compression 3 or a header above 40 bytes. A clrused of 0 stands for the full palette of the
// depth.
struct BmpSpec {
    int bpp;
    bool topdown;
    int headersize = 40;
    uint32_t compression = 0;
    uint32_t masks[4] = {};
    uint32_t clrused = 0;
};

// A BMP whose pixel (x, y) holds value(x, y): a palette index for paletted
// depths, else the pixel's bits as the depth packs them.
// The palette is palette4, padded with black to the full 2^depth entries
// unless the header gives a colour count.
Bytes makebmp(const BmpSpec& s, int w, int h, const std::function<uint32_t(int, int)>& value) {
    std::vector<uint32_t> palette;
    // Depths above 8 bits get no palette. An 8-bit file has 256 entries, or just 4 when clrused is
    // 4.
    if (s.bpp <= 8) palette.resize(s.clrused ? s.clrused : 1u << s.bpp, 0xFF000000u);
    // The test against the palette's size matters at 1 bit, where there are only two entries to
    // fill.
    for (size_t i = 0; i < palette.size() && i < 4; ++i) palette[i] = palette4[i];
    Bytes px;
    // Rows are padded to a multiple of 4 bytes. Five pixels at 24 bits are 120 bits: (120 + 31) /
    // 32 * 4 = 16 bytes, 15 of them used.
    int stride = (w * s.bpp + 31) / 32 * 4;
    for (int row = 0; row < h; ++row) {
        // BMP rows run from the bottom up unless marked otherwise, so the first row stored is then
        // y = h - 1.
        int y = s.topdown ? row : h - 1 - row;
        Bytes line(size_t(stride), 0);
        for (int x = 0; x < w; ++x) {
            uint32_t v = value(x, y);
            if (s.bpp < 8) {
                int bit = x * s.bpp;
                // The leftmost pixel sits in the highest bits. At 4 bits, x = 1 has bit = 4 and a
                // shift of 8 - 4 - 4 = 0, the low half of byte 0. The value must fit the depth, or
                // it would spill into its neighbour.
                line[size_t(bit / 8)] |= uint8_t(v << (8 - s.bpp - bit % 8));
            } else {
                // Lowest byte first, so a colour 0xRRGGBB is stored as blue, green, red.
                for (int k = 0; k < s.bpp / 8; ++k) line[size_t(x * s.bpp / 8 + k)] = uint8_t(v >> (8 * k));
            }
        }
        px.insert(px.end(), line.begin(), line.end());
    }
    bool masked = s.compression == 3;
    // With a 40-byte header the three masks follow it as 12 extra bytes; a longer header has room
    // for them inside.
    uint32_t extra = masked && s.headersize == 40 ? 12 : 0;
    uint32_t palbytes = uint32_t(palette.size()) * 4;
    // Where the pixels start: 14 + 40 + 1024 = 1078 for a plain 8-bit file, 14 + 40 + 12 = 66 for
    // the 16-bit one with masks. Everything written between here and the pixels has to add up to
    // this.
    uint32_t offbits = 14 + uint32_t(s.headersize) + extra + palbytes;
    Bytes b = {'B', 'M'};
    put32(b, offbits + uint32_t(px.size()));
    put32(b, 0);
    put32(b, offbits);
    put32(b, uint32_t(s.headersize));
    put32(b, uint32_t(w));
    // A negative height marks rows stored from the top down.
    put32(b, s.topdown ? uint32_t(-h) : uint32_t(h));
    put16(b, 1);
    put16(b, uint32_t(s.bpp));
    put32(b, s.compression);
    put32(b, uint32_t(px.size()));
    put32(b, 2835);
    put32(b, 2835);
    put32(b, s.clrused);
    put32(b, 0);
    // The fields so far end at byte 54, where the masks belong in either layout. A longer header
    // also takes the alpha mask and is then filled with zeros to its stated size, up to byte 138
    // for 124 bytes.
    if (s.headersize > 40 || masked)
        for (int i = 0; i < (s.headersize > 40 ? 4 : 3); ++i) put32(b, s.masks[i]);
    while (b.size() < 14 + size_t(s.headersize)) b.push_back(0);
    // Palette entries are stored as blue, green, red and a zero byte.
    for (uint32_t c : palette) {
        b.push_back(uint8_t(c));
        b.push_back(uint8_t(c >> 8));
        b.push_back(uint8_t(c >> 16));
        b.push_back(0);
    }
    b.insert(b.end(), px.begin(), px.end());
    return b;
}

// Red grows with x, green with y, and blue stays small, so swapped channels or mirrored rows show
// up as wrong colours. The largest value in a 5 x 3 picture is 200, which fits a channel.
uint32_t refcolour(int x, int y) {
    return 0xFF000000u | uint32_t(x * 50) << 16 | uint32_t(y * 100) << 8 | uint32_t(x + y);
}

// Each case pairs the raw bits put into the file (value) with the ARGB pixel the loader must
// return (expect).
struct BmpCase {
    const char* name;
    BmpSpec spec;
    std::function<uint32_t(int, int)> value;
    std::function<uint32_t(int, int)> expect;
};

TEST(PixmapBmp, DecodesEveryDepthAndRowOrder) {
    auto index = [](int x, int y) { return uint32_t(refindex(x, y)); };
    auto viapalette = [](int x, int y) { return palette4[refindex(x, y)]; };
    // Without the top byte, the 32-bit file made from this has zeros in every fourth byte.
    auto bgr = [](int x, int y) { return refcolour(x, y) & 0xFFFFFF; };
    auto opaque = [](int x, int y) { return refcolour(x, y); };
    // A 4-bit alpha ramp in the top byte.
    auto withalpha = [](int x, int y) { return (refcolour(x, y) & 0xFFFFFF) | uint32_t(x * 60) << 24; };
    // The factors keep each part within its field: red reaches 28 of 31, green 40 of 63 and blue 4
    // of 31.
    auto rgb565 = [](int x, int y) { return uint32_t(x * 7) << 11 | uint32_t(y * 20) << 5 | uint32_t(x); };
    // Each field is stretched to 0..255 with integer division: red 28 becomes 28 * 255 / 31 = 230
    // and green 40 becomes 40 * 255 / 63 = 161.
    auto from565 = [](int x, int y) {
        uint32_t r = uint32_t(x * 7) * 255 / 31, g = uint32_t(y * 20) * 255 / 63, b = uint32_t(x) * 255 / 31;
        return 0xFF000000u | r << 16 | g << 8 | b;
    };
    // The two 32-bit cases without masks belong together. When every fourth byte is zero, the
    // picture must come out opaque; when some are set, all of them count as alpha, and column 0
    // keeps its alpha of 0.
    const BmpCase cases[] = {
        {"1-bit",
         {1, false},
         [](int x, int y) { return uint32_t(refindex(x, y) & 1); },
         [](int x, int y) { return palette4[refindex(x, y) & 1]; }},
        {"4-bit", {4, false}, index, viapalette},
        {"8-bit", {8, false}, index, viapalette},
        {"8-bit top-down", {8, true}, index, viapalette},
        {"8-bit short palette", {8, false, 40, 0, {}, 4}, index, viapalette},
        {"24-bit", {24, false}, bgr, opaque},
        {"24-bit top-down", {24, true}, bgr, opaque},
        {"32-bit unused fourth byte is opaque", {32, false}, bgr, opaque},
        {"32-bit with alpha", {32, true}, withalpha, withalpha},
        {"16-bit 565 bit fields", {16, false, 40, 3, {0xF800, 0x07E0, 0x001F}}, rgb565, from565},
        {"32-bit V5 header with alpha mask",
         {32, false, 124, 3, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}},
         withalpha,
         withalpha},
    };
    for (const BmpCase& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file = makebmp(c.spec, W, H, c.value);
        Pixmap pm = loadpixmapmem(file.data(), file.size());
        // The size is asserted first, since the loop below reads every pixel of a W x H picture.
        ASSERT_EQ(pm.width, W);
        ASSERT_EQ(pm.height, H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) EXPECT_EQ(pm.get(x, y), c.expect(x, y)) << "at " << x << "," << y;
    }
}

TEST(PixmapBmp, RefusesHostileHeadersWithoutReadingPastTheEnd) {
    auto index = [](int x, int y) { return uint32_t(refindex(x, y)); };
    struct Case {
        const char* name;
        std::function<void(Bytes&)> damage;
    };
    // Each entry changes one property of a good file. Byte 10 holds the pixel offset, 14 the
    // header size, 18 the width, 22 the height, 28 the depth, 30 the compression and 46 the colour
    // count, with low bytes first: A0 86 01 00 is 100000, 01 40 00 00 is 16385 and FB FF FF FF is
    // -5. Cutting 4 bytes leaves 4 in the last row, one short of its 5 pixels.
    const Case cases[] = {
        {"100000 x 100000", [](Bytes& b) { std::memcpy(&b[18], "\xA0\x86\x01\x00\xA0\x86\x01\x00", 8); }},
        {"width above the limit", [](Bytes& b) { std::memcpy(&b[18], "\x01\x40\x00\x00", 4); }},
        {"width*height overflows 32 bits",
         [](Bytes& b) { std::memcpy(&b[18], "\xFF\xFF\xFF\x7F\xFF\xFF\xFF\x7F", 8); }},
        {"negative width", [](Bytes& b) { std::memcpy(&b[18], "\xFB\xFF\xFF\xFF", 4); }},
        {"most negative height", [](Bytes& b) { std::memcpy(&b[22], "\x00\x00\x00\x80", 4); }},
        {"zero height", [](Bytes& b) { std::memcpy(&b[22], "\x00\x00\x00\x00", 4); }},
        {"pixel data offset past the end", [](Bytes& b) { std::memcpy(&b[10], "\xF0\xFF\x00\x00", 4); }},
        {"run-length compression", [](Bytes& b) { b[30] = 1; }},
        {"unknown header size", [](Bytes& b) { b[14] = 41; }},
        {"unknown depth", [](Bytes& b) { b[28] = 7; }},
        {"palette index beyond a two-colour palette", [](Bytes& b) { b[46] = 2; }},
        {"last row cut short", [](Bytes& b) { b.resize(b.size() - 4); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Undamaged, this is the 8-bit file the decoding test loads, so a refusal comes from the
        // damage alone.
        Bytes file = makebmp({8, false}, W, H, index);
        c.damage(file);
        // An exact-size heap copy lets the address checker catch any read past the end.
        std::unique_ptr<uint8_t[]> exact(new uint8_t[file.size()]);
        std::memcpy(exact.get(), file.data(), file.size());
        EXPECT_TRUE(loadpixmapmem(exact.get(), file.size()).empty());
    }
}

// --- PNG fixtures ---------------------------------------------------------

using fixtures::pngchunk;

// A PNG from unfiltered rows (each gets filter byte 0 here).
Bytes makepng(int w, int h, int depth, int colour, const std::vector<Bytes>& rows,
              const std::vector<std::pair<const char*, Bytes>>& extra = {}) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr;
    put32be(ihdr, uint32_t(w));
    put32be(ihdr, uint32_t(h));
    // Bit depth and colour type, then zeros for the standard compression, the standard filter set
    // and no interlacing.
    ihdr.insert(ihdr.end(), {uint8_t(depth), uint8_t(colour), 0, 0, 0});
    pngchunk(out, "IHDR", ihdr);
    // Extra chunks go ahead of the pixel data, where PNG wants its palette and transparency.
    for (auto& [type, data] : extra) pngchunk(out, type, data);
    Bytes raw;
    for (const Bytes& r : rows) {
        raw.push_back(0);
        raw.insert(raw.end(), r.begin(), r.end());
    }
    // compressBound() gives the worst-case size for the buffer. compress() then sets len to the
    // bytes really written, and the buffer is cut to that.
    uLongf len = compressBound(uLong(raw.size()));
    Bytes z(len);
    compress(z.data(), &len, raw.data(), uLong(raw.size()));
    z.resize(len);
    pngchunk(out, "IDAT", z);
    pngchunk(out, "IEND", {});
    return out;
}

// The expected pixels are listed row by row from the top, the order in which Pixmap stores them.
struct PngCase {
    const char* name;
    Bytes file;
    int w, h;
    std::vector<uint32_t> expect;
};

TEST(PixmapPng, ConvertsEveryColourTypeAndDepthToEightBitArgb) {
    // In "grey 1", A5 is 10100101, eight pixels from the highest bit down, and the ninth opens the
    // second byte. In "palette 2", 1B is 00 01 10 11, the indices 0 to 3; tRNS covers just the
    // first two, so the others are opaque. Samples of 16 bits shrink to 8, AB AB giving AB. For
    // rgb, tRNS names one colour in 16-bit samples, and the pixel 4, 5, 6 that matches it turns
    // transparent but keeps its colour.
    const PngCase cases[] = {
        {"grey 8", makepng(3, 1, 8, 0, {{0x00, 0x80, 0xFF}}), 3, 1, {0xFF000000, 0xFF808080, 0xFFFFFFFF}},
        {"grey 1, nine wide",
         makepng(9, 1, 1, 0, {{0xA5, 0x80}}),
         9,
         1,
         {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF,
          0xFFFFFFFF}},
        {"grey and alpha 8", makepng(2, 1, 8, 4, {{0x40, 0x00, 0xC0, 0x80}}), 2, 1, {0x00404040, 0x80C0C0C0}},
        {"palette 2 with transparency",
         makepng(4, 1, 2, 3, {{0x1B}},
                 {{"PLTE", {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9}}, {"tRNS", {0x00, 0x7F}}}),
         4,
         1,
         {0x00FF0000, 0x7F00FF00, 0xFF0000FF, 0xFF090909}},
        {"rgb 8, two rows",
         makepng(2, 2, 8, 2, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}}),
         2,
         2,
         {0xFF010203, 0xFF040506, 0xFF070809, 0xFF0A0B0C}},
        {"rgba 16",
         makepng(1, 1, 16, 6, {{0xAB, 0xAB, 0x12, 0x12, 0xFE, 0xFE, 0x80, 0x80}}),
         1,
         1,
         {0x80AB12FE}},
        {"rgb 8 with a transparent colour",
         makepng(2, 1, 8, 2, {{1, 2, 3, 4, 5, 6}}, {{"tRNS", {0, 4, 0, 5, 0, 6}}}),
         2,
         1,
         {0xFF010203, 0x00040506}},
    };
    for (const PngCase& c : cases) {
        SCOPED_TRACE(c.name);
        Pixmap pm = loadpixmapmem(c.file.data(), c.file.size());
        ASSERT_EQ(pm.width, c.w);
        ASSERT_EQ(pm.height, c.h);
        EXPECT_EQ(pm.pixels, c.expect);
    }
}

TEST(PixmapPng, RefusesBrokenFiles) {
    Bytes good = makepng(2, 1, 8, 2, {{1, 2, 3, 4, 5, 6}});
    // Shows that the unchanged file loads, so the damaged copy below is refused for its damage.
    ASSERT_FALSE(loadpixmapmem(good.data(), good.size()).empty());
    Bytes badcrc = good;
    // The signature takes 8 bytes, the chunk's length and type 8 more and its data 13, so the
    // checksum fills bytes 29 to 32.
    badcrc[30] ^= 1; // inside IHDR's checksum
    Bytes huge = makepng(100000, 100000, 8, 2, {{1, 2, 3, 4, 5, 6}});
    // A tiny file that claims far more rows than deflate could ever pack into it.
    Bytes bloated = makepng(8000, 8000, 8, 6, {{1, 2, 3, 4, 5, 6, 7, 8}});
    // Four rows of four rgb pixels need 4 * (1 + 12) = 52 bytes once unpacked, but the data holds
    // 7.
    Bytes shortrows = makepng(4, 4, 8, 2, {{1, 2, 3, 4, 5, 6}});
    for (const Bytes* f : {&badcrc, &huge, &bloated, &shortrows})
        EXPECT_TRUE(loadpixmapmem(f->data(), f->size()).empty());
}

// --- Bounds ------------------------------------------------------------------
// A file of a few KB must never cost hundreds of MB or seconds: each of these
// is refused before its pixel buffer is made, with its reason.

TEST(PixmapBounds, HostileFilesAreRefusedWithTheirReason) {
    using fixtures::JpegKind;
    const Bytes smalljpeg = fixtures::jpeg(16, 16, 3, JpegKind::sequential);
    const Bytes smallprogressive = fixtures::jpeg(16, 16, 3, JpegKind::progressive);
    struct Case {
        const char* name;
        Bytes file;
        const char* reason;
    };
    // There is a limit on total pixels besides the one on each side: 8192 x 8192 is too large
    // although neither side is. 4096 x 4096 passes both limits, so such a file is turned down for
    // the next reason, that its few bytes cannot hold the picture.
    const Case cases[] = {
        {"blank PNG of 8192 x 8192", fixtures::blankpng(8192, 8192), "larger than any picture"},
        {"PNG of 8193 x 1", fixtures::pngclaiming(8193, 1), "larger than any picture"},
        {"PNG whose data cannot hold 4000 x 4000", fixtures::pngclaiming(4000, 4000), "cannot be held"},
        {"JPEG claiming 8192 x 8192", fixtures::jpegclaiming(smalljpeg, 8192, 8192),
         "larger than any picture"},
        {"JPEG claiming 4096 x 4096", fixtures::jpegclaiming(smalljpeg, 4096, 4096), "cannot be held"},
        {"progressive JPEG claiming 4096 x 4096", fixtures::jpegclaiming(smallprogressive, 4096, 4096),
         "cannot be held"},
        {"JPEG of 1024 x 1024 in 3000 scans", fixtures::repeatedscanjpeg(1024, 1024, 3000),
         "scans need more decoding work"},
        {"arithmetic-coded JPEG", fixtures::jpeg(16, 16, 3, JpegKind::arithmetic), "arithmetic"},
        {"BMP claiming 8192 x 8192", fixtures::bmpclaiming(8192, 8192, 1), "larger than any picture"},
        {"BMP of 4000 x 4000 with one row", fixtures::bmpclaiming(4000, 4000, 1), "cannot be held"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_LT(c.file.size(), size_t(64) << 10); // the point: small files
        std::string why;
        EXPECT_TRUE(loadpixmapmem(c.file.data(), c.file.size(), &why).empty());
        // Matching part of the message makes sure that the intended check refused the file and not
        // some other one that came first.
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
}

TEST(PixmapBounds, OrdinaryFilesUpToTheLimitsLoad) {
    using fixtures::JpegKind;
    struct Case {
        const char* name;
        Bytes file;
        int w, h;
    };
    // The counterpart to the refusals above, sitting right at the limits: 4096 x 4096 in pixels
    // and 8192 in side length. The work of scans goes by area times count: 64 x 48 in 1000 scans
    // is about 3 million pixels, while the refused 1024 x 1024 in 3000 scans is over 3 billion.
    const Case cases[] = {
        {"blank PNG of the most pixels", fixtures::blankpng(4096, 4096), 4096, 4096},
        {"tileset strip of the longest side", fixtures::blankpng(8192, 32), 8192, 32},
        {"progressive colour JPEG", fixtures::jpeg(640, 480, 3, JpegKind::progressive), 640, 480},
        {"sequential grey JPEG", fixtures::jpeg(64, 48, 1, JpegKind::sequential), 64, 48},
        // Many scans over a small picture are little work in all.
        {"JPEG of 64 x 48 in 1000 scans", fixtures::repeatedscanjpeg(64, 48, 1000), 64, 48},
        {"whole BMP", fixtures::bmpclaiming(100, 50, 50), 100, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        Pixmap pm = loadpixmapmem(c.file.data(), c.file.size(), &why);
        EXPECT_EQ(pm.width, c.w) << why;
        EXPECT_EQ(pm.height, c.h);
        EXPECT_EQ(pm.pixels.size(), size_t(c.w) * size_t(c.h));
    }
}

TEST(PixmapBounds, FilesLargerThanAnyPictureAreNotRead) {
    TempDir dir;
    // Sparse: the size is what counts, and nothing of it is read.
    Bytes head = fixtures::bmpclaiming(16, 16, 16);
    writefile(dir.at("big.bmp"), head);
    // One byte above the limit. The header still claims a modest 16 x 16, so it is the file's size
    // that gets it refused.
    fs::resize_file(dir.at("big.bmp"), uintmax_t(maxpicturefilebytes) + 1);
    std::string why;
    EXPECT_TRUE(loadpixmap(dir.at("big.bmp"), &why).empty());
    EXPECT_NE(why.find("larger than any picture"), std::string::npos) << why;
    // The same string is passed again and must now hold the new reason, not the one from the call
    // before.
    EXPECT_TRUE(loadpixmap(dir.at("missing.bmp"), &why).empty());
    EXPECT_NE(why.find("cannot be read"), std::string::npos) << why;
}

// --- Savers and round trips ------------------------------------------------

Pixmap gradient(int w, int h, bool alpha) {
    // Both sides must be at least 2, because the colour steps divide by w - 1 and h - 1. Red then
    // runs over the full 0..255 from left to right and green from top to bottom.
    Pixmap pm(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The mask wraps the alpha round: x = 7, y = 0 gives 259, which becomes 3. Neighbours
            // thus differ strongly, and some pixels are fully transparent.
            uint32_t a = alpha ? uint32_t((x * 37 + y * 11) & 0xFF) : 0xFF;
            pm.set(x, y,
                   a << 24 | uint32_t(x * 255 / (w - 1)) << 16 | uint32_t(y * 255 / (h - 1)) << 8 | 0x40);
        }
    return pm;
}

TEST(PixmapSave, PngRoundTripsExactly) {
    TempDir dir;
    struct Case {
        bool alpha;
        int level;
    };
    // Level 12 lies beyond zlib's highest, 9, and the save must still succeed.
    for (Case c : {Case{false, 0}, Case{true, 9}, Case{true, 6}, Case{false, 12}}) {
        SCOPED_TRACE(::testing::Message() << "alpha " << c.alpha << " level " << c.level);
        Pixmap pm = gradient(33, 17, c.alpha);
        std::string path = dir.at("out.png");
        ASSERT_TRUE(savepng(pm, path, c.level));
        Pixmap back = loadpixmap(path);
        EXPECT_EQ(back.width, pm.width);
        EXPECT_EQ(back.height, pm.height);
        // Exact equality includes the colour under transparent pixels: with alpha on, (0, 0) has
        // alpha 0 and blue 0x40, and both must come back.
        EXPECT_EQ(back.pixels, pm.pixels);
    }
}

TEST(PixmapSave, JpegRoundTripsClosely) {
    TempDir dir;
    Pixmap pm = gradient(40, 24, true);
    std::string path = dir.at("out.jpg");
    ASSERT_TRUE(savejpeg(pm, path, 95));
    Pixmap back = loadpixmap(path);
    ASSERT_EQ(back.width, pm.width);
    ASSERT_EQ(back.height, pm.height);
    int worst = 0;
    for (size_t i = 0; i < pm.pixels.size(); ++i) {
        EXPECT_EQ(back.pixels[i] >> 24, 0xFFu); // JPEG has no alpha
        // Compares blue, green and red in turn and keeps the largest difference; alpha is left
        // out, as the source has it and the JPEG does not.
        for (int s = 0; s < 24; s += 8)
            worst = std::max(worst,
                             std::abs(int((back.pixels[i] >> s) & 0xFF) - int((pm.pixels[i] >> s) & 0xFF)));
    }
    // JPEG is lossy, so even quality 95 needs some tolerance for each channel.
    EXPECT_LE(worst, 12);
    // A lower quality still writes a readable, smaller file.
    std::string small = dir.at("small.jpg");
    ASSERT_TRUE(savejpeg(pm, small, 5));
    EXPECT_LT(fs::file_size(small), fs::file_size(path));
    EXPECT_EQ(loadpixmap(small).width, pm.width);
}

TEST(PixmapJpeg, DecodesGreyscale) {
    // 8 x 8, every row 0, 32, ..., 224, stored as a one-component JPEG.
    static const uint8_t grey[] = {
        0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0x4A, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00,
        0x01, 0x00, 0x00, 0xFF, 0xDB, 0x00, 0x43, 0x00, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
        0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
        0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
        0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
        0x01, 0x01, 0x01, 0x01, 0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00, 0x08, 0x00, 0x08, 0x01, 0x01, 0x11, 0x00,
        0xFF, 0xC4, 0x00, 0x14, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x08, 0xFF, 0xC4, 0x00, 0x18, 0x10, 0x00, 0x02, 0x03, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0A, 0x46, 0x85, 0xC3, 0xFF, 0xDA, 0x00,
        0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00, 0x3F, 0xAD, 0xC4, 0x0A, 0xB7, 0x23, 0xFF, 0xD9};
    // grey is an array here and not a pointer, so sizeof gives its length in bytes.
    Pixmap pm = loadpixmapmem(grey, sizeof grey);
    ASSERT_EQ(pm.width, 8);
    ASSERT_EQ(pm.height, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            uint32_t p = pm.get(x, y);
            EXPECT_EQ(p >> 24, 0xFFu);
            // A one-component picture must be spread evenly over red, green and blue. The last
            // check then needs just one channel: column 7 should be near 224.
            EXPECT_EQ((p >> 16) & 0xFF, p & 0xFF);
            EXPECT_EQ((p >> 8) & 0xFF, p & 0xFF);
            EXPECT_NEAR(int(p & 0xFF), x * 32, 3);
        }
}

TEST(PixmapSave, FailureLeavesNothingBehind) {
    TempDir dir;
    Pixmap pm = gradient(8, 8, false);
    // The target is a folder: the write succeeds, the rename cannot.
    fs::create_directory(fs::path(dir.path()) / "taken.png");
    // One folder for each saver, since both have to clean up after a failed rename.
    fs::create_directory(fs::path(dir.path()) / "taken.jpg");
    EXPECT_FALSE(savepng(pm, dir.at("taken.png"), 6));
    EXPECT_FALSE(savejpeg(pm, dir.at("taken.jpg"), 80));
    EXPECT_FALSE(savepng(pm, dir.at("missing/out.png"), 6));
    EXPECT_FALSE(savepng(Pixmap(), dir.at("empty.png"), 6));
    EXPECT_FALSE(savejpeg(Pixmap(), dir.at("empty.jpg"), 80));
    // Claims 4 x 4 but holds 3 pixels instead of 16. The saver has to notice before it reads rows
    // that are not there.
    Pixmap inconsistent(4, 4);
    inconsistent.pixels.resize(3);
    EXPECT_FALSE(savepng(inconsistent, dir.at("bad.png"), 6));
    // Only the two folders made above may remain; a temporary file left by any failed save would
    // be counted and is reported by its path.
    int entries = 0;
    for (auto& e : fs::directory_iterator(dir.path())) {
        ++entries;
        EXPECT_TRUE(e.is_directory()) << e.path();
    }
    EXPECT_EQ(entries, 2);
    // An existing file is replaced whole on success.
    std::string path = dir.at("keep.png");
    writefile(path, {'o', 'l', 'd'});
    ASSERT_TRUE(savepng(pm, path, 1));
    EXPECT_EQ(loadpixmap(path).pixels, pm.pixels);
}

TEST(PixmapLoad, MissingTruncatedAndGarbageFilesGiveEmpty) {
    TempDir dir;
    EXPECT_TRUE(loadpixmap(dir.at("nothing.png")).empty());
    // A folder is no readable picture, even though the path exists.
    EXPECT_TRUE(loadpixmap(dir.path()).empty());
    // A null pointer is refused even when the size given with it is not zero.
    EXPECT_TRUE(loadpixmapmem(nullptr, 10).empty());

    Pixmap pm = gradient(20, 20, true);
    ASSERT_TRUE(savepng(pm, dir.at("a.png"), 6));
    ASSERT_TRUE(savejpeg(pm, dir.at("a.jpg"), 80));
    struct Format {
        const char* name;
        Bytes data;
    };
    const Format formats[] = {
        {"bmp", makebmp({24, false}, W, H, [](int x, int y) { return refcolour(x, y); })},
        {"png", readfile(dir.at("a.png"))},
        {"jpeg", readfile(dir.at("a.jpg"))},
    };
    for (const Format& f : formats) {
        SCOPED_TRACE(f.name);
        // Each format must load whole first, or the refusals below would prove nothing.
        ASSERT_FALSE(loadpixmapmem(f.data.data(), f.data.size()).empty());
        // The cuts fall in the signature, the headers, the middle and near the end. Dropping 14
        // bytes goes past PNG's closing chunk of 12 into the one before it, and leaves the BMP's
        // last row 2 of its 15 pixel bytes.
        for (size_t cut : {size_t(0), size_t(1), size_t(3), size_t(9), size_t(30), f.data.size() / 2,
                           f.data.size() - 14}) {
            std::string path = dir.at("cut");
            writefile(path, Bytes(f.data.begin(), f.data.begin() + std::ptrdiff_t(cut)));
            EXPECT_TRUE(loadpixmap(path).empty()) << "cut at " << cut;
        }
        // Keep the signature, replace the rest with noise.
        Bytes noise = f.data;
        // A fixed seed gives the same noise in every run, so a failure can be repeated. The
        // unsigned product wraps, and the shift takes its better mixed upper bits.
        uint32_t seed = 12345;
        for (size_t i = 3; i < noise.size(); ++i)
            noise[i] = uint8_t((seed = seed * 1103515245 + 12345) >> 16);
        EXPECT_TRUE(loadpixmapmem(noise.data(), noise.size()).empty());
    }
    const char text[] = "just some text, no picture here";
    EXPECT_TRUE(loadpixmapmem(text, sizeof text).empty());
}

TEST(PixmapLoad, PathsAreFoundInAnyCaseAndWithBackslashes) {
    // Names come from maps, scripts and settings written on a system with
    // "\" separators and names in any case; loading and saving find the
    // files and folders that are there.
    TempDir dir;
    fs::create_directories(fs::path(dir.path()) / "gfx" / "shots");
    Pixmap pm = gradient(6, 4, false);
    ASSERT_TRUE(savepng(pm, dir.at("gfx/pic.png"), 6));
    struct Case {
        const char* name;
        const char* saveas; // where a save under the same spelling lands
    };
    const Case cases[] = {
        {"gfx/pic.png", "gfx/shots/a.png"},
        {"gfx\\pic.png", "gfx\\shots\\b.png"},
        {"GFX\\Pic.PNG", "Gfx\\SHOTS\\c.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(loadpixmap(dir.path() + "/" + c.name).pixels, pm.pixels);
        // The savers choose the format and the name does not: these are JPEG files called .png,
        // and what is checked is where they land.
        ASSERT_TRUE(savejpeg(pm, dir.path() + "/" + c.saveas, 90));
    }
    // All three must be in the one existing folder, under the last name exactly as asked for.
    for (const char* landed : {"a.png", "b.png", "c.png"})
        EXPECT_TRUE(fs::is_regular_file(fs::path(dir.path()) / "gfx" / "shots" / landed)) << landed;
    // A save that took the spelling literally would have made a second folder beside gfx. The
    // check needs a file system that tells case apart.
    EXPECT_FALSE(fs::exists(fs::path(dir.path()) / "GFX"));
    EXPECT_FALSE(fs::exists(fs::path(dir.path()) / "Gfx"));
}

TEST(PixmapLoad, SurvivesSingleByteDamageAnywhere) {
    // Any result is fine as long as nothing reads or writes out of bounds
    // and the result is consistent; the sanitizer build checks the former.
    TempDir dir;
    Pixmap pm = gradient(12, 9, true);
    ASSERT_TRUE(savepng(pm, dir.at("a.png"), 6));
    ASSERT_TRUE(savejpeg(pm, dir.at("a.jpg"), 80));
    // One file for each decoder, and for BMP both a palette with bottom-up rows and a long header
    // with masks and top-down rows.
    std::vector<Bytes> files = {
        readfile(dir.at("a.png")), readfile(dir.at("a.jpg")),
        makebmp({8, false}, W, H, [](int x, int y) { return uint32_t(refindex(x, y)); }),
        makebmp({32, true, 124, 3, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}}, W, H,
                [](int x, int y) { return refcolour(x, y); })};
    for (const Bytes& good : files) {
        // Every byte is tried with three values: all bits flipped, one higher (0xFF wraps to 0)
        // and 0x80, the top bit alone. Just one byte is wrong at a time, as each try starts from
        // the good file.
        for (size_t i = 0; i < good.size(); ++i)
            for (uint8_t v : {uint8_t(good[i] ^ 0xFF), uint8_t(good[i] + 1), uint8_t(0x80)}) {
                Bytes bad = good;
                bad[i] = v;
                // The copy has exactly the file's size, so that a read even one byte beyond it is
                // noticed.
                std::unique_ptr<uint8_t[]> exact(new uint8_t[bad.size()]);
                std::memcpy(exact.get(), bad.data(), bad.size());
                Pixmap out = loadpixmapmem(exact.get(), bad.size());
                if (!out.empty()) {
                    // Damage that still decodes may give any size or colours, but the pixel count
                    // has to match the stated width and height, since later code indexes by them.
                    ASSERT_EQ(out.pixels.size(), size_t(out.width) * size_t(out.height));
                }
            }
    }
}

} // namespace
} // namespace fw
