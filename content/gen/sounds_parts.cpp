// Pieces that many recipes share: mechanical clicks and clacks, thumps,
// sliding friction, blade swishes, scattered grains and interface tones.
#include "sounds_recipes.h"

#include <algorithm>
#include <cmath>

namespace fw::gen {

// Short sound pieces are built here by layering: a source (noise, a gliding sine or struck modes)
// gets a gain envelope and often a filter, then further layers are mixed in at fixed weights.
// Peaks are left wherever the mix puts them. Random values come from the caller's generator, so
// adding, removing or reordering draws changes everything later made from it. The clack contains a
// thud, and the melody turns its note steps into frequencies with the semitone formula, where 12
// steps double the base.
float semitone(float base, float semis) {
    return base * std::pow(2.0f, semis / 12.0f);
}

Wave click(float bright, Rng& rng) {
    Wave out = noise(0.006f, rng);
    shape(out, decay(0.0001f, 0.0007f));
    filter(out, Band::high, 1800.0f + 3500.0f * bright, 0.7f);
    Wave ring = modes(0.05f, metalmodes(2200.0f + 2600.0f * bright, 0.010f, rng, 4));
    mix(out, ring, 0.35f);
    return out;
}

Wave clack(float size, Rng& rng) {
    // Size divides the frequencies below, so the floor rules out division by zero; at 0.2 the
    // noise band already sits at 11000 Hz.
    size = std::max(size, 0.2f);
    Wave out = noise(0.012f * size, rng);
    shape(out, decay(0.0002f, 0.0016f * size));
    filter(out, Band::band, 2200.0f / size, 0.8f);
    mix(out, modes(0.09f * size, metalmodes(950.0f / size, 0.018f * size, rng, 5)), 0.45f);
    mix(out, thud(190.0f / size, 0.010f * size, rng), 0.5f);
    return out;
}

Wave thud(float freq, float tau, Rng& rng) {
    // Seven time constants bring the decay down to about 0.001, so the cut at the end is not
    // heard.
    const float len = tau * 7.0f + 0.01f;
    Wave out = osc(len, expglide(freq * 1.7f, freq, 0.025f), Shape::sine);
    shape(out, decay(0.0012f, tau));
    Wave n = noise(len, rng);
    shape(n, decay(0.0004f, tau * 0.45f));
    filter(n, Band::low, freq * 5.0f, 0.7f);
    mix(out, n, 0.9f);
    return out;
}

Wave slide(float secs, float f0, float f1, Rng& rng) {
    Wave out = lumpynoise(secs, 0.004f, rng);
    filter(out, Band::band, expglide(f0, f1, secs), 1.8f);
    shape(out, bell(secs * 0.15f, secs * 0.55f, secs * 0.3f));
    return out;
}

Wave swish(float secs, float lowhz, float highhz, Rng& rng) {
    Wave out = noise(secs, rng);
    // Copied before filtering, so both bands are cut from the same noise.
    Wave whistle = out;
    // The sweep tops out at 42% of the length, exactly where the envelope below peaks.
    Curve centre = points({{0.0f, lowhz}, {secs * 0.42f, highhz}, {secs, lowhz * 0.7f}});
    filter(out, Band::band, centre, 1.6f);
    filter(
        whistle, Band::band, [&](float t) { return centre(t) * 1.5f; }, 7.0f);
    mix(out, whistle, 0.8f);
    Curve env = bell(secs * 0.42f, 0.0f, secs * 0.58f);
    shape(out, [&](float t) { return std::pow(env(t), 1.6f); });
    return out;
}

Wave grains(float secs, int count, float fmin, float fmax, float graintau, Rng& rng) {
    Wave out = silence(secs + graintau * 8.0f);
    for (int k = 0; k < count; ++k) {
        float u = rng.uni();
        // Squaring puts half of the grains in the first quarter: u = 0.5 lands at 0.25 x secs.
        float at = secs * u * u; // denser at the start, as debris settles
        Wave g = noise(graintau * 8.0f, rng);
        shape(g, decay(0.0002f, graintau));
        // Drawn evenly in pitch rather than in Hz, so both limits must be above zero.
        filter(g, Band::band, std::exp(rng.range(std::log(fmin), std::log(fmax))), 1.4f);
        mix(out, g, rng.range(0.3f, 1.0f) * (1.0f - 0.7f * at / std::max(secs, 1e-3f)), at);
    }
    return out;
}

// Water bubbles: short rising sine chirps at random times.
Wave bubbles(float secs, int count, float fmin, float fmax, Rng& rng) {
    Wave out = silence(secs + 0.06f);
    for (int k = 0; k < count; ++k) {
        float f = rng.range(fmin, fmax), at = rng.range(0.0f, secs);
        Wave b = osc(0.05f, expglide(f, f * 1.8f, 0.03f), Shape::sine);
        shape(b, decay(0.001f, 0.012f));
        mix(out, b, rng.range(0.4f, 1.0f), at);
    }
    return out;
}

Wave blip(float secs, float f0, float f1, Shape sh) {
    Wave out = osc(secs, expglide(f0, f1, secs), sh);
    float a = std::min(0.005f, secs * 0.2f), r = secs * 0.5f;
    shape(out, bell(a, std::max(0.0f, secs - a - r), r));
    return out;
}

Wave melody(const std::vector<Note>& notes, float base, float step, Shape sh, float legato) {
    Wave out;
    float at = 0;
    for (const Note& n : notes) {
        float dur = n.len * step;
        // A step of -99 or lower is a rest: nothing sounds, but time still advances.
        if (n.semis > -99) {
            float sounding = std::max(0.02f, dur * legato);
            float f = semitone(base, n.semis);
            // A touch of vibrato that sets in late keeps long notes alive.
            Wave t = osc(
                sounding + 0.06f,
                [f](float x) {
                    float depth = x > 0.12f ? std::min(1.0f, (x - 0.12f) / 0.1f) : 0.0f;
                    return f * (1.0f + 0.006f * depth * std::sin(2.0f * pi * 5.5f * x));
                },
                sh);
            shape(t, bell(0.006f, std::max(0.0f, sounding - 0.006f), 0.06f));
            mix(out, t, 1.0f, at);
        }
        at += dur;
    }
    // Pads a closing rest or a short last note, so the result lasts at least the sum of the note
    // lengths.
    if (out.size() < samplesof(at)) out.resize(samplesof(at), 0.0f);
    return out;
}

} // namespace fw::gen
