// The entities' per-frame logic in pass 2, under a set clock and set tick
// flags: the flag that returns home, the item spawner, the ambient sounds,
// the hurting area, the turning light, the generators and their bounds, the
// thunder and the delays. What they ask of their neighbours (items, damage)
// is read from the call log.
#include "mapfixture.h"
#include "support/sendwatch.h"

#include "base/framestate.h"
#include "core/settings.h"
#include "game/items.h"
#include "platform/audio.h"
#include "rules/round.h"
#include "support/calllog.h"
#include "world/entlogic.h"
#include "world/lighting/slengine.h"
#include "world/lighting/smartlighting.h"
#include "world/maprefresh.h"
#include "world/particles.h"
#include "world/resources.h"
#include "world/triggers.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace fw::testing {
namespace {

using lines = std::vector<std::string>;

class EntityLogic : public MapFixture {
  protected:
    void SetUp() override {
        MapFixture::SetUp();
        newmap(19, 14);
        watchsendtojoined();
        hosting = 1;
        viewx = viewy = 0;
        calllog::lines.clear();
        audio::test_setmixrate(22050);
        cfg::volume = 100;
        cfg::mapsounds = 1;
    }

    // One frame of pass 2 with the given tick flags.
    static void frame(bool second = false, bool ms100 = false, bool ms50 = false) {
        secondtick = second ? 1 : 0;
        ms100tick = ms100 ? 1 : 0;
        ms50tick = ms50 ? 1 : 0;
        Te::draw(640, 480, 2);
        secondtick = ms100tick = ms50tick = 0;
    }
    static lines calls() {
        lines out(calllog::lines.begin(), calllog::lines.end());
        calllog::lines.clear();
        return out;
    }
    static int oftype(int typ) {
        int n = 0;
        for (auto& l : plists) l.each([&](Tp& p) { n += p.typ == typ ? 1 : 0; });
        return n;
    }
    static std::shared_ptr<Tres> soundres() {
        auto s = std::make_shared<audio::Sound>();
        s->rate = 22050;
        s->pcm.assign(2205, 1000); // a tenth of a second
        auto r = std::make_shared<Tres>();
        r->typ = 2;
        r->sound = s;
        return r;
    }
    // Whether anything is heard in the next few mixed frames.
    static bool audible() {
        int16_t out[64] = {};
        audio::test_mix(out, 32);
        return std::any_of(std::begin(out), std::end(out), [](int16_t v) { return v != 0; });
    }
};

TEST_F(EntityLogic, ADroppedFlagReturnsAfterTenSecondsAndACarrierResetsTheCount) {
    Te& flag = addentity(ent_info_ctf_flag, 3, 3);
    flag.state = 1;
    Titem* ground = Titem::add(7, 70, 1, 1);
    ASSERT_NE(ground, nullptr);
    auto carried = std::make_shared<Titem>();
    carried->id = 8;
    carried->typ = 70;
    carried->player = 2;
    itemlist.add(carried);

    for (int s = 1; s <= 5; ++s) frame(true);
    EXPECT_EQ(flag.ints[5], 5);
    frame(); // no second passed: no count
    EXPECT_EQ(flag.ints[5], 5);
    // A Counter-Terrorist carries it: the count starts again.
    auto p = std::make_shared<Tpl>();
    p->id = 2;
    p->team = 2;
    p->flag = 1;
    Tpl& carrier = playerlist.add(p);
    frame(true);
    EXPECT_EQ(flag.ints[5], 0);
    carrier.team = 1; // a Terrorist's carried flag is not this one's carrier
    for (int s = 1; s <= 9; ++s) frame(true);
    EXPECT_EQ(flag.state, 1);
    EXPECT_EQ(flag.ints[5], 9);
    calls();
    frame(true);
    EXPECT_EQ(flag.state, 0);
    EXPECT_EQ(flag.ints[5], 0);
    // The red flag lying on the ground fades out; the carried one stays.
    EXPECT_FALSE(itemlist.live(ground));
    EXPECT_TRUE(itemlist.live(carried.get()));
}

TEST_F(EntityLogic, AnItemSpawnerSpawnsEveryFewSecondsOnlyOnTheHost) {
    Te& e = addentity(ent_env_item, 4, 6);
    e.ints[0] = 5;
    e.ints[1] = 2;
    e.ints[2] = 3;
    frame(true);
    frame(true);
    frame(false);
    EXPECT_TRUE(calls().empty());
    frame(true);
    EXPECT_EQ(calls(), lines{"sendtojoined 21 05 01 00 04 00 06 00 1"});
    EXPECT_EQ(Titem::getattile(4, 6, 5), 1);
    EXPECT_EQ(e.ints[9], 0);
    Titem::freedropped(-1); // taken at once
    // An item lying on the tile holds the count at 0; the count starts once
    // the tile is empty again.
    frame(true);
    EXPECT_EQ(e.ints[9], 1);
    Titem* lying = Titem::add(-1, 5, 4, 6);
    ASSERT_NE(lying, nullptr);
    for (int s = 0; s < 5; ++s) frame(true);
    EXPECT_EQ(e.ints[9], 0);
    EXPECT_TRUE(calls().empty());
    Titem::free(lying->id);
    for (int s = 0; s < 2; ++s) frame(true);
    EXPECT_TRUE(calls().empty());
    frame(true);
    EXPECT_EQ(calls(), lines{"sendtojoined 21 05 01 00 04 00 06 00 1"});
    EXPECT_EQ(Titem::getattile(4, 6, 5), 1);
    hosting = 0;
    for (int s = 0; s < 4; ++s) frame(true);
    EXPECT_TRUE(calls().empty());
}

TEST_F(EntityLogic, ALoopingSoundFollowsItsTrigger) {
    Te& e = addentity(ent_env_sound, 2, 2);
    e.name = "loop";
    e.res = soundres();
    e.strs[1] = "1";
    e.ints[0] = 1; // plays once triggered
    e.ints[2] = 1; // everywhere alike
    frame(false, true);
    EXPECT_FALSE(e.chan);
    EXPECT_FALSE(audible());
    Tee::run(2, 2, 1, 0, 0, 0, 0);
    ASSERT_EQ(e.state, 1);
    frame(); // waits for the next 100 ms
    EXPECT_FALSE(e.chan);
    frame(false, true);
    ASSERT_TRUE(e.chan);
    EXPECT_TRUE(audible());
    // It ran out: it starts again at once.
    int16_t rest[4410];
    audio::test_mix(rest, 2205);
    EXPECT_FALSE(audio::playing(e.chan));
    frame();
    EXPECT_TRUE(audio::playing(e.chan));
    Tee::run(2, 2, 0, 0, 0, 0, 0);
    frame();
    EXPECT_FALSE(e.chan);
    EXPECT_FALSE(audible());
    // The map sounds switched off silence it too.
    Tee::run(2, 2, 1, 0, 0, 0, 0);
    frame(false, true);
    ASSERT_TRUE(e.chan);
    cfg::mapsounds = 0;
    frame();
    EXPECT_FALSE(e.chan);
}

TEST_F(EntityLogic, AHurtingAreaHitsThePlayersInItOnceASecond) {
    Te& e = addentity(ent_env_hurt, 5, 5);
    e.ints[0] = 15;
    e.ints[2] = 2;
    e.ints[3] = 1;
    struct Who {
        int id, team, health, tx, ty;
    };
    for (const Who& w : {Who{1, 1, 100, 5, 5}, Who{2, 2, 50, 6, 5}, Who{3, 1, 100, 7, 5},
                         Who{4, 0, 100, 5, 5}, Who{5, 1, 0, 6, 5}, Who{6, 2, 100, 5, 6}}) {
        auto p = std::make_shared<Tpl>();
        p->id = w.id;
        p->team = w.team;
        p->health = w.health;
        p->maxhealth = 100;
        p->tilex = w.tx;
        p->tiley = w.ty;
        playerlist.add(p);
    }
    frame();
    EXPECT_TRUE(calls().empty());
    frame(true);
    // Message 17 of each hit: health 100 and 50 less 15.
    EXPECT_EQ(calls(), (lines{"sendtojoined 11 01 00 55 00 0", "sendtojoined 11 02 00 23 00 0"}));
    e.ints[1] = 1; // on movement only: not by the second
    frame(true);
    EXPECT_TRUE(calls().empty());
}

TEST_F(EntityLogic, ATurningLightPassesOnTheConeTheTurnGives) {
    struct Case {
        int from, to, speed;
        int cone0, cone1;
    };
    const Case cases[] = {
        {350, 10, 5, 355, 375},
        {-20, 10, -5, 335, 365},
        {0, 0, 1, 1, 1},
        {-725, -700, 5, 0, 25},
        // Near the ends of the int range: wrapped, the same cone on the circle.
        {INT_MAX - 1, INT_MAX - 1, 5, 131, 131},
        {INT_MIN + 1, INT_MAX, -5, 228, INT_MAX - 5},
    };
    cfg::light = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " " << c.to << " " << c.speed);
        entlist.freeall();
        Te& e = addentity(ent_env_light, 2, 2);
        auto obj = std::make_shared<Tentlightobj>();
        obj->source = std::make_shared<TLightSource>();
        obj->source->CPPObject = SL_CreateLightSource();
        e.light = obj;
        e.ints[6] = c.speed;
        e.ints[7] = c.from;
        e.ints[8] = c.to;
        frame();
        EXPECT_EQ(obj->source->CPPObject->angleFrom, c.cone0);
        EXPECT_EQ(obj->source->CPPObject->angleTo, c.cone1);
    }
}

TEST_F(EntityLogic, RainMakesDropsByTheSquareRootOfHalfItsAmount) {
    struct Case {
        int amount, drops;
    };
    const Case cases[] = {{8, 2}, {0, 1}, {-50, 1}, {3, 1}, {200, 10}, {INT_MAX, maxgenparticles}};
    Te& e = addentity(ent_gen_weather, 2, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        Tp::freeall();
        e.ints[1] = c.amount;
        frame();
        EXPECT_EQ(oftype(20), 0);
        frame(false, false, true);
        EXPECT_EQ(oftype(20), c.drops);
    }
    // Under a no-weather area (its edges count) it does not rain.
    Te& dry = addentity(ent_info_noweather, 9, 7);
    dry.ints[0] = dry.ints[1] = 1;
    Te::updatelevels();
    Tp::freeall();
    viewx = 9 * 32 + 32 - 320; // the centre on the area's right edge
    viewy = 7 * 32 - 240;
    frame(false, false, true);
    EXPECT_EQ(oftype(20), 0);
    ++viewx;
    frame(false, false, true);
    EXPECT_GT(oftype(20), 0);
}

TEST_F(EntityLogic, ThunderFlashesASecondBeforeItsSound) {
    Te& e = addentity(ent_gen_weather, 2, 2);
    e.ints[0] = 5;
    e.ints[9] = 3;
    e.res = soundres();
    flashalpha = 0;
    frame(true);
    EXPECT_EQ(e.ints[9], 2);
    EXPECT_GE(flashalpha, 0.3f);
    EXPECT_LT(flashalpha, 0.4f);
    EXPECT_FALSE(audible());
    flashalpha = 0;
    frame(true);
    EXPECT_EQ(e.ints[9], 1);
    EXPECT_EQ(flashalpha, 0.0f);
    EXPECT_TRUE(audible());
    frame(true);
    frame(true);
    EXPECT_GE(e.ints[9], 10); // a new count
    EXPECT_LE(e.ints[9], 30);
    e.ints[9] = INT_MIN; // as a map may set it: a new count, no overflow
    frame(true);
    EXPECT_GE(e.ints[9], 10);
}

TEST_F(EntityLogic, ADelayFiresItsListInTheFirstFrameAfterItsSeconds) {
    Te& delay = addentity(ent_trigger_delay, 1, 1);
    delay.ints[0] = 2;
    delay.trigger = "door";
    Te& door = addentity(ent_func_dynwall, 4, 4);
    door.name = "door";
    sys::test_setclock(50000);
    clockms = 50000;
    Tee::run(1, 1, 1, 0, 0, 0, 0);
    ASSERT_EQ(delay.state, 1);
    frame();
    clockms = 52000;
    frame();
    EXPECT_EQ(delay.state, 1);
    EXPECT_EQ(door.state, 0);
    clockms = 52001;
    frame();
    EXPECT_EQ(delay.state, 0);
    EXPECT_EQ(door.state, 1);
    // A delay of the largest int does not overflow: it just waits.
    delay.ints[0] = INT_MAX;
    Tee::run(1, 1, 1, 0, 0, 0, 0);
    clockms = clockadd(52001, INT_MAX);
    frame();
    EXPECT_EQ(delay.state, 1);
}

TEST_F(EntityLogic, GeneratorsStayWithinTheirBoundsWhateverTheMapSays) {
    Te& weather = addentity(ent_gen_weather, 2, 2);
    weather.ints[1] = INT_MAX;
    for (int kind : {1, 2, 3, 4}) {
        SCOPED_TRACE(kind);
        Tp::freeall();
        weather.ints[0] = kind;
        frame(true, true, true);
        EXPECT_EQ(particlecount(), maxgenparticles);
    }
    entlist.freeall();
    Tp::freeall();
    Te& gp = addentity(ent_gen_particles, 10, 7);
    gp.ints[0] = gp.ints[1] = INT_MAX;
    Te& gs = addentity(ent_gen_sprites, 10, 7);
    for (const char* alpha : {"1e39", "nan", "-inf"}) {
        SCOPED_TRACE(alpha);
        Tp::freeall();
        gs.strs[0] = alpha;
        frame(false, false, true);
        ASSERT_EQ(oftype(17), 1);
        ASSERT_EQ(oftype(12), 1);
        for (auto& l : plists)
            l.each([](Tp& p) {
                EXPECT_LE(p.a, maxgenalpha);
                EXPECT_TRUE(std::isfinite(p.a));
            });
    }
    gs.strs[0] = "0.5";
    Tp::freeall();
    frame(false, false, true);
    plists[5].each([](Tp& p) {
        if (p.typ == 12) {
            EXPECT_FLOAT_EQ(p.a, 0.5f);
        }
    });
}

TEST_F(EntityLogic, EffectsCountTheirIntervalAlsoOffScreen) {
    Te& fx = addentity(ent_gen_fx, 2, 2);
    fx.ints[0] = 1;
    fx.ints[5] = 100;
    clockms = 1000;
    frame();
    EXPECT_EQ(oftype(3), 1);
    EXPECT_EQ(fx.ints[9], 1000);
    clockms = 1099;
    frame();
    EXPECT_EQ(oftype(3), 1);
    viewx = 5000; // off screen: the turn passes without smoke
    clockms = 1100;
    frame();
    EXPECT_EQ(oftype(3), 1);
    EXPECT_EQ(fx.ints[9], 1100);
}

} // namespace
} // namespace fw::testing
