// Image files in and out of pixmaps: BMP by hand, PNG through libpng, JPEG
// through libjpeg.
//
// Every decoder works on a whole file held in memory and checks each size it
// reads against what is really there before it allocates or reads, so a
// damaged or hostile file gives an empty pixmap and nothing else. Dimensions
// are capped (maxside, maxpixels) before any pixel buffer is made.
//
// libpng and libjpeg report errors by longjmp. The functions that call setjmp
// keep only plain C data in their own frames; every C++ object they touch
// lives in the caller, so a jump never skips a destructor. PNG reading uses
// libpng's simplified interface, which keeps its setjmp to itself.
//
// Paths are taken as the file layer takes them ("\" separators, names in
// any case). Savers write to a temporary file beside the target and rename
// it over the target only when everything was written, so a failed save
// never leaves a broken file behind.
#include "platform/pixmap.h"

#include "platform/files.h"
#include "platform/paths.h"

#include <atomic>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <png.h>
#include <unistd.h>

// jpeglib.h needs size_t and FILE declared before it, and jerror.h needs
// jpeglib.h's configuration, so the order here matters.
#include <jpeglib.h>

#include <jerror.h>

namespace fw {

namespace {

// Larger images are refused: nothing the program draws comes near this, and
// it keeps a lying header from asking for gigabytes.
constexpr uint32_t maxside = 16384;
constexpr uint64_t maxpixels = uint64_t(8192) * 8192;

bool sizeok(uint64_t w, uint64_t h) {
    return w > 0 && h > 0 && w <= maxside && h <= maxside && w * h <= maxpixels;
}

uint32_t argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return a << 24 | r << 16 | g << 8 | b;
}

// ---------------------------------------------------------------------------
// BMP

// Little-endian reads that give zero past the end; callers check the ranges
// that matter before trusting the values.
struct Bytes {
    const uint8_t* p;
    size_t n;
    bool has(uint64_t off, uint64_t len) const { return off <= n && len <= n - off; }
    uint32_t u8(size_t off) const { return has(off, 1) ? p[off] : 0; }
    uint32_t u16(size_t off) const { return u8(off) | u8(off + 1) << 8; }
    uint32_t u32(size_t off) const { return u16(off) | u16(off + 2) << 16; }
    int32_t s32(size_t off) const { return static_cast<int32_t>(u32(off)); }
};

// One colour channel described by a bit mask, scaled to 0-255.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    int bits = 0;

    explicit Channel(uint32_t m = 0) : mask(m) {
        if (!m) return;
        while (!(m & 1)) m >>= 1, ++shift;
        while (m & 1) m >>= 1, ++bits;
    }
    uint32_t get(uint32_t px) const {
        if (!bits) return 0;
        uint32_t v = (px & mask) >> shift;
        if (bits >= 8) return (v >> (bits - 8)) & 0xFF;
        return (v & ((1u << bits) - 1)) * 255 / ((1u << bits) - 1);
    }
};

constexpr uint32_t BI_RGB = 0, BI_BITFIELDS = 3, BI_ALPHABITFIELDS = 6;

Pixmap decodebmp(const uint8_t* data, size_t size) {
    Bytes in{data, size};
    if (!in.has(0, 18)) return {};
    uint32_t offbits = in.u32(10);
    uint32_t dibsize = in.u32(14);
    int64_t w, h;
    uint32_t bpp, compression = BI_RGB, clrused = 0;
    size_t palentry = 4;
    if (dibsize == 12) { // the old OS/2 header: 16-bit sizes, 3-byte palette entries
        if (!in.has(14, 12)) return {};
        w = in.u16(18);
        h = in.u16(20);
        bpp = in.u16(24);
        palentry = 3;
    } else if (dibsize == 40 || dibsize == 52 || dibsize == 56 || dibsize == 64 || dibsize == 108 ||
               dibsize == 124) {
        if (!in.has(14, dibsize)) return {};
        w = in.s32(18);
        h = in.s32(22);
        bpp = in.u16(28);
        compression = in.u32(30);
        clrused = in.u32(46);
    } else {
        return {};
    }
    bool topdown = h < 0;
    if (topdown) h = -h;
    if (!sizeok(w > 0 ? uint64_t(w) : 0, uint64_t(h))) return {};

    // Channel masks: fixed for plain 16- and 32-bit images, read from the
    // header (or just after a 40-byte one) for bit-field images.
    size_t palstart = 14 + size_t(dibsize);
    Channel cr, cg, cb, ca;
    bool guessalpha = false;
    if (compression == BI_RGB) {
        if (bpp == 16) cr = Channel(0x7C00), cg = Channel(0x03E0), cb = Channel(0x001F);
        if (bpp == 32)
            cr = Channel(0xFF0000), cg = Channel(0xFF00), cb = Channel(0xFF), ca = Channel(0xFF000000);
        // Plain 32-bit files often leave the fourth byte zero; it is alpha
        // only when some pixel sets it.
        guessalpha = bpp == 32;
    } else if ((compression == BI_BITFIELDS || compression == BI_ALPHABITFIELDS) &&
               (bpp == 16 || bpp == 32)) {
        size_t masks = 54;
        bool alpha = compression == BI_ALPHABITFIELDS || dibsize >= 56;
        if (dibsize == 40) palstart += alpha ? 16 : 12;
        if (!in.has(masks, alpha ? 16 : 12)) return {};
        cr = Channel(in.u32(masks));
        cg = Channel(in.u32(masks + 4));
        cb = Channel(in.u32(masks + 8));
        if (alpha) ca = Channel(in.u32(masks + 12));
    } else {
        return {}; // run-length and embedded JPEG/PNG bitmaps are not read
    }

    uint32_t palette[256];
    uint32_t palcount = 0;
    if (bpp == 1 || bpp == 4 || bpp == 8) {
        uint32_t most = 1u << bpp;
        palcount = clrused && clrused < most ? clrused : most;
        if (!in.has(palstart, uint64_t(palcount) * palentry)) return {};
        for (uint32_t i = 0; i < palcount; ++i) {
            size_t e = palstart + i * palentry;
            palette[i] = argb(255, in.u8(e + 2), in.u8(e + 1), in.u8(e));
        }
    } else if (bpp != 16 && bpp != 24 && bpp != 32) {
        return {};
    }

    // Rows are padded to four bytes; the last row's padding may be missing.
    uint64_t rowbytes = (uint64_t(w) * bpp + 7) / 8;
    uint64_t stride = (uint64_t(w) * bpp + 31) / 32 * 4;
    if (!in.has(offbits, stride * uint64_t(h - 1) + rowbytes)) return {};

    Pixmap pm(static_cast<int>(w), static_cast<int>(h));
    bool anyalpha = false;
    for (int64_t y = 0; y < h; ++y) {
        const uint8_t* row = data + offbits + stride * uint64_t(y);
        uint32_t* out = pm.pixels.data() + size_t(topdown ? y : h - 1 - y) * size_t(w);
        for (int64_t x = 0; x < w; ++x) {
            uint32_t px;
            switch (bpp) {
            case 1:
            case 4:
            case 8: {
                uint64_t bit = uint64_t(x) * bpp;
                uint32_t index = (row[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
                if (index >= palcount) return {};
                out[x] = palette[index];
                continue;
            }
            case 16:
                px = row[x * 2] | row[x * 2 + 1] << 8;
                break;
            case 24:
                out[x] = argb(255, row[x * 3 + 2], row[x * 3 + 1], row[x * 3]);
                continue;
            default:
                px = row[x * 4] | row[x * 4 + 1] << 8 | row[x * 4 + 2] << 16 | uint32_t(row[x * 4 + 3]) << 24;
                break;
            }
            uint32_t a = ca.bits ? ca.get(px) : 255;
            if (a) anyalpha = true;
            out[x] = argb(a, cr.get(px), cg.get(px), cb.get(px));
        }
    }
    if (guessalpha && !anyalpha)
        for (uint32_t& p : pm.pixels) p |= 0xFF000000u;
    return pm;
}

// Decoders write bytes B, G, R, A into the pixel words; this makes them
// 0xAARRGGBB whatever the machine's byte order.
void bytestoargb(Pixmap& pm) {
    for (uint32_t& p : pm.pixels) {
        uint8_t b[4];
        std::memcpy(b, &p, 4);
        p = argb(b[3], b[2], b[1], b[0]);
    }
}

// ---------------------------------------------------------------------------
// PNG

Pixmap decodepng(const uint8_t* data, size_t size) {
    // Deflate packs at most 1032 bytes into one, so a file too small to hold
    // the rows its header promises is refused before the buffer is made.
    Bytes in{data, size};
    if (!in.has(0, 29) || std::memcmp(data + 12, "IHDR", 4) != 0) return {};
    uint64_t w = uint64_t(in.u8(16)) << 24 | in.u8(17) << 16 | in.u8(18) << 8 | in.u8(19);
    uint64_t h = uint64_t(in.u8(20)) << 24 | in.u8(21) << 16 | in.u8(22) << 8 | in.u8(23);
    uint32_t depth = in.u8(24), colour = in.u8(25);
    uint32_t channels = colour == 2 ? 3 : colour == 4 ? 2 : colour == 6 ? 4 : 1;
    if (!sizeok(w, h)) return {};
    uint64_t raw = h * (1 + (w * channels * depth + 7) / 8);
    if (raw > uint64_t(size) * 1032 + 1024) return {};

    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        png_image_free(&image);
        return {};
    }
    if (image.width != w || image.height != h) {
        png_image_free(&image);
        return {};
    }
    // Bytes B, G, R, A in memory: 0xAARRGGBB read as a little-endian word.
    // 16-bit files without gamma information are taken as ordinary sRGB
    // data, like 8-bit ones, rather than as linear light.
    image.format = PNG_FORMAT_BGRA;
    image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    Pixmap pm(static_cast<int>(w), static_cast<int>(h));
    if (!png_image_finish_read(&image, nullptr, pm.pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return {};
    }
    png_image_free(&image);
    bytestoargb(pm);
    return pm;
}

struct PngWriter {
    std::jmp_buf jump;
};

extern "C" void pngerror(png_structp png, png_const_charp) {
    auto* w = static_cast<PngWriter*>(png_get_error_ptr(png));
    std::longjmp(w->jump, 1);
}
extern "C" void pngwarning(png_structp, png_const_charp) {}

// Plain C data only in this frame (see the note at the top).
bool writepngrows(PngWriter* ctx, FILE* f, int w, int h, bool alpha, int level, png_bytep* rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, ctx, pngerror, pngwarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(ctx->jump)) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f);
    png_set_compression_level(png, level);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8,
                 alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// ---------------------------------------------------------------------------
// JPEG

struct JpegErrors {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

extern "C" void jpegfail(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<JpegErrors*>(cinfo->err)->jump, 1);
}

// A file that ends early or whose coded data is damaged still decodes into
// grey or smeared rows; such a file is refused rather than shown half-broken.
extern "C" void jpegmessage(j_common_ptr cinfo, int level) {
    if (level >= 0) return;
    switch (cinfo->err->msg_code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_MUST_RESYNC:
    case JWRN_NOT_SEQUENTIAL:
    case JWRN_BOGUS_PROGRESSION:
        jpegfail(cinfo);
        break;
    default:
        break;
    }
}
extern "C" void jpegquiet(j_common_ptr) {}

// A progressive file may hold any number of scans, each of which costs a pass
// over the whole image; more than this is a file built to waste time.
constexpr long maxjpegscans = 500;
extern "C" void jpegprogress(j_common_ptr cinfo) {
    if (cinfo->is_decompressor && reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > maxjpegscans)
        jpegfail(cinfo);
}

void setjpegerrors(JpegErrors* errors) {
    jpeg_std_error(&errors->mgr);
    errors->mgr.error_exit = jpegfail;
    errors->mgr.emit_message = jpegmessage;
    errors->mgr.output_message = jpegquiet;
}

struct JpegReader {
    JpegErrors errors;
    jpeg_decompress_struct cinfo;
    jpeg_progress_mgr progress;
    Pixmap* out;
};

// Sizes a pixmap without letting an exception out into a frame that libjpeg
// may jump through.
bool makepixels(Pixmap* pm, int w, int h) noexcept {
    try {
        pm->pixels.resize(size_t(w) * size_t(h));
    } catch (const std::bad_alloc&) {
        return false;
    }
    pm->width = w;
    pm->height = h;
    return true;
}

// Plain C data only in this frame; the pixmap belongs to the caller and is
// sized here before any row is read into it.
bool readjpeg(JpegReader* ctx, const uint8_t* data, size_t size) {
    j_decompress_ptr cinfo = &ctx->cinfo;
    setjpegerrors(&ctx->errors);
    cinfo->err = &ctx->errors.mgr;
    if (setjmp(ctx->errors.jump)) {
        jpeg_destroy_decompress(cinfo);
        return false;
    }
    jpeg_create_decompress(cinfo);
    ctx->progress.progress_monitor = jpegprogress;
    cinfo->progress = &ctx->progress;
    jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(cinfo);
        return false;
    }
    if (!sizeok(cinfo->image_width, cinfo->image_height) ||
        (cinfo->jpeg_color_space != JCS_GRAYSCALE && cinfo->jpeg_color_space != JCS_YCbCr &&
         cinfo->jpeg_color_space != JCS_RGB)) {
        jpeg_destroy_decompress(cinfo);
        return false;
    }
    cinfo->out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(cinfo);
    if (cinfo->output_components != 4) {
        jpeg_destroy_decompress(cinfo);
        return false;
    }
    Pixmap* pm = ctx->out;
    if (!makepixels(pm, int(cinfo->output_width), int(cinfo->output_height))) {
        jpeg_destroy_decompress(cinfo);
        return false;
    }
    while (cinfo->output_scanline < cinfo->output_height) {
        JSAMPROW row =
            reinterpret_cast<JSAMPROW>(pm->pixels.data() + size_t(cinfo->output_scanline) * pm->width);
        if (jpeg_read_scanlines(cinfo, &row, 1) != 1) {
            jpeg_destroy_decompress(cinfo);
            return false;
        }
    }
    jpeg_finish_decompress(cinfo);
    jpeg_destroy_decompress(cinfo);
    return true;
}

Pixmap decodejpeg(const uint8_t* data, size_t size) {
    Pixmap pm;
    JpegReader ctx;
    std::memset(static_cast<void*>(&ctx), 0, sizeof ctx);
    ctx.out = &pm;
    if (!readjpeg(&ctx, data, size)) return {};
    bytestoargb(pm);
    return pm;
}

struct JpegWriter {
    JpegErrors errors;
    jpeg_compress_struct cinfo;
};

// Plain C data only in this frame; rows are ready-made RGB triples.
bool writejpegrows(JpegWriter* ctx, FILE* f, int w, int h, int quality, const uint8_t* rgb) {
    j_compress_ptr cinfo = &ctx->cinfo;
    setjpegerrors(&ctx->errors);
    cinfo->err = &ctx->errors.mgr;
    if (setjmp(ctx->errors.jump)) {
        jpeg_destroy_compress(cinfo);
        return false;
    }
    jpeg_create_compress(cinfo);
    jpeg_stdio_dest(cinfo, f);
    cinfo->image_width = JDIMENSION(w);
    cinfo->image_height = JDIMENSION(h);
    cinfo->input_components = 3;
    cinfo->in_color_space = JCS_RGB;
    jpeg_set_defaults(cinfo);
    jpeg_set_quality(cinfo, quality, TRUE);
    jpeg_start_compress(cinfo, TRUE);
    while (cinfo->next_scanline < cinfo->image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb + size_t(cinfo->next_scanline) * size_t(w) * 3);
        jpeg_write_scanlines(cinfo, &row, 1);
    }
    jpeg_finish_compress(cinfo);
    jpeg_destroy_compress(cinfo);
    return true;
}

// ---------------------------------------------------------------------------
// Files

// Writes through a temporary file beside the target, renamed over it only
// when the writer succeeded and the data reached the disk. The target is
// found as the file layer finds it, so a save lands in the folder that
// filetype() and createfolder() already found in another case.
template <class Write> bool writeatomic(const std::string& name, Write write) {
    static std::atomic<unsigned> serial{0};
    const std::string path = paths::resolve(name);
    std::string tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tmp = path + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(++serial);
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    FILE* f = ::fdopen(fd, "wb");
    if (!f) {
        ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    }
    bool ok = write(f);
    ok = std::fflush(f) == 0 && ok;
    ok = !std::ferror(f) && ok;
    ok = ::fsync(fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (ok) ok = std::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(tmp.c_str());
    return ok;
}

bool saveable(const Pixmap& pm) {
    return !pm.empty() && pm.width <= int(maxside) && pm.height <= int(maxside) &&
           pm.pixels.size() == size_t(pm.width) * size_t(pm.height);
}

} // namespace

Pixmap loadpixmapmem(const void* data, size_t size) {
    if (!data) return {};
    auto* p = static_cast<const uint8_t*>(data);
    static const uint8_t pngsig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    try {
        if (size >= 2 && p[0] == 'B' && p[1] == 'M') return decodebmp(p, size);
        if (size >= 8 && std::memcmp(p, pngsig, 8) == 0) return decodepng(p, size);
        if (size >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF) return decodejpeg(p, size);
    } catch (const std::bad_alloc&) {
    }
    return {};
}

Pixmap loadpixmap(const std::string& path) {
    // Read through the file layer, which finds "gfx\x.bmp" and names in the
    // wrong case as every other file of the program is found.
    std::string data;
    if (!files::readfile(path, data)) return {};
    return loadpixmapmem(data.data(), data.size());
}

bool savepng(const Pixmap& pm, const std::string& path, int level) {
    if (!saveable(pm)) return false;
    level = level < 0 ? 0 : level > 9 ? 9 : level;
    bool alpha = false;
    for (uint32_t p : pm.pixels) alpha |= (p >> 24) != 0xFF;
    size_t channels = alpha ? 4 : 3;
    std::vector<uint8_t> bytes(pm.pixels.size() * channels);
    std::vector<png_bytep> rows(size_t(pm.height));
    for (size_t i = 0; i < pm.pixels.size(); ++i) {
        uint32_t p = pm.pixels[i];
        uint8_t* o = &bytes[i * channels];
        o[0] = uint8_t(p >> 16), o[1] = uint8_t(p >> 8), o[2] = uint8_t(p);
        if (alpha) o[3] = uint8_t(p >> 24);
    }
    for (size_t y = 0; y < rows.size(); ++y) rows[y] = &bytes[y * size_t(pm.width) * channels];
    PngWriter ctx;
    return writeatomic(
        path, [&](FILE* f) { return writepngrows(&ctx, f, pm.width, pm.height, alpha, level, rows.data()); });
}

bool savejpeg(const Pixmap& pm, const std::string& path, int quality) {
    if (!saveable(pm)) return false;
    quality = quality < 0 ? 0 : quality > 100 ? 100 : quality;
    std::vector<uint8_t> rgb(pm.pixels.size() * 3);
    for (size_t i = 0; i < pm.pixels.size(); ++i) {
        uint32_t p = pm.pixels[i];
        rgb[i * 3] = uint8_t(p >> 16), rgb[i * 3 + 1] = uint8_t(p >> 8), rgb[i * 3 + 2] = uint8_t(p);
    }
    JpegWriter ctx;
    std::memset(static_cast<void*>(&ctx), 0, sizeof ctx);
    return writeatomic(
        path, [&](FILE* f) { return writejpegrows(&ctx, f, pm.width, pm.height, quality, rgb.data()); });
}

} // namespace fw
