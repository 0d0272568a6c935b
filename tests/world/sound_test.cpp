// Positional sound: loudness by distance from the view centre, panning by
// the horizontal offset, and a moving source's channel followed as it goes.
// Audio stays unstarted, so channels exist without a device.
#include "app/reset.h"
#include "core/settings.h"
#include "world/map.h"
#include "world/sound.h"

#include <gtest/gtest.h>

#include <memory>

namespace fw {
namespace {

class PositionalSound : public ::testing::Test {
  protected:
    void SetUp() override {
        resetprocess();
        auto s = std::make_shared<audio::Sound>();
        s->pcm.assign(4410, 1000);
        s->rate = 44100;
        sound = s;
        viewx = 1000; // view centre at (1320, 740)
        viewy = 500;
        cfg::volume = 100;
        cfg::soundmode = 1;
    }
    void TearDown() override { resetprocess(); }
    audio::SoundPtr sound;
    static constexpr int cx = 1320, cy = 740;
};

TEST_F(PositionalSound, LoudnessFallsWithTheSummedAxisDistance) {
    struct Case {
        int dx, dy, bias;
        float volume;
        bool plays;
        float heard; // channel volume with the setting at 100
    };
    const Case cases[] = {
        {0, 0, 0, 1.0f, true, 1.0f},
        {600, 400, 0, 1.0f, true, 0.0f},  // exactly 1000 pixels: still plays, silent
        {601, 400, 0, 1.0f, false, 0.0f}, // one pixel further: nothing
        {-300, -200, 0, 1.0f, true, 0.5f},
        {0, 0, 250, 1.0f, true, 0.75f},   // extra distance makes it quieter
        {500, 0, -250, 0.5f, true, 0.25f}, // negative extra distance louder
        {0, 0, 0, -0.1f, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.dx << "," << c.dy << " bias " << c.bias);
        const audio::Channel ch = playsoundat(sound, cx + c.dx, cy + c.dy, c.volume, c.bias);
        EXPECT_EQ(bool(ch), c.plays);
        if (ch) {
            EXPECT_NEAR(audio::channelvolume(ch), c.heard, 1e-4);
            EXPECT_TRUE(audio::playing(ch));
        }
    }
    EXPECT_FALSE(playsoundat(nullptr, cx, cy, 1.0f, 0));
}

TEST_F(PositionalSound, TheVolumeSettingScalesAndZeroStillStarts) {
    cfg::volume = 40;
    audio::Channel ch = playsoundat(sound, cx + 500, cy, 1.0f, 0);
    EXPECT_NEAR(audio::channelvolume(ch), 0.2f, 1e-4);
    cfg::volume = 0;
    ch = playsoundat(sound, cx, cy, 1.0f, 0);
    ASSERT_TRUE(ch);
    EXPECT_TRUE(audio::playing(ch));
    EXPECT_EQ(audio::channelvolume(ch), 0.0f);
}

TEST_F(PositionalSound, PanFollowsTheHorizontalOffsetWithinOneEitherSide) {
    struct Case {
        int mode, dx;
        float pan;
    };
    const Case cases[] = {
        {1, 250, 0.5f}, {2, -250, -0.5f}, {0, 250, 0.0f},
        {1, 900, 1.0f}, // would be 1.8: held to fully right
        {1, -999, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " dx " << c.dx);
        cfg::soundmode = uint8_t(c.mode);
        const audio::Channel ch = playsoundat(sound, cx + c.dx, cy, 1.0f, 0);
        ASSERT_TRUE(ch);
        EXPECT_NEAR(audio::channelpan(ch), c.pan, 1e-5);
    }
}

TEST_F(PositionalSound, AMovingSourceIsFollowedAndSilencedOutOfHearingButKeepsPlaying) {
    const audio::Channel ch = playsoundat(sound, cx, cy, 1.0f, 0);
    ASSERT_TRUE(ch);
    EXPECT_EQ(updatesoundat(ch, cx + 250, cy + 250, 1.0f, 0), 0);
    EXPECT_NEAR(audio::channelvolume(ch), 0.5f, 1e-4);
    EXPECT_NEAR(audio::channelpan(ch), 0.5f, 1e-5);

    updatesoundat(ch, cx - 3000, cy, 1.0f, 0);
    EXPECT_EQ(audio::channelvolume(ch), 0.0f);
    EXPECT_NEAR(audio::channelpan(ch), -1.0f, 1e-5);
    EXPECT_TRUE(audio::playing(ch));

    cfg::soundmode = 0;
    updatesoundat(ch, cx + 100, cy, 1.0f, 0); // the pan stays where it was
    EXPECT_NEAR(audio::channelpan(ch), -1.0f, 1e-5);
    EXPECT_NEAR(audio::channelvolume(ch), 0.9f, 1e-4);
    EXPECT_EQ(updatesoundat(audio::Channel{}, cx, cy, 1.0f, 0), 0); // a gone channel is fine
}

} // namespace
} // namespace fw
