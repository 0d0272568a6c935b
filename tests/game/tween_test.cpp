// Tweens of script images and HUD texts: values along the way and at the
// end, the shortest turn, modes that replace each other, colour fades of a
// HUD text's prefix, and message 54 both ways, byte for byte, including
// bodies for images that do not exist and values that are not numbers.
#include "game/tween.h"

#include "app/reset.h"
#include "base/color.h"
#include "base/state.h"
#include "base/timer.h"
#include "core/conlog.h"
#include "core/console.h"
#include "game/dynobj.h"
#include "game/hudtext.h"
#include "net/sendto.h"
#include "wire/messages.h"
#include "wire/packet.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace fw {
namespace {

// Fixture that pins the frame clock at 100000 ms, so every time in a test is an offset from that
// moment. A test lists an image, starts a tween, fills in its start and end pairs, then moves the
// clock with at() and looks at the image. The images, tweens and HUD slots are process-wide state,
// so it is reset before and after each test to keep the tests independent.
class Tweens : public ::testing::Test {
  protected:
    Tweens() {
        resetprocess();
        clockms = 100000;
    }
    ~Tweens() override { resetprocess(); }

    static Tdo& image(int id) {
        auto o = std::make_shared<Tdo>();
        o->id = id; // before listing: the list finds records by id
        // addtween accepts an object of this kind; the same record with typ 3 is refused further
        // down.
        o->typ = 40;
        o->color = {255, 255, 255};
        o->alpha = 1;
        o->scalex = o->scaley = 1;
        return dolist.add(o);
    }
    // Runs the frames' update at `ms` after the tweens started.
    static void at(int ms) {
        // The offset counts from the fixture's start, not from the last call: at(500) followed by
        // at(1000) ends at 1000 ms, not 1500.
        clockms = 100000 + ms;
        Ttween::update();
    }
    // Starts an image tween and leaves its value pairs to the caller, who must set them before the
    // first at(). addtween may end other tweens of the same object, so a second call need not make
    // the list longer.
    static Ttween& start(Tdo& o, int mode, int duration) {
        Ttween* t = Ttween::addtween(&o, mode, 1);
        EXPECT_NE(t, nullptr);
        t->duration = duration;
        return *t;
    }
    // The modes in list order, so one comparison shows both which tweens survived and where a new
    // one was added.
    static std::vector<int> modes() {
        std::vector<int> m;
        tweenlist.each([&](Ttween& t) { m.push_back(t.mode); });
        return m;
    }
    // The tween's message 54 behind its id byte.
    static std::string body(const Ttween& t) { return hexbytes(t.message().substr(1)); }
    // A message 54's bytes behind its id byte.
    static std::string bodyof(const std::string& message) { return message.substr(1); }
    // The bytes must start behind the message id, because receive() expects the mode as the first
    // byte it reads.
    static Tudp_p packet(const std::string& bytes) {
        Tudp_p p;
        p.d = bytes;
        return p;
    }
};

TEST_F(Tweens, AMoveIsHalfwayAtHalfTimeAndEndsExactlyAtItsTarget) {
    Tdo& o = image(3);
    Ttween& t = start(o, 0, 1000);
    t.x = {0, 100};
    t.y = {0, 50};
    at(0);
    EXPECT_EQ(o.x, 0);
    at(500);
    EXPECT_FLOAT_EQ(o.x, 50);
    EXPECT_FLOAT_EQ(o.y, 25);
    at(1000);
    EXPECT_FLOAT_EQ(o.x, 100);
    // At exactly 1000 ms the image has arrived but the tween is still listed: it ends only when
    // the elapsed time is past its duration.
    EXPECT_EQ(tweenlist.size(), 1u);
    o.x = 7; // the last frame applies the end values once more and ends
    at(1001);
    EXPECT_FLOAT_EQ(o.x, 100);
    EXPECT_FLOAT_EQ(o.y, 50);
    EXPECT_TRUE(tweenlist.empty());
}

TEST_F(Tweens, ATurnTakesTheShortWayThroughZero) {
    Tdo& o = image(1);
    Ttween& t = start(o, 2, 1000);
    // From 350 to 10 the short way is +20, not -340. The angle is not wrapped on the way, so it
    // passes 360 and ends at 370.
    t.rot = {350, 10};
    at(500);
    EXPECT_FLOAT_EQ(o.rot, 360);
    at(1000);
    EXPECT_FLOAT_EQ(o.rot, 370);
}

// Modes 4, 5 and 6 change different properties, so all three run on one image at the same time.
TEST_F(Tweens, EachImageModeReachesItsEndValues) {
    Tdo& o = image(1);
    start(o, 4, 1000).alpha = {1, 0.2f};
    Ttween& c = start(o, 5, 1000);
    c.r = {255, 0};
    c.g = {0, 255};
    c.b = {10, 10};
    Ttween& s = start(o, 6, 1000);
    s.sx = {1, 3};
    s.sy = {1, -1};
    at(500);
    EXPECT_FLOAT_EQ(o.alpha, 0.6f);
    // Halfway between 0 and 255 is 127.5. Both the falling and the rising channel give 127, so the
    // fraction is cut off, not rounded.
    EXPECT_EQ(o.color, (std::array<int, 3>{127, 127, 10}));
    EXPECT_FLOAT_EQ(o.scalex, 2);
    // A scale may change sign: halfway from 1 to -1 it is 0.
    EXPECT_FLOAT_EQ(o.scaley, 0);
    at(1001);
    EXPECT_FLOAT_EQ(o.alpha, 0.2f);
    EXPECT_EQ(o.color, (std::array<int, 3>{0, 255, 10}));
    EXPECT_FLOAT_EQ(o.scaley, -1);
    EXPECT_TRUE(tweenlist.empty());
}

TEST_F(Tweens, AConstantTurnNeverEndsAndATweenWithoutLengthJumpsToItsEnd) {
    Tdo& o = image(1);
    // For mode 3, rot[1] is the angle added by each update, not an end angle, and the duration
    // plays no part.
    start(o, 3, 0).rot[1] = 5;
    Ttween& m = start(o, 0, 0);
    m.x = {0, 64};
    m.y = {0, 32};
    at(0);
    EXPECT_FLOAT_EQ(o.rot, 5);
    EXPECT_FLOAT_EQ(o.x, 64);
    EXPECT_FLOAT_EQ(o.y, 32);
    // Time 1 is past a duration of 0, so the move ends here while the turn stays.
    at(1);
    at(100000);
    // Three updates of 5 each give 15, however far apart they are in time.
    EXPECT_FLOAT_EQ(o.rot, 15);
    EXPECT_EQ(modes(), std::vector<int>{3});
}

TEST_F(Tweens, ANewTweenEndsTheRunningOnesItConflictsWith) {
    // Mode 1 moves and turns at once, so it conflicts with both 0 and 2, while 0 and 2 can run
    // together. Two tweens of the same mode never share an image.
    const struct {
        int running, added;
        bool kept;
    } cases[] = {
        {1, 2, false}, {0, 4, true}, {0, 1, false}, {1, 0, false}, {3, 2, false},
        {2, 3, false}, {0, 2, true}, {4, 4, false}, {5, 6, true},  {6, 6, false},
    };
    for (const auto& c : cases) {
        resetprocess();
        Tdo& o = image(1);
        Tdo& other = image(2);
        start(o, c.running, 1000);
        // The same tween on a second image must survive in every case: a conflict counts only
        // within one object.
        start(other, c.running, 1000);
        start(o, c.added, 1000);
        // For {1, 2, false} the first image's 1 goes and {1, 2} is left, the 1 being the other
        // image's. For {0, 4, true} all three stay: {0, 0, 4}.
        std::vector<int> want =
            c.kept ? std::vector<int>{c.running, c.running, c.added} : std::vector<int>{c.running, c.added};
        EXPECT_EQ(modes(), want) << c.running << " then " << c.added;
    }
}

TEST_F(Tweens, OnlyImagesAndHudSlotsCanBeTargets) {
    Tdo& wall = image(4);
    wall.typ = 3;
    EXPECT_EQ(Ttween::addtween(&wall, 0, 1), nullptr);
    EXPECT_EQ(Ttween::addtween(nullptr, 0, 1), nullptr);
    // A HUD slot is given as its negated number. INT_MIN has no positive counterpart in an int, so
    // it must be refused rather than negated.
    EXPECT_EQ(Ttween::addtween(nullptr, 4, INT_MIN), nullptr);
    EXPECT_NE(Ttween::addtween(nullptr, 4, -49), nullptr);
    EXPECT_TRUE(tweenlist.size() == 1);
}

TEST_F(Tweens, AnImageTweenEndsWithItsImage) {
    Tdo& o = image(1);
    start(o, 3, 0).rot[1] = 1;
    start(o, 4, 5000);
    dolist.free(&o);
    image(1); // a new image under the freed one's id is not animated
    at(10);
    EXPECT_TRUE(tweenlist.empty());
    EXPECT_EQ(dolist.get(1)->rot, 0);

    Tdo& again = image(2);
    start(again, 4, 5000);
    // freeobject ends the tweens at once, with no update needed.
    Ttween::freeobject(&again);
    EXPECT_TRUE(tweenlist.empty());
}

TEST_F(Tweens, HudTextsMoveFadeAndRecolourOnlyTheirPrefix) {
    hudtexts[7] = {color_red + "Hello", 10, 20, 0, 1};
    hudtexts[8] = {"", 0, 0, 0, 1};
    // The literal is split because a hex escape takes every hex digit that follows, and would
    // swallow the 12.
    hudtexts[9] = {"\xA9"
                   "12",
                   0, 0, 0, 1}; // a prefix cut short
    for (int slot : {7, 8, 9}) {
        Ttween* c = Ttween::addtween(nullptr, 5, -slot);
        ASSERT_NE(c, nullptr);
        c->duration = 1000;
        c->r = {255, 0};
        c->g = {0, 255};
    }
    Ttween* m = Ttween::addtween(nullptr, 0, -7);
    m->duration = 1000;
    m->x = {10, 110};
    m->y = {20, -80};
    Ttween* a = Ttween::addtween(nullptr, 4, -7);
    a->duration = 1000;
    a->alpha = {1, 0};
    at(500);
    EXPECT_EQ(hudtexts[7].text, colorprefix(127, 127, 0) + "Hello");
    EXPECT_EQ(hudtexts[7].x, 60);
    EXPECT_EQ(hudtexts[7].y, -30);
    EXPECT_FLOAT_EQ(hudtexts[7].alpha, 0.5f);
    // An empty text stays empty: the fade must not turn an unused slot into one that holds a bare
    // prefix.
    EXPECT_EQ(hudtexts[8].text, "");
    // The cut prefix is replaced as a whole by a complete one, with none of its old digits left
    // behind.
    EXPECT_EQ(hudtexts[9].text, colorprefix(127, 127, 0));
    at(1001);
    EXPECT_EQ(hudtexts[7].text, colorprefix(0, 255, 0) + "Hello");
    EXPECT_EQ(hudtexts[7].x, 110);
    EXPECT_TRUE(tweenlist.empty());
}

TEST_F(Tweens, HudTweensOfOtherModesOrSlotsEndAndSettingASlotEndsItsTweens) {
    // addtween takes mode 6 for a HUD text and slot 50, but the next update drops both, which
    // leaves three of the five.
    Ttween::addtween(nullptr, 6, -3)->duration = 1000;
    Ttween::addtween(nullptr, 0, -50)->duration = 1000;
    Ttween::addtween(nullptr, 4, -4)->duration = 1000;
    Ttween::addtween(nullptr, 0, -4)->duration = 1000;
    Ttween::addtween(nullptr, 0, -5)->duration = 1000;
    at(1);
    EXPECT_EQ(tweenlist.size(), 3u);
    // Slot 4 loses its fade and its move together; slot 5 keeps its move.
    Ttween::freehudtext(4);
    EXPECT_EQ(tweenlist.size(), 1u);
}

TEST_F(Tweens, SendWritesTheRemainingTimeAndTheEndValues) {
    Tdo& o = image(7);
    Ttween& move = start(o, 0, 1000);
    move.x = {0, 100};
    move.y = {0, 50};
    Ttween& turn = start(o, 3, 0);
    turn.rot[1] = -2.5f;
    Ttween* colour = Ttween::addtween(nullptr, 5, -12);
    colour->duration = 1000;
    colour->r = {0, 1};
    colour->g = {0, 2};
    colour->b = {0, 255};
    // Only the clock moves, without an update, so the tweens stay listed and message() must work
    // out the time left itself.
    clockms += 700;
    // Mode byte, target, time left and end values, low byte first: 2C 01 is 300, the 1000 ms less
    // the 700 gone; C8 42 and 48 42 end the floats 100 and 50.
    EXPECT_EQ(body(move), "00 07 00 00 00 2C 01 00 00 00 00 C8 42 00 00 48 42");
    // A constant turn carries no time, so its float follows the target directly.
    EXPECT_EQ(body(turn), "03 07 00 00 00 00 00 20 C0");
    // The negative target -12 is F4 FF FF FF, and a colour takes one byte per channel.
    EXPECT_EQ(body(*colour), "05 F4 FF FF FF 2C 01 00 00 01 02 FF");
    clockms += 500; // over: at least 1 ms is left
    EXPECT_EQ(body(move), "00 07 00 00 00 01 00 00 00 00 00 C8 42 00 00 48 42");

    // An image tween whose image is gone goes out with target 0 and a line.
    dolist.free(&o);
    EXPECT_EQ(body(move), "00 00 00 00 00 01 00 00 00 00 00 C8 42 00 00 48 42");
    EXPECT_EQ(conlines.back(), color_red + "ERROR: Sending invalid tween data! oops!");
}

TEST_F(Tweens, ReceiveStartsFromTheValuesHere) {
    Tdo& o = image(7);
    o.x = 20;
    o.rot = 350;
    Tudp_p p = packet(bodyof(wire::write(wire::tween{1, 7}) + wire::write(wire::tweentime{1000}) +
                             wire::write(wire::tweentriple{100, 50, 10})));
    EXPECT_EQ(Ttween::receive(p), 0);
    EXPECT_EQ(p.avail(), 0);
    ASSERT_EQ(tweenlist.size(), 1u);
    // The message holds only end values. Starting from x 20, y 0 and rot 350, halfway to 100, 50
    // and 10 is 60, 25 and, by the short way, 360.
    at(500);
    EXPECT_FLOAT_EQ(o.x, 60);
    EXPECT_FLOAT_EQ(o.y, 25);
    EXPECT_FLOAT_EQ(o.rot, 360);

    // A HUD colour starts from the slot's prefix, or yellow without one.
    hudtexts[2].text = colorprefix(10, 20, 30) + "x";
    hudtexts[3].text = "y";
    for (int slot : {2, 3}) {
        Tudp_p c = packet(bodyof(wire::write(wire::tween{5, -slot}) + wire::write(wire::tweentime{100}) +
                                 wire::write(wire::tweencolour{0, 0, 0})));
        EXPECT_EQ(Ttween::receive(c), 0);
    }
    // The clock already stood at 500 when these arrived, so no time has passed and the start
    // colour still shows; 600 is their end.
    at(500);
    EXPECT_EQ(hudtexts[2].text, colorprefix(10, 20, 30) + "x");
    at(600);
    EXPECT_EQ(hudtexts[2].text, colorprefix(0, 0, 0) + "x");
    EXPECT_EQ(hudtexts[3].text, colorprefix(0, 0, 0) + "y");
}

// receive() returns 0 when a body was read whole, even if its image does not exist, and 1 when it
// was too short.
TEST_F(Tweens, ReceiveReadsAndDropsTweensOfMissingImagesAndRefusesShortBodies) {
    const std::string missing = bodyof(wire::write(wire::tween{6, 9}) + wire::write(wire::tweentime{16}) +
                                       wire::write(wire::tweenpair{1, 1}));
    Tudp_p p = packet(missing + missing);
    EXPECT_EQ(Ttween::receive(p), 0);
    // The body is 1 + 4 + 4 + 8 = 17 bytes. A dropped tween must still use up exactly its own, or
    // the next message would be read from the wrong place.
    EXPECT_EQ(p.avail(), 17);
    EXPECT_EQ(Ttween::receive(p), 0);
    EXPECT_EQ(p.avail(), 0);
    EXPECT_TRUE(tweenlist.empty());

    // The image exists from here on, so the bodies below are refused for their length alone.
    image(9);
    for (size_t n = 0; n < missing.size(); ++n) {
        Tudp_p shortp = packet(missing.substr(0, n));
        EXPECT_EQ(Ttween::receive(shortp), 1) << n;
    }
    EXPECT_TRUE(tweenlist.empty());
    Tudp_p whole = packet(missing);
    EXPECT_EQ(Ttween::receive(whole), 0);
    EXPECT_EQ(tweenlist.size(), 1u);
}

TEST_F(Tweens, ReceivedValuesAreFiniteAndBounded) {
    Tdo& o = image(5);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    auto send = [](int mode, std::vector<float> values) {
        std::string m = wire::write(wire::tween{mode, 5});
        // Mode 3 has no time field; writing one would shift the value behind it.
        if (mode != 3) wire::write(m, wire::tweentime{10});
        if (values.size() == 2)
            wire::write(m, wire::tweenpair{values[0], values[1]});
        else
            wire::write(m, wire::tweenvalue{values[0]});
        Tudp_p p = packet(bodyof(m));
        EXPECT_EQ(Ttween::receive(p), 0);
    };
    send(0, {nan, inf});
    send(3, {1e30f});
    send(4, {7});
    send(6, {-inf, nan});
    // One update past the 10 ms applies every end value, and the turn's step just once, so rot
    // shows the bounded step itself.
    at(11);
    // NaN becomes 0, while infinities and huge values stop at the bound of their property: 1.0e6
    // for a place, 1 for alpha, 100 either way for a scale and 360 for a turn's step.
    EXPECT_EQ(o.x, 0);
    EXPECT_EQ(o.y, 1.0e6f);
    EXPECT_EQ(o.alpha, 1);
    EXPECT_EQ(o.scalex, -100);
    EXPECT_EQ(o.scaley, 0);
    EXPECT_EQ(o.rot, 360);
    // A HUD move to a huge place stays a whole number of pixels.
    Tudp_p h = packet(bodyof(wire::write(wire::tween{0, -1}) + wire::write(wire::tweentime{10}) +
                             wire::write(wire::tweenpair{3e38f, -3e38f})));
    EXPECT_EQ(Ttween::receive(h), 0);
    at(30);
    EXPECT_EQ(hudtexts[1].x, 1000000);
    EXPECT_EQ(hudtexts[1].y, -1000000);
}

} // namespace
} // namespace fw
