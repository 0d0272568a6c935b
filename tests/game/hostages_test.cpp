// Hostages: ids, use and its reward, following along the path search,
// rescue, damage and kills with the attacker's penalty, the shots through
// hostages, and the server's hostage messages byte for byte.
#include "app/reset.h"
#include "base/color.h"
#include "base/framestate.h"
#include "base/state.h"
#include "core/conlog.h"
#include "core/lang.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/hostages.h"
#include "game/items.h"
#include "game/player.h"
#include "platform/sys.h"
#include "rules/round.h"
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

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace fw {
namespace {

using lines = std::vector<std::string>;

constexpr int gun = 30;

// Stands for a connection: hostage messages go to every player that has one.
std::shared_ptr<Tudp_con> hostageconnection() {
    static uint16_t port = 40000;
    return Tudp_con::Create(0x7F000001, port++);
}

class Hostages : public ::testing::Test {
  protected:
    void SetUp() override { fresh(); }
    void TearDown() override {
        resetprocess();
        weapons.clear();
    }

    void fresh() {
        resetprocess();
        testing::watchsendtoplayer();
        weapons.clear();
        initentitytypes();
        initparticlelists();
        testing::floormap(19, 19, 5);
        testing::plainshots();
        calllog::lines.clear();
        testing::clearhudqueues();
    }
    // A living player of the team at the centre of tile (tx, ty).
    Tpl& player(int id, int team, int tx, int ty, int money = 0) {
        auto p = std::make_shared<Tpl>();
        p->id = id;
        p->team = team;
        p->health = p->maxhealth = 100;
        p->money = money;
        p->x = float(tx * 32 + 16);
        p->y = float(ty * 32 + 16);
        return playerlist.add(p);
    }
    // A hostage standing at the centre of tile (tx, ty).
    static Thostage& hostage(int tx, int ty) {
        Thostage* h = Thostage::add(1);
        h->x = float(tx * 32 + 16);
        h->y = float(ty * 32 + 16);
        h->tilex = tx;
        h->tiley = ty;
        return *h;
    }
    static lines calls() {
        lines out(calllog::lines.begin(), calllog::lines.end());
        calllog::lines.clear();
        testing::clearhudqueues();
        return out;
    }
    static lines calls(const std::string& name) {
        lines out;
        for (const std::string& l : calllog::lines)
            if (l.rfind(name + " ", 0) == 0 || l == name) out.push_back(l);
        return out;
    }
    // Runs hostage frames until the hostage stands still on its target.
    static void walkuntilstill(int frames) {
        for (int i = 0; i < frames; ++i) Thostage::draw();
    }
    // The test gun: 300 pixels of range, the muzzle 10 pixels out, no spread.
    static void testgun(int damage) {
        itemrange[gun] = 100;
        itemlength[gun] = 10;
        itemdispersion[gun] = 0;
        itemdmg[gun] = damage;
    }
    void givegun(Tpl& p, int typ) {
        auto w = std::make_shared<Titem>();
        w->typ = typ;
        w->player = p.id;
        p.weapon = w.get();
        weapons.push_back(w);
    }

    std::vector<std::shared_ptr<Titem>> weapons; // held items, kept outside the item list
};

TEST_F(Hostages, IdsAreCheckedAndTheTwoHundredFiftySixthIsRefused) {
    for (int i = 1; i <= 255; ++i) ASSERT_NE(Thostage::add(1), nullptr) << i;
    conlines.clear();
    EXPECT_EQ(Thostage::add(1), nullptr);
    ASSERT_FALSE(conlines.empty());
    EXPECT_EQ(conlines.back(), color_red + "Thostage.add - unable to get free id (too many hostages)");
    EXPECT_EQ(hostagelist.size(), 255u);

    Thostage::freeall();
    struct Case {
        int id;
        bool made;
    } cases[] = {{0, false}, {-1, false}, {256, false}, {1, true}, {1, false}, {255, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Thostage* h = Thostage::add(0, c.id);
        EXPECT_EQ(h != nullptr, c.made);
        if (h != nullptr) {
            EXPECT_EQ(h->health, 100);
            EXPECT_EQ(h->tx, -1);
            EXPECT_EQ(Thostage::get(c.id), h);
        }
    }
    Thostage* next = Thostage::add(1);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->id, 2); // the lowest free one
}

TEST_F(Hostages, OnlyALivingCounterTerroristUsesAndTheRewardIsPaidOnce) {
    struct Case {
        const char* what;
        int team, health, hostagehealth, mode;
        int follow, money, teammateadd, sounds;
    } cases[] = {
        {"a Counter-Terrorist", 2, 100, 100, 1, 1, 1150, 100, 1},
        {"a Terrorist", 1, 100, 100, 1, 0, 1000, 0, 0},
        {"the VIP", 3, 100, 100, 1, 0, 1000, 0, 0},
        {"a spectator", 0, 100, 100, 1, 0, 1000, 0, 0},
        {"a dead player", 2, 0, 100, 1, 0, 1000, 0, 0},
        {"a rescued hostage", 2, 100, 0, 1, 0, 1000, 0, 0},
        {"mode 0 lets go", 2, 100, 100, 0, 0, 1000, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        Tpl& p = player(1, c.team, 2, 2, 1000);
        p.health = c.health;
        Tpl& mate = player(2, 2, 5, 5);
        player(3, 1, 6, 6);
        Thostage& h = hostage(3, 3);
        h.health = c.hostagehealth;
        h.follow = c.mode == 1 ? 0 : 1;
        Thostage::use(1, h.id, c.mode);
        EXPECT_EQ(h.follow, c.follow);
        EXPECT_EQ(p.money, c.money);
        EXPECT_EQ(mate.money_add, c.teammateadd);
        EXPECT_EQ(Tpl::get(3)->money_add, 0);
        // The second use pays nothing more.
        Thostage::use(1, h.id, c.mode);
        EXPECT_EQ(p.money, c.money);
        EXPECT_EQ(mate.money_add, c.teammateadd);
    }
    // Near the cap the reward stops at 16000; unknown ids change nothing.
    fresh();
    Tpl& rich = player(1, 2, 2, 2, 15950);
    Thostage& h = hostage(3, 3);
    Thostage::use(1, h.id, 1);
    EXPECT_EQ(rich.money, 16000);
    Thostage::use(1, 77, 1);
    Thostage::use(9, h.id, 1);
}

// A corridor along row 2: the hostage follows its leader tile by tile and
// stops two steps short of him.
TEST_F(Hostages, AHostageFollowsAlongThePathAndStopsNearItsLeader) {
    for (int x = 0; x <= 19; ++x)
        for (int y = 0; y <= 19; ++y)
            if (y != 2) maptile.set(x, y, mode_wall);
    Tpl& leader = player(1, 2, 10, 2);
    leader.con = hostageconnection();
    Thostage& h = hostage(2, 2);
    Thostage::use(1, h.id, 1);
    calllog::lines.clear();
    testing::clearhudqueues();
    Thostage::draw();
    EXPECT_EQ(h.tx, 3); // the next tile on the way
    EXPECT_EQ(h.ty, 2);
    EXPECT_EQ(calls("sendtoplayer"), lines{"sendtoplayer 1 1D 01 00 03 00 02 00 1"});
    EXPECT_EQ(h.rot, 90); // turned to the leader
    EXPECT_EQ(hostagepathsearches, 1);
    walkuntilstill(200);
    // Two path steps from the leader it waits.
    EXPECT_EQ(h.tilex, 8);
    EXPECT_LE(std::fabs(h.x - float(8 * 32 + 16)), 4); // within a step of the tile's centre
    EXPECT_EQ(h.y, float(2 * 32 + 16));
    // Searches wait 5 to 15 frames after a refusal, not every frame.
    const int64_t before = hostagepathsearches;
    walkuntilstill(30);
    EXPECT_LE(hostagepathsearches - before, 5);
    EXPECT_GE(hostagepathsearches - before, 1);

    // The leader moves on: the hostage walks again.
    leader.x = float(16 * 32 + 16);
    walkuntilstill(200);
    EXPECT_EQ(h.tilex, 14);

    // Mode 0: it stands where it is.
    Thostage::use(1, h.id, 0);
    leader.x = float(3 * 32 + 16);
    walkuntilstill(200);
    EXPECT_EQ(h.tilex, 14);
    EXPECT_EQ(h.follow, 0);

    // A leader who dies or leaves his team is let go in the next frame.
    Thostage::use(1, h.id, 1);
    leader.health = 0;
    Thostage::draw();
    EXPECT_EQ(h.follow, 0);
}

TEST_F(Hostages, TwoHostagesNeverShareATargetOrTheTileTheOtherStandsOn) {
    for (int x = 0; x <= 19; ++x)
        for (int y = 0; y <= 19; ++y)
            if (y != 2) maptile.set(x, y, mode_wall);
    player(1, 2, 12, 2);
    Thostage& a = hostage(2, 2);
    Thostage& b = hostage(3, 2);
    Thostage::use(1, a.id, 1);
    Thostage::use(1, b.id, 1);
    for (int frame = 0; frame < 300; ++frame) {
        Thostage::draw();
        EXPECT_FALSE(a.tx >= 0 && a.tx == b.tx && a.ty == b.ty) << frame;
        EXPECT_FALSE(a.tx == b.tilex && a.ty == b.tiley && a.tx >= 0) << frame;
        EXPECT_FALSE(b.tx == a.tilex && b.ty == a.tiley && b.tx >= 0) << frame;
    }
    EXPECT_NE(a.tilex, b.tilex);
    EXPECT_GT(b.tilex, 6);
}

TEST_F(Hostages, DamageCostsTheAttackerAndZeroHealthIsAKill) {
    struct Case {
        const char* what;
        int health, amount, money;
        bool killed;
        int after, moneyafter;
        lines sent;
    } cases[] = {
        {"40 of 100", 100, 40, 1000, false, 60, 850, {"sendtoplayer 5 1D 01 03 3C 00 01 00 1"}},
        {"a hurt that leaves 1", 100, 99, 100, false, 1, 0, {"sendtoplayer 5 1D 01 03 01 00 01 00 1"}},
        {"150 kills", 100, 150, 1000, true, -1, 0, {"sendtoplayer 5 1D 01 04 00 00 01 00 1"}},
        {"exactly 0 kills too", 100, 100, 2000, true, -1, 500, {"sendtoplayer 5 1D 01 04 00 00 01 00 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        Tpl& attacker = player(1, 1, 2, 2, c.money);
        Tpl& client = player(5, 2, 9, 9);
        client.con = hostageconnection();
        player(6, 2, 9, 9); // a bot: no connection, no message
        localplayer = &player(7, 1, 12, 12, 0); // hears his side's radio
        langtexts[575] = "(Radio)";
        langtexts[616] = "Hostage down.";
        Thostage& h = hostage(4, 4);
        const auto keep = hostagelist.share(&h);
        h.health = c.health;
        h.damage(1, c.amount);
        EXPECT_EQ(h.health, c.after);
        EXPECT_EQ(attacker.money, c.moneyafter);
        EXPECT_EQ(calls("sendtoplayer"), c.sent);
        EXPECT_EQ(Thostage::get(1) == nullptr, c.killed);
        EXPECT_EQ(attacker.hostagekills, c.killed ? 1 : 0);
        EXPECT_EQ(testing::hudchats(),
                  c.killed ? lines{attacker.name + " (Radio): Hostage down. 255 220 0 10000"} : lines{});
        EXPECT_EQ(Thostage::livingcount(), c.killed ? 0 : 1);
        calllog::lines.clear();
        testing::clearhudqueues();
    }
    // Without an attacker nothing is paid and nothing breaks.
    fresh();
    Thostage& h = hostage(4, 4);
    h.damage(9, 500);
    EXPECT_EQ(Thostage::get(1), nullptr);
}

TEST_F(Hostages, TheThirdKillKicksARemotePlayerButNeverTheHostsOwn) {
    cfg::mp_hostagepenalty = {3, 3};
    Tpl& remote = player(2, 1, 2, 2, 5000);
    remote.name = "Remote";
    remote.con = hostageconnection();
    Tpl& host = player(1, 1, 3, 3, 5000);
    localplayer = &host;
    for (int i = 0; i < 3; ++i) {
        hostage(5, 5).damage(1, 200);
        hostage(5, 5).damage(2, 200);
    }
    EXPECT_EQ(host.hostagekills, 3);
    EXPECT_NE(Tpl::get(1), nullptr);
    EXPECT_EQ(Tpl::get(2), nullptr);
    // Everybody sees why he went.
    EXPECT_EQ(testing::hudactions(), lines{langline(658, {"Remote"}) + " 255 220 0 8000"});
    lines serverlines; // the players' own lines hold "name: "
    for (const std::string& l : testing::hudqueues("chat"))
        if (l.find(": ") == std::string::npos) serverlines.push_back(l);
    EXPECT_EQ(serverlines, lines{testing::chatnote("Remote has been kicked for killing 3 hostages")});
}

TEST_F(Hostages, ARescueInARescueZonePaysAndAsksTheRound) {
    Te& zone = Te::add();
    zone.typ = ent_info_rescuepoint;
    zone.x = 6;
    zone.y = 2;
    mapentity.set(6, 2, 1);
    Tpl& leader = player(1, 2, 9, 2, 15500);
    leader.con = hostageconnection();
    Tpl& mate = player(2, 2, 9, 9);
    Tpl& enemy = player(3, 1, 9, 9);
    Thostage& h = hostage(2, 2);
    Thostage::use(1, h.id, 1);
    mission_hostages = 1;
    testing::startscripts();
    testing::watchhook("hostagerescue");
    calllog::lines.clear();
    testing::clearhudqueues();
    for (int frame = 0; frame < 200 && h.health > 0; ++frame) Thostage::draw();
    EXPECT_EQ(h.health, 0);
    EXPECT_EQ(h.tilex, 6);
    EXPECT_EQ(calls("hook hostagerescue"), lines{"hook hostagerescue 1 6 2"});
    EXPECT_EQ(calls("sendtoplayer").back(), "sendtoplayer 1 1D 01 02 00 00 01 00 1");
    // The map's one hostage rescued: the round is won.
    EXPECT_EQ(testing::hudqueues(), lines{testing::centrenote(langline(588))});
    EXPECT_EQ(roundendmode, 31);
    EXPECT_EQ(leader.money, 16000);
    EXPECT_EQ(mate.money_add, 100 + 150);
    EXPECT_EQ(enemy.money_add, 0);
    // Rescued: not drawn, walked, counted or usable; the list keeps it.
    calllog::lines.clear();
    testing::clearhudqueues();
    walkuntilstill(30);
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(Thostage::livingcount(), 0);
    Thostage::use(1, h.id, 0);
    EXPECT_EQ(h.follow, 1);
    EXPECT_EQ(Thostage::get(h.id), &h);
}

TEST_F(Hostages, GetcloseAndGetrandomSkipFollowersWhenAsked) {
    Tpl& p = player(1, 2, 0, 0);
    p.x = 0, p.y = 0;
    EXPECT_EQ(Thostage::getclose(p), nullptr);
    EXPECT_EQ(Thostage::getrandom(0), nullptr);
    Thostage& far = hostage(9, 9);
    Thostage& near = hostage(1, 1);
    Thostage& nearer = hostage(0, 1);
    Thostage& dead = hostage(0, 0);
    dead.health = 0;
    EXPECT_EQ(Thostage::getclose(p), &nearer);
    nearer.follow = 1;
    EXPECT_EQ(Thostage::getclose(p), &near);
    std::set<int> any, free;
    for (int i = 0; i < 200; ++i) {
        any.insert(Thostage::getrandom(0)->id);
        free.insert(Thostage::getrandom(1)->id);
    }
    EXPECT_EQ(any, (std::set<int>{far.id, near.id, nearer.id}));
    EXPECT_EQ(free, (std::set<int>{far.id, near.id}));
}

// The server's messages as a client applies them.
TEST_F(Hostages, AClientAppliesTheServersMessages) {
    hosting = 0;
    Tpl& p = player(1, 2, 1, 1, 1000);
    localplayer = &p;
    struct Case {
        const char* what;
        int id, kind, a, b;
        int follow, tx, health, money;
        bool listed;
    } cases[] = {
        {"a walk target", 1, 0, 4, 5, 1, 4, 100, 1000, true},
        {"damage", 1, 3, 60, 1, 0, -1, 60, 850, true},
        {"rescued", 1, 2, 0, 1, 0, -1, 0, 2000, true},
        {"killed", 1, 4, 0, 1, 0, -1, -1, 0, false},
        {"an unknown kind", 1, 9, 3, 1, 0, -1, 100, 1000, true},
        {"an unknown id", 200, 3, 3, 1, 0, -1, 100, 1000, true},
        {"the killer unknown", 1, 4, 0, 77, 0, -1, -1, 1000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Thostage::freeall();
        p.money = 1000;
        Thostage* h = Thostage::add(0, 1);
        const auto keep = hostagelist.share(h);
        Thostage::received(c.id, c.kind, c.a, c.b);
        EXPECT_EQ(h->follow, c.follow);
        EXPECT_EQ(h->tx, c.tx);
        EXPECT_EQ(h->health, c.health);
        EXPECT_EQ(p.money, c.money);
        EXPECT_EQ(Thostage::get(1) != nullptr, c.listed);
    }
}

// Step 7 of the shot: hostages in the line are hit once each and the shot
// goes on; only mp_vulnerablehostages makes them bleed health.
TEST_F(Hostages, ShotsPassThroughHostagesAndHurtThemOnlyWhenVulnerable) {
    testgun(25);
    for (int vulnerable : {0, 1}) {
        SCOPED_TRACE(vulnerable);
        Thostage::freeall();
        playerlist.freeall();
        cfg::mp_vulnerablehostages = {uint8_t(vulnerable), uint8_t(vulnerable)};
        Tpl& s = player(1, 1, 0, 5, 3000);
        s.x = 50, s.y = 300, s.rot = 90;
        givegun(s, gun);
        Tpl& v = player(2, 2, 0, 0);
        v.x = 200, v.y = 300;
        Thostage& h = hostage(0, 0);
        h.x = 120, h.y = 300;
        calllog::lines.clear();
        testing::clearhudqueues();
        s.shoot(0, 0, -1, -1, 0);
        EXPECT_EQ(h.temp, 1);
        EXPECT_EQ(h.health, vulnerable ? 75 : 100);
        EXPECT_EQ(s.money, vulnerable ? 2850 : 3000);
        EXPECT_EQ(v.health, 75); // the player behind is hit too
        hosting = 0; // a client only marks
        h.temp = 0;
        s.shoot(0, 0, -1, -1, 0);
        EXPECT_EQ(h.health, vulnerable ? 75 : 100);
        EXPECT_EQ(v.health, 75);
        hosting = 1;
    }
}

// A hostage kill that kicks the shooter ends the shot at once: nothing after
// it is hit, and no freed record is touched (the sanitizers watch).
TEST_F(Hostages, AKickForAHostageKillInTheMiddleOfAShotEndsIt) {
    testgun(500);
    cfg::mp_vulnerablehostages = {1, 1};
    cfg::mp_hostagepenalty = {1, 1};
    Tpl& s = player(1, 1, 0, 5, 3000);
    s.x = 50, s.y = 300, s.rot = 90;
    s.con = hostageconnection();
    givegun(s, gun);
    Tpl& v = player(2, 2, 0, 0);
    v.x = 200, v.y = 300;
    Thostage& first = hostage(0, 0);
    first.x = 120, first.y = 300;
    Thostage& second = hostage(0, 0);
    second.x = 160, second.y = 300;
    const int firstid = first.id;
    calllog::lines.clear();
    testing::clearhudqueues();
    playerlist.each([](Tpl& p) {
        if (p.id == 1) p.shoot(0, 0, -1, -1, 0);
    });
    EXPECT_EQ(Tpl::get(1), nullptr);
    EXPECT_EQ(Thostage::get(firstid), nullptr);
    EXPECT_NE(Thostage::get(second.id), nullptr);
    EXPECT_EQ(second.health, 100);
    EXPECT_TRUE(calls("hit").empty());
    EXPECT_EQ(testing::hudactions(), lines{langline(658, {""}) + " 255 220 0 8000"});
}

} // namespace
} // namespace fw
