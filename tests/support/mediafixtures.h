// Picture and sound files made in memory for the loader tests and the loader
// benchmark: ordinary ones, and small hostile ones that each claim far more
// than they hold or ask for far more work than any real file needs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fw::fixtures {

using Bytes = std::vector<uint8_t>;

// Appends a PNG chunk: length, type, data and checksum.
void pngchunk(Bytes& out, const char* type, const Bytes& data);
// A black 1-bit grey PNG. Deflate packs its rows about a thousand to one, so
// even 8192 x 8192 takes only 8 KB.
Bytes blankpng(uint32_t w, uint32_t h);
// A 1 x 1 PNG whose header claims w x h, far more than its data holds.
Bytes pngclaiming(uint32_t w, uint32_t h);

// A gradient JPEG with 1 (grey) or 3 (YCbCr) components, sequential or
// progressive with libjpeg's usual scans, or arithmetic-coded.
enum class JpegKind { sequential, progressive, arithmetic };
Bytes jpeg(int w, int h, int components, JpegKind kind);
// A grey progressive JPEG whose last scan (every AC coefficient of every
// block, all zero) is repeated until the file has `scans` scans; the
// decoder takes each repeat as a valid scan over the whole picture.
Bytes repeatedscanjpeg(int w, int h, int scans);
// The JPEG with its frame header claiming w x h (at most 65535 each).
Bytes jpegclaiming(Bytes file, int w, int h);

// A BMP of 8 bits per pixel whose header claims w x h but that holds only
// `rows` rows of pixels.
Bytes bmpclaiming(int w, int h, int rows);

// An Ogg Vorbis stream of noise, `frames` frames long, in pages of about
// 4 KB.
Bytes ogg(size_t frames, int rate, int channels);
// The stream with its last page's granule position (the length it
// declares) set to `granule`, and its end-of-stream flag set or cleared.
Bytes withlastgranule(Bytes file, int64_t granule, bool endofstream);

} // namespace fw::fixtures
