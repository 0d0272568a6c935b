// One hit on a player: the armour rules, the host's message, the effects on
// the local player's damage indicator, the client's copy, and hostile
// numbers that must neither overflow nor touch anybody.
#include "base/text.h"
#include "combatfixture.h"
#include "hud/hud.h"
#include "rules/damage.h"
#include "support/hookscript.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace fw::testing {
namespace {

using CombatDamage = CombatFixture;

TEST_F(CombatDamage, ArmourDecidesWhatReachesHealth) {
    struct armourcase {
        const char* name;
        int health, armour, damage, ignorearmour;
        float kevlar;
        int mode, team;
        float zombiedmg;
        int newhealth, newarmour;
    } cases[] = {
        {"kevlar takes its share", 100, 100, 50, 0, 0.5f, 0, 2, 1, 75, 50},
        {"the rest beyond the kevlar in full", 100, 30, 50, 0, 0.5f, 0, 2, 1, 65, 0},
        {"kevlar that keeps everything", 100, 100, 50, 0, 1.0f, 0, 2, 1, 100, 50},
        {"no armour", 100, 0, 30, 0, 0.5f, 0, 2, 1, 70, 0},
        {"armour ignored", 100, 100, 30, 1, 0.5f, 0, 2, 1, 70, 100},
        {"Light Armor", 100, 201, 40, 0, 0.5f, 0, 2, 1, 70, 201},
        {"Armor", 100, 202, 40, 0, 0.5f, 0, 2, 1, 80, 202},
        {"Heavy Armor", 100, 203, 40, 0, 0.5f, 0, 2, 1, 90, 203},
        {"Medic Armor", 100, 204, 40, 0, 0.5f, 0, 2, 1, 80, 204},
        {"Super Armor still lets 1 through", 100, 205, 3, 0, 0.5f, 0, 2, 1, 99, 205},
        {"Stealth Suit lets everything through", 100, 206, 40, 0, 0.5f, 0, 2, 1, 60, 206},
        {"healing leaves kevlar alone", 50, 100, -30, 0, 0.5f, 0, 2, 1, 80, 100},
        {"healing stops at the maximum", 50, 0, -500, 0, 0.5f, 0, 2, 1, 100, 0},
        {"a zombie takes its share", 100, 0, 25, 0, 0.5f, 4, 1, 0.5f, 88, 0},
        {"a zombie takes at least 1", 100, 0, 25, 0, 0.5f, 4, 1, 0.01f, 99, 0},
        {"a human in the zombie mode takes all", 100, 0, 25, 0, 0.5f, 4, 2, 0.01f, 75, 0},
        {"the largest damage on kevlar", 100, 100, INT_MAX, 0, 0.5f, 0, 2, 1, 0, 0},
        {"the largest damage on Super Armor", 100, 205, INT_MAX, 0, 0.5f, 0, 2, 1, 0, 0},
        {"the smallest damage heals", 50, 0, INT_MIN, 0, 0.5f, 0, 2, 1, 100, 0},
        {"the smallest damage on kevlar heals", 50, 100, INT_MIN, 0, 0.5f, 0, 2, 1, 100, 100},
    };
    for (const armourcase& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        cfg::mp_kevlar = c.kevlar;
        cfg::sv_gamemode = {uint8_t(c.mode), uint8_t(c.mode)};
        cfg::mp_zombiedmg = c.zombiedmg;
        Tpl& v = player(2, c.team);
        v.health = c.health;
        v.armor = c.armour;
        hosthit(2, 0, c.damage, 0, c.ignorearmour);
        ASSERT_NE(Tpl::get(2), nullptr);
        EXPECT_EQ(v.health, c.newhealth);
        EXPECT_EQ(v.armor, c.newarmour);
        const std::string sent = c.newhealth > 0 ? joinednote(damagemsg(2, 0, c.newhealth, c.newarmour), 0)
                                                 : joinednote(killmsg(2, 0, 0, 100, 100), 1);
        // The damage or the kill (a dead player's special armour goes on the
        // ground with a message of its own).
        lines told;
        for (const std::string& l : calls("sendtojoined 1"))
            if (l.rfind("sendtojoined 11 ", 0) == 0 || l.rfind("sendtojoined 13 ", 0) == 0) told.push_back(l);
        EXPECT_EQ(told, lines{sent});
    }
}

// Grenades do not give their thrower away while the victim lives; the kill
// names him.
TEST_F(CombatDamage, TheMessageNamesTheSourceButNotAGrenadesThrower) {
    struct sourcecase {
        int weapon, damage;
        std::string sent;
    } cases[] = {
        {30, 20, joinednote(damagemsg(2, 1, 80, 0), 0)},
        {-1, 20, joinednote(damagemsg(2, 1, 80, 0), 0)},
        {51, 20, joinednote(damagemsg(2, 0, 80, 0), 0)},
        {51, 150, joinednote(killmsg(2, 1, 51, 100, 100), 1)},
    };
    for (const sourcecase& c : cases) {
        SCOPED_TRACE(c.weapon);
        fresh();
        player(1, 1, 300, 300);
        player(2, 2);
        hosthit(2, 1, c.damage, c.weapon, 0);
        EXPECT_EQ(calls("sendtojoined 1"), lines{c.sent}); // damage or kill, whatever round end it brings
    }
}

TEST_F(CombatDamage, JoinedPlayersGetTheDamageByteForByte) {
    Tpl& watcher = joined(3, 1, 500, 500);
    Tpl& v = joined(2, 2);
    v.armor = 40;
    hosthit(2, 0, 30, 0, 0);
    EXPECT_EQ(received(watcher), damagemsg(2, 0, 85, 10));
    EXPECT_EQ(received(v), damagemsg(2, 0, 85, 10));
    EXPECT_EQ(watcher.con->lp->id % 2, 1); // unreliable
}

TEST_F(CombatDamage, TheDeadAndTheMissingAreNotHit) {
    Tpl& dead = player(2, 2);
    dead.health = 0;
    for (int victim : {2, 0, 5, 33, 255, -1, INT_MIN}) {
        SCOPED_TRACE(victim);
        EXPECT_EQ(hosthit(victim, 1, 50, 30, 0), 0);
        EXPECT_EQ(dead.health, 0);
        EXPECT_EQ(dead.deaths, 0);
        EXPECT_EQ(calls(), lines{});
    }
}

// Whatever a peer, a script or a command passes for the source and the
// weapon, the hit is worked out without overflow and names no stranger.
TEST_F(CombatDamage, HostileSourcesAndWeaponsHitSafely) {
    struct hostilecase {
        int source, weapon, damage, health, sentsource;
    } cases[] = {
        {0, 0, 10, 90, 0},       {33, 30, 10, 90, 33},   {255, 255, 10, 90, 255},
        {-1, -1, 10, 90, 0},     {1000, 100, 10, 90, 0}, {INT_MIN, INT_MIN, 10, 90, 0},
        {1, INT_MAX, 10, 90, 1}, {1, -5, 10, 90, 1},     {1, 51, INT_MIN, 100, 0},
    };
    for (const hostilecase& c : cases) {
        SCOPED_TRACE(std::to_string(c.source) + " " + std::to_string(c.weapon));
        fresh();
        player(1, 1, 300, 300);
        Tpl& v = player(2, 2);
        v.health = 100;
        hosthit(2, c.source, c.damage, c.weapon, 0);
        EXPECT_EQ(v.health, c.health);
        EXPECT_EQ(calls("sendtojoined"), lines{joinednote(damagemsg(2, c.sentsource, c.health, 0), 0)});
    }
}

// The local player sees where a hit came from: the sector of the shooter,
// nothing for a silenced shot, four sectors for what cannot be told.
TEST_F(CombatDamage, TheDamageIndicatorPointsAtTheShooter) {
    struct dircase {
        const char* name;
        float sx, sy;
        int weapon, held, mode;
        std::vector<int> lit;
    } cases[] = {
        {"from above", 100, 50, -1, 30, 0, {0}},
        {"from the right", 150, 100, -1, 30, 0, {4}},
        {"from below", 100, 150, -1, 30, 0, {8}},
        {"from the left", 50, 100, -1, 30, 0, {12}},
        {"from up left", 60, 60, -1, 30, 0, {14}},
        {"a silenced USP", 150, 100, -1, 1, 1, {}},
        {"a USP without silencer", 150, 100, -1, 1, 0, {4}},
        {"a silenced M4A1", 150, 100, -1, 32, 1, {}},
        {"a TMP held", 150, 100, -1, 21, 0, {}},
        {"a TMP named", 150, 100, 21, 30, 0, {}},
        {"a grenade", 150, 100, 51, 30, 0, {2, 6, 10, 14}},
    };
    for (const dircase& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        cfg::dmgindicator = 1;
        Tpl& s = player(1, 1, c.sx, c.sy);
        give(s, c.held).mode = c.mode;
        localplayer = &player(2, 2);
        hosthit(2, 1, 10, c.weapon, 0);
        std::vector<int> lit;
        for (int i = 0; i < 16; ++i)
            if (dmgsectors[i] == 1.0f) lit.push_back(i);
        EXPECT_EQ(lit, c.lit);
    }
}

// A client applies the host's values as they come and sends nothing.
TEST_F(CombatDamage, AClientTakesTheHostsValues) {
    hosting = 0;
    Tpl& v = player(2, 2);
    v.armor = 50;
    clienthit(2, 1, 60, 10);
    EXPECT_EQ(v.health, 60);
    EXPECT_EQ(v.armor, 10);
    clienthit(2, 1, 80, 10); // healed
    EXPECT_EQ(v.health, 80);
    clienthit(40, 1, 80, 10);
    EXPECT_EQ(calls(), lines{});
}

// The hook sees the loss of health and armour; a veto keeps even a lethal
// hit from happening, and a victim whom the hook removed is left alone.
TEST_F(CombatDamage, TheHookSeesTheLossAndMayStopIt) {
    startscripts();
    watchhook("hit", "if select(1, ...) == 3 then return 1 end");
    player(1, 1, 300, 300);
    Tpl& v = player(2, 2);
    v.armor = 100;
    Tpl& w = player(3, 2, 200, 200);
    hosthit(2, 1, 50, 30, 0);
    hosthit(3, 1, 500, 30, 0);
    EXPECT_EQ(w.health, 100);
    EXPECT_EQ(w.deaths, 0);
    EXPECT_EQ(calls(), (lines{"hook hit 2 1 30 25 50 50", joinednote(damagemsg(2, 1, 75, 50), 0),
                              "hook hit 3 1 30 100 0"}));

    watchhook("hit", "act('kick')", "kick", [] { Tpl::free(2); });
    hosthit(2, 1, 10, 30, 0);
    EXPECT_EQ(Tpl::get(2), nullptr);
    EXPECT_EQ(calls("sendtojoined"), lines{});
}

} // namespace
} // namespace fw::testing
