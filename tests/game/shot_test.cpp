// The instant-hit shot: who it hits, in which order, where it ends, and what
// the host decides about each hit; and, on random scenes, that it agrees
// with a plain walk that tests every player at every pixel.
#include "app/reset.h"
#include "base/state.h"
#include "base/text.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/items.h"
#include "game/player.h"
#include "platform/sys.h"
#include "support/calllog.h"
#include "support/hookscript.h"
#include "support/objectfixture.h"
#include "world/entities.h"
#include "world/map.h"
#include "world/particles.h"
#include "world/tiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace fw {
namespace {

using lines = std::vector<std::string>;

// The test weapon: 300 pixels of range, the muzzle 10 pixels out, no spread.
constexpr int gun = 30;

// Holds the shared scene for the tests below. SetUp runs fresh once, and the table tests run it
// again before each case, so one TEST_F can fire many shots without one case leaking players,
// tiles or settings into the next.
class Shot : public ::testing::Test {
  public:
    void SetUp() override { fresh(); }
    void TearDown() override {
        resetprocess();
        weapons.clear();
    }

    // Rebuilds the world from the process reset upwards, so whatever a test needs to differ
    // (settings, hosting, tiles, item tables) has to be changed after this call, not before it.
    // The call log is emptied last, so lines logged during the set-up are not taken for a shot's.
    void fresh() {
        resetprocess();
        weapons.clear();
        initparticlelists();
        testing::floormap(19, 19, 11);
        testing::plainshots();
        cfg::sv_friendlyfire = {0, 0};
        cfg::sv_gamemode = {0, 0};
        // Range is counted in units of three pixels: 100 here gives 300 one-pixel steps. A shot
        // from x 50 facing right starts at 50 + 10 = 60 and ends at 360, the end point most cases
        // expect.
        itemrange[gun] = 100;
        itemlength[gun] = 10;
        itemdispersion[gun] = 0;
        itemdmg[gun] = 25;
        testing::startscripts();
        testing::watchhook("hit");
        calllog::lines.clear();
    }
    // A living player at (x, y) facing `rot`, holding `typ` (0 nothing).
    Tpl& player(int id, int team, float x, float y, float rot = 0, int typ = 0) {
        return testing::armedplayer(id, team, x, y, rot, typ, weapons);
    }
    // Drains the log as it reads it, so two calls in a row give the notes of separate shots.
    static lines calls() {
        lines out(calllog::lines.begin(), calllog::lines.end());
        calllog::lines.clear();
        return out;
    }
    // Where the last laser beam ended.
    static bool beamend(float& x, float& y) {
        // Each match overwrites the one before, so with several beams the last in layer and list
        // order wins. With no beam it returns false and leaves x and y untouched.
        bool found = false;
        for (const Tplist& layer : plists)
            for (Tp* p = layer.first(); p != nullptr; p = p->next())
                if (p->typ == 4) {
                    x = p->fx;
                    y = p->fy;
                    found = true;
                }
        return found;
    }

    std::vector<std::shared_ptr<Titem>> weapons; // the held items, kept outside the item list
};

// A damaging hit as the hook "hit" sees it: the shooter's gun, the health
// lost by a victim without armour, and the damage.
std::string hitline(int victim, int dmg = 25) {
    // hitline(2) gives "hook hit 2 1 30 25 0 25". The 1 is the shooter's id, so the helper fits
    // only scenes where player 1 fires.
    return "hook hit " + itos(victim) + " 1 " + itos(gun) + " " + itos(dmg) + " 0 " + itos(dmg);
}
// A hit the host reports without hurting: hookline(2) gives "hook hit 2 1 30 0 0", one field
// shorter than a damaging hit, so the two can't be mistaken for each other.
std::string hookline(int victim) {
    return "hook hit " + itos(victim) + " 1 " + itos(gun) + " 0 0";
}

struct shotcase {
    const char* name;
    std::function<void(Shot&)> setup; // the shooter, id 1 of team 1, stands at (50, 300) facing right
    lines notes;
    float endx;      // where the beam of the same shot ends (y stays 300)
    // With -1 the weapon's own damage counts, which is why the plain cases expect the 25 set in
    // fresh.
    int damage = -1; // the damage argument
};

TEST_F(Shot, HitsStopsAndDecides) {
    const shotcase cases[] = {
        {"three enemies in a line are all hit, nearest first",
         [](Shot& t) {
             // Created farthest first, so the order of creation (4, 2, 3) differs from the
             // expected order of hits (2, 3, 4).
             t.player(4, 2, 200, 300);
             t.player(2, 2, 100, 300);
             t.player(3, 2, 150, 305);
         },
         {hitline(2), hitline(3), hitline(4)},
         360},
        {"a wall between the second and the third stops the shot in it",
         [](Shot& t) {
             // Column 5 covers x 160 to 191, so the shot ends on its first pixel, 160. The box of
             // player 3 spans 133 to 157 and is met before that, while the box of player 4 begins
             // at 188, inside the wall.
             for (int ty = 0; ty <= 19; ++ty) maptile.set(5, ty, mode_wall);
             t.player(2, 2, 100, 300);
             t.player(3, 2, 145, 300);
             t.player(4, 2, 200, 300);
         },
         {hitline(2), hitline(3)},
         160},
        {"an obstacle does not stop it",
         [](Shot& t) {
             for (int ty = 0; ty <= 19; ++ty) maptile.set(5, ty, mode_obstacle);
             t.player(2, 2, 200, 300);
         },
         {hitline(2)},
         360},
        {"a player is hit once however long the shot stays in his box",
         [](Shot& t) { t.player(2, 2, 100, 300); },
         {hitline(2)},
         360},
        {"twelve pixels off the line is a hit, thirteen a miss",
         [](Shot& t) {
             // The box reaches 12 pixels from the centre on both axes, edge included: 312 - 300 =
             // 12 is in, 300 - 287 = 13 is out.
             t.player(2, 2, 100, 312);
             t.player(3, 2, 150, 287);
         },
         {hitline(2)},
         360},
        {"the dead and the spawn-protected are passed without a word",
         [](Shot& t) {
             t.player(2, 2, 100, 300).health = 0;
             t.player(3, 2, 150, 300).rsarmor = 20;
             t.player(4, 2, 200, 300);
         },
         {hitline(4)},
         360},
        {"without friendly fire a team mate is only reported to the hook and the "
         "shot goes on",
         [](Shot& t) {
             t.player(2, 1, 100, 300);
             t.player(3, 2, 150, 300);
         },
         {hookline(2), hitline(3)},
         360},
        {"with friendly fire a team mate is hurt",
         [](Shot& t) {
             cfg::sv_friendlyfire = {1, 1};
             t.player(2, 1, 100, 300);
         },
         {hitline(2)},
         360},
        {"the VIP is on the counter-terrorists' side",
         [](Shot& t) {
             // Teams above 1 count as one side, so a shooter of team 2 and a victim of team 3 are
             // mates.
             Tpl::get(1)->team = 2;
             t.player(2, 3, 100, 300);
         },
         {hookline(2)},
         360},
        {"in Deathmatch everybody is hurt",
         [](Shot& t) {
             cfg::sv_gamemode = {1, 1};
             t.player(2, 1, 100, 300);
         },
         {hitline(2)},
         360},
        {"zombies do not hurt zombies even with friendly fire",
         [](Shot& t) {
             // In this mode friendly fire counts among team 2 but not among team 1; the next but
             // one case is the other half of the rule.
             cfg::sv_gamemode = {4, 4};
             cfg::sv_friendlyfire = {1, 1};
             t.player(2, 1, 100, 300);
             t.player(3, 2, 150, 300);
         },
         {hookline(2), hitline(3)},
         360},
        {"survivors hurt each other with friendly fire",
         [](Shot& t) {
             cfg::sv_gamemode = {4, 4};
             cfg::sv_friendlyfire = {1, 1};
             Tpl::get(1)->team = 2;
             t.player(2, 2, 100, 300);
         },
         {hitline(2)},
         360},
        {"a shield facing the shooter stops the shot unhurt",
         [](Shot& t) {
             // Bearings run clockwise from up, so 270 looks left, straight at the shooter. The
             // shot stops on the first pixel of the box, 100 - 12 = 88, before it can reach player
             // 3, and no hook is called for the shield.
             t.player(2, 2, 100, 300, 270, 41);
             t.player(3, 2, 150, 300);
         },
         {},
         88},
        {"a shield turned 54 degrees away still stops it",
         [](Shot& t) { t.player(2, 2, 100, 300, 216, 41); },
         {},
         88},
        {"a shield turned 56 degrees away does not",
         [](Shot& t) { t.player(2, 2, 100, 300, 214, 41); },
         {hitline(2)},
         360},
        {"a team mate's shield stops the shot from any side",
         [](Shot& t) { t.player(2, 1, 100, 300, 90, 41); },
         {},
         88},
        {"the damage argument replaces the weapon's, times the damage factor",
         [](Shot& t) {
             // 40 * 1.5 = 60, which the expected line shows both as health lost and as damage.
             cfg::mp_damagefactor = 1.5f;
             t.player(2, 2, 100, 300);
         },
         {hitline(2, 60)},
         360,
         40},
        {"a client hurts nobody",
         [](Shot& t) {
             // The beam still runs its full length through the victim; what is missing on a client
             // is the hook call and the damage.
             hosting = 0;
             t.player(2, 2, 100, 300);
         },
         {},
         360},
        {"the map's edge does not stop a shot",
         [](Shot& t) {
             // The tiles end at 20 * 32 = 640, and the shot goes on past them to 600 + 10 + 300 =
             // 910, still hitting players out there.
             Tpl::get(1)->x = 600;
             t.player(2, 2, 800, 300); // placed off the map
         },
         {hitline(2)},
         910},
    };
    for (const shotcase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both kinds must give the same hits; the end point is read from the beam, which is looked
        // for with kind 2 alone.
        for (int kind : {0, 2}) {
            fresh();
            // The shooter is created before the case's setup runs, because some setups reach for
            // him through Tpl::get(1) to change his team or position.
            Tpl& s = player(1, 1, 50, 300, 90, gun);
            c.setup(*this);
            calllog::lines.clear();
            EXPECT_EQ(s.shoot(kind, 0, c.damage, -1, 0), 0);
            EXPECT_EQ(calls(), c.notes);
            if (kind == 2) {
                float x = 0, y = 0;
                ASSERT_TRUE(beamend(x, y));
                EXPECT_NEAR(x, c.endx, 0.01);
                EXPECT_NEAR(y, 300, 0.01);
            }
        }
    }
}

TEST_F(Shot, ShieldsRecoil) {
    Tpl& s = player(1, 1, 50, 300, 90, gun);
    Tpl& v = player(2, 2, 100, 300, 270, 41);
    // The kick is checked as a range rather than as one value: 2 to 5 for an enemy's shield here,
    // 1 to 2 for a mate's below.
    s.shoot(0, 0, -1, -1, 0);
    EXPECT_GE(v.recoil, 2);
    EXPECT_LE(v.recoil, 5);
    v.recoil = 4; // a kick of 3 or more is kept
    s.shoot(0, 0, -1, -1, 0);
    EXPECT_EQ(v.recoil, 4);
    v.team = 1; // a team mate's shield, hit from behind
    v.rot = 90;
    // Back to zero first, since the 4 left from the shot before would otherwise be kept and hide
    // the smaller kick.
    v.recoil = 0;
    s.shoot(0, 0, -1, -1, 0);
    EXPECT_GE(v.recoil, 1);
    EXPECT_LE(v.recoil, 2);
}

// On a compensating host the shot sees a victim where he stood the
// shooter's ping ago, entry min(setting, ping / 100) of his history.
TEST_F(Shot, LagCompensationPicksTheHistoryEntry) {
    struct lagcase {
        const char* name;
        // Entries count from 1, the newest. Setting 3 and ping 250 give min(3, 2) = 2, the second
        // value; setting 1 and ping 950 give min(1, 9) = 1. A ping of 99 divides to 0, which means
        // no compensation.
        int setting, ping, host;
        std::vector<int> historyy; // y of the history entries, newest first (x 100)
        bool hit;                  // the victim stands at (100, 400), off the line
    } cases[] = {
        {"entry 2 for a ping of 250", 3, 250, 1, {400, 300, 400}, true},
        {"entry 2 is not entry 1", 3, 250, 1, {300, 400, 400}, false},
        {"the setting caps the entry", 1, 950, 1, {300, 400, 400}, true},
        {"a short history gives its oldest entry", 5, 500, 1, {400, 300}, true},
        {"an empty history gives the position", 5, 500, 1, {}, false},
        {"a ping below 100 is not compensated", 3, 99, 1, {300, 300, 300}, false},
        {"nor one of 65534", 10, 65534, 1, {300, 300, 300}, false},
        {"nor without the setting", 0, 250, 1, {300, 300, 300}, false},
        {"nor on a client", 3, 250, 0, {300, 300, 300}, false},
    };
    for (const lagcase& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        cfg::mp_lagcompensation = c.setting;
        hosting = c.host;
        Tpl& s = player(1, 1, 50, 300, 90, gun);
        s.ping = c.ping;
        // At y 400 he stands 100 pixels below the line, so a hit can come about only through a
        // history entry at y 300.
        Tpl& v = player(2, 2, 100, 400);
        for (int y : c.historyy) v.nodes.push_back({100, y});
        s.shoot(2, 0, -1, -1, 0);
        // A victim the shot has reached carries 1 in temp, so this checks the hit apart from what
        // the hook reports.
        EXPECT_EQ(v.temp, c.hit ? 1 : 0);
        EXPECT_EQ(calls(), c.hit && c.host ? lines{hitline(2)} : lines{});
    }
}

// A hit whose hook kicks the shooter ends the shot at once.
TEST_F(Shot, AShooterRemovedByAHitEndsTheShot) {
    Tpl& s = player(1, 1, 50, 300, 90, gun);
    // A team mate, so the hit merely reaches the hook and the shot would otherwise go on to the
    // enemy at 150.
    player(2, 1, 100, 300);
    player(3, 2, 150, 300);
    testing::watchhook("hit", "act('kick')", "kick", [] { playerlist.free(Tpl::get(1)); });
    // Firing from within a walk over the player list makes the hook free the very player that walk
    // is standing on, so both the walk and the shot have to survive his removal.
    playerlist.each([&](Tpl& p) {
        if (&p == &s) p.shoot(2, 0, -1, -1, 0);
    });
    // Player 3 must not show up here, and no beam may be left either: the shot ends inside the
    // first hit, before anything is drawn.
    EXPECT_EQ(calls(), lines{hookline(2)});
    float x, y;
    EXPECT_FALSE(beamend(x, y));
}

// The shot's rules written as plainly as possible: every player tested at
// every pixel, walls looked at every pixel. It gives the victims in order as
// the hook notes them, and the end point.
struct refresult {
    lines notes;
    float x = 0, y = 0;
};
// Covers the standard mode without friendly fire, as fresh sets it; other modes would need more
// rules here. It must run before the real shot, whose hits change the players it reads.
refresult refshot(const Tpl& self, int range, int length) {
    refresult r;
    const double dir = std::fmod(double(self.rot), 360.0);
    const float dx = float(std::sin(dir * std::numbers::pi / 180)),
                dy = float(std::cos(dir * std::numbers::pi / 180));
    // The muzzle itself is not tested, because the loop steps before it looks. With a range of 0
    // the loop never runs and the muzzle is the end point.
    float px = self.x + dx * float(length), py = self.y - dy * float(length);
    std::vector<int> marked;
    // Folds teams into sides: 1 stays 1, 2 and 3 become 2, and 0 belongs to nobody.
    auto sideof = [](int t) { return t == 1 ? 1 : t > 1 ? 2 : 0; };
    for (int step = 1; step <= range; ++step) {
        px += dx;
        py -= dy;
        const int tx = int(std::trunc(px / 32)), ty = int(std::trunc(py / 32));
        // A wall only sets the flag, so players whose box covers the wall's first pixel are still
        // tested before the shot ends. Pixels off the map never set it.
        bool ended = inmap(tx, ty) == 1 && tileclassof(maptile.get(tx, ty)) == 0;
        playerlist.each([&](Tpl& v) {
            if (&v == &self || v.health <= 0) return;
            for (int m : marked)
                if (m == v.id) return;
            if (std::fabs(px - v.x) > 12 || std::fabs(py - v.y) > 12) return;
            // Marked before the shield and protection checks, so a spawn-protected player is
            // settled at his first pixel and not looked at again.
            marked.push_back(v.id);
            if (v.weapon != nullptr && v.weapon->typ == 41) {
                // The bearing from the victim to the shooter, measured from the shooter's centre
                // and not from the muzzle. For a shooter 50 pixels to the left it is atan2(-50, 0)
                // = -90, the same direction as 270.
                const float towards =
                    float(std::atan2(double(self.x) - v.x, double(v.y) - self.y) * 180 / std::numbers::pi);
                // Strictly under 55 degrees: a shield facing 216 is 54 away from 270 and stops the
                // shot, one facing 214 is 56 away and doesn't. For a mate's shield the angle is
                // not asked.
                if (std::fabs(angledelta(v.rot, towards)) < 55 || sideof(v.team) == sideof(self.team)) {
                    // This leaves the current player but not the list walk, so others whose box
                    // covers the same pixel are still noted.
                    ended = true;
                    return;
                }
            }
            // Asked after the shield, so a spawn-protected player can still stop the shot with his
            // shield.
            if (v.rsarmor != 0) return;
            const bool enemies =
                sideof(v.team) != 0 && sideof(self.team) != 0 && sideof(v.team) != sideof(self.team);
            r.notes.push_back(enemies ? hitline(v.id) : hookline(v.id));
        });
        if (ended) break;
    }
    r.x = px;
    r.y = py;
    return r;
}

TEST_F(Shot, RandomScenesMatchThePlainWalk) {
    // A fixed seed, so a failing scene number can be run again and traced.
    std::mt19937 rng(1215);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    for (int scene = 0; scene < 150; ++scene) {
        SCOPED_TRACE(scene);
        fresh();
        itemrange[gun] = int(rng() % 300);
        const int density = int(rng() % 8);
        for (int tx = 0; tx <= mapwidth; ++tx)
            for (int ty = 0; ty <= mapheight; ++ty)
                if (int(rng() % 100) < density) maptile.set(tx, ty, rng() % 2 ? mode_wall : mode_obstacle);
        // Facings up to two full turns either way exercise the reduction to 360 degrees.
        Tpl& s = player(1, int(rng() % 2) + 1, uniform(100, 540), uniform(100, 540), uniform(-720, 720), gun);
        const int count = int(rng() % 32);
        for (int id = 2; id <= count + 1; ++id) {
            // Crowd them around the shooter so that many are in the line.
            const float a = uniform(0, 6.2832f), d = uniform(0, 400);
            // Teams 0 to 3 and a shield for one in six bring in the neutral, same-side and shield
            // branches of refshot.
            Tpl& v = player(id, int(rng() % 4), s.x + std::sin(a) * d, s.y - std::cos(a) * d, uniform(0, 360),
                            rng() % 6 == 0 ? 41 : 0);
            if (rng() % 8 == 0) v.health = 0;
            if (rng() % 8 == 0) v.rsarmor = 10;
        }
        const refresult want = refshot(s, 3 * itemrange[gun], itemlength[gun]);
        calllog::lines.clear();
        s.shoot(2, 0, -1, -1, 0);
        ASSERT_EQ(calls(), want.notes);
        float x = 0, y = 0;
        ASSERT_TRUE(beamend(x, y));
        // Compared exactly, not nearly: refshot adds up the same float steps as the shot, so a
        // change in how either one accumulates its position breaks this even when the hits agree.
        EXPECT_EQ(x, want.x);
        EXPECT_EQ(y, want.y);
    }
}

TEST_F(Shot, OutsideAimsAndRangesStayBounded) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct aimcase {
        const char* name;
        float rot;
        int extrarange;
    } cases[] = {
        {"a NaN facing shoots up", nan, 0},
        {"an infinite facing shoots up", std::numeric_limits<float>::infinity(), 0},
        {"a huge facing", 3e38f, 0},
        {"a huge extra range is cut short", 90, 2000000000},
        {"a negative range shoots nothing", 90, -2000000000},
    };
    for (const aimcase& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        Tpl& s = player(1, 1, 50, 300, c.rot, gun);
        player(2, 2, 50, 200);
        // A range of two billion one-pixel steps would not end in reasonable time, so the case
        // also relies on the range being capped.
        EXPECT_EQ(s.shoot(2, 0, -1, -1, c.extrarange), 0);
        float x = 0, y = 0;
        ASSERT_TRUE(beamend(x, y));
        EXPECT_TRUE(std::isfinite(x) && std::isfinite(y));
    }
}

// A hit trigger in the wall heeds its team parameter for a player's shot:
// 0 anybody, 1 team 1, 2 the teams above 1.
TEST_F(Shot, AHitTriggerInTheWallHeedsTheShootersTeam) {
    const struct {
        int param, team;
        bool fires;
    } cases[] = {{0, 1, true}, {0, 2, true}, {1, 1, true}, {1, 2, false}, {2, 1, false}, {2, 3, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.param << " " << c.team);
        fresh();
        // The trigger sits in tile (5, 9), which the shot along y 300 enters at x 160, since 300 /
        // 32 is 9 and 160 / 32 is 5.
        Te& door = testing::doorbehindhittrigger(5, 9, c.param);
        Tpl& s = player(1, c.team, 50, 300, 90, gun);
        s.shoot(0, 0, -1, -1, 0);
        EXPECT_EQ(door.state, c.fires ? 1 : 0);
    }
}

} // namespace
} // namespace fw
