// An object's life on the host: damage under the team rules, repairs,
// upgrade chains, destruction with its payout, a leaving player's objects,
// chains of destruction inside walks, and shots and the wrench at buildings
// and NPCs.
#include "app/reset.h"
#include "base/state.h"
#include "base/text.h"
#include "core/lang.h"
#include "core/settings.h"
#include "game/dynobj.h"
#include "game/items.h"
#include "game/player.h"
#include "net/udpcon.h"
#include "platform/sys.h"
#include "support/calllog.h"
#include "support/chatnotes.h"
#include "support/hookscript.h"
#include "support/hudqueues.h"
#include "support/objectfixture.h"
#include "support/sendwatch.h"
#include "world/entities.h"
#include "world/map.h"
#include "world/particles.h"
#include "world/tiles.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace fw {
namespace {

using lines = std::vector<std::string>;

class DoDamage : public ::testing::Test {
  protected:
    void SetUp() override { fresh(); }
    void TearDown() override {
        resetprocess();
        held.clear();
    }

    void fresh() {
        held.clear();
        testing::objectmap(19, 19, 0, 7);
        initparticlelists();
        tilecount = 0;
        tilemode.assign(1, mode_floor_dirt);
        mapframe.fill(0);
        cfg::gore = 0;
        cfg::particles = 0;
        cfg::mp_killteambuildings = 0;
        cfg::mp_killbuildingmoney = 1;
        cfg::mp_killbuildings = 0;
        testing::namedobjecttypes();
        testing::startscripts();
        for (const char* hook : {"objectdamage", "objectkill", "objectupgrade"}) testing::watchhook(hook);
        calllog::lines.clear();
        testing::clearhudqueues();
    }
    Tpl& player(int id, int team, float x = 0, float y = 0, float rot = 0, int typ = 0) {
        Tpl& p = testing::armedplayer(id, team, x, y, rot, typ, held);
        p.money = 1000;
        return p;
    }
    static Tdo& object(int typ, int tx, int ty, int team, int owner) {
        Tdo* o = Tdo::add(-1, typ, float(tx * 32), float(ty * 32));
        o->team = team;
        o->player = owner;
        o->health = dothealth[size_t(typ)];
        return *o;
    }
    static lines calls() { return testing::notesandqueues(); }
    static std::string health37(int id, int value) {
        return "sendtojoined 25 " + hex2(id & 255) + " " + hex2(id >> 8) + " " + hex2(value) + " 0";
    }
    static std::string remove35(int id) {
        return "sendtojoined 23 " + hex2(id & 255) + " " + hex2(id >> 8) + " 1";
    }
    static std::string hex2(int v) {
        static const char d[] = "0123456789ABCDEF";
        return std::string{d[(v >> 4) & 15], d[v & 15]};
    }

    std::vector<std::shared_ptr<Titem>> held;
};

TEST_F(DoDamage, TeamRulesDecideWhoMayDamage) {
    const struct {
        const char* name;
        int rule;    // mp_killteambuildings
        int shooter; // 1 the owner, 2 a team mate, 3 an enemy, 0 nobody
        int kills;   // the shooter's own-side buildings destroyed so far
        int health;  // after 100 damage to 500
    } cases[] = {
        {"rule 0: the owner", 0, 1, 0, 400},
        {"rule 0: a team mate changes nothing", 0, 2, 0, 500},
        {"rule 0: an enemy", 0, 3, 0, 400},
        {"rule 0: no player", 0, 0, 0, 400},
        {"rule 1: a team mate", 1, 2, 0, 400},
        {"rule 2: a team mate with 4 kills", 2, 2, 4, 400},
        {"rule 2: a team mate with 5 kills", 2, 2, 5, 500},
        {"rule 2: the owner with 5 kills", 2, 1, 5, 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        cfg::mp_killteambuildings = c.rule;
        player(1, 1);
        player(2, 2).teambuildingkills = c.kills;
        player(3, 3).teambuildingkills = c.kills; // the VIP is on the second side
        Tdo& w = object(3, 2, 2, 2, 2);
        const int by[] = {0, 2, 3, 1};
        EXPECT_EQ(w.damage(100, by[c.shooter]), 1);
        EXPECT_EQ(w.health, c.health);
        // The health goes out whether or not it changed.
        const lines want{"hook objectdamage 1 100 " + itos(by[c.shooter]), health37(1, c.health / 5)};
        EXPECT_EQ(calls(), want);
    }
}

TEST_F(DoDamage, RefusedWithoutEffect) {
    Tdo& portal = object(22, 1, 1, 0, 1);
    Tdo& img = object(40, 2, 1, 0, 0);
    EXPECT_EQ(portal.damage(50, 0), 0);
    EXPECT_EQ(img.damage(50, 0), 0);
    EXPECT_EQ(portal.health, 1000000);
    Tdo& w = object(3, 3, 3, 1, 1);
    testing::watchhook("objectdamage", "return 1");
    EXPECT_EQ(w.damage(50, 0), 0);
    EXPECT_EQ(w.health, 500);
    testing::watchhook("objectdamage");
    hosting = 0;
    EXPECT_EQ(w.damage(50, 0), 0);
    EXPECT_EQ(w.health, 500);
}

TEST_F(DoDamage, RepairsEndAtFullHealth) {
    Tdo& w = object(3, 2, 2, 1, 1); // Wall I: 500
    w.health = 490;
    w.upgrade = 4;
    w.damage(-10, 1); // exactly full: the points stay
    EXPECT_EQ(w.health, 500);
    EXPECT_EQ(w.upgrade, 4);
    w.health = 490;
    w.damage(-20, 1); // past full: capped, the points go
    EXPECT_EQ(w.health, 500);
    EXPECT_EQ(w.upgrade, 0);
    Tdo& b = object(1, 4, 4, 1, 1); // Barricade with 1 of 2 points
    b.upgrade = 1;
    b.damage(1, 0);
    b.damage(-1, 0);
    EXPECT_EQ(b.health, 150);
    EXPECT_EQ(b.upgrade, 0);
    // NPCs have no cap and cannot wrap round.
    Tdo& npc = *Tdo::add(-1, 30, 100, 100);
    npc.health = 150;
    npc.damage(-1000, 0);
    EXPECT_EQ(npc.health, 1150);
    npc.damage(INT_MIN, 0);
    EXPECT_EQ(npc.health, INT_MAX);
}

TEST_F(DoDamage, DestructionPaysAndTellsOnce) {
    cfg::mp_killteambuildings = 2;
    Tpl& owner = player(1, 1);
    owner.con = Tudp_con::Create(0x7F000001, 41001); // gets the notice
    owner.net_mode = 1;
    player(2, 2);
    // Five own-side buildings of another owner: each costs twice the
    // reward; the fifth brings the notice, the sixth does not.
    for (int i = 0; i < 6; ++i) object(3, i, 0, 1, 2);
    for (int i = 1; i <= 5; ++i) {
        SCOPED_TRACE(i);
        Tpl::get(1)->money = 1000;
        Tdo::get(i)->damage(1000, 1);
        lines want{"hook objectdamage " + itos(i) + " 1000 1", "hook objectkill " + itos(i) + " 1",
                   remove35(i)};
        if (i == 5) want.push_back(testing::serverlinenote(30, "10", 1));
        lines seen;
        for (const std::string& l : calls())
            if (l.rfind("sendtoplayer 1 2A ", 0) != 0) seen.push_back(l); // his money
        EXPECT_EQ(seen, want);
        EXPECT_EQ(Tpl::get(1)->money, 800);
        EXPECT_EQ(Tdo::get(i), nullptr);
    }
    owner.con = nullptr;
    owner.net_mode = 0;
    // Now his shots no longer hurt them, but a blast of his still can.
    Tdo::get(6)->damage(1000, 1);
    EXPECT_EQ(Tdo::get(6)->health, 500);
    calllog::lines.clear();
    testing::clearhudqueues();
    Tpl::get(1)->money = 1000;
    Tdo::kill(6, 1);
    EXPECT_EQ(calls(), (lines{"hook objectkill 6 1", remove35(6)}));
    EXPECT_EQ(Tpl::get(1)->money, 800);
    EXPECT_EQ(Tpl::get(1)->teambuildingkills, 6);
    // Own building: nothing paid or charged; an enemy's pays the reward.
    const auto killed = [](int id, int killer) { return "hook objectkill " + itos(id) + " " + itos(killer); };
    int id = object(3, 0, 1, 1, 1).id;
    Tdo::kill(id, 1);
    EXPECT_EQ(calls(), (lines{killed(id, 1), remove35(id)}));
    EXPECT_EQ(Tpl::get(1)->money, 800);
    Tpl::get(1)->money = 1000;
    id = object(3, 0, 2, 2, 2).id;
    Tdo::kill(id, 1);
    EXPECT_EQ(calls(), (lines{killed(id, 1), remove35(id)}));
    EXPECT_EQ(Tpl::get(1)->money, 1100);
    cfg::mp_killbuildingmoney = 0;
    id = object(3, 0, 3, 2, 2).id;
    Tdo::kill(id, 1);
    EXPECT_EQ(calls(), (lines{killed(id, 1), remove35(id)}));
    // A killer who left, an unknown id.
    cfg::mp_killbuildingmoney = 1;
    id = object(3, 0, 4, 2, 2).id;
    Tdo::kill(id, 12);
    Tdo::kill(77, 1);
    EXPECT_EQ(calls(), (lines{killed(id, 12), remove35(id)}));
    // A client shows the end but runs no script and decides and sends nothing.
    hosting = 0;
    id = object(3, 5, 5, 2, 2).id;
    Tdo::kill(id, 1);
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(Tdo::get(id), nullptr);
}

TEST_F(DoDamage, UpgradesChain) {
    const struct {
        int from;
        std::vector<int> chain;
    } cases[] = {{1, {3, 4, 5}}, {8, {11, 12}}, {9, {15}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        fresh();
        Tdo& o = object(c.from, 2, 2, 1, 1);
        for (int next : c.chain) {
            const int points = dotupgradepoints[size_t(o.typ)];
            for (int i = 1; i < points; ++i) {
                EXPECT_EQ(o.doupgrade(1), 1);
                EXPECT_EQ(o.upgrade, i);
            }
            calllog::lines.clear();
            testing::clearhudqueues();
            EXPECT_EQ(o.doupgrade(1), 1);
            EXPECT_EQ(o.typ, next);
            EXPECT_EQ(o.upgrade, 0);
            EXPECT_EQ(o.health, dothealth[size_t(next)]);
            const lines want{"hook objectupgrade 1 1 " + itos(points) + " " + itos(points),
                             health37(1, 200), "sendtojoined 24 01 00 04 " + hex2(next) + " 1"};
            EXPECT_EQ(calls(), want);
        }
        // The end of the chain takes no points.
        EXPECT_EQ(o.doupgrade(1), 0);
        EXPECT_EQ(o.typ, c.chain.back());
    }
    Tdo& wire = object(2, 5, 5, 1, 1);
    EXPECT_EQ(wire.doupgrade(1), 0);
    EXPECT_EQ(wire.typ, 2);
    Tdo& b = object(1, 6, 6, 1, 1);
    testing::watchhook("objectupgrade", "return 1");
    EXPECT_EQ(b.doupgrade(1), 0);
    EXPECT_EQ(b.upgrade, 0);
}

TEST_F(DoDamage, LeavingPlayersObjectsGoByTheSetting) {
    // type -> what happens under mp_killbuildings 0..3: k killed, n neutral, s stays
    const struct {
        int typ;
        const char* fate;
    } rows[] = {{1, "knnn"},  {2, "kkss"},  {3, "knnn"},  {6, "kkss"},  {7, "kkks"}, {8, "kkks"},
                {10, "kkkk"}, {13, "kkss"}, {20, "kkss"}, {21, "kkss"}, {22, "kkkk"}, {30, "ssss"}};
    for (int rule = 0; rule <= 3; ++rule) {
        SCOPED_TRACE(rule);
        fresh();
        cfg::mp_killbuildings = uint8_t(rule);
        int tx = 0;
        for (const auto& r : rows) object(r.typ, tx++, 0, 1, 4);
        object(40, 0, 5, 0, 4);
        object(3, 0, 6, 1, 5); // someone else's
        Tdo::killfromplayer(4, 0, 0);
        int id = 1;
        for (const auto& r : rows) {
            SCOPED_TRACE(r.typ);
            const Tdo* o = Tdo::get(id++);
            switch (r.fate[rule]) {
            case 'k':
                EXPECT_EQ(o, nullptr);
                break;
            case 'n':
                ASSERT_NE(o, nullptr);
                EXPECT_EQ(o->team, 0);
                EXPECT_EQ(o->player, 0);
                break;
            default:
                ASSERT_NE(o, nullptr);
                EXPECT_EQ(o->team, 1);
                EXPECT_EQ(o->player, 4);
            }
        }
        EXPECT_NE(Tdo::get(id), nullptr);     // images stay without the flag
        EXPECT_NE(Tdo::get(id + 1), nullptr); // and other owners' objects
    }
    // A leaving player: owners cleared, images too.
    fresh();
    cfg::mp_killbuildings = 3;
    object(8, 1, 1, 1, 4);
    object(40, 2, 2, 0, 4);
    Tdo::killfromplayer(4, 1, 1);
    EXPECT_EQ(Tdo::get(1)->player, 0);
    EXPECT_EQ(Tdo::get(2), nullptr);
}

TEST_F(DoDamage, NeutralisingTellsTheTeam) {
    cfg::mp_killbuildings = 1;
    object(3, 1, 1, 2, 4);
    Tdo::killfromplayer(4, 0, 0);
    EXPECT_EQ(calls(), (lines{"sendtojoined 24 01 00 08 00 1"}));
}

// Every mine that goes off sets off the next one, as a blast would, while
// the leaving player's objects are being walked: no record is touched
// after it is gone (the sanitizers watch), and every one goes.
TEST_F(DoDamage, MineChainsInsideWalks) {
    for (int i = 0; i < 40; ++i) object(i % 2 == 0 ? 20 : 21, i % 19, i / 19, 1, 4);
    object(8, 10, 10, 1, 4);
    int depth = 0, deepest = 0;
    testing::watchhook("objectkill", "act('chain', ...)", "chain", [&](const std::vector<int>& a) {
        ++depth;
        deepest = std::max(deepest, depth);
        // The next mine in the list goes off from inside this one's end.
        const int next = a[0] + 1;
        if (Tdo* o = Tdo::get(next); o != nullptr && (o->typ == 20 || o->typ == 21)) o->damage(1000, 0);
        --depth;
    });
    Tdo::killfromplayer(4, 1, 0);
    EXPECT_TRUE(dolist.empty());
    EXPECT_GT(deepest, 1);
    // An NPC that dies from a mine while its own damage runs.
    testing::watchhook("objectkill");
    Tdo& npc = *Tdo::add(-1, 30, 50, 50);
    npc.health = 20;
    object(20, 1, 1, 0, 0);
    testing::watchhook("objectdamage", "act('mine', ...)", "mine", [](const std::vector<int>& a) {
        if (a[0] == 1) Tdo::kill(2, 0);
    });
    EXPECT_EQ(npc.damage(30, 0), 1);
    EXPECT_TRUE(dolist.empty());
}

// A player steps on a mine whose blast sets off the other mines on the
// tile, ahead of the entry's walk over the objects.
TEST_F(DoDamage, MineChainsOnTileEntry) {
    initentitytypes();
    Tpl& p = player(1, 1, 3 * 32 + 16, 3 * 32 + 16);
    for (int i = 0; i < 3; ++i) object(20, 3, 3, 2, 2);
    lines killed;
    testing::watchhook("objectkill", "act('blast', ...)", "blast", [&](const std::vector<int>& a) {
        killed.push_back(itos(a[0]));
        if (a[0] == 1) {
            Tdo::kill(3, 2);
            Tdo::kill(2, 2);
        }
    });
    EXPECT_EQ(p.tilepos(1), 0);
    EXPECT_TRUE(dolist.empty());
    EXPECT_EQ(killed, (lines{"1", "3", "2"}));
}

TEST_F(DoDamage, ShotsHitBuildingsAndNpcs) {
    constexpr int gun = 30;
    itemrange[gun] = 100;
    itemlength[gun] = 10;
    itemdispersion[gun] = 0;
    itemdmg[gun] = 25;
    player(1, 1, 50, 300, 90, gun);
    Tdo& npc = *Tdo::add(-1, 30, 120, 300);
    npc.health = 100;
    Tdo& wall = object(3, 6, 9, 2, 2); // x 192..223: a wall tile now
    ASSERT_EQ(maptile.get(6, 9), mode_wall);
    calllog::lines.clear();
    testing::clearhudqueues();
    Tpl::get(1)->shoot(0, 0, -1, -1, 0);
    EXPECT_EQ(npc.health, 75);
    EXPECT_EQ(wall.health, 475);
    EXPECT_EQ(calls(), (lines{"hook objectdamage 1 25 1", health37(1, 100), "hook objectdamage 2 25 1",
                              health37(2, 95)}));
}

TEST_F(DoDamage, WrenchRepairsAndUpgradesForMoney) {
    constexpr int wrench = 74;
    itemrange[wrench] = 20;
    itemlength[wrench] = 0;
    itemdispersion[wrench] = 0;
    itemdmg[wrench] = 20;
    Tpl& p = player(1, 1, 80, 300, 90, wrench);
    Tdo& w = object(3, 3, 9, 1, 1); // x 96: 16 pixels ahead
    w.health = 400;
    calllog::lines.clear();
    testing::clearhudqueues();
    p.shoot(1, 0, -1, wrench, 0);
    EXPECT_EQ(w.health, 415);
    EXPECT_EQ(calls(), (lines{"hook objectdamage 1 -15 1", health37(1, 83)}));
    EXPECT_EQ(p.money, 950);
    w.health = 500;
    p.money = 1000;
    p.shoot(1, 0, -1, wrench, 0);
    EXPECT_EQ(w.upgrade, 1);
    EXPECT_EQ(calls(), (lines{"hook objectupgrade 1 1 1 10", health37(1, 110)}));
    EXPECT_EQ(p.money, 900);
    // Too poor to repair: nothing.
    p.money = 40;
    w.health = 300;
    p.shoot(1, 0, -1, wrench, 0);
    EXPECT_EQ(w.health, 300);
    EXPECT_TRUE(calls().empty());
}

} // namespace
} // namespace fw
