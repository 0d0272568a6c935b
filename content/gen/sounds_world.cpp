// Sounds of the world and the interface: footsteps by floor, bullet hits by
// material and breaking objects, items, the player's tools, interface blips
// and chimes, thunder and the round-end stinger of the zombie mode.
//
// Each take of a footstep or hit is the same recipe with its own seed and
// slightly different pitches, so repeats do not sound mechanical.
#include "sounds_recipes.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace fw::gen {

namespace {

// A bell-like chime: a fundamental with quickly fading overtones.
Wave chime(float f, float tau) {
    // Each mode is given as frequency, decay time and level. The rendered length follows the
    // decay, so a tau of 0.12 gives 0.72 s, long enough for the fundamental to die away. The third
    // partial sits at 3.01 rather than 3 times f, which keeps it slightly off the pure harmonic.
    return modes(tau * 6.0f, {{f, tau, 1.0f}, {f * 2.0f, tau * 0.5f, 0.3f}, {f * 3.01f, tau * 0.25f, 0.12f}});
}

// A hollow wooden knock around `base` Hz.
Wave woodknock(float base, float tau, Rng& rng) {
    Wave burst = noise(0.01f, rng);
    shape(burst, decay(0.0002f, 0.0015f));
    // Scales the whole mode table, which is written for a 180 Hz knock. A base of 220 gives s =
    // 1.222 and moves 420 to about 513 Hz. Only the upper three modes get the 5% jitter, so the
    // lowest stays exactly on base.
    float s = base / 180.0f;
    Wave out = resonate(burst, {{180 * s, tau, 1.0f},
                                {420 * s * rng.range(0.95f, 1.05f), tau * 0.7f, 0.7f},
                                {780 * s * rng.range(0.95f, 1.05f), tau * 0.55f, 0.45f},
                                {1300 * s * rng.range(0.95f, 1.05f), tau * 0.35f, 0.3f}});
    gain(out, 8.0f);
    mix(out, click(0.2f, rng), 0.3f);
    return out;
}

} // namespace

// Heel and tap are built before the floor is looked at, so every floor uses up the same first
// random draws. Adding or removing a draw here changes all the later ones in the take.
Wave footstep(const SoundSpec& spec, Rng& rng) {
    // Integer division drops the last digit, so variants 30 to 39 all select floor 3. The digit
    // itself is not read here; takes differ through what rng delivers.
    const int floor = spec.variant / 10;
    // The heel: a short low knock and the tap of the sole, which is what a
    // small loudspeaker actually plays.
    Wave heel = thud(rng.range(110, 140), 0.014f, rng);
    // Lowered before the tap is mixed in, so the 0.6 applies to the thud alone.
    gain(heel, 0.6f);
    Wave tap = noise(0.05f, rng);
    shape(tap, decay(0.0005f, 0.008f));
    filter(tap, Band::band, rng.range(900, 1400), 1.0f);
    mix(heel, tap, 1.6f);
    // The cases only mix into this quarter second of silence, so even the shortest step begins
    // from a common length.
    Wave out = silence(0.25f);
    switch (floor) {
    case fl_dirt: {
        // Works on heel in place, tap included, so it has to come before the mix. Soft ground
        // swallows the bright part of the sole.
        lowpass1(heel, 600.0f);
        mix(out, heel, 0.8f);
        mix(out, grains(0.07f, 18, 600, 3000, 0.004f, rng), 0.6f, 0.005f);
        Wave soft = noise(0.12f, rng);
        shape(soft, decay(0.003f, 0.03f));
        filter(soft, Band::low, 900.0f, 0.7f);
        mix(out, soft, 0.5f);
        break;
    }
    case fl_snow: {
        // Packed snow squeaks and crunches as it is compressed.
        mix(out, grains(0.12f, 45, 1200, 4500, 0.0025f, rng), 0.8f, 0.01f);
        Wave whump = noise(0.2f, rng);
        filter(whump, Band::low, 300.0f, 0.8f);
        // The envelope comes after the filter, so the filtered noise itself starts and ends on the
        // bell.
        shape(whump, bell(0.02f, 0.03f, 0.1f));
        mix(out, whump, 1.2f);
        lowpass1(heel, 400.0f);
        mix(out, heel, 0.4f);
        break;
    }
    case fl_metal:
        mix(out, heel, 0.7f);
        // A short ring: a long one turns a walk into a bell concert.
        mix(out, modes(0.3f, metalmodes(rng.range(240, 300), 0.07f, rng, 6)), 0.3f);
        mix(out, click(0.4f, rng), 0.3f);
        break;
    case fl_tile:
        mix(out, click(0.6f, rng), 0.8f);
        mix(out, heel, 0.6f);
        // High partials with a decay of only 0.02 s read as a hard tick, where the metal floor
        // rings at 240 to 300 Hz for 0.07 s.
        mix(out, modes(0.1f, metalmodes(rng.range(1800, 2200), 0.02f, rng, 3)), 0.15f);
        break;
    case fl_wood:
        mix(out, woodknock(rng.range(170, 220), 0.05f, rng), 0.7f);
        mix(out, heel, 0.6f);
        break;
    case fl_wade: {
        Wave splash = noise(0.3f, rng);
        // The band slides down from 1800 to 700 Hz in the first 0.15 s, so the splash darkens as
        // it falls back.
        filter(splash, Band::band, expglide(1800, 700, 0.15f), 1.2f);
        shape(splash, bell(0.02f, 0.03f, 0.15f));
        mix(out, splash, 0.9f);
        Wave slosh = noise(0.3f, rng);
        filter(slosh, Band::low, 300.0f, 0.9f);
        shape(slosh, bell(0.04f, 0.05f, 0.15f));
        mix(out, slosh, 1.2f);
        mix(out, bubbles(0.12f, 4, 400, 700, rng), 0.3f, 0.02f);
        break;
    }
    // Also catches any floor value without a case of its own, so an unknown floor still makes a
    // sound.
    default: // an ordinary hard floor: the heel, then the sole scuffs
        mix(out, heel, 1.0f);
        mix(out, slide(0.06f, 1800, 1200, rng), 0.35f, 0.015f);
        mix(out, click(0.1f, rng), 0.15f);
        break;
    }
    return out;
}

Wave material(const SoundSpec& spec, Rng& rng) {
    // Same packing as in footstep(): tens choose the material, and the last digit has no effect
    // here.
    const int mat = spec.variant / 10;
    Wave out;
    switch (mat) {
    case mat_flesh: {
        out = thud(rng.range(90, 115), 0.03f, rng);
        Wave squelch = noise(0.15f, rng);
        // Only the start of the glide is random; each hit closes down to 350 Hz within 0.08 s,
        // which gives the wet sound.
        filter(squelch, Band::band, expglide(rng.range(1000, 1400), 350, 0.08f), 3.0f);
        shape(squelch, decay(0.002f, 0.03f));
        mix(out, squelch, 1.5f);
        mix(out, grains(0.05f, 6, 300, 1200, 0.005f, rng), 0.3f, 0.01f);
        break;
    }
    case mat_glass:
        out = click(1.0f, rng);
        // Halves the click before the ring and the grains join, so their levels are not touched.
        gain(out, 0.5f);
        mix(out, modes(0.5f, metalmodes(rng.range(2500, 3500), 0.12f, rng, 6)), 0.6f);
        mix(out, grains(0.06f, 8, 4000, 9000, 0.002f, rng), 0.3f, 0.005f);
        break;
    case mat_metal:
        out = click(0.8f, rng);
        mix(out, modes(0.7f, metalmodes(rng.range(900, 1500), 0.18f, rng, 7)), 0.6f);
        mix(out, thud(200.0f, 0.01f, rng), 0.3f);
        break;
    case mat_stone: {
        out = noise(0.03f, rng);
        shape(out, decay(0.0002f, 0.004f));
        filter(out, Band::high, 1200.0f, 0.7f);
        mix(out, grains(0.12f, 25, 1000, 5000, 0.003f, rng), 0.5f, 0.003f); // grit falling away
        mix(out, thud(160.0f, 0.012f, rng), 0.5f);
        break;
    }
    default: // wood
        out = woodknock(rng.range(160, 210), 0.035f, rng);
        mix(out, grains(0.04f, 5, 1500, 4000, 0.003f, rng), 0.2f, 0.004f);
        break;
    }
    return out;
}

Wave burst(const SoundSpec& spec, Rng& rng) {
    Wave out;
    // Zero is glass; every other variant takes the wood branch.
    if (spec.variant == 0) { // glass shattering
        out = noise(0.2f, rng);
        shape(out, decay(0.0005f, 0.04f));
        filter(out, Band::high, 2500.0f, 0.7f);
        for (int k = 0; k < 60; ++k) {
            // The power crowds the shards towards the start: a draw of 0.5 lands at 0.6 * 0.354 =
            // 0.21 s instead of 0.3 s.
            float at = 0.6f * std::pow(rng.uni(), 1.5f);
            Wave tink = modes(0.2f, metalmodes(rng.range(2500, 6000), 0.04f, rng, 3));
            // Later shards are quieter: at 0.21 s the random level is multiplied by 0.79.
            mix(out, tink, rng.range(0.1f, 0.4f) * (1.0f - at), at);
        }
        mix(out, grains(0.5f, 40, 3000, 9000, 0.002f, rng), 0.4f);
    } else { // wood splintering, pieces landing
        out = noise(0.05f, rng);
        shape(out, decay(0.0003f, 0.006f));
        filter(out, Band::high, 600.0f, 0.7f);
        gain(out, 1.2f);
        mix(out, thud(120.0f, 0.04f, rng), 1.0f);
        mix(out, grains(0.4f, 40, 800, 4000, 0.004f, rng), 0.6f, 0.005f);
        // Uneven gaps keep the three landings from sounding like a rhythm. Their levels fall as
        // 0.5, 0.25 and 0.17.
        const float at[] = {0.15f, 0.3f, 0.42f};
        for (int k = 0; k < 3; ++k)
            mix(out, woodknock(rng.range(150, 260), 0.03f, rng), 0.5f / float(k + 1), at[k]);
    }
    return out;
}

Wave uisound(const SoundSpec& spec, Rng& rng) {
    Wave out;
    switch (spec.variant) {
    case ui_deny:
        // The second blip starts at 0.09 s and the first lasts 0.06 s, so a gap of 0.03 s
        // separates them. The filter below runs once over both and takes the edge off the square
        // wave.
        for (int k = 0; k < 2; ++k) mix(out, blip(0.06f, 220, 200, Shape::square), 1.0f, 0.09f * float(k));
        filter(out, Band::low, 1800.0f, 0.7f);
        break;
    case ui_hudon:
        out = blip(0.08f, 700, 1300, Shape::triangle);
        mix(out, click(0.8f, rng), 0.15f);
        break;
    case ui_hudoff:
        // The glide of the switch-on sound run backwards, rising for on and falling for off.
        out = blip(0.08f, 1300, 700, Shape::triangle);
        break;
    case ui_move:
        out = blip(0.025f, 2200, 2200, Shape::sine);
        mix(out, click(0.8f, rng), 0.2f);
        break;
    case ui_select:
        out = blip(0.04f, 1200, 1200, Shape::triangle);
        // Enters 5 ms before the first blip ends, so the two join without a hole.
        mix(out, blip(0.06f, 1800, 1800, Shape::triangle), 1.0f, 0.035f);
        break;
    default: // vote: two chimes, a fourth apart
        out = chime(659.3f, 0.12f);
        mix(out, chime(880.0f, 0.15f), 1.0f, 0.12f);
        break;
    }
    return out;
}

Wave itemsound(const SoundSpec& spec, Rng& rng) {
    Wave out;
    switch (spec.variant) {
    case it_ammo: // a box of rounds: rattle and thump
        out = grains(0.15f, 12, 2500, 7000, 0.004f, rng);
        gain(out, 0.6f);
        mix(out, clack(0.7f, rng), 0.6f);
        mix(out, thud(180.0f, 0.02f, rng), 0.6f);
        break;
    case it_drop:
        out = thud(130.0f, 0.035f, rng);
        mix(out, clack(1.0f, rng), 0.4f, 0.005f);
        mix(out, clack(0.8f, rng), 0.2f, 0.09f);
        break;
    case it_kevlar: {
        out = lumpynoise(0.25f, 0.008f, rng);
        filter(out, Band::band, 2500.0f, 0.8f);
        shape(out, bell(0.03f, 0.12f, 0.1f));
        gain(out, 0.6f);
        Wave rip = noise(0.18f, rng);
        // Multiplies the noise by a pulse between 0 and 1, like teeth passing. As f itself grows
        // with t, the phase is 90t + 300t², so the actual rate is 90 + 600t and climbs from 90 to
        // 198 per second over the 0.18 s.
        shape(rip, [](float t) {
            float f = 90.0f + 300.0f * t;
            return 0.5f + 0.5f * std::sin(2.0f * pi * f * t);
        });
        filter(rip, Band::band, 3000.0f, 0.7f);
        shape(rip, bell(0.01f, 0.12f, 0.05f));
        // The rip begins while the rustle is fading and ends at 0.38 s, just ahead of the closing
        // click at 0.4 s.
        mix(out, rip, 0.9f, 0.2f);
        mix(out, click(0.3f, rng), 0.4f, 0.4f);
        break;
    }
    default: // pickup: a weapon taken up and shouldered
        out = clack(0.9f, rng);
        mix(out, slide(0.06f, 1200, 1700, rng), 0.4f, 0.03f);
        mix(out, clack(0.8f, rng), 0.7f, 0.1f);
        break;
    }
    return out;
}

Wave sprayer(const SoundSpec&, Rng& rng) {
    Wave out = clack(0.3f, rng);
    mix(out, clack(0.3f, rng), 0.8f, 0.07f);
    Wave hiss = noise(0.5f, rng);
    filter(hiss, Band::band, 6000.0f, 0.6f);
    shape(hiss, bell(0.02f, 0.35f, 0.1f));
    mix(out, hiss, 0.7f, 0.15f);
    return out;
}

Wave spawn(const SoundSpec&, Rng& rng) {
    Wave out;
    const float notes[] = {0, 4, 7, 12};
    // The notes are semitones above 523.25 Hz, a major chord topped by its octave at 1046.5 Hz.
    // They start 0.06 s apart and ring over each other.
    for (int k = 0; k < 4; ++k) mix(out, chime(semitone(523.25f, notes[k]), 0.15f), 0.6f, 0.06f * float(k));
    Wave air = noise(0.4f, rng);
    filter(air, Band::band, expglide(500, 4000, 0.3f), 2.0f);
    shape(air, bell(0.15f, 0.05f, 0.2f));
    mix(out, air, 0.5f);
    // Applied last so that chimes and air share one space.
    room(out, 0.8f, 0.3f, 1.0f);
    return out;
}

Wave build(const SoundSpec&, Rng& rng) {
    Wave out;
    for (int k = 0; k < 2; ++k) {
        mix(out, thud(150.0f, 0.03f, rng), 0.8f, 0.2f * float(k));
        mix(out, clack(1.2f, rng), 0.8f, 0.2f * float(k));
    }
    // The ring falls on the next beat after the blows at 0 and 0.2 s.
    mix(out, modes(0.8f, metalmodes(500.0f, 0.2f, rng, 6)), 0.4f, 0.4f);
    return out;
}

Wave dominate(const SoundSpec&, Rng&) {
    // Pairs of semitone and length in steps of 0.11 s. The third note therefore starts after two
    // steps, at 0.22 s, and the chime below is placed there too; changing the step means moving
    // the chime.
    Wave out = melody({{0, 1}, {4, 1}, {7, 2.5f}}, 523.25f, 0.11f, Shape::triangle, 0.9f);
    Wave bright = melody({{0, 1}, {4, 1}, {7, 2.5f}}, 523.25f, 0.11f, Shape::square, 0.9f);
    filter(bright, Band::low, 3000.0f, 0.7f);
    mix(out, bright, 0.25f);
    mix(out, chime(1046.5f, 0.2f), 0.4f, 0.22f);
    room(out, 0.6f, 0.25f, 1.0f);
    return out;
}

Wave repair(const SoundSpec&, Rng& rng) {
    Wave out;
    for (int k = 0; k < 8; ++k) {
        mix(out, click(0.5f, rng), 0.5f, 0.03f * float(k));
        mix(out, clack(0.3f, rng), 0.3f, 0.03f * float(k));
    }
    // The last of the eight ticks falls at 0.21 s, so the ring follows after a short pause.
    mix(out, modes(0.5f, metalmodes(800.0f, 0.12f, rng, 5)), 0.4f, 0.28f);
    return out;
}

Wave flashlight(const SoundSpec&, Rng& rng) {
    Wave out = click(0.5f, rng);
    mix(out, clack(0.3f, rng), 0.6f, 0.006f);
    return out;
}

Wave mystery(const SoundSpec&, Rng& rng) {
    const float len = 3.0f;
    Wave out;
    const float chord[] = {110.0f, 130.81f, 155.56f, 233.08f};
    for (float f : chord) {
        // Two slightly detuned copies of each note beat against each other: for 110 Hz they are
        // 109.67 and 110.44 Hz, a slow swell of about 0.8 per second, faster for the higher notes.
        mix(out, osc(len, constant(f * 0.997f), Shape::saw), 0.3f);
        mix(out, osc(len, constant(f * 1.004f), Shape::triangle), 0.4f);
    }
    // Sweeps the chord only. The 55 Hz sine and the shimmer are mixed in afterwards and keep their
    // full tone.
    filter(out, Band::low, points({{0.0f, 300.0f}, {1.2f, 1500.0f}, {len, 400.0f}}), 1.2f);
    mix(out, osc(len, constant(55.0f), Shape::sine), 0.6f);
    Wave shimmer = osc(
        len, [](float t) { return 1244.5f * (1.0f + 0.01f * std::sin(2.0f * pi * 4.0f * t)); }, Shape::sine);
    shape(shimmer, bell(1.0f, 0.5f, 1.0f, 0.4f));
    mix(out, shimmer, 0.1f);
    roughen(out, 0.15f, 3.0f, rng);
    // The three times add up to len, so the fade fills the whole sound. It comes before room(),
    // which leaves the reverberation outside the fade.
    shape(out, bell(0.8f, 1.0f, 1.2f));
    room(out, 2.0f, 0.4f, 1.5f);
    return out;
}

Wave thunder(const SoundSpec&, Rng& rng) {
    const float len = 4.5f;
    Wave out = noise(0.3f, rng);
    shape(out, decay(0.002f, 0.05f));
    filter(out, Band::high, 800.0f, 0.7f);
    mix(out, grains(0.4f, 30, 1000, 5000, 0.005f, rng), 0.5f);
    Wave rumble = lumpynoise(len, 0.06f, rng);
    filter(rumble, Band::low, 180.0f, 1.0f);
    shape(rumble, points({{0.0f, 0.0f}, {0.1f, 1.0f}, {0.8f, 0.8f}, {2.5f, 0.45f}, {len, 0.0f}}));
    // A low-pass at 180 Hz leaves little of the noise's level, hence a gain far above 1; the
    // deeper layer below needs still more.
    mix(out, rumble, 3.0f);
    Wave deep = lumpynoise(len, 0.15f, rng);
    filter(deep, Band::low, 90.0f, 1.0f);
    // Peaks at 0.3 s, after the rumble's 0.1 s, so the weight arrives behind the crack. Both
    // curves reach zero at len, which avoids a cut at the end.
    shape(deep, points({{0.0f, 0.0f}, {0.3f, 1.0f}, {3.0f, 0.5f}, {len, 0.0f}}));
    mix(out, deep, 4.0f);
    room(out, 1.5f, 0.3f, 2.0f);
    return out;
}

// Steady beds that loop under a map: nothing in them starts or stops, so the
// seam of a loop is lost in the texture.
Wave ambience(const SoundSpec& spec, Rng& rng) {
    // The slow modulations below run at 0.5 and 0.25 Hz and so complete whole cycles in 4 s,
    // ending at the phase they began with. Another length should be a multiple of 4 s, or the
    // swell jumps at the seam.
    const float len = 4.0f;
    Wave out;
    switch (spec.variant) {
    case amb_machine: {
        // Mains hum with its harmonics, a motor's whine and a rattle.
        for (const auto& [f, g] : {std::pair{50.0f, 0.8f}, {100.0f, 0.5f}, {150.0f, 0.25f}, {200.0f, 0.15f}})
            mix(out, osc(len, constant(f), Shape::sine), g);
        Wave whine = osc(
            len, [](float t) { return 620.0f * (1.0f + 0.004f * std::sin(2.0f * pi * 0.5f * t)); },
            Shape::sine);
        mix(out, whine, 0.06f);
        Wave rattle = lumpynoise(len, 0.02f, rng);
        filter(rattle, Band::band, 900.0f, 2.0f);
        mix(out, rattle, 0.3f);
        break;
    }
    case amb_water: {
        // Small waves against a quay: swelling noise and a few bubbles.
        out = noise(len, rng);
        filter(out, Band::low, 700.0f, 0.8f);
        // Swings between 0.1 and 1.0 every 2 s, so the water never falls silent. The bubbles are
        // added afterwards and do not swell with it.
        shape(out, [](float t) { return 0.55f + 0.45f * std::sin(2.0f * pi * 0.5f * t); });
        mix(out, bubbles(len, 10, 300, 900, rng), 0.25f);
        break;
    }
    default: {
        // Wind in a canyon: noise through a slowly wandering band.
        out = noise(len, rng);
        filter(
            out, Band::band, [](float t) { return 420.0f + 160.0f * std::sin(2.0f * pi * 0.25f * t); }, 1.5f);
        // The gusts bypass the wandering band, which moves between 260 and 580 Hz, and put a
        // steady low body beneath it.
        Wave gust = lumpynoise(len, 0.4f, rng);
        filter(gust, Band::low, 250.0f, 0.7f);
        mix(out, gust, 0.8f);
        break;
    }
    }
    return out;
}

} // namespace fw::gen
