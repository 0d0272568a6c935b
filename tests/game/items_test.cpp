// Items carried and on the map: giving with its effects and limits, stacks
// used up one by one, the ids of items on the map, lookups by tile and id,
// fading of dropped items by game mode and second, and removals that leave
// no player holding a removed item.
//
// What these ask of their neighbours (the HUD, item spawning, the network) is
// noted in the call log (support/calllog.h); the cases compare those notes.
#include "game/items.h"
#include "support/hudqueues.h"
#include "support/runfolderscene.h"
#include "support/sendwatch.h"

#include "app/reset.h"
#include "app/scene.h"
#include "base/framestate.h"
#include "base/state.h"
#include "core/conlog.h"
#include "core/lang.h"
#include "core/media.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/itemmedia.h"
#include "game/player.h"
#include "platform/gfx.h"
#include "platform/sys.h"
#include "support/calllog.h"
#include "support/screencompare.h"
#include "support/tempfolder.h"
#include "world/entities.h"
#include "world/map.h"
#include "world/mapfile.h"
#include "world/particles.h"
#include "world/tiles.h"

#include <gtest/gtest.h>


#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fw {
namespace {

using lines = std::vector<std::string>;

// Every case starts on an empty 9 by 9 map as the host, in game mode 1 with a fade time of 10.
// Cases that need another mode, host state or map change these globals themselves, and the
// destructor resets the process so that nothing reaches the next case.
class Items : public ::testing::Test {
  protected:
    // The reset comes first, because the watches, item types, texts and map set up after it would
    // otherwise be lost. The grids are made only once the width and height are known.
    Items() {
        resetprocess();
        testing::watchsendtojoined();
        defineitems();
        mapwidth = 9;
        mapheight = 9;
        makemapgrids();
        hosting = 1;
        cfg::sv_gamemode = {1, 1};
        cfg::mp_weaponfadeout = 10;
        langtexts[707] = "$1 has the Red Flag";
        langtexts[708] = "$1 has the Blue Flag";
        langtexts[709] = "Bring it home";
    }
    ~Items() override { resetprocess(); }

    // Lists a player at full health on tile 3, 4. The armour case relies on that tile, since a
    // dropped item lands there. The reference points into playerlist, so it lasts only as long as
    // the record stays listed.
    static Tpl& player(int id, int team) {
        auto p = std::make_shared<Tpl>();
        p->id = id; // before listing: the list finds records by id
        p->team = team;
        p->name = "P" + std::to_string(id);
        p->health = 100;
        p->maxhealth = 100;
        p->tilex = 3;
        p->tiley = 4;
        return playerlist.add(p);
    }
    // The watches' notes and the HUD's queued lines since the last call.
    static lines calls() { return testing::notesandqueues(); }
    static std::vector<int> mapids() {
        std::vector<int> ids;
        itemlist.each([&](Titem& it) {
            if (it.id >= 1) ids.push_back(it.id);
        });
        return ids;
    }
    // Counts over all the particle lists, so a case need not know which list a type is kept in.
    // Type 28 is the fading item picture, type 1 the ripple on water.
    static int particles(int typ) {
        int n = 0;
        for (auto& l : plists) l.each([&](Tp& p) { n += p.typ == typ ? 1 : 0; });
        return n;
    }
    // One frame of item drawing in which a second has passed.
    static void second() {
        // Item drawing learns from this flag alone that a second has passed, so cases run through
        // seconds without waiting. It is cleared again so that a later plain draw counts nothing.
        secondtick = 1;
        Titem::draw();
        secondtick = 0;
    }
};

// Runs one give per row on a fresh process. These types act on the player at once, so each row
// expects a null result and nothing carried afterwards, and compares the noted calls as well as
// the player's fields.
TEST_F(Items, GiveAppliesEachEffectWithinItsLimits) {
    struct Case {
        const char* what;
        // Runs on the new team 2 player before the notes are cleared, so whatever the preparation
        // itself causes is not compared.
        std::function<void(Tpl&)> before;
        int typ;
        std::function<void(const Tpl&)> check;
        // The exact notes expected from the give, in order. An empty list means that the give must
        // tell nobody anything.
        lines notes;
    };
    // The limit rows start close enough to the cap to pass it: coins are worth 100, so 15950 would
    // become 16050 and is cut to 16000. A Bandage at 95 would reach 115 and stops at 100.
    const Case cases[] = {
        {"Coins stop at 16000",
         [](Tpl& p) { p.money = 15950; },
         66,
         [](const Tpl& p) { EXPECT_EQ(p.money, 16000); },
         {}},
        {"Money adds 500",
         [](Tpl& p) { p.money = 200; },
         67,
         [](const Tpl& p) { EXPECT_EQ(p.money, 700); },
         {}},
        {"Gold stops at 16000",
         [](Tpl& p) { p.money = 15500; },
         68,
         [](const Tpl& p) { EXPECT_EQ(p.money, 16000); },
         {}},
        {"the local player sees the gain",
         [](Tpl& p) { localplayer = &p; },
         66,
         [](const Tpl& p) { EXPECT_EQ(p.money, 100); },
         {"money 100 0 255 0"}},
        {"a Bandage stops at the maximum",
         [](Tpl& p) { p.health = 95; },
         65,
         [](const Tpl& p) { EXPECT_EQ(p.health, 100); },
         {}},
        {"a Bandage heals 20",
         [](Tpl& p) { p.health = 50; },
         65,
         [](const Tpl& p) { EXPECT_EQ(p.health, 70); },
         {}},
        {"a Medikit heals fully",
         [](Tpl& p) {
             // A maximum of 250 shows that the Medikit fills up to the player's own limit and not
             // to a fixed 100.
             p.health = 1;
             p.maxhealth = 250;
         },
         64,
         [](const Tpl& p) { EXPECT_EQ(p.health, 250); },
         {}},
        {"Kevlar", [](Tpl&) {}, 57, [](const Tpl& p) { EXPECT_EQ(p.armor, 65); }, {}},
        {"Kevlar+Helm", [](Tpl&) {}, 58, [](const Tpl& p) { EXPECT_EQ(p.armor, 100); }, {}},
        {"Defuse Kit", [](Tpl&) {}, 56, [](const Tpl& p) { EXPECT_EQ(p.defuse, 1); }, {}},
        {"Night Vision", [](Tpl&) {}, 59, [](const Tpl& p) { EXPECT_EQ(p.nv, 1); }, {}},
        {"Gas Mask", [](Tpl&) {}, 60, [](const Tpl& p) { EXPECT_EQ(p.gasmask, 1); }, {}},
        {"a first special armour drops nothing",
         [](Tpl&) {},
         79,
         [](const Tpl& p) { EXPECT_EQ(p.armor, 201); },
         {}},
        {"a new special armour drops the old one on the tile",
         [](Tpl& p) {
             // Special armour is stored as the item type plus 122: type 79 gives 201 and type 84
             // gives 206. An armour of 203 therefore means type 81, which is what must turn up on
             // the ground.
             p.armor = 203;
             hosting = 1;
             // The loop's reset came after the fixture had built its map, so this row builds one
             // again for the old armour to fall on.
             mapwidth = mapheight = 9;
             makemapgrids();
         },
         84,
         [](const Tpl& p) {
             EXPECT_EQ(p.armor, 206);
             // The same drop appears in the note: 51 is 81 in hex, followed by item id 1 and tile
             // 3, 4, each as two bytes with the low one first.
             EXPECT_EQ(Titem::getattile(3, 4, 81), 1);
             EXPECT_EQ(Titem::droppedcount(), 1);
         },
         {"sendtojoined 21 51 01 00 03 00 04 00 1"}},
        {"ordinary armour is not dropped",
         [](Tpl& p) { p.armor = 100; },
         80,
         [](const Tpl& p) { EXPECT_EQ(p.armor, 202); },
         {}},
        {"the other side takes the Red Flag",
         [](Tpl& p) { p.team = 3; },
         70,
         [](const Tpl& p) { EXPECT_EQ(p.flag, 1); },
         {"centre P1 has the Red Flag 255 25 0 5000"}},
        {"the other side takes the Blue Flag, and the local player is told where "
         "to",
         [](Tpl& p) {
             // The Blue Flag is foreign to team 1, so it is taken and not returned. Being the
             // local player as well adds the second centre line.
             p.team = 1;
             localplayer = &p;
             cfg::ah = 1;
         },
         71,
         [](const Tpl& p) { EXPECT_EQ(p.flag, 1); },
         {"centre P1 has the Blue Flag 50 150 255 5000", "centre Bring it home 0 255 0 5000"}},
        {"a spectator neither takes nor returns",
         [](Tpl& p) { p.team = 0; },
         70,
         [](const Tpl& p) {
             // Both fields are needed: flag would show that the flag was taken, and money would
             // show the payment for returning it.
             EXPECT_EQ(p.flag, 0);
             EXPECT_EQ(p.money, 0);
         },
         {}},
        {"types without an effect change nothing",
         [](Tpl&) {},
         63,
         [](const Tpl& p) {
             EXPECT_EQ(p.armor, 0);
             EXPECT_EQ(p.money, 0);
         },
         {}},
        {"numbers from outside change nothing",
         [](Tpl&) {},
         1000,
         [](const Tpl& p) { EXPECT_EQ(p.health, 100); },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rows change globals such as localplayer, so each needs its own reset. That also drops
        // the fixture's preparation, which is why the watch, item types and texts are set again
        // here.
        resetprocess();
        testing::watchsendtojoined();
        defineitems();
        langtexts[707] = "$1 has the Red Flag";
        langtexts[708] = "$1 has the Blue Flag";
        langtexts[709] = "Bring it home";
        Tpl& p = player(1, 2);
        c.before(p);
        // Cleared after the preparation and right before the give, so that only the give's own
        // notes and HUD lines are compared.
        calllog::lines.clear();
        testing::clearhudqueues();
        // The two -1 values ask for the type's default amounts. Null is the normal result here, as
        // no carried item is created.
        EXPECT_EQ(Titem::give(1, c.typ, -1, -1), nullptr);
        c.check(p);
        EXPECT_EQ(calls(), testing::shownlast(c.notes));
        EXPECT_EQ(Titem::countatplayer(1, -1), 0);
    }
}

// Type 70 is team 1's own flag, so giving it to a team 1 player returns it. The reward of 1000
// would make 16500 and stops at 16000, yet the money note still reports the full 1000.
TEST_F(Items, ReturningAFlagPaysAndRunsItsTakenBase) {
    Tpl& p = player(1, 1);
    p.money = 15500;
    localplayer = &p;
    // A red base not taken, a blue one taken and a red one taken.
    const int bases[][2] = {{0, 0}, {1, 1}, {0, 1}};
    for (const auto& b : bases) {
        Te& e = Te::add();
        e.typ = ent_info_ctf_flag;
        // The size is read after the entity was added, so the three bases stand at x 3, 4 and 5,
        // where the checks below look for them.
        e.x = 2 + int(entlist.size());
        e.y = 1;
        // The first integer is the flag's side, 0 for red and 1 for blue. State 1 marks a base
        // whose flag is taken.
        e.ints[0] = b[0];
        e.state = b[1];
    }
    calllog::lines.clear();
    testing::clearhudqueues();
    Titem::give(1, 70, -1, -1);
    EXPECT_EQ(p.money, 16000);
    EXPECT_EQ(p.flag, 0);
    // Only one base message may go out, for tile 5, 1. The red base at 3, 1 was not taken and the
    // blue one belongs to the other flag.
    EXPECT_EQ(calls(), testing::shownlast({"money 1000 0 255 0", "centre Red Flag returned 255 25 0 5000",
                                           "sendtojoined 1F 05 00 01 00 00 1"}));
    EXPECT_EQ(Te::get(3, 1)->state, 0);
    EXPECT_EQ(Te::get(4, 1)->state, 1);
    EXPECT_EQ(Te::get(5, 1)->state, 0);
}

// Giving a type that the player already carries must reuse the same record. The player's weapon
// points to it, and a second record would also count the type twice.
TEST_F(Items, GiveRefreshesTheCarriedInstance) {
    Tpl& p = player(1, 1);
    Titem* ak = Titem::give(1, 30, -1, -1);
    ASSERT_NE(ak, nullptr);
    // Id 0 marks a carried item; items on the map have ids from 1 up.
    EXPECT_EQ(ak->id, 0);
    EXPECT_EQ(ak->player, 1);
    EXPECT_EQ(ak->ammo, 90);
    EXPECT_EQ(ak->ammoin, 30);
    ak->ammo = 3;
    p.weapon = ak;
    // The -1 brings the spare ammo back from 3 to the default 90, while the explicit 7 is taken as
    // it is in place of the default 30.
    EXPECT_EQ(Titem::give(1, 30, -1, 7), ak);
    EXPECT_EQ(ak->ammo, 90);
    EXPECT_EQ(ak->ammoin, 7);
    EXPECT_EQ(Titem::counttypeatplayer(1, 30), 1);
    // Inventory types need no player record, but a real player id.
    EXPECT_NE(Titem::give(2, 1, 5, 5), nullptr);
    EXPECT_EQ(Titem::give(0, 1, -1, -1), nullptr);
    EXPECT_EQ(Titem::give(-1, 1, -1, -1), nullptr);
    // One item each for players 1 and 2. The refused gives for ids 0 and -1 must not leave a
    // record behind.
    EXPECT_EQ(itemlist.size(), 2u);
    // A pick-up for a player who does not exist does nothing.
    EXPECT_EQ(Titem::give(9, 66, -1, -1), nullptr);
}

TEST_F(Items, CountsAndRefills) {
    player(1, 1);
    Titem::give(1, 30, 10, 30); // primary, below its 90
    Titem::give(1, 1, 100, 12); // secondary, full
    Titem::give(1, 51, -1, -1); // grenade
    Titem::give(2, 35, 0, 0);   // someone else's
    Titem::add(-1, 32, 1, 1);   // on the map
    // Only player 1's three items count, not the one of player 2 nor the one on the map. Passing
    // -1 as the slot counts every slot.
    EXPECT_EQ(Titem::countatplayer(1, -1), 3);
    EXPECT_EQ(Titem::countatplayer(1, 1), 1);
    EXPECT_EQ(Titem::countatplayer(1, 3), 0);
    EXPECT_EQ(Titem::countatplayer(0, -1), 0);
    EXPECT_EQ(Titem::counttypeammoinatplayer(1, 51), 1);
    EXPECT_EQ(Titem::counttypeammoinatplayer(1, 52), 0);
    // A result of 0 means that nothing in the slot needed ammo. Slot 2 is full already, while slot
    // 1 holds 10 of its 90 spare rounds and so gives 1 in the next check.
    EXPECT_EQ(Titem::refillammo(1, 2, 0), 0);
    EXPECT_EQ(Titem::refillammo(1, 1, 1), 1);
    EXPECT_EQ(Titem::counttypeammoinatplayer(1, 30), 30);
    Titem::give(1, 62, -1, -1); // Secondary Ammo: slot 2 is full already
    Titem::give(1, 61, -1, -1); // Primary Ammo
    // Now 0, because the Primary Ammo given just before has filled the spare rounds up.
    EXPECT_EQ(Titem::refillammo(1, 1, 1), 0);
    EXPECT_EQ(Titem::droppedcount(), 1);
}

// Shows when a stack goes away and when it stays at zero. A removed item must also leave the
// player's hand, or the weapon pointer would lead to a freed record.
TEST_F(Items, RemoveOneUsesUpStacks) {
    struct Case {
        const char* what;
        int typ, count;
        int left;  // ammoin afterwards, -1 removed
        bool held; // the player still holds a weapon
    };
    const Case cases[] = {
        {"a Flashbang of two leaves one", 52, 2, 1, true},
        {"a Flashbang of one is used up", 52, 1, -1, false},
        {"a Satchel Charge of one stays, empty", 89, 1, 0, true},
        {"an empty stack is taken", 77, 0, -1, false},
        {"ten Snowballs leave nine", 75, 10, 9, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Titem::freeall();
        // Freeing the items leaves the players listed, so the record of the first row is used
        // again; adding another would give two players with id 1.
        Tpl* p = Tpl::get(1) != nullptr ? Tpl::get(1) : &player(1, 1);
        Titem* it = Titem::give(1, c.typ, 0, c.count);
        p->weapon = it;
        Titem::removeone(1, c.typ);
        EXPECT_EQ(Titem::counttypeatplayer(1, c.typ), c.left < 0 ? 0 : 1);
        // A removed stack has no count to check; for the Satchel Charge a count of 0 is a real
        // result, with the item still carried.
        if (c.left >= 0) {
            EXPECT_EQ(Titem::counttypeammoinatplayer(1, c.typ), c.left);
        }
        EXPECT_EQ(p->weapon != nullptr, c.held);
    }
    // Nothing to use up, or another player's: nothing happens.
    Titem::removeone(1, 51);
    Titem::give(2, 51, -1, -1);
    Titem::removeone(1, 51);
    EXPECT_EQ(Titem::counttypeatplayer(2, 51), 1);
}

TEST_F(Items, MapIdsFillTheSmallestGap) {
    EXPECT_EQ(Titem::getnextfreeid(), 1);
    // Leaves a gap at 3. The next add with -1 must fill it, after which the smallest free id is 5,
    // until freeing 2 opens a lower one.
    for (int id : {1, 2, 4}) ASSERT_NE(Titem::add(id, 30, 0, 0), nullptr);
    EXPECT_EQ(Titem::getnextfreeid(), 3);
    EXPECT_EQ(Titem::add(-1, 30, 0, 0)->id, 3);
    EXPECT_EQ(Titem::getnextfreeid(), 5);
    Titem::free(2);
    EXPECT_EQ(Titem::getnextfreeid(), 2);
    // Carried items take no map id.
    player(1, 1);
    Titem::give(1, 30, -1, -1);
    EXPECT_EQ(Titem::getnextfreeid(), 2);
    // Ids past a word of the set, and the last one.
    ASSERT_NE(Titem::add(64, 1, 0, 0), nullptr);
    ASSERT_NE(Titem::add(65535, 1, 0, 0), nullptr);
    // Passing -1 removes every item on the map, including the high ids. The carried item has id 0
    // and stays, which is the one record counted below.
    Titem::freedropped(-1);
    EXPECT_EQ(Titem::getnextfreeid(), 1);
    EXPECT_EQ(itemlist.size(), 1u);
}

TEST_F(Items, AddRefusesIdsOutsideTheWireAndReplacesATakenOne) {
    // Valid ids run from 1 to 65535, what two bytes in a message can hold. The value -1 is left
    // out of this list because it asks for the next free id.
    for (int id : {0, -2, 65536, INT32_MIN}) EXPECT_EQ(Titem::add(id, 30, 0, 0), nullptr) << id;
    // Shared, so the freed record's memory cannot pass to the new one and
    // make the old address look live again.
    const auto old = itemlist.share(Titem::add(7, 30, 1, 1));
    ASSERT_NE(old, nullptr);
    Titem* again = Titem::add(7, 31, 2, 2);
    ASSERT_NE(again, nullptr);
    // The first record must be gone, not merely hidden behind the new one; the count of one
    // dropped item below checks the same from the other side.
    EXPECT_FALSE(itemlist.live(old.get()));
    EXPECT_EQ(Titem::get(7), again);
    EXPECT_EQ(Titem::droppedcount(), 1);
    Titem::free(7);
    EXPECT_EQ(Titem::getnextfreeid(), 1);
}

TEST_F(Items, AFullMapRefusesTheItemWithALine) {
    // Uses up every id, so the next request finds none and gets 0, which is never a valid map id.
    for (int id = 1; id <= 65535; ++id) ASSERT_NE(Titem::add(-1, 54, 0, 0), nullptr);
    EXPECT_EQ(Titem::getnextfreeid(), 0);
    const size_t before = conlines.size();
    EXPECT_EQ(Titem::add(-1, 54, 0, 0), nullptr);
    // Exactly one console line per refused add; the text is checked for its reason only, not word
    // for word.
    ASSERT_EQ(conlines.size(), before + 1);
    EXPECT_NE(conlines.back().find("all 65535 item ids"), std::string::npos) << conlines.back();
    EXPECT_EQ(Titem::droppedcount(), 65535);
    Titem::free(40000);
    // With all other ids in use, the freed 40000 is the only one that can be handed out again.
    EXPECT_EQ(Titem::add(-1, 54, 0, 0)->id, 40000);
}

TEST_F(Items, AddMarksWaterAndLookupsReachItemsOnTheMap) {
    maptile.set(2, 3, mode_floor_water);
    Titem* wet = Titem::add(-1, 30, 2, 3);
    Titem* dry = Titem::add(-1, 51, 5, 5);
    // Column 20 lies outside the 9 wide map. The item is still added, but there is no tile to
    // read, so it must count as dry.
    Titem* outside = Titem::add(-1, 51, 20, 3);
    ASSERT_TRUE(wet && dry && outside);
    EXPECT_EQ(wet->water, 1);
    EXPECT_EQ(dry->water, 0);
    EXPECT_EQ(outside->water, 0);
    EXPECT_EQ(wet->x, 2.0f);
    EXPECT_EQ(wet->y, 3.0f);

    player(1, 1);
    Titem::give(1, 35, -1, -1);
    // Type 0 matches an item of any type on the tile. The check at 3, 2 further down would catch
    // swapped coordinates.
    EXPECT_EQ(Titem::getattile(2, 3, 0), 1);
    EXPECT_EQ(Titem::getattile(2, 3, 30), 1);
    EXPECT_EQ(Titem::getattile(2, 3, 51), 0);
    EXPECT_EQ(Titem::getattile(3, 2, 0), 0);
    // Carried items lie on no tile, whatever their coordinates say.
    EXPECT_EQ(Titem::getattile(0, 0, 0), 0);
    EXPECT_EQ(Titem::gettype(51), dry);
    // The type 35 item exists but is carried, and this lookup sees only items on the map.
    EXPECT_EQ(Titem::gettype(35), nullptr);
    EXPECT_EQ(Titem::get(2), dry);
    EXPECT_EQ(Titem::droppedcount(), 3);
}

// All carried items share id 0, so a lookup that simply compared ids would find the player's
// weapon. Each function that takes an id must turn 0 away, and free and fadeout must also turn
// away -1.
TEST_F(Items, IdZeroNeverReachesACarriedItem) {
    Tpl& p = player(1, 1);
    p.weapon = Titem::give(1, 30, -1, -1);
    Titem::add(-1, 32, 1, 1);
    calllog::lines.clear();
    testing::clearhudqueues();
    EXPECT_EQ(Titem::get(0), nullptr);
    EXPECT_EQ(Titem::free(0), 0);
    Titem::freedropped(0);
    Titem::fadeout(0);
    Titem::free(-1);
    Titem::fadeout(-1);
    EXPECT_EQ(Titem::counttypeatplayer(1, 30), 1);
    EXPECT_NE(p.weapon, nullptr);
    EXPECT_EQ(Titem::droppedcount(), 1);
    // No message and no fading picture may come from a refused id, or clients would be told of a
    // removal that never happened.
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(particles(28), 0);
}

TEST_F(Items, NoPlayerKeepsARemovedItem) {
    const struct {
        const char* what;
        std::function<void()> remove;
        // Whether the removal also takes the type 55 item lying on the map. Removing a player's
        // items must leave that one alone.
        bool ongroundtoo;
    } cases[] = {
        {"every item of the type", [] { Titem::freealltype(55); }, true},
        {"the player's items of the type", [] { Titem::freeatplayer(1, 55); }, false},
        {"every item", [] { Titem::freeall(); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Titem::freeall();
        Tpl& p = Tpl::get(1) != nullptr ? *Tpl::get(1) : player(1, 2);
        Tpl& q = Tpl::get(2) != nullptr ? *Tpl::get(2) : player(2, 1);
        p.weapon = Titem::give(1, 55, -1, -1);
        q.weapon = Titem::give(2, 30, -1, -1);
        Titem::add(-1, 55, 4, 4);
        c.remove();
        EXPECT_EQ(p.weapon, nullptr);
        EXPECT_EQ(Titem::counttypeatplayer(1, 55), 0);
        EXPECT_EQ(Titem::gettype(55) == nullptr, c.ongroundtoo);
    }
    // The other player's weapon stays where it is not removed.
    Titem::freeall();
    Tpl& q = *Tpl::get(2);
    // Set again because freeall has just cleared it. The next two calls each miss this weapon by
    // one thing: the first by type, the second by player.
    q.weapon = Titem::give(2, 30, -1, -1);
    Titem::freealltype(55);
    Titem::freeatplayer(1, 30);
    EXPECT_NE(q.weapon, nullptr);
}

// Counts seconds through item drawing until the item is gone. Only the host fades items, only
// those marked as dropped, and only in some modes; the rest must outlast the 12 seconds tried
// here.
TEST_F(Items, DroppedItemsFadeByModeAndSecond) {
    struct Case {
        const char* what;
        int mode, host, dropped;
        int fadesat; // the second in which it fades, 0 never (within 12)
    };
    const Case cases[] = {
        {"Standard keeps it", 0, 1, 1, 0},
        {"Deathmatch fades it", 1, 1, 1, 10},
        {"Team Deathmatch", 2, 1, 1, 10},
        {"Construction", 3, 1, 1, 10},
        {"Zombies! keeps it", 4, 1, 1, 0},
        {"an item never dropped stays", 1, 1, 0, 0},
        {"a client waits for the host", 1, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Titem::freeall();
        // Particles outlive the items, so without this the count of one fading picture would
        // include those of earlier rows.
        Tp::freeall();
        cfg::sv_gamemode = {uint8_t(c.mode), uint8_t(c.mode)};
        hosting = c.host;
        Titem* it = Titem::add(5, 30, 1, 2);
        // Adding does not stand for a player's drop here, so the mark is set by hand; with 0 the
        // item counts as part of the map and stays.
        it->dropped = c.dropped;
        it->rot = 90;
        calllog::lines.clear();
        testing::clearhudqueues();
        // Frames without a passing second count nothing.
        Titem::draw();
        int faded = 0;
        for (int s = 1; s <= 12 && faded == 0; ++s) {
            // Up to 12 seconds pass, two more than the fade time of 10, so an item that fades late
            // is told apart from one that stays.
            second();
            if (Titem::get(5) == nullptr) faded = s;
        }
        EXPECT_EQ(faded, c.fadesat);
        if (c.fadesat != 0) {
            EXPECT_EQ(calls(), lines{"sendtojoined 28 05 00 1"});
            EXPECT_EQ(particles(28), 1);
        } else {
            EXPECT_TRUE(calls().empty());
        }
    }
}

// Both sides leave the picture behind when an item fades, but a client must send nothing. Id 300
// needs both bytes: 2C 01 is 44 plus 1 times 256.
TEST_F(Items, FadeoutLeavesTheFadingPictureAndOnlyTheHostTellsTheClients) {
    for (int host : {1, 0}) {
        SCOPED_TRACE(host);
        Tp::freeall();
        hosting = host;
        maptile.set(6, 7, mode_floor_water);
        Titem* it = Titem::add(300, 47, 6, 7);
        it->rot = 45;
        calllog::lines.clear();
        testing::clearhudqueues();
        Titem::fadeout(300);
        EXPECT_EQ(Titem::get(300), nullptr);
        EXPECT_EQ(calls(), host == 1 ? lines{"sendtojoined 28 2C 01 1"} : lines{});
        Tp* fade = nullptr;
        for (auto& l : plists) l.each([&](Tp& p) { fade = p.typ == 28 ? &p : fade; });
        ASSERT_NE(fade, nullptr);
        EXPECT_EQ(fade->x, 6.0f);
        EXPECT_EQ(fade->y, 7.0f);
        // The fading picture has to look like the item it replaces, so it carries the type as its
        // frame, the water state as fx and the same angle.
        EXPECT_EQ(fade->frame, 47);
        EXPECT_EQ(fade->fx, 1.0f);
        EXPECT_EQ(fade->rot, 45.0f);
    }
}

TEST_F(Items, ItemsInWaterBobWhereTheyAreDrawnAndRippleEveryTenthOfASecond) {
    // Only type 30 gets a dropped picture, which is what sets the two visible positions of the
    // test apart from the bare type 31.
    itemimage_d[30] = gfx::createimage(8, 8, 1);
    maptile.set(2, 3, mode_floor_water);
    Titem* wet = Titem::add(-1, 30, 2, 3);
    Titem* far = Titem::add(-1, 30, 40, 3); // 1280 pixels right of the view
    far->water = 1;
    Titem* bare = Titem::add(-1, 31, 2, 3); // a type without a dropped picture
    bare->water = 1;
    // The timer advances by 2 per draw and wraps at 360: 357 becomes 359, and the next draw gives
    // 361, stored as 1.
    wet->watertimer = 357;
    viewx = viewy = 0;
    Titem::draw();
    EXPECT_EQ(wet->watertimer, 359);
    EXPECT_EQ(particles(1), 0);
    // A ripple needs this tick. The draw before it moved the timer but made no particle.
    ms100tick = 1;
    Titem::draw();
    ms100tick = 0;
    EXPECT_EQ(wet->watertimer, 1);
    ASSERT_EQ(particles(1), 1);
    for (auto& l : plists)
        l.each([](Tp& p) {
            // Ripples start within 6 pixels of the tile's centre. For tile 2, 3 that is 80, 112,
            // so x lies in 74 to 86 and y in 106 to 118.
            EXPECT_GE(p.x, 2 * 32 + 16 - 6);
            EXPECT_LE(p.x, 2 * 32 + 16 + 6);
            EXPECT_GE(p.y, 3 * 32 + 16 - 6);
            EXPECT_LE(p.y, 3 * 32 + 16 + 6);
            EXPECT_GE(p.a, 0.2f);
            EXPECT_LT(p.a, 0.4f);
            EXPECT_GE(p.sx, 0.1f);
            EXPECT_LT(p.sx, 0.2f);
        });
    // Still 0 after two draws: neither an item out of view nor one without a picture is drawn, so
    // their timers stand still.
    EXPECT_EQ(far->watertimer, 0);
    EXPECT_EQ(bare->watertimer, 0);
    // The view moves over the far item: now it bobs.
    viewx = 40 * 32 - 320;
    Titem::draw();
    EXPECT_EQ(far->watertimer, 2);
}

// Every item type with a picture lying in a shipped map's yard, a row of
// them in water, drawn headless with the daylight shadows and compared with
// the reference picture.
class ItemScene : public testing::RunFolderScene {
  protected:
    void SetUp() override {
        TempFolder::SetUp();
        // A fatal failure inside openscene only leaves that function; the macro makes it end this
        // setup too, before the pictures are loaded.
        ASSERT_NO_FATAL_FAILURE(openscene("items", 18));
        defineitems();
        loadallweaponimages();
    }
};

TEST_F(ItemScene, EveryItemOnTheGroundAndInWater) {
    ASSERT_EQ(loadmap("dm_yard"), 1) << maperror;
    gamestate = gs_game;
    cfg::itemshadows = 1;
    cfg::shadows = 60;
    // A fixed frame time keeps anything that depends on it the same on each run, as the picture
    // comparison needs.
    frametime = 1;
    viewx = 12 * 32;
    viewy = 11 * 32;
    int n = 0;
    for (const Titemtype& r : itemrows) {
        // Fills rows of 18 with an empty row between them: number 20 lands at x 14, y 14. The view
        // begins at tile 12, 11, so the first row lies one tile below its top edge.
        Titem* it = Titem::add(-1, r.id, 12 + n % 18, 12 + n / 18 * 2);
        ASSERT_NE(it, nullptr);
        // Gives each item a different looking but repeatable angle; number 10 gets 370 and so
        // turns by 10 degrees.
        it->rot = float(n * 37 % 360);
        ++n;
    }
    // The last row again, bobbing in water.
    for (int k = 0; k < 18; ++k) {
        // Takes every fourth type, up to index 68, so the table needs at least 69 rows. Row 21 is
        // odd and the rows above are even, so the two sets do not overlap.
        Titem* it = Titem::add(-1, itemrows[size_t(k) * 4].id, 12 + k, 21);
        it->water = 1;
        // Starts the items 20 apart, from 0 to 340, so that the one picture shows many stages of
        // the bobbing.
        it->watertimer = k * 20;
    }
    gfx::cls();
    drawgame();
    EXPECT_TRUE(testing::matchesreference(gfx::grabpixmap(0, 0, 640, 480), "items"));
}

} // namespace
} // namespace fw
