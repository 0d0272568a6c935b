// The mixer and its channels.
//
// A fixed pool of channel slots is shared between the game's thread (cue,
// volume, pan, stop...) and the output thread (mixing), guarded by one mutex
// that both hold only briefly. The output thread never allocates or frees:
// it reads each slot's sound through a raw pointer while the game's thread
// holds the owning reference, which is dropped only when the slot is reused
// or stopped, and then outside the lock.
//
// A channel handle is (generation << 8) | (slot + 1); the generation changes
// each time the slot is cued, so a handle kept after its sound ended never
// touches the next sound in the same slot.
//
// Mixing: each playing channel is resampled from the sound's rate to the
// output rate by linear interpolation, with a 32.32 fixed-point position so
// that long sounds do not drift; it is scaled by volume and a linear balance
// pan law, summed in float, and clipped to 16 bits at the end.
#include "platform/audio.h"
#include "platform/audio_internal.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace fw::audio {

namespace {

constexpr int numslots = 128;
constexpr int defaultrate = 44100;

struct Slot {
    SoundPtr sound;             // the game thread's reference
    const Sound* snd = nullptr; // what the mixer reads
    uint64_t pos = 0;           // position in frames, 32.32 fixed point
    float volume = 1, pan = 0, rate = 1;
    bool active = false; // holds a sound that has neither ended nor been stopped
    bool paused = false;
    uint32_t gen = 0;
};

struct Mixer {
    std::mutex lock;
    Slot slots[numslots];
    int rate = defaultrate;
    bool enabled = true;
    bool deviceopen = false;
};

// Never destroyed: an output thread may still run while the process exits.
Mixer& mixer() {
    static Mixer* m = new Mixer;
    return *m;
}

// The slot a live handle refers to, or null. Call with the lock held.
Slot* find(Mixer& m, Channel ch) {
    uint32_t index = (ch.id & 0xFF) - 1;
    if (ch.id == 0 || index >= uint32_t(numslots)) return nullptr;
    Slot& s = m.slots[index];
    if (!s.active || s.gen != ch.id >> 8) return nullptr;
    return &s;
}

float clampf(float v, float lo, float hi) {
    return std::min(hi, std::max(lo, v));
}

void mixslot(Slot& s, float* acc, int frames, int outrate) {
    const Sound& snd = *s.snd;
    const size_t len = snd.frames();
    const int16_t* p = snd.pcm.data();
    double ratio = double(snd.rate) / double(outrate) * double(s.rate);
    uint64_t step = std::max<uint64_t>(1, uint64_t(ratio * 4294967296.0));
    float gl = s.volume * std::min(1.0f, 1.0f - s.pan);
    float gr = s.volume * std::min(1.0f, 1.0f + s.pan);
    const bool stereo = snd.channels == 2;
    for (int i = 0; i < frames; ++i) {
        size_t idx = size_t(s.pos >> 32);
        size_t nx = idx + 1 < len ? idx + 1 : (snd.loop ? 0 : idx);
        float f = float(uint32_t(s.pos)) * (1.0f / 4294967296.0f);
        float l, r;
        if (stereo) {
            float a = p[2 * idx], b = p[2 * nx];
            l = a + (b - a) * f;
            a = p[2 * idx + 1];
            b = p[2 * nx + 1];
            r = a + (b - a) * f;
        } else {
            float a = p[idx], b = p[nx];
            l = r = a + (b - a) * f;
        }
        acc[2 * i] += l * gl;
        acc[2 * i + 1] += r * gr;
        s.pos += step;
        size_t at = size_t(s.pos >> 32);
        if (at >= len) {
            if (!snd.loop) {
                s.active = false;
                return;
            }
            s.pos = uint64_t(at % len) << 32 | (s.pos & 0xFFFFFFFFu);
        }
    }
}

// Runs fn on the live slot of a handle under the lock.
template <class F> void withslot(Channel ch, F fn) {
    if (!ch) return;
    Mixer& m = mixer();
    std::lock_guard<std::mutex> g(m.lock);
    if (Slot* s = find(m, ch)) fn(*s);
}

} // namespace

namespace detail {

void mixer_mix(int16_t* out, int frames) {
    Mixer& m = mixer();
    std::lock_guard<std::mutex> g(m.lock);
    constexpr int chunk = 256;
    float acc[2 * chunk];
    while (frames > 0) {
        int n = std::min(frames, chunk);
        std::memset(acc, 0, sizeof(float) * 2 * size_t(n));
        for (Slot& s : m.slots) {
            if (s.active && !s.paused) mixslot(s, acc, n, m.rate);
        }
        for (int i = 0; i < 2 * n; ++i) out[i] = int16_t(std::lrint(clampf(acc[i], -32768.0f, 32767.0f)));
        out += 2 * n;
        frames -= n;
    }
}

void mixer_setrate(int rate) {
    Mixer& m = mixer();
    std::lock_guard<std::mutex> g(m.lock);
    m.rate = std::clamp(rate, 1000, 1000000);
}

void mixer_setenabled(bool enabled) {
    Mixer& m = mixer();
    std::lock_guard<std::mutex> g(m.lock);
    m.enabled = enabled;
}

void mixer_setdeviceopen(bool open) {
    Mixer& m = mixer();
    std::lock_guard<std::mutex> g(m.lock);
    m.deviceopen = open;
}

void mixer_reset() {
    Mixer& m = mixer();
    SoundPtr dropped[numslots];
    {
        std::lock_guard<std::mutex> g(m.lock);
        for (int i = 0; i < numslots; ++i) {
            m.slots[i].active = false;
            m.slots[i].snd = nullptr;
            dropped[i] = std::move(m.slots[i].sound);
        }
    }
}

void mixer_startover() {
    mixer_reset();
    Mixer& m = mixer();
    const Mixer start;
    std::lock_guard<std::mutex> g(m.lock);
    m.rate = start.rate;
    m.enabled = start.enabled;
    m.deviceopen = start.deviceopen;
}

} // namespace detail

Channel cue(const SoundPtr& sound) {
    // Outside the mixer's lock: a decode must not hold up the output.
    if (sound) detail::ready(*sound);
    if (!sound || sound->channels < 1 || sound->channels > 2 || sound->frames() == 0 || sound->rate <= 0)
        return {};
    Mixer& m = mixer();
    SoundPtr old;
    std::lock_guard<std::mutex> g(m.lock);
    if (!m.enabled) return {};
    for (int i = 0; i < numslots; ++i) {
        Slot& s = m.slots[i];
        if (s.active) continue;
        old = std::move(s.sound); // released after the lock, by the declaration order
        s.sound = sound;
        s.snd = sound.get();
        s.pos = 0;
        s.volume = 1;
        s.pan = 0;
        s.rate = 1;
        s.paused = true;
        s.active = true;
        s.gen = (s.gen + 1) & 0xFFFFFF;
        if (s.gen == 0) s.gen = 1;
        return Channel{s.gen << 8 | uint32_t(i + 1)};
    }
    return {};
}

Channel play(const SoundPtr& sound) {
    Channel ch = cue(sound);
    resume(ch);
    return ch;
}

void setvolume(Channel ch, float volume) {
    if (std::isnan(volume)) return;
    withslot(ch, [&](Slot& s) { s.volume = clampf(volume, 0, 1); });
}

void setpan(Channel ch, float pan) {
    if (std::isnan(pan)) return;
    withslot(ch, [&](Slot& s) { s.pan = clampf(pan, -1, 1); });
}

void setrate(Channel ch, float rate) {
    if (std::isnan(rate)) return;
    withslot(ch, [&](Slot& s) { s.rate = clampf(rate, 0.01f, 100); });
}

void pause(Channel ch) {
    withslot(ch, [](Slot& s) { s.paused = true; });
}

void resume(Channel ch) {
    withslot(ch, [](Slot& s) { s.paused = false; });
}

void stop(Channel ch) {
    SoundPtr old;
    withslot(ch, [&](Slot& s) {
        s.active = false;
        s.snd = nullptr;
        old = std::move(s.sound);
    });
}

bool playing(Channel ch) {
    bool result = false;
    withslot(ch, [&](Slot& s) { result = !s.paused; });
    return result;
}

float channelvolume(Channel ch) {
    float v = 0;
    withslot(ch, [&](Slot& s) { v = s.volume; });
    return v;
}

float channelpan(Channel ch) {
    float v = 0;
    withslot(ch, [&](Slot& s) { v = s.pan; });
    return v;
}

int mixrate() {
    Mixer& m = mixer();
    std::lock_guard<std::mutex> g(m.lock);
    return m.rate;
}

void test_setmixrate(int rate) {
    Mixer& m = mixer();
    std::lock_guard<std::mutex> g(m.lock);
    if (!m.deviceopen) m.rate = std::clamp(rate, 1000, 1000000);
}

void test_mix(int16_t* out, int frames) {
    if (out && frames > 0) detail::mixer_mix(out, frames);
}

} // namespace fw::audio
