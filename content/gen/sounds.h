// The generated sounds: one table of every sound file the program plays by
// name (path under the run folder, what plays it, how it is made), and the
// synthesiser that turns a table entry into the bytes of its file.
//
// Every sound is made from seeded noise and oscillators, so a build writes the
// same bytes every time: the seed of an entry is a hash of its path, so adding
// or reordering entries never changes another sound. A path ending in ".wav"
// becomes 16-bit mono PCM at `soundrate`; one ending in ".ogg" becomes Ogg
// Vorbis (mono, same rate) with a fixed stream serial number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fw::gen {

constexpr int soundrate = 44100;

// Samples at `soundrate`, nominally within -1..1.
using Wave = std::vector<float>;

class Rng;
struct SoundSpec;
// Makes the raw (not yet levelled) samples of one table entry.
using Recipe = Wave (*)(const SoundSpec& spec, Rng& rng);

struct SoundSpec {
    std::string path; // under the run folder, "/" separators, e.g. "sfx/weapons/ak47.wav"
    std::string role; // what plays it, for people reading the table
    Recipe recipe;    // the synthesis function
    int variant;      // which preset or take of the recipe
    float peakdb;     // the finished sound's peak level in dBFS
};

// Every sound file, in the order the program loads them at start-up, then the
// ones it plays later by name and the per-weapon reload sounds.
const std::vector<SoundSpec>& soundtable();
// The entry for a path (compared exactly), or null.
const SoundSpec* findsound(const std::string& path);

// The levelled 16-bit samples of one entry: peak at spec.peakdb, silent ends.
std::vector<int16_t> synthesise(const SoundSpec& spec);
// The file bytes of one entry (WAV or Ogg Vorbis by the path's extension).
// Empty when the Vorbis encoder refuses (it never does with these settings).
std::vector<uint8_t> makesoundfile(const SoundSpec& spec);
// Encoders, exposed for the tests. encodeogg takes interleaved samples of
// `channels` channels and returns empty bytes when the encoder refuses the
// settings.
std::vector<uint8_t> encodewav(const std::vector<int16_t>& pcm, int rate);
std::vector<uint8_t> encodeogg(const std::vector<int16_t>& pcm, int rate, uint32_t serial, int channels = 1);

// Writes every sound of the table under `rundir`, creating folders as needed.
// Prints a line to stderr for each failure and returns false if any failed.
bool writesounds(const std::string& rundir);

} // namespace fw::gen
