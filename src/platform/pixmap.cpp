// Image files in and out of pixmaps: BMP by hand, PNG through libpng, JPEG
// through libjpeg.
//
// Every decoder works on a whole file held in memory and checks each size it
// reads against what is really there before it allocates or reads, so a
// damaged or hostile file gives an empty pixmap and a reason, and nothing
// else. A few KB of file must never cost hundreds of MB or seconds, so before
// the one pixel buffer of a picture is made, its claimed size is checked
// against the limits of pixmap.h and against the least number of bytes that
// could encode it: the rows themselves in a BMP, deflate's best ratio over
// the PNG's image data, one or two bits per 8 x 8 block in a JPEG's first
// scan. A progressive JPEG decodes every scan over the whole picture before
// the first row comes out, so its work is counted scan by scan and bounded
// in total, and libjpeg's own buffers are capped.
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
#include "platform/pngrows.h"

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

// The band writer's libpng state, plain C data only, so that the functions
// that drive libpng may jump out of their frames as writepngrows does. Not
// in the unnamed namespace: the writer's own state holds one.
struct PngBandState {
    std::jmp_buf jump;
    png_structp png;
    png_infop info;
};

namespace {

// Savers take any picture a window can show; JPEG itself ends at 65500.
constexpr int maxsaveside = 16384;

// Sets the reason of a refusal, when the caller asked for one, and gives the
// empty pixmap every refusal returns.
Pixmap refuse(std::string* why, const std::string& reason) {
    if (why) *why = reason;
    return {};
}

std::string sizetext(uint64_t w, uint64_t h) {
    return std::to_string(w) + " x " + std::to_string(h) + " pixels";
}

std::string toolarge(uint64_t w, uint64_t h) {
    return sizetext(w, h) + " is larger than any picture the game uses (at most " +
           std::to_string(maxpictureside) + " on a side and " + std::to_string(maxpicturepixels) + " in all)";
}

std::string cannothold(uint64_t w, uint64_t h, uint64_t bytes) {
    return sizetext(w, h) + " cannot be held by " + std::to_string(bytes) + " bytes of picture data";
}

// Checks a size read from a header against the limits; false with the
// reason set.
bool sizeok(std::string* why, uint64_t w, uint64_t h) {
    if (w <= uint64_t(maxpictureside) && h <= uint64_t(maxpictureside) &&
        picturesizeok(int64_t(w), int64_t(h)))
        return true;
    refuse(why, toolarge(w, h));
    return false;
}

// Checks that `bytes` of coded data can hold a claimed size of which no
// encoding takes fewer than `minbits` bits; false with the reason set.
bool heldok(std::string* why, uint64_t w, uint64_t h, uint64_t minbits, uint64_t bytes) {
    if (minbits <= bytes * 8) return true;
    refuse(why, cannothold(w, h, bytes));
    return false;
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

Pixmap decodebmp(const uint8_t* data, size_t size, std::string* why) {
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
    if (!sizeok(why, w > 0 ? uint64_t(w) : 0, uint64_t(h))) return {};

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
    const uint64_t pixelbytes = stride * uint64_t(h - 1) + rowbytes;
    if (offbits > size || !heldok(why, uint64_t(w), uint64_t(h), pixelbytes * 8, size - offbits)) return {};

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

// The bytes of image data (IDAT chunks) that are really in the file; a chunk
// cut short counts with what is there.
uint64_t pngdatabytes(const Bytes& in) {
    uint64_t total = 0;
    for (size_t pos = 8; in.has(pos, 8);) {
        const uint64_t len =
            uint64_t(in.u8(pos)) << 24 | in.u8(pos + 1) << 16 | in.u8(pos + 2) << 8 | in.u8(pos + 3);
        const uint64_t there = in.n - pos - 8;
        if (std::memcmp(in.p + pos + 4, "IDAT", 4) == 0) total += std::min(len, there);
        if (len + 4 > there) break; // the body and its checksum run past the end
        pos += size_t(len) + 12;
    }
    return total;
}

Pixmap decodepng(const uint8_t* data, size_t size, std::string* why) {
    Bytes in{data, size};
    if (!in.has(0, 29) || std::memcmp(data + 12, "IHDR", 4) != 0) return {};
    uint64_t w = uint64_t(in.u8(16)) << 24 | in.u8(17) << 16 | in.u8(18) << 8 | in.u8(19);
    uint64_t h = uint64_t(in.u8(20)) << 24 | in.u8(21) << 16 | in.u8(22) << 8 | in.u8(23);
    uint32_t depth = in.u8(24), colour = in.u8(25);
    uint32_t channels = colour == 2 ? 3 : colour == 4 ? 2 : colour == 6 ? 4 : 1;
    if (!sizeok(why, w, h)) return {};
    // Deflate packs at most 1032 bytes into one (a 258-byte match in two
    // bits), so image data too short to inflate to the rows the header
    // promises is refused before the buffer is made. Interlaced rows only
    // need more.
    const uint64_t raw = h * (1 + (w * channels * depth + 7) / 8);
    const uint64_t minbytes = raw / 1032 > 64 ? raw / 1032 - 64 : 0; // with slack for zlib's framing
    if (!heldok(why, w, h, minbytes * 8, pngdatabytes(in))) return {};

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

extern "C" void pngbanderror(png_structp png, png_const_charp) {
    auto* b = static_cast<PngBandState*>(png_get_error_ptr(png));
    std::longjmp(b->jump, 1);
}

void pngbandfree(PngBandState* b) {
    if (b->png) png_destroy_write_struct(&b->png, b->info ? &b->info : nullptr);
    b->png = nullptr;
    b->info = nullptr;
}

// The header, with the settings writepngrows uses for an opaque picture.
bool pngbandbegin(PngBandState* b, FILE* f, int w, int h, int level) {
    b->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, b, pngbanderror, pngwarning);
    if (!b->png) return false;
    b->info = png_create_info_struct(b->png);
    if (!b->info) {
        pngbandfree(b);
        return false;
    }
    if (setjmp(b->jump)) {
        pngbandfree(b);
        return false;
    }
    png_init_io(b->png, f);
    png_set_compression_level(b->png, level);
    png_set_IHDR(b->png, b->info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(b->png, b->info);
    return true;
}

bool pngbandrow(PngBandState* b, png_bytep row) {
    if (setjmp(b->jump)) {
        pngbandfree(b);
        return false;
    }
    png_write_row(b->png, row);
    return true;
}

bool pngbandend(PngBandState* b) {
    if (setjmp(b->jump)) {
        pngbandfree(b);
        return false;
    }
    png_write_end(b->png, b->info);
    pngbandfree(b);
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

void setjpegerrors(JpegErrors* errors) {
    jpeg_std_error(&errors->mgr);
    errors->mgr.error_exit = jpegfail;
    errors->mgr.emit_message = jpegmessage;
    errors->mgr.output_message = jpegquiet;
}

// A file with several scans (every progressive one) decodes each scan over
// the blocks of its components before the first row comes out. libjpeg's
// usual progression adds up to five or six passes over every block; the
// budget is 16 passes over the largest picture in full colour, well under
// what decoding that picture costs anyway, so only files built to waste
// time reach it, whatever their picture's size. Setting up a scan costs
// about as much as decoding 64 blocks (the media benchmark measures both),
// which is counted too, so that a small picture with countless scans is
// refused as well.
constexpr uint64_t maxjpegwork = 16 * 3 * uint64_t(maxpicturepixels / 64);
constexpr uint64_t jpegscancost = 64;
// libjpeg keeps every coefficient of a multi-scan file, two bytes each: three
// components of the largest picture, and room for its tables and rows.
constexpr long maxjpegmemory = long(maxpicturepixels) * 3 * 2 + (16L << 20);

// Why a JPEG was refused, kept as plain data for the frame that jumps.
enum class JpegRefusal { none, damaged, colours, arithmetic, toolarge, unheld, toomuchwork, memory };

struct JpegReader {
    JpegErrors errors;
    jpeg_decompress_struct cinfo;
    jpeg_progress_mgr progress;
    Pixmap* out;
    JpegRefusal refusal;
    uint64_t width, height;
    uint64_t minbits, databytes; // of the first scan
    int countedscan;             // the last scan whose work is counted
    uint64_t work;               // blocks decoded or about to be, plus set-up costs
};

// The blocks the current scan codes; an interleaved scan pads its edges to
// whole MCUs, so this is the least it decodes.
uint64_t scanblocks(j_decompress_ptr cinfo) {
    uint64_t blocks = 0;
    for (int i = 0; i < cinfo->comps_in_scan && i < MAX_COMPS_IN_SCAN; ++i)
        if (const jpeg_component_info* c = cinfo->cur_comp_info[i])
            blocks += uint64_t(c->width_in_blocks) * c->height_in_blocks;
    return blocks;
}

// Called as each row of blocks is decoded and between scans.
extern "C" void jpegprogress(j_common_ptr common) {
    if (!common->is_decompressor) return;
    auto* cinfo = reinterpret_cast<j_decompress_ptr>(common);
    auto* ctx = static_cast<JpegReader*>(cinfo->client_data);
    if (cinfo->input_scan_number == ctx->countedscan) return;
    ctx->countedscan = cinfo->input_scan_number;
    ctx->work += scanblocks(cinfo) + jpegscancost;
    if (ctx->work > maxjpegwork) {
        ctx->refusal = JpegRefusal::toomuchwork;
        jpegfail(common);
    }
}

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

// Gives up on a file for a reason; plain C data only.
bool jpegrefuse(JpegReader* ctx, JpegRefusal why) {
    ctx->refusal = why;
    jpeg_destroy_decompress(&ctx->cinfo);
    return false;
}

// Plain C data only in this frame; the pixmap belongs to the caller and is
// sized here, once every check has passed and (for a multi-scan file) every
// scan was decoded, before any row is read into it.
bool readjpeg(JpegReader* ctx, const uint8_t* data, size_t size) {
    j_decompress_ptr cinfo = &ctx->cinfo;
    setjpegerrors(&ctx->errors);
    cinfo->err = &ctx->errors.mgr;
    if (setjmp(ctx->errors.jump)) {
        if (ctx->refusal == JpegRefusal::none) {
            const int code = ctx->errors.mgr.msg_code;
            ctx->refusal = code == JERR_NO_BACKING_STORE || code == JERR_OUT_OF_MEMORY ? JpegRefusal::memory
                                                                                       : JpegRefusal::damaged;
        }
        jpeg_destroy_decompress(cinfo);
        return false;
    }
    jpeg_create_decompress(cinfo);
    cinfo->client_data = ctx;
    // Beyond this libjpeg would want a backing store on disk, which it does
    // not have here, and so fails instead.
    cinfo->mem->max_memory_to_use = maxjpegmemory;
    ctx->progress.progress_monitor = jpegprogress;
    cinfo->progress = &ctx->progress;
    jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK) return jpegrefuse(ctx, JpegRefusal::damaged);
    ctx->width = cinfo->image_width;
    ctx->height = cinfo->image_height;
    if (cinfo->jpeg_color_space != JCS_GRAYSCALE && cinfo->jpeg_color_space != JCS_YCbCr &&
        cinfo->jpeg_color_space != JCS_RGB)
        return jpegrefuse(ctx, JpegRefusal::colours);
    if (!picturesizeok(int64_t(ctx->width), int64_t(ctx->height)))
        return jpegrefuse(ctx, JpegRefusal::toolarge);
    // Arithmetic coding has no least number of bits per block, so a few bytes
    // could claim any size; no common encoder writes it and common viewers
    // do not show it.
    if (cinfo->arith_code) return jpegrefuse(ctx, JpegRefusal::arithmetic);
    // The first scan codes every block of its components: a sequential one in
    // at least two bits (the DC difference and the end of the block), a
    // progressive one, which must begin with DC, in at least one.
    if (cinfo->progressive_mode && (cinfo->Ss != 0 || cinfo->Ah != 0))
        return jpegrefuse(ctx, JpegRefusal::damaged);
    ctx->minbits = scanblocks(cinfo) * (cinfo->progressive_mode ? 1 : 2);
    ctx->databytes = cinfo->src->bytes_in_buffer;
    if (ctx->minbits > ctx->databytes * 8) return jpegrefuse(ctx, JpegRefusal::unheld);

    cinfo->out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(cinfo);
    if (cinfo->output_components != 4) return jpegrefuse(ctx, JpegRefusal::damaged);
    Pixmap* pm = ctx->out;
    if (!makepixels(pm, int(cinfo->output_width), int(cinfo->output_height)))
        return jpegrefuse(ctx, JpegRefusal::memory);
    while (cinfo->output_scanline < cinfo->output_height) {
        JSAMPROW row =
            reinterpret_cast<JSAMPROW>(pm->pixels.data() + size_t(cinfo->output_scanline) * pm->width);
        if (jpeg_read_scanlines(cinfo, &row, 1) != 1) return jpegrefuse(ctx, JpegRefusal::damaged);
    }
    jpeg_finish_decompress(cinfo);
    jpeg_destroy_decompress(cinfo);
    return true;
}

Pixmap decodejpeg(const uint8_t* data, size_t size, std::string* why) {
    Pixmap pm;
    JpegReader ctx;
    std::memset(static_cast<void*>(&ctx), 0, sizeof ctx);
    ctx.out = &pm;
    if (readjpeg(&ctx, data, size)) {
        bytestoargb(pm);
        return pm;
    }
    const uint64_t w = ctx.width, h = ctx.height;
    switch (ctx.refusal) {
    case JpegRefusal::colours:
        return refuse(why, "a JPEG in a colour space other than grey, YCbCr or RGB");
    case JpegRefusal::arithmetic:
        return refuse(why, "an arithmetic-coded JPEG, which the game does not read");
    case JpegRefusal::toolarge:
        return refuse(why, toolarge(w, h));
    case JpegRefusal::unheld:
        return refuse(why, cannothold(w, h, ctx.databytes));
    case JpegRefusal::toomuchwork:
        return refuse(why, "a JPEG of " + sizetext(w, h) + " whose " + std::to_string(ctx.countedscan) +
                               " scans need more decoding work than any picture the game uses");
    case JpegRefusal::memory:
        return refuse(why, sizetext(w, h) + " need more memory to decode than a picture may take");
    default:
        return {};
    }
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
// Opens a new temporary file beside `path` (already resolved) and names it
// in `tmp`; null when none can be made.
FILE* opentemp(const std::string& path, std::string& tmp) {
    // No reset: a temporary name must never repeat within the process.
    static std::atomic<unsigned> serial{0};
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tmp = path + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(++serial);
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return nullptr;
    }
    if (fd < 0) return nullptr;
    FILE* f = ::fdopen(fd, "wb");
    if (!f) {
        ::close(fd);
        ::unlink(tmp.c_str());
    }
    return f;
}

// Closes the temporary file and, when everything was written, renames it
// over `path`; otherwise removes it.
bool closetemp(FILE* f, const std::string& tmp, const std::string& path, bool ok) {
    ok = std::fflush(f) == 0 && ok;
    ok = !std::ferror(f) && ok;
    ok = ::fsync(fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (ok) ok = std::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(tmp.c_str());
    return ok;
}

template <class Write> bool writeatomic(const std::string& name, Write write) {
    const std::string path = paths::resolve(name);
    std::string tmp;
    FILE* f = opentemp(path, tmp);
    if (!f) return false;
    return closetemp(f, tmp, path, write(f));
}

bool saveable(const Pixmap& pm) {
    return !pm.empty() && pm.width <= maxsaveside && pm.height <= maxsaveside &&
           pm.pixels.size() == size_t(pm.width) * size_t(pm.height);
}

} // namespace

bool picturesizeok(int64_t w, int64_t h) {
    return w > 0 && h > 0 && w <= maxpictureside && h <= maxpictureside && w * h <= maxpicturepixels;
}

Pixmap loadpixmapmem(const void* data, size_t size, std::string* why) {
    if (!data) return refuse(why, "no data");
    auto* p = static_cast<const uint8_t*>(data);
    static const uint8_t pngsig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::string reason;
    const char* format = nullptr;
    Pixmap pm;
    try {
        if (size >= 2 && p[0] == 'B' && p[1] == 'M') {
            format = "BMP";
            pm = decodebmp(p, size, &reason);
        } else if (size >= 8 && std::memcmp(p, pngsig, 8) == 0) {
            format = "PNG";
            pm = decodepng(p, size, &reason);
        } else if (size >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF) {
            format = "JPEG";
            pm = decodejpeg(p, size, &reason);
        }
    } catch (const std::bad_alloc&) {
        pm = {};
        reason = "not enough memory to decode the picture";
    }
    if (!pm.empty()) return pm;
    if (!format) return refuse(why, "not a BMP, PNG or JPEG picture");
    if (reason.empty()) reason = std::string("damaged or unsupported ") + format + " data";
    return refuse(why, reason);
}

Pixmap loadpixmap(const std::string& path, std::string* why) {
    // Read through the file layer, which finds "gfx\x.bmp" and names in the
    // wrong case as every other file of the program is found.
    const int64_t size = files::filesize(path);
    if (size > maxpicturefilebytes)
        return refuse(why,
                      "a file of " + std::to_string(size) + " bytes, larger than any picture the game uses");
    std::string data;
    if (size < 0 || !files::readfile(path, data)) return refuse(why, "the file cannot be read");
    return loadpixmapmem(data.data(), data.size(), why);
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

struct PngRowWriter::State {
    PngBandState band{};
    FILE* file = nullptr;
    std::string path, tmp;
    int width = 0, height = 0, done = 0;
    bool failed = false;
    std::vector<uint8_t> row;

    // Gives up the picture: the libpng state and the temporary file go.
    void drop() {
        pngbandfree(&band);
        if (file) closetemp(file, tmp, path, false);
        file = nullptr;
        failed = true;
    }
};

PngRowWriter::PngRowWriter() : s(std::make_unique<State>()) {}

PngRowWriter::~PngRowWriter() {
    if (s->file) s->drop();
}

bool PngRowWriter::open(const std::string& path, int w, int h, int level) {
    if (s->file) s->drop();
    s->failed = true;
    s->done = 0;
    if (w < 1 || h < 1 || w > maxsaveside || h > maxsaveside) return false;
    s->path = paths::resolve(path);
    s->file = opentemp(s->path, s->tmp);
    if (!s->file) return false;
    level = level < 0 ? 0 : level > 9 ? 9 : level;
    if (!pngbandbegin(&s->band, s->file, w, h, level)) {
        s->drop();
        return false;
    }
    s->width = w;
    s->height = h;
    s->row.assign(size_t(w) * 3, 0);
    s->failed = false;
    return true;
}

bool PngRowWriter::writerows(const Pixmap& band) {
    if (s->failed || !s->file) return false;
    if (band.width != s->width || band.height < 0 || band.height > s->height - s->done ||
        band.pixels.size() != size_t(band.width) * size_t(band.height)) {
        s->drop();
        return false;
    }
    for (int y = 0; y < band.height; ++y) {
        const uint32_t* in = &band.pixels[size_t(y) * size_t(band.width)];
        uint8_t* o = s->row.data();
        for (int x = 0; x < band.width; ++x, o += 3) {
            o[0] = uint8_t(in[x] >> 16);
            o[1] = uint8_t(in[x] >> 8);
            o[2] = uint8_t(in[x]);
        }
        if (!pngbandrow(&s->band, s->row.data())) {
            s->drop();
            return false;
        }
        ++s->done;
    }
    return true;
}

bool PngRowWriter::finish() {
    if (s->failed || !s->file) return false;
    if (s->done != s->height || !pngbandend(&s->band)) {
        s->drop();
        return false;
    }
    FILE* f = s->file;
    s->file = nullptr;
    s->failed = true; // nothing more to write
    return closetemp(f, s->tmp, s->path, true);
}

int PngRowWriter::rowsdone() const {
    return s->done;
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
