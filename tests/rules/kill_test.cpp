// The end of a life: rewards and penalties per mode, the messages, the drops
// by mp_deathdrop, the VIP, the zombies' infection, the team-kill kick, and
// players removed on the way who must not be killed, paid or announced.
#include "base/text.h"
#include "combatfixture.h"
#include "core/lang.h"
#include "game/dynobj.h"
#include "game/hostages.h"
#include "net/leave.h"
#include "rules/damage.h"
#include "rules/round.h"
#include "support/chatnotes.h"
#include "support/hookscript.h"
#include "support/hudqueues.h"
#include "world/freeline.h"
#include "world/map.h"
#include "world/tiles.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace fw::testing {
namespace {

using CombatKill = CombatFixture;

// The killer's money and score after a kill, by mode, sides and weapon; the
// same arithmetic on the host and on a client.
TEST_F(CombatKill, RewardsFollowTheModeAndTheSides) {
    struct rewardcase {
        const char* name;
        int mode, victimteam, killerteam, weapon, money;
        int newmoney, newscore;
        bool teamkill;
    } cases[] = {
        {"an enemy", 0, 2, 1, 30, 1000, 1300, 1, false},
        {"the VIP is an enemy of team 1", 0, 3, 1, 30, 1000, 1300, 1, false},
        {"the money stops at 16000", 0, 2, 1, 30, 15900, 16000, 1, false},
        {"a team mate", 0, 2, 3, 30, 5000, 1700, -1, true},
        {"a team mate costs no more than there is", 0, 1, 1, 30, 3000, 0, -1, true},
        {"a team mate by Molotov is free", 0, 1, 1, 73, 3000, 3000, 0, false},
        {"a team mate by Gas is free", 0, 1, 1, 72, 3000, 3000, 0, false},
        {"a team mate by Air Strike is free", 0, 1, 1, 76, 3000, 3000, 0, false},
        {"a team mate by mine is free", 0, 1, 1, 77, 3000, 3000, 0, false},
        {"a team mate by laser mine is free", 0, 1, 1, 87, 3000, 3000, 0, false},
        {"a team mate by the special code is free", 0, 1, 1, 255, 3000, 3000, 0, false},
        {"anybody in Deathmatch", 1, 1, 1, 30, 1000, 1300, 1, false},
        {"but not by Molotov on his own side", 1, 1, 1, 73, 1000, 1000, 0, false},
        {"a spectator's kill pays nothing", 0, 2, 0, 30, 1000, 1000, 0, false},
        {"a team mate in Team Deathmatch", 2, 1, 1, 30, 4000, 700, -1, true},
        {"a zombie's kill", 4, 2, 1, 78, 1000, 1300, 3, false},
        {"a human's kill of a zombie", 4, 1, 2, 30, 1000, 1300, 1, false},
    };
    for (int side : {1, 0}) {
        for (const rewardcase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (side == 1 ? " (host)" : " (client)"));
            fresh();
            hosting = side;
            cfg::sv_gamemode = {uint8_t(c.mode), uint8_t(c.mode)};
            cfg::mp_zombiekillscore = 3;
            Tpl& k = player(1, c.killerteam, 300, 300);
            k.money = c.money;
            player(2, c.victimteam);
            joined(3, c.killerteam, 500, 500); // hears the killer's side's radio
            if (side == 1)
                hostkill(2, 1, c.weapon);
            else
                clientkill(2, 1, c.weapon, 100, 100);
            EXPECT_EQ(k.money, c.newmoney);
            EXPECT_EQ(k.score, c.newscore);
            EXPECT_EQ(k.teamkills, side == 1 && c.teamkill ? 1 : 0);
            const lines radio = calls("sendtoplayer 3 " + hexbytes(chatmessage(1, 3, "20")) + " 1");
            EXPECT_EQ(radio.size(), side == 1 && c.teamkill ? 1u : 0u);
            // The host tells clients about a bonus they would not add themselves.
            EXPECT_EQ(calls("sendtojoined 2A 01 01 ").size(), side == 1 && c.newscore == 3 ? 1u : 0u);
        }
    }
}

TEST_F(CombatKill, ASuicidePaysNothingAndCostsADeath) {
    Tpl& p = player(1, 1);
    p.money = 800;
    hostkill(255, 0, 0); // no local player: nobody
    EXPECT_EQ(p.health, 100);
    localplayer = &p;
    hostkill(255, 1, 30);
    EXPECT_EQ(p.health, 0);
    EXPECT_EQ(p.deaths, 1);
    EXPECT_EQ(p.money, 800);
    EXPECT_EQ(p.score, 0);
}

// Message 19 to everybody, the kill information to the victim alone.
TEST_F(CombatKill, TheMessagesGoOutByteForByte) {
    cfg::mp_killinfo = 1;
    Tpl& k = joined(1, 1, 300.7f, 300.2f);
    k.name = "Ann";
    k.health = 64;
    k.armor = 23;
    Tpl& v = joined(2, 2, 75.9f, 1000.5f);
    Tpl& other = joined(3, 2, 500, 500);
    hostkill(2, 1, 30);
    const std::string kill = killmsg(2, 1, 30, 75, 1000);
    EXPECT_EQ(received(v), kill + killinfomsg("k\xA6"
                                              "Ann\xA6"
                                              "64\xA6"
                                              "23"));
    EXPECT_EQ(received(k), kill);
    EXPECT_EQ(received(other), kill);
    EXPECT_EQ(v.con->lp->id % 2, 0); // reliable
}

// The kill information goes to a victim who was killed by an enemy (or by
// anybody where there are no teams); a local victim sees it in the chat.
TEST_F(CombatKill, TheKillInformationGoesToTheVictim) {
    struct infocase {
        const char* name;
        int mode, killinfo, killerteam, killer;
        bool shown;
    } cases[] = {
        {"an enemy", 0, 1, 1, 1, true},     {"switched off", 0, 0, 1, 1, false},
        {"a team mate", 0, 1, 2, 1, false}, {"a team mate in Deathmatch", 1, 1, 2, 1, true},
        {"no killer", 0, 1, 1, 0, false},   {"himself", 0, 1, 1, 2, false},
    };
    for (const infocase& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        cfg::sv_gamemode = {uint8_t(c.mode), uint8_t(c.mode)};
        cfg::mp_killinfo = uint8_t(c.killinfo);
        Tpl& k = player(1, c.killerteam, 300, 300);
        k.name = "Bo";
        localplayer = &player(2, 2);
        hostkill(2, c.killer, 30);
        lines boxes;
        for (const std::string& l : testing::hudchats())
            if (l.rfind("killer ", 0) == 0) boxes.push_back(l);
        EXPECT_EQ(boxes, c.shown ? lines{"killer Bo|100|0"} : lines{});
    }
}

// What a dead player leaves on the ground by mp_deathdrop (0 to 4), and what
// he keeps when the hook "die" says so.
TEST_F(CombatKill, TheDeathDropFollowsTheSetting) {
    // Firearms, the machete, a grenade, the bomb, a mine, a satchel, night
    // vision, gas mask, defuse kit, the red flag, and the Armor he wore.
    const std::vector<int> all = {30, 1, 69, 51, 55, 77, 89, 59, 60, 56, 70, 80};
    struct dropcase {
        int deathdrop, keep;
        std::vector<bool> dropped; // in the order of `all`
    } cases[] = {
        {0, 0, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}}, {1, 0, {1, 1, 1, 0, 1, 0, 0, 1, 1, 1, 1, 1}},
        {2, 0, {1, 1, 1, 0, 1, 0, 0, 0, 0, 1, 1, 1}}, {3, 0, {1, 1, 1, 0, 1, 0, 0, 0, 0, 0, 1, 1}},
        {4, 0, {0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 1, 0}}, {0, 1, {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0}},
    };
    for (const dropcase& c : cases) {
        SCOPED_TRACE("mp_deathdrop " + std::to_string(c.deathdrop) + " keep " + std::to_string(c.keep));
        fresh();
        cfg::mp_deathdrop = uint8_t(c.deathdrop);
        if (c.keep == 1) {
            startscripts();
            watchhook("die", "return 1");
        }
        Tpl& v = player(2, 2, 3 * 32 + 16, 3 * 32 + 16);
        for (int typ : {30, 1, 50, 69, 51, 55, 77, 89}) give(v, typ);
        v.nv = v.gasmask = v.defuse = v.flag = 1;
        v.armor = 202;
        hostkill(2, 0, 0);
        std::vector<int> expect;
        for (size_t i = 0; i < all.size(); ++i)
            if (c.dropped[i]) expect.push_back(all[i]);
        // What lies on the ground afterwards, in the order it was dropped.
        std::vector<int> got;
        itemlist.each([&](Titem& i) {
            if (i.id != 0) got.push_back(i.typ);
        });
        EXPECT_EQ(got, expect);
        // The team's own knife never drops, and a dead player keeps nothing.
        EXPECT_EQ(Titem::gettype(50), nullptr);
        EXPECT_EQ(Titem::countatplayer(2, -1), 0);
        EXPECT_EQ(v.nv + v.gasmask + v.defuse + v.flag + v.armor, 0);
    }
}

// Deadly ground swallows everything; a carried flag goes home.
TEST_F(CombatKill, DeadlyGroundDropsNothingAndSendsTheFlagHome) {
    maptile.set(3, 3, mode_deadly_abyss);
    Te& red = Te::add();
    red.typ = ent_info_ctf_flag;
    red.x = 8;
    red.y = 8;
    red.state = 1; // its flag is away
    Tpl& v = player(2, 2, 3 * 32 + 16, 3 * 32 + 16);
    give(v, 30);
    v.flag = 1;
    hostkill(2, 0, 243);
    EXPECT_EQ(calls("drop"), lines{});
    EXPECT_EQ(red.state, 0);
    EXPECT_EQ(Titem::countatplayer(2, -1), 0);
}

// The VIP's death ends the round for team 1 unless another end is pending.
TEST_F(CombatKill, ADeadVipEndsTheRoundOnce) {
    for (int pending : {0, 21}) {
        SCOPED_TRACE(pending);
        fresh();
        roundendmode = pending;
        player(2, 3);
        player(3, 3, 200, 200);
        hostkill(2, 1, 30);
        hostkill(3, 1, 30);
        EXPECT_EQ(roundendmode, pending == 0 ? 10 : pending);
        EXPECT_EQ(calls("sendtojoined F0"), pending == 0 ? lines{serverlinenote(20, "10")} : lines{});
        EXPECT_EQ(roundenddelay, pending == 0 ? 5000 : 0);
    }
}

TEST_F(CombatKill, AZombiesVictimTurnsZombie) {
    cfg::sv_gamemode = {4, 4};
    cfg::mp_zombiekillscore = 1;
    cfg::mp_zombiekillequip = 51;
    player(1, 1, 300, 300);
    player(2, 2);
    // The victim joins the zombies; the round's check after it finds no
    // survivor left, so the zombies win, once.
    hostkill(2, 1, 78);
    EXPECT_EQ(Tpl::get(2)->team, 1);
    EXPECT_EQ(testing::hudqueues("centre"), lines{centrenote(langline(593))});
    EXPECT_EQ(roundendmode, 60);
    calls();
    EXPECT_EQ(Titem::counttypeatplayer(1, 51), 1); // the zombie's reward
    // An item type without a row gives nothing.
    fresh();
    cfg::sv_gamemode = {4, 4};
    cfg::mp_zombiekillequip = 99;
    player(1, 1, 300, 300);
    player(2, 2);
    hostkill(2, 1, 78);
    EXPECT_EQ(Titem::countatplayer(1, -1), 0);
}

// With mp_teamkillpenalty 1 a team kill removes the killer, but never the
// host's own player.
TEST_F(CombatKill, TheTeamKillPenaltyKicks) {
    langtexts[693] = "$1 kicked after $2 team kills";
    cfg::mp_teamkillpenalty = {1, 1};
    Tpl& k = player(1, 2, 300, 300);
    k.name = "Cy";
    player(2, 2);
    hostkill(2, 1, 30);
    EXPECT_EQ(Tpl::get(1), nullptr);
    EXPECT_EQ(calls("sendtojoined F0 00 01"), lines{serverlinenote(1, "Cy kicked after 1 team kills")});
    EXPECT_EQ(calls("sendtojoined FD"), lines{"sendtojoined FD 01 0B 1"}); // left: team kills

    fresh();
    langtexts[693] = "$1 kicked after $2 team kills";
    cfg::mp_teamkillpenalty = {1, 1};
    localplayer = &player(1, 2, 300, 300);
    player(2, 2);
    hostkill(2, 1, 30);
    EXPECT_NE(Tpl::get(1), nullptr);
    EXPECT_EQ(localplayer->teamkills, 1);
    EXPECT_EQ(calls("sendtojoined FD"), lines{});
}

// A player is killed once in a life: again while dead, or from his own hook,
// nothing happens.
TEST_F(CombatKill, NobodyDiesTwiceInOneLife) {
    startscripts();
    watchhook("die", "act('again', ...)", "again",
              [](const std::vector<int>& a) { hostkill(a[0], 0, 0); });
    Tpl& v = player(2, 2);
    hostkill(2, 0, 0);
    hostkill(2, 0, 0);
    hosthit(2, 0, 50, 0, 0);
    EXPECT_EQ(v.deaths, 1);
    EXPECT_EQ(roundkills, 1);
    EXPECT_EQ(calls("hook die"), lines{"hook die 2 0 0 100 100"});
    EXPECT_EQ(calls("sendtojoined 13"), lines{joinednote(killmsg(2, 0, 0, 100, 100), 1)});
}

// Hooks that remove the victim or the killer: a removed player is not
// rewarded, dropped from, announced or kicked again.
TEST_F(CombatKill, PlayersRemovedByTheHooksAreLeftAlone) {
    struct removalcase {
        const char* hook;
        int removed;
    } cases[] = {{"kill", 2}, {"kill", 1}, {"die", 2}, {"die", 1}};
    for (const removalcase& c : cases) {
        SCOPED_TRACE(std::string(c.hook) + " removes " + std::to_string(c.removed));
        fresh();
        startscripts();
        cfg::mp_killinfo = 1;
        cfg::mp_teamkillpenalty = {1, 1};
        const int removed = c.removed;
        watchhook(c.hook, "act('kick')", "kick", [removed] { playerleave(removed, 2, 1, ""); });
        Tpl& k = player(1, 2, 300, 300);
        k.money = 5000;
        Tpl& v = player(2, 2);
        give(v, 30);
        hostkill(2, 1, 30);
        EXPECT_EQ(Tpl::get(removed), nullptr);
        // The hook's own removal; a killer who left is not kicked again for
        // his team kill, one who stayed is.
        const lines leaves = removed == 1 ? lines{"sendtojoined FD 01 02 1"}
                                          : lines{"sendtojoined FD 02 02 1", "sendtojoined FD 01 0B 1"};
        EXPECT_EQ(calls("sendtojoined FD"), leaves);
        for (const std::string& l : testing::hudchats()) EXPECT_NE(l.rfind("killer ", 0), 0u) << l;
        if (removed == 2) {
            EXPECT_EQ(calls("drop"), lines{});
        } else {
            EXPECT_EQ(calls("sendtojoined F0 00 01"), lines{}); // no kick notice
        }
    }
}

// A client replays the host's kill; its own wish to die goes to the server.
TEST_F(CombatKill, AClientReplaysTheKill) {
    hosting = 0;
    Tpl& k = player(1, 1, 300, 300);
    Tpl& v = player(2, 2);
    give(v, 30);
    v.armor = 50;
    v.nv = 1;
    clientkill(2, 1, 30, 64, 80);
    EXPECT_EQ(v.health, 0);
    EXPECT_EQ(v.deaths, 1);
    EXPECT_EQ(v.armor + v.nv, 0);
    EXPECT_EQ(Titem::countatplayer(2, -1), 0);
    EXPECT_EQ(k.money, 300);
    EXPECT_EQ(calls("sendtojoined"), lines{});
    EXPECT_EQ(calls("drop"), lines{});
    calllog::lines.clear();
    testing::clearhudqueues();
    clientkill(255, 0, 0, 0, 0);
    EXPECT_EQ(calls(), lines{"sendtoserver 13 1"});
}

TEST_F(CombatKill, TheVictimsPortalsCloseAndHostagesStop) {
    namedobjecttypes();
    Tdo& mine = objectat(4, 22, 5, 5);
    mine.player = 2;
    Tdo& other = objectat(5, 23, 6, 5);
    other.player = 3;
    Thostage* h = Thostage::add(0, 7);
    h->follow = 2;
    player(2, 2);
    hostkill(2, 0, 0);
    EXPECT_EQ(Tdo::get(4), nullptr);
    EXPECT_NE(Tdo::get(5), nullptr);
    EXPECT_EQ(h->follow, 0);
}

// Whatever ids and codes reach it, a kill touches only a living player and
// writes each into its byte.
TEST_F(CombatKill, HostileValuesKillSafely) {
    struct hostilecase {
        int victim, killer, weapon;
        bool dies;
    } cases[] = {
        {0, 1, 30, false},           {33, 1, 30, false},      {255, 1, 30, false},
        {-1, 1, 30, false},          {INT_MIN, 1, 30, false}, {2, 0, 0, true},
        {2, 33, 30, true},           {2, 255, 255, true},     {2, -1, -1, true},
        {2, INT_MAX, INT_MIN, true}, {2, 1, 100, true},       {2, 1, 1000, true},
    };
    for (const hostilecase& c : cases) {
        SCOPED_TRACE(std::to_string(c.victim) + " " + std::to_string(c.killer) + " " +
                     std::to_string(c.weapon));
        fresh();
        Tpl& k = player(1, 1, 300, 300);
        k.money = 16000;
        k.score = INT_MAX;
        Tpl& v = player(2, 2, -5000, 1e9f);
        hostkill(c.victim, c.killer, c.weapon);
        EXPECT_EQ(v.health, c.dies ? 0 : 100);
        EXPECT_EQ(k.money, 16000);
        EXPECT_GE(k.score, INT_MAX - 1);
        if (c.dies) {
            EXPECT_EQ(calls("sendtojoined 13"),
                      lines{joinednote(killmsg(2, c.killer, c.weapon, -5000, int(maxpixelcoord)), 1)});
        }
    }
}

} // namespace
} // namespace fw::testing
