/*
 * Turns typed values into the packet's bytes and back. Writers append to the end of `d` and mark
 * the packet as having a buffer, while the two system writes insert near the front and do nothing
 * without one. Typed readers of fixed size or with a count go through `take`, which alone decides
 * whether the bytes are there and moves `readpos`; `rbytes` and `rtstr` move it by rules of their
 * own. Both directions build numbers byte by byte with shifts, so the machine's byte order doesn't
 * matter.
 */
#include "wire/packet.h"

#include <climits>
#include <cstring>

namespace fw {

namespace {
// Far past the end of any packet, so that reads beyond the end keep failing
// however many there are, without the position ever overflowing.
constexpr int64_t readlimit = INT_MAX / 2;

// A signed value is sign-extended to 64 bits and then cut to its low n bytes: -2 with n = 4 gives
// FE FF FF FF.
template <class T> void putle(std::string& d, T v, size_t n) {
    uint64_t u = static_cast<uint64_t>(v);
    for (size_t i = 0; i < n; ++i) d += static_cast<char>((u >> (8 * i)) & 0xFF);
}

// Checks no bounds: callers pass an offset that `take` has approved. The inner cast to uint8_t
// keeps a byte such as 0xFF from being sign-extended over the higher bits.
uint64_t getle(const std::string& d, size_t at, size_t n) {
    uint64_t u = 0;
    for (size_t i = 0; i < n; ++i) u |= static_cast<uint64_t>(static_cast<uint8_t>(d[at + i])) << (8 * i);
    return u;
}
} // namespace

std::shared_ptr<Tudp_p> Tudp_p::Create() {
    auto p = std::make_shared<Tudp_p>();
    p->buffer = true;
    return p;
}

void Tudp_p::put(const void* bytes, size_t n) {
    buffer = true;
    d.append(static_cast<const char*>(bytes), n);
}

void Tudp_p::append(const std::string& bytes) {
    put(bytes.data(), bytes.size());
}

// Shifts everything behind `at` by three bytes, and leaves `readpos` as it is.
void Tudp_p::insertsys(size_t at, int kind, int value) {
    char m[3] = {static_cast<char>(kind & 0xFF), static_cast<char>(value & 0xFF),
                 static_cast<char>((value >> 8) & 0xFF)};
    d.insert(at, m, 3);
}

void Tudp_p::wsys(int kind, int value) {
    if (!buffer) return;
    insertsys(0, kind, value);
}

void Tudp_p::wlastsys(int kind, int value) {
    if (!buffer) return;
    // Steps over whole system messages, told by their first byte alone: with two of them in front
    // of a message 34, `at` ends at 6.
    size_t at = 0;
    while (at < d.size() && d[at] >= 1 && d[at] <= 4) at += 3;
    // A system message cut short at the end: the new one goes behind the bytes.
    if (at > d.size()) at = d.size();
    insertsys(at, kind, value);
}

void Tudp_p::wbyte(int b) {
    buffer = true;
    d += static_cast<char>(b & 0xFF);
}

void Tudp_p::wshort(int s) {
    buffer = true;
    // 70000 goes out as 4464, and -180 as 65356, which `rshort` returns unsigned.
    putle(d, static_cast<uint32_t>(s), 2);
}

void Tudp_p::wint(int32_t i) {
    buffer = true;
    putle(d, i, 4);
}

void Tudp_p::wlong(int64_t l) {
    buffer = true;
    putle(d, l, 8);
}

void Tudp_p::wfloat(float f) {
    uint32_t u;
    // Copying the bits into an integer lets `putle` fix the byte order and keeps the exact bit
    // pattern.
    std::memcpy(&u, &f, 4);
    buffer = true;
    putle(d, u, 4);
}

void Tudp_p::wdouble(double x) {
    uint64_t u;
    std::memcpy(&u, &x, 8);
    buffer = true;
    putle(d, u, 8);
}

void Tudp_p::wsstr(const std::string& text) {
    const size_t n = text.size() < 255 ? text.size() : 255;
    wbyte(static_cast<int>(n));
    put(text.data(), n);
}

void Tudp_p::wstr(const std::string& text) {
    const size_t n = text.size() < 65535 ? text.size() : 65535;
    wshort(static_cast<int>(n));
    put(text.data(), n);
}

// The text must not contain the terminator, since `rtstr` stops at the first one it meets.
void Tudp_p::wtstr(const std::string& text, int terminator) {
    put(text.data(), text.size());
    wbyte(terminator);
}

void Tudp_p::wbank(const std::optional<bytebank>& bank) {
    // No bank and an empty bank both become count 0, which `rbank` returns as an empty bank.
    const size_t n = !bank ? 0 : (bank->size() < 65535 ? bank->size() : 65535);
    wshort(static_cast<int>(n));
    if (n > 0) put(bank->data(), n);
}

// The position moves even on failure: with 3 bytes and `readpos` 2, a take of 4 returns -1 and
// leaves 6. Taking 0 bytes exactly at the end succeeds, so an empty text may close a packet.
int64_t Tudp_p::take(int n) {
    const int64_t start = readpos;
    int64_t end = start + n;
    if (end > readlimit) end = readlimit;
    readpos = static_cast<int>(end);
    if (start < 0 || end > static_cast<int64_t>(d.size())) return -1;
    return start;
}

uint8_t Tudp_p::rbyte() {
    const int64_t at = take(1);
    return at < 0 ? 0 : static_cast<uint8_t>(d[static_cast<size_t>(at)]);
}

// Unlike `take`, stops at the end, so a skip that is too long leaves `avail()` at 0 rather than
// negative.
int Tudp_p::rbytes(int n) {
    if (n <= 0 || readpos >= size()) return 0;
    const int64_t end = static_cast<int64_t>(readpos) + n;
    readpos = end > size() ? size() : static_cast<int>(end);
    return 0;
}

uint16_t Tudp_p::rshort() {
    const int64_t at = take(2);
    return at < 0 ? 0 : static_cast<uint16_t>(getle(d, static_cast<size_t>(at), 2));
}

int32_t Tudp_p::rint() {
    const int64_t at = take(4);
    return at < 0 ? 0 : static_cast<int32_t>(static_cast<uint32_t>(getle(d, static_cast<size_t>(at), 4)));
}

int64_t Tudp_p::rlong() {
    const int64_t at = take(8);
    return at < 0 ? 0 : static_cast<int64_t>(getle(d, static_cast<size_t>(at), 8));
}

float Tudp_p::rfloat() {
    const int64_t at = take(4);
    if (at < 0) return 0.0f;
    const uint32_t u = static_cast<uint32_t>(getle(d, static_cast<size_t>(at), 4));
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

double Tudp_p::rdouble() {
    const int64_t at = take(8);
    if (at < 0) return 0.0;
    const uint64_t u = getle(d, static_cast<size_t>(at), 8);
    double x;
    std::memcpy(&x, &u, 8);
    return x;
}

std::string Tudp_p::rsstr() {
    const int64_t at = take(1);
    if (at < 0) return {};
    // Without the unsigned cast, counts above 127 could turn negative.
    const int n = static_cast<uint8_t>(d[static_cast<size_t>(at)]);
    const int64_t from = take(n);
    // A text cut short fails like any read past the end, so that its
    // characters are never read as the messages that follow.
    if (from < 0) return {};
    return std::string(d.data() + from, static_cast<size_t>(n));
}

std::string Tudp_p::rstr() {
    const int64_t at = take(2);
    if (at < 0) return {};
    const int n = static_cast<int>(getle(d, static_cast<size_t>(at), 2));
    const int64_t from = take(n);
    if (from < 0) return {};
    return std::string(d.data() + from, static_cast<size_t>(n));
}

std::string Tudp_p::rtstr(int terminator) {
    if (readpos < 0 || readpos >= size()) return {};
    const char t = static_cast<char>(terminator & 0xFF);
    const size_t from = static_cast<size_t>(readpos);
    const size_t at = d.find(t, from);
    // A missing terminator is no failure here: the rest is the text and `avail()` becomes 0.
    if (at == std::string::npos) {
        readpos = size();
        return std::string(d.data() + from, d.size() - from);
    }
    readpos = static_cast<int>(at + 1);
    return std::string(d.data() + from, at - from);
}

std::optional<bytebank> Tudp_p::rbank() {
    const int64_t at = take(2);
    if (at < 0) return std::nullopt;
    const int n = static_cast<int>(getle(d, static_cast<size_t>(at), 2));
    const int64_t from = take(n);
    if (from < 0) return std::nullopt;
    const auto* b = reinterpret_cast<const uint8_t*>(d.data()) + from;
    return bytebank(b, b + n);
}

void Tudp_p::release() {
    // Swapping with a temporary hands the memory back, which `clear()` need not do.
    std::string().swap(d);
    buffer = false;
}

} // namespace fw
