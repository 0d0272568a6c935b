// Throws and launches, the bomb plant, the portal gun and the satchel
// charges' detonation, on the host and as a client replays them: how far a
// throw goes, what the host refuses of a client's projectile, the messages
// 27, 30, 50 and 56 byte for byte, where a portal may stand, the hooks
// "attack", "attack2" and "bombplant" with real script functions, the bots'
// radio after a plant, and hostile values at every entry a client reaches.
#include "rules/projattack.h"
#include "support/hookscript.h"
#include "support/hudqueues.h"
#include "support/objectfixture.h"
#include "support/sendwatch.h"

#include "app/reset.h"
#include "base/color.h"
#include "base/framestate.h"
#include "base/state.h"
#include "base/timer.h"
#include "core/conlog.h"
#include "core/lang.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/dynobj.h"
#include "game/items.h"
#include "game/itemtable.h"
#include "game/player.h"
#include "game/projectiles.h"
#include "net/udpcon.h"
#include "rules/round.h"
#include "script/bots.h"
#include "script/lua.h"
#include "support/calllog.h"
#include "world/entities.h"
#include "world/map.h"
#include "world/tiles.h"
#include "support/nonfinite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace fw::testing {
namespace {

using lines = std::vector<std::string>;

constexpr int imax = std::numeric_limits<int>::max(), imin = std::numeric_limits<int>::min();

// Item types, used as indexes into itemrate and itemrecoil and sent as one byte in the messages:
// 51 appears as 33 and 89 as 59.
constexpr int he = 51, smoketype = 53, snowball = 75, rpg = 47, satchel = 89, bomb = 55, portalgun = 88;

// The world is built by fresh() in the constructor, so a table test can call it again for each
// row. It is the only step between rows, and it also has to undo a row's `hosting = 0`.
class CombatProjectiles : public ::testing::Test {
  protected:
    CombatProjectiles() { fresh(); }
    ~CombatProjectiles() override { resetprocess(); }

    // A fresh host on a 20 x 20 floor map at clock 50000, with the item,
    // entity and object tables, the messages to joined players noted.
    static void fresh() {
        objectmap(19, 19, 50000, 3);
        plainshots();
        defineitems();
        initentitytypes();
        namedobjecttypes();
        // The time a plant announces, 35 or 0x23 in message 30. A client takes over the server's
        // number, so it has to be set again for each test.
        cfg::mp_c4timer[1] = 35;
    }

    // A living player at the centre of tile (tx, ty) who holds a `typ` (0
    // nothing) taken from the item table.
    static Tpl& holding(int id, int team, int tx, int ty, int typ) {
        Tpl& p = playerat(id, team, float(tx * 32 + 16), float(ty * 32 + 16));
        // Due at the current clock, so the fire timer does not hold back the first shot.
        p.firetimer = Ttimer::set(0);
        if (typ != 0) {
            Titem::give(id, typ, -1, -1);
            p.setweapon(typ, 0);
        }
        return p;
    }
    // A joined player whose connection the host writes to.
    static void joined(Tpl& p) {
        // Needs both the connection and net_mode; a player with a connection alone is passed over
        // when the host sends.
        p.con = Tudp_con::Create(0x7F000001, uint16_t(41000 + p.id));
        p.net_mode = 1;
    }
    // Adds the entity and also marks its tile in mapentity, so the spot exists both in the list
    // and on the map.
    static Te& bombspot(int tx, int ty) {
        Te& e = Te::add();
        e.typ = ent_info_bombspot;
        e.x = tx;
        e.y = ty;
        mapentity.set(tx, ty, 1);
        return e;
    }
    // The pointers are those of the live projectiles, so they are good only until the list changes
    // or fresh() is called.
    static std::vector<Tpro*> flying() {
        std::vector<Tpro*> out;
        projlist.each([&](Tpro& p) { out.push_back(&p); });
        return out;
    }
    // Unlike takecalls, this leaves the log as it is, so a later check in the same test has to
    // clear it first.
    static lines noted(const std::string& start) {
        lines out;
        for (const std::string& l : calllog::lines)
            if (l.rfind(start, 0) == 0) out.push_back(l);
        return out;
    }
    // `typ` is 22 for a portal fired as kind 1 and 23 for kind 2. Without a match the result is 0,
    // an id for which Tdo::get returns null.
    static int portal(int typ, int owner) {
        int found = 0;
        dolist.each([&](Tdo& o) {
            if (o.typ == typ && o.player == owner) found = o.id;
        });
        return found;
    }
};

// ---- How far a throw goes ------------------------------------------------

TEST_F(CombatProjectiles, ThrowDistances) {
    // `setup` runs after the thrower has been made the local player with his rotation set, so a
    // row needs to state only what differs: the mouse, the mode or the bot's fields.
    struct row {
        const char* name;
        int typ;
        std::function<void(Tpl&)> setup;
        int flydist;
    };
    const std::vector<row> rows = {
        {"mouse on the centre: the grenade drops at the start", he,
         [](Tpl&) {
             mousex = 320;
             mousey = 240;
         },
         0},
        {"mouse in a corner: 388 is capped to 385, and the host holds a grenade to its 320", he,
         [](Tpl&) {
             // The corner is 400 pixels from the centre (320, 240), and 388 is 12 less. Two limits
             // follow: 385 for what may be asked for, then 320 for what the host lets a grenade
             // do.
             mousex = 0;
             mousey = 0;
         },
         320},
        {"mouse beyond the screen counts as its edge", he,
         [](Tpl&) {
             // Held to the screen, the mouse is 320 pixels to the side of the centre, and 12 less
             // gives 308.
             mousex = 2000;
             mousey = 240;
         },
         308},
        {"a fixed grenade mode throws 225", he, [](Tpl&) { cfg::grenademode = 1; }, 225},
        {"a snowball flies its range, not the mouse's distance", snowball,
         [](Tpl&) {
             // With the mouse on the centre a grenade would drop at once, so the 320 here can only
             // be the snowball's range.
             mousex = 320;
             mousey = 240;
         },
         320},
        {"a rocket flies its range, capped", rpg, [](Tpl&) {}, 385},
        {"a bot throws at its target", he,
         [](Tpl& p) {
             p.bot = 1;
             p.ai_target = 9;
             // The target is 60 pixels across and 80 down, which makes a straight distance of
             // exactly 100.
             playerat(9, 2, p.x + 60, p.y + 80);
         },
         100},
        {"a bot without a target throws 225", he,
         [](Tpl& p) {
             p.bot = 1;
             // No player 9 exists in this row, so the bot falls back to the same 225 as the fixed
             // grenade mode.
             p.ai_target = 9;
         },
         225},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        fresh();
        // Set again for each row because one of them switches the mode to 1.
        cfg::grenademode = 0;
        Tpl& p = holding(1, 1, 5, 5, r.typ);
        localplayer = &p;
        p.rot = 90;
        r.setup(p);
        // A bot is not the player at the screen, so the mouse must not decide its throw.
        if (p.bot == 1) localplayer = nullptr;
        projattack(p, 1);
        const auto made = flying();
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(made[0]->flydist, r.flydist);
        EXPECT_EQ(made[0]->typ, r.typ);
        // The projectile starts 10 pixels ahead of the thrower. With rotation 90 that is to the
        // right, so x grows and y stays; with rotation 0 it is upwards, as in the next test, where
        // y is 166.
        EXPECT_FLOAT_EQ(made[0]->x, 176 + 10);
        EXPECT_FLOAT_EQ(made[0]->y, 176);
        EXPECT_FLOAT_EQ(made[0]->dir, 90);
    }
}

// A client asks for what its mouse says; the host holds a throw to the
// type's range.
TEST_F(CombatProjectiles, AClientsThrowIsHeldToItsRangeOnTheHost) {
    // The client's half of the exchange: the mouse in the corner asks for 385, and the message
    // carries that number unreduced. It names no thrower; the host's own message 27 does.
    hosting = 0;
    cfg::grenademode = 0;
    mousex = mousey = 0;
    Tpl& p = holding(1, 1, 5, 5, he);
    localplayer = &p;
    projattack(p, 1);
    // type 51, x 176, y 166, dir 0.0, flydist 385
    EXPECT_EQ(noted("sendtoserver"), lines{"sendtoserver 1B 33 B0 00 A6 00 00 00 00 00 81 01 1"});
    EXPECT_EQ(Titem::counttypeatplayer(1, he), 0); // the only one was thrown

    // The host's half, with the same numbers the client sent. The range is applied here, 385
    // becoming 320, so what a client asks for does not decide how far its grenade flies.
    fresh();
    Tpl& q = holding(1, 1, 5, 5, he);
    fireprojectile(1, he, 176, 166, 0, 385, 1);
    const auto made = flying();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->flydist, 320);
    EXPECT_EQ(q.knifeslash, 8);
    EXPECT_EQ(Titem::counttypeatplayer(1, he), 0);
}

// ---- What the host takes of a client's projectile -------------------------

TEST_F(CombatProjectiles, ARocketAFewMillisecondsEarlyIsTakenAndOneTooEarlyDropped) {
    // `early` is how many milliseconds the fire timer still has to run when the shot arrives. Up
    // to 100 are forgiven, so 100 is taken and 101 dropped; a timer long past, -5000, is no
    // obstacle.
    struct row {
        int early;
        bool taken;
    };
    for (const row r : {row{150, false}, row{101, false}, row{100, true}, row{0, true}, row{-5000, true}}) {
        SCOPED_TRACE(r.early);
        fresh();
        Tpl& p = holding(1, 1, 5, 5, rpg);
        p.firetimer->reset(r.early);
        fireprojectile(1, rpg, 176, 176, 45, 500, 1);
        const auto made = flying();
        ASSERT_EQ(made.size(), r.taken ? 1u : 0u);
        // The launcher holds a single round. A dropped shot must not cost it.
        EXPECT_EQ(p.weapon->ammoin, r.taken ? 0 : 1);
        if (!r.taken) continue;
        EXPECT_EQ(made[0]->flydist, 385);
        EXPECT_FLOAT_EQ(made[0]->rot, 45);
        // The next shot is counted from the host's clock and not from the old timer, so the
        // allowance does not carry the earlier time over.
        EXPECT_EQ(p.firetimer->time, 50000 + itemrate[rpg] * 40);
        EXPECT_GE(p.recoil, float(itemrecoil[rpg]));
    }
}

TEST_F(CombatProjectiles, AStartPointMoreThan32PixelsAwayStartsAtTheThrower) {
    // The limit holds for each axis by itself: (32, 32) is accepted although it is about 45 pixels
    // away in a straight line. The thrower's x is 176.75 here, so +32 is 31.25 away and stays,
    // while -32 is 32.75 away and is moved. On y he stands at exactly 176, and 32 is still
    // allowed.
    struct row {
        int dx, dy;
        bool moved;
    };
    // The two huge offsets are halved so that adding 176 to them does not overflow in the test
    // itself.
    for (const row r : {row{32, 32, false}, row{-31, 0, false}, row{-32, 0, true}, row{33, 0, true},
                        row{0, -33, true}, row{imax / 2, 0, true}, row{0, imin / 2, true}}) {
        SCOPED_TRACE(std::to_string(r.dx) + " " + std::to_string(r.dy));
        fresh();
        Tpl& p = holding(1, 1, 5, 5, he);
        p.x += 0.75f; // measured from where he stands, moved onto his whole pixel
        fireprojectile(1, he, 176 + r.dx, 176 + r.dy, 0, 100, 1);
        const auto made = flying();
        ASSERT_EQ(made.size(), 1u);
        EXPECT_FLOAT_EQ(made[0]->x, r.moved ? 176 : float(176 + r.dx));
        EXPECT_FLOAT_EQ(made[0]->y, r.moved ? 176 : float(176 + r.dy));
    }
}

// A launched type must be the launcher in the player's hands with a round
// in it; a thrown one a throwable he carries a count of.
TEST_F(CombatProjectiles, TheHostRefusesProjectilesThePlayerCannotThrow) {
    // `held` is the type in his hands and `typ` the one the message names. `setup` then spoils one
    // condition, such as the ammunition, his health or his team.
    struct row {
        const char* name;
        int held;
        int typ;
        std::function<void(Tpl&)> setup;
    };
    const std::vector<row> rows = {
        {"a launcher he carries but does not hold", he, rpg, [](Tpl&) { Titem::give(1, rpg, -1, -1); }},
        {"an empty launcher", rpg, rpg, [](Tpl& p) { p.weapon->ammoin = 0; }},
        {"a gun is no launcher", 30, 30, [](Tpl&) {}},
        {"a grenade he does not carry", rpg, he, [](Tpl&) {}},
        {"a grenade stack of none", he, he, [](Tpl& p) { p.weapon->ammoin = 0; }},
        {"a snowball he does not hold", he, snowball, [](Tpl&) {}},
        {"the bomb is no projectile", bomb, bomb, [](Tpl&) {}},
        {"a dead thrower", he, he, [](Tpl& p) { p.health = 0; }},
        {"a spectator", he, he, [](Tpl& p) { p.team = 0; }},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        fresh();
        Tpl& p = holding(1, 1, 5, 5, r.held);
        // A second joined player is there to be told, so a refused projectile that was passed on
        // after all would show up in the noted calls.
        joined(playerat(2, 2, 50, 50));
        r.setup(p);
        // Compared again after the call: a refusal must leave the ammunition as it was. -1 stands
        // for empty hands.
        const int ammoin = p.weapon != nullptr ? p.weapon->ammoin : -1;
        calllog::lines.clear();
        testing::clearhudqueues();
        fireprojectile(1, r.typ, 176, 176, 0, 100, 1);
        EXPECT_TRUE(flying().empty());
        EXPECT_EQ(p.weapon != nullptr ? p.weapon->ammoin : -1, ammoin);
        EXPECT_EQ(takecalls(), lines{});
    }
}

// ---- What a throw and a launch do ------------------------------------------

TEST_F(CombatProjectiles, TheHostTellsEveryoneButTheThrowerAndThrowsWithARadioCall) {
    Tpl& p = holding(1, 1, 5, 5, he);
    joined(p);
    joined(playerat(2, 2, 50, 50));
    Tpl& unjoined = playerat(3, 2, 60, 60);
    // Has a connection but not net_mode 1, so the host must send him nothing.
    unjoined.con = Tudp_con::Create(0x7F000001, 41003);
    localplayer = &p; // hears his own radio call
    // The chat line below is put together from these two texts: the radio mark after the thrower's
    // name, then the call itself.
    langtexts[575] = "(Radio)";
    langtexts[612] = "Fire in the hole!";
    fireprojectile(1, he, 170, 180, 90, 300, 1);
    // thrower 1, type 51, x 170, y 180, dir 90.0, flydist 300
    EXPECT_EQ(takecalls(), (lines{"sendtoplayer 2 1B 01 33 AA 00 B4 00 00 00 B4 42 2C 01 1",
                                  "chat " + p.name + " (Radio): Fire in the hole! 255 220 0 10000"}));
    EXPECT_EQ(p.knifeslash, 8);
    EXPECT_EQ(p.firetimer->time, 51000);
    EXPECT_EQ(Titem::counttypeatplayer(1, he), 0);
}

// A client replays what the host sent: no checks, no message back.
TEST_F(CombatProjectiles, AClientReplaysTheHostsProjectile) {
    hosting = 0;
    Tpl& p = holding(4, 2, 5, 5, 0);
    // Nothing here would pass the host's checks: the player holds no launcher and the start lies
    // far from him. With the last argument 0 it is taken as the server's word. The distance is
    // still capped, 700 becoming 385.
    fireprojectile(4, rpg, 900, 40, 270, 700, 0);
    const auto made = flying();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->player, 4);
    EXPECT_FLOAT_EQ(made[0]->x, 900);
    EXPECT_FLOAT_EQ(made[0]->y, 40);
    EXPECT_EQ(made[0]->flydist, 385);
    EXPECT_EQ(p.weapon, nullptr);
    EXPECT_TRUE(noted("sendtoserver").empty());
}

TEST_F(CombatProjectiles, AnEmptyLauncherClicksAndTheLastRoundStartsAReload) {
    Tpl& p = holding(1, 1, 5, 5, rpg);
    localplayer = &p;
    // Rounds in reserve, without which the last shot would have nothing to reload from.
    p.weapon->ammo = 3;
    projattack(p, 1);
    EXPECT_EQ(flying().size(), 1u);
    EXPECT_EQ(p.weapon->ammoin, 0);
    EXPECT_EQ(p.reload, 1); // the last round started a reload

    // Fire timer and reload are both put out of the way, so it is the empty launcher alone that
    // stops the second shot. That click still costs time: the timer moves on to 51000.
    p.firetimer->reset(0);
    p.reload = 0;
    calllog::lines.clear();
    testing::clearhudqueues();
    projattack(p, 1);
    EXPECT_EQ(flying().size(), 1u); // nothing more launched
    EXPECT_EQ(p.firetimer->time, 51000);
}

TEST_F(CombatProjectiles, TheFireTimerAndAReloadHoldTheNextThrowBack) {
    Tpl& p = holding(1, 1, 5, 5, he);
    localplayer = &p;
    // One millisecond is enough to hold the local thrower back; the 100 ms allowance applies to
    // what the host receives. Next the timer is due but a reload runs, and only with both gone
    // does the grenade fly.
    p.firetimer->reset(1);
    projattack(p, 1);
    p.firetimer->reset(0);
    p.reload = 1;
    projattack(p, 1);
    EXPECT_TRUE(flying().empty());
    p.reload = 0;
    projattack(p, 1);
    EXPECT_EQ(flying().size(), 1u);
}

// ---- The satchel charges -------------------------------------------------------

TEST_F(CombatProjectiles, TheSecondaryAttackSetsOffEverySatchelChargeOfThePlayer) {
    Tpl& p = holding(1, 1, 5, 5, satchel);
    joined(p);
    // Ids count per player: player 2 also has a charge with id 1, and it must survive. So must
    // player 1's id 4, which is of another type. What remains is therefore 1:4 and 2:1.
    Tpro::addground(1, satchel, 1, 100, 100);
    Tpro::addground(2, satchel, 1, 300, 100);
    Tpro* air = Tpro::add(3, satchel, 1);
    air->flydist = 50;
    Tpro::addground(4, smoketype, 1, 200, 200);
    Tpro::addground(1, satchel, 2, 400, 400);
    calllog::lines.clear();
    testing::clearhudqueues();
    removeplaced(1, satchel, 1);
    lines groundleft;
    groundprojlist.each(
        [&](Tpro& g) { groundleft.push_back(std::to_string(g.player) + ":" + std::to_string(g.id)); });
    EXPECT_EQ(groundleft, (lines{"1:4", "2:1"}));
    // The charge in flight is not removed at once; its remaining distance is cut from 50 to 0.
    EXPECT_EQ(air->flydist, 0); // goes off where it is, in its next frame
    // One message for all three charges: 38 is 56, then the player and type 89 (59). The receivers
    // find the charges themselves.
    EXPECT_EQ(noted("sendtojoined 38"), lines{"sendtojoined 38 01 59 1"});

    // Other types place nothing; a client asks the server.
    calllog::lines.clear();
    testing::clearhudqueues();
    removeplaced(1, he, 1);
    EXPECT_TRUE(calllog::lines.empty());
    // A client's request leaves out the player's id, since the server knows whose connection it
    // came from. With the last argument 0 the call replays the server's message and must not send
    // it back.
    hosting = 0;
    removeplaced(1, satchel, 1);
    EXPECT_EQ(takecalls(), lines{"sendtoserver 38 59 1"});
    removeplaced(1, satchel, 0);
    EXPECT_TRUE(calllog::lines.empty());
}

// ---- The bomb plant --------------------------------------------------------------

// A Terrorist on a bomb spot with the Bomb in hand, planting for `ms`.
Tpl& planter(int ms) {
    // Stands on tile (5, 5) but adds no bomb spot, so a test that wants the plant to succeed calls
    // bombspot(5, 5) itself. The timer is set `ms` into the past, as if the plant had begun then.
    Tpl& p = playerat(1, 1, 5 * 32 + 16, 5 * 32 + 16);
    Titem::give(1, bomb, -1, -1);
    p.setweapon(bomb, 0);
    p.bomb = 1;
    p.proc = 1;
    p.proctimer = Ttimer::set(-ms);
    return p;
}

TEST_F(CombatProjectiles, ACompletedPlantLaysTheBombAndTellsEveryone) {
    bombspot(5, 5);
    Tpl& p = planter(planttime);
    joined(p);
    // Kind 1 starts a plant, 2 aborts it and 3 completes it. The argument after it is 1 for a
    // player's own action and 0 for the server's word. On the host the tile, item id and time may
    // be 0 here, because it works them out itself and puts them into the message.
    bombplant(p, 3, 1, 0, 0, 0, 0);
    // id 1, kind 3, tile (5, 5), item 1, 35 seconds
    EXPECT_EQ(takecalls(),
              (lines{"sendtojoined 1E 01 03 05 00 05 00 01 00 23 1", "sendtojoined 09 01 32 00 1",
                     "centre Bomb has been planted! 255 220 0 5000"}));
    ASSERT_NE(p.weapon, nullptr);
    EXPECT_EQ(p.weapon->typ, 50); // the knife is taken up
    const Titem* planted = Titem::get(1);
    ASSERT_NE(planted, nullptr);
    EXPECT_EQ(planted->typ, 63);
    // Items lie on tiles, so this is tile 5 and not a pixel.
    EXPECT_FLOAT_EQ(planted->x, 5);
    EXPECT_FLOAT_EQ(planted->y, 5);
    EXPECT_EQ(bombplanter, 1);
    EXPECT_EQ(bombstate, bomb_planted);
    EXPECT_EQ(bombtimer.time, 50000);
    EXPECT_EQ(bombbeeptimer.time, 50000);
    EXPECT_EQ(p.proc, 0);
    EXPECT_EQ(p.bomb, 0);
    EXPECT_EQ(Titem::counttypeatplayer(1, bomb), 0);
    ASSERT_NE(p.weapon, nullptr);
    EXPECT_EQ(p.weapon->typ, 50);
    EXPECT_EQ(p.firetimer->time, 51000);
}

// Only a plant that is running, has run its time and has no bomb beside it
// completes, whoever asks.
TEST_F(CombatProjectiles, OnlyARunningPlantThatHasRunItsTimeCompletes) {
    struct row {
        const char* name;
        // The row with the bomb planted at clock 0 shows that bombstate decides and not a timer
        // other than 0. `ms` is how long the plant has run; one millisecond short of planttime is
        // refused.
        int proc, ms, bombstate, bombtime;
    };
    for (const row r : {row{"no plant running", 0, planttime, bomb_none, 0},
                        row{"a defuse running", 2, planttime, bomb_none, 0},
                        row{"a millisecond early", 1, planttime - 1, bomb_none, 0},
                        row{"a bomb planted already", 1, planttime, bomb_planted, 40000},
                        row{"a bomb planted at clock 0", 1, planttime, bomb_planted, 0},
                        row{"the bomb went off this round", 1, planttime, bomb_exploded, 40000},
                        row{"a script silenced this round's bomb", 1, planttime, bomb_silenced, 40000}}) {
        SCOPED_TRACE(r.name);
        fresh();
        bombspot(5, 5);
        Tpl& p = planter(r.ms);
        p.proc = r.proc;
        bombstate = r.bombstate;
        bombtimer.time = r.bombtime;
        bombplant(p, 3, 1, 0, 0, 0, 0);
        EXPECT_EQ(takecalls(), lines{});
        EXPECT_EQ(Titem::gettype(63), nullptr);
        // A refusal leaves the procedure running or idle as it was. A plant that early can still
        // complete later, unlike one outside a zone, which is ended.
        EXPECT_EQ(p.proc, r.proc);
        EXPECT_EQ(p.bomb, 1);
        EXPECT_EQ(bombtimer.time, r.bombtime);
    }
}

TEST_F(CombatProjectiles, APlantOutsideAZonePlantsNothingYetSendsTheBotsToTheZones) {
    Tpl& p = planter(planttime);
    p.ai_mgoal = 7;
    for (int id : {2, 3, 4, 5}) {
        // Players 2 and 3 are bots of teams 2 and 3 and must be given new goals. Player 4 is a bot
        // of the planter's team and player 5 is no bot, so both keep the 5 and 9 set here.
        Tpl& q = playerat(id, id == 4 ? 1 : id == 3 ? 3 : 2, 50, 50);
        q.bot = id == 5 ? 0 : 1;
        q.ai_mgoal = q.ai_goal = q.ai_goal_mode = 5;
        q.ai_mgoal_x = q.ai_mgoal_y = 9;
    }
    bombplant(p, 3, 1, 0, 0, 0, 0);
    EXPECT_EQ(takecalls(), lines{});
    EXPECT_EQ(Titem::gettype(63), nullptr);
    EXPECT_EQ(p.proc, 0);
    EXPECT_EQ(p.bomb, 1);
    for (int id : {2, 3}) {
        EXPECT_EQ(Tpl::get(id)->ai_mgoal, 21);
        EXPECT_EQ(Tpl::get(id)->ai_goal, 7);
        EXPECT_EQ(Tpl::get(id)->ai_goal_mode, 0);
    }
    for (int id : {4, 5}) EXPECT_EQ(Tpl::get(id)->ai_mgoal, 5);
    // The map has no bomb spot to send them to.
    for (int id : {2, 3}) EXPECT_EQ(Tpl::get(id)->ai_mgoal_x, -100);
    for (int id : {4, 5}) EXPECT_EQ(Tpl::get(id)->ai_mgoal_x, 9);
}

TEST_F(CombatProjectiles, AClientReplaysThePlantTheServerSent) {
    hosting = 0;
    Tpl& p = planter(0);
    // No plant is running on this client. The server has already checked it, so the replay does
    // not ask for one and takes tile, item id 12 and the 45 seconds as sent.
    p.proc = 0;
    bombplant(p, 3, 0, 7, 8, 12, 45);
    EXPECT_EQ(takecalls(), (lines{"centre Bomb has been planted! 255 220 0 5000"}));
    ASSERT_NE(p.weapon, nullptr);
    EXPECT_EQ(p.weapon->typ, 50); // the knife is taken up
    const Titem* planted = Titem::get(12);
    ASSERT_NE(planted, nullptr);
    EXPECT_EQ(planted->typ, 63);
    EXPECT_FLOAT_EQ(planted->x, 7);
    EXPECT_FLOAT_EQ(planted->y, 8);
    EXPECT_EQ(cfg::mp_c4timer[1], 45);
    EXPECT_EQ(p.bomb, 0);
    EXPECT_EQ(bombtimer.time, 50000);
}

TEST_F(CombatProjectiles, AClientRefusesAPlantOffTheMapOrWithoutAnItemId) {
    struct row {
        int tx, ty, item, timer;
    };
    // Tiles run from 0 to 19, so 20 is just off the map on either axis. An item id must be above 0
    // and fit 16 bits, which rules out 0, -1 and 65536.
    for (const row r : {row{-1, 0, 3, 35}, row{20, 0, 3, 35}, row{0, 20, 3, 35}, row{0, 0, 0, 35},
                        row{0, 0, 65536, 35}, row{imax, imin, -1, 35}}) {
        SCOPED_TRACE(std::to_string(r.tx) + " " + std::to_string(r.ty) + " " + std::to_string(r.item));
        fresh();
        hosting = 0;
        Tpl& p = planter(0);
        bombplant(p, 3, 0, r.tx, r.ty, r.item, r.timer);
        EXPECT_EQ(takecalls(), lines{});
        EXPECT_EQ(Titem::gettype(63), nullptr);
        EXPECT_EQ(p.bomb, 1);
        EXPECT_EQ(cfg::mp_c4timer[1], 35);
    }
}

TEST_F(CombatProjectiles, APlantStartsOnlyOnASpotWithTheBombInHandAndAbortsAnyTime) {
    bombspot(5, 5);
    hosting = 0;
    Tpl& p = planter(0);
    localplayer = &p;
    p.proc = 0;
    // Three obstacles are tried one after another, each undone before the next: a running reload,
    // a place off the spot, and another weapon in hand. None of them may start the plant or send
    // anything.
    p.reload = 1;
    bombplant(p, 1, 1, 0, 0, 0, 0);
    EXPECT_EQ(p.proc, 0);
    p.reload = 0;
    p.x = p.y = 50; // off the spot
    p.tilex = p.tiley = 1;
    bombplant(p, 1, 1, 0, 0, 0, 0);
    EXPECT_EQ(p.proc, 0);
    p.x = p.y = 176;
    p.tilex = p.tiley = 5;
    Titem::give(1, he, -1, -1);
    p.setweapon(he, 0);
    bombplant(p, 1, 1, 0, 0, 0, 0);
    EXPECT_EQ(p.proc, 0);
    EXPECT_EQ(takecalls(), lines{});

    p.setweapon(bomb, 0);
    // The clock moves on first, so 60000 in proctimer proves that the plant is timed from its
    // start.
    clockms = 60000;
    bombplant(p, 1, 1, 0, 0, 0, 0);
    EXPECT_EQ(p.proc, 1);
    EXPECT_EQ(p.proctimer->time, 60000);
    bombplant(p, 1, 1, 0, 0, 0, 0); // already planting
    bombplant(p, 2, 1, 0, 0, 0, 0);
    EXPECT_EQ(p.proc, 0);
    bombplant(p, 2, 0, 0, 0, 0, 0); // the server's word is not sent back
    // Two messages for four calls: the second start is ignored while the plant runs, and the abort
    // that came from the server is not echoed.
    EXPECT_EQ(takecalls(), (lines{"sendtoserver 1E 01 1", "sendtoserver 1E 02 1"}));

    // The host's message names the planter, 1E 01 01, where the client's request has only the
    // kind.
    hosting = 1;
    bombplant(p, 1, 1, 0, 0, 0, 0);
    EXPECT_EQ(takecalls(), lines{"sendtojoined 1E 01 01 1"});
}

// ---- Portals --------------------------------------------------------------------

// The gunner stands at the centre of tile (5, 5), map pixel (176, 176).
Tpl& gunner() {
    Tpl& p = playerat(1, 1, 176, 176);
    Titem::give(1, portalgun, -1, -1);
    p.setweapon(portalgun, 0);
    return p;
}

TEST_F(CombatProjectiles, APortalFourHundredPixelsAwayTakesTheOldOneAndPlacesNone) {
    gunner();
    // Only object 7 has both the type and the owner of the shot. Object 8 is the same player's
    // other portal and object 9 belongs to player 2; neither may go.
    objectat(7, 22, 6, 6).player = 1;
    objectat(8, 23, 6, 7).player = 1;
    objectat(9, 22, 6, 8).player = 2;
    // 576 - 176 = 400 pixels across, more than the 352 a portal reaches. The shot still removes
    // the old portal and is still announced, with both coordinates as 32-bit numbers: 40 02 00 00
    // is 576.
    portalfire(1, 1, 576, 176, 1);
    EXPECT_EQ(Tdo::get(7), nullptr);
    EXPECT_NE(Tdo::get(8), nullptr);
    EXPECT_NE(Tdo::get(9), nullptr);
    EXPECT_EQ(portal(22, 1), 0);
    // the old one's removal, then shooter 1, kind 1, (576, 176)
    const lines sent = noted("sendtojoined");
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), "sendtojoined 32 01 01 40 02 00 00 B0 00 00 00 1");
}

TEST_F(CombatProjectiles, WhereAPortalMayStand) {
    struct row {
        const char* name;
        int x, y;
        std::function<void()> setup;
        bool placed;
    };
    // The reach is 352 pixels across and 272 down, each axis by itself. Both rows off the map stay
    // within it, so the map's edge must be what refuses them: x -5 would divide to tile 0, which
    // exists, and x 648 is tile 20, one past the last, with the gunner moved to 592 to be near
    // enough.
    const std::vector<row> rows = {
        {"a floor tile in sight", 8 * 32 + 5, 5 * 32 + 30, [] {}, true},
        {"the edge of the reach", 176 + 352, 176 + 272, [] {}, true},
        {"a pixel beyond it across", 176 + 353, 176, [] {}, false},
        {"a pixel beyond it down", 176, 176 + 273, [] {}, false},
        {"a wall", 8 * 32 + 5, 5 * 32 + 5, [] { maptile.set(8, 5, mode_wall); }, false},
        {"an obstacle", 8 * 32 + 5, 5 * 32 + 5, [] { maptile.set(8, 5, mode_obstacle); }, false},
        {"a metal floor", 8 * 32 + 5, 5 * 32 + 5, [] { maptile.set(8, 5, mode_floor_metal); }, false},
        {"a wall in the way", 9 * 32 + 5, 5 * 32 + 16, [] { maptile.set(7, 5, mode_wall); }, false},
        {"an object on the tile", 8 * 32 + 5, 5 * 32 + 5, [] { objectat(30, 3, 8, 5); }, false},
        {"off the map's left", -5, 176, [] {}, false},
        {"off the map's right", 19 * 32 + 40, 176, [] { Tpl::get(1)->x = 18 * 32 + 16; }, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        fresh();
        gunner();
        // Runs after gunner(), because one row moves him.
        r.setup();
        portalfire(1, 2, r.x, r.y, 1);
        const Tdo* o = Tdo::get(portal(23, 1));
        ASSERT_EQ(o != nullptr, r.placed);
        if (!r.placed) continue;
        // The portal stands at the corner of its tile: 261 / 32 * 32 = 256.
        EXPECT_FLOAT_EQ(o->x, float(r.x / 32 * 32));
        EXPECT_FLOAT_EQ(o->y, float(r.y / 32 * 32));
        EXPECT_EQ(o->team, 1);
        EXPECT_GE(o->rot, 1);
        EXPECT_LE(o->rot, 360);
    }
}

TEST_F(CombatProjectiles, AClientAsksForItsPortalAndShowsTheShotsTheServerSends) {
    hosting = 0;
    Tpl& p = gunner();
    portalfire(1, 2, 300, 200, 1);
    EXPECT_EQ(takecalls(), lines{"sendtoserver 32 02 2C 01 00 00 C8 00 00 00 1"});
    // Asking has no effect on the gunner yet. The recoil comes with the server's message, replayed
    // below with the last argument 0, so one shot does not kick twice.
    EXPECT_FLOAT_EQ(p.recoil, 0);
    portalfire(1, 2, 300, 200, 0);
    EXPECT_EQ(takecalls(), lines{});
    EXPECT_GE(p.recoil, float(itemrecoil[portalgun]));
    EXPECT_EQ(dolist.size(), 0u); // the server places portals
}

// ---- Hooks and the bots' radio ----------------------------------------------------

TEST_F(CombatProjectiles, TheHooksGetTheirArgumentsOnTheHostOnly) {
    struct row {
        const char* hook;
        std::function<void()> event;
        const char* args;
    };
    const std::vector<row> rows = {
        {"attack",
         [] {
             holding(1, 1, 5, 5, he);
             fireprojectile(1, he, 176, 176, 0, 100, 1);
         },
         "hook attack 1"},
        {"attack",
         [] {
             gunner();
             portalfire(1, 1, 300, 200, 1);
         },
         "hook attack 1"},
        {"attack2",
         [] {
             gunner();
             portalfire(1, 2, 300, 200, 1);
         },
         "hook attack2 1 0"},
        {"bombplant",
         [] {
             bombspot(5, 5);
             bombplant(planter(planttime), 3, 1, 0, 0, 0, 0);
         },
         "hook bombplant 1 5 5"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.hook) + " " + r.args);
        fresh();
        // The scripts must run before a hook can be watched. The log is emptied after that, and
        // the event creates its own players.
        startscripts();
        watchhook(r.hook);
        calllog::lines.clear();
        testing::clearhudqueues();
        r.event();
        EXPECT_EQ(noted("hook"), lines{r.args});
    }
}

TEST_F(CombatProjectiles, AVetoedPlantPlantsNothingButTheBotsStillHearTheRadio) {
    startscripts();
    // The return value 2 is the veto. The plant ends, with proc at 0, but the planter keeps the
    // Bomb and no item 63 appears.
    watchhook("bombplant", "return 2");
    ASSERT_EQ(luastring("function ai_hear_radio(...) notehook('radio', ...) end", 0, 0), 0);
    bombspot(5, 5);
    Tpl& p = planter(planttime);
    playerat(2, 2, 50, 50).bot = 1;
    calllog::lines.clear();
    testing::clearhudqueues();
    bombplant(p, 3, 1, 0, 0, 0, 0);
    // The hook is asked first; the bots then hear radio call 4 of player 1 in spite of the veto.
    EXPECT_EQ(takecalls(), (lines{"hook bombplant 1 5 5", "hook radio 1 4"}));
    // The bot heads for the spot.
    EXPECT_EQ(Tpl::get(2)->ai_mgoal_x, 5);
    EXPECT_EQ(Tpl::get(2)->ai_mgoal_y, 5);
    EXPECT_EQ(Titem::gettype(63), nullptr);
    EXPECT_EQ(p.bomb, 1);
    EXPECT_EQ(p.proc, 0);
}

TEST_F(CombatProjectiles, AnErrorInTheBotsRadioFreezesTheBotsAndThePlantGoesOn) {
    startscripts();
    ASSERT_EQ(luastring("function ai_hear_radio(id, radio) error('deaf ' .. id .. ' ' .. radio) end", 0, 0),
              0);
    bombspot(5, 5);
    Tpl& p = planter(planttime);
    // Only lines added after this point count, so earlier console output does no harm.
    const size_t seen = conlines.size();
    bombplant(p, 3, 1, 0, 0, 0, 0);
    ASSERT_EQ(conlines.size(), seen + 2);
    EXPECT_EQ(conlines[seen].rfind(color_red + "LUA ERROR (ai_hear_radio): ", 0), 0u) << conlines[seen];
    EXPECT_NE(conlines[seen].find("deaf 1 4"), std::string::npos) << conlines[seen];
    EXPECT_EQ(conlines[seen + 1],
              color_red + "Freezing bots to stop Lua error msg flood! Use 'bot_freeze 0' to unfreeze bots!");
    EXPECT_EQ(cfg::bot_freeze, 1);
    // The script error stays with the radio call: the item is laid all the same.
    EXPECT_NE(Titem::gettype(63), nullptr);

    // Frozen bots hear nothing more, so the error is not printed again.
    fresh();
    // The function is defined again after the scripts are started afresh. It would fail if called,
    // so an unchanged console shows that a frozen bot does not reach it.
    startscripts();
    ASSERT_EQ(luastring("function ai_hear_radio(id, radio) error('deaf') end", 0, 0), 0);
    cfg::bot_freeze = 1;
    bombspot(5, 5);
    const size_t before = conlines.size();
    bombplant(planter(planttime), 3, 1, 0, 0, 0, 0);
    EXPECT_EQ(conlines.size(), before);
    EXPECT_NE(Titem::gettype(63), nullptr);
}

// A hook that removes the planter ends the plant: nobody is rewarded, nothing
// is announced for him.
TEST_F(CombatProjectiles, APlanterRemovedByTheHookPlantsNothing) {
    startscripts();
    // The player is freed inside the hook while bombplant is still working with the reference it
    // was given. After the hook it may go on only if he still exists, and the checks below
    // therefore look at global state and not at him.
    watchhook("bombplant", "act('leave')", "leave", [] { Tpl::free(1); });
    bombspot(5, 5);
    bombplant(planter(planttime), 3, 1, 0, 0, 0, 0);
    EXPECT_EQ(takecalls(), lines{"hook bombplant 1 5 5"});
    EXPECT_EQ(Titem::gettype(63), nullptr);
    EXPECT_EQ(bombplanter, 0);
}

// ---- Hostile values from a client -----------------------------------------------------

TEST_F(CombatProjectiles, HostileValuesAtEveryEntryChangeNothing) {
    struct row {
        const char* name;
        std::function<void(Tpl&)> event;
    };
    // The rows cover player ids, types and kinds just outside their ranges and far beyond, and
    // directions that are no finite number. A finite direction is not refused for its size; the
    // next test throws with 1e30.
    const std::vector<row> rows = {
        {"projectile of player 0", [](Tpl&) { fireprojectile(0, he, 176, 176, 0, 100, 1); }},
        {"projectile of player 33", [](Tpl&) { fireprojectile(33, he, 176, 176, 0, 100, 1); }},
        {"projectile of player 255", [](Tpl&) { fireprojectile(255, he, 176, 176, 0, 100, 1); }},
        {"projectile type 0", [](Tpl&) { fireprojectile(1, 0, 176, 176, 0, 100, 1); }},
        {"projectile type 100", [](Tpl&) { fireprojectile(1, 100, 176, 176, 0, 100, 1); }},
        {"projectile type 255", [](Tpl&) { fireprojectile(1, 255, 176, 176, 0, 100, 1); }},
        {"projectile type -1", [](Tpl&) { fireprojectile(1, -1, 176, 176, 0, 100, 1); }},
        {"projectile type imin", [](Tpl&) { fireprojectile(1, imin, 176, 176, 0, 100, 1); }},
        {"projectile towards NaN", [](Tpl&) { fireprojectile(1, he, 176, 176, nan, 100, 1); }},
        {"projectile towards infinity", [](Tpl&) { fireprojectile(1, he, 176, 176, inf, 100, 1); }},
        {"projectile towards -infinity", [](Tpl&) { fireprojectile(1, rpg, 176, 176, -inf, 100, 1); }},
        {"plant kind 0", [](Tpl& p) { bombplant(p, 0, 1, 0, 0, 0, 0); }},
        {"plant kind 4", [](Tpl& p) { bombplant(p, 4, 1, 0, 0, 0, 0); }},
        {"plant kind 100", [](Tpl& p) { bombplant(p, 100, 1, 0, 0, 0, 0); }},
        {"plant kind 255", [](Tpl& p) { bombplant(p, 255, 1, 0, 0, 0, 0); }},
        {"plant kind 3 without a plant", [](Tpl& p) { bombplant(p, 3, 1, imax, imin, 7, 255); }},
        {"plant of player 33",
         [](Tpl&) {
             // A player with an id no slot has, and who is not in the player list at all.
             Tpl stranger;
             stranger.id = 33;
             stranger.health = 100;
             bombplant(stranger, 1, 1, 0, 0, 0, 0);
         }},
        {"portal of player 0", [](Tpl&) { portalfire(0, 1, 300, 200, 1); }},
        {"portal of player 33", [](Tpl&) { portalfire(33, 1, 300, 200, 1); }},
        {"portal of player 255", [](Tpl&) { portalfire(255, 2, 300, 200, 1); }},
        {"portal kind 0", [](Tpl&) { portalfire(1, 0, 300, 200, 1); }},
        {"portal kind 3", [](Tpl&) { portalfire(1, 3, 300, 200, 1); }},
        {"portal kind 255", [](Tpl&) { portalfire(1, 255, 300, 200, 1); }},
        {"portal kind -1", [](Tpl&) { portalfire(1, -1, 300, 200, 1); }},
        {"detonation of player 0", [](Tpl&) { removeplaced(0, satchel, 1); }},
        {"detonation of player 33", [](Tpl&) { removeplaced(33, satchel, 1); }},
        {"detonation of player 255", [](Tpl&) { removeplaced(255, satchel, 1); }},
        {"detonation of type 0", [](Tpl&) { removeplaced(1, 0, 1); }},
        {"detonation of type 100", [](Tpl&) { removeplaced(1, 100, 1); }},
        {"detonation of type 255", [](Tpl&) { removeplaced(1, 255, 1); }},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        fresh();
        bombspot(5, 5);
        Tpl& p = holding(1, 1, 5, 5, he);
        joined(p);
        // With these, the bomb spot, the charge on the ground and the old portal, each entry has
        // something it could change. An event let through by mistake would show in one of the
        // counts below.
        for (int typ : {rpg, portalgun, bomb}) Titem::give(1, typ, -1, -1);
        Tpro::addground(1, satchel, 1, 100, 100);
        objectat(7, 22, 8, 8).player = 1;
        const size_t items = itemlist.size();
        r.event(p);
        EXPECT_EQ(takecalls(), lines{});
        EXPECT_TRUE(flying().empty());
        EXPECT_EQ(groundprojlist.size(), 1u);
        EXPECT_EQ(itemlist.size(), items);
        EXPECT_EQ(Titem::counttypeammoinatplayer(1, he), 1);
        EXPECT_EQ(Titem::counttypeammoinatplayer(1, rpg), 1);
        EXPECT_EQ(dolist.size(), 1u);
        EXPECT_EQ(p.proc, 0);
        EXPECT_EQ(p.knifeslash, 0);
        EXPECT_EQ(p.firetimer->time, 50000);
        // Looks at the connection itself, so a reply to the sender would be seen even if it were
        // not among the noted calls.
        EXPECT_EQ(p.con->lp, nullptr);
    }
}

// Numbers no map holds are held to the thrower and the range; a portal aimed
// at them places nothing.
TEST_F(CombatProjectiles, HugeNumbersAreHeldToTheThrowerAndTheRange) {
    Tpl& p = holding(1, 1, 5, 5, he);
    Titem::give(1, portalgun, -1, -1);
    // The start is far off the map, so the grenade leaves from the thrower, and its distance is
    // held to 320.
    fireprojectile(1, he, imax, imin, 1e30f, imax, 1);
    const auto made = flying();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_FLOAT_EQ(made[0]->x, 176);
    EXPECT_FLOAT_EQ(made[0]->y, 176);
    EXPECT_EQ(made[0]->flydist, 320);
    // Subtracting 176 from imin does not fit an int, so the distance to such a target has to be
    // judged without a plain int subtraction.
    for (const auto& [x, y] : {std::pair{imax, imax}, std::pair{imin, imin}, std::pair{imin, imax}}) {
        portalfire(1, 1, x, y, 1);
        portalfire(1, 2, x, y, 1);
    }
    EXPECT_EQ(dolist.size(), 0u);
    EXPECT_EQ(p.health, 100);
}

// The hooks that a detonation and a portal shot raise may remove the player:
// what follows goes on without him and announces nothing for him.
TEST_F(CombatProjectiles, APlayerRemovedByHisOwnBlastOrPortalGoesUnannounced) {
    startscripts();
    // The hook runs while the charges are still going off one by one. The first one already
    // removes their owner, and the other two must go off all the same.
    watchhook("projectile", "act('leave')", "leave", [] { Tpl::free(1); });
    joined(holding(1, 1, 5, 5, satchel));
    joined(playerat(2, 2, 50, 50));
    for (int id : {1, 2, 3}) Tpro::addground(id, satchel, 1, float(100 * id), 100);
    calllog::lines.clear();
    testing::clearhudqueues();
    removeplaced(1, satchel, 1);
    EXPECT_EQ(Tpl::get(1), nullptr);
    EXPECT_EQ(groundprojlist.size(), 0u); // every charge went off
    EXPECT_TRUE(noted("sendtojoined 38").empty());

    fresh();
    startscripts();
    // The same for a portal: removing the old one raises this hook, before the new one is placed.
    // The target is only 124 pixels across and 24 down on open floor, so it is the missing player
    // alone that keeps a portal from appearing.
    watchhook("objectkill", "act('leave')", "leave", [] { Tpl::free(1); });
    gunner();
    joined(playerat(2, 2, 50, 50));
    objectat(7, 22, 6, 6).player = 1;
    calllog::lines.clear();
    testing::clearhudqueues();
    portalfire(1, 1, 300, 200, 1);
    EXPECT_EQ(Tpl::get(1), nullptr);
    EXPECT_EQ(portal(22, 1), 0);
    EXPECT_TRUE(noted("sendtojoined 32").empty());
}

} // namespace
} // namespace fw::testing
