// The primary attack: how many shots and rounds each weapon fires and what
// they do to a target, the host's pacing (early shots buffered up to five,
// the dry fire's second), the attacks that do nothing, the slot selection's
// confirmation, melee, the dispatch to the other attacks, message 7 in both
// directions, and hostile ids.
#include "base/framestate.h"
#include "core/conlog.h"
#include "game/projectiles.h"
#include "hud/hud.h"
#include "rules/attack.h"
#include "rules/build.h"
#include "weaponfixture.h"
#include "wire/messages.h"
#include "world/map.h"

#include <cmath>
#include <limits>

namespace fw::testing {
namespace {

using CombatAttack = WeaponFixture;

struct roundscase {
    const char* what;
    int typ, mode, ammoin;
    int damage; // what the target took
    int left;   // rounds left in the clip
};

TEST_F(CombatAttack, EachWeaponFiresItsShotsAndRounds) {
    const roundscase cases[] = {
        {"a single shot of the Glock", 2, 0, 10, 21, 9},
        {"the Glock's burst: three shots at 65 percent", 2, 1, 10, 3 * 13, 7},
        {"a burst with two rounds fires two", 2, 1, 2, 2 * 13, 0},
        {"a burst with one round fires one", 2, 1, 1, 13, 0},
        {"the Famas's burst", 39, 1, 25, 3 * 9, 22},
        {"the M3: five pellets for one round", 10, 0, 8, 5 * 26, 7},
        {"the XM1014: five pellets for one round", 11, 0, 7, 5 * 22, 6},
        {"the SG552 unzoomed", 31, 0, 30, 24, 29},
        {"the SG552 zoomed", 31, 1, 30, 35, 29},
        {"the AWP unzoomed", 35, 0, 10, 50, 9},
        {"the AWP at zoom 1", 35, 1, 10, 65, 9},
        {"the AWP at zoom 2", 35, 2, 10, 150, 9},
        {"the silenced USP", 1, 1, 12, 24, 11},
        {"the AK-47", 30, 0, 30, 22, 29},
    };
    for (const roundscase& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        Tpl& p = armed(1, 1, c.typ, c.ammoin, 90);
        p.weapon->mode = c.mode;
        const Tdo& aim = target();
        attackkey(1, 1);
        EXPECT_EQ(taken(aim), c.damage);
        EXPECT_EQ(p.weapon->ammoin, c.left);
        EXPECT_EQ(left(p.firetimer), itemrate[size_t(c.typ)] * 40);
    }
}

TEST_F(CombatAttack, TheHostBuffersAtMostFiveEarlyShots) {
    Tpl& p = armed(1, 1, 30, 30, 90);
    joined(armed(2, 2, 0, 0, 0, 300, 100));
    p.firetimer = Ttimer::set(200);
    for (int i = 0; i < 6; ++i) attackkey(1, 1);
    EXPECT_EQ(p.firebuffer, 5);
    EXPECT_EQ(p.weapon->ammoin, 30);
    EXPECT_EQ(notes("sendto"), lines{});
    // Once the timer allows, the next one fires.
    clockms += 200;
    attackkey(1, 1);
    EXPECT_EQ(p.weapon->ammoin, 29);
}

TEST_F(CombatAttack, AnEmptyClipClicksAndWaitsASecond) {
    Tpl& p = armed(1, 1, 30, 0, 0);
    const Tdo& aim = target();
    attackkey(1, 1);
    EXPECT_EQ(left(p.firetimer), 1000);
    EXPECT_EQ(taken(aim), 0);
    EXPECT_EQ(notes("sendto"), lines{});
    // While a reload runs the clip stays quiet and the timer as it was.
    clockms += 1000;
    p.reload = 1;
    attackkey(1, 1);
    EXPECT_EQ(left(p.firetimer), 0);
    EXPECT_EQ(p.reload, 1);
}

struct reloadaftercase {
    const char* what;
    int ammo, infammo;
    int reload; // whether the last shot started a reload
};

TEST_F(CombatAttack, TheLocalPlayersLastRoundStartsAReload) {
    const reloadaftercase cases[] = {
        {"spare rounds", 30, 0, 1},
        {"no spare rounds but infinite ammunition", 0, 1, 1},
        {"nothing to load", 0, 0, 0},
    };
    for (const reloadaftercase& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        cfg::mp_infammo = {uint8_t(c.infammo), uint8_t(c.infammo)};
        Tpl& p = armed(1, 1, 30, 1, c.ammo);
        localplayer = &p;
        attackkey(1, 1);
        EXPECT_EQ(p.weapon->ammoin, 0);
        EXPECT_EQ(p.reload, c.reload);
        EXPECT_EQ(notes("sendtojoined 10 "), c.reload == 1 ? lines{"sendtojoined 10 01 01 1"} : lines{});
    }
    // A remote player's empty clip is his client's to reload.
    fresh();
    Tpl& q = armed(2, 1, 30, 1, 30);
    attackkey(2, 1);
    EXPECT_EQ(q.reload, 0);
}

TEST_F(CombatAttack, AttacksThatDoNothing) {
    struct Case {
        const char* what;
        std::function<void(Tpl&)> setup;
    };
    const Case cases[] = {
        {"the freeze time", [](Tpl&) { roundlive = 0; }},
        {"a dead player", [](Tpl& p) { p.health = 0; }},
        {"a spectator", [](Tpl& p) { p.team = 0; }},
        {"no team of the game", [](Tpl& p) { p.team = 4; }},
        {"nothing held", [](Tpl& p) { p.weapon = nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        Tpl& p = armed(1, 1, 30, 30, 90);
        joined(armed(2, 2, 0, 0, 0, 300, 100));
        Titem* gun = p.getweapon(30);
        const Tdo& aim = target();
        c.setup(p);
        attackkey(1, 1);
        EXPECT_EQ(gun->ammoin, 30);
        EXPECT_EQ(taken(aim), 0);
        EXPECT_EQ(notes(""), lines{});
    }
}

TEST_F(CombatAttack, WithTheSlotSelectionOpenTheKeySelectsAndDoesNotFire) {
    Tpl& p = armed(1, 1, 30, 30, 90);
    carries(1, 1);
    localplayer = &p;
    p.reload = 1;
    p.firebuffer = 2;
    slotsel = 2; // the secondary weapons, the first of them
    slotitem = 0;
    const Tdo& aim = target();
    attackkey(1, 1);
    ASSERT_NE(p.weapon, nullptr);
    EXPECT_EQ(p.weapon->typ, 1);
    EXPECT_EQ(p.getweapon(30)->ammoin, 30);
    EXPECT_EQ(taken(aim), 0);
    EXPECT_EQ(left(p.firetimer), 400);
    EXPECT_EQ(p.firebuffer, 0);
    EXPECT_EQ(p.reload, 0);
    EXPECT_EQ(slotsel, 0);
    EXPECT_EQ(slotitem, 0);
    EXPECT_EQ(notes("sendtojoined"), lines{"sendtojoined 09 01 01 00 1"});

    // An entry the slot does not have closes the selection and ends the
    // reload, and nothing else.
    p.reload = 1;
    slotsel = 2;
    slotitem = 5;
    attackkey(1, 1);
    EXPECT_EQ(p.weapon->typ, 1);
    EXPECT_EQ(p.reload, 0);
    EXPECT_EQ(slotsel, 0);
    EXPECT_EQ(notes(""), lines{});
}

TEST_F(CombatAttack, MessageSevenGoesToTheOthersAndToTheServer) {
    Tpl& p = armed(1, 1, 30, 30, 90);
    joined(p);
    Tpl& other = armed(2, 2, 0, 0, 0, 300, 100);
    joined(other);
    Tpl& joining = armed(3, 2, 0, 0, 0, 300, 200);
    joined(joining);
    joining.net_mode = 0;
    attackkey(1, 1);
    EXPECT_EQ(sent(other), fw::wire::write(fw::wire::fire{1}));
    EXPECT_EQ(other.con->lp->id % 2, 1); // unreliable
    EXPECT_EQ(sent(p), "");
    EXPECT_EQ(sent(joining), "");

    // A client asks the server with no fields, and replays the server's
    // message without asking again.
    fresh();
    hosting = 0;
    Tpl& me = armed(1, 1, 30, 30, 90);
    localplayer = &me;
    attackkey(1, 1);
    EXPECT_EQ(me.weapon->ammoin, 29);
    EXPECT_EQ(notes("sendto"), lines{"sendtoserver 07 0"});
    Tpl& them = armed(2, 2, 30, 30, 90, 300, 100);
    them.firetimer = Ttimer::set(5000); // a remote timer is not trusted
    attackkey(2, 0);
    EXPECT_EQ(them.weapon->ammoin, 29);
    EXPECT_EQ(notes("sendto"), lines{});
    // The client's own early shot is neither fired nor kept.
    attackkey(1, 1);
    EXPECT_EQ(me.weapon->ammoin, 29);
    EXPECT_EQ(me.firebuffer, 0);
}

TEST_F(CombatAttack, AClientsBurstKeepsGoingForARemoteShooter) {
    hosting = 0;
    Tpl& me = armed(1, 1, 2, 1, 20);
    me.weapon->mode = 1;
    localplayer = &me;
    attackkey(1, 1);
    EXPECT_EQ(me.weapon->ammoin, 0);
    // The client's copy of a remote clip may be stale: three shots, rounds
    // taken while the copy has them.
    Tpl& them = armed(2, 2, 2, 2, 20, 300, 100);
    them.weapon->mode = 1;
    attackkey(2, 0);
    EXPECT_EQ(them.weapon->ammoin, 0);
}

TEST_F(CombatAttack, MeleeSlashesOrSaws) {
    struct Case {
        const char* what;
        int typ;
        int slash;
    };
    const Case cases[] = {{"the knife", 50, 8}, {"the machete", 69, 8}, {"the chainsaw", 85, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        Tpl& p = armed(1, 1, c.typ, 0, 0);
        joined(armed(2, 2, 0, 0, 0, 300, 100));
        p.reload = 1;
        const Tdo& aim = target(120, 304);
        attackkey(1, 1);
        EXPECT_EQ(taken(aim), itemdmg[size_t(c.typ)]);
        EXPECT_EQ(p.knifeslash, c.slash);
        EXPECT_EQ(p.reload, 0);
        EXPECT_EQ(left(p.firetimer), itemrate[size_t(c.typ)] * 40);
        EXPECT_EQ(notes("sendtoplayer"), lines{"sendtoplayer 2 07 01 0"});
        // The next swing waits for the timer.
        attackkey(1, 1);
        EXPECT_EQ(taken(aim), itemdmg[size_t(c.typ)]);
    }
}

TEST_F(CombatAttack, TheWrenchEndsTheLocalBuildPlacement) {
    Tpl& p = armed(1, 2, 74, 0, 0);
    localplayer = &p;
    buildpreview = 1;
    attackkey(1, 1);
    EXPECT_EQ(buildpreview, 0);
    EXPECT_EQ(p.knifeslash, 8);
}

struct dispatchcase {
    const char* what;
    int typ, ammoin;
    bool local;
    int flying;   // the type of the projectile that took off, 0 none
    lines builds; // the build hook's calls
    int32_t pace; // the fire timer afterwards; -1 the projectile's own business
};

TEST_F(CombatAttack, OtherWeaponsGoToTheirOwnAttacks) {
    const dispatchcase cases[] = {
        {"a mine is built on the player's tile", 77, 3, false, 0, {"hook buildattempt 1 20 3 9 0"}, 400},
        {"a laser mine too", 87, 1, false, 0, {"hook buildattempt 1 21 3 9 0"}, 400},
        {"the RPG is launched", 47, 1, false, 47, {}, -1},
        {"a grenade is thrown", 51, 1, false, 51, {}, -1},
        {"a satchel charge with charges is thrown", 89, 1, false, 89, {}, -1},
        {"one without charges is not", 89, 0, false, 0, {}, 0},
        {"the local portal gun fires the orange portal", 88, 0, true, 0, {}, 500},
        {"a remote portal gun does nothing here", 88, 0, false, 0, {}, 0},
    };
    for (const dispatchcase& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        // The host's build asks the hook first, which refuses it here.
        startscripts();
        watchhook("buildattempt", "return 1");
        Tpl& p = armed(1, 1, c.typ, c.ammoin, 0);
        p.tilex = 3;
        p.tiley = 9;
        p.firetimer = Ttimer::set(0);
        if (c.local) localplayer = &p;
        attackkey(1, 1);
        EXPECT_EQ(notes("hook buildattempt "), c.builds);
        int flying = 0;
        projlist.each([&](Tpro& pr) { flying = pr.typ; });
        EXPECT_EQ(flying, c.flying);
        if (c.pace >= 0) {
            EXPECT_EQ(left(p.firetimer), c.pace);
        }
    }
}

TEST_F(CombatAttack, AnAttackAbortsAPlantOrDefuseExceptWithTheBomb) {
    Tpl& p = armed(1, 1, 30, 30, 0);
    p.proc = 2;
    attackkey(1, 1);
    EXPECT_EQ(p.proc, 0);
    EXPECT_EQ(p.weapon->ammoin, 29);
    fresh();
    Tpl& q = armed(1, 1, 55, 1, 0);
    q.proc = 1;
    attackkey(1, 1);
    EXPECT_EQ(q.proc, 1);
}

// Ids and positions from outside: nobody there, or a shooter whose values
// are not numbers, change nothing and crash nothing.
TEST_F(CombatAttack, HostileIdsAndValues) {
    Tpl& p = armed(1, 1, 30, 30, 90);
    joined(p);
    for (int id : {0, 33, 255, -1, std::numeric_limits<int>::min()}) {
        SCOPED_TRACE(id);
        attackkey(id, 1);
        attackkey(id, 0);
        EXPECT_EQ(p.weapon->ammoin, 30);
        EXPECT_EQ(notes(""), lines{});
    }
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    for (float v : {nan, inf, -inf, 3e38f}) {
        SCOPED_TRACE(v);
        fresh();
        Tpl& q = armed(1, 1, 85, 0, 0);
        q.x = q.y = q.rot = v;
        attackkey(1, 1);
        EXPECT_EQ(left(q.firetimer), itemrate[85] * 40);
        Tpl& r = armed(2, 1, 30, 30, 0);
        r.x = r.y = r.rot = v;
        attackkey(2, 1);
        EXPECT_EQ(r.weapon->ammoin, 29);
    }
}

// A hook that frees the shooter ends the attack without touching him.
TEST_F(CombatAttack, AShooterFreedByTheHookIsLeftAlone) {
    startscripts();
    watchhook("attack", "act('free')", "free", [] { Tpl::free(1); });
    Tpl& p = armed(1, 1, 30, 1, 30);
    localplayer = &p;
    attackkey(1, 1);
    EXPECT_EQ(Tpl::get(1), nullptr);
    EXPECT_EQ(notes("hook "), lines{"hook attack 1"});
}

} // namespace
} // namespace fw::testing
