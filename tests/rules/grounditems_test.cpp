// Items on the ground: what spawning makes, which pick-ups and drops the host
// allows and what they change, the messages they send byte for byte, the
// hooks around them, the item spawner, a client's side of each, and hostile
// values from a client's drop request.
#include "app/reset.h"
#include "base/state.h"
#include "core/conlog.h"
#include "core/lang.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/items.h"
#include "game/itemtable.h"
#include "game/player.h"
#include "net/udpcon.h"
#include "rules/grounditems.h"
#include "support/calllog.h"
#include "support/hookscript.h"
#include "support/hudqueues.h"
#include "support/objectfixture.h"
#include "world/entities.h"
#include "world/map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace fw {
namespace {

using lines = std::vector<std::string>;
using testing::takecalls;

// Each test starts on a fresh world and ends in resetprocess(), because tests overwrite globals
// such as hosting, localplayer and the cfg values without putting them back. Googletest runs
// SetUp() once per test, not once per table row, so the tests that loop over cases with their own
// state call resetprocess() and SetUp() themselves; without that pair an item, a setting or a
// player from one row would leak into the next.
class CombatItems : public ::testing::Test {
  protected:
    void SetUp() override {
        // The cases below rely on the size of this map: tile 9 is still accepted on it, while 10
        // and -1 are refused.
        testing::objectmap(9, 9, 0, 3);
        defineitems();
        initentitytypes();
        // In these texts $1 stands for the player's name. The flag drop test expects number 705 to
        // come out as "P1 dropped the Blue Flag".
        langtexts[704] = "$1 dropped the Red Flag";
        langtexts[705] = "$1 dropped the Blue Flag";
        langtexts[706] = "You have the bomb";
        langtexts[709] = "Bring it home";
        // Many tests compare the whole result of takecalls(), so whatever the setup itself logged
        // or queued has to go first, from the call log and from the HUD queues alike.
        calllog::lines.clear();
        testing::clearhudqueues();
    }
    void TearDown() override { resetprocess(); }

    // A living player of the team in the middle of tile (3, 4), with 800 money.
    static Tpl& player(int id, int team) {
        // With tiles of 32 pixels this gives the pixel position (112, 144). Ground items appear on
        // the tile the player stands on, so the expected drops lie at (3, 4).
        Tpl& p = testing::playerat(id, team, 3 * 32 + 16, 4 * 32 + 16);
        p.name = "P" + std::to_string(id);
        // The Medikit case depends on this limit: a player at full health must leave the kit on
        // the ground.
        p.maxhealth = 100;
        p.money = 800;
        return p;
    }
    // A ground item the host spawned on the tile; its id.
    static int lying(int type, int tx = 3, int ty = 4) {
        // The id must be read before spawning, because spawnitem() returns 0 on the host even when
        // it succeeds. If the spawn is refused, nothing has this id afterwards and the helper
        // returns 0, which callers can assert on.
        const int id = Titem::getnextfreeid();
        spawnitem(type, tx, ty, -1, 0);
        // Removes the spawn message, so that a test sees only what its own pick-up or drop causes.
        calllog::lines.clear();
        testing::clearhudqueues();
        return Titem::get(id) != nullptr ? id : 0;
    }
    // The items of that type lying on the tile.
    static int countat(int tx, int ty, int type) {
        int n = 0;
        // Entries with id 0 do not lie on the ground, so they are left out of the count even if
        // their type and tile match.
        itemlist.each(
            [&](Titem& it) { n += it.id >= 1 && it.x == tx && it.y == ty && it.typ == type ? 1 : 0; });
        return n;
    }
    // Puts an entity on the tile and marks the tile in mapentity. The ints are copied in order
    // from index 0: {30, 2, 5} sets ints[0] to 30, ints[1] to 2 and ints[2] to 5. State 1 means
    // "switched off" for a spawner and "flag away" for a flag base in the tests below.
    static Te& ent(int typ, int x, int y, std::vector<int> ints, int state = 0) {
        Te& e = Te::add();
        e.typ = typ;
        e.x = x;
        e.y = y;
        e.state = state;
        for (size_t i = 0; i < ints.size(); ++i) e.ints[i] = ints[i];
        mapentity.set(x, y, 1);
        return e;
    }
    // Keeps network messages of any kind, since sendtojoined, sendtoserver and sendtoplayer share
    // the prefix, and leaves out hook calls and HUD texts. Tests use it when those other lines are
    // not their concern.
    static lines sends(const lines& calls) {
        lines out;
        for (const std::string& c : calls)
            if (c.rfind("sendto", 0) == 0) out.push_back(c);
        return out;
    }
    static int items() { return int(itemlist.size()); }
};

// --- spawning ---

TEST_F(CombatItems, SpawningGivesTheTypesAmmunitionAndTellsTheJoinedPlayers) {
    struct spawncase {
        int type, ammoin, ammo;
        const char* message;
    };
    // The message holds the type in one byte, then the item id, tile x and tile y in two bytes
    // each, low byte first. For the weapon, 1E is type 30, 01 00 is id 1, 03 00 is x 3 and 04 00
    // is y 4. The final 1 is not part of the payload, as the eight bytes checked in the next test
    // show.
    const spawncase cases[] = {
        {30, 30, 90, "sendtojoined 21 1E 01 00 03 00 04 00 1"}, // a weapon: its clip and spare rounds
        {52, 1, 0, "sendtojoined 21 34 01 00 03 00 04 00 1"},   // a grenade lies one at a time
        {89, 1, 0, "sendtojoined 21 59 01 00 03 00 04 00 1"},   // so does a satchel charge
        {55, 0, 0, "sendtojoined 21 37 01 00 03 00 04 00 1"},   // the bomb keeps its own values
    };
    for (const spawncase& c : cases) {
        SCOPED_TRACE(c.type);
        // Frees the previous case's item so that the next one gets id 1 again. Both the lookup
        // below and the id bytes in the expected message depend on it.
        Titem::freeall();
        EXPECT_EQ(spawnitem(c.type, 3, 4, -1, 1), 0);
        const Titem* it = Titem::get(1);
        ASSERT_NE(it, nullptr);
        EXPECT_EQ(it->typ, c.type);
        EXPECT_EQ(it->ammoin, c.ammoin);
        EXPECT_EQ(it->ammo, c.ammo);
        EXPECT_EQ(it->dropped, 1);
        // The rotation has no fixed value to compare with, so only its range is checked.
        EXPECT_GE(it->rot, 0);
        EXPECT_LE(it->rot, 360);
        EXPECT_EQ(takecalls(), lines{c.message});
    }
}

TEST_F(CombatItems, SpawnedItemsReachAJoinedPlayersConnection) {
    Tpl& peer = player(2, 1);
    peer.con = Tudp_con::Create(0x7F000001, 40002);
    peer.net_mode = 1;
    spawnitem(64, 9, 0, -1, 0);
    ASSERT_NE(peer.con->lp, nullptr);
    // The length 8 is given because the payload contains zero bytes; built from the bare literal,
    // the string would end after its third byte. Here 0x40 is type 64, and tile (9, 0) shows that
    // the last column and the first row count as on the map.
    EXPECT_EQ(peer.con->lp->d, std::string("\x21\x40\x01\x00\x09\x00\x00\x00", 8));
    EXPECT_EQ(peer.con->lp->id % 2, 0); // reliable
    EXPECT_EQ(Titem::get(1)->dropped, 0);
}

TEST_F(CombatItems, SpawningRefusesTypesOutsideTheTableAndTilesOffTheMap) {
    // Each row breaks exactly one value: the type just below and above the table, then a tile just
    // off each edge. The last row, 1 << 30, would overflow a 32-bit int if it were multiplied by
    // the tile size before being checked.
    const int cases[][3] = {{-1, 3, 4},  {100, 3, 4}, {255, 3, 4}, {30, -1, 4},
                            {30, 3, -1}, {30, 10, 4}, {30, 3, 10}, {30, 1 << 30, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c[0]) + " at " + std::to_string(c[1]) + "," + std::to_string(c[2]));
        EXPECT_EQ(spawnitem(c[0], c[1], c[2], -1, 0), 0);
        EXPECT_EQ(items(), 0);
        EXPECT_EQ(takecalls(), lines{});
    }
    // The id travels in two bytes, so 70000 is more than a message can carry; 0 and negative ids
    // name no ground item.
    for (const int hostile : {0, -5, 70000}) { // a client takes the server's id or nothing
        hosting = 0;
        spawnitem(30, 3, 4, hostile, 0);
        EXPECT_EQ(items(), 0);
    }
}

TEST_F(CombatItems, AClientMakesTheItemTheServerNamed) {
    hosting = 0;
    // The call asks for a fading item with its last argument 1, yet the client's copy must end
    // with dropped at 0. The ammunition still comes from the item table, as on the host.
    spawnitem(31, 2, 5, 77, 1);
    const Titem* it = Titem::get(77);
    ASSERT_NE(it, nullptr);
    EXPECT_EQ(it->ammoin, 30);
    EXPECT_EQ(it->ammo, 90);
    EXPECT_EQ(it->dropped, 0); // only the host's items fade
    EXPECT_EQ(takecalls(), lines{});
}

// --- picking up ---

struct pickcase {
    const char* name;
    int team;
    // Runs before the item is spawned, so it can give the player weapons, armour or money, or
    // switch the game mode, without touching the item he is about to take.
    std::function<void(Tpl&)> setup;
    int type;
    bool taken;
    std::function<void(Tpl&)> check;
    // Changes the item after it was spawned and before it is taken. Only the zoomed SG552 and the
    // silenced M4A1 use it; for the other rows the function stays empty and is skipped.
    std::function<void(Titem&)> lies = {};
};

TEST_F(CombatItems, PickUpsFollowTheRulesOfEachSlot) {
    const auto none = [](Tpl&) {};
    // For refused pick-ups there is nothing more to check: the loop itself verifies that the item
    // still lies there and that no pick-up was announced.
    const auto same = [](const Tpl&) {};
    const pickcase cases[] = {
        {"an HE grenade", 1, none, 51, true,
         [](const Tpl&) { EXPECT_EQ(Titem::counttypeammoinatplayer(1, 51), 1); }},
        {"a second HE grenade", 1, [](Tpl&) { Titem::give(1, 51, 0, 1); }, 51, false, same},
        {"a second Flashbang", 1, [](Tpl&) { Titem::give(1, 52, 0, 1); }, 52, true,
         [](const Tpl&) { EXPECT_EQ(Titem::counttypeammoinatplayer(1, 52), 2); }},
        {"a third Flashbang", 1, [](Tpl&) { Titem::give(1, 52, 0, 2); }, 52, false, same},
        {"a fourth Satchel Charge", 1, [](Tpl&) { Titem::give(1, 89, 0, 3); }, 89, true,
         [](const Tpl&) { EXPECT_EQ(Titem::counttypeammoinatplayer(1, 89), 4); }},
        {"a sixth Satchel Charge", 1, [](Tpl&) { Titem::give(1, 89, 0, 5); }, 89, false, same},
        {"Kevlar at 65 armour", 1, [](Tpl& p) { p.armor = 65; }, 57, false, same},
        {"Kevlar below 65", 1, [](Tpl& p) { p.armor = 30; }, 57, true,
         [](const Tpl& p) { EXPECT_EQ(p.armor, 65); }},
        {"Kevlar+Helm over Kevlar", 1, [](Tpl& p) { p.armor = 65; }, 58, true,
         [](const Tpl& p) { EXPECT_EQ(p.armor, 100); }},
        {"Kevlar+Helm at 100", 1, [](Tpl& p) { p.armor = 100; }, 58, false, same},
        {"a special armour over another", 1, [](Tpl& p) { p.armor = 203; }, 84, true,
         [](const Tpl& p) {
             // Special armour is stored as the item type plus 122: type 84 gives 206, and the 203
             // he wore goes back to the ground as type 81.
             EXPECT_EQ(p.armor, 206);
             EXPECT_EQ(countat(3, 4, 81), 1); // the old one lies where he stands
         }},
        {"the special armour he wears", 1, [](Tpl& p) { p.armor = 206; }, 84, false, same},
        {"Night Vision he has", 1, [](Tpl& p) { p.nv = 1; }, 59, false, same},
        {"a Defuse Kit on team 1", 1, none, 56, false, same},
        {"a Defuse Kit on team 2", 2, none, 56, true, [](const Tpl& p) { EXPECT_EQ(p.defuse, 1); }},
        {"a Medikit at full health", 1, none, 64, false, same},
        {"a Bandage at 50", 1, [](Tpl& p) { p.health = 50; }, 65, true,
         [](const Tpl& p) { EXPECT_EQ(p.health, 70); }},
        {"Gold at 15500", 1, [](Tpl& p) { p.money = 15500; }, 68, true,
         [](const Tpl& p) { EXPECT_EQ(p.money, 16000); }},
        {"Coins at 16000", 1, [](Tpl& p) { p.money = 16000; }, 66, false, same},
        {"Primary Ammo with a full weapon", 1, [](Tpl&) { Titem::give(1, 30, -1, -1); }, 61, false, same},
        {"Primary Ammo with rounds spent", 1, [](Tpl&) { Titem::give(1, 30, 10, 30); }, 61, true,
         [](Tpl& p) { EXPECT_EQ(p.getweapon(30)->ammo, 90); }},
        {"a primary weapon", 1, none, 30, true,
         [](Tpl& p) {
             // An ASSERT inside a lambda leaves only the lambda, not the test. It is enough here,
             // as it keeps the following lines from using a null pointer.
             const Titem* ak = p.getweapon(30);
             ASSERT_NE(ak, nullptr);
             EXPECT_EQ(ak->ammoin, 30);
             EXPECT_EQ(ak->ammo, 90);
         }},
        {"a second primary weapon", 1, [](Tpl&) { Titem::give(1, 32, -1, -1); }, 30, false, same},
        {"a melee weapon of a type he holds", 1, [](Tpl&) { Titem::give(1, 69, -1, -1); }, 69, false, same},
        {"the Bomb on team 2", 2, none, 55, false, same},
        {"the Bomb on team 1", 1, none, 55, true, [](const Tpl& p) { EXPECT_EQ(p.bomb, 1); }},
        {"an AK-47 by the VIP", 3, none, 30, false, same},
        {"a USP by the VIP", 3, none, 1, true,
         [](const Tpl&) { EXPECT_EQ(Titem::counttypeatplayer(1, 1), 1); }},
        {"an AK-47 by a zombie", 1,
         [](Tpl&) {
             // In mode 4 team 1 are the zombies. They are refused the AK-47 but may take the Gut
             // Bomb two rows further down.
             cfg::sv_gamemode = {4, 4};
         },
         30, false, same},
        {"a Gut Bomb by a zombie", 1,
         [](Tpl&) {
             cfg::sv_gamemode = {4, 4};
         },
         86, true, [](const Tpl&) { EXPECT_EQ(Titem::counttypeatplayer(1, 86), 1); }},
        {"an SG552 lying zoomed", 1, none, 31, true, [](Tpl& p) { EXPECT_EQ(p.getweapon(31)->mode, 0); },
         [](Titem& it) { it.mode = 2; }},
        {"an M4A1 with its silencer on", 1, none, 32, true,
         [](Tpl& p) { EXPECT_EQ(p.getweapon(32)->mode, 1); }, [](Titem& it) { it.mode = 1; }},
        {"the enemy's Red Flag", 2, none, 70, true,
         [](const Tpl& p) {
             // Taking the enemy's flag only makes him its carrier. The money stays at the 800 that
             // player() gave him, unlike the return of his own flag in the next test.
             EXPECT_EQ(p.flag, 1);
             EXPECT_EQ(p.money, 800);
         }},
    };
    for (const pickcase& c : cases) {
        SCOPED_TRACE(c.name);
        resetprocess();
        SetUp();
        Tpl& p = player(1, c.team);
        c.setup(p);
        const int itemid = lying(c.type);
        ASSERT_NE(itemid, 0);
        if (c.lies) c.lies(*Titem::get(itemid));
        // The zeros stand for type, clip, spare rounds and mode. The host ignores them and reads
        // the item itself, so the checks above still see full ammunition.
        collect(1, itemid, 0, 0, 0, 0);
        EXPECT_EQ(Titem::get(itemid) == nullptr, c.taken);
        lines announced;
        // A pick-up can cause other messages too, so only message 19 is counted: exactly one if
        // the item was taken, none if it was refused.
        for (const std::string& m : takecalls())
            if (m.rfind("sendtojoined 19 ", 0) == 0) announced.push_back(m);
        EXPECT_EQ(announced.size(), c.taken ? 1u : 0u);
        c.check(p);
    }
}

TEST_F(CombatItems, AFlagOfHisOwnSideGoesBackToItsBaseForAThousand) {
    struct flagcase {
        int team, type, base;
    };
    // The VIP's team 3 counts as team 2's side, so both return the Blue Flag. The base is matched
    // by its first int: 0 for red, 1 for blue.
    for (const flagcase& c : {flagcase{1, 70, 0}, flagcase{2, 71, 1}, flagcase{3, 71, 1}}) {
        SCOPED_TRACE(c.type);
        resetprocess();
        SetUp();
        Tpl& p = player(1, c.team);
        p.money = 15500;
        Te& home = ent(ent_info_ctf_flag, 6, 6, {c.base}, 1); // its flag is away
        collect(1, lying(c.type), 0, 0, 0, 0);
        EXPECT_EQ(p.flag, 0);
        // 15500 plus the reward of 1000 would be 16500, so this also checks the limit of 16000.
        EXPECT_EQ(p.money, 16000);
        EXPECT_EQ(home.state, 0);
        EXPECT_EQ(Titem::droppedcount(), 0);
    }
}

TEST_F(CombatItems, APickUpIsAnnouncedWithTheValuesTaken) {
    player(1, 1);
    // Titem::give() takes the spare rounds before the clip, the reverse of collect() and drop(). A
    // grenade's count sits in the clip, so this gives him one Flashbang.
    Titem::give(1, 52, 0, 1);
    const int nade = lying(52);
    const int ak = lying(30);
    // A clip of 7 differs both from the table's 30 and from the 99 passed below, so the message
    // shows which source was used.
    Titem::get(ak)->ammoin = 7;
    collect(1, nade, 0, 0, 0, 0);
    collect(1, ak, 99, 99, 99, 99); // the host reads the item, not the caller's values
    // After the player id come the item id, the type, the clip, the spare rounds and the mode. The
    // clip bytes of the Flashbang are 02 00, the number he holds afterwards (one held, one taken)
    // and not the number that lay there. For the AK-47, 07 00 is the clip and 5A 00 the 90 spare
    // rounds.
    EXPECT_EQ(sends(takecalls()), (lines{"sendtojoined 19 01 01 00 34 02 00 00 00 00 1",
                                         "sendtojoined 19 01 02 00 1E 07 00 5A 00 00 1"}));
}

TEST_F(CombatItems, TheLocalPlayerTakesAPickedUpWeaponInHandWhenHeWantsTo) {
    localplayer = &player(1, 1);
    cfg::autoswitch = 1;
    const int ak = lying(30), kevlar = lying(57);
    collect(1, ak, 0, 0, 0, 0);
    collect(1, kevlar, 0, 0, 0, 0); // armour is never taken in hand
    lines selected;
    for (const std::string& c : takecalls())
        if (c.rfind("sendtojoined 09 ", 0) == 0) selected.push_back(c);
    EXPECT_EQ(selected, lines{"sendtojoined 09 01 1E 00 1"});
    ASSERT_NE(Tpl::get(1)->weapon, nullptr);
    EXPECT_EQ(Tpl::get(1)->weapon->typ, 30);
}

TEST_F(CombatItems, NoPickUpOfAnItemThatIsGoneOrByAPlayerWhoIsGone) {
    player(1, 1);
    const int ak = lying(30);
    collect(2, ak, 0, 0, 0, 0);
    // The values after the id would describe a valid AK-47, but no item has this id, so the host
    // must not make a weapon out of them.
    collect(1, ak + 1, 30, 30, 90, 0);
    EXPECT_NE(Titem::get(ak), nullptr);
    EXPECT_EQ(Titem::counttypeatplayer(1, 30), 0);
    EXPECT_EQ(takecalls(), lines{});
}

// --- the item spawner ---

TEST_F(CombatItems, AnInstantSpawnerRenewsOnlyItsOwnItem) {
    struct spawnercase {
        const char* name;
        // The first int is the item type. A second int of 1 renews the item at once, while 2 makes
        // the spawner wait, so nothing lies there yet when the row is checked.
        std::vector<int> ints;
        int state;
        int taken; // the type picked up on the spawner's tile
        int aks;   // AK-47s lying there afterwards
    };
    const spawnercase cases[] = {
        {"its own item", {30, 1}, 0, 30, 1},
        {"another item on its tile", {30, 1}, 0, 3, 1},
        {"a spawner that waits", {30, 2, 5}, 0, 30, 0},
        {"a spawner switched off", {30, 1}, 1, 30, 0},
    };
    for (const spawnercase& c : cases) {
        SCOPED_TRACE(c.name);
        resetprocess();
        SetUp();
        ent(ent_env_item, 3, 4, c.ints, c.state);
        player(1, 1);
        const int ak = lying(30);
        // When another item is taken, the AK-47 stays on the tile. The expected count of 1 then
        // means that the spawner added no second one.
        const int other = c.taken == 30 ? ak : lying(c.taken);
        collect(1, other, 0, 0, 0, 0);
        // Needed because a refused pick-up would also leave one AK-47 on the tile and let the
        // count below pass.
        EXPECT_EQ(Titem::counttypeatplayer(1, c.taken), 1);
        EXPECT_EQ(countat(3, 4, 30), c.aks);
    }
}

TEST_F(CombatItems, ASpawnerWhoseItemStillLiesThereAddsNone) {
    ent(ent_env_item, 3, 4, {51, 1});
    player(1, 1);
    lying(51);
    // Two grenades lie on the tile before this call and one after it. A spawner that looked only
    // at the type taken, and not at what still lies there, would make it two again.
    collect(1, lying(51), 0, 0, 0, 0);
    EXPECT_EQ(countat(3, 4, 51), 1);
}

// --- the hooks ---

TEST_F(CombatItems, AWalkoverVetoLeavesTheItemAndSendsNothing) {
    testing::startscripts();
    testing::watchhook("walkover", "return 1");
    // Watched only to show that it stays silent: after the veto the expected list holds the
    // walkover line alone.
    testing::watchhook("collect");
    player(1, 1);
    const int ak = lying(30);
    calllog::lines.clear();
    testing::clearhudqueues();
    collect(1, ak, 0, 0, 0, 0);
    // The hook receives the player, the item id, the type, the clip, the spare rounds and the
    // mode.
    EXPECT_EQ(takecalls(), lines{"hook walkover 1 1 30 30 90 0"});
    EXPECT_NE(Titem::get(ak), nullptr);
}

TEST_F(CombatItems, APlayerRemovedByAPickUpHookGetsNothingMore) {
    // The two hooks sit on either side of the taking: at walkover the item still lies on the
    // ground, at collect it is already gone. The player can therefore vanish at both points, and
    // his pointer must not be used after either hook.
    for (const char* hook : {"walkover", "collect"}) {
        SCOPED_TRACE(hook);
        resetprocess();
        SetUp();
        testing::startscripts();
        testing::watchhook(hook, "act('leave')", "leave", [] { Tpl::free(1); });
        localplayer = &player(1, 1);
        // With the setting on and the player local, a pick-up that went on after the hook would
        // take the weapon in hand, which the loop below would notice.
        cfg::autoswitch = 1;
        ent(ent_env_item, 3, 4, {30, 1});
        const int ak = lying(30);
        collect(1, ak, 0, 0, 0, 0);
        EXPECT_EQ(Tpl::get(1), nullptr);
        for (const std::string& c : takecalls())
            EXPECT_EQ(c.rfind("selectweapon", 0), std::string::npos) << c;
        // Taken before the collect hook ran: the spawner renews it all the same.
        EXPECT_EQ(countat(3, 4, 30), 1);
    }
}

// --- dropping ---

struct dropcase {
    const char* name;
    int team;
    std::function<void(Tpl&)> setup;
    int type;
    bool dropped;
    // Runs only when an item was really dropped, so it may use the item pointer without checking
    // it. Refused drops are judged by the missing item and the missing message.
    std::function<void(const Tpl&, const Titem*)> check;
};

TEST_F(CombatItems, DropsFollowTheRulesOfEachItem) {
    const auto same = [](const Tpl&, const Titem*) {};
    const dropcase cases[] = {
        {"an AK-47", 1, [](Tpl&) { Titem::give(1, 30, 60, 20); }, 30, true,
         [](const Tpl& p, const Titem* it) {
             EXPECT_EQ(it->ammoin, 20);
             EXPECT_EQ(it->ammo, 60);
             EXPECT_EQ(it->dropped, 1);
             EXPECT_EQ(Titem::counttypeatplayer(1, 30), 0);
             ASSERT_NE(p.weapon, nullptr);
             EXPECT_EQ(p.weapon->typ, 50); // his best weapon left
         }},
        {"the Knife", 1, [](Tpl&) { Titem::give(1, 50, -1, -1); }, 50, false, same},
        {"the Wrench in Construction", 2,
         [](Tpl&) {
             cfg::sv_gamemode = {3, 3};
             Titem::give(1, 74, -1, -1);
         },
         74, false, same},
        {"the Claw of a zombie", 1,
         [](Tpl&) {
             cfg::sv_gamemode = {4, 4};
             Titem::give(1, 78, -1, -1);
         },
         78, false, same},
        {"a Gut Bomb of a zombie", 1,
         [](Tpl&) {
             cfg::sv_gamemode = {4, 4};
             Titem::give(1, 86, 0, 1);
         },
         86, false, same},
        {"a grenade while grenades stay", 1,
         [](Tpl&) {
             cfg::mp_dropgrenades = 0;
             Titem::give(1, 51, 0, 1);
         },
         51, false, same},
        {"a dead player's grenade while grenades stay", 1,
         [](Tpl& p) {
             // Health 0 is the only difference from the row before: the setting holds back a
             // living player's grenades, not those of a dead one.
             cfg::mp_dropgrenades = 0;
             p.health = 0;
             Titem::give(1, 51, 0, 1);
         },
         51, true, same},
        {"an empty satchel", 1, [](Tpl&) { Titem::give(1, 89, 0, 0); }, 89, false, same},
        {"a weapon he does not hold", 1, [](Tpl&) {}, 30, false, same},
        {"Night Vision he has", 1, [](Tpl& p) { p.nv = 1; }, 59, true,
         [](const Tpl& p, const Titem* it) {
             // Night Vision is a flag on the player and not a carried item, so the drop must clear
             // the flag and make a new ground item from it.
             EXPECT_EQ(p.nv, 0);
             EXPECT_EQ(it->dropped, 1);
         }},
        {"Night Vision he lacks", 1, [](Tpl&) {}, 59, false, same},
        {"the Bomb", 1,
         [](Tpl& p) {
             // The bomb is recorded twice, as a flag on the player and as a carried item, so the
             // case has to set both.
             p.bomb = 1;
             Titem::give(1, 55, 0, 0);
         },
         55, true,
         [](const Tpl& p, const Titem* it) {
             EXPECT_EQ(p.bomb, 0);
             EXPECT_EQ(it->dropped, 0); // the bomb never fades
         }},
        {"the Red Flag he carries", 2, [](Tpl& p) { p.flag = 1; }, 70, true,
         [](const Tpl& p, const Titem* it) {
             EXPECT_EQ(p.flag, 0);
             EXPECT_EQ(it->dropped, 0);
         }},
        {"the Blue Flag on team 2", 2, [](Tpl& p) { p.flag = 1; }, 71, false, same},
    };
    for (const dropcase& c : cases) {
        SCOPED_TRACE(c.name);
        resetprocess();
        SetUp();
        Tpl& p = player(1, c.team);
        c.setup(p);
        // The final 1 marks a drop the player makes on this machine. The zeros before it are not
        // used then: the host takes the ammunition from the weapon held, the tile from the
        // player's position and the id from the next free one.
        drop(1, c.type, 0, 0, 0, 0, 0, 0, 0, 1);
        // gettype() finds ground items only. A Knife whose drop was refused is still carried, and
        // the result is null all the same.
        const Titem* it = Titem::gettype(c.type);
        const lines sent = sends(takecalls());
        ASSERT_EQ(it != nullptr, c.dropped);
        EXPECT_EQ(sent.size(), c.dropped ? 1u : 0u);
        if (it == nullptr) continue;
        EXPECT_EQ(it->x, 3);
        EXPECT_EQ(it->y, 4);
        c.check(p, it);
    }
}

TEST_F(CombatItems, ADropIsAnnouncedWithTheWeaponNowInHand) {
    Tpl& p = player(1, 1);
    Titem::give(1, 1, 24, 12);
    Titem* ak = Titem::give(1, 30, 90, 30);
    ak->mode = 3;
    p.weapon = ak;
    p.reload = 1;
    p.proc = 2; // a defuse
    lying(64);  // the dropped AK-47 takes the next id
    Tpl& peer = player(2, 2);
    peer.con = Tudp_con::Create(0x7F000001, 40002);
    peer.net_mode = 1;
    drop(1, 30, 0, 0, 0, 0, 0, 0, 0, 1);
    ASSERT_NE(peer.con->lp, nullptr);
    // The 19 bytes are the message, player, type, clip (30), spare rounds (90), mode, item id (2),
    // x and y in four bytes each, and last the type now in hand, 1. The length is explicit because
    // of the zero bytes. The weapon must be switched before the message is built, or the last byte
    // would still name the AK-47.
    EXPECT_EQ(peer.con->lp->d, std::string("\x18\x01\x1E\x1E\x00\x5A\x00\x03\x02\x00"
                                           "\x03\x00\x00\x00\x04\x00\x00\x00\x01",
                                           19));
    EXPECT_EQ(p.weapon->typ, 1);
    EXPECT_EQ(p.reload, 0);
    EXPECT_EQ(p.proc, 0);
}

TEST_F(CombatItems, DroppingAFlagIsShownToEverybody) {
    // The flag field only says that he carries one; his team decides which. A player of team 1
    // carries the Blue Flag, type 71, and one of team 2 the Red Flag, type 70.
    player(1, 1).flag = 1;
    drop(1, 71, 0, 0, 0, 0, 0, 0, 0, 1);
    const lines calls = takecalls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "centre P1 dropped the Blue Flag 50 150 255 5000"),
              calls.end());
}

TEST_F(CombatItems, AClientsClaimCountsOnlyUpToWhatTheHostSeesHeld) {
    struct claimcase {
        int ammoin, ammo, gotin, gotammo;
    };
    // Clip and spare rounds are limited separately to the range from 0 to what he holds, here 30
    // and 90. A claim of 3 and 100 therefore gives 3 and 90, and negative numbers give 0.
    const claimcase cases[] = {{20, 60, 20, 60},
                               {65535, 65535, 30, 90},
                               {-5, -1, 0, 0},
                               {INT32_MAX, INT32_MIN, 30, 0},
                               {3, 100, 3, 90}};
    for (const claimcase& c : cases) {
        SCOPED_TRACE(std::to_string(c.ammoin) + "/" + std::to_string(c.ammo));
        resetprocess();
        SetUp();
        player(1, 1);
        Titem::give(1, 30, 90, 30);
        // The final 0 marks values that came from a client's request. Unlike in the drops above,
        // the claimed ammunition is used, within limits, while the claimed mode of 255 is ignored.
        drop(1, 30, c.ammoin, c.ammo, 255, 0, 0, 0, 0, 0);
        const Titem* it = Titem::gettype(30);
        ASSERT_NE(it, nullptr);
        EXPECT_EQ(it->ammoin, c.gotin);
        EXPECT_EQ(it->ammo, c.gotammo);
        EXPECT_EQ(it->mode, 0); // the host's own copy's mode
    }
}

TEST_F(CombatItems, HostileDropRequestsChangeNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct hostilecase {
        int id, type;
        float x;
    };
    // The rows cover ids without a player, types without a use and positions off the map. Pixel
    // 5000 would be tile 156, and nan or infinity has no tile at all, so the position must be
    // checked before it is turned into an integer.
    const hostilecase cases[] = {{0, 30, 112}, {33, 30, 112}, {255, 30, 112}, {-1, 30, 112},
                                 {1, 0, 112},  {1, 100, 112}, {1, 255, 112},  {1, -1, 112},
                                 {1, 30, nan}, {1, 30, inf},  {1, 30, -1e9f}, {1, 30, 5000}};
    for (const hostilecase& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + std::to_string(c.type) + " " + std::to_string(c.x));
        resetprocess();
        SetUp();
        Tpl& p = player(1, 1);
        p.x = c.x;
        Titem* ak = Titem::give(1, 30, 90, 30);
        p.weapon = ak;
        drop(c.id, c.type, 65535, -65535, 255, 0, 0, 0, 0, 0);
        EXPECT_EQ(Titem::droppedcount(), 0);
        EXPECT_EQ(p.weapon, ak);
        EXPECT_EQ(ak->ammoin, 30);
        EXPECT_EQ(takecalls(), lines{});
    }
}

TEST_F(CombatItems, TheDropHookCancelsOrKeepsTheItemFromFading) {
    struct hookcase {
        const char* answer;
        bool dropped;
        int fades;
    };
    // An answer of 1 cancels the drop, 2 lets it happen but keeps the item from fading, and 0
    // leaves the normal course.
    for (const hookcase& c :
         {hookcase{"return 1", false, 0}, hookcase{"return 2", true, 0}, hookcase{"return 0", true, 1}}) {
        SCOPED_TRACE(c.answer);
        resetprocess();
        SetUp();
        testing::startscripts();
        testing::watchhook("drop", c.answer);
        player(1, 1);
        Titem::give(1, 30, 90, 30);
        calllog::lines.clear();
        testing::clearhudqueues();
        drop(1, 30, 0, 0, 0, 0, 0, 0, 0, 1);
        const lines calls = takecalls();
        ASSERT_FALSE(calls.empty());
        // The hook comes first in the log, before the drop is announced, and already hears the id
        // the item will get. Its last two values are the tile.
        EXPECT_EQ(calls[0], "hook drop 1 1 30 30 90 0 3 4");
        const Titem* it = Titem::gettype(30);
        ASSERT_EQ(it != nullptr, c.dropped);
        if (it != nullptr) {
            EXPECT_EQ(it->dropped, c.fades);
        }
    }
}

TEST_F(CombatItems, TheDropHookHearsOfARefusedDropWithItemIdZero) {
    testing::startscripts();
    testing::watchhook("drop");
    player(1, 1);
    Titem::give(1, 50, -1, -1);
    calllog::lines.clear();
    testing::clearhudqueues();
    drop(1, 50, 0, 0, 0, 0, 0, 0, 0, 1);
    EXPECT_EQ(takecalls(), lines{"hook drop 1 0 50 0 0 0 3 4"});
}

TEST_F(CombatItems, ADropWhoseHookRemovedThePlayerOrTheItemIsDropped) {
    struct gonecase {
        const char* name;
        std::function<void()> act;
    };
    // Each act runs inside the hook, in the middle of drop(). The host must look up the player and
    // his weapon again afterwards, since pointers taken before the hook may no longer be valid.
    const gonecase cases[] = {
        {"the player left", [] { Tpl::free(1); }},
        {"the weapon was taken", [] { Titem::freeatplayer(1, 30); }},
    };
    for (const gonecase& c : cases) {
        SCOPED_TRACE(c.name);
        resetprocess();
        SetUp();
        testing::startscripts();
        testing::watchhook("drop", "act('gone')", "gone", c.act);
        player(1, 1);
        Titem::give(1, 30, 90, 30);
        drop(1, 30, 0, 0, 0, 0, 0, 0, 0, 1);
        EXPECT_EQ(Titem::droppedcount(), 0);
        EXPECT_EQ(sends(takecalls()), lines{});
    }
}

// --- a client's side ---

TEST_F(CombatItems, AClientAsksToDropWithTheValuesItHolds) {
    hosting = 0;
    player(1, 1);
    Titem::give(1, 30, 60, 20)->mode = 1;
    drop(1, 30, 0, 0, 0, 0, 0, 0, 0, 1);
    // The request carries the type, the clip (14 is 20), the spare rounds (3C is 60) and the mode,
    // but no player id.
    EXPECT_EQ(takecalls(), lines{"sendtoserver 18 1E 14 00 3C 00 01 1"});
    EXPECT_EQ(Titem::counttypeatplayer(1, 30), 1); // the host decides
}

TEST_F(CombatItems, AClientAppliesTheHostsDrop) {
    hosting = 0;
    Tpl& p = player(1, 1);
    Titem::give(1, 30, 90, 30);
    Titem::give(1, 1, 24, 12);
    // After the player and the type come clip 10, spare rounds 20, mode 2, item id 9 and tile (5,
    // 6), then the type to take in hand. The final 0 means the drop came from the server, so the
    // client carries it out with exactly these values instead of asking.
    drop(1, 30, 10, 20, 2, 9, 5, 6, 1, 0);
    const Titem* it = Titem::get(9);
    ASSERT_NE(it, nullptr);
    EXPECT_EQ(it->typ, 30);
    EXPECT_EQ(it->x, 5);
    EXPECT_EQ(it->y, 6);
    EXPECT_EQ(it->ammoin, 10);
    EXPECT_EQ(it->ammo, 20);
    EXPECT_EQ(it->mode, 2);
    EXPECT_EQ(Titem::counttypeatplayer(1, 30), 0);
    ASSERT_NE(p.weapon, nullptr);
    EXPECT_EQ(p.weapon->typ, 1);
}

TEST_F(CombatItems, AClientRefusesAServersDropOffTheMapOrOfNoType) {
    hosting = 0;
    player(1, 1);
    Titem::give(1, 30, 90, 30);
    // The columns are player, type, x and y. Nothing is reset between the rows, because a refused
    // message must leave the world as it was for the next one.
    const int cases[][4] = {{2, 30, 5, 6}, {1, 0, 5, 6}, {1, 255, 5, 6}, {1, 30, 10, 6}, {1, 30, -1, 6}};
    for (const auto& c : cases) {
        drop(c[0], c[1], 10, 20, 0, 9, c[2], c[3], 0, 0);
        EXPECT_EQ(Titem::droppedcount(), 0);
        EXPECT_EQ(Titem::counttypeatplayer(1, 30), 1);
    }
}

TEST_F(CombatItems, AClientAppliesTheHostsPickUp) {
    struct clientcase {
        int type, ammoin, ammo, mode;
        std::function<void(Tpl&)> check;
    };
    const clientcase cases[] = {
        {31, 12, 40, 2,
         [](Tpl& p) {
             const Titem* w = p.getweapon(31);
             ASSERT_NE(w, nullptr);
             EXPECT_EQ(w->ammoin, 12);
             EXPECT_EQ(w->ammo, 40);
             EXPECT_EQ(w->mode, 0);
         }},
        {52, 2, 0, 0, [](const Tpl&) { EXPECT_EQ(Titem::counttypeammoinatplayer(1, 52), 2); }},
        {55, 0, 0, 0, [](const Tpl& p) { EXPECT_EQ(p.bomb, 1); }},
        {58, 0, 0, 0, [](const Tpl& p) { EXPECT_EQ(p.armor, 100); }},
        {67, 0, 0, 0, [](const Tpl& p) { EXPECT_EQ(p.money, 1300); }},
    };
    for (const clientcase& c : cases) {
        SCOPED_TRACE(c.type);
        resetprocess();
        SetUp();
        hosting = 0;
        Tpl& p = player(1, 1);
        // He already holds one Flashbang. The message for type 52 carries 2, the new total, so the
        // client must set the count to 2; adding it would give 3.
        Titem::give(1, 52, 0, 1);
        Titem::add(4, c.type, 3, 4);
        collect(1, 4, c.type, c.ammoin, c.ammo, c.mode);
        EXPECT_EQ(Titem::get(4), nullptr);
        c.check(p);
        EXPECT_EQ(sends(takecalls()), lines{});
    }
}

TEST_F(CombatItems, AClientReturningAFlagLeavesTheBaseToTheHost) {
    hosting = 0;
    Tpl& p = player(1, 1);
    Te& home = ent(ent_info_ctf_flag, 6, 6, {0}, 1);
    Titem::add(4, 70, 3, 4);
    collect(1, 4, 70, 0, 0, 0);
    EXPECT_EQ(p.money, 1800);
    // The client pays the reward, 800 plus 1000, but leaves the base's state alone, whereas the
    // host sets it to 0 on a return.
    EXPECT_EQ(home.state, 1);
}

TEST_F(CombatItems, AClientIgnoresAServersPickUpOfNoPlayerOrType) {
    hosting = 0;
    player(1, 1);
    Titem::add(4, 30, 3, 4);
    for (const auto& c :
         {std::pair{2, 30}, std::pair{0, 30}, std::pair{1, 0}, std::pair{1, 100}, std::pair{1, 255}}) {
        // Item 4 is a valid AK-47 throughout, so each refusal comes from the player or the type
        // named in the message.
        collect(c.first, 4, c.second, 30, 90, 0);
        EXPECT_NE(Titem::get(4), nullptr);
        EXPECT_EQ(Titem::countatplayer(1, -1), 0);
    }
}

} // namespace
} // namespace fw
