// The generated sounds: the table, the files the build wrote into the run
// folder (present, decodable, plausible, identical to a fresh synthesis), the
// encoders, and that every sound path the program's code names is generated.
#include "gen/sounds.h"
#include "platform/audio.h"
#include "platform/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace fw {

namespace {

namespace fs = std::filesystem;
using gen::SoundSpec;

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

bool endswith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

std::string readrun(const std::string& rel) {
    std::string bytes;
    files::readfile(std::string(FW_RUN_DIR) + "/" + rel, bytes);
    return bytes;
}

uint32_t le32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}
uint32_t le16(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8;
}

// The table's entries under one folder, so the file checks run as a few
// tests in parallel rather than one long one.
std::vector<const SoundSpec*> entriesunder(const std::string& folder) {
    std::vector<const SoundSpec*> out;
    for (const SoundSpec& s : gen::soundtable()) {
        const std::string dir = s.path.substr(0, s.path.rfind('/') + 1);
        if (dir == folder) out.push_back(&s);
    }
    return out;
}

const char* const folders[] = {"sfx/",         "sfx/player/", "sfx/env/",   "sfx/materials/", "sfx/radio/",
                               "sfx/weapons/", "sfx/npc/",    "sfx/items/", "sfx/hostage/"};

} // namespace

TEST(SoundTable, EntriesAreWellFormed) {
    std::set<std::string> seen;
    for (const SoundSpec& s : gen::soundtable()) {
        SCOPED_TRACE(s.path);
        EXPECT_TRUE(seen.insert(lower(s.path)).second) << "listed twice (names are found in any case)";
        EXPECT_EQ(s.path.rfind("sfx/", 0), 0u);
        EXPECT_TRUE(endswith(s.path, ".wav") || endswith(s.path, ".ogg"));
        EXPECT_EQ(s.path, lower(s.path));
        EXPECT_EQ(s.path.find('\\'), std::string::npos);
        EXPECT_FALSE(s.role.empty());
        EXPECT_NE(s.recipe, nullptr);
        EXPECT_LE(s.peakdb, -3.0f);
        EXPECT_GE(s.peakdb, -20.0f);
        bool infolder = false;
        for (const char* f : folders) infolder = infolder || s.path.substr(0, s.path.rfind('/') + 1) == f;
        EXPECT_TRUE(infolder) << "folder missing from this test's list";
    }
    EXPECT_EQ(gen::findsound("sfx/weapons/ak47.wav"),
              &*std::find_if(gen::soundtable().begin(), gen::soundtable().end(),
                             [](const SoundSpec& s) { return s.path == "sfx/weapons/ak47.wav"; }));
    EXPECT_EQ(gen::findsound("sfx/weapons/nothing.wav"), nullptr);
}

class GeneratedSounds : public ::testing::TestWithParam<const char*> {};

// Every file is there, is a well-formed mono 16-bit WAV or an Ogg Vorbis
// stream that the audio layer decodes, lasts a plausible time, is neither
// silent nor clipped, and starts and ends at silence (no click).
TEST_P(GeneratedSounds, DecodeWithPlausibleLengthAndLevel) {
    for (const SoundSpec* s : entriesunder(GetParam())) {
        SCOPED_TRACE(s->path);
        const std::string bytes = readrun(s->path);
        ASSERT_FALSE(bytes.empty()) << "not generated";
        if (endswith(s->path, ".wav")) {
            ASSERT_GE(bytes.size(), 44u);
            EXPECT_EQ(bytes.compare(0, 4, "RIFF"), 0);
            EXPECT_EQ(le32(bytes, 4), bytes.size() - 8);
            EXPECT_EQ(bytes.compare(8, 8, "WAVEfmt "), 0);
            EXPECT_EQ(le32(bytes, 16), 16u);
            EXPECT_EQ(le16(bytes, 20), 1u); // PCM
            EXPECT_EQ(le16(bytes, 22), 1u); // mono
            EXPECT_EQ(le32(bytes, 24), uint32_t(gen::soundrate));
            EXPECT_EQ(le32(bytes, 28), uint32_t(gen::soundrate) * 2);
            EXPECT_EQ(le16(bytes, 32), 2u);
            EXPECT_EQ(le16(bytes, 34), 16u);
            EXPECT_EQ(bytes.compare(36, 4, "data"), 0);
            EXPECT_EQ(le32(bytes, 40), bytes.size() - 44);
        } else {
            EXPECT_EQ(bytes.compare(0, 4, "OggS"), 0);
        }
        audio::SoundPtr snd = audio::loadsoundmem(bytes.data(), bytes.size());
        ASSERT_NE(snd, nullptr) << "does not decode";
        EXPECT_EQ(snd->channels, 1);
        EXPECT_EQ(snd->rate, gen::soundrate);
        const double secs = double(snd->frames()) / snd->rate;
        EXPECT_GE(secs, 0.03);
        EXPECT_LE(secs, 6.0);
        int peak = 0;
        for (int16_t v : snd->pcm) peak = std::max(peak, std::abs(int(v)));
        const double peakdb = 20.0 * std::log10(std::max(peak, 1) / 32767.0);
        // WAV is exact; Vorbis may move a peak a little either way.
        const double tolerance = endswith(s->path, ".wav") ? 0.05 : 1.5;
        EXPECT_NEAR(peakdb, s->peakdb, tolerance);
        EXPECT_LT(peak, 32767 * 0.9) << "too close to full scale";
        const int edge = endswith(s->path, ".wav") ? 1 : 300;
        EXPECT_LE(std::abs(int(snd->pcm.front())), edge);
        EXPECT_LE(std::abs(int(snd->pcm.back())), edge);
    }
}

// The build's files are byte for byte what a fresh synthesis makes now, so a
// build is repeatable (the Vorbis encoder included).
TEST_P(GeneratedSounds, AreIdenticalToAFreshSynthesis) {
    for (const SoundSpec* s : entriesunder(GetParam())) {
        SCOPED_TRACE(s->path);
        const std::vector<uint8_t> fresh = gen::makesoundfile(*s);
        const std::string built = readrun(s->path);
        ASSERT_EQ(built.size(), fresh.size());
        EXPECT_TRUE(std::memcmp(built.data(), fresh.data(), fresh.size()) == 0);
    }
}

namespace {
std::string foldername(const ::testing::TestParamInfo<const char*>& info) {
    std::string name;
    for (const char* c = info.param; *c; ++c)
        if (*c != '/') name += *c;
    return name;
}
} // namespace

// Each instantiation is a suite of its own, so the heavy folders check in
// parallel processes.
INSTANTIATE_TEST_SUITE_P(Weapons, GeneratedSounds, ::testing::Values("sfx/weapons/"), foldername);
INSTANTIATE_TEST_SUITE_P(Radio, GeneratedSounds, ::testing::Values("sfx/radio/"), foldername);
INSTANTIATE_TEST_SUITE_P(Player, GeneratedSounds, ::testing::Values("sfx/player/"), foldername);
INSTANTIATE_TEST_SUITE_P(World, GeneratedSounds,
                         ::testing::Values("sfx/", "sfx/env/", "sfx/materials/", "sfx/npc/", "sfx/items/",
                                           "sfx/hostage/"),
                         foldername);

TEST(SoundEncoders, WavHeaderAndSamples) {
    const std::vector<int16_t> pcm = {0, 1, -1, 32767, -32767, 0};
    const std::vector<uint8_t> b = gen::encodewav(pcm, 22050);
    const std::vector<uint8_t> want = {
        'R', 'I', 'F', 'F', 48, 0,    0,    0, 'W', 'A',  'V',  'E',  'f',  'm',  't',  ' ',  16, 0,   0,
        0,   1,   0,   1,   0,  0x22, 0x56, 0, 0,   0x44, 0xAC, 0,    0,    2,    0,    16,   0,  'd', 'a',
        't', 'a', 12,  0,   0,  0,    0,    0, 1,   0,    0xFF, 0xFF, 0xFF, 0x7F, 0x01, 0x80, 0,  0};
    EXPECT_EQ(b, want);
}

TEST(SoundEncoders, OggRoundTripKeepsLengthAndShape) {
    // A second of a 440 Hz tone, faded in and out.
    std::vector<int16_t> pcm(gen::soundrate);
    for (size_t i = 0; i < pcm.size(); ++i) {
        double t = double(i) / gen::soundrate;
        double env = std::min(1.0, std::min(t, 1.0 - t) * 20.0);
        pcm[i] = int16_t(std::lround(12000.0 * env * std::sin(2.0 * M_PI * 440.0 * t)));
    }
    const std::vector<uint8_t> a = gen::encodeogg(pcm, gen::soundrate, 7);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(gen::encodeogg(pcm, gen::soundrate, 7), a) << "encoding is repeatable";
    EXPECT_NE(gen::encodeogg(pcm, gen::soundrate, 8), a) << "the serial number is in the stream";
    audio::SoundPtr snd = audio::loadsoundmem(a.data(), a.size());
    ASSERT_NE(snd, nullptr);
    ASSERT_EQ(snd->frames(), pcm.size());
    double err = 0, sig = 0;
    for (size_t i = 0; i < pcm.size(); ++i) {
        err += std::pow(double(snd->pcm[i]) - pcm[i], 2);
        sig += std::pow(double(pcm[i]), 2);
    }
    EXPECT_LT(err / sig, 0.01) << "the decoded tone is more than 20 dB off the original";
}

namespace {

// The string literals of a C++ source, escapes resolved, comments skipped.
std::vector<std::string> stringliterals(const std::string& src) {
    std::vector<std::string> out;
    size_t i = 0;
    const size_t n = src.size();
    while (i < n) {
        char c = src[i];
        if (c == '/' && i + 1 < n && src[i + 1] == '/') {
            while (i < n && src[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < n && src[i + 1] == '*') {
            size_t end = src.find("*/", i + 2);
            i = end == std::string::npos ? n : end + 2;
        } else if (c == '\'' && i > 0 && src[i - 1] >= '0' && src[i - 1] <= '9') {
            ++i; // a digit separator
        } else if (c == '\'') {
            ++i;
            while (i < n && src[i] != '\'') i += src[i] == '\\' ? 2 : 1;
            ++i;
        } else if (c == 'R' && i + 1 < n && src[i + 1] == '"') {
            // Raw strings: R"delim( ... )delim"
            size_t open = src.find('(', i + 2);
            if (open == std::string::npos) break;
            // Named: a literal + a temporary string draws a false warning from GCC 12 (GCC bug 105329).
            const std::string delimiter = src.substr(i + 2, open - i - 2);
            std::string close = ")" + delimiter + "\"";
            size_t end = src.find(close, open + 1);
            if (end == std::string::npos) break;
            out.push_back(src.substr(open + 1, end - open - 1));
            i = end + close.size();
        } else if (c == '"') {
            std::string lit;
            ++i;
            while (i < n && src[i] != '"') {
                if (src[i] == '\\' && i + 1 < n) {
                    lit += src[i + 1] == '\\' ? '\\' : '?'; // only backslashes matter here
                    i += 2;
                } else {
                    lit += src[i++];
                }
            }
            ++i;
            out.push_back(lit);
        } else {
            ++i;
        }
    }
    return out;
}

} // namespace

TEST(SoundTable, LiteralScannerSkipsCommentsAndResolvesBackslashes) {
    const std::string src =
        "// \"sfx/comment.wav\"\n/* \"sfx/block.wav\" */ x = \"sfx\\\\a\\\\b.wav\"; c = '\"';"
        " y = \"q\\\"sfx/z.ogg\"; z = R\"(sfx/raw.wav)\";";
    const std::vector<std::string> want = {"sfx\\a\\b.wav", "q?sfx/z.ogg", "sfx/raw.wav"};
    EXPECT_EQ(stringliterals(src), want);
}

// Every sound path written in the program's code is one the generator makes:
// a full name must be in the table, a name's beginning ("sfx/materials/flesh"
// followed by a number) must begin some entry. Names compare without regard
// to case and with "\" as "/", as the file layer finds them.
TEST(SoundTable, EveryPathTheCodeNamesIsGenerated) {
    std::set<std::string> table;
    for (const SoundSpec& s : gen::soundtable()) table.insert(s.path);
    int scanned = 0;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(FW_SOURCE_DIR) / "src")) {
        const std::string file = entry.path().string();
        if (!entry.is_regular_file() || !(endswith(file, ".cpp") || endswith(file, ".h"))) continue;
        std::string src;
        ASSERT_TRUE(files::readfile(file, src));
        ++scanned;
        for (std::string lit : stringliterals(src)) {
            std::replace(lit.begin(), lit.end(), '\\', '/');
            lit = lower(lit);
            size_t at = lit.find("sfx/");
            if (at == std::string::npos) continue;
            const std::string name = lit.substr(at);
            SCOPED_TRACE(file + ": \"" + name + "\"");
            if (endswith(name, ".wav") || endswith(name, ".ogg")) {
                EXPECT_TRUE(table.count(name)) << "not generated";
            } else {
                bool prefix = std::any_of(table.begin(), table.end(),
                                          [&](const std::string& p) { return p.rfind(name, 0) == 0; });
                EXPECT_TRUE(prefix) << "no generated sound begins so";
            }
        }
    }
    EXPECT_GT(scanned, 0);
}

} // namespace fw
