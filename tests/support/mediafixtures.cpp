// Media fixtures: PNGs put together chunk by chunk with zlib, JPEGs written
// by libjpeg into memory and then patched, Ogg streams from the content
// generator's encoder with their last page rewritten.
#include "support/mediafixtures.h"

#include "gen/sounds.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

namespace fw::fixtures {

namespace {

// Most significant byte first, as PNG stores its numbers: 0x0102 gives 00 00 01 02.
void put32be(Bytes& b, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
}

// `raw` holds the rows as PNG wants them before compression, each led by its filter byte. Its size
// is not checked against w and h; the caller has to make them agree. The three zeros in the header
// are the compression, filter and interlace methods.
Bytes png(uint32_t w, uint32_t h, uint8_t depth, uint8_t colour, const Bytes& raw) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr;
    put32be(ihdr, w);
    put32be(ihdr, h);
    ihdr.insert(ihdr.end(), {depth, colour, 0, 0, 0});
    pngchunk(out, "IHDR", ihdr);
    // compressBound() gives the worst case for the buffer; compress2() then sets `len` to the real
    // size, and the resize drops the unused tail.
    uLongf len = compressBound(uLong(raw.size()));
    Bytes z(len);
    if (compress2(z.data(), &len, raw.data(), uLong(raw.size()), 9) != Z_OK) std::abort();
    z.resize(len);
    pngchunk(out, "IDAT", z);
    pngchunk(out, "IEND", {});
    return out;
}

// Finds the marker 0xFF `code` from `from` on; the file's size when absent.
size_t findmarker(const Bytes& b, uint8_t code, size_t from = 2) {
    // Starts at 2 to skip the start-of-image marker. Inside coded scan data a 0xFF is followed by
    // 0x00 or a restart marker, so those bytes cannot pass for the codes looked for here.
    for (size_t i = from; i + 1 < b.size(); ++i)
        if (b[i] == 0xFF && b[i + 1] == code) return i;
    return b.size();
}

Bytes encodejpeg(int w, int h, int components, const std::vector<uint8_t>& samples,
                 const std::vector<jpeg_scan_info>& script, JpegKind kind) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err); // fixtures are valid; libjpeg's own exit is fine
    jpeg_create_compress(&cinfo);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &mem, &size);
    cinfo.image_width = JDIMENSION(w);
    cinfo.image_height = JDIMENSION(h);
    cinfo.input_components = components;
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    if (kind == JpegKind::progressive) jpeg_simple_progression(&cinfo);
    if (kind == JpegKind::arithmetic) cinfo.arith_code = TRUE;
    // An explicit script replaces the scans set up by jpeg_simple_progression(), so it must come
    // after that call. An empty one leaves the scans as they are.
    if (!script.empty()) {
        cinfo.scan_info = script.data();
        cinfo.num_scans = int(script.size());
    }
    jpeg_start_compress(&cinfo, TRUE);
    // jpeg_write_scanlines() advances next_scanline, which both ends the loop and picks the row.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row =
            const_cast<JSAMPROW>(&samples[size_t(cinfo.next_scanline) * size_t(w) * size_t(components)]);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // `mem` and `size` are final only after jpeg_finish_compress(). The buffer belongs to the
    // caller, so it is copied and then freed.
    Bytes out(mem, mem + size);
    std::free(mem);
    return out;
}

// Ogg's page checksum: CRC-32 with polynomial 0x04C11DB7, not reflected,
// starting at zero.
uint32_t oggcrc(const uint8_t* p, size_t n) {
    // Works bit by bit from the top. For the single byte 0x01 the value starts as 0x01000000,
    // seven shifts bring it to 0x80000000, and the eighth pushes the bit out and leaves
    // 0x04C11DB7.
    uint32_t crc = 0;
    for (size_t i = 0; i < n; ++i) {
        crc ^= uint32_t(p[i]) << 24;
        for (int k = 0; k < 8; ++k) crc = crc & 0x80000000u ? crc << 1 ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

} // namespace

// The length counts the data alone, while the checksum covers type and data together. `type` must
// have at least four characters; empty data, as in IEND, is fine.
void pngchunk(Bytes& out, const char* type, const Bytes& data) {
    put32be(out, uint32_t(data.size()));
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    put32be(out, uint32_t(crc32(0, body.data(), uInt(body.size()))));
}

// A row is one filter byte plus its pixels at eight to the byte, rounded up: width 9 takes 1 + 2 =
// 3 bytes.
Bytes blankpng(uint32_t w, uint32_t h) {
    return png(w, h, 1, 0, Bytes(size_t(h) * (1 + (size_t(w) + 7) / 8), 0));
}

// Replaces the header chunk of a real 1 x 1 RGBA picture. The new chunk gets a correct checksum,
// so a reader meets the false size itself rather than a damaged header.
Bytes pngclaiming(uint32_t w, uint32_t h) {
    Bytes file = png(1, 1, 8, 6, {0, 1, 2, 3, 4});
    Bytes ihdr;
    put32be(ihdr, w);
    put32be(ihdr, h);
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    Bytes patched(file.begin(), file.begin() + 8);
    pngchunk(patched, "IHDR", ihdr);
    // Skips the 8 signature bytes and the old header chunk: 4 length + 4 type + 13 data + 4
    // checksum = 25.
    patched.insert(patched.end(), file.begin() + 8 + 25, file.end());
    return patched;
}

Bytes jpeg(int w, int h, int components, JpegKind kind) {
    std::vector<uint8_t> samples(size_t(w) * size_t(h) * size_t(components));
    // Each sample is the mean of a ramp across and a ramp down, the one across being steeper for
    // later components and wrapping at 256. In the far corner component 0 gets (255 + 255) / 2 =
    // 255, component 2 gets (765 + 255) / 2 = 510, stored as 254. The max() calls avoid dividing
    // by zero when a side is 1.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < components; ++c)
                samples[(size_t(y) * size_t(w) + size_t(x)) * size_t(components) + size_t(c)] =
                    uint8_t((x * (c + 1) * 255 / std::max(w - 1, 1) + y * 255 / std::max(h - 1, 1)) / 2);
    return encodejpeg(w, h, components, samples, {}, kind);
}

Bytes repeatedscanjpeg(int w, int h, int scans) {
    // DC first, then one scan of every AC coefficient at full precision: a
    // scan that may follow itself any number of times.
    const std::vector<jpeg_scan_info> script = {{1, {0}, 0, 0, 0, 0}, {1, {0}, 1, 63, 0, 0}};
    // Every sample is 128, so the picture is flat and its AC coefficients are all zero.
    Bytes file =
        encodejpeg(w, h, 1, std::vector<uint8_t>(size_t(w) * size_t(h), 128), script, JpegKind::progressive);
    const size_t first = findmarker(file, 0xDA);
    const size_t last = findmarker(file, 0xDA, first + 2);
    const size_t end = findmarker(file, 0xD9, last + 2);
    // The copying below relies on the end marker being the last two bytes.
    if (end != file.size() - 2) std::abort();
    // The slice runs from the second scan's header up to the end marker. Tables defined ahead of
    // that header stay in force in the decoder, so the repeats need not carry them.
    const Bytes scan(file.begin() + std::ptrdiff_t(last), file.begin() + std::ptrdiff_t(end));
    Bytes out(file.begin(), file.begin() + std::ptrdiff_t(end));
    out.reserve(out.size() + scan.size() * size_t(std::max(scans - 2, 0)) + 2);
    // Two scans are there already, so 5 scans means three copies; a number below 2 still gives
    // two.
    for (int i = 2; i < scans; ++i) out.insert(out.end(), scan.begin(), scan.end());
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

Bytes jpegclaiming(Bytes file, int w, int h) {
    // Looks for a baseline, extended or progressive frame header. After the marker come two length
    // bytes and one of precision, so the height is at offset 5 and the width at 7, both high byte
    // first. An absent marker is reported as the file's size, which the bounds test skips.
    for (uint8_t sof : {0xC0, 0xC1, 0xC2}) {
        const size_t at = findmarker(file, sof);
        if (at + 9 > file.size()) continue;
        file[at + 5] = uint8_t(h >> 8);
        file[at + 6] = uint8_t(h);
        file[at + 7] = uint8_t(w >> 8);
        file[at + 8] = uint8_t(w);
        return file;
    }
    std::abort();
}

Bytes bmpclaiming(int w, int h, int rows) {
    // Rows are padded to a multiple of 4 bytes: width 5 gives (5 + 3) / 4 * 4 = 8.
    const uint32_t stride = (uint32_t(w) + 3) / 4 * 4;
    const uint32_t offbits = 14 + 40 + 256 * 4;
    Bytes b = {'B', 'M'};
    auto put32 = [&b](uint32_t v) {
        for (int s = 0; s < 32; s += 8) b.push_back(uint8_t(v >> s));
    };
    auto put16 = [&b](uint32_t v) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    };
    // The file size field tells the truth, counting only the `rows` held; the image size field
    // further down goes with the claimed height.
    put32(offbits + stride * uint32_t(rows));
    put32(0);
    put32(offbits);
    put32(40);
    put32(uint32_t(w));
    put32(uint32_t(h));
    put16(1);
    put16(8);
    put32(0);
    put32(stride * uint32_t(h));
    put32(2835);
    put32(2835);
    put32(0);
    put32(0);
    // A grey palette: entry 2 is 0x020202, stored as 02 02 02 00.
    for (uint32_t i = 0; i < 256; ++i) put32(i * 0x010101u);
    b.resize(b.size() + size_t(stride) * size_t(rows), 0x80);
    return b;
}

Bytes ogg(size_t frames, int rate, int channels) {
    // Noise packs poorly, so even a short stream spans several pages and its
    // length is told by more than its first page.
    std::vector<int16_t> pcm(frames * size_t(channels));
    // The fixed seed makes the noise the same on each call; the unsigned arithmetic wraps by
    // design.
    uint32_t seed = 1;
    for (int16_t& v : pcm) v = int16_t((seed = seed * 1103515245u + 12345u) >> 16);
    return gen::encodeogg(pcm, rate, 7, channels);
}

Bytes withlastgranule(Bytes file, int64_t granule, bool endofstream) {
    size_t at = file.size();
    // Searches backwards for the last page header. When there is none, `at` wraps past zero to the
    // largest size_t, which the next test catches.
    while (at-- > 0)
        if (at + 27 <= file.size() && std::memcmp(&file[at], "OggS", 4) == 0) break;
    if (at >= file.size()) std::abort();
    // A page is 27 header bytes, its segment table and the segments: two segments of 255 and 40
    // make 27 + 2 + 295 = 324. It must end exactly at the file's end, or the match was no last
    // page.
    size_t len = 27 + file[at + 26];
    for (size_t i = 0; i < file[at + 26]; ++i) len += file[at + 27 + i];
    if (at + len != file.size()) std::abort();
    file[at + 5] = uint8_t(endofstream ? file[at + 5] | 4 : file[at + 5] & ~4);
    for (int i = 0; i < 8; ++i) file[at + 6 + size_t(i)] = uint8_t(uint64_t(granule) >> (8 * i));
    // The checksum is defined over the page with its own field zeroed, so this comes after the
    // other edits and before the sum. The result is stored low byte first.
    std::memset(&file[at + 22], 0, 4);
    const uint32_t crc = oggcrc(&file[at], len);
    for (int i = 0; i < 4; ++i) file[at + 22 + size_t(i)] = uint8_t(crc >> (8 * i));
    return file;
}

} // namespace fw::fixtures
