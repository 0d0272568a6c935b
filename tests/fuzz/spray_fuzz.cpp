// A fuzz target for rebuilding a spray logo from a bank that a peer sent:
// any bytes must give either a 32x32 white image whose alpha is exactly the
// 1024 grey values the bank holds, or a refusal that leaves the old image in
// place, never a bad access or more than a logo's bytes inflated.
//
// The first byte chooses how the rest is used, so that the run reaches both
// answers without a corpus: even, the rest is the bank as received; odd, the
// rest is compressed into a well-formed bank first (of whatever length it
// has, so both logos and near misses come out), and the lowest bits of the
// first byte then spoil its length header or cut the stream short.
//
// The same entry point serves the libFuzzer program of the clang build
// (spray_fuzz, see run_spray_fuzz.sh; its build defines FW_FUZZ_ENTRY) and the
// seeded mutation test in spray_fuzz_test.cpp that every build runs.
#include "base/codec.h"
#include "game/player.h"
#include "platform/gfx.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace fw {

int sprayfuzzone(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string bank;
    std::string expected; // the grey values when the bank must be taken
    if ((data[0] & 1) == 0) {
        bank = rest;
        expected = uncompressbytes(bank, 1024);
    } else {
        bank = compressbytes(rest);
        if (data[0] & 2) bank[0] = static_cast<char>(bank[0] ^ 1);
        if ((data[0] & 4) && bank.size() > 6) bank.resize(bank.size() - 1 - data[0] % 5);
        expected = uncompressbytes(bank, 1024);
    }

    Tpl p;
    const gfx::ImageRef old = gfx::createimage(1, 1);
    p.spray = old;
    p.spraybank = bank;
    const int r = p.getspray();
    if (expected.size() != 1024) {
        if (r != 0 || p.spray != old) std::abort();
        return 0;
    }
    if (r != 1 || !p.spray || p.spray->width() != 32 || p.spray->height() != 32) std::abort();
    const Pixmap* pm = p.spray->pixels(0);
    if (pm == nullptr) std::abort();
    for (int x = 0; x < 32; ++x)
        for (int y = 0; y < 32; ++y) {
            const uint32_t grey = static_cast<unsigned char>(expected[size_t(x * 32 + y)]);
            if (pm->get(x, y) != (grey << 24 | 0xFFFFFFu)) std::abort();
        }
    return 0;
}

} // namespace fw

#ifdef FW_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fw::sprayfuzzone(data, size);
}
#endif
