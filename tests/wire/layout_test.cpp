// The writer and the checked reader that a message declaration gets: the
// bytes of every kind of field, a read of every cut of a message, and the
// declared ranges and finite numbers.
#include "wire/layout.h"
#include "wire/messages.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace fw::wire {
namespace {

// One field of every kind, for the tests alone.
struct sample {
    static constexpr msg id = msg::netcon;
    int small = 0, word = 0, number = 0;
    float any = 0, real = 0;
    std::string shorttext, longtext;
    using fields = layout<u8<&sample::small, 2, 40>, u16<&sample::word, 0, 1000>, s32<&sample::number, -5, 5>,
                          f32<&sample::any>, finitef32<&sample::real>, text8<&sample::shorttext>,
                          text16<&sample::longtext>>;
};

std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        if (!out.empty()) out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

TEST(WireLayout, EveryKindWritesItsBytesLittleEndian) {
    struct writecase {
        const char* name;
        sample m;
        std::string bytes;
    } cases[] = {
        {"zeros", {}, "F3 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
        {"low bits and signs",
         {0x1FF, -2, -1, 1.0f, -2.5f, "ab", "\xE4"},
         "F3 FF FE FF FF FF FF FF 00 00 80 3F 00 00 20 C0 02 61 62 01 00 E4"},
    };
    for (const writecase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hex(write(c.m)), c.bytes);
    }
}

TEST(WireLayout, TextsLongerThanTheirCountAreCut) {
    sample m;
    m.shorttext = std::string(300, 's');
    m.longtext = std::string(70000, 'l');
    const std::string bytes = write(m);
    ASSERT_EQ(bytes.size(), 1u + 1 + 2 + 4 + 4 + 4 + 1 + 255 + 2 + 65535);
    reader r{bytes, 1};
    sample back;
    ASSERT_TRUE(read(r, back));
    EXPECT_EQ(back.shorttext, std::string(255, 's'));
    EXPECT_EQ(back.longtext, std::string(65535, 'l'));
    EXPECT_EQ(r.at, bytes.size());
}

// A message cut anywhere, inside a count or inside its characters, is
// incomplete; the whole one reads back every value.
TEST(WireLayout, EveryCutIsIncompleteAndTheWholeReadsBack) {
    const sample m{7, 999, -3, -0.5f, 12.25f, "short", "longer text"};
    const std::string bytes = write(m);
    for (size_t n = 1; n < bytes.size(); ++n) {
        SCOPED_TRACE(n);
        const std::string cut = bytes.substr(0, n);
        reader r{cut, 1};
        sample back;
        EXPECT_FALSE(read(r, back));
    }
    reader r{bytes, 1};
    sample back;
    ASSERT_TRUE(read(r, back));
    EXPECT_EQ(write(back), bytes);
    EXPECT_EQ(r.at, bytes.size());
}

TEST(WireLayout, ValuesOutsideTheirRangeOrNotNumbersAreInvalid) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct rangecase {
        const char* name;
        sample m;
        bool valid;
    } cases[] = {
        {"lowest ends", {2, 0, -5, 0, 0, "", ""}, true},
        {"highest ends", {40, 1000, 5, 0, 0, "", ""}, true},
        {"byte below", {1, 0, 0, 0, 0, "", ""}, false},
        {"byte above", {41, 0, 0, 0, 0, "", ""}, false},
        {"word above", {2, 1001, 0, 0, 0, "", ""}, false},
        {"integer below", {2, 0, -6, 0, 0, "", ""}, false},
        {"any float may be NaN", {2, 0, 0, nan, 0, "", ""}, true},
        {"a number may not be NaN", {2, 0, 0, 0, nan, "", ""}, false},
        {"nor infinite", {2, 0, 0, 0, -inf, "", ""}, false},
    };
    for (const rangecase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(valid(c.m), c.valid);
    }
}

// Player ids are 1..32 where a message must name one and 0..32 where it may
// name nobody; a short reads back unsigned whatever was written.
TEST(WireLayout, PlayersAreOneToThirtyTwoAndShortsReadUnsigned) {
    struct killcase {
        kill m;
        bool valid;
    } cases[] = {
        {{1, 0, 30, 0, 0}, true},   {{32, 32, 30, 0, 0}, true}, {{0, 1, 30, 0, 0}, false},
        {{33, 1, 30, 0, 0}, false}, {{2, 33, 30, 0, 0}, false},
    };
    for (const killcase& c : cases) EXPECT_EQ(valid(c.m), c.valid) << c.m.victim << " " << c.m.killer;

    const std::string bytes = write(kill{2, 1, 30, -5000, 70000});
    reader r{bytes, 1};
    kill back;
    ASSERT_TRUE(read(r, back));
    EXPECT_EQ(back.x, 60536);
    EXPECT_EQ(back.y, 4464);
}

} // namespace
} // namespace fw::wire
