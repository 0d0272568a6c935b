// Radius damage: the falloff to 0 at the radius, who is hurt by whose
// blast, walls with curtailed explosions, hostages, breakables, objects,
// broken numbers, and blasts that set off blasts without end.
#include "base/color.h"
#include "combatfixture.h"
#include "core/conlog.h"
#include "game/dynobj.h"
#include "game/hostages.h"
#include "rules/damage.h"
#include "support/hookscript.h"
#include "world/map.h"
#include "world/tiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <string>

namespace fw::testing {
namespace {

class CombatExplosion : public CombatFixture {
  public:
    void SetUp() override {
        CombatFixture::SetUp();
        cfg::mp_curtailedexplosions = 1;
        cfg::mp_vulnerablehostages = {1, 1};
    }
};

// Damage falls off to 0 at the radius, where the hit still happens (and
// tells everybody the unchanged health); beyond it nothing happens.
TEST_F(CombatExplosion, DamageFallsOffToTheRadius) {
    struct falloffcase {
        float dx;
        int fixed;
        int health; // -1: not hit
    } cases[] = {
        {0, 0, 20},      {50, 0, 60}, {99.5f, 0, 100}, {100, 0, 100},
        {100.5f, 0, -1}, {50, 1, 20}, {100, 1, 20},    {101, 1, -1},
    };
    for (const falloffcase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.dx << " fixed " << c.fixed);
        fresh();
        cfg::mp_curtailedexplosions = 1;
        Tpl& v = player(2, 2, 200 + c.dx, 200);
        explosion(200, 200, 100, 80, 0, 51, c.fixed, 0);
        EXPECT_EQ(calls("sendtojoined"),
                  c.health < 0 ? lines{} : lines{joinednote(damagemsg(2, 0, c.health, 0), 0)});
        EXPECT_EQ(v.health, c.health < 0 ? 100 : c.health);
    }
}

// Whose blast hurts whom: with friendly fire off a thrower hurts only his
// enemies, and himself only where there are no teams.
TEST_F(CombatExplosion, FriendlyFireDecidesWhoIsHurt) {
    struct teamcase {
        const char* name;
        int mode, friendlyfire, source;
        bool thrower, mate, enemy;
    } cases[] = {
        {"teams, friendly fire off", 0, 0, 1, false, false, true},
        {"teams, friendly fire on", 0, 1, 1, true, true, true},
        {"no teams", 1, 0, 1, true, true, true},
        {"the map's blast", 0, 0, 0, true, true, true},
        {"a thrower who left hurts nobody", 0, 0, 9, false, false, false},
    };
    for (const teamcase& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        cfg::sv_gamemode = {uint8_t(c.mode), uint8_t(c.mode)};
        cfg::sv_friendlyfire = {uint8_t(c.friendlyfire), uint8_t(c.friendlyfire)};
        Tpl& thrower = player(1, 1, 200, 210);
        Tpl& mate = player(3, 1, 210, 200);
        Tpl& enemy = player(2, 3, 190, 200);
        explosion(200, 200, 100, 50, c.source, 51, 1, 0);
        EXPECT_EQ(thrower.health < 100, c.thrower);
        EXPECT_EQ(mate.health < 100, c.mate);
        EXPECT_EQ(enemy.health < 100, c.enemy);
    }
}

TEST_F(CombatExplosion, WallsShieldOnlyCurtailedBlasts) {
    for (int x = 0; x <= 19; ++x) maptile.set(x, 7, mode_wall); // y 224 to 255
    struct wallcase {
        int curtailed, nocurtail;
        bool hurt;
    } cases[] = {{1, 0, false}, {1, 1, true}, {0, 0, true}};
    for (const wallcase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.curtailed << " " << c.nocurtail);
        Tpl& v = player(2, 2, 200, 280);
        v.health = 100;
        cfg::mp_curtailedexplosions = c.curtailed;
        explosion(200, 200, 150, 50, 0, 0, 1, c.nocurtail);
        EXPECT_EQ(v.health, c.hurt ? 50 : 100);
        Tpl::free(2);
    }
}

// The dead, spectators and the spawn-protected are left alone.
TEST_F(CombatExplosion, OnlyTheLivingInATeamWithoutProtectionAreHit) {
    player(1, 0, 200, 200);
    player(2, 2, 200, 200).health = 0;
    player(3, 2, 200, 200).rsarmor = 20;
    explosion(200, 200, 100, 50, 0, 0, 1, 0);
    EXPECT_EQ(calls(), lines{});
}

TEST_F(CombatExplosion, HostagesBreakablesAndObjectsTakeTheirShare) {
    namedobjecttypes();
    Thostage* h = Thostage::add(0, 5);
    h->x = 250;
    h->y = 200;
    Thostage* far = Thostage::add(0, 6);
    far->x = 400;
    far->y = 200;
    Te& crate = Te::add();
    crate.typ = ent_env_breakable;
    crate.x = 6; // centre (208, 208)
    crate.y = 6;
    crate.ints[1] = 100;
    Te& glass = Te::add();
    glass.typ = ent_env_breakable;
    glass.x = 7; // centre (240, 208)
    glass.y = 6;
    glass.ints[1] = 10;
    Tdo& wall = objectat(8, 1, 5, 6); // centre (176, 208)
    explosion(200, 200, 100, 60, 0, 0, 0, 0);
    EXPECT_EQ(h->health, 100 - 30);
    EXPECT_EQ(far->health, 100);
    EXPECT_EQ(crate.ints[1], 100 - 53);
    EXPECT_EQ(Te::get(7, 6), nullptr); // broken
    EXPECT_EQ(wall.health, 100 - 44);

    cfg::mp_vulnerablehostages = {0, 0};
    explosion(250, 200, 100, 60, 0, 0, 0, 0);
    EXPECT_EQ(h->health, 70);
}

// Broken numbers set nothing off; a client leaves blasts to the host.
TEST_F(CombatExplosion, BrokenNumbersAndClientsDoNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Tpl& v = player(2, 2, 200, 200);
    struct brokencase {
        float radius, damage;
    } cases[] = {{0, 50}, {-10, 50}, {nan, 50}, {inf, 50}, {100, nan}, {100, inf}, {100, -inf}};
    for (const brokencase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.radius << " " << c.damage);
        explosion(200, 200, c.radius, c.damage, 0, 0, 0, 0);
        explosion(200, 200, c.radius, c.damage, 0, 0, 1, 1);
        EXPECT_EQ(v.health, 100);
        EXPECT_EQ(calls(), lines{});
    }
    // Huge but finite numbers are worked out without overflow.
    explosion(200, 200, 3e38f, 3e38f, 0, 0, 0, 1);
    EXPECT_EQ(v.health, 0);
    player(3, 2, 200, 200);
    explosion(INT_MAX, INT_MIN, 1e30f, -3e38f, 0, 255, 1, 1);
    EXPECT_EQ(Tpl::get(3)->health, 100); // healed at most to its maximum
    hosting = 0;
    player(4, 2, 200, 200);
    explosion(200, 200, 100, 50, 0, 0, 1, 0);
    EXPECT_EQ(Tpl::get(4)->health, 100);
}

// A row of mines sets itself off, each mine once; a script that answers
// every object's death with a new mine on the spot is cut off with one line.
TEST_F(CombatExplosion, ChainsEndAndEachObjectDiesOnce) {
    namedobjecttypes();
    startscripts();
    watchhook("objectkill");
    for (int i = 0; i < 8; ++i) objectat(10 + i, 20, 2 + i, 10, 1, 0);
    explosion(2 * 32 + 16, 10 * 32 + 16, float(itemrange[77]), float(itemdmg[77]), 0, 77, 0, 0);
    lines kills = calls("hook objectkill");
    EXPECT_EQ(kills.size(), 8u);
    std::sort(kills.begin(), kills.end());
    EXPECT_EQ(std::unique(kills.begin(), kills.end()), kills.end());
    EXPECT_TRUE(dolist.empty());

    fresh();
    namedobjecttypes();
    startscripts();
    watchhook("objectkill", "act('again', ...)", "again",
              [](const std::vector<int>&) { objectat(Tdo::getnextfreeid(), 20, 5, 5, 1, 0); });
    objectat(1, 20, 5, 5, 1, 0);
    const size_t before = conlines.size();
    explosion(5 * 32 + 16, 5 * 32 + 16, 50, 500, 0, 77, 0, 0);
    size_t warnings = 0;
    for (size_t i = before; i < conlines.size(); ++i)
        warnings += conlines[i].find("too many chained explosions") != std::string::npos ? 1 : 0;
    EXPECT_EQ(warnings, 1u);
    EXPECT_LE(calls("hook objectkill").size(), size_t(maxexplosiondepth) + 1);
    // The next blast runs as usual.
    Tpl& v = player(2, 2, 500, 500);
    explosion(500, 500, 50, 10, 0, 0, 1, 1);
    EXPECT_EQ(v.health, 90);
}

// Hits and kills inside a blast can free anybody; the blast skips them.
TEST_F(CombatExplosion, WhoeverLeavesDuringTheBlastIsSkipped) {
    startscripts();
    watchhook("hit", "act('kick')", "kick", [] {
        if (Tpl::get(3) != nullptr) Tpl::free(3);
        if (Tdo::get(7) != nullptr) Tdo::free(7, -1);
    });
    namedobjecttypes();
    player(2, 2, 200, 200);
    player(3, 2, 210, 200);
    Tdo& o = objectat(7, 1, 6, 6);
    o.health = 1000;
    explosion(200, 200, 100, 50, 0, 0, 1, 1);
    EXPECT_EQ(calls("hook hit"), lines{"hook hit 2 0 0 50 0 50"});
    EXPECT_EQ(Tpl::get(3), nullptr);
    EXPECT_EQ(Tpl::get(2)->health, 50);
}

} // namespace
} // namespace fw::testing
