// The entity type table and the list operations.
#include "mapfixture.h"

namespace fw::testing {
namespace {

using Entities = MapFixture;

// A light that counts RemoveObject calls in the caller's int, which must outlive those calls. The
// test can then see that freeing an entity also takes its light out.
struct fakelight : Tentlight {
    int* removed;
    explicit fakelight(int* r) : removed(r) {}
    void RemoveObject(int) override { ++*removed; }
};

// Returns the x of each entity in list order. The arrange test gives every entity its own x, so
// the result names them.
std::vector<int> order() {
    std::vector<int> xs;
    entlist.each([&](Te& e) { xs.push_back(e.x); });
    return xs;
}

TEST_F(Entities, TypeTable) {
    EXPECT_EQ(entname[0], "Info_T");
    EXPECT_EQ(entshortname[95], "Once");
    EXPECT_EQ(entflags[4], 1);
    EXPECT_EQ(entflags[5], 2);
    EXPECT_EQ(entname[7], "");
    EXPECT_EQ(entcolor[0], (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(entcolor[96], (std::array<int, 3>{100, 200, 255}));
    EXPECT_EQ(entcolor[99], (std::array<int, 3>{255, 255, 0}));
    EXPECT_EQ(entcolor[34], (std::array<int, 3>{128, 255, 0}));
    // Unused type numbers keep an empty name, so counting the others gives the number of real
    // types. Adding or removing a type changes this total.
    int named = 0;
    for (const auto& n : entname) named += n.empty() ? 0 : 1;
    EXPECT_EQ(named, 49);
    EXPECT_FALSE(entitytypevalid(7));
    EXPECT_FALSE(entitytypevalid(100));
    EXPECT_TRUE(entitytypevalid(73));
}

// Two entities share tile (2, 2). get and free both take the earlier one, so each free removes a
// single entity and the third finds nothing and returns 0.
TEST_F(Entities, CountGetFreeAndCopy) {
    EXPECT_EQ(Te::count(-1), 0);
    addentity(ent_info_t, 1, 1);
    addentity(ent_env_light, 2, 2).ints[0] = 5;
    addentity(ent_info_botnode, 2, 2);
    EXPECT_EQ(Te::count(-1), 3);
    EXPECT_EQ(Te::count(ent_info_ct), 0);
    EXPECT_EQ(Te::get(2, 2)->typ, ent_env_light);
    int removed = 0;
    Te::get(2, 2)->light = std::make_shared<fakelight>(&removed);
    // The copy shares the light pointer and stays outside the list, so it does not show up in the
    // final count. Freeing the original still calls RemoveObject once although the copy holds the
    // light.
    auto c = Te::copy(*Te::get(2, 2));
    EXPECT_EQ(c->light, Te::get(2, 2)->light);
    EXPECT_EQ(c->ints[0], 5);
    EXPECT_EQ(Te::free(2, 2), 1);
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(Te::get(2, 2)->typ, ent_info_botnode);
    EXPECT_EQ(Te::free(2, 2), 1);
    EXPECT_EQ(Te::free(2, 2), 0);
    EXPECT_EQ(Te::count(-1), 1);
}

// arrange(-1) moves one place towards the front, 1 one place towards the back, 0 to the front and
// 2 to the end. Moves past either end change nothing, and an entity outside the list returns 0.
TEST_F(Entities, ArrangeMovesWithinTheList) {
    for (int i = 1; i <= 4; ++i) addentity(ent_info_botnode, i, 0);
    Te* first = Te::get(1, 0);
    Te* last = Te::get(4, 0);
    first->arrange(-1);
    last->arrange(1);
    first->arrange(0);
    EXPECT_EQ(order(), (std::vector<int>{1, 2, 3, 4}));
    Te::get(3, 0)->arrange(-1);
    EXPECT_EQ(order(), (std::vector<int>{1, 3, 2, 4}));
    Te::get(1, 0)->arrange(2);
    EXPECT_EQ(order(), (std::vector<int>{3, 2, 4, 1}));
    Te::get(4, 0)->arrange(0);
    EXPECT_EQ(order(), (std::vector<int>{4, 3, 2, 1}));
    Te::get(3, 0)->arrange(1);
    EXPECT_EQ(order(), (std::vector<int>{4, 2, 3, 1}));
    Te stray;
    EXPECT_EQ(stray.arrange(0), 0);
    EXPECT_EQ(order(), (std::vector<int>{4, 2, 3, 1}));
}

TEST_F(Entities, PassCountsAndSetupFlags) {
    Te::updatelevels();
    EXPECT_EQ(entcount_low + entcount_mid + entcount_noweather, 0);
    addentity(ent_env_sprite, 0, 0).strs[4] = "x";
    addentity(ent_env_image, 0, 0);
    addentity(ent_env_object, 0, 0).ints[0] = 3;
    addentity(ent_func_dynwall, 0, 0).ints[1] = 1;
    addentity(ent_trigger_use, 0, 0).ints[0] = 2;
    addentity(ent_info_noweather, 0, 0);
    // The fields above are set after addentity has returned, so the counts are right only once
    // this recount has run.
    Te::updatelevels();
    EXPECT_EQ(entcount_low, 2);
    EXPECT_EQ(entcount_mid, 3);
    EXPECT_EQ(entcount_noweather, 1);
    Te::freeall();
    EXPECT_EQ(entcount_noweather, 0);

    Te& w = addentity(ent_info_noweapons, 0, 0);
    w.setup(0);
    EXPECT_EQ(noweapons, 2);
    w.ints[0] = 7;
    w.setup(0);
    EXPECT_EQ(noweapons, 1);
    Te& p = addentity(ent_gen_particles, 0, 0);
    p.strs[0] = std::to_string(255 * 65536 + 255);
    p.setup(0);
    EXPECT_EQ(p.ints[6], 255);
    EXPECT_EQ(p.ints[7], 0);
    EXPECT_EQ(p.ints[8], 255);
    Te& s = addentity(ent_info_storm, 0, 0);
    s.ints = {90, 20};
    s.setup(0);
    // 90 degrees at strength 20 gives (2, 0).
    EXPECT_NEAR(storm_x, 2.0f, 1e-5);
    EXPECT_NEAR(storm_y, 0.0f, 1e-5);
}

// The walk visits x 0, 1 and 2. Entity 3 is freed ahead of it, then the whole list goes, so 4 is
// not reached either and seen ends at 3.
TEST_F(Entities, FreeingDuringAWalkIsSafe) {
    for (int i = 0; i < 5; ++i) addentity(ent_env_breakable, i, 0);
    int seen = 0;
    entlist.each([&](Te& e) {
        ++seen;
        if (e.x == 1) Te::free(3, 0);
        if (e.x == 2) Te::freeall();
        // On the third visit e has just been freed by its own callback, so this read needs the
        // entity's memory to last until the callback returns.
        EXPECT_GE(e.typ, 0);
    });
    EXPECT_EQ(seen, 3);
    EXPECT_EQ(Te::count(-1), 0);
}

} // namespace
} // namespace fw::testing
