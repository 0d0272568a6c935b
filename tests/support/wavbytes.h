// The bytes of a tiny WAV file: 16-bit mono PCM at a given rate, for tests
// that put a playable sound where the game looks for one.
#pragma once

#include <cstdint>
#include <string>

namespace fw::testing {

// A WAV file holding one frame of `value` at `rate` frames per second.
inline std::string onesamplewav(int16_t value, int rate) {
    std::string b = "RIFF";
    auto put = [&](uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b += char((v >> (8 * i)) & 0xFF);
    };
    put(38, 4);
    b += "WAVEfmt ";
    put(16, 4);
    put(1, 2); // PCM
    put(1, 2); // mono
    put(uint32_t(rate), 4);
    put(uint32_t(rate) * 2, 4);
    put(2, 2);
    put(16, 2);
    b += "data";
    put(2, 4);
    put(uint16_t(value), 2);
    return b;
}

} // namespace fw::testing
