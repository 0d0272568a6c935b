// Weapon sounds: shots by weapon class, melee, launchers and special
// weapons, explosions, ricochets, grenades, the bomb, and the mechanical
// sounds of handling (reloads, dry fire, silencers, zoom).
//
// A shot is a short broadband crack, a noise body whose brightness closes as
// it dies, a resonant bark, a low thump that drops in pitch, saturation for
// punch, then a darker outdoor tail and a slap-back echo. The presets below
// set each weapon's mix of these; pump and bolt actions follow where the
// weapon cycles by hand.
#include "sounds_recipes.h"

#include <algorithm>
#include <cmath>

namespace fw::gen {

namespace {

// The rows of gunpresets are filled by position, so the field order here is also the column order
// there. A field added in the middle would shift the later values of each row, often without a
// compile error. Times are in seconds and frequencies in Hz.
struct GunPreset {
    float len;     // raw length before the tail
    float crack;   // the first few milliseconds
    float bodyhz;  // where the body's low-pass starts
    float bodytau; // how fast the body dies
    float bark;    // resonant mid-range bark
    // Centre of the band-pass that gives the bark its pitch.
    float barkhz;
    float boom; // low thump
    // Starting pitch of the thump, which glides down to 45 % of it. The chest layer is tuned from
    // it too, at three times the value: 120 Hz puts the chest at 360.
    float boomhz;
    float boomtau;
    float tail; // outdoor tail and echo
    // Reverberation time of the outdoors. It lengthens the wave beyond `len`, sets how fast the
    // tail dies and closes, and pushes the echo back.
    float rt;
    float drv;  // saturation
    int action; // 0 none, 1 pump, 2 bolt, 3 spinning barrels
    // When the pump or bolt starts, counted from the shot. Not used for actions 0 and 3.
    float actionat;
};

// In the order of enum Gun.
const GunPreset gunpresets[] = {
    // len crack bodyhz tau bark barkhz boom boomhz boomtau tail rt drv action at
    {0.45f, 0.9f, 6000, 0.022f, 0.7f, 900, 0.8f, 120, 0.05f, 0.5f, 0.5f, 2.0f, 0, 0},     // usp
    {0.40f, 1.0f, 7000, 0.018f, 0.6f, 1100, 0.6f, 140, 0.04f, 0.45f, 0.45f, 2.0f, 0, 0},  // glock
    {0.70f, 1.2f, 5000, 0.035f, 0.9f, 700, 1.2f, 90, 0.08f, 0.8f, 0.8f, 3.0f, 0, 0},      // deagle
    {0.45f, 0.9f, 6500, 0.020f, 0.7f, 1000, 0.7f, 130, 0.045f, 0.5f, 0.5f, 2.0f, 0, 0},   // p228
    {0.45f, 0.9f, 6200, 0.022f, 0.7f, 950, 0.7f, 125, 0.05f, 0.55f, 0.5f, 2.0f, 0, 0},    // elite
    {0.40f, 1.1f, 8000, 0.016f, 0.5f, 1300, 0.5f, 150, 0.035f, 0.45f, 0.45f, 2.0f, 0, 0}, // fiveseven
    {0.95f, 1.0f, 3500, 0.060f, 1.0f, 500, 1.4f, 75, 0.12f, 0.9f, 1.0f, 3.5f, 1, 0.40f},  // m3
    {0.75f, 1.0f, 3800, 0.050f, 1.0f, 550, 1.3f, 80, 0.10f, 0.8f, 0.9f, 3.5f, 0, 0},      // xm1014
    {0.35f, 0.8f, 6500, 0.018f, 0.7f, 1100, 0.6f, 140, 0.035f, 0.4f, 0.4f, 2.0f, 0, 0},   // mp5
    {0.28f, 0.6f, 7000, 0.014f, 0.5f, 1300, 0.4f, 160, 0.03f, 0.3f, 0.35f, 1.5f, 0, 0},   // tmp
    {0.32f, 0.8f, 7500, 0.016f, 0.6f, 1200, 0.5f, 150, 0.03f, 0.4f, 0.4f, 2.0f, 0, 0},    // p90
    {0.30f, 0.9f, 6000, 0.015f, 0.8f, 1000, 0.5f, 140, 0.03f, 0.35f, 0.35f, 2.5f, 0, 0},  // mac10
    {0.36f, 0.8f, 5500, 0.020f, 0.8f, 850, 0.7f, 120, 0.04f, 0.4f, 0.45f, 2.2f, 0, 0},    // ump45
    {0.55f, 1.1f, 5000, 0.030f, 1.0f, 750, 1.0f, 100, 0.06f, 0.6f, 0.6f, 3.0f, 0, 0},     // ak47
    {0.50f, 1.0f, 6000, 0.026f, 0.8f, 850, 0.9f, 110, 0.055f, 0.55f, 0.55f, 2.5f, 0, 0},  // sg552
    {0.50f, 1.0f, 6500, 0.025f, 0.8f, 900, 0.9f, 110, 0.05f, 0.55f, 0.55f, 2.5f, 0, 0},   // m4a1
    {0.50f, 1.0f, 6200, 0.026f, 0.8f, 880, 0.9f, 105, 0.055f, 0.55f, 0.55f, 2.5f, 0, 0},  // aug
    {1.00f, 1.3f, 7000, 0.035f, 0.8f, 800, 1.1f, 95, 0.08f, 1.0f, 1.2f, 3.0f, 2, 0.42f},  // scout
    {1.60f, 1.5f, 6000, 0.050f, 1.0f, 650, 1.5f, 70, 0.12f, 1.3f, 1.6f, 4.0f, 2, 0.75f},  // awp
    {0.80f, 1.2f, 6000, 0.035f, 0.9f, 750, 1.1f, 90, 0.08f, 0.9f, 0.9f, 3.0f, 0, 0},      // g3sg1
    {0.80f, 1.2f, 6500, 0.033f, 0.9f, 800, 1.0f, 95, 0.075f, 0.85f, 0.9f, 3.0f, 0, 0},    // sg550
    {0.50f, 1.0f, 5500, 0.027f, 0.9f, 800, 0.9f, 105, 0.055f, 0.55f, 0.55f, 2.7f, 0, 0},  // galil
    {0.48f, 1.0f, 6800, 0.024f, 0.8f, 950, 0.8f, 115, 0.05f, 0.5f, 0.5f, 2.5f, 0, 0},     // famas
    {0.50f, 1.1f, 5000, 0.030f, 1.0f, 700, 1.1f, 95, 0.06f, 0.6f, 0.6f, 3.2f, 0, 0},      // m249
    {0.30f, 0.9f, 5500, 0.020f, 0.9f, 800, 0.9f, 100, 0.04f, 0.35f, 0.4f, 3.0f, 3, 0},    // m134
    {0.48f, 1.0f, 6400, 0.025f, 0.8f, 920, 0.9f, 112, 0.05f, 0.55f, 0.55f, 2.5f, 0, 0},   // fnf2000
};

// The limit comes from the table itself, so a new row is reachable at once. An out-of-range number
// gives the first or last preset, but a row out of step with enum Gun is not noticed and simply
// gives a weapon the wrong sound.
const GunPreset& gunpreset(int v) {
    constexpr int n = int(sizeof gunpresets / sizeof gunpresets[0]);
    return gunpresets[std::clamp(v, 0, n - 1)];
}

// Pump: the fore-end goes back and forward, each end stopping with a clack.
Wave pumpaction(Rng& rng) {
    // The first clack falls 10 ms before the backward slide has faded, and the second at 0.13 +
    // 0.07 = 0.20 s, just as the forward slide ends. The slides move in opposite directions, 900
    // down to 600 Hz and 700 up to 1100, which tells back from forward. gunshot() and clipin()
    // both use this.
    Wave out;
    mix(out, slide(0.08f, 900, 600, rng), 0.5f);
    mix(out, clack(1.3f, rng), 0.8f, 0.07f);
    mix(out, slide(0.07f, 700, 1100, rng), 0.5f, 0.13f);
    mix(out, clack(1.1f, rng), 0.9f, 0.20f);
    return out;
}

// Bolt: lift, pull back, push forward, lock down.
Wave boltaction(Rng& rng) {
    // Each slide ends on its clack: 0.03 + 0.09 = 0.12 s for the pull and 0.22 + 0.08 = 0.30 s for
    // the push. A slide whose length changes needs its clack moved as well. The push mirrors the
    // sweep of the pull, and the click at 0.36 s is the handle locking.
    Wave out;
    mix(out, click(0.3f, rng), 0.5f);
    mix(out, slide(0.09f, 1000, 1500, rng), 0.45f, 0.03f);
    mix(out, clack(0.9f, rng), 0.7f, 0.12f);
    mix(out, slide(0.08f, 1500, 1000, rng), 0.45f, 0.22f);
    mix(out, clack(1.1f, rng), 0.8f, 0.30f);
    mix(out, click(0.4f, rng), 0.5f, 0.36f);
    return out;
}

} // namespace

// Crack, body, chest, bark and boom are summed first and saturated together. Tail, echo and the
// mechanical action are added after that, so they stay undistorted and the action isn't echoed.
// Moving a layer across the drive() call changes its character, not just its level.
Wave gunshot(const SoundSpec& spec, Rng& rng) {
    const GunPreset& g = gunpreset(spec.variant);
    Wave out = silence(g.len);

    // Only 15 ms long and fading with a 2.5 ms time constant, so it is gone before the other
    // layers are properly heard. The high-pass keeps it out of their range.
    Wave crack = noise(0.015f, rng);
    shape(crack, decay(0.0001f, 0.0025f));
    filter(crack, Band::high, 1500.0f, 0.7f);
    mix(out, crack, g.crack);

    Wave body = noise(g.len, rng);
    shape(body, decay(0.0006f, g.bodytau));
    // The cutoff falls to 12 % of its start over five time constants of the body, when under 1 %
    // of the level is left. For the usp that is 6000 down to 720 Hz in 0.11 s, so the closing is
    // heard while the noise still sounds.
    filter(body, Band::low, expglide(g.bodyhz, g.bodyhz * 0.12f, g.bodytau * 5.0f), 0.9f);
    mix(out, body, 2.0f);

    // The chest of the shot: the room-filling low mids, heard on any speaker.
    Wave chest = noise(g.len, rng);
    // Dies 1.4 times slower than the body, while the bark below dies faster at 0.7 times. The shot
    // therefore moves from mid-range to low as it fades.
    shape(chest, decay(0.001f, g.bodytau * 1.4f));
    filter(chest, Band::band, g.boomhz * 3.0f, 0.9f);
    mix(out, chest, 2.5f * g.boom);

    Wave bark = noise(g.len, rng);
    shape(bark, decay(0.0005f, g.bodytau * 0.7f));
    filter(bark, Band::band, g.barkhz, 1.6f);
    mix(out, bark, g.bark * 3.0f);

    // The drop in pitch takes three time constants, so most of it happens while the thump is still
    // audible: 120 to 54 Hz in 0.15 s for the usp.
    Wave boom = osc(g.len, expglide(g.boomhz, g.boomhz * 0.45f, g.boomtau * 3.0f), Shape::sine);
    shape(boom, decay(0.0015f, g.boomtau));
    mix(out, boom, g.boom * 0.3f);

    // Saturates the sum, so the layer gains above decide both the balance and how hard the shot is
    // squashed. Raising one layer also presses down the others.
    drive(out, g.drv);

    // Longer than the dry shot by `rt`, which leaves the tail room to ring on after `len`. With a
    // time constant of a fifth of `rt` it has faded to under 1 % once `rt` has passed.
    Wave tail = lumpynoise(g.len + g.rt, 0.018f, rng);
    shape(tail, decay(0.008f, g.rt / 5.0f, 0.004f));
    filter(tail, Band::low, expglide(2200.0f, 250.0f, g.rt), 0.7f);
    mix(out, tail, g.tail * 0.35f);
    // A longer reverberation also means a later echo, as from more distant walls: 0.10 s for the
    // usp, about 0.17 s for the awp. The echo's level follows the tail setting.
    echo(out, 0.07f + 0.06f * g.rt, 0.25f, g.tail * 0.3f, 1400.0f);

    if (g.action == 1) mix(out, pumpaction(rng), 0.35f, g.actionat);
    if (g.action == 2) mix(out, boltaction(rng), 0.3f, g.actionat);
    if (g.action == 3) {
        // The barrels keep spinning under every shot.
        Wave motor = osc(g.len, constant(92.0f), Shape::saw);
        filter(motor, Band::band, 700.0f, 1.2f);
        mix(motor, osc(g.len, constant(1180.0f), Shape::sine), 0.15f);
        // The three times make 0.01 + 0.9 of the length, which fits within the shot as long as
        // `len` is at least 0.1 s. For the m134 that is 0.28 of 0.30 s.
        shape(motor, bell(0.01f, g.len * 0.5f, g.len * 0.4f));
        mix(out, motor, 0.12f);
    }
    return out;
}

Wave silencedshot(const SoundSpec& spec, Rng& rng) {
    // Only variant 1 is the rifle; any other number gets the shorter, higher pistol version.
    const bool rifle = spec.variant == 1;
    const float len = rifle ? 0.3f : 0.22f;
    Wave out = noise(len, rng);
    shape(out, decay(0.0008f, rifle ? 0.016f : 0.011f));
    filter(out, Band::band, expglide(rifle ? 1500.0f : 1900.0f, 600.0f, 0.06f), 0.9f);
    Wave spit = noise(0.02f, rng);
    shape(spit, decay(0.0002f, 0.002f));
    filter(spit, Band::high, 5000.0f, 0.7f);
    mix(out, spit, 0.35f);
    Wave thump = osc(len, expglide(rifle ? 120.0f : 160.0f, 70.0f, 0.05f), Shape::sine);
    shape(thump, decay(0.001f, rifle ? 0.025f : 0.018f));
    mix(out, thump, 0.9f);
    // Saturates the muzzle noise and thump only. The clack and click come after it and keep their
    // sharp edges.
    drive(out, 1.5f);
    // The action cycling is most of what is heard of a silenced weapon.
    mix(out, clack(rifle ? 0.9f : 0.6f, rng), 0.45f, 0.018f);
    mix(out, click(0.5f, rng), 0.25f, rifle ? 0.05f : 0.04f);
    return out;
}

// Each case builds and returns its own wave, and an unknown variant gets the light knife swish.
Wave slash(const SoundSpec& spec, Rng& rng) {
    switch (spec.variant) {
    case 1: { // machete: longer and heavier
        Wave out = swish(0.28f, 450, 2400, rng);
        // A second swish of the same length, at roughly half the pitch or less, gives the blade
        // weight without making the swing slower.
        mix(out, swish(0.28f, 220, 900, rng), 0.6f);
        return out;
    }
    case 2: { // claw: a low swipe ending in a scratch
        Wave out = swish(0.22f, 350, 1800, rng);
        // The scratch starts at 0.11 s, halfway through the 0.22 s swipe.
        mix(out, grains(0.08f, 10, 2000, 6000, 0.003f, rng), 0.35f, 0.11f);
        return out;
    }
    default:
        return swish(0.2f, 700, 3800, rng);
    }
}

Wave stab(const SoundSpec& spec, Rng& rng) {
    const bool heavy = spec.variant == 1;
    Wave out = noise(0.2f, rng);
    filter(out, Band::band, expglide(heavy ? 1100.0f : 1500.0f, 300.0f, 0.1f), 3.0f);
    shape(out, decay(0.002f, heavy ? 0.05f : 0.04f));
    // Raises only the tearing noise, because the thud and the grains are not mixed in yet.
    gain(out, 1.4f);
    mix(out, thud(heavy ? 80.0f : 110.0f, heavy ? 0.05f : 0.03f, rng), 1.0f);
    mix(out, grains(0.08f, 8, 400, 1500, 0.006f, rng), 0.3f, 0.01f);
    if (heavy) mix(out, clack(1.4f, rng), 0.25f);
    return out;
}

Wave wallhit(const SoundSpec& spec, Rng& rng) {
    const bool heavy = spec.variant == 1;
    Wave out = click(0.8f, rng);
    // The heavy blade rings lower and longer, from 1500 Hz where the light one starts at 2600.
    // metalmodes() is given the generator, so a changed number of draws before it also changes the
    // ring.
    mix(out, modes(0.5f, metalmodes(heavy ? 1500.0f : 2600.0f, heavy ? 0.2f : 0.12f, rng, 6)), 0.5f);
    mix(out, slide(0.06f, 3500, 2500, rng), 0.3f, 0.004f);
    mix(out, thud(heavy ? 180.0f : 250.0f, 0.015f, rng), 0.4f);
    return out;
}

Wave chainsaw(const SoundSpec&, Rng& rng) {
    const float len = 0.32f;
    // One curve drives both oscillators, so the square stays at 2.01 times the saw while the
    // engine revs up and settles.
    Curve rev = points({{0.0f, 80.0f}, {0.08f, 122.0f}, {len, 112.0f}});
    Wave engine = osc(len, rev, Shape::saw);
    mix(engine,
        osc(
            len, [&](float t) { return rev(t) * 2.01f; }, Shape::square),
        0.4f);
    roughen(engine, 0.4f, 40.0f, rng);
    drive(engine, 3.0f);
    // Filtering after drive() trims the harsh overtones that the saturation has just added. The
    // chain is mixed in afterwards and keeps its own, higher band.
    filter(engine, Band::band, 900.0f, 0.7f);
    Wave chain = noise(len, rng);
    filter(chain, Band::band, 3200.0f, 1.0f);
    // The chain noise swings between silence and full level 47 times a second, about 15 links in
    // the 0.32 s of the sound.
    shape(chain, [](float t) { return 0.5f + 0.5f * std::sin(2.0f * pi * 47.0f * t); });
    mix(engine, chain, 0.5f);
    shape(engine, bell(0.02f, 0.22f, 0.08f));
    return engine;
}

Wave laser(const SoundSpec&, Rng& rng) {
    const float len = 0.5f;
    // Pitch and modulation depth fall together, so the beam starts bright and clangorous and ends
    // as a low, plainer tone. The zap below supplies the sharp edge at the very start.
    Wave out = fm(len, expglide(2400, 180, 0.35f), 0.5f, expglide(6.0f, 1.0f, 0.3f));
    shape(out, decay(0.002f, 0.15f));
    Wave buzz = osc(len, expglide(800, 80, 0.3f), Shape::saw);
    filter(buzz, Band::low, 3000.0f, 0.7f);
    shape(buzz, decay(0.002f, 0.1f));
    mix(out, buzz, 0.35f);
    Wave zap = noise(0.03f, rng);
    shape(zap, decay(0.0002f, 0.004f));
    filter(zap, Band::high, 3000.0f, 0.7f);
    mix(out, zap, 0.5f);
    room(out, 0.4f, 0.15f, 0.8f);
    return out;
}

Wave flamethrower(const SoundSpec&, Rng& rng) {
    const float len = 0.5f;
    Wave out = noise(len, rng);
    filter(out, Band::low, points({{0.0f, 400.0f}, {0.08f, 2200.0f}, {len, 900.0f}}), 0.7f);
    Wave roar = lumpynoise(len, 0.012f, rng);
    filter(roar, Band::low, 180.0f, 1.0f);
    mix(out, roar, 2.5f);
    // Starts at 0.03 s and spreads over 0.4 s, so the crackle stays inside the 0.5 s flame. The
    // final bell() then shapes flame, roar and crackle as one.
    mix(out, grains(len * 0.8f, 25, 1500, 6000, 0.002f, rng), 0.35f, 0.03f);
    shape(out, bell(0.04f, 0.25f, 0.2f));
    return out;
}

Wave rocket(const SoundSpec&, Rng& rng) {
    const float len = 1.3f;
    Wave out = thud(90.0f, 0.06f, rng);
    mix(out, click(0.3f, rng), 0.6f);
    Wave hiss = noise(len, rng);
    filter(hiss, Band::band, points({{0.0f, 600.0f}, {0.25f, 2500.0f}, {len, 1100.0f}}), 1.2f);
    // The thud and click carry the launch by themselves for the first moments, while the motor
    // noise takes 30 ms to rise and the roar 50 ms. The hiss is brightest at 0.25 s and then sinks
    // as the rocket leaves.
    shape(hiss, points({{0.0f, 0.0f}, {0.03f, 1.0f}, {0.25f, 0.9f}, {len, 0.0f}}));
    mix(out, hiss, 0.9f);
    Wave roar = lumpynoise(len, 0.01f, rng);
    filter(roar, Band::low, 300.0f, 0.9f);
    shape(roar, points({{0.0f, 0.0f}, {0.05f, 1.0f}, {len, 0.0f}}));
    mix(out, roar, 1.8f);
    drive(out, 2.0f);
    return out;
}

Wave grenadelaunch(const SoundSpec&, Rng& rng) {
    Wave out = osc(0.4f, expglide(260, 90, 0.06f), Shape::sine);
    shape(out, decay(0.001f, 0.05f));
    gain(out, 1.2f);
    Wave tube = noise(0.05f, rng);
    shape(tube, decay(0.0005f, 0.008f));
    // An 8 ms puff of noise excites three resonances, and the lowest rings longest. That gives the
    // hollow note of a tube, which the noise doesn't have by itself.
    mix(out, resonate(tube, {{180, 0.04f, 1.0f}, {420, 0.03f, 0.6f}, {950, 0.02f, 0.3f}}), 3.0f);
    mix(out, click(0.3f, rng), 0.4f);
    mix(out, slide(0.06f, 1200, 800, rng), 0.15f, 0.12f);
    drive(out, 1.5f);
    return out;
}

Wave airstrike(const SoundSpec&, Rng& rng) {
    // A jet passing over: loudest and brightest at `t0`, its whine dropping in
    // pitch as it passes.
    const float len = 3.2f, t0 = 1.4f;
    // Closeness of the jet, 1 at `t0` and falling the same way on both sides: half at 0.55 s from
    // it, about 0.13 at the start. The filter and the final envelope both read it, so loudness and
    // brightness peak together.
    auto near = [t0](float t) {
        float d = (t - t0) / 0.55f;
        return 1.0f / (1.0f + d * d);
    };
    Wave out = noise(len, rng);
    filter(
        out, Band::low, [&](float t) { return 500.0f + 4500.0f * near(t); }, 0.8f);
    Wave roar = lumpynoise(len, 0.02f, rng);
    filter(roar, Band::low, 250.0f, 1.0f);
    mix(out, roar, 2.0f);
    // Models the passing shift in pitch: tanh() turns from +1 to -1 around `t0`, so the whine
    // starts near 1495 Hz, crosses 1300 overhead and levels out near 1105.
    Wave whine = osc(
        len, [t0](float t) { return 1300.0f * (1.0f + 0.15f * std::tanh((t0 - t) * 3.0f)); }, Shape::sine);
    mix(out, whine, 0.12f);
    // near() doesn't reach zero at either end, so the two ramps of 0.3 s bring the sound in from
    // silence and back to it. Without them the clip would start and stop with a jump.
    shape(out,
          [&](float t) { return near(t) * std::min(1.0f, t / 0.3f) * std::min(1.0f, (len - t) / 0.3f); });
    return out;
}

Wave portalgun(const SoundSpec&, Rng& rng) {
    const float len = 0.6f;
    // Three octaves up in a quarter of a second. The triangle follows this curve 0.7 % sharp and
    // the noise band an octave above it, so a change here moves all three layers.
    Curve sweep = expglide(220, 1760, 0.25f);
    Wave out = fm(len, sweep, 1.5f, constant(0.8f));
    mix(out,
        osc(
            len, [&](float t) { return sweep(t) * 1.007f; }, Shape::triangle),
        0.5f);
    Wave air = noise(len, rng);
    filter(
        air, Band::band, [&](float t) { return sweep(t) * 2.0f; }, 6.0f);
    mix(out, air, 1.2f);
    shape(out, decay(0.005f, 0.18f));
    // Mixed in after the envelope, so the kick keeps its own decay.
    mix(out, thud(80.0f, 0.04f, rng), 0.6f);
    room(out, 0.5f, 0.25f, 0.9f);
    return out;
}

// The scale stretches the decays, the filter glides and the room together, so a larger blast is
// slower and not just louder. Variant 1 gives a scale of 0.91 and 1.92 s, variant 6 gives 1.21 and
// 2.52 s, and the bomb, variant 7, jumps to 1.8 and 3.2 s.
Wave explosion(const SoundSpec& spec, Rng& rng) {
    const bool bomb = spec.variant == 7;
    const float take = float(std::clamp(spec.variant, 1, 7));
    const float scale = bomb ? 1.8f : 0.85f + 0.06f * take;
    const float len = bomb ? 3.2f : 1.8f + 0.12f * take;

    Wave blast = noise(0.1f, rng);
    shape(blast, decay(0.0003f, 0.012f * scale));
    filter(blast, Band::high, 300.0f, 0.7f);
    Wave out = silence(len);
    mix(out, blast, 1.2f);

    Wave body = noise(len, rng);
    shape(body, decay(0.002f, 0.16f * scale));
    // The starting cutoff here and the starting pitch of the boom below are drawn at random, so
    // explosions differ by more than their noise. The draws also move the generator on, so
    // swapping these blocks changes the result.
    filter(body, Band::low, expglide(rng.range(3500, 5000), 180, 0.6f * scale), 0.8f);
    mix(out, body, 2.5f);

    Wave boom = osc(len, expglide(rng.range(60, 80), 28, 0.5f * scale), Shape::sine);
    shape(boom, decay(0.003f, 0.35f * scale));
    mix(out, boom, 0.7f);

    Wave chest = lumpynoise(len, 0.015f, rng);
    shape(chest, decay(0.004f, 0.25f * scale));
    filter(chest, Band::band, 300.0f, 0.8f);
    mix(out, chest, 4.5f);

    Wave rumble = lumpynoise(len, 0.03f, rng);
    shape(rumble, decay(0.05f, 0.55f * scale));
    filter(rumble, Band::low, 260.0f, 0.9f);
    mix(out, rumble, 1.8f);

    // Debris starting 0.12 s after the blast. The count grows with the take, from 34 grains for
    // variant 1 to 58 for the bomb.
    mix(out, grains(1.0f * scale, 30 + int(take) * 4, 700, 5000, 0.004f, rng), 0.3f, 0.12f);
    // Comes before room(), so the layers are crushed together while the reverberation stays
    // smooth.
    drive(out, 3.0f);
    room(out, 1.2f * scale, 0.22f, 1.6f);
    return out;
}

Wave ricochet(const SoundSpec& spec, Rng& rng) {
    // A higher take lasts longer: 0.28 to 0.33 s for take 1, 0.52 to 0.57 s for take 5. The clamp
    // keeps the length in that range for any variant.
    const int take = std::clamp(spec.variant, 1, 5);
    const float dur = 0.22f + 0.06f * float(take) + rng.range(0.0f, 0.05f);
    const float f0 = rng.range(3000, 5200), f1 = rng.range(1100, 2200);
    const float flutter = rng.range(25, 55);
    Curve f = expglide(f0, f1, dur);
    Wave hit = noise(0.02f, rng);
    shape(hit, decay(0.0002f, 0.003f));
    filter(hit, Band::high, 2000.0f, 0.7f);
    Wave whine = osc(dur, f, Shape::sine);
    Wave air = noise(dur, rng);
    // The noise band follows the same falling curve as the sine and is very narrow, so it whistles
    // at the same pitch and gives the whine some breath.
    filter(air, Band::band, f, 14.0f);
    mix(whine, air, 2.0f);
    // A 4 ms rise avoids a click, and the decay is tied to the duration so long and short takes
    // fade alike. The flutter, 25 to 55 times a second, swings the level between half and full,
    // like a tumbling bullet.
    shape(whine, [&](float t) {
        float env = std::min(1.0f, t / 0.004f) * std::exp(-t / (dur * 0.45f));
        return env * (0.75f + 0.25f * std::sin(2.0f * pi * flutter * t));
    });
    Wave out = hit;
    mix(out, whine, 0.6f, 0.003f);
    if (take % 2 == 0) mix(out, click(0.7f, rng), 0.4f); // a clink off something hard
    room(out, 0.35f, 0.12f, 0.7f);
    return out;
}

Wave shieldhit(const SoundSpec& spec, Rng& rng) {
    // Variant 2 rings from 600 Hz and any other from 420. The click and thud are the same for
    // both, so only the plate changes.
    Wave out = modes(0.9f, metalmodes(spec.variant == 2 ? 600.0f : 420.0f, 0.35f, rng, 7));
    mix(out, click(0.7f, rng), 1.0f);
    mix(out, thud(150.0f, 0.02f, rng), 0.6f);
    return out;
}

Wave bombbeep(const SoundSpec&, Rng&) {
    // Short, because it repeats every 100 ms when the bomb is about to blow.
    Wave out = osc(0.07f, constant(2000.0f), Shape::sine);
    mix(out, osc(0.07f, constant(4000.0f), Shape::sine), 0.25f);
    mix(out, osc(0.07f, constant(1000.0f), Shape::triangle), 0.15f);
    // Adds up to 0.068 s, so the beep has faded before its 0.07 s are over. That leaves about 30
    // ms of silence between the fastest beeps, and a longer beep would eat into it.
    shape(out, bell(0.003f, 0.045f, 0.02f));
    return out;
}

Wave bombdisarm(const SoundSpec&, Rng& rng) {
    Wave out;
    mix(out, click(0.9f, rng), 0.8f);
    mix(out, clack(0.4f, rng), 0.5f, 0.12f);
    mix(out, click(0.9f, rng), 0.8f, 0.2f);
    // The three mechanical sounds come first, and at 0.3 s this falling tone reports the bomb
    // shutting down. The low-pass below takes the edge off the square wave.
    Wave down = blip(0.25f, 1500, 500, Shape::square);
    filter(down, Band::low, 2500.0f, 0.7f);
    mix(out, down, 0.25f, 0.3f);
    return out;
}

Wave grenadebounce(const SoundSpec&, Rng& rng) {
    // The pitch is drawn anew each time, between 1400 and 1800 Hz, so two renderings need not ring
    // alike.
    Wave out = modes(0.25f, metalmodes(rng.range(1400, 1800), 0.06f, rng, 5));
    gain(out, 0.6f);
    mix(out, thud(220.0f, 0.02f, rng), 1.0f);
    mix(out, click(0.5f, rng), 0.5f);
    return out;
}

Wave flashbang(const SoundSpec&, Rng& rng) {
    Wave out = noise(0.04f, rng);
    shape(out, decay(0.0002f, 0.006f));
    filter(out, Band::high, 1000.0f, 0.7f);
    // Raises the crack alone, as nothing else has been mixed in.
    gain(out, 1.5f);
    Wave body = noise(0.6f, rng);
    shape(body, decay(0.001f, 0.08f));
    filter(body, Band::low, expglide(3000, 300, 0.3f), 0.8f);
    mix(out, body, 2.0f);
    Wave boom = osc(0.6f, expglide(90, 40, 0.15f), Shape::sine);
    shape(boom, decay(0.002f, 0.1f));
    mix(out, boom, 0.4f);
    drive(out, 3.0f);
    // The ring left in the ears.
    Wave ring = osc(1.4f, constant(3200.0f), Shape::sine);
    shape(ring, decay(0.05f, 0.45f));
    // Added after drive(), so the ring remains a pure tone. At 1.4 s it outlasts the 0.6 s bang
    // and is what remains at the end.
    mix(out, ring, 0.08f);
    room(out, 0.9f, 0.3f, 1.4f);
    return out;
}

Wave smokegrenade(const SoundSpec&, Rng& rng) {
    const float len = 1.7f;
    Wave out = thud(300.0f, 0.02f, rng);
    mix(out, click(0.4f, rng), 0.5f);
    // Starts 20 ms after the pop. The gas is strongest within its first 60 ms, then eases off
    // while its band sinks from 5000 to 2500 Hz.
    Wave hiss = lumpynoise(len, 0.03f, rng);
    filter(hiss, Band::band, expglide(5000, 2500, len), 0.7f);
    shape(hiss, points({{0.0f, 0.0f}, {0.06f, 1.0f}, {0.5f, 0.8f}, {len, 0.0f}}));
    mix(out, hiss, 1.2f, 0.02f);
    return out;
}

Wave shellcasing(const SoundSpec&, Rng& rng) {
    Wave out;
    // The gaps shrink, 0.09, 0.07 and 0.05 s, as with a real bounce losing height. The loop below
    // reads one entry for each of its four hits, so both have to change together.
    const float at[] = {0.0f, 0.09f, 0.16f, 0.21f};
    for (int k = 0; k < 4; ++k) {
        Wave tink = modes(0.15f, metalmodes(rng.range(3800, 5200), 0.05f, rng, 4));
        mix(tink, click(0.9f, rng), 0.3f);
        // The gains come out at 1.0, 0.56, 0.38 and 0.29. Each hit also draws its own pitch, since
        // a casing lands on a different side each time.
        mix(out, tink, 1.0f / (1.0f + 0.8f * float(k)), at[k]);
    }
    return out;
}

Wave dryfire(const SoundSpec&, Rng& rng) {
    Wave out = click(0.4f, rng);
    mix(out, clack(0.4f, rng), 0.3f, 0.008f);
    return out;
}

// Five scraping turns, 0.06 s apart, end at 0.27 s, and only what follows tells the two directions
// apart. Variant 0 fits the silencer and any other number takes it off.
Wave silencer(const SoundSpec& spec, Rng& rng) {
    Wave out;
    for (int k = 0; k < 5; ++k) {
        Wave tick = slide(0.03f, 2600, 2200, rng);
        mix(tick, click(0.8f, rng), 0.2f);
        mix(out, tick, 0.6f, 0.06f * float(k));
    }
    if (spec.variant == 0) {
        mix(out, clack(0.5f, rng), 0.7f, 0.31f); // screwed home
    } else {
        mix(out, slide(0.08f, 1500, 3000, rng), 0.5f, 0.3f); // pulled off
        mix(out, click(0.5f, rng), 0.4f, 0.38f);
    }
    return out;
}

Wave zoom(const SoundSpec&, Rng& rng) {
    Wave out = clack(0.35f, rng);
    Wave whirr = osc(0.09f, expglide(300, 600, 0.09f), Shape::saw);
    filter(whirr, Band::band, 1200.0f, 1.0f);
    shape(whirr, bell(0.01f, 0.05f, 0.03f));
    // The whirr comes in 10 ms after the clack, and its envelope adds up to its full 0.09 s.
    mix(out, whirr, 0.25f, 0.01f);
    return out;
}

Wave modeclick(const SoundSpec&, Rng& rng) {
    Wave out = click(0.6f, rng);
    mix(out, clack(0.4f, rng), 0.5f, 0.03f);
    return out;
}

Wave barbedwire(const SoundSpec&, Rng& rng) {
    Wave out = pluck(0.6f, 330.0f, 0.7f, rng);
    // Two strings 17 Hz apart, so they beat roughly against each other instead of forming a clean
    // note.
    mix(out, pluck(0.6f, 347.0f, 0.6f, rng), 0.7f);
    filter(out, Band::high, 250.0f, 0.7f);
    shape(out, decay(0.001f, 0.2f));
    // The scrape and click come after the high-pass and the decay, which act on the strings only.
    mix(out, slide(0.2f, 3000, 2000, rng), 0.5f);
    mix(out, click(0.8f, rng), 0.5f);
    return out;
}

Wave minecharge(const SoundSpec&, Rng&) {
    const float len = 0.6f;
    Wave out = osc(len, expglide(600, 1400, 0.5f), Shape::triangle);
    // Chops the rising tone 12 times a second. The threshold below zero makes the open part
    // slightly longer, about 47 ms of each 83, and the closed part keeps 15 % of the level. At
    // time zero the sine is 0, so the sound starts open.
    shape(out, [](float t) { return std::sin(2.0f * pi * 12.0f * t) > -0.2f ? 1.0f : 0.15f; });
    lowpass1(out, 6000.0f); // rounds the gating steps
    shape(out, bell(0.01f, 0.45f, 0.14f));
    Wave ping = blip(0.12f, 1800, 1800, Shape::sine);
    // Starts at 0.5 s, during the fade of the charge, and ends at 0.62 s, slightly lengthening the
    // sound.
    mix(out, ping, 0.7f, len - 0.1f);
    return out;
}

Wave mineactivate(const SoundSpec&, Rng& rng) {
    Wave out = click(0.6f, rng);
    gain(out, 0.5f);
    // Two equal beeps of 0.06 s with 0.06 s between them. The gain above was applied before them,
    // so only the switch click is halved.
    mix(out, blip(0.06f, 1600, 1600, Shape::sine), 1.0f, 0.02f);
    mix(out, blip(0.06f, 1600, 1600, Shape::sine), 1.0f, 0.14f);
    return out;
}

Wave nightvision(const SoundSpec&, Rng& rng) {
    Wave out = click(0.5f, rng);
    Wave whine = osc(0.55f, expglide(1500, 7500, 0.5f), Shape::sine);
    // Both layers have envelopes that add up to their own lengths, 0.55 s here and 0.5 s for the
    // hum, so neither is cut off.
    shape(whine, bell(0.02f, 0.25f, 0.28f));
    mix(out, whine, 0.3f, 0.01f);
    Wave hum = osc(0.5f, constant(120.0f), Shape::triangle);
    shape(hum, bell(0.03f, 0.3f, 0.17f));
    mix(out, hum, 0.15f, 0.01f);
    return out;
}

// The variant packs two numbers: thousands give the kind of reload, the rest the size in percent.
// A variant of 3080 means kind 3 and size 0.8. clipin() unpacks it the same way, so both have to
// change together.
Wave clipout(const SoundSpec& spec, Rng& rng) {
    const int kind = spec.variant / 1000;
    // The floor of 20 keeps the size at 0.2 or more. The default case divides by it, so a variant
    // with no size part, such as 1000, would otherwise divide by zero.
    const float size = float(std::max(spec.variant % 1000, 20)) / 100.0f;
    Wave out;
    switch (kind) {
    case rl_pistol:
        mix(out, click(0.6f, rng), 0.7f);
        mix(out, slide(0.08f, 1800, 1100, rng), 0.5f, 0.01f);
        break;
    case rl_shotgun:
        // Shells pushed into the tube.
        for (int k = 0; k < 2; ++k) {
            // Two shells 0.18 s apart, each a slide with its clack 40 ms later.
            mix(out, slide(0.05f, 1300, 900, rng), 0.4f, 0.18f * float(k));
            mix(out, clack(0.5f * size, rng), 0.7f, 0.18f * float(k) + 0.04f);
        }
        break;
    case rl_bolt:
        // The first three sounds keep the timing of the opening half of boltaction(). The closing
        // half comes in clipin(), so the bolt seems to stay open between the two.
        mix(out, click(0.3f, rng), 0.5f);
        mix(out, slide(0.09f, 1000, 1500, rng), 0.5f, 0.03f);
        mix(out, clack(0.9f * size, rng), 0.7f, 0.12f);
        mix(out, slide(0.1f, 1500, 900, rng), 0.4f, 0.2f); // magazine out
        break;
    case rl_mg:
        mix(out, clack(1.3f * size, rng), 0.8f);
        mix(out, grains(0.2f, 14, 2000, 6000, 0.003f, rng), 0.4f, 0.05f); // the belt
        mix(out, slide(0.12f, 900, 600, rng), 0.4f, 0.1f);
        break;
    case rl_launcher:
        mix(out, clack(1.6f * size, rng), 0.8f);
        mix(out, slide(0.15f, 600, 400, rng), 0.6f, 0.05f);
        break;
    case rl_laser:
        mix(out, click(0.8f, rng), 0.6f);
        mix(out, blip(0.25f, 1200, 300, Shape::sine), 0.4f, 0.03f);
        break;
    case rl_flame: {
        mix(out, clack(1.2f * size, rng), 0.7f);
        Wave hiss = noise(0.22f, rng);
        filter(hiss, Band::band, 4000.0f, 1.0f);
        shape(hiss, bell(0.02f, 0.08f, 0.12f));
        mix(out, hiss, 0.4f, 0.04f);
        break;
    }
    default: // smg, rifle and the generic one: release, magazine slides out
        mix(out, click(0.5f, rng), 0.6f);
        // Dividing by the size makes a larger magazine slide lower: at 0.8 the sweep runs 1750 to
        // 1000 Hz, at 2.0 it runs 700 to 400. rl_generic has no case here and takes this path,
        // unlike in clipin().
        mix(out, slide(0.1f, 1400 / size, 800 / size, rng), 0.55f, 0.015f);
        mix(out, clack(0.8f * size, rng), 0.35f, 0.11f);
        break;
    }
    return out;
}

Wave clipin(const SoundSpec& spec, Rng& rng) {
    const int kind = spec.variant / 1000;
    const float size = float(std::max(spec.variant % 1000, 20)) / 100.0f;
    Wave out;
    switch (kind) {
    case rl_pistol:
        mix(out, slide(0.06f, 900, 1500, rng), 0.5f);
        mix(out, clack(0.6f * size, rng), 0.8f, 0.06f);
        mix(out, clack(0.7f * size, rng), 0.7f, 0.2f); // slide released
        break;
    case rl_shotgun:
        // Reuses the pump from gunshot() at full level. The size is ignored here, though it scales
        // the shells in clipout().
        mix(out, pumpaction(rng), 1.0f);
        break;
    case rl_bolt:
        mix(out, slide(0.07f, 900, 1300, rng), 0.45f);
        mix(out, clack(0.8f * size, rng), 0.7f, 0.07f);
        mix(out, slide(0.08f, 1500, 1000, rng), 0.45f, 0.2f);
        mix(out, clack(1.1f * size, rng), 0.8f, 0.28f);
        mix(out, click(0.4f, rng), 0.5f, 0.33f);
        break;
    case rl_mg:
        mix(out, grains(0.15f, 10, 2000, 6000, 0.003f, rng), 0.4f);
        mix(out, clack(1.5f * size, rng), 0.9f, 0.14f); // cover slammed
        mix(out, slide(0.07f, 800, 1200, rng), 0.4f, 0.3f);
        mix(out, clack(1.1f * size, rng), 0.7f, 0.37f);
        break;
    case rl_launcher:
        mix(out, slide(0.2f, 500, 350, rng), 0.6f);
        mix(out, clack(1.8f * size, rng), 0.9f, 0.2f);
        break;
    case rl_laser: {
        Wave charge = osc(0.3f, expglide(300, 2400, 0.3f), Shape::sine);
        shape(charge, bell(0.02f, 0.24f, 0.04f));
        mix(out, charge, 0.4f);
        // Holds the 2400 Hz that the charge climbs to, 20 ms after it ends, as a sign that the
        // weapon is ready. The click mixed in last still sounds first, since it has no offset.
        mix(out, blip(0.08f, 2400, 2400, Shape::sine), 0.4f, 0.32f);
        mix(out, click(0.7f, rng), 0.5f);
        break;
    }
    case rl_flame:
        mix(out, clack(1.3f * size, rng), 0.8f);
        mix(out, slide(0.1f, 1800, 2600, rng), 0.3f, 0.1f); // the valve turned
        mix(out, click(0.6f, rng), 0.5f, 0.22f);
        break;
    case rl_generic:
        mix(out, slide(0.07f, 800, 1300, rng), 0.5f);
        mix(out, clack(1.0f, rng), 0.9f, 0.07f);
        break;
    default: // smg and rifle: magazine seated, then the charging handle
        // Each slide ends on its clack, at 0.07 s and at 0.24 + 0.06 = 0.30 s. The size lowers the
        // slides and scales the clacks, so a light smg and a heavy rifle share this code.
        mix(out, slide(0.07f, 800 / size, 1300 / size, rng), 0.5f);
        mix(out, clack(size, rng), 0.9f, 0.07f);
        mix(out, slide(0.06f, 1200 / size, 1800 / size, rng), 0.4f, 0.24f);
        mix(out, clack(0.9f * size, rng), 0.8f, 0.3f);
        break;
    }
    return out;
}

} // namespace fw::gen
