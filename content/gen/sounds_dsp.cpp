// The synthesiser's building blocks (see sounds_dsp.h). Filters and
// resonators run in double precision so that slow sweeps and long rings stay
// stable; moving cutoffs are re-evaluated every `coefstep` samples, which is
// far finer than the ear can follow.
#include "sounds_dsp.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace fw::gen {

namespace {
// About 0.36 ms at 44100 Hz; used by the moving filter and by the voice formants.
constexpr size_t coefstep = 16;
constexpr double sr = soundrate;

float clampf(float v, float lo, float hi) {
    return std::min(hi, std::max(lo, v));
}

// A smooth random signal in -1..1 with a new target every `period` samples,
// joined by half cosines.
class SmoothRandom {
  public:
    // Construction draws two numbers from the shared generator, and next() draws more as it goes.
    // Creating or stepping these in another order therefore changes the sound. A period of at
    // least one sample keeps the division in next() valid.
    SmoothRandom(Rng& r, float periodsecs) : rng(r), period(std::max<size_t>(1, samplesof(periodsecs))) {
        a = rng.sym();
        b = rng.sym();
    }
    float next() {
        if (pos == period) {
            pos = 0;
            // The old target becomes the new start, so the signal has no jump between segments.
            a = b;
            b = rng.sym();
        }
        float f = 0.5f - 0.5f * std::cos(pi * float(pos) / float(period));
        ++pos;
        return a + (b - a) * f;
    }

  private:
    // Held by reference: the generator must outlive this object.
    Rng& rng;
    size_t period;
    size_t pos = 0;
    float a = 0, b = 0;
};

// The correction that removes the step of a naive saw or square at a wrap.
double polyblep(double t, double dt) {
    // `t` is the phase in 0..1 and `dt` its step per sample. Only the samples within one step of
    // the wrap are corrected. At t = 0 the result is -1, which lifts the saw's -1 to 0, the middle
    // of its jump. A `dt` of 0 gives no correction.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        // The sample before the wrap: the correction grows from 0 to 1 and pulls the saw's top
        // down towards 0.
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// A second-order filter that passes its input through until set() is called. set() changes only
// the coefficients and leaves `z1` and `z2` alone, so a cutoff can move while the filter runs.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double z1 = 0, z2 = 0;

    void set(Band kind, double fc, double q) {
        // The upper limit is 19845 Hz, safely below half the sample rate, where the formulas break
        // down.
        fc = std::clamp(fc, 10.0, sr * 0.45);
        // The floor keeps the division for `alpha` finite.
        q = std::max(0.05, q);
        double w0 = 2.0 * M_PI * fc / sr;
        double c = std::cos(w0), alpha = std::sin(w0) / (2.0 * q);
        double a0 = 1.0 + alpha;
        switch (kind) {
        case Band::low:
            b0 = (1.0 - c) / 2.0;
            b1 = 1.0 - c;
            b2 = b0;
            break;
        case Band::high:
            b0 = (1.0 + c) / 2.0;
            b1 = -(1.0 + c);
            b2 = b0;
            break;
        case Band::band:
            // This form has a peak gain of 1 at the centre whatever `q` is, so a narrower band is
            // not louder.
            b0 = alpha;
            b1 = 0.0;
            b2 = -alpha;
            break;
        case Band::notch:
            b0 = 1.0;
            b1 = -2.0 * c;
            b2 = 1.0;
            break;
        }
        // Dividing everything by `a0` lets run() work without it.
        b0 /= a0;
        b1 /= a0;
        b2 /= a0;
        a1 = -2.0 * c / a0;
        a2 = (1.0 - alpha) / a0;
    }
    double run(double x) {
        double y = b0 * x + z1;
        // `z1` takes the old `z2`, so it must be updated first.
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};
} // namespace

// ---- Random numbers (splitmix64: small, fast and the same everywhere) ----

uint64_t Rng::next() {
    // The state only steps by an odd constant and the mixing works on a copy, so any seed will do,
    // 0 included.
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

float Rng::uni() {
    // The top 24 bits convert to float exactly, giving 0 <= u < 1.
    return float(next() >> 40) * (1.0f / 16777216.0f);
}

int Rng::irange(int a, int b) {
    // An empty or reversed range returns `a` without drawing, so it does not advance the sequence.
    if (b <= a) return a;
    // Both ends are included. Widening to 64 bits first keeps a very wide span from overflowing.
    return a + int(next() % uint64_t(int64_t(b) - a + 1));
}

float Rng::gauss() {
    float s = 0;
    for (int i = 0; i < 4; ++i) s += uni();
    // Four uniforms sum to mean 2 and variance 1/3; multiplying by the root of 3 gives variance 1.
    // Values stay within about 3.46 of zero.
    return (s - 2.0f) * 1.7320508f;
}

uint64_t hashtext(const std::string& text) {
    // FNV-1a over the bytes. Reading them as unsigned gives the same hash, and so the same seeds,
    // whether plain char is signed or not.
    uint64_t h = 0xCBF29CE484222325ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 0x100000001B3ull;
    }
    return h;
}

size_t samplesof(float seconds) {
    // Rounds to the nearest sample, so 0.01 s is 441; negative times count as none.
    return seconds <= 0 ? 0 : size_t(std::lround(double(seconds) * sr));
}
float timeof(size_t index) {
    return float(double(index) / sr);
}
float dbgain(float db) {
    // An amplitude ratio: 20 dB is a factor of 10, and -6 dB is about 0.5.
    return std::pow(10.0f, db / 20.0f);
}

// ---- Curves ----

Curve constant(float v) {
    return [v](float) { return v; };
}

Curve expglide(float from, float to, float secs, float delay) {
    return [=](float t) {
        float u = t - delay;
        if (u <= 0) return from;
        // Testing `secs` here keeps the division below from seeing zero; a glide without length
        // jumps straight to its end.
        if (u >= secs || secs <= 0) return to;
        // Equal times give equal ratios, as pitch is heard: 100 to 400 passes 200 halfway. Both
        // ends must be non-zero and of the same sign.
        return from * std::pow(to / from, u / secs);
    };
}

Curve linglide(float from, float to, float secs, float delay) {
    return [=](float t) {
        float u = t - delay;
        if (u <= 0) return from;
        if (u >= secs || secs <= 0) return to;
        return from + (to - from) * u / secs;
    };
}

Curve decay(float attack, float tau, float delay) {
    return [=](float t) {
        float u = t - delay;
        if (u < 0) return 0.0f;
        // A raised cosine from 0 to 1, so the start does not click. With zero attack this line is
        // skipped and the curve starts at 1.
        if (u < attack) return 0.5f - 0.5f * std::cos(pi * u / attack);
        // Falls to 1/e, about 0.37, at `tau` seconds after the attack.
        return std::exp(-(u - attack) / tau);
    };
}

Curve bell(float attack, float hold, float release, float delay) {
    return [=](float t) {
        float u = t - delay;
        if (u < 0) return 0.0f;
        if (u < attack) return 0.5f - 0.5f * std::cos(pi * u / attack);
        // `u` is rebased after each stage, so every test is relative to that stage's start, and a
        // zero-length stage is skipped without dividing by it.
        u -= attack;
        if (u < hold) return 1.0f;
        u -= hold;
        if (u < release) return 0.5f + 0.5f * std::cos(pi * u / release);
        return 0.0f;
    };
}

Curve points(std::initializer_list<std::pair<float, float>> pts) {
    // Copied because the initializer list's storage does not outlast the call, while the returned
    // curve does. Times must ascend. Two points at one time make a step: the first value holds at
    // that instant, the second applies just after.
    std::vector<std::pair<float, float>> p(pts);
    return [p](float t) {
        if (p.empty()) return 0.0f;
        if (t <= p.front().first) return p.front().second;
        for (size_t i = 1; i < p.size(); ++i) {
            if (t <= p[i].first) {
                float span = p[i].first - p[i - 1].first;
                float f = span > 0 ? (t - p[i - 1].first) / span : 1.0f;
                return p[i - 1].second + (p[i].second - p[i - 1].second) * f;
            }
        }
        return p.back().second;
    };
}

// ---- Sources ----

Wave silence(float secs) {
    return Wave(samplesof(secs), 0.0f);
}

Wave noise(float secs, Rng& rng) {
    Wave w(samplesof(secs));
    for (float& s : w) s = rng.sym();
    return w;
}

Wave lumpynoise(float secs, float grain, Rng& rng) {
    // All the noise is drawn before the level signal takes its first numbers; swapping the two
    // would change every sound made with it.
    Wave w = noise(secs, rng);
    SmoothRandom level(rng, grain);
    for (float& s : w) {
        float l = 0.5f + 0.5f * level.next();
        // Squaring the 0..1 level deepens the dips: a level of 0.5 becomes 0.25.
        s *= l * l;
    }
    return w;
}

Wave osc(float secs, const Curve& freq, Shape shape, float phase) {
    Wave w(samplesof(secs));
    // `phase` is in cycles, and only its fraction counts.
    double ph = phase - std::floor(phase);
    for (size_t i = 0; i < w.size(); ++i) {
        // A negative frequency holds the phase still, and the upper limit keeps the step under
        // half a cycle.
        double dt = std::clamp(double(freq(timeof(i))) / sr, 0.0, 0.45);
        double v = 0;
        switch (shape) {
        case Shape::sine:
            v = std::sin(2.0 * M_PI * ph);
            break;
        case Shape::saw:
            v = 2.0 * ph - 1.0 - polyblep(ph, dt);
            break;
        case Shape::triangle:
            // Its partials fall fast enough that aliasing stays inaudible.
            v = 1.0 - 4.0 * std::fabs(ph - 0.5);
            break;
        case Shape::square: {
            // A square has a second edge at half a cycle. The shifted phase wraps there, so the
            // same correction smooths it with the opposite sign.
            double p2 = ph + 0.5;
            p2 -= std::floor(p2);
            v = (ph < 0.5 ? 1.0 : -1.0) + polyblep(ph, dt) - polyblep(p2, dt);
            break;
        }
        }
        w[i] = float(v);
        // The phase is summed step by step, not computed from time times frequency, so a changing
        // frequency bends the pitch without a jump.
        ph += dt;
        ph -= std::floor(ph);
    }
    return w;
}

Wave fm(float secs, const Curve& freq, float ratio, const Curve& index) {
    Wave w(samplesof(secs));
    double pc = 0, pm = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        float t = timeof(i);
        double f = freq(t);
        // `index` is the phase swing in radians; at 0 a plain sine remains.
        w[i] = float(std::sin(2.0 * M_PI * pc + index(t) * std::sin(2.0 * M_PI * pm)));
        pc += f / sr;
        pm += f * ratio / sr;
        // Each phase is wrapped on its own, after its own step, so a fractional `ratio` stays
        // exact over long sounds.
        pc -= std::floor(pc);
        pm -= std::floor(pm);
    }
    return w;
}

// ---- Shaping ----

void shape(Wave& w, const Curve& g) {
    for (size_t i = 0; i < w.size(); ++i) w[i] *= g(timeof(i));
}

void gain(Wave& w, float g) {
    for (float& s : w) s *= g;
}

void mix(Wave& dst, const Wave& src, float g, float at) {
    size_t off = samplesof(at);
    // The destination grows to fit and is never cut; material already there is added to.
    if (dst.size() < off + src.size()) dst.resize(off + src.size(), 0.0f);
    for (size_t i = 0; i < src.size(); ++i) dst[off + i] += src[i] * g;
}

void drive(Wave& w, float amount) {
    if (amount <= 0) return;
    // Dividing by `amount` keeps quiet samples near their level and holds peaks under 1 / amount:
    // an amount of 2 limits them to 0.5.
    for (float& s : w) s = std::tanh(s * amount) / amount;
}

void roughen(Wave& w, float depth, float rate, Rng& rng) {
    SmoothRandom r(rng, 1.0f / std::max(rate, 0.1f));
    // The floor at 0 stops a depth above 1 from flipping the sign of the wave.
    for (float& s : w) s *= std::max(0.0f, 1.0f + depth * r.next());
}

// ---- Filters ----

void filter(Wave& w, Band kind, const Curve& cutoff, float q) {
    Biquad bq;
    for (size_t i = 0; i < w.size(); ++i) {
        // Index 0 satisfies the test, so the filter is tuned before the first sample passes.
        if (i % coefstep == 0) bq.set(kind, cutoff(timeof(i)), q);
        w[i] = float(bq.run(w[i]));
    }
}

void filter(Wave& w, Band kind, float cutoff, float q) {
    Biquad bq;
    bq.set(kind, cutoff, q);
    for (float& s : w) s = float(bq.run(s));
}

void lowpass1(Wave& w, float cutoff) {
    double a = std::exp(-2.0 * M_PI * std::clamp(double(cutoff), 1.0, sr * 0.45) / sr);
    double y = 0;
    for (float& s : w) {
        // The two weights add up to 1, so a steady level passes unchanged.
        y = (1.0 - a) * s + a * y;
        s = float(y);
    }
}

void highpass1(Wave& w, float cutoff) {
    double a = std::exp(-2.0 * M_PI * std::clamp(double(cutoff), 1.0, sr * 0.45) / sr);
    double y = 0, xprev = 0;
    for (float& s : w) {
        // Only changes in the input get through; a constant offset dies away.
        y = a * (y + s - xprev);
        xprev = s;
        s = float(y);
    }
}

// ---- Resonators ----

Wave modes(float secs, const std::vector<Mode>& ms) {
    Wave w(samplesof(secs), 0.0f);
    for (const Mode& m : ms) {
        // Modes too high for the sample rate, or without a frequency or ring time, are skipped, so
        // callers can pass scaled lists as they are.
        if (m.freq <= 0 || m.freq >= sr * 0.45 || m.tau <= 0) continue;
        // A rotating phasor with a per-sample decay: exact and cheap.
        double c = std::cos(2.0 * M_PI * m.freq / sr), s = std::sin(2.0 * M_PI * m.freq / sr);
        double k = std::exp(-1.0 / (double(m.tau) * sr));
        double re = 1.0, im = 0.0, amp = m.amp;
        for (size_t i = 0; i < w.size(); ++i) {
            // The imaginary part is a sine, so each mode starts at 0 without a click.
            w[i] += float(im * amp);
            // `nr` holds the new real part back because the next line still needs the old one.
            double nr = (re * c - im * s) * k;
            im = (re * s + im * c) * k;
            re = nr;
            // Ends a mode once its level falls below one millionth; the rest stays as it is.
            if (std::fabs(amp) * std::hypot(re, im) < 1e-6) break;
        }
    }
    return w;
}

Wave resonate(const Wave& in, const std::vector<Mode>& ms) {
    // The output is as long as the input, so a ring that should outlast the input needs silence
    // appended to it first.
    Wave out(in.size(), 0.0f);
    for (const Mode& m : ms) {
        if (m.freq <= 0 || m.freq >= sr * 0.45 || m.tau <= 0) continue;
        double r = std::exp(-1.0 / (double(m.tau) * sr));
        double th = 2.0 * M_PI * m.freq / sr;
        // `r` is below 1 for any positive `tau`, which keeps the feedback stable.
        double a1 = 2.0 * r * std::cos(th), a2 = -r * r;
        // Scaled so that a tone at the mode's frequency passes at about unit gain.
        double g = (1.0 - r) * 2.0 * std::sin(th) * m.amp;
        double y1 = 0, y2 = 0;
        for (size_t i = 0; i < in.size(); ++i) {
            double y = g * in[i] + a1 * y1 + a2 * y2;
            y2 = y1;
            y1 = y;
            out[i] += float(y);
        }
    }
    return out;
}

std::vector<Mode> metalmodes(float base, float tau, Rng& rng, int count) {
    // Partials of a free bar, spread a little so each struck object differs.
    static const float ratios[] = {1.0f, 2.76f, 5.40f, 8.93f, 13.34f, 18.64f, 24.9f, 32.0f};
    std::vector<Mode> ms;
    // The upper limit is the size of the ratio table.
    count = std::clamp(count, 1, 8);
    for (int k = 0; k < count; ++k) {
        float f = base * ratios[k] * (1.0f + 0.03f * rng.sym());
        // Higher partials die sooner: for k = 2 the ring time is `tau` / 1.9 before the random
        // factor of 0.8 to 1.2.
        float t = tau / (1.0f + 0.45f * float(k)) * (0.8f + 0.4f * rng.uni());
        float a = (0.6f + 0.4f * rng.uni()) / (1.0f + 0.5f * float(k));
        ms.push_back({f, t, a});
    }
    return ms;
}

Wave pluck(float secs, float freq, float brightness, Rng& rng) {
    Wave w(samplesof(secs), 0.0f);
    // The line holds one period of noise that is replayed and worn down. Its length is cut to
    // whole samples, so 440 Hz gets 100 samples and sounds at 441 Hz.
    size_t n = std::max<size_t>(2, size_t(sr / std::max(freq, 20.0f)));
    std::vector<double> line(n);
    for (double& v : line) v = rng.sym();
    // Brightness 0 averages neighbours equally and dulls the string fast; 1 takes only 5 percent
    // from the neighbour and keeps the highs.
    double c = 0.5 - 0.45 * clampf(brightness, 0, 1);
    size_t idx = 0;
    for (float& s : w) {
        size_t nx = (idx + 1) % n;
        double out = line[idx];
        // The factor 0.998 makes even the lowest partials fade, which averaging alone hardly
        // touches.
        line[idx] = 0.998 * ((1.0 - c) * line[idx] + c * line[nx]);
        s = float(out);
        idx = nx;
    }
    return w;
}

// ---- Space ----

void room(Wave& w, float rt60, float wet, float size) {
    if (rt60 <= 0 || wet <= 0) return;
    const size_t tail = samplesof(rt60);
    Wave in = w;
    // Room for the tail: the sound gets longer by `rt60`.
    in.resize(w.size() + tail, 0.0f);
    Wave out(in.size(), 0.0f);
    static const float combms[] = {29.7f, 37.1f, 41.1f, 43.7f, 31.3f, 47.9f};
    for (float ms : combms) {
        size_t d = std::max<size_t>(1, samplesof(ms * size / 1000.0f));
        // Loss per trip round the loop, chosen so the echoes fall 60 dB in `rt60`: a 0.03 s delay
        // with 0.3 s gives 10^-0.3, about 0.5.
        double g = std::pow(10.0, -3.0 * (double(d) / sr) / rt60);
        std::vector<double> buf(d, 0.0);
        size_t p = 0;
        double lp = 0;
        for (size_t i = 0; i < in.size(); ++i) {
            // The old value is read before the slot is overwritten, which makes the delay exactly
            // `d` samples.
            double y = buf[p];
            lp = 0.6 * y + 0.4 * lp; // damping: the tail darkens as it dies
            buf[p] = in[i] + g * lp;
            out[i] += float(y / 6.0);
            p = (p + 1) % d;
        }
    }
    static const float apms[] = {5.0f, 1.7f};
    for (float ms : apms) {
        size_t d = std::max<size_t>(1, samplesof(ms / 1000.0f));
        std::vector<double> buf(d, 0.0);
        size_t p = 0;
        for (float& s : out) {
            double b = buf[p];
            // An all-pass stage: it spreads the comb echoes in time without favouring any
            // frequency. The two stages run one after the other, in place.
            double y = -0.7 * s + b;
            buf[p] = s + 0.7 * y;
            s = float(y);
            p = (p + 1) % d;
        }
    }
    w.resize(in.size(), 0.0f);
    // The dry sound keeps its level; `wet` only sets how much room is added.
    for (size_t i = 0; i < w.size(); ++i) w[i] += out[i] * wet;
}

void echo(Wave& w, float delay, float feedback, float wet, float damp) {
    size_t d = std::max<size_t>(1, samplesof(delay));
    // Staying below 1 makes sure the echoes die out.
    feedback = clampf(feedback, 0, 0.95f);
    // Long enough for the echoes to fall by 60 dB.
    size_t repeats = feedback > 0 ? size_t(std::ceil(-3.0 / std::log10(feedback))) : 1;
    size_t oldsize = w.size();
    // A feedback of 0.5 needs 10 repeats; the cap of 12 bounds the length when feedback is high.
    w.resize(oldsize + d * std::min<size_t>(repeats, 12), 0.0f);
    std::vector<double> buf(d, 0.0);
    double a = std::exp(-2.0 * M_PI * damp / sr), lp = 0;
    size_t p = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        double y = buf[p];
        // The low-pass at `damp` Hz sits inside the loop, so every repeat is duller than the one
        // before.
        lp = (1.0 - a) * y + a * lp;
        // The dry sample goes into the line before the echo is added to `w[i]` below; the other
        // order would feed the echo back twice.
        buf[p] = (i < oldsize ? w[i] : 0.0) + feedback * lp;
        w[i] += float(lp * wet);
        p = (p + 1) % d;
    }
}

// ---- Voice ----

Wave voice(const std::vector<Syllable>& ss, Rng& rng, float rough, float formantshift) {
    float total = 0;
    for (const Syllable& s : ss) total += s.dur;
    // An empty list gives no samples, so the loop below never indexes into it.
    Wave w(samplesof(total), 0.0f);
    Biquad f1, f2, f3, f4, sib;
    sib.set(Band::high, 4500, 0.7);
    // Centre over bandwidth: the fourth formant stays fixed and about 300 Hz wide before the
    // shift.
    f4.set(Band::band, 3400 * formantshift, 3400.0 / 300.0);
    SmoothRandom jitter(rng, 0.03f), fry(rng, 1.0f / 35.0f);
    double phase = 0, sub = 0, tilt = 0, ampsmooth = 0;
    const double tiltk = std::exp(-2.0 * M_PI * 2500.0 / sr);
    const double ampk = std::exp(-1.0 / (0.006 * sr));
    size_t seg = 0;
    float segstart = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        float t = timeof(i);
        while (seg + 1 < ss.size() && t >= segstart + ss[seg].dur) segstart += ss[seg++].dur;
        const Syllable& s = ss[seg];
        float f = s.dur > 0 ? clampf((t - segstart) / s.dur, 0, 1) : 1.0f;
        // Formants glide along this eased curve, while pitch and loudness follow the plain
        // fraction `f`.
        float sm = f * f * (3 - 2 * f);
        if (i % coefstep == 0) {
            auto lerp = [sm](float a, float b) { return a + (b - a) * sm; };
            float fs = formantshift;
            // Dividing the centre by 90 as `q` holds the bandwidth at 90 Hz while the formant
            // moves; the next two do the same with 110 and 170.
            f1.set(Band::band, lerp(s.v0.f1, s.v1.f1) * fs, lerp(s.v0.f1, s.v1.f1) * fs / 90.0);
            f2.set(Band::band, lerp(s.v0.f2, s.v1.f2) * fs, lerp(s.v0.f2, s.v1.f2) * fs / 110.0);
            f3.set(Band::band, lerp(s.v0.f3, s.v1.f3) * fs, lerp(s.v0.f3, s.v1.f3) * fs / 170.0);
        }
        // Pitch glides by equal ratios, so `pitch0` must not be 0.
        double pitch = s.pitch0 * std::pow(double(s.pitch1) / s.pitch0, double(f));
        pitch *= 1.0 + 0.012 * jitter.next() + 0.04 * rough * fry.next();
        double dt = std::clamp(pitch / sr, 0.0, 0.45);
        double saw = 2.0 * phase - 1.0 - polyblep(phase, dt);
        // Runs at half the step, an octave below, and is heard only as far as `rough` lets it in.
        double subsaw = 2.0 * sub - 1.0 - polyblep(sub, dt * 0.5);
        phase += dt;
        phase -= std::floor(phase);
        sub += dt * 0.5;
        sub -= std::floor(sub);
        double voiced = saw + rough * 0.6 * subsaw;
        if (rough > 0) voiced *= std::max(0.0, 1.0 + rough * 0.8 * fry.next());
        tilt = (1.0 - tiltk) * voiced + tiltk * tilt;
        double n = rng.sym();
        // `breath` crossfades from voice at 0 to pure noise at 1; the same noise sample also feeds
        // the hiss.
        double src = (1.0 - s.breath) * tilt * 3.0 + s.breath * n;
        double out = f1.run(src) + 0.6 * f2.run(src) + 0.45 * f3.run(src) + 0.25 * f4.run(src);
        out += s.hiss * 0.5 * sib.run(n);
        double amp = s.amp0 + (s.amp1 - s.amp0) * f;
        // Smooths over about 6 ms, so a jump in loudness between two syllables does not click.
        ampsmooth = (1.0 - ampk) * amp + ampk * ampsmooth;
        w[i] = float(out * ampsmooth);
    }
    return w;
}

// ---- Finishing ----

std::vector<int16_t> finish(Wave w, float peakdb) {
    // Removes any constant offset first, since it would distort the peak measurement and the
    // trimming.
    highpass1(w, 18.0f);
    float peak = 0;
    for (float s : w) peak = std::max(peak, std::fabs(s));
    // Silence keeps its length and skips the levelling, which would divide by 0.
    if (peak <= 0) return std::vector<int16_t>(w.size(), 0);
    // Drop the inaudible end (60 dB under the peak), keeping a short margin.
    size_t last = w.size();
    while (last > 0 && std::fabs(w[last - 1]) < peak * 0.001f) --last;
    w.resize(std::min(w.size(), last + samplesof(0.005f)));
    // Each fade takes at most a quarter of the sound, so the two cannot overlap in very short
    // ones.
    const size_t fadein = std::min(w.size() / 4, samplesof(0.0008f));
    const size_t fadeout = std::min(w.size() / 4, samplesof(0.012f));
    for (size_t i = 0; i < fadein; ++i) w[i] *= 0.5f - 0.5f * std::cos(pi * float(i) / float(fadein));
    for (size_t i = 0; i < fadeout; ++i)
        w[w.size() - 1 - i] *= 0.5f - 0.5f * std::cos(pi * float(i) / float(fadeout));
    // Measured again because a fade may have lowered the loudest sample.
    peak = 0;
    for (float s : w) peak = std::max(peak, std::fabs(s));
    if (peak <= 0) return std::vector<int16_t>(w.size(), 0);
    // At -6 dB the peak lands near 16422.
    float scale = dbgain(peakdb) / peak * 32767.0f;
    std::vector<int16_t> out(w.size());
    for (size_t i = 0; i < w.size(); ++i) {
        long v = std::lround(double(w[i]) * scale);
        // Catches a `peakdb` above 0, which would otherwise wrap to the opposite sign.
        out[i] = int16_t(std::clamp(v, -32767L, 32767L));
    }
    return out;
}

} // namespace fw::gen
