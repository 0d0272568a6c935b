// The synthesiser's building blocks: a seeded random generator, oscillators,
// noise, envelopes, filters whose cutoff may move over time, resonator banks,
// a small room reverb, plucked strings and a formant voice.
//
// Everything works on a Wave of float samples at `soundrate`; times are in
// seconds. A Curve gives a value (a frequency, a gain) for a time, which is
// how sweeps and envelopes are written. Nothing here reads the clock or any
// global state, so the same calls give the same samples on every build.
#pragma once

#include "sounds.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

namespace fw::gen {

class Rng {
  public:
    explicit Rng(uint64_t seed) : state(seed) {}
    uint64_t next();
    float uni();                                // 0 <= x < 1
    float sym() { return uni() * 2.0f - 1.0f; } // -1 <= x < 1
    float range(float a, float b) { return a + (b - a) * uni(); }
    int irange(int a, int b); // a <= x <= b
    float gauss();            // roughly normal, mean 0, deviation 1

  private:
    uint64_t state;
};

// The 64-bit FNV-1a hash of a text (the seed of a table entry).
uint64_t hashtext(const std::string& text);

using Curve = std::function<float(float t)>;

constexpr float pi = 3.14159265358979f;

size_t samplesof(float seconds);
float timeof(size_t index);
float dbgain(float db);

// ---- Curves ----

Curve constant(float v);
// Glides exponentially from `from` to `to` over `secs`, then holds `to`.
Curve expglide(float from, float to, float secs, float delay = 0);
// Glides linearly from `from` to `to` over `secs` after `delay`, then holds.
Curve linglide(float from, float to, float secs, float delay = 0);
// A smooth rise over `attack` then an exponential fall with time constant `tau`.
Curve decay(float attack, float tau, float delay = 0);
// Raised-cosine rise over `attack`, `hold` at 1, raised-cosine fall over `release`.
Curve bell(float attack, float hold, float release, float delay = 0);
// A curve through points (time, value), linear between them, held at the ends.
Curve points(std::initializer_list<std::pair<float, float>> pts);

// ---- Sources ----

enum class Shape { sine, triangle, saw, square };

Wave silence(float secs);
Wave noise(float secs, Rng& rng);
// Noise whose level changes in random steps every `grain` seconds, smoothed:
// crackle, rumble and rustle textures.
Wave lumpynoise(float secs, float grain, Rng& rng);
// An oscillator (band-limited saw and square) following a frequency curve.
Wave osc(float secs, const Curve& freq, Shape shape, float phase = 0);
// Frequency modulation: carrier `freq`, modulator at `ratio` x carrier, index curve.
Wave fm(float secs, const Curve& freq, float ratio, const Curve& index);

// ---- Shaping ----

void shape(Wave& w, const Curve& gain);
void gain(Wave& w, float g);
// Adds `src` x `g` into `dst` starting at time `at`, growing `dst` when needed.
void mix(Wave& dst, const Wave& src, float g = 1.0f, float at = 0.0f);
// Soft saturation; `drive` 1 is gentle, 5 is heavy. Keeps the level of small signals.
void drive(Wave& w, float amount);
// Multiplies by a noise-driven wobble of depth 0..1 at about `rate` Hz (roughness).
void roughen(Wave& w, float depth, float rate, Rng& rng);

// ---- Filters (RBJ biquads; a moving cutoff is re-evaluated every few samples) ----

enum class Band { low, high, band, notch };

void filter(Wave& w, Band kind, const Curve& cutoff, float q = 0.707f);
void filter(Wave& w, Band kind, float cutoff, float q = 0.707f);
// One-pole filters for gentle tilts.
void lowpass1(Wave& w, float cutoff);
void highpass1(Wave& w, float cutoff);

// ---- Resonators ----

struct Mode {
    float freq; // Hz
    float tau;  // seconds for the ring to fall by 1/e
    float amp;
};

// Struck modes: a sum of decaying sines (instant attack).
Wave modes(float secs, const std::vector<Mode>& ms);
// Modes excited by an input signal (a resonator bank); the output is summed.
Wave resonate(const Wave& in, const std::vector<Mode>& ms);
// Inharmonic modes of a small struck metal or glass body around `base` Hz.
std::vector<Mode> metalmodes(float base, float tau, Rng& rng, int count = 6);
// A plucked string (Karplus-Strong) at `freq` with brightness 0..1.
Wave pluck(float secs, float freq, float brightness, Rng& rng);

// ---- Space ----

// A small Schroeder room: adds a tail of length `rt60` mixed at `wet`.
void room(Wave& w, float rt60, float wet, float size = 1.0f);
// A single echo with feedback, low-passed each time round.
void echo(Wave& w, float delay, float feedback, float wet, float damp = 3000.0f);

// ---- Voice ----

// Formant frequencies of a vowel (a male voice).
struct Vowel {
    float f1, f2, f3;
};
namespace vowels {
constexpr Vowel a{730, 1090, 2440}, e{530, 1840, 2480}, i{270, 2290, 3010}, o{570, 840, 2410},
    u{300, 870, 2240}, uh{640, 1190, 2390}, ae{660, 1720, 2410}, er{490, 1350, 1690};
}

// One stretch of a voice: the vowel and pitch glide from the start values to
// the end values. `breath` 0..1 replaces voicing with breath; `hiss` adds a
// sibilant; `amp` from amp0 to amp1.
struct Syllable {
    float dur;
    Vowel v0, v1;
    float pitch0, pitch1;
    float amp0 = 1, amp1 = 1;
    float breath = 0.05f;
    float hiss = 0;
};

// A formant voice through the syllables in order (level changes smoothed).
// `rough` 0..1 adds vocal fry and a growl an octave down.
Wave voice(const std::vector<Syllable>& ss, Rng& rng, float rough = 0, float formantshift = 1.0f);

// ---- Finishing ----

// Removes DC, trims silence at the end, fades both ends so they start and end
// at zero, and scales the peak to `peakdb` dBFS; returns 16-bit samples.
std::vector<int16_t> finish(Wave w, float peakdb);

} // namespace fw::gen
