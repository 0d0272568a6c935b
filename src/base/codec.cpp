// The compressed bank over zlib, the file checksum, the scrambler and the two
// small text functions. zlib is used through compress/uncompress only, and
// every result code it gives is checked.
#include "base/codec.h"

#include "platform/files.h"
#include "platform/sys.h"

#include <zlib.h>

#include <limits>

namespace fw {

namespace {

static_assert(sizeof(uLong) >= sizeof(uint32_t), "zlib lengths must hold a bank's 32-bit length");

// Compresses `n` bytes at `src` behind a 4-byte length header.
bytebank packbytes(const uint8_t* src, size_t n) {
    if (n > std::numeric_limits<uint32_t>::max() || n > std::numeric_limits<uLong>::max()) return {};
    const uLong bound = compressBound(static_cast<uLong>(n));
    bytebank out(4 + static_cast<size_t>(bound));
    uLongf clen = bound;
    // zlib wants a valid pointer even for no input.
    static const Bytef nothing = 0;
    if (compress(out.data() + 4, &clen, n ? src : &nothing, static_cast<uLong>(n)) != Z_OK) return {};
    const uint32_t len = static_cast<uint32_t>(n);
    for (int i = 0; i < 4; ++i) out[static_cast<size_t>(i)] = static_cast<uint8_t>(len >> (8 * i));
    out.resize(4 + static_cast<size_t>(clen));
    return out;
}

// Inflates a compressed bank of `n` bytes at `src`; empty on any fault.
bytebank unpackbytes(const uint8_t* src, size_t n, size_t maxsize) {
    if (n < 4) return {};
    uint32_t len = 0;
    for (int i = 0; i < 4; ++i) len |= static_cast<uint32_t>(src[i]) << (8 * i);
    if (len > maxsize || n - 4 > std::numeric_limits<uLong>::max()) return {};
    bytebank out(len);
    uLongf got = len;
    // For a stored length of 0 zlib still needs somewhere to write; it checks
    // that the stream ends without producing anything.
    Bytef spare = 0;
    int r = uncompress(len ? out.data() : &spare, &got, src + 4, static_cast<uLong>(n - 4));
    if (r != Z_OK || got != len) return {};
    return out;
}

} // namespace

bytebank compressbank(const bytebank& data) {
    return packbytes(data.data(), data.size());
}

bytebank uncompressbank(const bytebank& packed, size_t maxsize) {
    return unpackbytes(packed.data(), packed.size(), maxsize);
}

std::string compressbytes(std::string_view text) {
    bytebank b = packbytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    return std::string(b.begin(), b.end());
}

std::string uncompressbytes(std::string_view packed, size_t maxsize) {
    bytebank b = unpackbytes(reinterpret_cast<const uint8_t*>(packed.data()), packed.size(), maxsize);
    return std::string(b.begin(), b.end());
}

std::string filechecksum(const std::string& path) {
    const int64_t size = files::filesize(path);
    if (size < 0) return "-1|0";
    std::string data;
    int64_t sum = 0;
    if (files::readfile(path, data)) {
        for (char c : data) {
            sum += static_cast<unsigned char>(c);
            if (sum > 9999999) sum -= 9999999;
        }
    }
    return std::to_string(size) + "|" + std::to_string(sum);
}

std::string scramble(std::string_view text, std::string_view key, int mode) {
    if (key.empty() || (mode != scramble_mask && mode != scramble_unmask)) return {};
    std::string out;
    out.reserve(text.size());
    size_t k = 0;
    for (char ch : text) {
        if (k + 1 >= key.size()) k = 0;
        const unsigned kc = static_cast<unsigned char>(key[k++]);
        const unsigned c = static_cast<unsigned char>(ch);
        const unsigned v = mode == 0 ? c + kc : c + 256u - kc;
        out.push_back(static_cast<char>(static_cast<unsigned char>(v & 0xFFu)));
    }
    return out;
}

std::string reverse(std::string_view text) {
    return std::string(text.rbegin(), text.rend());
}

std::string randomtext(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) {
        switch (sys::rand(0, 2)) {
        case 0:
            out.push_back(static_cast<char>('0' + sys::rand(0, 9)));
            break;
        case 1:
            out.push_back(static_cast<char>(sys::rand(65, 90)));
            break;
        default:
            out.push_back(static_cast<char>(sys::rand(97, 122)));
            break;
        }
    }
    return out;
}

} // namespace fw
