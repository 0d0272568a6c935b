// The local player's aim and movement from the held keys, and the movement
// messages: their bytes, the client's send rate and the server's relays to
// near and far players. What is sent is read from the senders' notes.
#include "app/reset.h"
#include "base/framestate.h"
#include "base/state.h"
#include "core/binds.h"
#include "core/settings.h"
#include "game/items.h"
#include "game/localcontrol.h"
#include "game/player.h"
#include "support/calllog.h"
#include "support/hookscript.h"
#include "support/sendwatch.h"
#include "world/map.h"
#include "world/tiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace fw {
namespace {

using testing::startscripts;
using testing::watchhook;

// The port goes up with each call, so the connections made in one test differ in their address.
std::shared_ptr<Tudp_con> someconnection() {
    static uint16_t port = 40000;
    return Tudp_con::Create(0x7F000001, port++);
}

class LocalControl : public ::testing::Test {
  protected:
    // The reset must come first, or it would undo what the lines after it set up. The map size is
    // set before makemapgrids, and a frame time of 1 lets the expected moves be read as pixels per
    // frame.
    void SetUp() override {
        resetprocess();
        testing::watchsendtoplayer();
        testing::watchsendtoserver();
        inittileclass();
        mapwidth = mapheight = 30; // an open floor
        makemapgrids();
        frametime = 1;
    }
    void TearDown() override { resetprocess(); }

    // The list shares ownership of the player, so the returned reference holds until the list
    // frees him. He has no connection and keeps the default net_mode; tests that relay messages
    // set both.
    Tpl& player(int id, float x, float y) {
        auto p = std::make_shared<Tpl>();
        p->id = id;
        p->team = 1;
        p->health = 100;
        p->x = x;
        p->y = y;
        return playerlist.add(p);
    }
    // localplayer is a plain pointer into the list, so it must be set again whenever the list has
    // been emptied. The local player has id 1 by default.
    Tpl& local(float x = 400, float y = 400) {
        Tpl& p = player(1, x, y);
        localplayer = &p;
        return p;
    }
    // Returns the send notes since the last call and empties the whole log, hook notes included. A
    // second call therefore shows new messages only, and a test that wants the hooks must read the
    // log itself.
    static std::vector<std::string> sent() {
        std::vector<std::string> out;
        for (const std::string& c : calllog::lines)
            if (c.rfind("sendto", 0) == 0) out.push_back(c);
        calllog::lines.clear();
        return out;
    }
};

TEST_F(LocalControl, TheMessageBodiesCarryTheirFieldsLittleEndian) {
    struct Case {
        int msgid, id, x, y;
        float rot;
        std::string bytes;
    };
    // The id byte is left out when the id is 0, which is how a client writes about itself. 400 is
    // 0x0190 and travels as 90 01; 70000 is 0x11170 and keeps 70 11. The explicit lengths are
    // needed because a string built from the bare literal would end at its first zero byte.
    const Case cases[] = {
        {10, 3, 400, 513, 0, std::string("\x0A\x03\x90\x01\x01\x02", 6)},
        {11, 0, 400, 513, 0, std::string("\x0B\x90\x01\x01\x02", 5)},
        {12, 3, 0, 0, 90.0f, std::string("\x0C\x03\x00\x00\xB4\x42", 6)},
        {12, 0, 0, 0, -1.0f, std::string("\x0C\x00\x00\x80\xBF", 5)},
        {13, 3, 65535, 1, 90.0f, std::string("\x0D\x03\xFF\xFF\x01\x00\x00\x00\xB4\x42", 10)},
        {14, 0, 70000, 2, 0.0f, std::string("\x0E\x70\x11\x02\x00\x00\x00\x00\x00", 9)}, // low 16 bits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.msgid);
        EXPECT_EQ(movemessage(c.msgid, c.id, c.x, c.y, c.rot), c.bytes);
    }
    // The view position uses four bytes per axis, so 320 becomes 40 01 00 00 and -1 becomes four
    // FF bytes.
    EXPECT_EQ(specposmessage(320, -1), std::string("\x20\x40\x01\x00\x00\xFF\xFF\xFF\xFF", 9));
}

TEST_F(LocalControl, TheLocalPlayerTurnsToTheMouseUnlessItIsAtHisCentre) {
    Tpl& p = local(400, 400);
    viewx = 100;
    viewy = 200; // the player at screen (300, 200)
    struct Case {
        int mx, my;
        float rot;
        int marked;
    };
    // Rotation 0 points up and grows clockwise, so a mouse 100 pixels to the right gives 90. The
    // order of the cases matters: the one near the centre expects the -90 left by the case before
    // it.
    const Case cases[] = {
        {400, 200, 90.0f, 1}, {300, 100, 0.0f, 1}, {200, 200, -90.0f, 1},
        {302, 198, -90.0f, 0}, // within 2 pixels on both axes: unchanged
        {300, 300, 180.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.mx << "," << c.my);
        mousex = c.mx;
        mousey = c.my;
        p.net_rotated = 0;
        localaim();
        EXPECT_NEAR(p.rot, c.rot, 1e-4);
        EXPECT_EQ(p.net_rotated, c.marked);
    }
    // A turn of half a degree or less is not worth sending.
    p.rot = p.net_rotsent = 0;
    p.net_rotated = 0;
    // The mouse is 1000 pixels right and 120000 up, and atan(1000 / 120000) is about 0.477
    // degrees.
    mousex = 300 + 1000;
    mousey = 200 - 120000; // 0.48 degrees
    localaim();
    EXPECT_NEAR(p.rot, 0.477f, 1e-3);
    EXPECT_EQ(p.net_rotated, 0);
    // The aim moves by only about 0.04 degrees from the step before, yet it is marked. The turn is
    // measured from net_rotsent, still 0, so small turns add up until they pass half a degree.
    mousey = 200 - 110000; // 0.52 degrees
    localaim();
    EXPECT_EQ(p.net_rotated, 1);
    // The rotation counts as sent as soon as localaim marks it, before any message goes out.
    EXPECT_EQ(p.net_rotsent, p.rot);
}

TEST_F(LocalControl, TheHeldKeysMoveThePlayer) {
    struct Case {
        const char* what;
        int fw, bk, lf, rt, walk, lastv, lasth, relative;
        float rot;
        float dx, dy; // expected move
    };
    const float s = 2.4f; // 2 x 1.2 at frametime 1
    // When opposite keys are held, lastvertical picks the winner: 1 is back, 0 is forward. With
    // relative movement they cancel instead. The diagonal moves about 1.697 on each axis, which
    // keeps its length at 2.4.
    const Case cases[] = {
        {"forward", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, -s},
        {"right", 0, 0, 0, 1, 0, 0, 1, 0, 0, s, 0},
        {"forward walking", 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, -s / 2},
        {"both, back last", 1, 1, 0, 0, 0, 1, 0, 0, 0, 0, s},
        {"both, forward last", 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, -s},
        {"diagonal", 1, 0, 1, 0, 0, 0, 0, 0, 0, -s * 0.70710678f, -s * 0.70710678f},
        {"relative forward facing right", 1, 0, 0, 0, 0, 0, 0, 1, 90, s, 0},
        {"relative opposite keys cancel", 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0},
        {"relative side keys cancel", 0, 0, 1, 1, 0, 0, 0, 1, 180, 0, 0},
        {"relative all four cancel", 1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 0},
        {"no key", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a clean process, so no key or player carries over. The watches and
        // the map are then set up again as in SetUp.
        resetprocess();
        testing::watchsendtoplayer();
        testing::watchsendtoserver();
        mapwidth = mapheight = 30;
        makemapgrids();
        frametime = 1;
        Tpl& p = local(400, 400);
        p.rot = c.rot;
        heldforward = c.fw;
        heldback = c.bk;
        heldleft = c.lf;
        heldright = c.rt;
        heldspeed = c.walk;
        lastvertical = c.lastv;
        lasthorizontal = c.lasth;
        cfg::relativemovement = uint8_t(c.relative);
        // Any value other than 0 would do; it shows whether localmove cleared the timer or left it
        // alone.
        p.net_idletimer = 7;
        localmove();
        EXPECT_NEAR(p.x - 400, c.dx, 1e-3);
        EXPECT_NEAR(p.y - 400, c.dy, 1e-3);
        const bool moved = c.dx != 0 || c.dy != 0;
        EXPECT_EQ(p.net_moved, moved ? (c.walk ? 2 : 1) : 0);
        EXPECT_EQ(p.net_idletimer, moved ? 0 : 7);
        if (moved) {
            // net_moved_x and net_moved_y keep the place the player stood before the step, not the
            // one he reached.
            EXPECT_EQ(p.net_moved_x, 400);
            EXPECT_EQ(p.net_moved_y, 400);
        }
    }
}

TEST_F(LocalControl, TheSpeedFollowsWeaponFlagModifierAndFrameTime) {
    // The speeds must be in the columns before itemspeed is read for the expected values below.
    defineitems();
    Titem knife{.id = 1, .typ = 50, .player = 1};
    struct Case {
        bool knife;
        int flag, speedmod;
        float frametime, dy;
    };
    const float knifespeed = 2.0f + itemspeed[50];
    // The base speed is 2, the weapon's speed is added and speedmod counts in tenths; the sum is
    // multiplied by 1.2 and the frame time. The knife gives 2.75 x 1.2 = 3.3, a speedmod of 10
    // gives 3 x 1.2 = 3.6, and -100 gives 2 - 10 = -8, which moves nothing.
    const Case cases[] = {
        {false, 0, 0, 2.0f, -4.8f},
        {true, 0, 0, 1.0f, -knifespeed * 1.2f},
        {false, 1, 0, 1.0f, -1.5f * 1.2f},
        {false, 0, 10, 1.0f, -3.0f * 1.2f},
        {false, 0, -100, 1.0f, 0.0f}, // a negative speed does not move
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.knife << " " << c.flag << " " << c.speedmod);
        // The player of the last case is removed first, since local adds a new one under the same
        // id 1.
        playerlist.freeall();
        Tpl& p = local(400, 400);
        p.weapon = c.knife ? &knife : nullptr;
        p.flag = c.flag;
        p.speedmod = c.speedmod;
        frametime = c.frametime;
        heldforward = 1;
        localmove();
        EXPECT_NEAR(p.y - 400, c.dy, 1e-3);
    }
}

TEST_F(LocalControl, TheHostRunsTheMoveHookWithTheWalkFlag) {
    startscripts();
    watchhook("move");
    // Walking right adds 1.2, so x becomes 402.1 and the hook gets 402. Cutting the fraction
    // before the step would have given 401.
    Tpl& p = local(400.9f, 400);
    heldright = 1;
    heldspeed = 1;
    localmove();
    std::vector<std::string> hooks;
    for (const std::string& c : calllog::lines)
        if (c.rfind("hook ", 0) == 0) hooks.push_back(c);
    EXPECT_EQ(hooks, std::vector<std::string>{"hook move 1 402 400 1"});
    EXPECT_EQ(p.net_moved, 2);
}

TEST_F(LocalControl, AClientSendsItsMovesAtTheConnectionRate) {
    struct Case {
        int connection;
        std::vector<int> sendframes; // frames 1 to 6 with a pending move each
    };
    // Connection 2 sends on every frame, 1 on every second and 0 on every third. The reset in each
    // case restarts the count, so the first send falls on frame 1, 2 or 3.
    const Case cases[] = {{2, {1, 2, 3, 4, 5, 6}}, {1, {2, 4, 6}}, {0, {3, 6}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.connection);
        resetprocess();
        testing::watchsendtoplayer();
        testing::watchsendtoserver();
        cfg::connection = uint8_t(c.connection);
        Tpl& p = local(400, 300);
        std::vector<int> frames;
        for (int f = 1; f <= 6; ++f) {
            // Sending clears the pending move, so it is set again in each frame and the rate alone
            // decides what goes out.
            p.net_moved = 1;
            sendmoves();
            if (!sent().empty()) frames.push_back(f);
        }
        EXPECT_EQ(frames, c.sendframes);
    }
}

TEST_F(LocalControl, AClientsPendingMoveAndLaterTurnTravelTogether) {
    // At this rate the first two calls send nothing. The marks must survive them, so that the
    // third call can put both into one message.
    cfg::connection = 0;
    Tpl& p = local(400, 300);
    p.rot = 90;
    p.net_moved = 2;
    sendmoves();
    p.net_rotated = 1;
    sendmoves();
    EXPECT_TRUE(sent().empty());
    sendmoves();
    // Message 14 carries x 400 (90 01), y 300 (2C 01) and the rotation 90 as a float (00 00 B4
    // 42).
    EXPECT_EQ(sent(), std::vector<std::string>{"sendtoserver 0E 90 01 2C 01 00 00 B4 42 0"});
    EXPECT_EQ(p.net_moved, 0);
    EXPECT_EQ(p.net_rotated, 0);
    // Only a turn: message 12.
    cfg::connection = 2;
    p.net_rotated = 1;
    sendmoves();
    EXPECT_EQ(sent(), std::vector<std::string>{"sendtoserver 0C 00 00 B4 42 0"});
    sendmoves(); // nothing pending, nothing sent
    EXPECT_TRUE(sent().empty());
}

TEST_F(LocalControl, ASpectatingClientSendsItsViewCentreOnceASecond) {
    Tpl& p = local(400, 300);
    p.team = 0;
    viewx = 1000;
    // A value above 65535 shows that the position is sent with more than 16 bits.
    viewy = 70000;
    sendmoves();
    EXPECT_TRUE(sent().empty());
    secondtick = 1;
    sendmoves();
    // The centre lies 320 and 240 from the view's corner: 1320 is 0x528 and 70240 is 0x11260, each
    // with its low byte first.
    EXPECT_EQ(sent(), std::vector<std::string>{"sendtoserver 20 28 05 00 00 60 12 01 00 0"});
    p.team = 1;
    p.health = 0; // dead: the same
    // secondtick is still set, as sendmoves does not clear it, so this call sends at once.
    sendmoves();
    EXPECT_EQ(sent().size(), 1u);
}

TEST_F(LocalControl, TheServerRelaysNearMovesEveryFrameAndFarOnesEveryThird) {
    hosting = 1;
    Tpl& mover = player(1, 1000, 1000);
    // 419 across and 339 down still counts as near, while 500 across alone makes the other player
    // far.
    Tpl& near = player(2, 1419, 1339);
    Tpl& far = player(3, 1500, 1000);
    Tpl& joining = player(4, 1000, 1000);
    Tpl& bot = player(5, 1000, 1000);
    // The bot gets no connection and the joining player no net_mode of 1. Each lacks just one of
    // the two, so each condition is tested by itself.
    for (Tpl* p : {&mover, &near, &far, &joining}) p->con = someconnection();
    for (Tpl* p : {&mover, &near, &far, &bot}) p->net_mode = 1;
    mover.rot = 90;

    std::vector<std::string> perframe;
    for (int f = 1; f <= 6; ++f) {
        mover.net_moved = 1;
        mover.net_rotated = f == 1 ? 1 : 0;
        sendmoves();
        std::string to;
        // The text "sendtoplayer " is 13 characters long, so the id starts at index 13. One
        // character is enough only while the ids stay below 10.
        for (const std::string& s : sent()) to += s.substr(13, 1); // the receiver's id
        perframe.push_back(to);
        EXPECT_EQ(mover.net_moved, 0);
        EXPECT_EQ(mover.net_rotated, 0);
    }
    // Never back to the mover, never to the joining player or the bot.
    EXPECT_EQ(perframe, (std::vector<std::string>{"2", "2", "23", "2", "2", "23"}));

    // These are the seventh and eighth calls, neither a multiple of three, so the far player gets
    // nothing. A walking move (2) goes out as message 11, with 1000 as E8 03.
    mover.net_moved = 2;
    sendmoves();
    EXPECT_EQ(sent(), std::vector<std::string>{"sendtoplayer 2 0B 01 E8 03 E8 03 0"});
    mover.net_rotated = 1;
    sendmoves();
    EXPECT_EQ(sent(), std::vector<std::string>{"sendtoplayer 2 0C 01 00 00 B4 42 0"});
}

} // namespace
} // namespace fw
