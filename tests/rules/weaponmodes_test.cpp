// The weapon actions besides the attack: the mode cycles of the secondary
// key with their texts and pacing, modes from the network taken only from
// the weapon's own set, the heavy stab, the wrench's placement, the portal
// gun and the satchel; the reload's arithmetic, refusals and the portal
// reset; the selection with its fallback to the melee weapon; messages 8, 9
// and 16 in both directions; and hostile values from a client.
#include "base/color.h"
#include "base/framestate.h"
#include "core/binds.h"
#include "core/conlog.h"
#include "core/lang.h"
#include "hud/hud.h"
#include "rules/attack.h"
#include "rules/build.h"
#include "support/hudqueues.h"
#include "weaponfixture.h"
#include "wire/messages.h"
#include "world/map.h"

#include <limits>

namespace fw::testing {
namespace {

class CombatWeaponModes : public WeaponFixture {
  protected:
    void SetUp() override { fresh(); }
    // The host of a live round, with the texts of the mode toggles.
    static void fresh() {
        WeaponFixture::fresh();
        for (int i = 694; i <= 703; ++i) langtexts[size_t(i)] = "text " + std::to_string(i);
    }
    // The local player's secondary key, pressed once a while after the last.
    static int press(int id) {
        clockms += 1300;
        heldattack2 = 1;
        return attack2(id, 0, 1);
    }
};

struct cyclecase {
    const char* what;
    int typ;
    std::vector<int> modes; // after each press
    lines texts;            // the centre texts of the presses
};

TEST_F(CombatWeaponModes, TheSecondaryKeyStepsThroughTheWeaponsModes) {
    const cyclecase cases[] = {
        {"the USP's silencer",
         1,
         {1, 0},
         {"centre text 697 255 220 0 5000", "centre text 696 255 220 0 5000"}},
        {"the Famas's burst",
         39,
         {1, 0},
         {"centre text 699 255 220 0 5000", "centre text 698 255 220 0 5000"}},
        {"the Aug's zoom", 33, {1, 0}, {}},
        {"the AWP's two zooms", 35, {1, 2, 0}, {}},
        {"the laser's colours",
         45,
         {1, 2, 3, 0},
         {"centre text 701 255 50 0 5000", "centre text 702 255 255 0 5000", "centre text 703 0 150 255 5000",
          "centre text 700 0 255 0 5000"}},
    };
    for (const cyclecase& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        Tpl& p = armed(1, 1, c.typ, 10, 10);
        localplayer = &p;
        joined(p);
        lines texts, sends;
        for (int want : c.modes) {
            EXPECT_EQ(press(1), 0);
            EXPECT_EQ(p.weapon->mode, want);
            for (const std::string& l : notes(""))
                if (l.rfind("centre ", 0) == 0)
                    texts.push_back(l);
                else if (l.rfind("sendtojoined", 0) == 0)
                    sends.push_back(l);
        }
        EXPECT_EQ(texts, c.texts);
        ASSERT_EQ(sends.size(), c.modes.size());
        EXPECT_EQ(sends.back(), "sendtojoined 08 01 00 1");
    }
}

TEST_F(CombatWeaponModes, TheKeyIsPacedAndOnlySomeWeaponsRepeatWhileHeld) {
    Tpl& p = armed(1, 1, 35, 10, 10);
    localplayer = &p;
    press(1);
    EXPECT_EQ(p.weapon->mode, 1);
    EXPECT_EQ(left(attack2timer), 500);
    attack2(1, 0, 1); // too soon
    EXPECT_EQ(p.weapon->mode, 1);
    clockms += 500;
    heldattack2 = 2; // still held from the last press
    attack2(1, 0, 1);
    EXPECT_EQ(p.weapon->mode, 1);
    // Nothing while reloading or planting.
    p.reload = 1;
    press(1);
    EXPECT_EQ(p.weapon->mode, 1);
    p.reload = 0;
    p.proc = 1;
    press(1);
    EXPECT_EQ(p.weapon->mode, 1);

    // The knife stabs again while the key stays down.
    fresh();
    Tpl& k = armed(1, 1, 50, 0, 0);
    localplayer = &k;
    const Tdo& aim = target(120, 304);
    press(1);
    EXPECT_EQ(taken(aim), itemdmg_z1[50]);
    clockms += 1200;
    heldattack2 = 2;
    attack2(1, 0, 1);
    EXPECT_EQ(taken(aim), 2 * itemdmg_z1[50]);
}

struct networkmodecase {
    const char* what;
    int typ, before, value;
    int after;
    lines sent;
};

TEST_F(CombatWeaponModes, AModeFromTheNetworkIsOneOfTheWeaponsOwnOrNothing) {
    const networkmodecase cases[] = {
        {"the silencer on", 1, 0, 1, 1, {"sendtojoined 08 01 01 1"}},
        {"a silencer mode 2", 1, 0, 2, 0, {}},
        {"the AWP's second zoom", 35, 0, 2, 2, {"sendtojoined 08 01 02 1"}},
        {"an AWP zoom 3", 35, 1, 3, 1, {}},
        {"the laser's fourth colour", 45, 0, 3, 3, {"sendtojoined 08 01 03 1"}},
        {"a laser colour 4", 45, 2, 4, 2, {}},
        {"mode 255", 2, 1, 255, 1, {}},
        {"a negative mode", 39, 1, -1, 1, {}},
        {"the same mode again is told again", 31, 1, 1, 1, {"sendtojoined 08 01 01 1"}},
        {"a weapon without modes", 30, 0, 1, 0, {}},
    };
    for (const networkmodecase& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        Tpl& p = armed(1, 1, c.typ, 10, 10);
        p.weapon->mode = c.before;
        EXPECT_EQ(attack2(1, c.value, 0), 0);
        EXPECT_EQ(p.weapon->mode, c.after);
        EXPECT_EQ(notes("sendto"), c.sent);
    }
    // A client takes the server's mode and sends nothing back.
    fresh();
    hosting = 0;
    Tpl& q = armed(2, 2, 35, 10, 10);
    attack2(2, 2, 0);
    EXPECT_EQ(q.weapon->mode, 2);
    EXPECT_EQ(notes("sendto"), lines{});
}

TEST_F(CombatWeaponModes, AClientTogglesAndAsksTheServer) {
    hosting = 0;
    Tpl& p = armed(1, 1, 32, 10, 10);
    localplayer = &p;
    press(1);
    EXPECT_EQ(p.weapon->mode, 1);
    EXPECT_EQ(notes("sendto"), lines{"sendtoserver 08 01 1"});
    // The server's echo to the actor changes nothing.
    attack2(1, 1, 0);
    EXPECT_EQ(p.weapon->mode, 1);
    EXPECT_EQ(notes("sendto"), lines{});
}

TEST_F(CombatWeaponModes, TheHeavyStab) {
    struct Case {
        const char* what;
        int typ;
        float at; // where the target stands
        int damage;
    };
    const Case cases[] = {
        {"the knife", 50, 120, 90},
        {"the claw reaches two pixels further", 78, 149 + 12, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        Tpl& p = armed(1, 2, c.typ, 0, 0);
        joined(armed(2, 1, 0, 0, 0, 300, 100));
        const Tdo& aim = target(c.at, 304);
        EXPECT_EQ(attack2(1, 0, 0), 0); // a remote player's stab
        EXPECT_EQ(taken(aim), c.damage);
        EXPECT_EQ(p.knifeslash, 8);
        EXPECT_EQ(left(p.firetimer), 1200);
        EXPECT_EQ(notes("sendtojoined 08"), lines{"sendtojoined 08 01 00 1"});
        // Not again before the timer ran out.
        attack2(1, 0, 0);
        EXPECT_EQ(taken(aim), c.damage);
    }
}

TEST_F(CombatWeaponModes, TheWrenchPlacesAndThePortalGunAndSatchelFire) {
    Tpl& p = armed(1, 2, 74, 0, 0);
    localplayer = &p;
    p.rot = 45;
    EXPECT_EQ(press(1), 0);
    EXPECT_EQ(buildpreview, 1);
    p.rot = 135;
    EXPECT_EQ(press(1), 0);
    EXPECT_EQ(buildpreview, 0);
    EXPECT_EQ(buildrot, 135);
    EXPECT_EQ(notes("sendto"), lines{});

    fresh();
    Tpl& g = armed(1, 2, 88, 0, 0);
    localplayer = &g;
    mousex = 5;
    mousey = 6;
    viewx = 100;
    viewy = 200;
    EXPECT_EQ(press(1), 1);
    EXPECT_EQ(left(g.firetimer), 500);
    // The blue portal at the mouse's map position, told to everybody.
    EXPECT_EQ(notes("sendtojoined 32 "), lines{"sendtojoined 32 01 02 69 00 00 00 CE 00 00 00 1"});

    fresh();
    Tpl& s = armed(1, 2, 89, 2, 0);
    localplayer = &s;
    EXPECT_EQ(press(1), 1);
    EXPECT_EQ(left(s.firetimer), 200);
    EXPECT_EQ(notes("sendtojoined 38 "), lines{"sendtojoined 38 01 59 1"}); // the charges go off
}

struct reloadcase {
    const char* what;
    int infammo, ammoin, ammo;
    int wantin, wantammo;
};

TEST_F(CombatWeaponModes, AReloadMovesTheRoundsItCan) {
    const reloadcase cases[] = {
        {"a full clip's worth", 0, 10, 50, 30, 30},
        {"all that is left", 0, 10, 5, 15, 0},
        {"infinite ammunition fills the clip", 1, 10, 50, 30, 50},
        {"even without spare rounds", 1, 10, 0, 30, 0},
    };
    for (const reloadcase& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        cfg::mp_infammo = {uint8_t(c.infammo), uint8_t(c.infammo)};
        Tpl& p = armed(1, 1, 30, c.ammoin, c.ammo);
        p.firebuffer = 3;
        reload(1, 1, 2);
        EXPECT_EQ(p.reload, 1);
        EXPECT_EQ(p.firebuffer, 0);
        EXPECT_EQ(p.reloadani, 15);
        EXPECT_EQ(left(p.reloadtimer), itemreload[30] * 5);
        EXPECT_EQ(p.weapon->ammoin, c.ammoin);
        reload(1, 2, 1); // the host's own timer
        EXPECT_EQ(p.reload, 0);
        EXPECT_EQ(p.weapon->ammoin, c.wantin);
        EXPECT_EQ(p.weapon->ammo, c.wantammo);
        EXPECT_EQ(notes("sendtojoined"), (lines{"sendtojoined 10 01 01 1", "sendtojoined 10 01 02 1"}));
    }
}

TEST_F(CombatWeaponModes, RefusedReloads) {
    struct Case {
        const char* what;
        int team, typ, ammoin, ammo, reloading, health;
        bool local;
        int kind, origin;
        int reload; // afterwards
        lines sent;
    };
    const Case cases[] = {
        {"the host's own player with a full clip", 1, 30, 30, 90, 0, 100, true, 1, 1, 0, {}},
        {"a remote full clip with spare rounds is trusted",
         1,
         30,
         30,
         90,
         0,
         100,
         false,
         1,
         2,
         1,
         {"sendtojoined 10 01 01 1"}},
        {"a remote player without spare rounds is told to cancel",
         1,
         30,
         10,
         0,
         0,
         100,
         false,
         1,
         2,
         0,
         {"sendtojoined 10 01 03 1"}},
        {"a remote player already reloading is told to cancel",
         1,
         30,
         10,
         10,
         1,
         100,
         false,
         1,
         2,
         1,
         {"sendtojoined 10 01 03 1"}},
        {"a weapon without a clip", 1, 50, 0, 0, 0, 100, false, 1, 2, 0, {"sendtojoined 10 01 03 1"}},
        {"a finish while not reloading becomes a cancel",
         1,
         30,
         10,
         10,
         0,
         100,
         false,
         2,
         1,
         0,
         {"sendtojoined 10 01 03 1"}},
        {"a dead player", 1, 30, 10, 10, 0, 0, false, 1, 2, 0, {}},
        {"a spectator", 0, 30, 10, 10, 0, 100, false, 1, 2, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        Tpl& p = armed(1, c.team, c.typ, c.ammoin, c.ammo);
        p.reload = c.reloading;
        p.health = c.health;
        if (c.local) localplayer = &p;
        reload(1, c.kind, c.origin);
        EXPECT_EQ(p.reload, c.reload);
        EXPECT_EQ(notes("sendto"), c.sent);
    }
}

// A client asks only to start or to reset its portals: any other kind from
// it, a finish above all, changes nothing.
TEST_F(CombatWeaponModes, AClientsReloadRequestIsTakenOnlyToStart) {
    for (int kind : {0, 2, 3, 4, 50, 99, 101, 255, -1}) {
        SCOPED_TRACE(kind);
        fresh();
        Tpl& p = armed(1, 1, 30, 10, 50);
        p.reload = 1;
        p.reloadtimer = Ttimer::set(1000);
        p.firebuffer = 2;
        reload(1, kind, 2);
        EXPECT_EQ(p.reload, 1);
        EXPECT_EQ(p.weapon->ammoin, 10);
        EXPECT_EQ(p.weapon->ammo, 50);
        EXPECT_EQ(p.firebuffer, 2);
        EXPECT_EQ(notes(""), lines{});
    }
}

TEST_F(CombatWeaponModes, ReloadingThePortalGunClosesThePlayersPortals) {
    startscripts();
    watchhook("reload");
    Tpl& p = armed(1, 2, 88, 0, 0);
    joined(p);
    objectat(5, 22, 2, 2).player = 1;
    objectat(6, 23, 4, 2).player = 1;
    objectat(7, 22, 6, 2).player = 2;
    calllog::lines.clear();
    testing::clearhudqueues();
    reload(1, 1, 2);
    EXPECT_EQ(Tdo::get(5), nullptr);
    EXPECT_EQ(Tdo::get(6), nullptr);
    EXPECT_NE(Tdo::get(7), nullptr);
    EXPECT_EQ(p.reload, 0);
    // Kind 100 reaches nobody, but the hook hears of it.
    lines reloads;
    for (const std::string& l : notes(""))
        if (l.rfind("hook ", 0) == 0 || l.rfind("sendtojoined 10 ", 0) == 0) reloads.push_back(l);
    EXPECT_EQ(reloads, lines{"hook reload 1 100"});
}

TEST_F(CombatWeaponModes, AReloadUnzoomsTheScopedRifles) {
    Tpl& p = armed(1, 1, 35, 5, 20);
    p.weapon->mode = 2;
    reload(1, 1, 2);
    EXPECT_EQ(p.weapon->mode, 0);
    Tpl& q = armed(2, 1, 1, 5, 20); // the silencer stays on
    q.weapon->mode = 1;
    reload(2, 1, 2);
    EXPECT_EQ(q.weapon->mode, 1);
}

TEST_F(CombatWeaponModes, AClientsReload) {
    hosting = 0;
    Tpl& p = armed(1, 1, 30, 10, 50);
    localplayer = &p;
    reload(1, 1, 1);
    EXPECT_EQ(p.reload, 1);
    EXPECT_EQ(notes("sendto"), lines{"sendtoserver 10 01 1"});
    // The server's finish loads the clip; its cancel stops a reload.
    reload(1, 2, 0);
    EXPECT_EQ(p.reload, 0);
    EXPECT_EQ(p.weapon->ammoin, 30);
    EXPECT_EQ(p.weapon->ammo, 30);
    reload(1, 1, 1); // a full clip: nothing to ask
    EXPECT_EQ(p.reload, 0);
    EXPECT_EQ(notes("sendto"), lines{});
    p.weapon->ammoin = 3;
    reload(1, 1, 1);
    reload(1, 3, 0);
    EXPECT_EQ(p.reload, 0);
    EXPECT_EQ(p.weapon->ammoin, 3);

    Tpl& g = armed(2, 2, 88, 0, 0);
    localplayer = &g;
    calllog::lines.clear();
    testing::clearhudqueues();
    reload(2, 1, 1);
    EXPECT_EQ(notes("sendto"), lines{"sendtoserver 10 64 1"});
}

TEST_F(CombatWeaponModes, SelectingAWeapon) {
    Tpl& p = armed(1, 1, 30, 30, 90);
    joined(p);
    Tpl& other = armed(2, 2, 0, 0, 0, 300, 100);
    joined(other);
    carries(1, 35).mode = 2;
    p.reload = 1;
    p.firebuffer = 4;
    p.proc = 1;
    selectweapon(1, 35, 255, 1);
    EXPECT_EQ(p.weapon->typ, 35);
    EXPECT_EQ(p.weapon->mode, 0); // unzoomed
    EXPECT_EQ(p.reload, 0);
    EXPECT_EQ(p.firebuffer, 0);
    EXPECT_EQ(p.proc, 0);
    const std::string m = fw::wire::write(fw::wire::selectweapon{1, 35, 0});
    EXPECT_EQ(sent(other), m);
    EXPECT_EQ(sent(p), m);

    // A client's own request goes to everybody else; its mode is one of the
    // weapon's own or the weapon keeps its mode.
    fresh();
    Tpl& a = armed(1, 1, 30, 30, 90);
    joined(a);
    Tpl& b = armed(2, 2, 0, 0, 0, 300, 100);
    joined(b);
    carries(1, 1).mode = 1;
    selectweapon(1, 1, 7, 2);
    EXPECT_EQ(a.weapon->typ, 1);
    EXPECT_EQ(a.weapon->mode, 1);
    EXPECT_EQ(sent(a), "");
    EXPECT_EQ(sent(b), fw::wire::write(fw::wire::selectweapon{1, 1, 1}));
    selectweapon(1, 1, 0, 2);
    EXPECT_EQ(a.weapon->mode, 0);
}

TEST_F(CombatWeaponModes, AWeaponNotOwnedGivesTheMeleeWeaponAndALine) {
    for (int type : {33, 0, 100, 255, -1}) {
        SCOPED_TRACE(type);
        fresh();
        Tpl& p = armed(1, 1, 30, 30, 90);
        p.name = "Ann";
        joined(p);
        p.reload = 1;
        const size_t seen = conlines.size();
        selectweapon(1, type, 0, 2);
        ASSERT_NE(p.weapon, nullptr);
        EXPECT_EQ(p.weapon->typ, gmmelee1[0]);
        EXPECT_EQ(p.reload, 0);
        ASSERT_EQ(conlines.size(), seen + 1);
        EXPECT_EQ(conlines.back(),
                  color_red + "Error: player Ann (#1) tries to select weapon which he does not own (wpn id " +
                      std::to_string(type) + ")");
        EXPECT_EQ(notes("sendto"), lines{});
    }
    // The other side's melee weapon for the other side; no line for the
    // host's own choice.
    fresh();
    cfg::sv_gamemode = {4, 4};
    Tpl& q = armed(2, 2, 30, 30, 90);
    const size_t seen = conlines.size();
    selectweapon(2, 40, 0, 1);
    EXPECT_EQ(q.weapon->typ, gmmelee2[4]);
    EXPECT_EQ(conlines.size(), seen);
}

TEST_F(CombatWeaponModes, ASelectionPacesTheLocalSecondaryKey) {
    Tpl& p = armed(1, 1, 30, 30, 90);
    localplayer = &p;
    carries(1, 50);
    carries(1, 1);
    selectweapon(1, 50, 255, 1);
    EXPECT_EQ(left(attack2timer), 0);
    selectweapon(1, 1, 255, 1);
    EXPECT_EQ(left(attack2timer), 1000);
    // A client: only the wrench follows at once.
    hosting = 0;
    carries(1, 74);
    selectweapon(1, 74, 255, 1);
    EXPECT_EQ(left(attack2timer), 0);
    selectweapon(1, 50, 255, 1);
    EXPECT_EQ(left(attack2timer), 1000);
    EXPECT_EQ(notes("sendto").back(), "sendtoserver 09 32 00 1");
}

TEST_F(CombatWeaponModes, AClientTakesTheServersSelection) {
    hosting = 0;
    Tpl& p = armed(2, 2, 30, 30, 90);
    selectweapon(2, 35, 2, 0); // not carried yet: the client makes it
    ASSERT_NE(p.weapon, nullptr);
    EXPECT_EQ(p.weapon->typ, 35);
    EXPECT_EQ(p.weapon->mode, 2);
    selectweapon(2, 35, 255, 0);
    EXPECT_EQ(p.weapon->mode, 0);
    for (int type : {0, 100, 255, -1}) selectweapon(2, type, 0, 0);
    EXPECT_EQ(p.weapon->typ, 35);
    EXPECT_EQ(notes("sendto"), lines{});
}

// Values no client sends, sent by a client: nobody there, no player's
// change, and nothing crashes.
TEST_F(CombatWeaponModes, HostileClientValues) {
    Tpl& p = armed(1, 1, 35, 10, 20);
    p.weapon->mode = 1;
    joined(p);
    for (int id : {0, 33, 255, -1}) {
        SCOPED_TRACE(id);
        attack2(id, 1, 0);
        attack2(id, 255, 0);
        reload(id, 1, 2);
        reload(id, 100, 2);
        selectweapon(id, 35, 0, 2);
        selectweapon(id, 255, 255, 2);
        EXPECT_EQ(notes(""), lines{});
        EXPECT_EQ(p.weapon->typ, 35);
        EXPECT_EQ(p.weapon->mode, 1);
        EXPECT_EQ(p.reload, 0);
    }
    for (int mode : {3, 100, 255, -1, std::numeric_limits<int>::max()}) {
        SCOPED_TRACE(mode);
        attack2(1, mode, 0);
        EXPECT_EQ(p.weapon->mode, 1);
        EXPECT_EQ(notes(""), lines{});
    }
    // The reload's kind 100 from a weapon that is no portal gun only runs
    // the hook.
    reload(1, 100, 2);
    EXPECT_EQ(p.reload, 0);
    EXPECT_EQ(notes("sendto"), lines{});
}

} // namespace
} // namespace fw::testing
