// Footsteps: each floor mode plays one of its four step sounds at the tile's
// middle, snow leaves a footprint and water splashes at the walker, and
// floors without a sound, walls and tiles off the map stay silent.
#include "particlefixture.h"

#include "core/media.h"
#include "game/player.h"
#include "platform/audio.h"

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace fw::testing {
namespace {

class StepEffect : public ParticleFixture {
  protected:
    void SetUp() override {
        ParticleFixture::SetUp();
        audio::test_reset();
        cfg::volume = 100;
        cfg::soundmode = 0; // centred: one mixed frame is the sounds' sum
        // The view's middle is the middle of tile (10, 7), so a step there
        // is heard at full loudness.
        viewx = 10 * 32 + 16 - 320;
        viewy = 7 * 32 + 16 - 240;
        // Every floor's four sounds are one level of its own: kind k sounds
        // at k * 1000.
        audio::SoundPtr* kinds[] = {snd_pldirt, snd_plsnow, snd_plstep, snd_pltile,
                                    snd_plwade, snd_plmetal, snd_plwood};
        for (int k = 0; k < 7; ++k)
            for (int i = 0; i < 4; ++i) {
                auto s = std::make_shared<audio::Sound>();
                s->pcm.assign(4410, int16_t((k + 1) * 1000));
                s->rate = 44100;
                kinds[k][i] = s;
            }
        walker.x = 10 * 32 + 20;
        walker.y = 7 * 32 + 9;
        walker.feetrot = 135;
    }
    void TearDown() override {
        audio::test_reset();
        ParticleFixture::TearDown();
    }
    // The floor kind heard now (1 dirt .. 7 wood, 0 silence), by the level
    // of one mixed frame; the sounds heard are used up.
    static int heard() {
        int16_t out[2] = {0, 0};
        audio::test_mix(out, 1);
        audio::test_reset();
        return (out[0] + 500) / 1000;
    }
    Tpl walker;
};

TEST_F(StepEffect, EachFloorPlaysItsOwnStepsAndSnowAndWaterMarkTheWalker) {
    struct Case {
        int mode;
        int kind;           // the floor's sounds heard, 0 none
        int prints, splash; // footprints (type 10) and splashes (type 1)
    };
    const Case cases[] = {
        {mode_floor_dirt, 1, 0, 0},  {mode_floor_snow, 2, 1, 0},  {mode_floor_step, 3, 0, 0},
        {mode_floor_tile, 4, 0, 0},  {mode_floor_water, 5, 0, 1}, {mode_floor_metal, 6, 0, 0},
        {mode_floor_wood, 7, 0, 0},  {mode_floor_soundless, 0, 0, 0}, {mode_wall, 0, 0, 0},
        {mode_obstacle, 0, 0, 0},    {mode_deadly_normal, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Tp::freeall();
        settile(10, 7, c.mode);
        EXPECT_EQ(stepeffect(10, 7, &walker), c.mode);
        EXPECT_EQ(heard(), c.kind);
        EXPECT_EQ(count(10), c.prints);
        EXPECT_EQ(count(1), c.splash);
    }
}

TEST_F(StepEffect, TheFootprintAndTheSplashLieAtTheWalkerAsTheyShould) {
    for (int i = 0; i < 40; ++i) {
        Tp::freeall();
        settile(10, 7, mode_floor_snow);
        stepeffect(10, 7, &walker);
        const std::vector<Tp*> prints = layer(2);
        ASSERT_EQ(prints.size(), 1u);
        const Tp& print = *prints[0];
        EXPECT_EQ(print.typ, 10);
        EXPECT_EQ(print.x, walker.x);
        EXPECT_EQ(print.y, walker.y);
        EXPECT_EQ(print.rot, 135.0f);
        EXPECT_EQ(print.col[0] + print.col[1] + print.col[2], 0.0f);
        EXPECT_GE(print.a, 0.6f);
        EXPECT_LE(print.a, 0.8f);
        EXPECT_GE(print.frame, 14);
        EXPECT_LE(print.frame, 17);

        Tp::freeall();
        settile(10, 7, mode_floor_water);
        stepeffect(10, 7, &walker);
        const std::vector<Tp*> splashes = layer(1);
        ASSERT_EQ(splashes.size(), 1u);
        const Tp& splash = *splashes[0];
        EXPECT_EQ(splash.typ, 1);
        EXPECT_LE(std::abs(splash.x - walker.x), 5.0f);
        EXPECT_LE(std::abs(splash.y - walker.y), 5.0f);
        EXPECT_GE(splash.a, 0.4f);
        EXPECT_LE(splash.a, 1.0f);
        EXPECT_GE(splash.sx, 0.25f);
        EXPECT_LE(splash.sx, 0.35f);
    }
    audio::test_reset();
}

TEST_F(StepEffect, WithoutAWalkerOnlyTheSoundPlaysAndOffTheMapNothing) {
    settile(10, 7, mode_floor_water);
    EXPECT_EQ(stepeffect(10, 7, nullptr), mode_floor_water);
    EXPECT_EQ(heard(), 5);
    EXPECT_EQ(count(1), 0);
    for (const auto& [x, y] : {std::pair{-1, 0}, std::pair{0, -1}, std::pair{mapwidth + 1, 0},
                               std::pair{0, mapheight + 1}, std::pair{-2147483647 - 1, 2147483647}}) {
        EXPECT_EQ(stepeffect(x, y, &walker), 0) << x << "," << y;
        EXPECT_EQ(heard(), 0);
    }
    EXPECT_EQ(count(10) + count(1), 0);
}

} // namespace
} // namespace fw::testing
