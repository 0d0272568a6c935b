// Particles: where Create puts each type and what it starts with, the pool's
// walking guarantees, the lifetimes of the types pass by pass, and hostile
// values under the sanitizers.
#include "game/projectiles.h"
#include "particlefixture.h"

#include "base/state.h"
#include "core/media.h"
#include "game/itemmedia.h"
#include "game/items.h"
#include "game/player.h"
#include "platform/gfx.h"
#include "world/mapimages.h"

#include <cmath>
#include <limits>

namespace fw::testing {
namespace {

using Particles = ParticleFixture;

TEST_F(Particles, CreatePutsEachTypeIntoItsLayer) {
    // Types 10, 12 and 99 take the asked layer when it lies in 0 to 6 and otherwise fall back to
    // their own default: 2, 4 and 0. Types 1, 2, 3, 8, 25, 31 and 100 land in a fixed layer even
    // when another one is asked for.
    const struct {
        int typ, asked, want;
    } cases[] = {
        {2, 0, 6},   {2, -1, 6},   {10, -1, 2}, {10, 5, 5},  {10, 7, 2},  {10, -5, 2}, {12, -1, 4},
        {12, 5, 5},  {12, 99, 4},  {31, 4, 1},  {100, 0, 6}, {8, 6, 2},   {25, 0, 5},  {19, -1, 6},
        {99, 3, 3},  {99, -1, 0},  {99, 7, 0},  {3, 0, 5},   {28, -1, 3}, {1, 6, 1},   {17, -1, 5},
    };
    for (const auto& c : cases) {
        Tp* p = Tp::Create(c.typ, 10, 20, c.asked);
        EXPECT_EQ(p->layer(), c.want) << c.typ << " asked " << c.asked;
        // The row for type 3 depends on the order of the table. Earlier rows have already put
        // particles into layer 5, so one added at the front is not also the last. In an empty
        // layer it would be both, and the check would fail.
        EXPECT_EQ(plists[size_t(c.want)].last() == p, c.typ != 3) << c.typ;
    }
}

TEST_F(Particles, SmokeGoesToTheFrontEverythingElseToTheEnd) {
    Tp* old = Tp::Create(3, 0, 0, -1);
    Tp* glow = Tp::Create(29, 0, 0, -1);
    Tp* young = Tp::Create(3, 0, 0, -1);
    // The layer grows as {old}, then {old, glow}, then {young, old, glow}: type 29 is appended,
    // while both type 3 particles go in front.
    EXPECT_EQ(layer(5), (std::vector<Tp*>{young, old, glow}));
}

// The start values are random, so each type is drawn 300 times against its range. The seed set in
// SetUp makes a failing draw repeat on the next run.
TEST_F(Particles, StartValuesLieInTheirRanges) {
    for (int i = 0; i < 300; ++i) {
        Tp* p = Tp::Create(2, 5, 6, -1);
        EXPECT_TRUE(p->col[0] >= 230 && p->col[0] <= 255 && p->col[1] >= 150 && p->col[1] <= 230 &&
                    p->col[2] <= 20);
        EXPECT_FLOAT_EQ(p->fx, 0.3f);
        p = Tp::Create(3, 5, 6, -1);
        EXPECT_TRUE(p->col[0] == p->col[1] && p->col[1] == p->col[2] && p->col[0] <= 100);
        EXPECT_TRUE(p->frame >= 0 && p->frame <= 3 && p->rot >= 1 && p->rot <= 360);
        EXPECT_TRUE(std::fabs(p->fx) < 0.3f && std::fabs(p->rots) < 2 && p->sy == 0.005f);
        p = Tp::Create(8, 5, 6, -1);
        EXPECT_TRUE(p->age >= 3 && p->age <= 18 && std::fabs(p->sx) <= 15);
        p = Tp::Create(11, 5, 6, -1);
        EXPECT_TRUE(p->frame >= 7 && p->frame <= 15 && p->a >= 0.4f && p->a < 0.9f);
        p = Tp::Create(14, 5, 6, -1);
        EXPECT_TRUE(p->col[0] >= 200 && p->col[1] <= p->col[0] && p->col[2] == 0 && p->a == 0.6f);
        p = Tp::Create(21, 5, 6, -1);
        EXPECT_TRUE(p->col[0] >= 170 && p->col[0] <= 200 && p->col[1] == p->col[0] + 15 &&
                    p->col[2] == p->col[0] + 25 && p->sx >= 2 && p->sx < 5 && p->a < 0.1f);
        p = Tp::Create(24, 5, 6, -1);
        EXPECT_TRUE(p->col[0] >= 100 && p->col[0] <= 160 && p->col[1] == 0 && p->sy == 0.0002f);
        p = Tp::Create(29, 5, 6, -1);
        EXPECT_TRUE(std::fabs(p->rots) <= 5 && p->sy >= 0.02f && p->sy < 0.04f);
        // Eight particles are made per round. Without this they would pile up to 2400 and could
        // reach the cap, past which new particles are kept out of the lists.
        Tp::freeall();
    }
    // The position passed to Create is dropped for type 100, whose x and y are offsets from the
    // player it belongs to.
    Tp* s = Tp::Create(100, 5, 6, -1);
    EXPECT_EQ(s->x, -16);
    EXPECT_EQ(s->y, -16);
    // For type 31, fx holds the radius and fy what it loses per pass, so the asked position 50, 60
    // does not show up in them.
    Tp* f = Tp::Create(31, 50, 60, -1);
    EXPECT_EQ(f->fx, 100);
    EXPECT_EQ(f->fy, 25);
    // A type without start values of its own gets plain defaults: full alpha, a size of 1 and
    // white.
    Tp* u = Tp::Create(99, 5, 6, 2);
    EXPECT_EQ(u->a, 1);
    EXPECT_EQ(u->sx, 1);
    EXPECT_EQ(u->col[2], 255);
}

TEST_F(Particles, WeatherStartsAtAnOffsetFromTheViewCentre) {
    for (int i = 0; i < 500; ++i)
        for (int typ : {19, 20}) {
            // The asked position 500, 500 lies outside the ranges checked below, so keeping it
            // instead of a random offset would fail the test.
            Tp* p = Tp::Create(typ, 500, 500, -1);
            EXPECT_TRUE(std::fabs(p->x) >= 30 && std::fabs(p->x) <= 320) << p->x;
            EXPECT_TRUE(std::fabs(p->y) >= 20 && std::fabs(p->y) <= 240) << p->y;
            EXPECT_TRUE(p->sy >= 100 && p->sy < 150 && p->fx >= 0 && p->fx < 360);
            if (typ == 20) {
                // Pointing from the centre to the drop: 0 up, 90 right.
                const double want = std::atan2(-double(p->x), double(p->y)) * 180 / M_PI + 180;
                // For x = 100, y = -100, up and to the right, atan2(-100, -100) is -135 degrees,
                // and adding 180 gives 45, halfway between up and right. The tolerance covers rot
                // being a float.
                EXPECT_NEAR(p->rot, want, 1e-3);
                EXPECT_FLOAT_EQ(p->a, 0.9f);
            }
        }
}

TEST_F(Particles, AFlashHasALightSourceOnlyWithLightOnAndASmallMap) {
    const struct {
        int light, bigmap;
        bool lit;
    } cases[] = {{1, 0, true}, {0, 0, false}, {1, 1, false}, {3, 0, true}};
    for (const auto& c : cases) {
        fw::cfg::light = uint8_t(c.light);
        bigmap = c.bigmap;
        Tp* p = Tp::Create(31, 100, 120, -1);
        EXPECT_EQ(p->light != nullptr, c.lit);
        // The exact count works because the flash of the previous case has run out and taken its
        // light with it, which the last check of each round confirms.
        EXPECT_EQ(lightsourcelist.size(), c.lit ? 1u : 0u);
        // Lit or not, it lives its four passes.
        EXPECT_EQ(passes(p), 4);
        EXPECT_TRUE(lightsourcelist.empty());
    }
}

TEST_F(Particles, AFlashShinesAtShrinkingRadiiAndTakesItsLightAlong) {
    fw::cfg::light = 1;
    Tp* p = Tp::Create(31, 100, 120, -1);
    // This copy of the shared pointer keeps the light source alive after the particle has let go
    // of it, so that its CPPObject can still be read at the end.
    std::shared_ptr<TLightSource> src = p->light;
    ASSERT_NE(src->CPPObject, nullptr);
    // The radius starts at 100 and loses 25 a pass at a frame time of 1: 75, 50, 25. The fourth
    // pass brings it to 0, and the flash goes.
    for (int want : {75, 50, 25}) {
        Tp::draw(1, 0);
        ASSERT_TRUE(listed(p));
        EXPECT_EQ(src->CPPObject->radius, want);
    }
    Tp::draw(1, 0);
    EXPECT_FALSE(listed(p));
    EXPECT_EQ(src->CPPObject, nullptr);
    EXPECT_TRUE(lightsourcelist.empty());
}

TEST_F(Particles, AnUnknownTypeGoesAtItsFirstPass) {
    // Create accepts a type that has no behaviour and lists it in the asked layer. It is the draw
    // pass that throws it out.
    Tp* p = Tp::Create(6, 10, 10, 3);
    Tp::draw(3, 0);
    EXPECT_FALSE(listed(p));
}

TEST_F(Particles, GetOrCreateFindsAnExactMatch) {
    Tp* a = Tp::getOrCreate(10, 100, 200, 2);
    EXPECT_EQ(Tp::getOrCreate(10, 100, 200, 2), a);
    // A quarter of a pixel is enough to miss the match, so a second particle is made in the same
    // layer.
    Tp* b = Tp::getOrCreate(10, 100.25f, 200, 2);
    EXPECT_NE(b, a);
    EXPECT_EQ(count(10, 2), 2);
    // Layer -1 searches and creates in layer 0.
    Tp* c = Tp::getOrCreate(10, 100, 200, -1);
    // Here -1 means layer 0, unlike in Create, where -1 puts type 10 into its default layer 2.
    // Particle a in layer 2 is therefore not found.
    EXPECT_EQ(c->layer(), 0);
    EXPECT_EQ(Tp::getOrCreate(10, 100, 200, -1), c);
    // A layer past 6 counts as the type's default.
    EXPECT_EQ(Tp::getOrCreate(10, 100, 200, 9), a);
}

TEST_F(Particles, FreeAllLeavesNoParticleNoLoadAndNoLight) {
    fw::cfg::light = 1;
    for (int i = 0; i < 5; ++i) Tp::Create(31, 100 + i, 120, -1);
    for (int typ : {2, 3, 10, 12, 29}) Tp::Create(typ, 10, 10, -1);
    // The load is set by hand, so the 0 expected below has to come from freeall and not from
    // passes counting it down.
    fxload = 40;
    EXPECT_EQ(lightsourcelist.size(), 5u);
    Tp::freeall();
    EXPECT_EQ(particlecount(), 0);
    EXPECT_EQ(fxload, 0);
    EXPECT_TRUE(lightsourcelist.empty());
    for (int l = 0; l < particlelayers; ++l) EXPECT_TRUE(plists[size_t(l)].empty());
}

TEST_F(Particles, FreeTypeRemovesOneTypeFromEveryLayerWithItsLights) {
    fw::cfg::light = 1;
    // One type is spread over three layers on purpose: a search of its default layer 2 alone would
    // leave two of them behind.
    Tp::Create(10, 1, 1, 2);
    Tp::Create(10, 1, 1, 5);
    Tp::Create(10, 1, 1, 6);
    Tp::Create(12, 1, 1, -1);
    Tp::Create(31, 100, 100, -1);
    Tp::freetype(10);
    EXPECT_EQ(count(10), 0);
    EXPECT_EQ(count(12), 1);
    Tp::freetype(31);
    EXPECT_EQ(count(31), 0);
    EXPECT_TRUE(lightsourcelist.empty());
}

TEST_F(Particles, FreeNearRemovesWhatLiesCloseOnBothAxes) {
    // The limit itself is excluded. With a range of 32 around 100, y = 131 is 31 away and goes, y
    // = 132 is 32 away and stays, and x = 69 is 31 away on the other side and goes.
    Tp* near = Tp::Create(10, 100, 131, 2);
    Tp* far = Tp::Create(10, 100, 132, 5);
    Tp* side = Tp::Create(3, 69, 100, -1);
    Tp::freenear(100, 100, 32);
    // The pointer is read after the removal: listed() looks at the slot, whose layer() is then
    // below 0.
    EXPECT_FALSE(listed(near));
    EXPECT_TRUE(listed(far));
    EXPECT_FALSE(listed(side));
}

TEST_F(Particles, ADrawPassLowersTheLoadByOne) {
    const struct {
        int before, after;
    } cases[] = {{7, 6}, {1, 0}, {0, 0}};
    // The load stops at 0 instead of turning negative. The test creates no particles, so the count
    // goes down even when the drawn layer has nothing in it.
    for (const auto& c : cases) {
        fxload = c.before;
        Tp::draw(6, 0);
        EXPECT_EQ(fxload, c.after);
    }
    fxload = 5;
    Tp::draw(7, 0); // no such layer: nothing at all
    Tp::draw(-5, 0);
    EXPECT_EQ(fxload, 5);
}

TEST_F(Particles, AFilteredPassHandlesOnlyItsType) {
    Tp* decal = Tp::Create(10, 50, 50, 2);
    Tp* shell = Tp::Create(8, 50, 50, -1);
    // Both particles lie in layer 2, so the filter alone keeps the shell out of this pass. The
    // copy holds its values from before for the comparison.
    const Tp before = *shell;
    Tp::draw(2, 10);
    // A decal loses 0.001 of its alpha per pass at a frame time of 1.
    EXPECT_FLOAT_EQ(decal->a, 0.999f);
    EXPECT_EQ(shell->age, before.age);
    EXPECT_EQ(shell->x, before.x);
    EXPECT_EQ(shell->rot, before.rot);
}

TEST_F(Particles, LifetimesInPasses) {
    // Alpha and speeds are fixed after creation; `slack` allows for float
    // steps that land within a rounding error of 0.
    const struct {
        // Most wants follow from alpha divided by the loss per pass. At 0.3 a pass the muzzle
        // flash goes 0.7, 0.4, 0.1 and below 0, which is 4 passes; at a frame time of 3 it loses
        // 0.9 and needs 2. The decal at 0.5 needs 500 passes to reach 0 and one more to go below.
        // The explosion counts passes and not time, so slow frames leave its 30 unchanged.
        const char* what;
        int typ;
        float a, ft;
        int want, slack;
    } cases[] = {
        {"muzzle flash", 2, 1, 1, 4, 0},
        {"muzzle flash, slow frames", 2, 1, 3, 2, 0},
        {"explosion", 9, 1, 1, 30, 0},
        {"explosion, slow frames", 9, 1, 3, 30, 0},
        {"blood decal", 10, 0.5f, 1, 501, 1},
        {"blood decal, slow frames", 10, 0.5f, 3, 167, 1},
        {"tile piece", 25, 1.3f, 1, 9, 0},
        {"spark", 7, 1, 1, 5, 0},
        {"blood pool", 24, 0.0011f, 1, 6, 0},
        {"gas cloud fades in, then out", 21, 0.65f, 1, 361, 2},
        {"smoke-grenade cloud without its grenade", 27, 1, 1, 101, 1},
    };
    for (const auto& c : cases) {
        frametime = c.ft;
        Tp* p = Tp::Create(c.typ, 50, 50, -1);
        p->a = c.a;
        // Create gives this type a random value here. With 0.25 the alpha hits exactly 0 after
        // four passes, and the fifth takes it below, where the spark goes.
        if (c.typ == 7) p->sx = 0.25f;
        if (c.typ == 21) p->age = 0;
        // passes() returns -1 for a particle that does not end, which lies outside the slack of
        // each row, so endless life fails too.
        EXPECT_NEAR(passes(p), c.want, c.slack) << c.what;
        Tp::freeall();
    }
}

TEST_F(Particles, ASmokeGrenadeCloudStaysWhileItsGrenadeLiesAtLowDetail) {
    auto g = std::make_shared<Tpro>();
    g->id = 4; // not unique among owners: found by owner and id, never by the list's id
    g->player = 2;
    groundprojlist.add(g);
    // The first two rows match the grenade at details 2 and 0. The others change one thing each:
    // the detail to 3, the id to 5, the owner to 1.
    const struct {
        int detail, id, player;
        bool stays;
    } cases[] = {{2, 4, 2, true}, {0, 4, 2, true}, {3, 4, 2, false}, {2, 5, 2, false}, {2, 4, 1, false}};
    for (const auto& c : cases) {
        cfg::particles = uint8_t(c.detail);
        Tp* p = Tp::Create(27, 50, 50, -1);
        // This type keeps the id of its grenade in frame and the owner's id in age, so neither
        // field has its usual meaning here.
        p->frame = c.id;
        p->age = c.player;
        Tp::draw(5, 0);
        // One pass is enough to tell: a cloud held by its grenade still has an alpha of exactly 1,
        // and any other has begun to fade.
        EXPECT_EQ(p->a == 1, c.stays) << c.detail << " " << c.id << " " << c.player;
        Tp::freeall();
    }
}

TEST_F(Particles, AnExplosionShowsTenFramesThreePassesEach) {
    Tp* p = Tp::Create(9, 50, 50, -1);
    std::vector<int> frames;
    while (listed(p)) {
        // The frame is noted before the pass, so the list includes the start frame and the last
        // one shown before the particle goes: 0, 0, 0, 1 and so on up to 9.
        frames.push_back(p->frame);
        Tp::draw(5, 0);
    }
    ASSERT_EQ(frames.size(), 30u);
    for (size_t i = 0; i < 30; ++i) EXPECT_EQ(frames[i], int(i / 3));
}

TEST_F(Particles, AMapDecalNeverFades) {
    Tp* p = Tp::Create(10, 50, 50, -1);
    // An age of 1 marks a type 10 particle as part of the map. Without it an alpha of 0.01 would
    // be used up after about ten passes of 0.001.
    p->age = 1;
    p->a = 0.01f;
    for (int i = 0; i < 2000; ++i) Tp::draw(2, 0);
    EXPECT_TRUE(listed(p));
    EXPECT_FLOAT_EQ(p->a, 0.01f);
}

TEST_F(Particles, AShellLandsAndActsOnItsTile) {
    settile(3, 3, mode_floor_water);
    settile(5, 3, mode_deadly_toxic);
    // The map ends at tile 19, so column 30 lies outside it. Over deadly ground and outside, the
    // landing pass sets the alpha to -1 but leaves the shell listed; the following pass removes
    // it.
    const struct {
        const char* where;
        int tx;
        float landeda; // after the landing pass; -1 gone in the next
        int ripples;
    } cases[] = {{"water", 3, 0.4f, 1}, {"deadly", 5, -1, 0}, {"floor", 7, 1, 0}, {"outside", 30, -1, 0}};
    for (const auto& c : cases) {
        Tp* p = Tp::Create(8, float(c.tx * 32 + 10), 3 * 32 + 10, -1);
        p->age = 5;
        // Without speed the shell comes down on the tile it was created over, so the result
        // depends on that tile alone.
        p->fx = p->fy = 0;
        // The age counts down once per pass, 5 to 1 in four passes, and the step from 1 to 0 is
        // the landing.
        for (int i = 0; i < 4; ++i) Tp::draw(2, 0);
        EXPECT_EQ(p->age, 1) << c.where;
        Tp::draw(2, 0);
        EXPECT_EQ(p->age, 0) << c.where;
        ASSERT_TRUE(listed(p)) << c.where;
        EXPECT_FLOAT_EQ(p->a, c.landeda) << c.where;
        // The arguments are type and layer: this counts ripples, type 1, in layer 1.
        EXPECT_EQ(count(1, 1), c.ripples) << c.where;
        Tp::draw(2, 0);
        EXPECT_EQ(listed(p), c.landeda > 0) << c.where;
        if (listed(p)) {
            EXPECT_FLOAT_EQ(p->a, c.landeda - 0.005f) << c.where;
        }
        // This also clears the ripple of the water case, which would otherwise be counted again in
        // the next one.
        Tp::freeall();
    }
}

TEST_F(Particles, DebrisComesToRestInTheGroundLayerAndFadesThere) {
    Tp* p = Tp::Create(12, 300, 200, 5);
    // With 0.92 of the speed kept per pass, the way on each axis adds up to less than 3 / 0.08 =
    // 37.5 pixels, so the piece comes to rest well inside the map.
    p->fx = 3;
    p->fy = 3;
    p->a = 0.2f; // below 0 long before it rests: layer 5 keeps it all the same
    p->rots = 0.01f;
    int inlayer5 = 0;
    // The loop also ends if the particle is removed, as its layer is then -1; the check for layer
    // 2 below tells the two apart.
    while (p->layer() == 5) {
        ++inlayer5;
        Tp::draw(5, 0);
    }
    // 3 * 0.92^n falls below 0.3 after 28 passes; the walls stop nothing here.
    EXPECT_EQ(inlayer5, 28);
    EXPECT_EQ(p->layer(), 2);
    EXPECT_EQ(plists[2].last(), p);
    EXPECT_LT(p->a, 0);
    // Layer 2 does apply the alpha limit. The piece arrives with a negative alpha and is gone
    // after its first pass there.
    Tp::draw(2, 0);
    EXPECT_FALSE(listed(p));
}

TEST_F(Particles, DebrisStopsAtAWallAndFadesOnDeadlyGround) {
    settile(10, 6, mode_wall);
    settile(12, 6, mode_deadly_normal);
    // The piece starts at x = 319, one pixel left of tile 10, which begins at 320. A speed of 2
    // takes it into the wall in a single pass, and both speeds drop to 0, not just the one across
    // the edge.
    Tp* wall = Tp::Create(12, 10 * 32 - 1, 6 * 32 + 5, 4);
    wall->fx = 2;
    wall->fy = 0.5f;
    // The same step over the edge of tile 12, from 383 past 384. Deadly ground takes half of the
    // full alpha in one pass.
    Tp* deadly = Tp::Create(12, 12 * 32 - 1, 6 * 32 + 5, 4);
    deadly->fx = 2;
    deadly->fy = 0.5f;
    deadly->a = 1;
    deadly->rots = 0;
    Tp::draw(4, 0);
    EXPECT_EQ(wall->fx, 0);
    EXPECT_EQ(wall->fy, 0);
    EXPECT_FLOAT_EQ(deadly->a, 0.5f);
}

TEST_F(Particles, ASprayLogoIsPaintedInSixtyFourPassesWithMistEveryOtherRow) {
    Tp* p = Tp::Create(15, 100, 100, -1);
    p->img = gfx::createimage(32, 32);
    // For this type sy counts the painted rows. At half a row per pass, the 32 rows of the image
    // take 64 passes.
    p->sy = 0;
    std::vector<int> mistpasses;
    for (int pass = 1; pass <= 64; ++pass) {
        // Mist is type 3 and lies in layer 5, which this loop does not draw. It cannot fade away
        // meanwhile, so a higher count marks a pass that made some.
        const int before = count(3, 5);
        Tp::draw(2, 0);
        if (count(3, 5) > before) mistpasses.push_back(pass);
    }
    EXPECT_FLOAT_EQ(p->sy, 32);
    // This guards the range of five taken below. Before passes 1, 4, 5, 8 and 9, sy stands at 0,
    // 1.5, 2, 3.5 and 4; rounded half up these are rows 0, 2, 2, 4 and 4, the even ones.
    ASSERT_GE(mistpasses.size(), 5u);
    EXPECT_EQ(std::vector<int>(mistpasses.begin(), mistpasses.begin() + 5), (std::vector<int>{1, 4, 5, 8, 9}));
    const int mist = count(3, 5);
    // Pass 65 finds the logo finished: it makes no more mist and begins the slow fade of 0.0001 a
    // pass.
    Tp::draw(2, 0);
    EXPECT_EQ(count(3, 5), mist);
    EXPECT_FLOAT_EQ(p->a, 0.9999f);
    // Out of view: painted on, but no mist.
    Tp::freeall();
    // The view starts at x = 0, so 5000 is far off the screen. The painting still has to finish,
    // or the logo would be incomplete when the camera gets there.
    Tp* far = Tp::Create(15, 5000, 100, -1);
    far->img = gfx::createimage(32, 32);
    for (int pass = 0; pass < 64; ++pass) Tp::draw(2, 0);
    EXPECT_EQ(count(3), 0);
    EXPECT_FLOAT_EQ(far->sy, 32);
    // Without its image it goes at once.
    Tp* bare = Tp::Create(15, 100, 100, -1);
    Tp::draw(2, 0);
    EXPECT_FALSE(listed(bare));
}

TEST_F(Particles, RainLeavesRipplesOnWaterOnlyAtTheHighestDetail) {
    // Water on the whole map makes the outcome independent of where the random drops come down.
    for (int x = 0; x <= mapwidth; ++x)
        for (int y = 0; y <= mapheight; ++y) settile(x, y, mode_floor_water);
    const struct {
        int typ, detail;
        bool ripples;
    } cases[] = {{20, 4, true}, {20, 3, false}, {19, 4, false}};
    for (const auto& c : cases) {
        cfg::particles = uint8_t(c.detail);
        for (int i = 0; i < 60; ++i) Tp::Create(c.typ, 0, 0, -1);
        // Drawing layer 6 alone leaves the ripples in layer 1 untouched until they are counted.
        // The limit of 2000 ends the loop should a drop stay for good.
        for (int i = 0; i < 2000 && !plists[6].empty(); ++i) Tp::draw(6, 0);
        EXPECT_TRUE(plists[6].empty());
        // Detail 3 is one step below the highest and already leaves no ripples, and type 19 leaves
        // none even at 4.
        EXPECT_EQ(count(1, 1) > 0, c.ripples) << c.typ << " at " << c.detail;
        Tp::freeall();
    }
}

TEST_F(Particles, AFloatingSymbolFollowsItsPlayerAndGoesWithIt) {
    auto made = std::make_shared<Tpl>();
    made->id = 3;
    made->x = 200;
    made->y = 200;
    Tpl& three = playerlist.add(made);
    Tp* p = Tp::Create(100, 0, 0, -1);
    // For type 100 the age holds the id of the player it floats above.
    p->age = 3;
    Tp::draw(6, 0);
    // The offset goes from -16 to -16.2 although the player stands at y = 200: y stays relative to
    // the player. The alpha loses 0.01, so about 100 further passes remain.
    EXPECT_FLOAT_EQ(p->y, -16.2f);
    EXPECT_FLOAT_EQ(p->a, 0.99f);
    EXPECT_NEAR(passes(p), 100, 1);

    // The second symbol gets one pass with its player present, so its removal afterwards can only
    // come from the player's absence and not from a bad id.
    Tp* q = Tp::Create(100, 0, 0, -1);
    q->age = 3;
    Tp::draw(6, 0);
    playerlist.free(&three);
    Tp::draw(6, 0);
    EXPECT_FALSE(listed(q));
}

TEST_F(Particles, ParticlesMadeDuringAPassAreReachedOnlyWhenAppended) {
    // Frames so slow that a ripple or a puff reached in the pass that made it
    // fades out at once.
    for (int x = 0; x <= mapwidth; ++x)
        for (int y = 0; y <= mapheight; ++y) settile(x, y, mode_floor_water);
    cfg::particles = 4;
    frametime = 1000;
    // Rain drops that fall at their next pass, once in their own layer (the
    // ripples go to layer 1, untouched by this pass) and once in layer 1
    // (the ripples are appended to the layer being drawn and reached).
    for (int drawn : {6, 1}) {
        // The same seed for both layers gives both runs the same drops, so the layer is what
        // differs between them.
        sys::seedrnd(11);
        // A negative sy means there is no height left, so the drop lands in the very next pass.
        for (int i = 0; i < 30; ++i) Tp::Create(20, 0, 0, drawn)->sy = -1;
        Tp::draw(drawn, 0);
        EXPECT_EQ(count(20), 0);
        if (drawn == 6)
            EXPECT_GT(count(1, 1), 0);
        else
            EXPECT_EQ(count(1, 1), 0) << "every ripple was reached and faded";
        Tp::freeall();
    }
    // A fire in layer 5 puts its smoke at the front of layer 5: the pass has
    // left the front behind, so the smoke keeps its start values.
    Tp::Create(22, 100, 100, 5);
    Tp::draw(5, 0);
    // The assertion comes before first() is used below, which needs a puff in the layer.
    ASSERT_EQ(count(3, 5), 1);
    EXPECT_EQ(count(22), 0);
    EXPECT_TRUE(plists[5].first()->a >= 0.3f);
}

TEST_F(Particles, AnyParticleMayBeRemovedDuringAWalk) {
    std::vector<Tp*> made;
    for (int i = 0; i < 6; ++i) made.push_back(Tp::Create(10, float(i), 0, 2));
    std::vector<float> seen;
    plists[2].each([&](Tp& p) {
        // The position is noted before anything is removed, so x works as the name of the particle
        // in the lists below.
        seen.push_back(p.x);
        if (p.x == 1) {
            Tp::remove(*made[2]); // the next one
            Tp::remove(p);        // itself
            Tp* fresh = Tp::Create(10, 9, 0, 2);
            // A slot freed during a walk is not handed out again before it ends.
            EXPECT_NE(fresh, made[2]);
            EXPECT_NE(fresh, made[1]);
        }
        // This reads p even after it was removed above, so a freed slot has to stay readable until
        // the walk ends.
        if (p.x == 5) Tp::remove(*made[0]); // one already passed
    });
    // At 1 the walk loses 2 and gains 9 at the end, so it goes on with 3, 4, 5 and 9. Particle 0
    // is removed at 5, after its visit, and so appears here but not among those left.
    EXPECT_EQ(seen, (std::vector<float>{0, 1, 3, 4, 5, 9}));
    std::vector<float> left;
    for (Tp* p : layer(2)) left.push_back(p->x);
    EXPECT_EQ(left, (std::vector<float>{3, 4, 5, 9}));
    // Six made, three removed and one added leave 4.
    EXPECT_EQ(plists[2].size(), 4);
    EXPECT_EQ(particlecount(), 4);
}

TEST_F(Particles, SmokePutInFrontDuringAWalkIsNotReachedWhateverItsNumber) {
    // Far more smoke than the layer keeps room in front for: the entries
    // move back while the walk runs, and it goes on where it was.
    std::vector<Tp*> made;
    for (int i = 0; i < 40; ++i) made.push_back(Tp::Create(12, float(i), 0, 5));
    // The smoke gets x values from 1000 up. Were the walk to reach it, it would show up in seen
    // without setting off the branches for 3 and 10 again.
    std::vector<Tp*> seen, smoke;
    plists[5].each([&](Tp& p) {
        seen.push_back(&p);
        if (p.x == 3)
            for (int i = 0; i < 300; ++i) smoke.push_back(Tp::Create(3, 1000 + float(i), 0, -1));
        if (p.x == 10) Tp::remove(*made[11]);
    });
    std::vector<Tp*> want = made;
    want.erase(want.begin() + 11);
    EXPECT_EQ(seen, want);
    // Newest smoke first, then what was there.
    std::vector<Tp*> order(smoke.rbegin(), smoke.rend());
    order.insert(order.end(), want.begin(), want.end());
    EXPECT_EQ(layer(5), order);
    // 300 puffs and 39 of the 40 pieces: 339.
    EXPECT_EQ(plists[5].size(), int(order.size()));
    EXPECT_EQ(plists[5].last(), want.back());
}

TEST_F(Particles, LayersKeepTheirOrderWhileParticlesComeAndGo) {
    // Rounds of removals and additions outside any walk, enough that the
    // emptied entries are packed away several times.
    std::vector<Tp*> want;
    int next = 0;
    // A round adds 200 and drops those at even places, so 100 remain after the first, then 150,
    // 175, 187 and so on until the number settles at 199. Survivors from many rounds thus stand
    // next to new ones.
    for (int round = 0; round < 20; ++round) {
        for (int i = 0; i < 200; ++i) want.push_back(Tp::Create(10, float(next++), 0, 2));
        for (size_t i = 0; i < want.size(); i += 2) Tp::remove(*want[i]);
        std::vector<Tp*> kept;
        for (size_t i = 1; i < want.size(); i += 2) kept.push_back(want[i]);
        want = kept;
        ASSERT_EQ(layer(2), want) << round;
    }
    EXPECT_EQ(plists[2].size(), int(want.size()));
    EXPECT_EQ(plists[2].first(), want.front());
    EXPECT_EQ(plists[2].last(), want.back());
    std::vector<float> walked;
    // first() with next(), used by layer(), and each() are two ways through the same layer and
    // have to agree.
    plists[2].each([&](Tp& p) { walked.push_back(p.x); });
    ASSERT_EQ(walked.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(walked[i], want[i]->x);
}

TEST_F(Particles, TheCapKeepsNewParticlesOutOfTheLists) {
    for (int i = 0; i < maxparticles; ++i) Tp::Create(17, 1, 1, -1);
    EXPECT_EQ(particlecount(), maxparticles);
    fw::cfg::light = 1;
    // At the cap Create still returns a particle that can be written to, so callers need no null
    // check. It is in no layer, is not counted and gets no light.
    Tp* over = Tp::Create(31, 100, 100, -1);
    ASSERT_NE(over, nullptr);
    over->a = 0.5f; // the caller may fill it
    EXPECT_EQ(over->layer(), -1);
    EXPECT_EQ(over->light, nullptr);
    EXPECT_TRUE(lightsourcelist.empty());
    EXPECT_EQ(particlecount(), maxparticles);
    // Map decals are never dropped.
    Tp* decal = Tp::Create(10, 5, 5, -1);
    EXPECT_EQ(decal->layer(), 2);
    EXPECT_EQ(particlecount(), maxparticles + 1);
    // Room again once particles go.
    Tp::remove(*plists[5].first());
    // Two have to go: the decal had taken the count to one above the cap, and removing a single
    // particle would leave the lists exactly full.
    Tp::remove(*plists[2].first());
    EXPECT_EQ(Tp::Create(17, 1, 1, -1)->layer(), 5);
}

// Small pictures in place of the media, with the frame counts the game's
// images have, so that frame checks meet real limits.
void fakemedia() {
    auto img = [](int frames) { return gfx::createimage(8, 8, frames); };
    // The chained assignment creates one image and shares it among all these names.
    waveimg = flare3img = knifeslashimg = bloodimg = snowflakeimg = raindropimg = sgsmokeimg = shadowimg = img(1);
    for (auto& s : smokepuffimgs) s = img(1);
    explosionimg = img(10);
    decals = img(72);
    fragmentsimg = img(16);
    hudsymbols = img(12);
    // Item 30 is the one that the test below gives to type 28 in its frame field.
    itemimage_d[30] = img(1);
    tileimages.assign(8, img(1));
}

TEST_F(Particles, HostileValuesNeitherCrashNorLiveForEver) {
    ASSERT_TRUE(gfx::opengraphics(640, 480, false, "particles")) << gfx::graphicserror();
    fakemedia();
    fw::cfg::light = 1;
    cfg::particles = 4;
    cfg::itemshadows = 1;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Just below the largest float: still finite, so a check for NaN and infinity lets it through,
    // but doubling it overflows.
    const float huge = 3e38f;
    const int types[] = {1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17, 19, 20,
                         21, 22, 23, 24, 25, 27, 28, 29, 31, 100, 6, -1};
    const struct {
        const char* what;
        // A pointer to a member lets one loop put the bad value into a different field of each
        // type's particle.
        float Tp::*field;
        float value;
    } cases[] = {
        {"x NaN", &Tp::x, nan},          {"x infinite", &Tp::x, inf},    {"y huge", &Tp::y, -huge},
        {"fx NaN", &Tp::fx, nan},        {"fx infinite", &Tp::fx, -inf}, {"fx huge", &Tp::fx, huge},
        {"fy NaN", &Tp::fy, nan},        {"fy huge", &Tp::fy, -huge},    {"sx NaN", &Tp::sx, nan},
        {"sx huge", &Tp::sx, huge},      {"rot huge", &Tp::rot, -huge},
        {"sy infinite", &Tp::sy, -inf},  {"sy NaN", &Tp::sy, nan},       {"rot NaN", &Tp::rot, nan},
        {"rots huge", &Tp::rots, huge},  {"a NaN", &Tp::a, nan},         {"a infinite", &Tp::a, inf},
        {"a huge", &Tp::a, huge},
    };
    auto one = std::make_shared<Tpl>();
    one->id = 1;
    // The player that the type 100 symbols follow has no valid position either, so they also take
    // a bad value from outside themselves.
    one->x = nan;
    Tpl& pl = playerlist.add(one);
    for (const auto& c : cases) {
        for (int typ : types) {
            // The two types without behaviour are given layer 4 explicitly; the others go where
            // their type belongs.
            Tp* p = Tp::Create(typ, 100, 100, typ == 6 || typ == -1 ? 4 : -1);
            p->*c.field = c.value;
            if (typ == 15) p->img = gfx::createimage(32, 32);
            if (typ == 28) p->frame = 30;
            if (typ == 100) p->age = 1;
        }
        for (int pass = 0; pass < 3; ++pass)
            for (int l = 0; l < particlelayers; ++l) Tp::draw(l, 0);
        // A particle whose alpha is not a finite number is gone after its first pass.
        for (int l = 0; l < particlelayers; ++l)
            for (Tp* p : layer(l)) EXPECT_TRUE(std::isfinite(p->a)) << c.what << " type " << p->typ;
        // A flash with a radius that does not fit an int goes with its light.
        if (c.field == &Tp::fx && !(std::fabs(c.value) < 1e9f)) {
            // The condition is written as a negated "less than" so that NaN gets here too, since a
            // comparison with NaN is false.
            EXPECT_EQ(count(31), 0) << c.what;
        }
        Tp::freeall();
        EXPECT_TRUE(lightsourcelist.empty()) << c.what;
    }
    // Frames outside their images, colours outside 0..255.
    const struct {
        // Several rows sit right at a limit set by fakemedia: 72 decals, 16 fragments and 8 tile
        // images make 72, 16 and 8 the first frames past the end.
        int typ, frame;
    } frames[] = {{10, 72}, {10, -1}, {11, 16}, {12, 1 << 30}, {9, -3}, {3, 4}, {21, -1},
                  {25, 8},  {25, -1}, {28, 100}, {28, -5},     {100, 0}};
    for (const auto& f : frames) {
        Tp* p = Tp::Create(f.typ, 100, 100, -1);
        p->frame = f.frame;
        p->col[0] = nan;
        p->col[1] = 1e30f;
        p->col[2] = -1e30f;
        if (f.typ == 100) {
            p->age = 1;
            // For type 100 the bad index goes into fx: hudsymbols has 12 frames, 0 to 11.
            p->fx = 12;
        }
    }
    // With a finite player position again, the symbol's own bad values are what the pass has to
    // cope with.
    pl.x = 100;
    for (int l = 0; l < particlelayers; ++l) Tp::draw(l, 0);
    // Flashes whose shrink is 0 or less still end, taking their light along.
    for (float shrink : {0.0f, -5.0f, nan, -inf}) {
        Tp* p = Tp::Create(31, 100, 100, -1);
        p->fy = shrink;
        // Zero, negative, NaN and infinite shrink all lead to the same 84 passes. The limit of
        // 1000 makes an endless flash fail instead of hanging the test.
        EXPECT_EQ(passes(p, 1000), 84) << shrink;
    }
    EXPECT_TRUE(lightsourcelist.empty());
}

} // namespace
} // namespace fw::testing
