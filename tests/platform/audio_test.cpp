// Audio layer: decoding WAV and Ogg Vorbis from fixtures made here, the
// mixer driven by hand (no device), and the SDL dummy and disk drivers.
#include "gen/sounds.h"
#include "platform/audio.h"
#include "support/mediafixtures.h"
#include "support/tempfolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

namespace fw {

namespace {

namespace fs = std::filesystem;

void put16(std::vector<uint8_t>& b, unsigned v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>& b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
void puttag(std::vector<uint8_t>& b, const char* t) {
    b.insert(b.end(), t, t + 4);
}

struct WavSpec {
    unsigned format = 1;
    unsigned channels = 1;
    unsigned bits = 16;
    uint32_t rate = 22050;
};

// A WAV file written byte by byte: RIFF header, "fmt ", optional extra
// chunk, "data" with the given sample bytes.
std::vector<uint8_t> makewav(const WavSpec& w, const std::vector<uint8_t>& data, bool extrachunk = false) {
    std::vector<uint8_t> b;
    puttag(b, "RIFF");
    put32(b, 0); // patched below
    puttag(b, "WAVE");
    if (extrachunk) {
        puttag(b, "LIST");
        put32(b, 3); // odd size: one pad byte follows
        b.insert(b.end(), {'a', 'b', 'c', 0});
    }
    puttag(b, "fmt ");
    put32(b, 16);
    put16(b, w.format);
    put16(b, w.channels);
    put32(b, w.rate);
    unsigned align = w.channels * w.bits / 8;
    put32(b, w.rate * align);
    put16(b, align);
    put16(b, w.bits);
    puttag(b, "data");
    put32(b, uint32_t(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    uint32_t riff = uint32_t(b.size() - 8);
    for (int i = 0; i < 4; ++i) b[4 + i] = uint8_t(riff >> (8 * i));
    return b;
}

std::vector<uint8_t> pcm16bytes(const std::vector<int16_t>& s) {
    std::vector<uint8_t> b;
    for (int16_t v : s) put16(b, uint16_t(v));
    return b;
}

audio::SoundPtr constsound(int16_t value, size_t frames, int rate, bool loop = false) {
    auto s = std::make_shared<audio::Sound>();
    s->pcm.assign(frames, value);
    s->rate = rate;
    s->loop = loop;
    return s;
}

std::vector<int16_t> mix(int frames) {
    std::vector<int16_t> out(size_t(frames) * 2, 12345);
    audio::test_mix(out.data(), frames);
    return out;
}

void writefile(const fs::path& p, const std::vector<uint8_t>& bytes) {
    std::ofstream f(p, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Waits for a channel to finish on a real (dummy or disk) device. The cap
// only keeps a broken build from hanging; nothing here measures speed.
bool waitfinished(audio::Channel ch) {
    for (int i = 0; i < 2000 && audio::playing(ch); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return !audio::playing(ch);
}

// Every mixer test starts from the not-started state at a known rate.
class AudioMixer : public ::testing::Test {
  protected:
    void SetUp() override {
        audio::test_reset();
        audio::test_setmixrate(22050);
    }
    void TearDown() override { audio::test_reset(); }
};

} // namespace

// ---- Decoding ----

TEST(AudioDecode, WavFormatsDecodeToTheirLengthsAndValues) {
    struct Case {
        WavSpec spec;
        std::vector<uint8_t> data;
        size_t frames;
        std::vector<int16_t> first;
    };
    const Case cases[] = {
        {{1, 1, 8, 11025}, {0x80, 0xFF, 0x00, 0x40, 0x80}, 5, {0, 32512, -32768, -16384}},
        {{1, 2, 8, 8000}, {0x80, 0xFF, 0x00, 0x80}, 2, {0, 32512, -32768, 0}},
        {{1, 1, 16, 22050}, pcm16bytes({1, -1, 32767, -32768}), 4, {1, -1, 32767, -32768}},
        {{1, 2, 16, 44100}, pcm16bytes({100, -200, 300, -400, 5, 6}), 3, {100, -200, 300, -400}},
        // A trailing partial frame is dropped.
        {{1, 2, 16, 48000}, {1, 0, 2, 0, 3}, 1, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.spec.channels << "ch " << c.spec.bits << "bit");
        auto bytes = makewav(c.spec, c.data);
        audio::SoundPtr s = audio::loadsoundmem(bytes.data(), bytes.size());
        ASSERT_TRUE(s);
        EXPECT_EQ(s->frames(), c.frames);
        EXPECT_EQ(s->channels, int(c.spec.channels));
        EXPECT_EQ(s->rate, int(c.spec.rate));
        EXPECT_FALSE(s->loop);
        ASSERT_GE(s->pcm.size(), c.first.size());
        for (size_t i = 0; i < c.first.size(); ++i) EXPECT_EQ(s->pcm[i], c.first[i]) << i;
    }
}

TEST(AudioDecode, WavWithExtraChunksAndExtensibleFormatFromFile) {
    const testing::TempDir temp;
    const fs::path dir = temp.path();
    auto plain = makewav({}, pcm16bytes({7, 8, 9}), true);
    writefile(dir / "a.wav", plain);
    audio::SoundPtr s = audio::loadsound((dir / "a.wav").string(), true);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->frames(), 3u);
    EXPECT_EQ(s->pcm[2], 9);
    EXPECT_TRUE(s->loop);
    // Paths as the game writes them: "\" separators, names in any case.
    fs::create_directories(dir / "sfx");
    writefile(dir / "sfx" / "b.wav", plain);
    EXPECT_TRUE(audio::loadsound(dir.string() + "\\SFX\\B.Wav"));

    // WAVE_FORMAT_EXTENSIBLE: a 40-byte "fmt " whose sub-format is PCM.
    std::vector<uint8_t> b;
    puttag(b, "RIFF");
    put32(b, 0);
    puttag(b, "WAVE");
    puttag(b, "fmt ");
    put32(b, 40);
    put16(b, 0xFFFE);
    put16(b, 1);
    put32(b, 16000);
    put32(b, 32000);
    put16(b, 2);
    put16(b, 16);
    put16(b, 22); // extension size
    put16(b, 16); // valid bits
    put32(b, 4);  // channel mask
    put16(b, 1);  // sub-format: PCM ...
    b.resize(b.size() + 14, 0);
    puttag(b, "data");
    put32(b, 4);
    put16(b, 1000);
    put16(b, 2000);
    s = audio::loadsoundmem(b.data(), b.size());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->frames(), 2u);
    EXPECT_EQ(s->rate, 16000);

    EXPECT_FALSE(audio::loadsound((dir / "missing.wav").string()));
}

TEST(AudioDecode, BadWavGivesNull) {
    auto good = makewav({}, pcm16bytes({1, 2, 3, 4}));
    // Every truncation of the file, down to nothing, is refused.
    for (size_t len = 0; len < good.size(); ++len) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + long(len));
        EXPECT_FALSE(audio::loadsoundmem(cut.data(), cut.size())) << len;
    }
    auto bad = [](WavSpec w, std::vector<uint8_t> data) {
        auto b = makewav(w, data);
        return audio::loadsoundmem(b.data(), b.size()) == nullptr;
    };
    EXPECT_TRUE(bad({3, 1, 32, 22050}, std::vector<uint8_t>(8, 0)));  // float samples
    EXPECT_TRUE(bad({1, 3, 16, 22050}, std::vector<uint8_t>(12, 0))); // three channels
    EXPECT_TRUE(bad({1, 1, 24, 22050}, std::vector<uint8_t>(6, 0)));
    EXPECT_TRUE(bad({1, 0, 16, 22050}, std::vector<uint8_t>(4, 0)));
    EXPECT_TRUE(bad({1, 1, 16, 0}, std::vector<uint8_t>(4, 0)));
    EXPECT_TRUE(bad({1, 1, 16, 22050}, {}));  // no frames
    EXPECT_TRUE(bad({1, 1, 16, 22050}, {1})); // less than one frame

    // A data chunk that claims more than the file holds.
    auto big = good;
    big[big.size() - 8 - 4] = 0xFF;
    EXPECT_FALSE(audio::loadsoundmem(big.data(), big.size()));
    // A chunk size near 4 GB must not wrap the parser's position.
    auto huge = good;
    for (int i = 0; i < 4; ++i) huge[16 + i] = 0xFF; // the "fmt " chunk's size
    EXPECT_FALSE(audio::loadsoundmem(huge.data(), huge.size()));
    // No "fmt " chunk.
    std::vector<uint8_t> nofmt;
    puttag(nofmt, "RIFF");
    put32(nofmt, 16);
    puttag(nofmt, "WAVE");
    puttag(nofmt, "data");
    put32(nofmt, 2);
    put16(nofmt, 5);
    EXPECT_FALSE(audio::loadsoundmem(nofmt.data(), nofmt.size()));

    const char garbage[] = "this is not a sound file at all";
    EXPECT_FALSE(audio::loadsoundmem(garbage, sizeof garbage));
    EXPECT_FALSE(audio::loadsoundmem(nullptr, 100));
}

TEST(AudioDecode, OggDecodesToItsLengthFromMemoryAndFile) {
    struct Case {
        int channels, rate;
        size_t frames;
    };
    const Case cases[] = {{1, 22050, 1000}, {2, 44100, 4410}, {1, 8000, 1}};
    const testing::TempDir temp;
    const fs::path dir = temp.path();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.channels << "ch " << c.rate);
        std::vector<int16_t> pcm(c.frames * size_t(c.channels));
        for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = int16_t((i * 997) % 20000 - 10000);
        auto ogg = gen::encodeogg(pcm, c.rate, 1, c.channels);
        ASSERT_FALSE(ogg.empty());
        audio::SoundPtr s = audio::loadsoundmem(ogg.data(), ogg.size());
        ASSERT_TRUE(s);
        EXPECT_EQ(s->frames(), c.frames);
        EXPECT_EQ(s->channels, c.channels);
        EXPECT_EQ(s->rate, c.rate);
        writefile(dir / "s.ogg", ogg);
        s = audio::loadsound((dir / "s.ogg").string(), true);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->frames(), c.frames);
        EXPECT_TRUE(s->loop);
    }
}

TEST(AudioDecode, DamagedOggNeverReadsPastItsBytes) {
    std::vector<int16_t> pcm(2000);
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = int16_t(i * 31);
    auto ogg = gen::encodeogg(pcm, 22050, 1);
    ASSERT_FALSE(ogg.empty());
    // Cut inside the headers: nothing to play.
    for (size_t len : {size_t(4), size_t(30), size_t(60), ogg.size() / 4}) {
        EXPECT_FALSE(audio::loadsoundmem(ogg.data(), len)) << len;
    }
    // Any cut at all gives null or a shorter sound, never more (the sanitizer
    // build checks that no byte beyond the cut is read).
    for (size_t len = 0; len < ogg.size(); len += 7) {
        std::vector<uint8_t> cut(ogg.begin(), ogg.begin() + long(len));
        audio::SoundPtr s = audio::loadsoundmem(cut.data(), cut.size());
        if (s) {
            EXPECT_LE(s->frames(), pcm.size());
        }
    }
    // Flipped bytes in the middle.
    auto broken = ogg;
    for (size_t i = broken.size() / 2; i < broken.size(); i += 5) broken[i] ^= 0x5A;
    audio::SoundPtr s = audio::loadsoundmem(broken.data(), broken.size());
    if (s) {
        EXPECT_LE(s->frames(), pcm.size() + 4096);
    }
    std::vector<uint8_t> fake = {'O', 'g', 'g', 'S', 1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_FALSE(audio::loadsoundmem(fake.data(), fake.size()));
}

TEST(AudioDecode, LengthsBeyondAnyGameSoundAreRefusedBeforeDecoding) {
    // Each Ogg case holds under a second of sound but declares, through its
    // last granule position, what the case names: the declaration alone
    // decides, before anything is decoded.
    const auto mono = fixtures::ogg(20000, 22050, 1);
    const auto stereo = fixtures::ogg(20000, 22050, 2);
    const int64_t most = int64_t(audio::maxsoundsamples);
    // An 8-bit mono WAV: one byte per sample.
    auto wavof = [](size_t samples) {
        return makewav({1, 1, 8, 22050}, std::vector<uint8_t>(samples, 0x80));
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        const char* reason; // null: loads
    };
    const Case cases[] = {
        {"Ogg declaring one frame too many", fixtures::withlastgranule(mono, most + 1, true), "declares"},
        {"stereo Ogg declaring one frame too many", fixtures::withlastgranule(stereo, most / 2 + 1, true),
         "declares"},
        {"Ogg declaring the longest length", fixtures::withlastgranule(mono, most, true), nullptr},
        {"Ogg declaring hours", fixtures::withlastgranule(mono, int64_t(1) << 40, true), "declares"},
        // Without its end mark, nothing cuts the stream at its declared end.
        {"Ogg that decodes far past what it declares",
         fixtures::withlastgranule(fixtures::ogg(30000, 22050, 1), 100, false), "more than the 100 frames"},
        {"WAV of one sample too many", wavof(audio::maxsoundsamples + 1), "longer than any game sound"},
        {"WAV of the longest length", wavof(audio::maxsoundsamples), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        audio::SoundPtr s = audio::loadsoundmem(c.file.data(), c.file.size(), false, &why);
        if (!c.reason) {
            EXPECT_TRUE(s) << why;
            continue;
        }
        EXPECT_FALSE(s);
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
}

TEST(AudioDecode, FilesLargerThanAnyGameSoundAreNotRead) {
    const testing::TempDir temp;
    const fs::path dir = temp.path();
    // Sparse: only the size counts.
    writefile(dir / "long.wav", makewav({}, pcm16bytes({1, 2})));
    fs::resize_file(dir / "long.wav", uintmax_t(audio::maxsoundsamples) * 2 + (uintmax_t(1) << 20) + 1);
    std::string why;
    EXPECT_FALSE(audio::loadsound((dir / "long.wav").string(), false, &why));
    EXPECT_NE(why.find("larger than any game sound"), std::string::npos) << why;
    EXPECT_FALSE(audio::loadsound((dir / "missing.wav").string(), false, &why));
    EXPECT_NE(why.find("cannot be read"), std::string::npos) << why;
}

// ---- Mixer ----

TEST_F(AudioMixer, TwoChannelsSumWithVolumeAndPan) {
    struct Case {
        float vol1, pan1, vol2, pan2;
        int left, right;
    };
    // Sounds of 1000 and 2000, linear balance pan.
    const Case cases[] = {
        {1.0f, 0.0f, 1.0f, 0.0f, 3000, 3000},        {0.5f, 0.0f, 1.0f, 1.0f, 500, 2500},
        {1.0f, -1.0f, 0.25f, 0.5f, 1000 + 250, 500}, {1.0f, -0.5f, 0.0f, 0.0f, 1000, 500},
        {2.0f, -3.0f, -1.0f, 0.0f, 1000, 0}, // out-of-range values are clamped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.vol1 << " " << c.pan1 << " " << c.vol2 << " " << c.pan2);
        audio::Channel a = audio::cue(constsound(1000, 100, 22050));
        audio::Channel b = audio::cue(constsound(2000, 100, 22050));
        ASSERT_TRUE(a && b);
        audio::setvolume(a, c.vol1);
        audio::setpan(a, c.pan1);
        audio::setvolume(b, c.vol2);
        audio::setpan(b, c.pan2);
        audio::resume(a);
        audio::resume(b);
        auto out = mix(10);
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(out[2 * i], c.left) << i;
            EXPECT_EQ(out[2 * i + 1], c.right) << i;
        }
        audio::stop(a);
        audio::stop(b);
    }
}

TEST_F(AudioMixer, SumClipsAtTheLimitsAndStereoSoundsKeepTheirSides) {
    audio::play(constsound(30000, 50, 22050));
    audio::play(constsound(30000, 50, 22050));
    audio::Channel c = audio::play(constsound(-30000, 10, 22050));
    audio::setpan(c, -1); // only left: 60000 - 30000
    auto out = mix(1);
    EXPECT_EQ(out[0], 30000);
    EXPECT_EQ(out[1], 32767);
    audio::shutdown();

    auto st = std::make_shared<audio::Sound>();
    st->channels = 2;
    st->rate = 22050;
    st->pcm = {1000, -2000, 1000, -2000};
    audio::Channel s = audio::play(st);
    audio::setpan(s, 0.5f); // left at half
    out = mix(2);
    EXPECT_EQ(out[0], 500);
    EXPECT_EQ(out[1], -2000);
    audio::shutdown();
    audio::play(constsound(-32768, 10, 22050));
    audio::play(constsound(-32768, 10, 22050));
    out = mix(1);
    EXPECT_EQ(out[0], -32768);
}

TEST_F(AudioMixer, FinishedChannelStopsAndItsHandleGoesStale) {
    audio::Channel ch = audio::play(constsound(100, 30, 22050));
    ASSERT_TRUE(ch);
    EXPECT_TRUE(audio::playing(ch));
    auto out = mix(29);
    EXPECT_TRUE(audio::playing(ch));
    EXPECT_EQ(out[56], 100);
    out = mix(5);
    EXPECT_FALSE(audio::playing(ch));
    EXPECT_EQ(out[0], 100); // the last frame
    EXPECT_EQ(out[2], 0);   // silence after the end
    // The slot is reused; the old handle no longer reaches it.
    audio::Channel next = audio::play(constsound(100, 30, 22050));
    ASSERT_TRUE(next);
    EXPECT_NE(next, ch);
    audio::stop(ch);
    audio::setvolume(ch, 0);
    EXPECT_TRUE(audio::playing(next));
    EXPECT_EQ(audio::channelvolume(next), 1.0f);
    audio::stop(next);
    EXPECT_FALSE(audio::playing(next));
    EXPECT_EQ(mix(1)[0], 0);
}

TEST_F(AudioMixer, PausedChannelContributesNothingAndKeepsItsPlace) {
    audio::Channel cued = audio::cue(constsound(700, 10, 22050));
    ASSERT_TRUE(cued);
    EXPECT_FALSE(audio::playing(cued)); // cued channels start paused
    EXPECT_EQ(mix(20)[0], 0);
    audio::resume(cued);
    auto out = mix(6);
    EXPECT_EQ(out[10], 700);
    audio::pause(cued);
    out = mix(100);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[199], 0);
    audio::resume(cued);
    out = mix(5); // the remaining four frames, then silence
    EXPECT_EQ(out[6], 700);
    EXPECT_EQ(out[8], 0);
    EXPECT_FALSE(audio::playing(cued));
}

TEST_F(AudioMixer, ResamplesLinearlyAndFollowsTheRateFactor) {
    // A ramp at half the mixing rate: every second output frame lies midway.
    auto ramp = std::make_shared<audio::Sound>();
    ramp->rate = 11025;
    ramp->pcm = {0, 1000, 2000, 3000};
    audio::Channel ch = audio::play(ramp);
    auto out = mix(8);
    const int want[] = {0, 500, 1000, 1500, 2000, 2500, 3000, 3000};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(out[2 * i], want[i]) << i;
    EXPECT_FALSE(audio::playing(ch));

    struct Case {
        int soundrate;
        float factor;
        int lasts; // output frames at 22050
    };
    const Case cases[] = {
        {22050, 1.0f, 40}, {11025, 1.0f, 80}, {44100, 1.0f, 20}, {22050, 2.0f, 20}, {22050, 0.5f, 80}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.soundrate << " x" << c.factor);
        audio::Channel k = audio::cue(constsound(10, 40, c.soundrate));
        audio::setrate(k, c.factor);
        audio::resume(k);
        mix(c.lasts - 1);
        EXPECT_TRUE(audio::playing(k));
        mix(1);
        EXPECT_FALSE(audio::playing(k));
    }
}

TEST_F(AudioMixer, LoopingSoundWrapsAround) {
    auto s = std::make_shared<audio::Sound>();
    s->rate = 22050;
    s->loop = true;
    s->pcm = {10, 20, 30};
    audio::Channel ch = audio::play(s);
    auto out = mix(1000);
    EXPECT_TRUE(audio::playing(ch));
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(out[2 * i], (i % 3 + 1) * 10) << i;
    audio::stop(ch);
    EXPECT_FALSE(audio::playing(ch));
}

TEST_F(AudioMixer, NullSoundsAndChannelsAreAcceptedAndChannelsRunOut) {
    audio::Channel none = audio::play(nullptr);
    EXPECT_FALSE(none);
    audio::setvolume(none, 1);
    audio::setpan(none, 1);
    audio::setrate(none, 2);
    audio::pause(none);
    audio::resume(none);
    audio::stop(none);
    EXPECT_FALSE(audio::playing(none));
    audio::Channel bogus{0xFFFFFFFFu};
    audio::stop(bogus);
    EXPECT_FALSE(audio::playing(bogus));
    EXPECT_FALSE(audio::cue(std::make_shared<audio::Sound>())); // no frames
    auto odd = std::make_shared<audio::Sound>();
    odd->channels = 3;
    odd->rate = 22050;
    odd->pcm.assign(30, 1);
    EXPECT_FALSE(audio::cue(odd));

    audio::SoundPtr s = constsound(1, 10, 22050);
    std::vector<audio::Channel> held;
    for (int i = 0; i < 100000; ++i) {
        audio::Channel c = audio::cue(s);
        if (!c) break;
        held.push_back(c);
    }
    ASSERT_FALSE(held.empty());
    ASSERT_LT(held.size(), 100000u);
    EXPECT_FALSE(audio::cue(s));
    audio::stop(held[3]);
    EXPECT_TRUE(audio::cue(s));

    audio::setvolume(held[0], 0.25f);
    audio::setpan(held[0], -0.75f);
    EXPECT_EQ(audio::channelvolume(held[0]), 0.25f);
    EXPECT_EQ(audio::channelpan(held[0]), -0.75f);
}

// ---- Drivers ----

// ---- Decoding later ----

class AudioLater : public AudioMixer {
  protected:
    // Two mono Ogg files of different lengths in the temporary folder, and
    // what the eager decoder makes of each.
    void SetUp() override {
        AudioMixer::SetUp();
        for (int i = 0; i < 2; ++i) {
            const auto bytes = fixtures::ogg(size_t(3000 + 1500 * i), 22050, 1);
            // Appended, not concatenated: GCC's optimiser warns falsely on the latter.
            std::string name = "s";
            name += std::to_string(i);
            name += ".ogg";
            paths[i] = (fs::path(temp.path()) / name).string();
            writefile(paths[i], bytes);
            eager[i] = audio::loadsoundmem(bytes.data(), bytes.size());
            ASSERT_TRUE(eager[i]);
        }
    }
    // Plays the sound through to its end at its own rate: the left side of
    // the mix is then its samples (mono, volume 1, centre).
    static std::vector<int16_t> playthrough(const audio::SoundPtr& s) {
        audio::Channel ch = audio::play(s);
        EXPECT_TRUE(ch);
        std::vector<int16_t> left;
        while (audio::playing(ch)) {
            const auto out = mix(512);
            for (size_t i = 0; i < out.size() && left.size() < s->frames(); i += 2) left.push_back(out[i]);
        }
        return left;
    }
    const testing::TempDir temp;
    std::string paths[2];
    audio::SoundPtr eager[2];
};

TEST_F(AudioLater, ASoundIsDecodedAtItsFirstCueOnceAndPlaysWhole) {
    const size_t before = audio::test_laterdecodes();
    audio::SoundPtr s = audio::loadsoundlater(paths[0]);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->frames(), 0u) << "decoded before it was played";
    EXPECT_EQ(playthrough(s), eager[0]->pcm);
    EXPECT_EQ(playthrough(s), eager[0]->pcm);
    EXPECT_EQ(audio::test_laterdecodes() - before, 1u);

    // A WAV is its samples and needs no decoding later; what cannot be read
    // gives no sound, and a damaged stream one that gives no channel.
    const std::vector<uint8_t> wav = makewav({}, pcm16bytes({5, 6, 7}));
    writefile(fs::path(temp.path()) / "w.wav", wav);
    audio::SoundPtr w = audio::loadsoundlater((fs::path(temp.path()) / "w.wav").string());
    ASSERT_TRUE(w);
    EXPECT_EQ(w->pcm, (std::vector<int16_t>{5, 6, 7}));
    EXPECT_FALSE(audio::loadsoundlater((fs::path(temp.path()) / "missing.ogg").string()));
    auto damaged = fixtures::ogg(3000, 22050, 1);
    damaged.resize(60);
    writefile(fs::path(temp.path()) / "d.ogg", damaged);
    audio::SoundPtr d = audio::loadsoundlater((fs::path(temp.path()) / "d.ogg").string());
    ASSERT_TRUE(d);
    EXPECT_FALSE(audio::cue(d));
    EXPECT_EQ(audio::test_laterdecodes() - before, 2u);
}

TEST_F(AudioLater, ACueBeforeTheBackgroundDecodeReachesTheSoundDecodesItOnce) {
    // The background decoder is held at the first sound while the second
    // one is played: the cue decodes it, and the decoder passes it over.
    std::mutex m;
    std::condition_variable cv;
    bool go = false;
    audio::test_setdecodehook([&] {
        std::unique_lock<std::mutex> g(m);
        cv.wait(g, [&] { return go; });
    });
    const size_t before = audio::test_laterdecodes();
    audio::SoundPtr a = audio::loadsoundlater(paths[0]);
    audio::SoundPtr b = audio::loadsoundlater(paths[1]);
    audio::decodeinbackground();
    EXPECT_EQ(playthrough(b), eager[1]->pcm);
    {
        std::lock_guard<std::mutex> g(m);
        go = true;
    }
    cv.notify_all();
    for (int i = 0; i < 5000 && !audio::test_backgroundidle(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(audio::test_backgroundidle());
    EXPECT_EQ(audio::test_laterdecodes() - before, 2u);
    EXPECT_EQ(playthrough(a), eager[0]->pcm);
    EXPECT_EQ(audio::test_laterdecodes() - before, 2u);
}

TEST_F(AudioLater, ACueDuringTheBackgroundDecodeOfItsSoundWaitsForIt) {
    // The decoder holds the sound (its hook runs inside the decode) while
    // another thread cues it; the cue gets the one decode, whole.
    std::atomic<bool> inside{false}, release{false};
    audio::test_setdecodehook([&] {
        inside = true;
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    const size_t before = audio::test_laterdecodes();
    audio::SoundPtr a = audio::loadsoundlater(paths[0]);
    audio::decodeinbackground();
    for (int i = 0; i < 5000 && !inside; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(inside);
    audio::Channel ch;
    std::thread player([&] { ch = audio::cue(a); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    release = true;
    player.join();
    EXPECT_TRUE(ch);
    audio::stop(ch);
    EXPECT_EQ(playthrough(a), eager[0]->pcm);
    EXPECT_EQ(audio::test_laterdecodes() - before, 1u);
}

TEST(AudioDriver, ListsDriversAndIgnoresUnknownNames) {
    audio::shutdown();
    std::vector<std::string> d = audio::drivers();
    ASSERT_FALSE(d.empty());
    EXPECT_EQ(d.back(), "Null");
    EXPECT_TRUE(audio::hasdriver("dummy"));
    EXPECT_TRUE(audio::hasdriver("DUMMY"));
    EXPECT_TRUE(audio::hasdriver("null"));
    EXPECT_FALSE(audio::hasdriver("no such driver"));
    EXPECT_FALSE(audio::hasdriver(""));
    EXPECT_EQ(audio::drivername(), "Null");
    EXPECT_FALSE(audio::setdriver("no such driver"));
    EXPECT_EQ(audio::drivername(), "Null");
}

TEST(AudioDriver, DummyDriverPlaysAndChannelsFinish) {
    const char* env = std::getenv("SDL_AUDIODRIVER");
    if (!env || std::string(env) != "dummy") GTEST_SKIP() << "needs SDL_AUDIODRIVER=dummy";
    audio::shutdown();
    ASSERT_TRUE(audio::init());
    EXPECT_EQ(audio::drivername(), "dummy");
    EXPECT_GT(audio::mixrate(), 0);
    // A tenth of a second of sound finishes on its own.
    audio::Channel ch = audio::play(constsound(1000, size_t(audio::mixrate() / 10), audio::mixrate()));
    ASSERT_TRUE(ch);
    EXPECT_TRUE(waitfinished(ch));

    // The environment wins over a chosen driver: another one falls back to it.
    EXPECT_FALSE(audio::setdriver("disk"));
    EXPECT_EQ(audio::drivername(), "dummy");
    EXPECT_TRUE(audio::setdriver("Dummy"));

    // "Null" accepts everything but hands out no channel.
    EXPECT_TRUE(audio::setdriver("Null"));
    EXPECT_EQ(audio::drivername(), "Null");
    audio::Channel silent = audio::play(constsound(1000, 100, 22050));
    EXPECT_FALSE(silent);
    audio::stop(silent);
    EXPECT_FALSE(audio::init()); // already started, as "Null"
    EXPECT_TRUE(audio::setdriver("dummy"));
    EXPECT_TRUE(audio::play(constsound(1000, 100, 22050)));

    // OpenAL shows up only where its library exists; the environment still wins.
    audio::enableopenal();
    if (audio::hasdriver("OpenAL")) {
        EXPECT_FALSE(audio::setdriver("OpenAL"));
        EXPECT_EQ(audio::drivername(), "dummy");
    }
    audio::shutdown();
    EXPECT_EQ(audio::drivername(), "Null");
}

TEST(AudioDriver, DiskDriverWritesTheMixedOutput) {
    const testing::TempDir temp;
    const fs::path dir = temp.path();
    fs::path file = dir / "out.raw";
    std::string saved = std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    audio::shutdown();
    bool opened = audio::init();
    std::string name = audio::drivername();
    int rate = audio::mixrate();
    audio::Channel ch = audio::cue(constsound(1234, size_t(rate / 20), rate));
    audio::setpan(ch, 1);
    audio::resume(ch);
    bool finished = waitfinished(ch);
    audio::shutdown();
    if (saved.empty())
        unsetenv("SDL_AUDIODRIVER");
    else
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    unsetenv("SDL_DISKAUDIOFILE");

    ASSERT_TRUE(opened);
    EXPECT_EQ(name, "disk");
    EXPECT_TRUE(finished);
    std::ifstream f(file, std::ios::binary);
    std::vector<char> raw((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    ASSERT_GE(raw.size(), size_t(rate / 20) * 4);
    size_t loud = 0;
    for (size_t i = 0; i + 4 <= raw.size(); i += 4) {
        int16_t l, r;
        std::memcpy(&l, &raw[i], 2);
        std::memcpy(&r, &raw[i + 2], 2);
        EXPECT_EQ(l, 0);
        if (r == 1234) ++loud;
    }
    EXPECT_EQ(loud, size_t(rate / 20));
}

// Runs only where libopenal.so.1 is installed, on OpenAL's own silent
// back end; elsewhere the driver is simply absent.
TEST(AudioDriver, OpenAlStreamsTheMixerWhereItsLibraryExists) {
    audio::shutdown();
    audio::enableopenal();
    if (!audio::hasdriver("OpenAL")) GTEST_SKIP() << "no OpenAL library here";
    std::string saved = std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "";
    unsetenv("SDL_AUDIODRIVER");
    setenv("ALSOFT_DRIVERS", "null", 1);
    bool ok = audio::setdriver("openal");
    std::string name = audio::drivername();
    audio::Channel ch = audio::play(constsound(1000, size_t(audio::mixrate() / 10), audio::mixrate()));
    bool finished = waitfinished(ch);
    audio::shutdown();
    if (!saved.empty()) setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    unsetenv("ALSOFT_DRIVERS");
    ASSERT_TRUE(ok);
    EXPECT_EQ(name, "OpenAL");
    EXPECT_TRUE(ch);
    EXPECT_TRUE(finished);
}

} // namespace fw
