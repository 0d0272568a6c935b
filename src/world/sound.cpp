#include "world/sound.h"

#include "core/settings.h"
#include "world/map.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace fw {

namespace {

// What a source at (x, y) sounds like from the view centre.
struct Heard {
    double loudness; // may be negative: out of hearing
    float pan;       // -1..1
};

Heard hear(int x, int y, float volume, int bias) {
    // 64-bit sums: positions and biases come from maps and peers.
    const int64_t cx = int64_t(viewx) + 320, cy = int64_t(viewy) + 240;
    const int64_t d = std::llabs(cx - x) + std::llabs(cy - y) + bias;
    const double pan = std::clamp(double(x - cx) / 500.0, -1.0, 1.0);
    return {double(volume) - double(d) / 1000.0, float(pan)};
}

void apply(audio::Channel ch, const Heard& h, double loudness) {
    if (cfg::soundmode != 0) audio::setpan(ch, h.pan);
    audio::setvolume(ch, float(loudness * fw::cfg::volume / 100.0));
}

} // namespace

audio::Channel playsoundat(const audio::SoundPtr& sound, int x, int y, float volume, int bias) {
    const Heard h = hear(x, y, volume, bias);
    if (!sound || !(h.loudness >= 0)) return {};
    const audio::Channel ch = audio::cue(sound);
    if (!ch) return {};
    apply(ch, h, h.loudness);
    audio::resume(ch);
    return ch;
}

int updatesoundat(audio::Channel ch, int x, int y, float volume, int bias) {
    const Heard h = hear(x, y, volume, bias);
    apply(ch, h, h.loudness >= 0 ? h.loudness : 0.0); // NaN volume falls to silence too
    return 0;
}

audio::Channel playsound(const audio::SoundPtr& sound, float volume) {
    if (!sound || !(volume > 0)) return {};
    const audio::Channel ch = audio::cue(sound);
    if (!ch) return {};
    audio::setvolume(ch, float(double(volume) * fw::cfg::volume / 100.0));
    audio::resume(ch);
    return ch;
}

} // namespace fw
