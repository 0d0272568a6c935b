// The decoder accepts only well-formed UTF-8: no overlong forms, no
// surrogates, nothing above U+10FFFF. Anything else is treated byte by byte
// as malformed, so that foreign text can never smuggle in a character it does
// not visibly contain.
#include "platform/latin1.h"

#include <cstdint>

namespace fw::latin1 {

std::string toutf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

namespace {
// Decodes one code point at `pos`; returns its length in bytes, or 0 when the
// bytes there are not a well-formed sequence.
size_t decode(std::string_view text, size_t pos, uint32_t& cp) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char c = byte(pos);
    if (c < 0x80) {
        cp = c;
        return 1;
    }
    size_t len;
    uint32_t min;
    if ((c & 0xE0) == 0xC0) {
        len = 2, cp = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        len = 3, cp = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        len = 4, cp = c & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (text.size() - pos < len) return 0;
    for (size_t i = 1; i < len; ++i) {
        unsigned char d = byte(pos + i);
        if ((d & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (d & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}
} // namespace

std::string fromutf8(std::string_view text, int replacement) {
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        uint32_t cp = 0;
        size_t len = decode(text, pos, cp);
        if (len == 0) {
            len = 1;
            cp = 0x110000; // malformed: treat like an unrepresentable character
        }
        if (cp <= 0xFF) {
            out += static_cast<char>(cp);
        } else if (replacement >= 0) {
            out += static_cast<char>(replacement);
        }
        pos += len;
    }
    return out;
}

} // namespace fw::latin1
