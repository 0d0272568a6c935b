// What the player record says about its weapons: the weapon held before a
// switch, the held weapon's clip, and the equipment flags byte.
#include "app/reset.h"
#include "base/gamemodes.h"
#include "core/svsettings.h"
#include "game/items.h"
#include "game/player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fw {
namespace {

// Checks how a player record picks, makes, spends and drops its weapons, and how its equipment
// travels as a byte of flags. Carried items live in the global itemlist and belong to a player
// through their player field; the record's weapon merely points at the one in hand. The fixture
// resets the process, fills the item and game mode tables and then adds player 1. Tests that need
// a clean list for each row reset again, refill the tables they use and fetch a new player pointer
// before going on.
class PlayerWeapons : public ::testing::Test {
  protected:
    void SetUp() override {
        resetprocess();
        // This must follow the reset and come before any weapon is made, because setweapon()
        // refuses to make a type that has no row in the item table.
        defineitems();
        initgamemodes();
        player = Tpl::add(1);
        ASSERT_NE(player, nullptr);
    }
    void TearDown() override { resetprocess(); }

    // The types the player carries, in list order.
    std::vector<int> carriedtypes(int id = 1) {
        std::vector<int> types;
        itemlist.each([&](Titem& it) {
            if (it.player == id) types.push_back(it.typ);
        });
        return types;
    }
    int heldtype() const { return player->weapon != nullptr ? player->weapon->typ : 0; }

    Tpl* player = nullptr;
};

TEST_F(PlayerWeapons, SetweaponHoldsACarriedTypeOrMakesOneWithARow) {
    struct Case {
        const char* what;
        std::vector<int> carried; // given in this order, with the AWP zoomed
        int held;                 // held before, 0 nothing
        int type, create;
        // An awpmode of -1 leaves the zoom unchecked, for rows without that rifle. prev stays 0,
        // as in a fresh record, if nothing was held or the held type did not change.
        int result, nowheld, prev, awpmode;
        std::vector<int> after;
    } cases[] = {
        {"carried type", {1, 30}, 1, 30, 0, 1, 30, 1, -1, {1, 30}},
        {"held type again keeps the zoom", {35}, 35, 35, 0, 1, 35, 0, 2, {35}},
        {"a scoped rifle from a pistol zooms out", {1, 35}, 1, 35, 0, 1, 35, 1, 0, {1, 35}},
        {"a scoped rifle from nothing zooms out", {35}, 0, 35, 0, 1, 35, 0, 0, {35}},
        {"missing without create", {1}, 1, 30, 0, 0, 1, 0, -1, {1}},
        {"missing with create 2", {1}, 1, 30, 2, 0, 1, 0, -1, {1}},
        {"missing with create", {1}, 1, 30, 1, 1, 30, 1, -1, {1, 30}},
        {"an empty row is never made", {1}, 1, 7, 1, 0, 1, 0, -1, {1}},
        {"type 0", {}, 0, 0, 1, 0, 0, 0, -1, {}},
        {"type 100", {}, 0, 100, 1, 0, 0, 0, -1, {}},
        {"a huge type", {}, 0, 1 << 30, 1, 0, 0, 0, -1, {}},
        {"a negative type", {}, 0, -3, 1, 0, 0, 0, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetprocess();
        defineitems();
        player = Tpl::add(1);
        for (int t : c.carried) Titem::give(1, t, -1, -1)->mode = t == 35 ? 2 : 0;
        // Put in hand directly rather than through setweapon(), so that prevwpn and the zoom are
        // still untouched when the call under test runs.
        if (c.held != 0) player->weapon = player->getweapon(c.held);
        // Only a create of exactly 1 makes a missing item, and only for a type with a row: 30 is
        // made, 7 is not. A refused call returns 0 and leaves the hand, prevwpn and the carried
        // items as they were.
        EXPECT_EQ(player->setweapon(c.type, c.create), c.result);
        EXPECT_EQ(heldtype(), c.nowheld);
        EXPECT_EQ(player->prevwpn, c.prev);
        if (c.awpmode >= 0) {
            EXPECT_EQ(player->getweapon(35)->mode, c.awpmode);
        }
        EXPECT_EQ(carriedtypes(), c.after);
        if (player->weapon != nullptr) {
            EXPECT_EQ(player->weapon->player, 1);
        }
    }
}

TEST_F(PlayerWeapons, GetweaponAndGiveweaponReachOnlyThePlayersOwnItems) {
    Tpl* other = Tpl::add(1);
    Titem::give(other->id, 30, -1, -1);
    Titem::add(5, 30, 2, 2); // lying on the map
    // Type 30 exists twice by now, once with the other player and once on the map, and neither may
    // be taken for this player's own.
    EXPECT_EQ(player->getweapon(30), nullptr);
    Titem* made = player->giveweapon(30);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->id, 0);
    EXPECT_EQ(made->player, 1);
    EXPECT_EQ(made->ammo, 0);
    EXPECT_EQ(player->getweapon(30), made);
    EXPECT_EQ(player->giveweapon(30), made); // never a second one
    // A type without a row is still carried; one outside the table never.
    EXPECT_NE(player->giveweapon(7), nullptr);
    EXPECT_EQ(player->giveweapon(0), nullptr);
    EXPECT_EQ(player->giveweapon(100), nullptr);
    EXPECT_EQ(player->giveweapon(-1), nullptr);
    EXPECT_EQ(carriedtypes(), (std::vector<int>{30, 7}));
    // Giving only adds to what is carried; unlike setweapon(), it puts nothing in the hand.
    EXPECT_EQ(player->weapon, nullptr);
}

TEST_F(PlayerWeapons, BestweaponPrefersTheLastPrimaryThenSecondaryThenTheSidesMelee) {
    // Rounds in ammoin alone are enough: {30, 0, 5} wins although its ammo is 0. {30, 0, 0} is
    // passed over, but the same empty item is chosen once infammo is 1.
    struct Item {
        int typ, ammo, ammoin;
    };
    // The zombie rows read gmmelee1[4] and gmmelee2[4] while the list is being built, so they rely
    // on the fixture having run initgamemodes(). The loop runs it again after each reset for
    // bestweapon() itself.
    struct Case {
        const char* what;
        std::vector<Item> items;
        int team, gamemode, infammo;
        int held;
        std::vector<int> after;
    } cases[] = {
        {"primary over secondary", {{1, 10, 0}, {30, 0, 5}}, 1, 0, 0, 30, {1, 30}},
        {"the later primary wins", {{30, 1, 0}, {32, 0, 1}}, 2, 0, 0, 32, {30, 32}},
        {"an empty primary is skipped", {{30, 0, 0}, {1, 0, 3}}, 1, 0, 0, 1, {30, 1}},
        {"nothing with ammunition: the knife is made", {{30, 0, 0}, {1, 0, 0}}, 1, 0, 0, 50, {30, 1, 50}},
        {"a carried knife is taken", {{50, 0, 0}}, 2, 0, 0, 50, {50}},
        {"infinite ammunition counts empty ones", {{1, 0, 0}, {30, 0, 0}}, 1, 0, 1, 30, {1, 30}},
        {"grenades are no weapon to fall back on", {{51, 0, 1}}, 1, 0, 0, 50, {51, 50}},
        {"zombies: team 1's melee of the mode", {}, 1, 4, 0, gmmelee1[4], {gmmelee1[4]}},
        {"zombies: the survivors' melee", {}, 2, 4, 0, gmmelee2[4], {gmmelee2[4]}},
        {"a mode outside the table is the standard one", {}, 1, 9, 0, 50, {50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetprocess();
        defineitems();
        initgamemodes();
        player = Tpl::add(1);
        player->team = c.team;
        cfg::sv_gamemode[1] = uint8_t(c.gamemode);
        cfg::mp_infammo[1] = uint8_t(c.infammo);
        for (const Item& i : c.items) Titem::give(1, i.typ, i.ammo, i.ammoin);
        // The result is 0 whatever was chosen; the choice shows in the hand and in the list, where
        // a melee weapon that had to be made comes last.
        EXPECT_EQ(player->bestweapon(), 0);
        EXPECT_EQ(heldtype(), c.held);
        EXPECT_EQ(carriedtypes(), c.after);
    }
}

TEST_F(PlayerWeapons, FreeweaponsTakesEveryCarriedItemAndNothingElse) {
    Tpl* other = Tpl::add(1);
    player->setweapon(30, 1);
    player->giveweapon(51);
    Titem::give(other->id, 30, -1, -1);
    Titem::add(5, 30, 1, 1);
    other->weapon = other->getweapon(30);
    EXPECT_EQ(player->freeweapons(), 0);
    // The held item was among those taken, so the pointer must be cleared with it or it would
    // refer to an item no longer in the list.
    EXPECT_EQ(player->weapon, nullptr);
    EXPECT_TRUE(carriedtypes().empty());
    EXPECT_EQ(carriedtypes(other->id), std::vector<int>{30});
    EXPECT_NE(other->weapon, nullptr);
    EXPECT_NE(Titem::get(5), nullptr);
}

TEST_F(PlayerWeapons, AReceivedFlagsByteSetsTheEquipmentByTeam) {
    struct Case {
        const char* what;
        int team, before, flags;
        int bomb, defuse, nv, newteam, armor, flag, gasmask, flashlight;
        bool bombitem;
    } cases[] = {
        {"nothing clears the last three", 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, false},
        {"bit 1 in team 1 gives the bomb", 1, 0, 1, 1, 0, 0, 1, 0, 0, 0, 0, true},
        {"bit 1 in team 2 gives a kit", 2, 0, 1, 0, 1, 0, 2, 0, 0, 0, 0, false},
        {"bit 1 for a spectator gives nothing", 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, false},
        {"bit 1 for the VIP gives nothing", 3, 0, 1, 0, 0, 0, 3, 0, 0, 0, 0, false},
        {"night vision only ever sets", 1, 1, 2, 0, 0, 1, 1, 0, 0, 0, 0, false},
        {"without bit 2 night vision stays", 1, 1, 8, 1, 1, 1, 1, 0, 1, 0, 0, false},
        {"the VIP bit", 2, 0, 4, 0, 0, 0, 3, 200, 0, 0, 0, false},
        {"flag, gas mask, flashlight", 2, 0, 56, 0, 0, 0, 2, 0, 1, 1, 1, false},
        {"bits above 63 mean nothing", 2, 0, 64 + 128, 0, 0, 0, 2, 0, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetprocess();
        defineitems();
        player = Tpl::add(1);
        player->team = c.team;
        // "before" 1: the player had every piece of equipment.
        player->bomb = player->defuse = player->nv = player->flag = player->gasmask = player->flashlight = c.before;
        EXPECT_EQ(player->setspecialbyte(c.flags), 0);
        // The byte can set these three but not take them away, so a player who had them keeps them
        // whatever the row says. The columns bomb, defuse and nv therefore matter only where
        // before is 0.
        EXPECT_EQ(player->bomb, c.before == 1 ? 1 : c.bomb);
        EXPECT_EQ(player->defuse, c.before == 1 ? 1 : c.defuse);
        EXPECT_EQ(player->nv, c.before == 1 ? 1 : c.nv);
        EXPECT_EQ(player->team, c.newteam);
        EXPECT_EQ(player->armor, c.armor);
        // These three follow their bits both ways. With before 1 and a byte of 8 the flag stays
        // while gas mask and flashlight go; 56 is 8 + 16 + 32 and sets them all.
        EXPECT_EQ(player->flag, c.flag);
        EXPECT_EQ(player->gasmask, c.gasmask);
        EXPECT_EQ(player->flashlight, c.flashlight);
        // Type 55 is the item that comes with the bomb bit in team 1. Rows with before 1 set only
        // the bomb field, so they have the bomb without the item.
        EXPECT_EQ(player->getweapon(55) != nullptr, c.bombitem);
    }
}

TEST_F(PlayerWeapons, TheFlagsByteHasOneBitPerPieceOfEquipment) {
    struct Case {
        const char* what;
        int bomb, defuse, nv, team, flag, gasmask, flashlight;
        // Bomb and kit share bit 1, so having both still gives 1, and everything together is 1 + 2
        // + 4 + 8 + 16 + 32 = 63. Night vision counts from 1 upwards, but the flag only at exactly
        // 1: a value of 2 gives no bit.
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
    // No reset is needed between rows, since each one overwrites all seven fields that go into the
    // byte.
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
        // ammo is what getammo() reports, after is what decammo() leaves in the clip. The
        // unlimited type reports 1 whatever it holds, yet a round is still taken from it: 3
        // becomes 2. At 0 or below nothing is taken.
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
    // The held items are locals of this test, so the record must let go of them before they
    // disappear and the fixture's reset runs.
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
        // A starting value that is neither 0 nor the knife's 50 makes an untouched field
        // recognisable. In the last row the held type 50 is noted, not the 30 passed in.
        player->prevwpn = 7;
        player->weapon = c.held;
        EXPECT_EQ(player->setprevweapon(c.type), 0);
        EXPECT_EQ(player->prevwpn, c.prev);
    }
    // The pointer must not outlive the local items it was set to.
    player->weapon = nullptr;
}

} // namespace
} // namespace fw
