// What the player record says about its weapons: the weapon held before a
// switch, the held weapon's clip, and the equipment flags byte.
#include "app/reset.h"
#include "game/items.h"
#include "game/player.h"

#include <gtest/gtest.h>

#include <string>

namespace fw {
namespace {

class PlayerWeapons : public ::testing::Test {
  protected:
    void SetUp() override {
        resetprocess();
        player = Tpl::add(1);
        ASSERT_NE(player, nullptr);
    }
    void TearDown() override { resetprocess(); }

    Tpl* player = nullptr;
};

TEST_F(PlayerWeapons, TheFlagsByteHasOneBitPerPieceOfEquipment) {
    struct Case {
        const char* what;
        int bomb, defuse, nv, team, flag, gasmask, flashlight;
        int byte;
    } cases[] = {
        {"nothing", 0, 0, 0, 1, 0, 0, 0, 0},
        {"bomb", 1, 0, 0, 1, 0, 0, 0, 1},
        {"defuse kit", 0, 1, 0, 2, 0, 0, 0, 1},
        {"bomb and kit", 1, 1, 0, 2, 0, 0, 0, 1},
        {"night vision", 0, 0, 1, 1, 0, 0, 0, 2},
        {"night vision above 1", 0, 0, 5, 1, 0, 0, 0, 2},
        {"VIP", 0, 0, 0, 3, 0, 0, 0, 4},
        {"flag", 0, 0, 0, 2, 1, 0, 0, 8},
        {"flag above 1", 0, 0, 0, 2, 2, 0, 0, 0},
        {"gas mask", 0, 0, 0, 1, 0, 1, 0, 16},
        {"flashlight", 0, 0, 0, 1, 0, 0, 1, 32},
        {"everything", 1, 1, 1, 3, 1, 1, 1, 63},
        {"negative counts", -1, 0, -1, 0, -1, -1, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player->bomb = c.bomb;
        player->defuse = c.defuse;
        player->nv = c.nv;
        player->team = c.team;
        player->flag = c.flag;
        player->gasmask = c.gasmask;
        player->flashlight = c.flashlight;
        EXPECT_EQ(player->getspecialbyte(), c.byte);
    }
}

TEST_F(PlayerWeapons, TheClipOfTheHeldWeapon) {
    itemammo[35] = 30;
    itemammo[88] = -1; // unlimited
    Titem awp;
    awp.typ = 35;
    Titem portal;
    portal.typ = 88;
    Titem odd;
    odd.typ = 250; // outside the table: read as a plain clip

    EXPECT_EQ(player->getammo(), 0);
    player->decammo(); // nothing held: nothing happens
    struct Case {
        const char* what;
        Titem* held;
        int ammoin;
        int ammo, after;
    } cases[] = {
        {"clip of 5", &awp, 5, 5, 4},
        {"last round", &awp, 1, 1, 0},
        {"empty", &awp, 0, 0, 0},
        {"unlimited, empty", &portal, 0, 1, 0},
        {"unlimited, full", &portal, 3, 1, 2},
        {"odd type", &odd, 2, 2, 1},
        {"below 0 stays", &awp, -2, -2, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player->weapon = c.held;
        c.held->ammoin = c.ammoin;
        EXPECT_EQ(player->getammo(), c.ammo);
        EXPECT_EQ(player->decammo(), 0);
        EXPECT_EQ(c.held->ammoin, c.after);
    }
    player->weapon = nullptr;
}

TEST_F(PlayerWeapons, ThePreviousWeaponIsNotedOnlyForAnotherRealType) {
    Titem knife;
    knife.typ = 50;
    Titem none;
    none.typ = 0;
    struct Case {
        const char* what;
        Titem* held;
        int type;
        int prev;
    } cases[] = {
        {"nothing held", nullptr, 30, 7},
        {"same type", &knife, 50, 7},
        {"held type 0", &none, 30, 7},
        {"another type", &knife, 30, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player->prevwpn = 7;
        player->weapon = c.held;
        EXPECT_EQ(player->setprevweapon(c.type), 0);
        EXPECT_EQ(player->prevwpn, c.prev);
    }
    player->weapon = nullptr;
}

} // namespace
} // namespace fw
