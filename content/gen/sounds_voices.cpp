// Voices and creatures, the radio motifs and the splash stinger.
//
// People are wordless: a formant voice (a buzzing source shaped by three
// vowel resonances, see voice()) gives grunts, groans and short calls whose
// pitch and vowel move like speech. Zombies use the same voice, lower, with
// vocal fry and a growl an octave down. Radio messages are short melodic
// motifs, one per message, played through a narrow radio band between two
// bursts of squelch, so each message can be learnt by ear.
#include "sounds_recipes.h"

#include <algorithm>
#include <cmath>

namespace fw::gen {

namespace {

using namespace vowels;

// A body falling to the floor, with the clatter of gear.
Wave bodyfall(Rng& rng) {
    // The clatter starts 10 ms after the main thud and a lighter, higher thud lands at 90 ms, so
    // the body settles in two stages. Callers give the moment of the first impact as the offset of
    // the whole wave: death() uses 0.45 or 0.55 s, zombie() 0.9 s.
    Wave out = thud(70.0f, 0.05f, rng);
    mix(out, clack(1.5f, rng), 0.3f, 0.01f);
    mix(out, thud(95.0f, 0.03f, rng), 0.5f, 0.09f);
    return out;
}

// A consonant gap: breath only, quiet.
Syllable gap(float dur, Vowel v, float pitch, float hiss = 0) {
    // Both vowels and both pitches are equal, so nothing glides during the gap, and the level
    // holds at 0.08 where voiced syllables reach 1.0. Passing the vowel of a neighbouring
    // syllable, as hostage() does, keeps the mouth shape steady across the break.
    return {dur, v, v, pitch, pitch, 0.08f, 0.08f, 1.0f, hiss};
}

// A motif carries no number or name of its own: its place in the table is the message number that
// radio() takes from the variant. Inserting an entry in the middle therefore shifts the tune of
// each later message.
struct Motif {
    std::vector<Note> notes;
};

// The radio motifs by message number (the order of radionames).
const Motif radiomotifs[35] = {
    {{{0, 1}, {7, 2}}},                                   // affirm
    {{{0, 1}, {0, 1}, {5, 1}, {3, 2}}},                   // backup
    {{{12, 1}, {7, 1}, {0, 2}}},                          // blow
    {{{0, 1}, {4, 1}, {7, 1}, {12, 3}}},                  // bombdef
    {{{0, 1}, {6, 1}, {0, 1}, {6, 1}, {0, 2}}},           // bombpl
    {{{7, 1}, {12, 2}}},                                  // clear
    {{{0, 1}, {3, 1}, {0, 2}}},                           // coverme
    {{{0, 1}, {4, 1}, {7, 1}, {12, 2}, {7, 1}, {12, 4}}}, // ctwin
    {{{12, 1}, {7, 2}}},                                  // enemydown
    {{{0, 1}, {12, 1}, {0, 1}, {12, 2}}},                 // enemys
    {{{7, 1}, {5, 1}, {3, 1}, {0, 2}}},                   // fallback
    {{{0, 1}, {0, 1}, {0, 1}, {7, 3}}},                   // fireassis
    {{{12, 1}, {9, 1}, {5, 1}, {0, 1}, {-5, 2}}},         // fireinhole
    {{{0, 1}, {2, 1}, {4, 1}, {5, 2}}},                   // followme
    {{{0, 1}, {5, 1}, {7, 1}, {5, 2}}},                   // getinpos
    {{{0, 0.7f}, {12, 1.5f}}},                            // go
    {{{5, 2}, {1, 1}, {0, 3}}},                           // hosdown
    {{{7, 1}, {5, 1}, {7, 2}}},                           // inpos
    {{{0, 1}, {4, 1}, {7, 2}}},                           // letsgo
    {{{0, 1}, {0, 1}, {7, 1}, {7, 1}, {12, 2}}},          // locknload
    {{{0, 2}, {-1, 1}, {-5, 3}}},                         // matedown
    {{{0, 1}, {5, 1}, {9, 2}}},                           // moveout
    {{{7, 2}, {0, 2}}},                                   // negative
    {{{4, 1}, {4, 1}, {0, 2}}},                           // position
    {{{7, 1}, {0, 1}, {7, 1}, {0, 2}}},                   // regroup
    {{{0, 1}, {4, 1}, {9, 2}}},                           // reportin
    {{{9, 1}, {4, 1}, {0, 2}}},                           // reportingin
    {{{0, 1}, {4, 1}, {7, 1}, {11, 1}, {12, 3}}},         // rescued
    {{{4, 1}, {4, 1}, {7, 2}}},                           // roger
    {{{0, 2}, {5, 2}, {0, 3}}},                           // rounddraw
    {{{0, 1}, {3, 1}, {5, 1}, {3, 1}, {0, 2}}},           // sticktog
    {{{0, 1}, {5, 1}, {10, 1}, {12, 2}}},                 // stormfront
    {{{0, 1}, {7, 1}, {12, 2}}},                          // takepoint
    {{{0, 1}, {3, 1}, {7, 1}, {10, 2}, {7, 1}, {12, 4}}}, // terwin
    {{{12, 1}, {0, 1}, {12, 1}, {0, 2}}},                 // vip
};

// A burst of radio squelch.
Wave squelch(float secs, Rng& rng) {
    // The three times given to bell() add up to `secs`, so the burst fades out just as the noise
    // ends: for 0.05 s they are 0.004, 0.025 and 0.021. A length of 0.008 s or less would leave no
    // time for the last part.
    Wave out = noise(secs, rng);
    filter(out, Band::band, 2500.0f, 0.7f);
    shape(out, bell(0.004f, secs * 0.5f, secs * 0.5f - 0.004f));
    return out;
}

} // namespace

// Has to stay in step with radiomotifs, entry for entry. With the size fixed at 35, an extra name
// fails to compile, but a dropped one compiles and leaves a null pointer at the end. radio() also
// knows two entries by number, 7 (ctwin) and 33 (terwin), so moving those means changing it too.
const char* const radionames[35] = {
    "affirm",   "backup",    "blow",     "bombdef",    "bombpl",    "clear",       "coverme",
    "ctwin",    "enemydown", "enemys",   "fallback",   "fireassis", "fireinhole",  "followme",
    "getinpos", "go",        "hosdown",  "inpos",      "letsgo",    "locknload",   "matedown",
    "moveout",  "negative",  "position", "regroup",    "reportin",  "reportingin", "rescued",
    "roger",    "rounddraw", "sticktog", "stormfront", "takepoint", "terwin",      "vip"};

// Variants 2 and 3 have their own cries and any other number gets the "uh". The cry is built first
// and the blow is mixed in at time zero, so both start together.
Wave pain(const SoundSpec& spec, Rng& rng) {
    // One factor scales each pitch of the cry, which moves it up or down by at most 8 % without
    // changing its melody. At 1.08 the "uh" runs 162, 178.2, 129.6 Hz instead of 150, 165, 120.
    const float p = rng.range(0.92f, 1.08f);
    Wave out;
    switch (spec.variant) {
    case 2: // "agh"
        out = voice({gap(0.03f, a, 170 * p),
                     {0.13f, a, a, 175 * p, 135 * p, 1.0f, 0.6f, 0.1f},
                     {0.08f, a, uh, 135 * p, 120 * p, 0.6f, 0.0f, 0.4f}},
                    rng);
        break;
    case 3: // "oof"
        out = voice({{0.04f, o, o, 140 * p, 150 * p, 0.0f, 1.0f},
                     {0.12f, o, u, 150 * p, 110 * p, 1.0f, 0.5f},
                     {0.06f, u, u, 110 * p, 100 * p, 0.4f, 0.0f, 0.9f, 0.3f}},
                    rng);
        break;
    default: // "uh"
        out = voice({{0.05f, uh, uh, 150 * p, 165 * p, 0.0f, 1.0f, 0.2f},
                     {0.12f, uh, a, 165 * p, 120 * p, 1.0f, 0.0f}},
                    rng);
        break;
    }
    // Not scaled by `p`: the impact keeps its 110 Hz while the voice above it varies.
    mix(out, thud(110.0f, 0.025f, rng), 0.5f);
    return out;
}

Wave death(const SoundSpec& spec, Rng& rng) {
    Wave out;
    // Seconds until the body lands. It is matched to the length of the cry, so a change to the
    // syllables needs a new value: the default cry lasts 0.04 + 0.22 + 0.33 = 0.59 s and the fall
    // at 0.55 s catches its last breath. The gasp lasts only 0.48 s and so lowers this to 0.45.
    float fall = 0.55f;
    switch (spec.variant) {
    case 2: // a long "uuoohh"
        out =
            voice({{0.08f, u, u, 150, 160, 0.0f, 1.0f}, {0.45f, u, o, 160, 95, 1.0f, 0.0f, 0.1f}}, rng, 0.2f);
        break;
    case 3: // a gasp and a groan
        out = voice({gap(0.08f, a, 150),
                     {0.05f, er, er, 140, 140, 0.2f, 1.0f},
                     {0.35f, er, uh, 140, 85, 1.0f, 0.0f, 0.15f}},
                    rng, 0.15f);
        fall = 0.45f;
        break;
    default: // "aargh"
        out = voice({{0.04f, a, a, 180, 190, 0.0f, 1.0f},
                     {0.22f, a, a, 190, 150, 1.0f, 0.9f},
                     {0.33f, a, o, 150, 80, 0.9f, 0.0f, 0.2f}},
                    rng, 0.1f);
        break;
    }
    mix(out, bodyfall(rng), 0.4f, fall);
    return out;
}

Wave dieabyss(const SoundSpec&, Rng& rng) {
    // A cry falling away into the deep: it drops in pitch, darkens and fades.
    const float len = 1.6f;
    // The syllables add up to 1.6 s, the same as `len`, so the voice, the closing filter and the
    // wind all end together. Each syllable also starts at the pitch and level where the one before
    // stopped, which keeps the cry in one piece.
    Wave out = voice({{0.06f, a, a, 300, 320, 0.0f, 1.0f},
                      {0.3f, a, a, 320, 300, 1.0f, 0.9f},
                      {1.24f, a, o, 300, 170, 0.9f, 0.0f, 0.1f}},
                     rng);
    // Applied before the wind is mixed in, so only the voice darkens. The wind moves the other
    // way, its band rising from 500 to 900 Hz while the cry sinks.
    filter(out, Band::low, expglide(6000, 700, len), 0.7f);
    Wave wind = lumpynoise(len, 0.1f, rng);
    filter(wind, Band::band, expglide(500, 900, len), 0.8f);
    shape(wind, bell(0.3f, 0.6f, 0.7f));
    mix(out, wind, 0.25f);
    return out;
}

Wave dietoxic(const SoundSpec&, Rng& rng) {
    Wave out;
    for (int k = 0; k < 3; ++k) {
        // Each cough lasts 0.09 s and they start 0.13 s apart, which leaves 40 ms of silence
        // between them. Their gains fall 1.0, 0.8, 0.6, as if breath were running out.
        Wave cough = voice(
            {{0.02f, a, a, 200, 200, 0.0f, 1.0f, 0.7f}, {0.07f, a, uh, 200, 170, 1.0f, 0.0f, 0.8f}}, rng);
        mix(out, cough, 1.0f - 0.2f * float(k), 0.13f * float(k));
    }
    Wave gurgle =
        voice({{0.1f, o, o, 95, 90, 0.0f, 0.8f, 0.2f}, {0.5f, o, u, 90, 70, 0.8f, 0.0f, 0.3f}}, rng, 0.8f);
    // The third cough ends at 0.26 + 0.09 = 0.35 s, so the gurgle follows it after a short catch.
    // Bubbles and hiss overlap the gurgle, and the hiss, starting at 0.3 s and 0.8 s long, carries
    // on to 1.1 s.
    mix(out, gurgle, 0.9f, 0.38f);
    mix(out, bubbles(0.6f, 20, 200, 600, rng), 0.25f, 0.4f);
    Wave hiss = noise(0.8f, rng);
    filter(hiss, Band::band, 5000.0f, 0.8f);
    shape(hiss, bell(0.2f, 0.2f, 0.4f));
    mix(out, hiss, 0.08f, 0.3f);
    return out;
}

Wave zombie(const SoundSpec& spec, Rng& rng) {
    // Handed to each voice() call below, so moans, snarls and death cries seem to come from the
    // same throat. A new zombie sound should pass it as well.
    const float shift = 0.85f;
    Wave out;
    switch (spec.variant) {
    case zm_die:
        out = voice({{0.1f, uh, o, 80, 85, 0.0f, 1.0f, 0.1f}, {0.9f, o, u, 85, 48, 1.0f, 0.0f, 0.2f}}, rng,
                    0.9f, shift);
        mix(out, bubbles(0.5f, 12, 150, 400, rng), 0.2f, 0.4f);
        // The voice lasts 1.0 s, so the body drops during its final tenth of a second.
        mix(out, bodyfall(rng), 0.4f, 0.9f);
        break;
    case zm_radio: // a moan
        out = voice({{0.15f, uh, uh, 90, 100, 0.0f, 1.0f, 0.1f},
                     {0.4f, uh, o, 100, 110, 1.0f, 1.0f, 0.1f},
                     {0.4f, o, a, 110, 78, 1.0f, 0.0f, 0.15f}},
                    rng, 0.7f, shift);
        break;
    case zm_hit:
        out = voice({{0.03f, a, a, 100, 105, 0.0f, 1.0f, 0.2f}, {0.17f, a, uh, 105, 80, 1.0f, 0.0f, 0.3f}},
                    rng, 0.8f, shift);
        mix(out, thud(100.0f, 0.025f, rng), 0.5f);
        break;
    case zm_spray: {
        // The spit itself: a resonant band of noise sliding down from 1200 to 300 Hz. The growl
        // comes in 30 ms later, once the front of the burst has passed, and the fainter hiss
        // spreads over both.
        out = noise(0.15f, rng);
        filter(out, Band::band, expglide(1200, 300, 0.1f), 3.0f);
        shape(out, decay(0.002f, 0.04f));
        Wave growl =
            voice({{0.05f, uh, uh, 90, 95, 0.0f, 1.0f, 0.3f}, {0.18f, uh, o, 95, 75, 1.0f, 0.0f, 0.4f}}, rng,
                  0.9f, shift);
        mix(out, growl, 0.7f, 0.03f);
        Wave hiss = noise(0.3f, rng);
        filter(hiss, Band::high, 3500.0f, 0.7f);
        shape(hiss, bell(0.02f, 0.1f, 0.15f));
        mix(out, hiss, 0.15f, 0.02f);
        break;
    }
    default: { // attacks: snarls of different vowels and lengths
        // Clamped because it indexes the two four-entry vowel tables. Any variant without a case
        // of its own also ends up here, and one below zm_attack1 becomes take 0.
        const int take = std::clamp(spec.variant - zm_attack1, 0, 3);
        const Vowel v0[] = {a, ae, uh, a}, v1[] = {uh, a, o, ae};
        const float len = 0.3f + 0.05f * float(take);
        const float p = 105.0f + 8.0f * float(take);
        // Take 2, for example, goes from "uh" to "o" over 0.4 s with `p` = 121: the pitch jumps
        // from 108.9 to 121 Hz in the first 40 ms, then sags to 96.8.
        out = voice({{0.04f, v0[take], v0[take], p * 0.9f, p, 0.0f, 1.0f, 0.3f, 0.1f},
                     {len, v0[take], v1[take], p, p * 0.8f, 1.0f, 0.0f, 0.35f, 0.15f}},
                    rng, 1.0f, shift);
        break;
    }
    }
    return out;
}

// The pitch factor comes from the variant and not from the generator, so each call keeps its own
// register: variants 1 and 4 get 1.05, 2 and 5 get 1.10, and 3 stays at 1.0. Variants outside 2 to
// 5 use the "okay" call.
Wave hostage(const SoundSpec& spec, Rng& rng) {
    // Short calls with the rhythm and melody of speech ("okay", "let's go",
    // "help", "thank you", "hurry"), wordless.
    const float p = 1.0f + 0.05f * float(spec.variant % 3);
    switch (spec.variant) {
    case 2:
        // The gap between the two words is the only one given hiss, and that stands in for the "s"
        // of "let's".
        return voice({{0.03f, e, e, 160 * p, 165 * p, 0.0f, 1.0f},
                      {0.1f, e, e, 165 * p, 160 * p, 1.0f, 0.8f},
                      gap(0.07f, e, 160 * p, 0.9f),
                      {0.03f, o, o, 150 * p, 155 * p, 0.3f, 1.0f},
                      {0.2f, o, u, 155 * p, 120 * p, 1.0f, 0.0f}},
                     rng);
    case 3:
        // The opening breath acts as the "h", and the last syllable, closing to silence within 60
        // ms, as the "lp".
        return voice({gap(0.05f, e, 200 * p),
                      {0.15f, e, e, 200 * p, 190 * p, 0.8f, 1.0f},
                      {0.06f, e, uh, 190 * p, 180 * p, 1.0f, 0.0f, 0.3f}},
                     rng);
    case 4:
        // The 30 ms slide from "i" to "u" makes the "y" of "you"; as a longer syllable it would be
        // heard as a vowel of its own.
        return voice({{0.03f, ae, ae, 165 * p, 170 * p, 0.0f, 1.0f, 0.3f},
                      {0.14f, ae, ae, 170 * p, 160 * p, 1.0f, 0.9f},
                      gap(0.05f, ae, 160 * p),
                      {0.03f, i, u, 165 * p, 160 * p, 0.3f, 1.0f},
                      {0.2f, u, u, 160 * p, 130 * p, 1.0f, 0.0f}},
                     rng);
    case 5:
        return voice({gap(0.05f, er, 180 * p),
                      {0.15f, er, er, 180 * p, 185 * p, 0.8f, 1.0f},
                      {0.12f, er, i, 185 * p, 165 * p, 1.0f, 0.0f}},
                     rng);
    default:
        return voice({{0.03f, o, o, 150 * p, 155 * p, 0.0f, 1.0f},
                      {0.1f, o, o, 155 * p, 160 * p, 1.0f, 0.9f},
                      gap(0.04f, o, 160 * p),
                      {0.03f, e, e, 170 * p, 170 * p, 0.3f, 1.0f},
                      {0.2f, e, i, 170 * p, 140 * p, 1.0f, 0.0f}},
                     rng);
    }
}

Wave creature(const SoundSpec& spec, Rng& rng) {
    Wave out;
    switch (spec.variant) {
    case cr_snarkattack:
        for (int k = 0; k < 3; ++k) {
            // The chirps are 0.07 s long and start 0.075 s apart, so 5 ms of silence keeps them
            // separate and the whole attack takes 0.22 s.
            Wave chirp = fm(0.07f, expglide(2000, 3800, 0.05f), 1.5f, constant(2.0f));
            shape(chirp, bell(0.005f, 0.03f, 0.035f));
            mix(out, chirp, 1.0f, 0.075f * float(k));
        }
        break;
    case cr_snarkdie:
        out = fm(0.4f, expglide(3500, 900, 0.35f), 1.5f, constant(1.5f));
        roughen(out, 0.5f, 30.0f, rng);
        shape(out, bell(0.01f, 0.2f, 0.19f));
        // Lands 20 ms before the 0.4 s squeal ends, so there is no hole between the cry and the
        // drop.
        mix(out, thud(200.0f, 0.02f, rng), 0.7f, 0.38f);
        break;
    case cr_headcrabattack: {
        out = noise(0.4f, rng);
        filter(out, Band::band, expglide(600, 1400, 0.3f), 5.0f);
        Wave saw = osc(0.4f, expglide(300, 600, 0.3f), Shape::saw);
        filter(saw, Band::low, 3000.0f, 0.7f);
        mix(out, saw, 0.35f);
        roughen(out, 0.6f, 40.0f, rng);
        // Shaping comes after the saw is mixed in and the sum roughened, so noise and tone swell
        // and die as one sound.
        shape(out, bell(0.02f, 0.2f, 0.18f));
        break;
    }
    case cr_headcrabdie:
        out = fm(0.5f, expglide(1400, 300, 0.5f), 1.01f, constant(2.5f));
        roughen(out, 0.5f, 25.0f, rng);
        shape(out, bell(0.01f, 0.25f, 0.24f));
        mix(out, bubbles(0.4f, 10, 200, 500, rng), 0.3f, 0.2f);
        break;
    case cr_vortattack: {
        out = grains(0.3f, 40, 2000, 8000, 0.002f, rng);
        Wave buzz = fm(0.4f, constant(110.0f), 1.41f, constant(3.0f));
        shape(buzz, bell(0.02f, 0.2f, 0.18f));
        mix(out, buzz, 0.6f);
        break;
    }
    case cr_vortdie:
        out = voice({{0.1f, o, o, 105, 110, 0.0f, 1.0f, 0.1f}, {0.8f, o, u, 110, 60, 1.0f, 0.0f, 0.2f}}, rng,
                    0.5f, 0.7f);
        // A fast tremolo, 37 times a second, between 0.2 and 1.0. It never reaches zero, so the
        // moan buzzes without breaking up.
        shape(out, [](float t) { return 0.6f + 0.4f * std::sin(2.0f * pi * 37.0f * t); });
        break;
    case cr_vortcharge: {
        const float len = 1.2f;
        out = osc(len, expglide(80, 320, 1.1f), Shape::saw);
        // The factor 2.01 sets the square slightly off the octave of the saw. Against the saw's
        // second harmonic it beats slowly, at 0.8 Hz from the 80 Hz start and 3.2 Hz by 320 Hz, so
        // the hum seems to speed up as it charges.
        mix(out, osc(len, expglide(80 * 2.01f, 320 * 2.01f, 1.1f), Shape::square), 0.3f);
        filter(out, Band::low, expglide(600, 4000, 1.1f), 1.0f);
        // Mixed in after the low-pass, so the sparks are bright from the start; only their level
        // grows, tenfold over the length. The last bell() then covers hum and sparks together.
        Wave crackle = grains(len, 50, 2000, 8000, 0.002f, rng);
        shape(crackle, linglide(0.1f, 1.0f, len));
        mix(out, crackle, 0.6f);
        shape(out, bell(0.1f, 0.9f, 0.2f));
        break;
    }
    default: { // vortigaunt ranged: a bright discharge
        out = noise(0.1f, rng);
        filter(out, Band::high, 2000.0f, 0.7f);
        shape(out, decay(0.0005f, 0.02f));
        Wave beam = fm(0.45f, expglide(3000, 400, 0.4f), 0.5f, expglide(4.0f, 0.5f, 0.4f));
        shape(beam, decay(0.003f, 0.14f));
        mix(out, beam, 0.8f);
        // Comes last so that the discharge and the beam share one reverberation.
        room(out, 0.5f, 0.2f, 0.9f);
        break;
    }
    }
    return out;
}

Wave radio(const SoundSpec& spec, Rng& rng) {
    // The clamp keeps a bad message number inside the table: it plays the first or last motif
    // instead of reading out of bounds.
    const Motif& m = radiomotifs[std::clamp(spec.variant, 0, 34)];
    // These are the positions of ctwin and terwin in radionames. The two get a slower step and a
    // third voice.
    const bool fanfare = spec.variant == 7 || spec.variant == 33; // team wins
    const float step = fanfare ? 0.1f : 0.085f;
    Wave tune = melody(m.notes, 587.33f, step, Shape::square, 0.85f);
    mix(tune, melody(m.notes, 587.33f, step, Shape::triangle, 0.85f), 1.5f);
    // 0.6674 is seven equal-tempered semitones down, a fifth below the tune: 587.33 Hz becomes
    // about 392 Hz.
    if (fanfare) mix(tune, melody(m.notes, 587.33f * 0.6674f, step, Shape::triangle, 0.85f), 0.8f);
    // The radio band and a little overdrive of a small loudspeaker.
    filter(tune, Band::high, 420.0f, 0.7f);
    filter(tune, Band::low, 2800.0f, 0.7f);
    // Sets how hard the tune is pushed into drive(). Saturation depends on level, so this gain
    // can't be moved after it. The overtones that drive() adds are not filtered again.
    gain(tune, 0.4f);
    drive(tune, 1.6f);
    // Sized from the finished tune, in seconds, so the background noise follows motifs of
    // different length. The cast to float keeps the division fractional.
    Wave hiss = noise(float(tune.size()) / soundrate, rng);
    filter(hiss, Band::band, 2000.0f, 0.5f);
    Wave out = squelch(0.05f, rng);
    gain(out, 0.3f);
    mix(out, tune, 1.0f, 0.06f);
    mix(out, hiss, 0.025f, 0.05f);
    // Starts exactly where the tune stops: the tune begins at 0.06 s, so that offset is added to
    // its length. A motif of any length gets its closing burst.
    mix(out, squelch(0.07f, rng), 0.25f, 0.06f + float(tune.size()) / soundrate);
    return out;
}

Wave logo(const SoundSpec&, Rng& rng) {
    // A chord that swells and brightens, then a bright strike that rings out.
    const float len = 3.6f, hit = 1.2f;
    const float chord[] = {130.81f, 196.0f, 261.63f, 329.63f, 587.33f};
    Wave out;
    for (float f : chord) {
        // Each note is a saw 0.2 % flat and a triangle 0.3 % sharp, which beat against each other.
        // The beat follows the pitch, about 0.65 Hz on the lowest note and 2.9 Hz on the highest,
        // so the chord shimmers unevenly.
        mix(out, osc(len, constant(f * 0.998f), Shape::saw), 0.2f);
        mix(out, osc(len, constant(f * 1.003f), Shape::triangle), 0.3f);
    }
    // The filter opens to its widest at `hit`, and the envelope below makes its last jump, 0.7 to
    // 1.0, in the 50 ms after it. Both use the constant that places the strike, so moving `hit`
    // moves all three.
    filter(out, Band::low, points({{0.0f, 250.0f}, {hit, 4000.0f}, {len, 900.0f}}), 0.9f);
    shape(out, points({{0.0f, 0.0f}, {hit, 0.7f}, {hit + 0.05f, 1.0f}, {len, 0.0f}}));
    Wave strike;
    // Each strike note has a fainter partial at 2.76 times its pitch. That is not a whole-number
    // ratio, so it sounds like struck metal and not like a plain chord.
    for (float f : {1046.5f, 1318.5f, 1568.0f})
        mix(strike, modes(2.0f, {{f, 0.5f, 1.0f}, {f * 2.76f, 0.15f, 0.2f}}), 0.25f);
    Wave crash = noise(1.5f, rng);
    filter(crash, Band::high, 3000.0f, 0.7f);
    shape(crash, decay(0.002f, 0.3f));
    mix(strike, crash, 0.15f);
    mix(strike, thud(65.0f, 0.15f, rng), 0.6f);
    // Added after the chord's filter and envelope, which would otherwise dull and fade it. Only
    // the room is applied to both.
    mix(out, strike, 1.0f, hit);
    room(out, 1.8f, 0.35f, 1.5f);
    return out;
}

} // namespace fw::gen
