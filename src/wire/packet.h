// The packet of the connection layer, and the writer and reader of every
// field of the game protocol.
//
// A packet's bytes `d` follow its 2-byte id on the wire: first the system
// messages (3 bytes each: kind 1..4, then an unsigned 16-bit value), then the
// messages, each an id byte and its fields. Numbers are little-endian; texts
// are Latin-1, one byte a character, behind a 1-byte count (short string), a
// 2-byte count (string) or before a terminator byte of the caller's choosing.
//
// A read never fails loudly: one that runs past the end gives 0, 0.0, the
// empty text or no bank and leaves `readpos` beyond the end, so that every
// later read fails too and `avail()` turns negative; handlers test `avail()`
// to tell an incomplete message. A write never produces a count that
// disagrees with the bytes behind it: a text too long for its count is cut
// to 255 or 65535 characters, a bank to 65535 bytes.
#pragma once

#include "base/codec.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace fw {

struct Tudp_p {
    int id = 0;          // even 2..65534 reliable, odd unreliable; sent as 16 bits
    std::string d;       // the bytes after the packet id
    bool buffer = false; // false: a packet made without a buffer, which the system writes leave alone
    int readpos = 0;     // next typed read, from 0
    int done = 0; // out: 0 queued, 1 sent and unacknowledged, 2 acknowledged, 3 unreliable and sent; in: 0
                  // waiting, 1 delivered
    uint16_t part = 0;  // in: 0 whole, 1, 2, ... a numbered part, 65535 the last part
    int rs_timer = 0;   // out, reliable: the clock at the last send
    int rs_delay = 0;   // out, reliable: the wait before the next resend
    int rs_attempt = 0; // out, reliable: sends so far

    // A packet with id 0 and an empty buffer.
    static std::shared_ptr<Tudp_p> Create();

    int size() const { return static_cast<int>(d.size()); }
    // Bytes from `readpos` to the end; negative after a read ran past it.
    int avail() const { return size() - readpos; }

    // A system message at the very front of the bytes.
    void wsys(int kind, int value);
    // A system message behind the system messages already at the front.
    void wlastsys(int kind, int value);

    void wbyte(int b);
    void wshort(int s); // the low 16 bits
    void wint(int32_t i);
    void wlong(int64_t l);
    void wfloat(float f);
    void wdouble(double x);
    void wsstr(const std::string& text); // at most 255 characters
    void wstr(const std::string& text);  // at most 65535 characters
    void wtstr(const std::string& text, int terminator);
    void wbank(const std::optional<bytebank>& bank); // at most 65535 bytes; none is written as length 0
    // Our own helper: bytes that are already encoded (a whole message).
    void append(const std::string& bytes);

    uint8_t rbyte();
    int rbytes(int n); // skips n bytes, never beyond the end; 0
    uint16_t rshort();
    int32_t rint();
    int64_t rlong();
    float rfloat();
    double rdouble();
    std::string rsstr();
    std::string rstr();
    std::string rtstr(int terminator);
    std::optional<bytebank> rbank();

    // Gives the bytes back and marks the packet as having no buffer.
    void release();

  private:
    void put(const void* bytes, size_t n);
    // Advances the read position by n; the start of the n bytes, or -1 (and
    // the position left beyond the end) when they are not all there.
    int64_t take(int n);
    void insertsys(size_t at, int kind, int value);
};

using udppacketptr = std::shared_ptr<Tudp_p>;

} // namespace fw
