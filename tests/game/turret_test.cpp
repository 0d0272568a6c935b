// Turrets under a set clock, frame by frame: whom the host's scan picks,
// when the bursts fire and how many shots each volley has, what the shots
// hurt, the rescan after a burst and the sway while idle.
#include "app/reset.h"
#include "base/gamemodes.h"
#include "base/state.h"
#include "base/timer.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/dynobj.h"
#include "game/hostages.h"
#include "game/items.h"
#include "game/player.h"
#include "platform/sys.h"
#include "support/calllog.h"
#include "support/hookscript.h"
#include "support/objectfixture.h"
#include "world/entities.h"
#include "world/map.h"
#include "world/tiles.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace fw {
namespace {

using lines = std::vector<std::string>;

// The turret stands on tile (10, 10): its centre is (336, 336).
constexpr float cx = 336, cy = 336;

class Turrets : public ::testing::Test {
  protected:
    void SetUp() override { fresh(); }
    void TearDown() override { resetprocess(); }

    static void fresh() {
        testing::objectmap(40, 40, 50000, 9);
        maptile.set(10, 10, mode_wall); // a turret's tile is a wall
        cfg::mp_turretdamage = 7;
        cfg::sv_gamemode = {0, 0};
        // The hits show through the hook "hit": victim, turret owner, the
        // turret's death code, health and armour lost, damage.
        testing::startscripts();
        testing::watchhook("hit");
    }
    static Tdo& turret(int typ, int team, int owner, float rot = 90) {
        auto o = std::make_shared<Tdo>();
        o->id = 12;
        o->typ = typ;
        o->x = 320;
        o->y = 320;
        o->team = team;
        o->player = owner;
        o->health = 100;
        o->rot = o->rrot = rot;
        Tdo& t = dolist.add(o);
        t.t1 = Ttimer::set(-1000); // the first scan comes with the first frame
        t.t2 = Ttimer::set(0);
        return t;
    }
    static Tpl& player(int id, int team, float x, float y) { return testing::playerat(id, team, x, y); }
    // Runs `frames` frames 20 ms apart; the notes of each frame that had any,
    // prefixed with the frame's number from 1.
    static lines run(int frames) {
        lines out;
        for (int f = 1; f <= frames; ++f) {
            Tdo::draw_wall();
            for (const std::string& l : calllog::lines) out.push_back(std::to_string(f) + ": " + l);
            calllog::lines.clear();
            clockms += 20;
        }
        return out;
    }
    static int count(const lines& l, const std::string& part) {
        int n = 0;
        for (const std::string& s : l) n += s.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
};

TEST_F(Turrets, TheScanTakesTheNearestVisibleEnemyInTheBox) {
    struct scancase {
        const char* name;
        std::vector<std::array<float, 4>> players; // id, team, dx, dy from the centre
        int target;
    };
    const scancase cases[] = {
        {"inside the box", {{3, 2, 334, -254}}, 3},
        {"too high", {{3, 2, 300, -260}}, 0},
        {"too far to the side", {{3, 2, -335, 0}}, 0},
        {"the nearest wins", {{3, 2, 200, 0}, {4, 2, 0, 150}, {5, 2, -180, 0}}, 4},
        {"the first of equally near ones", {{3, 2, 100, 0}, {4, 2, -100, 0}}, 3},
        {"never a teammate", {{3, 1, 50, 0}}, 0},
        {"never the owner, even as an enemy", {{7, 2, 50, 0}}, 0},
        {"the VIP is an enemy of team 1", {{3, 3, 50, 0}}, 3},
        {"nobody dead or spectating", {{3, 0, 50, 0}, {4, 2, 60, 0}}, 0},
        {"not behind a wall", {{3, 2, 0, 150}, {4, 2, 200, 0}}, 4},
    };
    for (const scancase& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        turret(8, 1, 7);
        maptile.set(10, 13, mode_wall); // between the turret and (0, 150) below it
        if (std::string(c.name) != "not behind a wall") maptile.set(10, 13, mode_floor_dirt);
        for (const auto& p : c.players) {
            Tpl& pl = player(int(p[0]), int(p[1]), cx + p[2], cy + p[3]);
            if (std::string(c.name) == "nobody dead or spectating" && pl.id == 4) pl.health = 0;
        }
        run(1);
        EXPECT_EQ(dolist.get(12)->target, c.target);
        EXPECT_EQ(dolist.get(12)->countdown, c.target != 0 ? 15 : 0);
    }
}

TEST_F(Turrets, WithoutTeamsEverybodyButTheOwnerIsAnEnemy) {
    cfg::sv_gamemode = {1, 1};
    ASSERT_EQ(gmteams[1], 0);
    turret(8, 1, 7);
    player(7, 2, cx + 40, cy);
    player(3, 1, cx + 80, cy);
    run(1);
    EXPECT_EQ(dolist.get(12)->target, 3);
}

TEST_F(Turrets, ABurstIsFiveShotsATenthApartThenTenSilentTicks) {
    Tdo& t = turret(8, 1, 7);
    Tpl& v = player(3, 2, cx + 100, cy);
    v.health = v.maxhealth = 1000; // lives through every burst
    const lines got = run(200);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0], "1: sendtojoined 24 0C 00 00 03 1");
    lines hits;
    for (const std::string& l : got)
        if (l.find(" hook hit ") != std::string::npos) hits.push_back(l);
    // The target is named in frame 1; ticks come every 5th frame (100 ms,
    // more than 99), the first five of each burst firing. The burst ends on
    // the 15th tick (frame 76), and the next frame scans again and names him.
    lines want;
    for (int f : {6, 11, 16, 21, 26, 82, 87, 92, 97, 102, 158, 163, 168, 173, 178})
        want.push_back(std::to_string(f) + ": hook hit 3 7 253 7 0 7");
    EXPECT_EQ(hits, want);
    EXPECT_EQ(count(got, "sendtojoined 24 0C 00 00 03 1"), 3);
    EXPECT_NEAR(t.rot, 90, 0.01);
}

TEST_F(Turrets, EachTypeFiresItsNumberOfShotsAVolley) {
    struct typecase {
        int typ, shots;
    };
    for (const typecase c : {typecase{8, 1}, typecase{11, 2}, typecase{12, 3}}) {
        SCOPED_TRACE(c.typ);
        fresh();
        turret(c.typ, 1, 7);
        player(3, 2, cx + 100, cy);
        const lines got = run(6);
        EXPECT_EQ(count(got, "6: hook hit 3 7 253 7 0 7"), c.shots);
    }
}

TEST_F(Turrets, ShotsGoThroughEveryoneOnTheLineButHurtOnlyTheOwnersEnemies) {
    turret(8, 1, 7);
    player(7, 1, cx - 200, cy); // the owner, out of the line
    player(3, 2, cx + 150, cy);
    player(4, 1, cx + 60, cy);  // the owner's teammate, in front
    player(5, 3, cx + 100, cy); // the VIP, between
    const lines got = run(6);
    EXPECT_EQ(count(got, "6: hook hit 5 7 253 7 0 7"), 1);
    EXPECT_EQ(count(got, "6: hook hit 3 7 253 7 0 7"), 1);
    EXPECT_EQ(count(got, "hook hit 4 "), 0);
}

TEST_F(Turrets, TheTargetIsAnIdLookedUpEveryFrame) {
    Tdo& t = turret(8, 1, 7);
    Tpl& p = player(3, 2, cx + 100, cy);
    run(1);
    ASSERT_EQ(t.target, 3);
    playerlist.free(&p);
    // Another player takes the id somewhere else: the turret aims and fires
    // at him now, never at the freed record.
    player(3, 2, cx, cy + 100);
    run(6);
    EXPECT_NEAR(t.rot, 180, 0.01);
}

TEST_F(Turrets, IdleTurretsSwayAroundWhereTheyLastAimed) {
    Tdo& t = turret(8, 1, 7, 30);
    t.t1 = Ttimer::set(0);
    run(1);
    EXPECT_NEAR(t.rot, 30, 0.01);
    EXPECT_EQ(t.rotvar, 1);
    run(89);
    EXPECT_NEAR(t.rot, 30 + 60 * std::sin(89 * std::numbers::pi / 180), 0.01);
    EXPECT_EQ(t.rotvar, 90);
    t.rotvar = 360;
    run(1);
    EXPECT_EQ(t.rotvar, 1);
}

TEST_F(Turrets, AClientFiresOnlyTheBurstsTheHostNamed) {
    hosting = 0;
    Tdo& t = turret(8, 1, 7);
    player(3, 2, cx + 100, cy);
    EXPECT_EQ(run(100), lines{});
    EXPECT_EQ(t.countdown, 0);
    t.target = 3;
    t.countdown = 15;
    t.t2->reset(0);
    EXPECT_EQ(run(100), lines{}); // effects only, no damage
    EXPECT_EQ(t.countdown, 0);
    EXPECT_NEAR(t.rrot, 90, 0.01); // it aimed at him and now sways there
}

// Where the turrets' shot keeps rules of its own, unlike a player's: it
// passes hostages, spares the owner's side whatever friendly fire says but
// hurts everybody when nobody is credited, a shield is tested against its
// muzzle, and a team mate's shield turned away is no wall to it.
TEST_F(Turrets, TheShotKeepsTheObjectsRules) {
    struct rulecase {
        const char* name;
        std::function<void(std::vector<std::shared_ptr<Titem>>&)> setup;
        int owner;
        lines notes;
    };
    const rulecase cases[] = {
        {"a vulnerable hostage in the line is passed unmarked and unhurt",
         [](auto&) {
             cfg::mp_vulnerablehostages = {1, 1};
             Thostage* h = Thostage::add(1);
             h->x = cx + 60;
             h->y = cy;
         },
         7,
         {"hook hit 3 7 253 7 0 7"}},
        {"friendly fire does not make it hurt the owner's side",
         [](auto&) {
             cfg::sv_friendlyfire = {1, 1};
             player(4, 1, cx + 60, cy);
         },
         7,
         {"hook hit 3 7 253 7 0 7"}},
        {"with nobody to credit it hurts both sides",
         [](auto&) { player(4, 1, cx + 60, cy); },
         9,
         {"hook hit 4 9 253 7 0 7", "hook hit 3 9 253 7 0 7"}},
        {"an enemy's shield facing the muzzle stops it",
         [](auto& held) { testing::armedplayer(4, 2, cx + 60, cy, 270, 41, held); },
         7,
         {}},
        {"a team mate's shield turned away is no wall",
         [](auto& held) { testing::armedplayer(4, 1, cx + 60, cy, 90, 41, held); },
         7,
         {"hook hit 3 7 253 7 0 7"}},
    };
    for (const rulecase& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        std::vector<std::shared_ptr<Titem>> held;
        player(7, 1, cx - 200, cy); // the owner, out of the line
        player(3, 2, cx + 100, cy);
        c.setup(held);
        calllog::lines.clear();
        EXPECT_EQ(Tdo::shoot(cx, cy, 90, c.owner, 253, 10, 10, 0, nullptr, -1), 0);
        lines hits;
        for (const std::string& l : calllog::lines)
            if (l.find("hook hit ") != std::string::npos) hits.push_back(l);
        EXPECT_EQ(hits, c.notes);
        hostagelist.each([](Thostage& h) {
            EXPECT_EQ(h.temp, 0);
            EXPECT_EQ(h.health, 100);
        });
    }
}

// An NPC's shot starts inside its own rectangle and passes it; the next
// NPC on the line is hit once, however long the shot stays in its box.
TEST_F(Turrets, AnObjectsShotNeverHitsTheObjectThatFires) {
    auto npc = [](int id, float x) -> Tdo& {
        auto o = std::make_shared<Tdo>();
        o->id = id;
        o->typ = 30;
        o->player = 5;
        o->x = x;
        o->y = 208;
        o->health = 100;
        Tdo& n = dolist.add(o);
        Tdoc::add(n, -12, -12, 24, 24);
        return n;
    };
    Tdo& soldier = npc(20, 176);
    Tdo& other = npc(21, 276);
    EXPECT_EQ(Tdo::shoot(soldier.x, soldier.y, 90, 0, 248, 0, 0, 0, &soldier, 5), 0);
    EXPECT_EQ(soldier.health, 100);
    EXPECT_EQ(other.health, 95);
}

// An object's shot sets off a hit trigger in the wall whatever team the
// trigger names.
TEST_F(Turrets, AHitTriggerFiresForTheShotWhateverItsTeam) {
    for (int param : {0, 1, 2}) {
        SCOPED_TRACE(param);
        fresh();
        player(7, 1, cx - 200, cy); // the owner
        Te& door = testing::doorbehindhittrigger(13, 10, param);
        Tdo::shoot(cx, cy, 90, 7, 253, 10, 10, 0, nullptr, -1);
        EXPECT_EQ(door.state, 1);
    }
}

} // namespace
} // namespace fw
