// A small Ogg Vorbis encoder for test fixtures: turns 16-bit PCM into the
// bytes of an .ogg file, so tests can make their own compressed sounds.
#pragma once

#include <cstdint>
#include <vector>

namespace fw::testsupport {

// Encodes interleaved PCM (channels 1 or 2) at the given rate with a mid
// quality. Returns empty bytes when the encoder refuses the settings.
std::vector<uint8_t> encodeogg(const std::vector<int16_t>& pcm, int channels, int rate);

} // namespace fw::testsupport
