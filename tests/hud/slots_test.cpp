// Weapon slots: the slot keys opening, stepping and wrapping the selection,
// the fast switch, slot 0, the walk of invprev and invnext across the slots,
// the number going to an open window instead, lastinv, and the console
// commands that reach them.
#include "hud/slots.h"

#include "base/framestate.h"
#include "base/state.h"
#include "core/command.h"
#include "core/settings.h"
#include "gui/gui.h"
#include "hud/gamemenu.h"
#include "rules/weaponfixture.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace fw::testing {
namespace {

class Slots : public WeaponFixture {
  protected:
    void SetUp() override {
        WeaponFixture::SetUp();
        gamestate = gs_game;
    }
    // The local player, alive in team 1, holding the AK-47 and carrying what
    // `more` lists.
    Tpl& me(std::vector<int> more = {}) {
        Tpl& p = armed(1, 1, 30, 30, 90);
        for (int typ : more) carries(1, typ);
        localplayer = &p;
        localalive = 1;
        return p;
    }
    static std::pair<int, int> selection() { return {slotsel, slotitem}; }
    static int heldtype() { return localplayer->weapon != nullptr ? localplayer->weapon->typ : 0; }
};

TEST_F(Slots, ASlotKeyOpensStepsAndWrapsItsEntries) {
    me({32}); // two primaries: the AK-47, then the M4A1
    EXPECT_EQ(selectslot(1, 0), 0);
    EXPECT_EQ(selection(), std::make_pair(1, 0));
    selectslot(1, 0);
    EXPECT_EQ(selection(), std::make_pair(1, 1));
    EXPECT_EQ(getslotitem()->typ, 32);
    selectslot(1, 0);
    EXPECT_EQ(selection(), std::make_pair(1, 0));
    EXPECT_EQ(getslotitem()->typ, 30);
    // Another slot starts at its first entry.
    selectslot(3, 0);
    EXPECT_EQ(selection(), std::make_pair(3, 0));
    EXPECT_EQ(getslotitem(), nullptr); // no melee weapon carried
    EXPECT_EQ(heldtype(), 30);
}

TEST_F(Slots, EntriesFollowTheSubSlotsThenTheItemOrder) {
    me({53, 51, 52, 2, 1});
    std::vector<int> grenades, pistols;
    for (const Titem* it : slotentries(4)) grenades.push_back(it->typ);
    for (const Titem* it : slotentries(2)) pistols.push_back(it->typ);
    EXPECT_EQ(grenades, (std::vector<int>{51, 52, 53}));
    EXPECT_EQ(pistols, (std::vector<int>{2, 1}));
    localplayer = nullptr;
    EXPECT_TRUE(slotentries(4).empty());
}

TEST_F(Slots, FastSwitchTakesTheOnlyItemOfASlotAtOnce) {
    struct Case {
        const char* what;
        int fastswitch, fast;
        std::vector<int> carried;
        int slot;
        int result, held;
        std::pair<int, int> after;
    };
    const Case cases[] = {
        {"one grenade type with fast switch on", 1, 0, {51}, 4, 1, 51, {0, 0}},
        {"two grenade types open the panel", 1, 0, {51, 52}, 4, 0, 30, {4, 0}},
        {"the fast call of lastinv", 0, 1, {51}, 4, 1, 51, {0, 0}},
        {"fast switch off opens the panel", 0, 0, {51}, 4, 0, 30, {4, 0}},
        {"an empty slot opens the panel on nothing", 1, 0, {}, 4, 0, 30, {4, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        me(c.carried);
        slotsel = slotitem = 0;
        cfg::hud_fastswitch = uint8_t(c.fastswitch);
        EXPECT_EQ(selectslot(c.slot, c.fast), c.result);
        EXPECT_EQ(heldtype(), c.held);
        EXPECT_EQ(selection(), c.after);
    }
}

TEST_F(Slots, SlotZeroAndNumbersOutsideTheSlotsCloseThePanel) {
    me({32});
    for (int slot : {0, 10, -3, 12}) {
        SCOPED_TRACE(slot);
        slotsel = 1;
        slotitem = 1;
        selectslot(slot, 0);
        EXPECT_EQ(selection(), std::make_pair(0, 0));
        // Closed, it stays closed.
        selectslot(slot, 0);
        EXPECT_EQ(selection(), std::make_pair(0, 0));
    }
}

TEST_F(Slots, NothingHappensForADeadOrMissingPlayer) {
    me({32});
    localalive = 0;
    EXPECT_EQ(selectslot(1, 0), 0);
    EXPECT_EQ(selection(), std::make_pair(0, 0));
    localplayer = nullptr;
    localalive = 1;
    EXPECT_EQ(selectslot(1, 1), 0);
    EXPECT_EQ(cycleweapon(1), 0);
    EXPECT_EQ(selection(), std::make_pair(0, 0));
}

TEST_F(Slots, InvnextAndInvprevWalkTheCarriedItemsAcrossTheSlots) {
    me({1, 2, 50}); // slot 1 AK-47; slot 2 USP, Glock; slot 3 Knife
    using sel = std::pair<int, int>;
    // From the held AK-47 forward, past the empty slots 4 to 9 and 0, back to it.
    const std::vector<sel> forward = {{2, 0}, {2, 1}, {3, 0}, {1, 0}, {2, 0}};
    for (const sel& want : forward) {
        cycleweapon(1);
        EXPECT_EQ(selection(), want);
    }
    const std::vector<sel> back = {{1, 0}, {3, 0}, {2, 1}, {2, 0}, {1, 0}};
    for (const sel& want : back) {
        cycleweapon(-1);
        EXPECT_EQ(selection(), want);
    }
    // The panel shows the held item's place when it opens.
    slotsel = 0;
    localplayer->setweapon(2, 0);
    cycleweapon(-1);
    EXPECT_EQ(selection(), std::make_pair(2, 0));
    EXPECT_EQ(getslotitem()->typ, 1);
}

TEST_F(Slots, InvnextWithNothingCarriedStopsAfterItsSteps) {
    Tpl& p = me();
    Titem::freeatplayer(p.id, 30);
    ASSERT_EQ(p.weapon, nullptr);
    cycleweapon(1);
    // 101 steps through the ten slots end on slot 1, before its first entry.
    EXPECT_EQ(selection(), std::make_pair(1, -1));
    EXPECT_EQ(getslotitem(), nullptr);
    // Back from there the steps end on slot 0: the panel closes.
    cycleweapon(-1);
    EXPECT_EQ(selection(), std::make_pair(0, 0));
}

TEST_F(Slots, WithAWindowOpenTheNumberGoesToTheMenu) {
    me({32, 1, 51});
    struct Case {
        int slot, key;
    };
    for (const Case c : {Case{3, 3}, Case{0, 0}, Case{10, 0}, Case{-1, 0}}) {
        SCOPED_TRACE(c.slot);
        menuopen = 1;
        debugkey = -1;
        EXPECT_EQ(selectslot(c.slot, 1), 0);
        EXPECT_EQ(debugkey, c.key);
        EXPECT_EQ(selection(), std::make_pair(0, 0));
        EXPECT_EQ(heldtype(), 30);
    }
}

TEST_F(Slots, TheCommandsActInAGameOnly) {
    me({32});
    gamestate = gs_menu;
    parsecmd("slot1; invnext; menuselect 1");
    EXPECT_EQ(selection(), std::make_pair(0, 0));
    gamestate = gs_game;
    parsecmd("slot1; slot1");
    EXPECT_EQ(selection(), std::make_pair(1, 1));
    parsecmd("slot0");
    EXPECT_EQ(selection(), std::make_pair(0, 0));
    parsecmd("invnext");
    EXPECT_EQ(selection(), std::make_pair(1, 1));
    // Back from the held AK-47 wraps round to the M4A1.
    parsecmd("slot10; invprev");
    EXPECT_EQ(selection(), std::make_pair(1, 1));
    // menuselect clamps its number to 0..10: 12 is slot 0 and closes the panel.
    parsecmd("menuselect 12");
    EXPECT_EQ(selection(), std::make_pair(0, 0));
    parsecmd("menuselect 1");
    EXPECT_EQ(selection(), std::make_pair(1, 0));
    menuopen = 1;
    parsecmd("menuselect 7");
    EXPECT_EQ(debugkey, 7);
}

TEST_F(Slots, LastinvGoesBackThenToTheMeleeWeaponThenToTheSlots) {
    struct Case {
        const char* what;
        int team;
        std::vector<int> carried;
        int prev, hold;
        int held;
        std::pair<int, int> after;
    };
    const Case cases[] = {
        {"back to the previous weapon", 1, {1, 50}, 1, 30, 1, {0, 0}},
        {"a previous weapon no longer carried: nothing", 1, {50}, 1, 30, 30, {0, 0}},
        {"no previous weapon: the side's melee weapon", 1, {1, 50}, 0, 30, 50, {0, 0}},
        {"the same for team 2", 2, {1, 50}, 0, 30, 50, {0, 0}},
        {"knife in hand, one primary: the primary", 1, {1, 50}, 0, 50, 30, {0, 0}},
        {"knife in hand, two primaries: on to one secondary", 1, {32, 1, 50}, 0, 50, 1, {0, 0}},
        {"knife in hand, two of each: the secondaries' panel", 1, {32, 1, 2, 50}, 0, 50, 50, {2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        gamestate = gs_game;
        Tpl& p = me(c.carried);
        p.team = c.team;
        p.setweapon(c.hold, 0);
        p.prevwpn = c.prev;
        slotsel = slotitem = 0;
        parsecmd("lastinv");
        EXPECT_EQ(heldtype(), c.held);
        EXPECT_EQ(selection(), c.after);
    }
}

} // namespace
} // namespace fw::testing
