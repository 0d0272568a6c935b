#include "game/sound.h"

#include "core/settings.h"
#include "world/map.h"

#include <cmath>
#include <cstdlib>

namespace fw {

audio::Channel playsoundat(const audio::SoundPtr& sound, int x, int y, float volume, int bias) {
    // 64-bit sums: positions and biases come from maps and peers.
    const int64_t cx = int64_t(viewx) + 320, cy = int64_t(viewy) + 240;
    const int64_t d = std::llabs(cx - x) + std::llabs(cy - y) + bias;
    const double v = double(volume) - double(d) / 1000.0;
    if (!sound || !(v >= 0)) return {};
    const audio::Channel ch = audio::cue(sound);
    if (!ch) return {};
    if (soundmode != 0) audio::setpan(ch, float(double(x - cx) / 500.0));
    audio::setvolume(ch, float(v * fw::volume / 100.0));
    audio::resume(ch);
    return ch;
}

// Stand-in: sets the volume and pan of the playing channel for the source's
// new position as playsoundat computes them (src/game/sound.cpp).
int updatesoundat(audio::Channel, int, int, float, int) {
    return 0;
}

audio::Channel playsound(const audio::SoundPtr& sound, float volume) {
    if (!sound || !(volume > 0)) return {};
    const audio::Channel ch = audio::cue(sound);
    if (!ch) return {};
    audio::setvolume(ch, float(double(volume) * fw::volume / 100.0));
    audio::resume(ch);
    return ch;
}

} // namespace fw
