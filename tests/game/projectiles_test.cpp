// Projectiles in flight and on the ground: ids over both lists, bounces and
// impacts against a one-pixel reference on random maps, landing by type, the
// fuses, clouds and fire with their damage, the flashbang's blinding, the
// lifetimes on the host, the messages 41, 52 and 55 byte for byte, and a
// kick of the owner in the middle of every walk that can free.
//
// The blasts are watched with their arguments and the hits show through the
// hook "hit" and message 17, noted in order in `calllog::lines` with the
// hostages' damage messages; the cases compare those notes.
#include "game/projectiles.h"
#include "support/explosionwatch.h"
#include "support/hookscript.h"
#include "support/hudqueues.h"
#include "support/runfolderscene.h"
#include "support/screencompare.h"
#include "support/sendwatch.h"

#include "app/reset.h"
#include "app/scene.h"
#include "base/framestate.h"
#include "base/state.h"
#include "base/text.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/hostages.h"
#include "game/itemmedia.h"
#include "game/itemtable.h"
#include "game/player.h"
#include "platform/gfx.h"
#include "rules/round.h"
#include "script/lua.h"
#include "support/calllog.h"
#include "world/freeline.h"
#include "world/map.h"
#include "world/mapfile.h"
#include "world/particles.h"
#include "world/tiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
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

// The player id behind the shots unless a helper is given another. It is also the 03 that closes
// messages 41 and 55 and follows the message number in 52, so a change here breaks the hex strings
// below.
constexpr int owner = 3;

// The inmap test comes first, so the grid is read only for tiles that exist, and a place off the
// map counts as no wall. The random test relies on that: its maps have no closed border, and its
// reference walk may run past the edge until the range is used up.
bool walltile(int tx, int ty) {
    return inmap(tx, ty) == 1 && tileclassof(maptile.get(tx, ty)) == 0;
}

class Projectiles : public ::testing::Test {
  protected:
    // The map size is the last tile index, so 39 gives 40 x 40 tiles or 1280 pixels a side, enough
    // for a rocket's 700 pixels from x 100. It must be set before makemapgrids, which takes no
    // size, and the grids must exist before the fill. The damage factor of 1 keeps the damage in
    // the notes at the item table's values, and the fixed seed makes runs repeatable.
    Projectiles() {
        resetprocess();
        testing::watchsendtojoined();
        testing::watchexplosions();
        inittileclass();
        defineitems();
        mapwidth = mapheight = 39;
        makemapgrids();
        maptile.fill(mode_floor_dirt);
        hosting = 1;
        clockms = 100000;
        cfg::mp_damagefactor = 1;
        cfg::particles = 2;
        cfg::light = 0; // no lighting engine here: flares make no light
        cfg::gore = 1;
        sys::seedrnd(7);
    }
    ~Projectiles() override { resetprocess(); }

    // Reading empties the log, so a bare call throws away what the setup noted and the next one
    // returns just what happened since.
    static lines calls() { return testing::notesandqueues(); }
    // The call log's notes of one name only.
    static lines calls(const std::string& name) {
        lines out;
        // The added space keeps a name from matching a longer word, and lets a caller pass the
        // first bytes too: "sendtojoined 11" picks out message 17. Notes of other names are lost
        // with the same read, so a test that needs two kinds must take the whole list once and
        // sort it itself, as the landing test does.
        for (const std::string& l : calls())
            if (l.rfind(name + " ", 0) == 0) out.push_back(l);
        return out;
    }
    static Tpl& player(int id, int team, float x, float y, int health = 100) {
        auto p = std::make_shared<Tpl>();
        p->id = id;
        p->team = team;
        p->health = health;
        p->maxhealth = 100;
        p->x = x;
        p->y = y;
        return playerlist.add(p);
    }
    static Thostage& hostage(int id, float x, float y) {
        auto h = std::make_shared<Thostage>();
        h->id = id;
        h->health = 100;
        h->x = x;
        h->y = y;
        return hostagelist.add(h);
    }
    // The id -1 asks for the owner's lowest free one, and a refused type or a full id range comes
    // back as null. The position is set after the add, so the projectile is first moved by the
    // next draw_flying. dist is the distance still to fly; 0 makes that frame the landing.
    static Tpro* fly(int typ, float x, float y, float dir, int dist, int who = owner) {
        Tpro* p = Tpro::add(-1, typ, who);
        if (p == nullptr) return nullptr;
        p->x = x;
        p->y = y;
        p->dir = dir;
        p->rot = dir;
        p->flydist = dist;
        return p;
    }
    // A thrown projectile landed where it is, by its own landing.
    static Tpro* lie(int typ, float x, float y, int who = owner) {
        // With no distance left, one flight frame lands it. That frame moves whatever else is in
        // flight as well, and the landing has its own effects: a Molotov (73) notes a blast and a
        // flare (54) sends message 52 on the host. Tests that compare notes therefore empty the
        // log after this call.
        Tpro* p = fly(typ, x, y, 0, 0, who);
        Tpro::draw_flying();
        EXPECT_TRUE(groundprojlist.live(p));
        return p;
    }
    static void wall(int tx, int ty) { maptile.at(tx, ty) = mode_wall; }
    // Ground frames with the given interval flags.
    static void groundframes(int n, int ms100, int second) {
        ms100tick = ms100;
        secondtick = second;
        for (int i = 0; i < n; ++i) Tpro::draw_ground();
        // The flags are cleared again so that a later draw_ground or draw_flying called directly
        // does not count as a tick.
        ms100tick = secondtick = 0;
    }
    // Positions are whole pixels, so callers cut a float position with int() first. The owner is
    // fixed, which makes this unfit for a blast by anyone else.
    static std::string explosionnote(int x, int y, float radius, float damage, int weapon, int a) {
        return "explosion " + itos(x) + " " + itos(y) + " " + ftos(radius) + " " + ftos(damage) + " " +
               itos(owner) + " " + itos(weapon) + " " + itos(a) + " 0";
    }
    // The closing 1 is part of the note. Message 17 is noted with a 0 there, so the damage test
    // builds its line by hand.
    static std::string sent(const std::string& hex) { return "sendtojoined " + hex + " 1"; }
};

// ---- Ids -------------------------------------------------------------------------

TEST_F(Projectiles, AddRefusesWhatCannotFly) {
    struct Case {
        const char* what;
        int id, typ;
        bool made;
    } const cases[] = {
        {"a rocket", -1, 48, true},
        {"a grenade", -1, 51, true},
        {"a rifle has no flight", -1, 30, false},
        {"no type", -1, 0, false},
        {"a type beyond the table", -1, 300, false},
        {"id 0", 0, 48, false},
        {"id 256", 256, 48, false},
        {"id 255", 255, 48, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The list is not emptied between the cases, so sizes are compared with the one just
        // before. A refused add must leave no half-made entry behind: the size stays the same
        // whenever null comes back.
        const size_t before = projlist.size();
        Tpro* p = Tpro::add(c.id, c.typ, owner);
        EXPECT_EQ(p != nullptr, c.made);
        EXPECT_EQ(projlist.size(), before + (c.made ? 1 : 0));
    }
}

TEST_F(Projectiles, IdsAreTheOwnersLowestFreeOverBothLists) {
    ASSERT_NE(fly(48, 100, 100, 90, 700), nullptr); // id 1, in flight
    Tpro* ground = lie(53, 200, 200);               // id 2, on the ground
    ASSERT_EQ(ground->id, 2);
    EXPECT_EQ(Tpro::add(-1, 48, owner)->id, 3);
    EXPECT_EQ(Tpro::add(-1, 48, owner + 1)->id, 1) << "another owner counts apart";
    Tpro::kill(1, owner);
    EXPECT_EQ(Tpro::add(-1, 48, owner)->id, 1) << "a freed id comes back";
}

TEST_F(Projectiles, AnOwnerWithAll255IdsGetsNoMore) {
    for (int i = 1; i <= 255; ++i) ASSERT_NE(Tpro::add(-1, i % 2 ? 48 : 53, owner), nullptr);
    const size_t before = projlist.size();
    EXPECT_EQ(Tpro::add(-1, 48, owner), nullptr);
    EXPECT_EQ(projlist.size(), before);
    EXPECT_EQ(Tpro::add(-1, 48, owner + 1)->id, 1);
}

// ---- Thrown flight ---------------------------------------------------------------

TEST_F(Projectiles, ThrownOnesBounceOffWallsAndCorners) {
    // The start at 158 is two pixels short of tile 5, which begins at 5 * 32 = 160, so the first
    // frame of 5 pixels meets the wall. Direction 135 moves right and down, as x goes with the
    // sine and y with minus the cosine. A wall on the right flips x and gives -135, one below
    // flips y and gives 45, and a corner flips both and gives -45.
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> walls;
        float dir;
        float newdir;
    } const cases[] = {
        {"a corner turns both axes", {{5, 4}, {4, 5}, {5, 5}}, 135, -45},
        {"a wall along x keeps the y motion", {{5, 3}, {5, 4}, {5, 5}}, 135, -135},
        {"a wall below keeps the x motion", {{3, 5}, {4, 5}, {5, 5}}, 135, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        maptile.fill(mode_floor_dirt);
        for (auto [tx, ty] : c.walls) wall(tx, ty);
        Tpro* p = fly(51, 158, 158, c.dir, 100);
        Tpro::draw_flying();
        EXPECT_NEAR(p->dir, c.newdir, 0.01);
        EXPECT_FALSE(walltile(pixeltile(p->x), pixeltile(p->y)));
        EXPECT_EQ(p->flydist, 95);
        Tpro::kill(p->id, owner);
    }
}

// The wall only takes the remaining distance away. In that frame the Molotov is still in flight,
// just short of pixel 160; the next frame sees the distance at 0, moves it to the ground list,
// sets its time to 20 and sets off the blast. The log is emptied in between to show that the blast
// belongs to the second frame.
TEST_F(Projectiles, AMolotovStopsAtAWallAndLandsInTheNextFrame) {
    wall(5, 4);
    Tpro* p = fly(73, 158, 140, 90, 300);
    Tpro::draw_flying();
    EXPECT_EQ(p->flydist, 0);
    EXPECT_LT(p->x, 160);
    EXPECT_TRUE(projlist.live(p));
    calls();
    Tpro::draw_flying();
    EXPECT_TRUE(groundprojlist.live(p));
    EXPECT_EQ(p->time, 20);
    EXPECT_EQ(calls("explosion"), lines{explosionnote(int(p->x), 140, 120, 151.5f, 73, 0)});
}

TEST_F(Projectiles, HeLiesDownAt1500AndGoesOffAt1800) {
    Tpro* p = fly(51, 100, 600, 90, 320);
    const int start = clockms;
    // The fiftieth draw happens at 1470 ms and the clock then stands at 1500, so the grenade is
    // still in flight until the draw after the loop. That its distance is still above 0 there
    // proves that the clock brought it down and not the end of its flight.
    for (int f = 0; f < 50; ++f) {
        Tpro::draw_flying();
        clockms += 30;
    }
    ASSERT_TRUE(projlist.live(p));
    Tpro::draw_flying();
    EXPECT_TRUE(groundprojlist.live(p)) << "its flight was not over yet";
    EXPECT_EQ(p->time, 10);
    const float x = p->x;
    EXPECT_GT(p->flydist, 0);
    // The fuse runs from the throw and not from the landing: one millisecond short of 1800 does
    // nothing, and the next frame at 1800 sets it off at the place where it came down.
    clockms = start + 1799;
    calls();
    Tpro::draw_ground();
    EXPECT_TRUE(groundprojlist.live(p));
    EXPECT_TRUE(calls("explosion").empty());
    clockms = start + 1800;
    Tpro::draw_ground();
    EXPECT_FALSE(groundprojlist.live(p));
    const lines notes = calls();
    EXPECT_EQ(notes, lines{explosionnote(int(x), 600, 180, 105, 51, 0)})
        << "and no message: every side goes off itself";
}

// Each type is landed in one frame on the host, and its notes are counted by kind. Type 49 blasts
// and is released instead of lying down, which the time -1 stands for, so its time is not read.
// The flare's one message is the 52 that tells clients to place it.
TEST_F(Projectiles, LandingByType) {
    struct Case {
        int typ;
        int time; // on the ground, -1 released
        size_t messages;
        size_t explosions;
    } const cases[] = {
        {51, 10, 0, 0}, {52, 10, 0, 0}, {53, 30, 0, 0}, {54, 60, 1, 0},  {72, 30, 0, 0},
        {73, 20, 0, 1}, {49, -1, 0, 1}, {76, 7, 0, 0},  {89, 100, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typ);
        calls();
        Tpro* p = fly(c.typ, 300, 300, 0, 0);
        Tpro::draw_flying();
        EXPECT_FALSE(projlist.live(p));
        EXPECT_EQ(groundprojlist.live(p), c.time >= 0);
        if (c.time >= 0) {
            EXPECT_EQ(p->time, c.time);
        }
        const lines notes = calls();
        auto count = [&](const std::string& prefix) {
            return size_t(std::count_if(notes.begin(), notes.end(),
                                        [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
        };
        EXPECT_EQ(count("sendtojoined "), c.messages);
        EXPECT_EQ(count("explosion "), c.explosions);
        Tpro::freeall();
    }
}

// On a client the landing just drops the flare from flight, with nothing put on the ground and
// nothing sent. The one that lies there comes from the spawn call, which takes place and time as
// given, so the host alone decides where it burns.
TEST_F(Projectiles, AClientLeavesTheFlareToTheHostsMessage) {
    hosting = 0;
    Tpro* p = fly(54, 300, 300, 0, 0);
    Tpro::draw_flying();
    EXPECT_FALSE(projlist.live(p));
    EXPECT_TRUE(groundprojlist.empty());
    Tpro::spawngroundprojectile(owner, 54, 1, 300, 310, 60);
    ASSERT_EQ(groundprojlist.size(), 1u);
    groundprojlist.each([](Tpro& g) {
        EXPECT_EQ(g.x, 300);
        EXPECT_EQ(g.y, 310);
        EXPECT_EQ(g.time, 60);
        EXPECT_EQ(g.rot, 0) << "no turn from the message";
    });
    EXPECT_TRUE(calls("sendtojoined").empty());
}

// Thrown projectiles on random maps never end a frame inside a wall;
// launched ones go off exactly where a walk of one pixel at a time stops.
TEST_F(Projectiles, RandomMapsAgainstAOnePixelReference) {
    std::mt19937 rng(1234);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        maptile.fill(mode_floor_dirt);
        std::uniform_int_distribution<int> tile(0, 39), pct(0, 99);
        for (int tx = 0; tx <= 39; ++tx)
            for (int ty = 0; ty <= 39; ++ty)
                if (pct(rng) < 25) wall(tx, ty);
        std::uniform_real_distribution<float> inside(1, 31), angle(0, 360);
        auto freespot = [&](float& x, float& y) {
            int tx, ty;
            do {
                tx = tile(rng);
                ty = tile(rng);
            } while (walltile(tx, ty));
            // The offset from 1 to 31 keeps the start off the tile's edges, so rounding cannot put
            // it in a neighbouring wall.
            x = float(tx * 32) + inside(rng);
            y = float(ty * 32) + inside(rng);
        };
        float x, y;
        freespot(x, y);
        const float dir = angle(rng);
        Tpro* t = fly(round % 2 ? 53 : 72, x, y, dir, 320);
        // The 100 frames are a bound so that a projectile that never lands fails the check below
        // and does not hang the test. The wall check runs after the landing frame too, as the
        // record lives on in the ground list.
        for (int f = 0; f < 100 && projlist.live(t); ++f) {
            Tpro::draw_flying();
            EXPECT_FALSE(walltile(pixeltile(t->x), pixeltile(t->y))) << "frame " << f;
        }
        EXPECT_TRUE(groundprojlist.live(t));

        freespot(x, y);
        const float rdir = angle(rng);
        // The reference: a pixel at a time until a wall or the range.
        float rx = x, ry = y;
        const float sx = float(std::sin(double(rdir) * std::numbers::pi / 180.0));
        const float sy = -float(std::cos(double(rdir) * std::numbers::pi / 180.0));
        // The step comes before the test, so the walk ends on the first pixel inside the wall,
        // unlike a thrown projectile, which stays out of it. The steps are summed in float one by
        // one because an end point worked out in one multiplication could round to another pixel,
        // and the blast is compared by whole pixels.
        for (int left = 700; left > 0; --left) {
            rx += sx;
            ry += sy;
            if (walltile(pixeltile(rx), pixeltile(ry))) break;
        }
        fly(48, x, y, rdir, 700);
        calls();
        // At 10 pixels a frame, 80 frames cover 800 pixels, more than the range of 700, so the
        // rocket must be gone by then.
        for (int f = 0; f < 80 && !projlist.empty(); ++f) Tpro::draw_flying();
        EXPECT_TRUE(projlist.empty());
        EXPECT_EQ(calls("explosion"), lines{explosionnote(int(rx), int(ry), 120, 70, 48, 0)});
        Tpro::freeall();
    }
}

// ---- Launched flight -------------------------------------------------------------

TEST_F(Projectiles, RocketsPassTheirOwnerTheDeadAndTeamZero) {
    // The other player stands 100 pixels ahead at x 400. A rocket that he stops blasts at 381, the
    // first pixel less than 20 from him. Ten frames bring a rocket that passes just to 400 with
    // range to spare, so an empty list can only mean that it was stopped.
    struct Case {
        const char* what;
        int id, team, health;
        bool stops;
    } const cases[] = {
        {"its owner", owner, 1, 100, false},
        {"a dead player", 5, 2, 0, false},
        {"a player without a team", 5, 0, 100, false},
        {"an enemy", 5, 2, 100, true},
        {"a teammate", 5, 1, 100, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tpl& v = player(c.id, c.team, 400, 300, c.health);
        fly(48, 300, 300, 90, 700);
        calls();
        for (int f = 0; f < 10; ++f) Tpro::draw_flying();
        EXPECT_EQ(projlist.empty(), c.stops);
        if (c.stops) {
            EXPECT_EQ(calls("explosion"), lines{explosionnote(381, 300, 120, 70, 48, 0)});
        }
        Tpl::free(v.id);
        Tpro::freeall();
    }
}

// A live hostage stops the shot at the same 381 as a player. The second shot has 35 pixels to go
// from 300 and ends at 335 in its fourth frame; on the host the blast is noted first and message
// 41 (29 in hex) follows with the id and the owner.
TEST_F(Projectiles, LaunchedOnesStopAtHostagesAndGoOffInOpenSpace) {
    Thostage& h = hostage(1, 400, 300);
    fly(47, 300, 300, 90, 700);
    for (int f = 0; f < 10; ++f) Tpro::draw_flying();
    EXPECT_EQ(calls("explosion"), lines{explosionnote(381, 300, 120, 325, 47, 0)});
    h.health = 0;
    // Open space: the flight ends after its distance.
    Tpro* p = fly(75, 300, 300, 90, 35);
    for (int f = 0; f < 4; ++f) Tpro::draw_flying();
    EXPECT_FALSE(projlist.live(p));
    const lines notes = calls();
    EXPECT_EQ(notes, (lines{explosionnote(335, 300, 30, 35, 75, 1), sent("29 01 03")}));
}

// On a client the removal does not take the rocket out at once. It stays in the list and the next
// flight frame sets it off at 310, where the first frame left it, without moving it another 10
// pixels.
TEST_F(Projectiles, OnAClientMessage41SetsARocketOffWhereItIs) {
    hosting = 0;
    Tpro* p = fly(48, 300, 300, 90, 700);
    Tpro::draw_flying();
    ASSERT_EQ(p->x, 310);
    Tpro::remove(p->id, owner);
    calls();
    Tpro::draw_flying();
    EXPECT_FALSE(projlist.live(p));
    EXPECT_EQ(calls(), lines{explosionnote(310, 300, 120, 70, 48, 0)}) << "and the client sends nothing";
}

// A position or direction that is not finite would make the walk meaningless, so such a projectile
// is released in its first frame, with neither blast nor message.
TEST_F(Projectiles, WhatArrivesFromOutsideIsMadeSafe) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        float x, dir;
    } const cases[] = {{"NaN position", nan, 90},
                       {"infinite position", inf, 90},
                       {"NaN direction", 300, nan},
                       {"infinite direction", 300, -inf}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tpro* p = fly(48, c.x, 300, c.dir, 700);
        calls();
        Tpro::draw_flying();
        EXPECT_FALSE(projlist.live(p));
        EXPECT_EQ(calls(), lines{}) << "dropped without effect";
    }
    // A flight longer than the type's range stops at the range.
    Tpro* p = fly(48, 100, 300, 90, 30000);
    // From x 100 the type's range of 700 ends at 800. The 100 frames would allow 1000 pixels, so a
    // rocket that took the 30000 at its word would still be flying and leave no blast.
    for (int f = 0; f < 100 && projlist.live(p); ++f) Tpro::draw_flying();
    EXPECT_EQ(calls("explosion"), lines{explosionnote(800, 300, 120, 70, 48, 0)});
}

// ---- On the ground ---------------------------------------------------------------

TEST_F(Projectiles, CountGroundNetLeavesOutHeAndFlashbang) {
    lie(51, 100, 100);
    lie(53, 200, 100);
    lie(54, 300, 100);
    EXPECT_EQ(Tpro::countgroundnet(), 2);
}

// The damage comes with the third 100 ms tick, so two frames leave the victim at 100 and the third
// hurts him. The distances sit a pixel on either side of the reach, 40 for fire and 90 for gas. A
// mask helps against gas alone. Message 17 (11 in hex) carries the victim's new health: after the
// fire's 4 it is 96, or 60 in hex.
TEST_F(Projectiles, GasAndFireHurtEvery300Ms) {
    struct Case {
        const char* what;
        int typ;
        float dist;
        int gasmask;
        bool hurt;
    } const cases[] = {
        {"fire at 39", 73, 39, 0, true},  {"fire at 41", 73, 41, 0, false},
        {"gas at 89", 72, 89, 0, true},   {"gas at 91", 72, 91, 0, false},
        {"a gas mask", 72, 10, 1, false}, {"a gas mask in fire", 73, 10, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tpl& v = player(5, 2, 600 + c.dist, 600);
        v.gasmask = c.gasmask;
        lie(c.typ, 600, 600);
        calls();
        groundframes(2, 1, 0);
        EXPECT_EQ(v.health, 100);
        groundframes(1, 1, 0);
        // A grenade's hit does not name its thrower.
        const int health = c.hurt ? 100 - itemdmg[c.typ] : 100;
        EXPECT_EQ(v.health, health);
        char damage[64];
        std::snprintf(damage, sizeof damage, "sendtojoined 11 05 00 %02X 00 0", health);
        EXPECT_EQ(calls("sendtojoined 11"), c.hurt ? lines{damage} : lines{});
        Tpl::free(5);
        Tpro::freeall();
    }
}

// At 89 pixels the hostage is hurt and at 91 he is not, although it is fire, which reaches a
// player only up to about 40. The same three ticks as a client change nothing, since health is the
// host's to decide.
TEST_F(Projectiles, GasAndFireHurtHostagesWithin90AndOnlyOnTheHost) {
    hostage(1, 689, 600);
    hostage(2, 691, 600);
    lie(73, 600, 600);
    calls();
    groundframes(3, 1, 0);
    EXPECT_EQ(Thostage::get(1)->health, 96); // the fire's 4, once
    EXPECT_EQ(Thostage::get(2)->health, 100);
    hosting = 0;
    groundframes(3, 1, 0);
    EXPECT_EQ(Thostage::get(1)->health, 96);
}

// The border itself is outside: 563 is 63 pixels away and covered, 564 is exactly 64 and is not.
TEST_F(Projectiles, SmokeCoversBelow64Pixels) {
    lie(53, 500, 500);
    lie(72, 800, 500);
    EXPECT_EQ(Tpro::smokegren_cover(563, 500), 1);
    EXPECT_EQ(Tpro::smokegren_cover(564, 500), 0);
    EXPECT_EQ(Tpro::smokegren_cover(800, 500), 0) << "gas is no smoke";
}

// The count is taken over all layers after each of 20 ticks. Exactly one means that the cloud is
// there from the first tick on and that later ticks do not pile up more of them.
TEST_F(Projectiles, ASmokeGrenadeKeepsOneCloudAtLowParticles) {
    lie(53, 500, 500);
    for (int i = 0; i < 20; ++i) {
        groundframes(1, 1, 0);
        int clouds = 0;
        for (auto& l : plists) l.each([&](Tp& q) { clouds += q.typ == 27 ? 1 : 0; });
        EXPECT_EQ(clouds, 1);
    }
}

// The flash adds to the blindness already there and is capped: 0.9 and the 0.3 of a flash at 400
// pixels give 1.0, not 1.2. The wall stands in column 12, pixels 384 to 415, between the player at
// 200 and the flashbang at 500.
TEST_F(Projectiles, FlashbangsBlindTheLocalPlayerWhoSeesThem) {
    struct Case {
        const char* what;
        float dx, dy;
        int health, team;
        bool wall;
        float before, after;
    } const cases[] = {
        {"close", 300, -100, 100, 1, false, 0, 1.0f},          {"further", 400, 0, 100, 1, false, 0, 0.3f},
        {"never beyond 1", 400, 0, 100, 1, false, 0.9f, 1.0f}, {"too far", 640, 0, 100, 1, false, 0, 0},
        {"behind a wall", 300, 0, 100, 1, true, 0, 0},         {"dead", 100, 0, 0, 1, false, 0, 0},
        {"spectating", 100, 0, 100, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        maptile.fill(mode_floor_dirt);
        if (c.wall)
            for (int ty = 0; ty <= 39; ++ty) wall(12, ty);
        Tpl& lp = player(1, c.team, 200, 600, c.health);
        localplayer = &lp;
        flashalpha = c.before;
        // The landing does not move the clock, so the fuse set at the throw is due exactly at 1800
        // ms after this.
        const int start = clockms;
        lie(52, 200 + c.dx, 600 + c.dy);
        clockms = start + 1800;
        Tpro::draw_ground();
        EXPECT_TRUE(groundprojlist.empty());
        EXPECT_FLOAT_EQ(flashalpha, c.after);
        Tpl::free(1);
    }
}

// The time falls by one with each second tick, so a projectile outlives one tick fewer than its
// seconds and goes with the last. No 100 ms ticks are given, which keeps damage out of the notes.
// Just the last note is compared because the air strike (76) puts its blast before message 41. The
// satchel (89) is tried for 300 seconds in place of never.
TEST_F(Projectiles, LifetimesOnTheHost) {
    struct Case {
        int typ;
        int seconds; // 0: never
    } const cases[] = {{53, 30}, {72, 30}, {73, 20}, {54, 60}, {76, 7}, {89, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typ);
        Tpro* p = lie(c.typ, 500, 500);
        const int last = c.seconds ? c.seconds - 1 : 300;
        groundframes(last, 0, 1);
        EXPECT_TRUE(groundprojlist.live(p));
        if (c.seconds) {
            calls();
            groundframes(1, 0, 1);
            EXPECT_FALSE(groundprojlist.live(p));
            const lines notes = calls();
            ASSERT_FALSE(notes.empty());
            EXPECT_EQ(notes.back(), sent("29 01 03"));
        }
        Tpro::freeall();
    }
    // A client counts nothing down.
    hosting = 0;
    Tpro* p = lie(53, 500, 500);
    groundframes(100, 0, 1);
    EXPECT_TRUE(groundprojlist.live(p));
}

// The air strike goes off when its 7 seconds run out, the satchel when it is removed by call. In
// both the blast comes before message 41. The satchel has id 1 again because the strike's removal
// freed it.
TEST_F(Projectiles, AirStrikeAndSatchelGoOffWhenRemoved) {
    lie(76, 500, 500);
    calls();
    groundframes(7, 0, 1);
    EXPECT_EQ(calls(), (lines{explosionnote(500, 500, 150, 1500, 76, 0), sent("29 01 03")}));
    lie(89, 300, 200);
    Tpro::remove(1, owner);
    EXPECT_EQ(calls(), (lines{explosionnote(300, 200, 150, 100, 89, 0), sent("29 01 03")}));
    EXPECT_TRUE(groundprojlist.empty());
}

// ---- Messages --------------------------------------------------------------------

TEST_F(Projectiles, MessageBodies) {
    // The first byte is the message number: 29, 37 and 34 in hex are 41, 55 and 52. After 41 and
    // 55 come id and owner. After 52 come owner and type (36 is 54), then the id, x, y and time
    // with the low byte first: 2C 01 is 300, 90 01 is 400 and 3C is 60. A flare landing at 300.7
    // is sent as 300, so fractions are cut off.
    struct Case {
        const char* what;
        std::function<void()> act;
        lines sentlines;
    } const cases[] = {
        {"41 for one in flight",
         [] {
             fly(48, 10, 10, 0, 100);
             Tpro::remove(1, owner);
         },
         {sent("29 01 03")}},
        {"41 for one on the ground",
         [] {
             lie(53, 10, 10);
             Tpro::remove(1, owner);
         },
         {sent("29 01 03")}},
        {"none for one that is not there", [] { Tpro::remove(9, owner); }, {}},
        {"55",
         [] {
             lie(53, 10, 10);
             Tpro::kill(1, owner);
         },
         {sent("37 01 03")}},
        {"52",
         [] { Tpro::spawngroundprojectile(owner, 54, 7, 300, 400, 60); },
         {sent("34 03 36 07 00 2C 01 90 01 3C 00 00 00")}},
        {"52 from a flare's landing",
         [] { lie(54, 300.7f, 400.2f); },
         {sent("34 03 36 01 00 2C 01 90 01 3C 00 00 00")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        calls();
        c.act();
        EXPECT_EQ(calls("sendtojoined"), c.sentlines);
        Tpro::freeall();
    }
}

// Ids from messages are checked as well: a second projectile with the owner's id 4 and one with id
// 300 are both refused, so one remains. A repeated message therefore neither moves nor doubles
// what lies there. The kill works on a client too but sends nothing on.
TEST_F(Projectiles, AClientAppliesWhatTheHostSends) {
    hosting = 0;
    Tpro::spawngroundprojectile(owner, 53, 4, 100, 120, 30);
    Tpro::spawngroundprojectile(owner, 53, 4, 200, 120, 30);   // the id is taken
    Tpro::spawngroundprojectile(owner, 53, 300, 200, 120, 30); // no such id
    ASSERT_EQ(groundprojlist.size(), 1u);
    Tpro::kill(4, owner);
    EXPECT_TRUE(groundprojlist.empty());
    EXPECT_TRUE(calls("sendtojoined").empty());
    EXPECT_EQ(Tpro::addground(0, 53, owner, 1, 1), nullptr);
    ASSERT_NE(Tpro::addground(5, 53, owner, 1, 1), nullptr);
    EXPECT_EQ(Tpro::addground(5, 53, owner, 1, 1), nullptr);
}

// The owner has id 1 in flight and id 2 on the ground, and another player one in flight. As a
// client the call changes nothing. As the host it sends message 55 for both, flight before ground,
// and leaves the other player's alone.
TEST_F(Projectiles, KillAllOfAPlayerOnlyOnTheHost) {
    fly(48, 10, 10, 0, 100);
    lie(53, 10, 10);
    fly(48, 10, 10, 0, 100, owner + 1);
    hosting = 0;
    Tpro::killallofplayer(owner);
    EXPECT_EQ(projlist.size() + groundprojlist.size(), 3u);
    hosting = 1;
    calls();
    Tpro::killallofplayer(owner);
    EXPECT_EQ(calls("sendtojoined"), (lines{sent("37 01 03"), sent("37 02 03")}));
    EXPECT_EQ(projlist.size(), 1u);
    EXPECT_TRUE(groundprojlist.empty());
}

// ---- Kicks in the middle of a walk ------------------------------------------------

// The owner is kicked as the real rules would on a bad hit: his record goes
// and so do his projectiles.
void kickowner() {
    // The player goes first because the watch below kicks only while his record is listed. Notes
    // made while his projectiles are killed then cannot start a second kick.
    Tpl::free(owner);
    Tpro::killallofplayer(owner);
}

// The kick runs from inside the note, so it frees the owner's projectiles while the walk still
// stands on one of them. Most cases have a second projectile or victim waiting, so a walk that
// held on to its next entry, or went on using the current one, would show up as an extra blast,
// hit or message.
TEST_F(Projectiles, AKickInsideEveryWalkLeavesNothingDangling) {
    struct Case {
        const char* what;
        const char* trigger; // the call log's note that kicks
        std::function<void()> setup;
        std::function<void()> frame;
    } const cases[] = {
        {"a rocket's blast", "explosion",
         [] {
             fly(48, 300, 300, 90, 20);
             fly(48, 300, 320, 90, 20);
         },
         [] {
             for (int f = 0; f < 3; ++f) Tpro::draw_flying();
         }},
        {"a Molotov's landing", "explosion",
         [] {
             fly(73, 300, 300, 0, 0);
             fly(53, 300, 300, 0, 0);
         },
         [] { Tpro::draw_flying(); }},
        {"an HE's fuse", "explosion",
         [] {
             lie(51, 300, 300);
             lie(51, 320, 300);
         },
         [] {
             clockms += 1800;
             Tpro::draw_ground();
         }},
        {"an air strike's expiry", "explosion",
         [] {
             lie(76, 300, 300);
             lie(73, 320, 300);
         },
         [] { groundframes(7, 0, 1); }},
        {"a fire's damage tick", "sendtojoined 11",
         [] {
             // The Molotov's landing blast comes before the players.
             lie(73, 300, 300);
             lie(72, 300, 300);
             player(5, 2, 300, 300);
             player(6, 2, 300, 310);
         },
         [] { groundframes(3, 1, 1); }},
        // The server's line that announces the kick goes out first.
        {"a hostage's kill that kicks its attacker", "sendtojoined F0",
         [] {
             cfg::mp_hostagepenalty = {1, 1};
             // With one point of health left the first damage tick kills, and the second hostage
             // is still ahead in the walk when the kick comes.
             hostage(1, 300, 300).health = 1;
             hostage(2, 300, 310).health = 1;
             lie(72, 300, 300);
         },
         [] { groundframes(3, 1, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player(owner, 1, 1000, 1000);
        c.setup();
        const std::string trigger = c.trigger;
        int kicks = 0;
        // The watch is set after the setup, so a Molotov's landing blast there does not kick too
        // early.
        calllog::watch = [&](const std::string& line) {
            if (line.rfind(trigger + " ", 0) == 0 && playerlist.get(owner) != nullptr) {
                ++kicks;
                kickowner();
            }
        };
        calls();
        c.frame();
        // The watch refers to this round's trigger and counter, so it must be gone before they
        // are.
        calllog::watch = nullptr;
        EXPECT_EQ(kicks, 1);
        EXPECT_TRUE(projlist.empty());
        EXPECT_TRUE(groundprojlist.empty());
        const lines notes = calls();
        for (const std::string& l : notes) {
            // The kick has already announced its projectiles with message 55, so a 41 afterwards
            // would remove one a second time. The ids make those messages differ, so a line seen
            // twice means that something was done twice.
            EXPECT_NE(l.rfind("sendtojoined 29", 0), 0u) << "no removal after the kick: " << l;
            EXPECT_EQ(std::count(notes.begin(), notes.end(), l), 1) << "nothing twice: " << l;
        }
        Tpro::freeall();
        playerlist.freeall();
        hostagelist.freeall();
    }
}

// Two projectiles land in the same frame and the hook kicks at the first. A single hook note shows
// that the second, already freed by the kick, was not landed as well.
TEST_F(Projectiles, AHookThatKicksTheOwnerEndsTheWalkCleanly) {
    player(owner, 1, 1000, 1000);
    testing::startscripts();
    testing::watchhook("projectile", "act('kick')", "kick", kickowner);
    fly(53, 300, 300, 0, 0);
    fly(72, 300, 300, 0, 0);
    Tpro::draw_flying();
    EXPECT_TRUE(projlist.empty());
    EXPECT_TRUE(groundprojlist.empty());
    EXPECT_EQ(calls("hook").size(), 1u);
}

// ---- The looks ---------------------------------------------------------------------

// Every projectile in flight (thrown ones in the first row, launched ones in
// the second) and every one lying on the ground (the bottom row), over a shipped
// map's yard after a few frames of flight, smoke and fire, drawn headless
// and compared with the reference picture.
class ProjectileScene : public testing::RunFolderScene {
  protected:
    void SetUp() override {
        TempFolder::SetUp();
        ASSERT_NO_FATAL_FAILURE(openscene("projectiles", 22));
        // The images are loaded for the defined items, so the item table has to be filled first.
        defineitems();
        loadallweaponimages();
    }
};

TEST_F(ProjectileScene, EveryLookInFlightAndOnTheGround) {
    ASSERT_EQ(loadmap("dm_yard"), 1) << maperror;
    gamestate = gs_game;
    // As a client the ground times do not run down, so what is placed stays for all the frames
    // drawn.
    hosting = 0;
    cfg::particles = 3;
    frametime = 1;
    viewx = 12 * 32;
    viewy = 11 * 32;
    const int thrownrow[] = {49, 51, 52, 53, 54, 72, 73, 76, 89};
    const int launchedrow[] = {47, 48, 75, 86};
    const int groundrow[] = {51, 52, 53, 54, 72, 73, 76, 89};
    float x = 12 * 32 + 24;
    for (int typ : thrownrow) {
        Tpro* p = Tpro::add(-1, typ, 1);
        ASSERT_NE(p, nullptr);
        p->x = x;
        p->y = 13 * 32;
        p->dir = 100;
        p->flydist = 300;
        x += 54;
    }
    x = 12 * 32 + 24;
    for (int typ : launchedrow) {
        Tpro* p = Tpro::add(-1, typ, 2);
        ASSERT_NE(p, nullptr);
        p->x = x;
        p->y = 16 * 32;
        p->dir = 90;
        p->rot = 90;
        p->flydist = 700;
        x += 140;
    }
    x = 12 * 32 + 150;
    for (int typ : groundrow) {
        // The types here are below 200, so the ids run from 61 to 99 without a clash. The rows
        // have owners of their own, as ids are counted per owner.
        ASSERT_NE(Tpro::addground(10 + typ % 200, typ, 3, x, 11 * 32 + 400), nullptr);
        x += 50;
    }
    for (int f = 0; f < 6; ++f) {
        ms100tick = 1;
        gfx::cls();
        drawgame();
    }
    // The 9 thrown and 4 launched ones must still be in flight and all 8 on the ground, or the
    // picture would be compared with something missing.
    EXPECT_EQ(projlist.size(), 13u);
    EXPECT_EQ(groundprojlist.size(), 8u);
    EXPECT_TRUE(testing::matchesreference(gfx::grabpixmap(0, 0, 640, 480), "projectiles"));
}

} // namespace
} // namespace fw
