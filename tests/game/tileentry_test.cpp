// Entering a tile on the host: each rule of the entry in its order, seen
// through what it asked of the hooks, hits, kills, chat, positions and
// objects, and what it changed in the round and the entities.
#include "app/reset.h"
#include "base/color.h"
#include "base/state.h"
#include "core/conlog.h"
#include "core/lang.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/dynobj.h"
#include "game/items.h"
#include "game/itemtable.h"
#include "game/player.h"
#include "net/udpcon.h"
#include "platform/sys.h"
#include "rules/round.h"
#include "script/lua.h"
#include "support/calllog.h"
#include "support/chatnotes.h"
#include "support/explosionwatch.h"
#include "support/hookscript.h"
#include "support/hudqueues.h"
#include "support/objectfixture.h"
#include "support/sendwatch.h"
#include "world/entities.h"
#include "world/map.h"
#include "world/tiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fw {
namespace {

using lines = std::vector<std::string>;

// Fixture for the tile entry tests. SetUp builds one clean world, and the table tests call fresh()
// again before each row, because a row may kill the player, end the round or free objects, and the
// next row must not inherit that.
class TileEntry : public ::testing::Test {
  protected:
    void SetUp() override { fresh(); }
    void TearDown() override { resetprocess(); }

    // Rebuilds the world, then the script state and hook watches, then the entity and object type
    // tables. The logs are emptied last so that nothing noted during the building shows up in a
    // test's expected list.
    static void fresh() {
        testing::objectmap(9, 9, 0, 3);
        testing::watchexplosions();
        // A tile entry's events, each noted where it happens.
        testing::startscripts();
        // A watched hook leaves a line "hook name arguments" in the call log. Without a script of
        // its own it cancels nothing, so the entry runs on to the next rule. Tests that need a
        // cancel or a side effect watch the hook again with a script.
        for (const char* hook : {"movetile", "vipescape", "flagtake", "flagcapture", "dominate", "hit",
                                 "objectdamage", "objectkill", "objectupgrade"})
            testing::watchhook(hook);
        initentitytypes();
        initdotypes();
        calllog::lines.clear();
        testing::clearhudqueues();
    }
    // A living player of the team at the centre of tile (tx, ty), not yet
    // on any tile.
    static Tpl& player(int id, int team, int tx, int ty) {
        // The list shares ownership of the record, so the returned reference is good until the
        // player is freed or the world is rebuilt.
        auto p = std::make_shared<Tpl>();
        p->id = id;
        p->team = team;
        p->health = p->maxhealth = 100;
        // The centre matters for the expected messages, which carry positions as two bytes, low
        // byte first: tile 3 gives 3 * 32 + 16 = 112, written 70 00, and tile 8 gives 272, written
        // 10 01.
        p->x = float(tx * 32 + 16);
        p->y = float(ty * 32 + 16);
        return playerlist.add(p);
    }
    // An entity on its tile, marked in the grid of entity tiles.
    static Te& ent(int typ, int x, int y, std::vector<int> ints = {}) {
        return testing::entityat(typ, x, y, ints);
    }
    // An object standing on tile (tx, ty).
    static Tdo& object(int id, int typ, int tx, int ty, int team, int owner, int mode = 0) {
        auto o = std::make_shared<Tdo>();
        o->id = id;
        o->typ = typ;
        // Objects are placed by the tile's top left corner, unlike players. A mine on tile (3, 3)
        // has x = 96, yet its explosion is expected at 112, the tile's centre.
        o->x = float(tx * 32);
        o->y = float(ty * 32);
        o->team = team;
        o->player = owner;
        o->mode = mode;
        o->health = 100;
        return dolist.add(o);
    }
    // What the entry did, as one list: the call notes together with the queued HUD entries. The
    // expected lists are written in the order a reader follows and go through testing::shownlast
    // before they are compared with this.
    static lines calls() { return testing::notesandqueues(); }
};

// The movetile note carries the player's id and the new tile. It opens nearly every expected list,
// since the hook runs before the other rules, and it stands alone where no later rule acts.
const std::string entered = "hook movetile 1 3 3";
// The only player's death leaves his side empty: the round ends as a draw.
const std::string drawn = testing::centrenote(langline(578));
const std::string drawnsent = testing::serverlinenote(20, "3");
// The kill feed's entry of player 1 dying by the map, without a cause.
const std::string died = "kill |" + langline(738) + "| 0";

// One row of the table. The notes are compared as a whole list, so an unexpected extra event fails
// the row just as a missing one does. The check covers state that leaves no note.
struct entrycase {
    const char* name;
    std::function<void()> setup; // after player 1 of team 1 was placed on tile (3, 3)
    lines notes;
    std::function<void()> check;
};

// Taken together the rows pin the order: the hook first, then deadly ground, which ends the entry,
// then items before entities, and a bot's item scan last. Rows reach the player through
// Tpl::get(1), because the record is a new one for every row.
TEST_F(TileEntry, RunsTheRulesInOrder) {
    const std::string red = color_red;
    const entrycase cases[] = {
        {"a client only keeps the tile", [] { hosting = 0; }, {}, [] { EXPECT_EQ(Tpl::get(1)->tilex, 3); }},
        {"moving within the tile runs nothing",
         [] {
             // With both coordinates already at 3, the entry sees no change of tile, and even the
             // movetile hook stays silent.
             Tpl::get(1)->tilex = 3;
             Tpl::get(1)->tiley = 3;
         },
         {},
         [] {}},
        {"a new tile runs the hook", [] {}, {entered}, [] { EXPECT_EQ(Tpl::get(1)->tiley, 3); }},
        {"deadly ground kills by its mode and ends the entry",
         [] {
             maptile.set(3, 3, mode_deadly_explosion);
             Tpl::get(1)->bot = 1;
             // Bait for the early end: had the entry gone on after the death, the rules for
             // entities would have been reached. The kill message ends with the code F1 and the
             // position 112, 112 as 70 00 70 00.
             ent(ent_env_hurt, 3, 3, {10, 1});
         },
         {entered, died, "sendtojoined 13 01 00 F1 70 00 70 00 1", drawn, drawnsent},
         [] {}},
        {"the abyss has its own weapon code",
         [] { maptile.set(3, 3, mode_deadly_abyss); },
         {entered, died, "sendtojoined 13 01 00 F3 70 00 70 00 1", drawn, drawnsent},
         [] {}},
        {"a living VIP in an escape zone ends the round",
         [] {
             // Team 3 is the VIP's side. The player was placed as team 1, so the row changes him
             // before the entry.
             Tpl::get(1)->team = 3;
             ent(ent_info_escapepoint, 3, 3);
         },
         {entered, "hook vipescape 1 3 3", testing::centrenote(langline(582)),
          testing::serverlinenote(20, "11")},
         [] {
             EXPECT_EQ(roundendmode, 11);
             EXPECT_EQ(roundenddelay, 3000);
         }},
        {"with a round end pending the VIP's escape only runs the hook",
         [] {
             Tpl::get(1)->team = 3;
             // Any round end already chosen must survive: the mode stays 2 instead of becoming 11,
             // and neither the centre message nor the server line appears.
             roundendmode = 2;
             ent(ent_info_escapepoint, 3, 3);
         },
         {entered, "hook vipescape 1 3 3"},
         [] { EXPECT_EQ(roundendmode, 2); }},
        {"a hurt zone hits across its rectangle",
         [] {
             // The values are damage 15 and, in the last two places, a size of 2 by 2 tiles. From
             // (2, 2) that covers columns 2 to 3 and rows 2 to 3, so (3, 3) is its last tile.
             // Health falls to 85, the 55 in the message.
             ent(ent_env_hurt, 2, 2, {15, 1, 2, 2});
             mapentity.set(3, 3, 1); // the zone's tiles are marked with it
         },
         {entered, "hook hit 1 0 0 15 0 15", "sendtojoined 11 01 00 55 00 0"},
         [] {}},
        {"a hurt zone ends at its rectangle",
         [] {
             // One tile wide, the zone covers column 2 alone. Tile (3, 3) is marked all the same,
             // so the row shows that the rectangle decides and not the mark.
             ent(ent_env_hurt, 2, 2, {15, 1, 1, 2});
             mapentity.set(3, 3, 1);
         },
         {entered},
         [] {}},
        {"a switched-off hurt zone hurts nobody",
         [] {
             ent(ent_env_hurt, 3, 3, {15, 1, 1, 1}).state = 1;
         },
         {entered},
         [] {}},
        {"a teleport to a floor moves the player to the tile's centre",
         [] {
             // The two values are the destination tile. Its centre is 7 * 32 + 16 = 240 and 6 * 32
             // + 16 = 208, sent as F0 00 D0 00. Arriving is an entry of its own, hence the second
             // movetile note, for tile 7 6.
             ent(ent_func_teleport, 3, 3, {7, 6});
         },
         {entered, "sendtojoined 0F 01 F0 00 D0 00 1", "hook movetile 1 7 6"},
         [] {
             EXPECT_EQ(Tpl::get(1)->x, 240);
             EXPECT_EQ(Tpl::get(1)->y, 208);
         }},
        {"deadly ground is a destination too",
         [] {
             // The second entry, at the destination, does the killing: the death is reported at
             // 240, 208 and not where the teleport stood.
             maptile.set(7, 6, mode_deadly_normal);
             ent(ent_func_teleport, 3, 3, {7, 6});
         },
         {entered, "sendtojoined 0F 01 F0 00 D0 00 1", "hook movetile 1 7 6", died,
          "sendtojoined 13 01 00 F0 F0 00 D0 00 1", drawn, drawnsent},
         [] {}},
        {"a teleport into a wall says so and leaves the player",
         [] {
             maptile.set(7, 6, mode_obstacle);
             ent(ent_func_teleport, 3, 3, {7, 6});
         },
         {entered},
         [=] {
             // The error goes to the console and not to the call log, so the notes can't show it.
             // The assertion also guards back(), which must not be called on an empty list.
             ASSERT_FALSE(conlines.empty());
             EXPECT_EQ(conlines.back(), red + "Error: entity func_teleport destination is a wall/obstacle");
         }},
        {"a teleport off the map says so",
         [] {
             // Column 10 lies outside this map. The case has its own message, apart from that of a
             // wall.
             ent(ent_func_teleport, 3, 3, {10, 2});
         },
         {entered},
         [=] {
             ASSERT_FALSE(conlines.empty());
             EXPECT_EQ(conlines.back(), red + "Error: entity func_teleport destination is out of map bounds");
         }},
        {"a move trigger of the other side does nothing",
         [] {
             // The bot node is a stand-by target: its name matches the trigger's list, and its
             // state turns from 0 to 1 when the list fires. That makes firing visible both in the
             // state and in a message.
             ent(ent_info_botnode, 0, 0).name = "a";
             ent(ent_trigger_move, 3, 3, {2}).trigger = "a";
         },
         {entered},
         [] { EXPECT_EQ(Te::get(0, 0)->state, 0); }},
        {"a move trigger of the player's side fires its list",
         [] {
             ent(ent_info_botnode, 0, 0).name = "a";
             // The value is the side the trigger answers to, here the player's own. The message
             // names the target's tile, 0 0, and its new state 01.
             ent(ent_trigger_move, 3, 3, {1}).trigger = "a";
         },
         {entered, "sendtojoined 1F 00 00 00 00 01 1"},
         [] { EXPECT_EQ(Te::get(0, 0)->state, 1); }},
        {"a team gate kills and fires its list",
         [] {
             ent(ent_info_botnode, 0, 0).name = "a";
             // The gate starts at (2, 3) and is 3 tiles wide and 1 high, so it reaches (3, 3),
             // which must be marked by hand. The third value, 2, makes it deadly to team 1. The
             // list still fires after the death and after the round has ended.
             ent(ent_info_teamgate, 2, 3, {3, 1, 2}).trigger = "a";
             mapentity.set(3, 3, 1);
         },
         {entered, died, "sendtojoined 13 01 00 00 70 00 70 00 1", drawn, drawnsent,
          "sendtojoined 1F 00 00 00 00 01 1"},
         [] {}},
        {"a gate for the other side lets the player pass",
         [] {
             ent(ent_info_teamgate, 3, 3, {1, 1, 1});
         },
         {entered},
         [] {}},
        {"a flag carrier passes a gate that lets flags through",
         [] {
             // The fourth value lets flag carriers through; without a flag on the player this row
             // would not test it.
             Tpl::get(1)->flag = 1;
             ent(ent_info_teamgate, 3, 3, {1, 1, 0, 1});
         },
         {entered},
         [] {}},
        {"barbed wire hurts from its owner and takes damage",
         [] { object(4, 2, 3, 3, 2, 7); },
         {entered, "hook hit 1 7 255 20 0 20", "sendtojoined 11 01 07 50 00 0", "hook objectdamage 4 60 0",
          "sendtojoined 25 04 00 0D 0", "sendtojoined 24 04 00 05 0"},
         [] {}},
        {"an enemy gate field hurts; an own one does nothing",
         [] {
             // Three fields on one tile: an enemy's, an own one and one without side or owner. The
             // first and third hurt for 20 in turn, 100 to 80 to 60 (50 and 3C in the messages),
             // and each loses its full 100 health and is destroyed.
             object(4, 6, 3, 3, 2, 7);
             object(5, 6, 3, 3, 1, 8);
             object(6, 6, 3, 3, 0, 0);
         },
         {entered, "hook hit 1 7 254 20 0 20", "sendtojoined 11 01 07 50 00 0", "hook objectdamage 4 100 0",
          "hook objectkill 4 0", "sendtojoined 23 04 00 1", "hook hit 1 0 254 20 0 20",
          "sendtojoined 11 01 00 3C 00 0", "hook objectdamage 6 100 0", "hook objectkill 6 0",
          "sendtojoined 23 06 00 1"},
         [] {}},
        {"an own-side mine does nothing in a team mode, an enemy one goes off",
         [] {
             object(4, 20, 3, 3, 1, 7);
             object(5, 20, 3, 3, 2, 8);
         },
         {entered, "hook objectkill 5 0", "sendtojoined 23 05 00 1",
          "explosion 112 112 0.00000000 0.00000000 8 77 0 0"},
         [] { EXPECT_EQ(dolist.get(5), nullptr); }},
        {"in Deathmatch every mine goes off",
         [] {
             // Without teams the side of a mine no longer protects anyone: the same own-side mine
             // that stayed quiet in the row before now explodes.
             cfg::sv_gamemode = {1, 1};
             object(4, 20, 3, 3, 1, 7);
         },
         {entered, "hook objectkill 4 0", "sendtojoined 23 04 00 1",
          "explosion 112 112 0.00000000 0.00000000 7 77 0 0"},
         [] {}},
        {"an armed laser mine whose beam covers the tile goes off, an unarmed one does not",
         [] {
             // The beam length counts the mine's own tile: 3 tiles from row 1 are rows 1, 2 and 3.
             // The explosion is at the mine, 112 48, and not at the player who crossed the beam.
             object(4, 21, 3, 1, 2, 7, 1).target = 3; // down over (3, 1) to (3, 3)
             // Differs from mine 4 in its mode alone, so its silence can come from nothing but
             // being unarmed.
             object(5, 21, 3, 1, 2, 7, 0).target = 3;
             object(6, 21, 3, 0, 2, 7, 1).target = 3; // ends on (3, 2)
         },
         {entered, "hook objectkill 4 0", "sendtojoined 23 04 00 1",
          "explosion 112 48 0.00000000 0.00000000 7 87 0 0"},
         [] { EXPECT_EQ(dolist.get(4), nullptr); }},
        {"a ready teleporter sends the player to its team's exit and reloads",
         [] {
             cfg::mp_teleportreload = 2;
             object(4, 13, 3, 3, 1, 7, 1);
             // Same owner as the entrance but the wrong side, and earlier in the list than the
             // right exit. It must be passed over, which shows that the team counts before the
             // owner.
             object(5, 14, 8, 2, 2, 7);
             object(6, 14, 5, 6, 1, 9);
         },
         {entered, "sendtojoined 30 03 01 00 00 00 04 00 00 00 06 00 00 00 00 00 00 00 1",
          "sendtojoined 0F 01 B0 00 D0 00 1", "hook movetile 1 5 6", "sendtojoined 24 04 00 06 1"},
         [] {}},
        {"an exit of the entrance's owner is taken before the others; no reload without a reload time",
         [] {
             cfg::mp_teleportreload = 0;
             object(4, 13, 3, 3, 1, 7, 1);
             // The exit of the entrance's owner stands between two of a teammate, so neither
             // taking the first match nor taking the last one would pass. With a reload time of 0
             // the closing reload message is absent.
             object(5, 14, 8, 2, 1, 9);
             object(6, 14, 5, 6, 1, 7);
             object(7, 14, 1, 1, 1, 9);
         },
         {entered, "sendtojoined 30 03 01 00 00 00 04 00 00 00 06 00 00 00 00 00 00 00 1",
          "sendtojoined 0F 01 B0 00 D0 00 1", "hook movetile 1 5 6"},
         [] {}},
        {"an enemy teleporter does nothing", [] { object(4, 13, 3, 3, 2, 7, 1); }, {entered}, [] {}},
        {"a teleporter without exit or reloading tells the player",
         [] {
             // Two failures in one entry: teleporter 4 is ready but has no exit, and 5 is still
             // reloading. Each tells the player, hence two server lines.
             object(4, 13, 3, 3, 1, 7, 1);
             object(5, 13, 3, 3, 1, 7, 0);
             Tpl::get(1)->con = Tudp_con::Create(0x7F000001, 41001);
             // The player needs a connection and this mode for a message meant for him alone to be
             // sent and noted.
             Tpl::get(1)->net_mode = 1;
         },
         // to the player alone, as a centre message
         {entered, testing::serverlinenote(2, red, 1), testing::serverlinenote(2, red, 1)},
         [] {}},
        {"an orange portal leads to its owner's blue one",
         [] {
             object(4, 22, 3, 3, 0, 7);
             // A blue portal of another owner, listed before the right one: portals pair by owner,
             // not by order. The player owns none of them and still passes through.
             object(5, 23, 8, 8, 0, 9);
             object(6, 23, 1, 8, 0, 7);
         },
         {entered, "sendtojoined 30 03 01 00 00 00 04 00 00 00 06 00 00 00 00 00 00 00 1",
          "sendtojoined 0F 01 30 00 10 01 1", "hook movetile 1 1 8"},
         [] {}},
        {"items lying on the tile are collected in list order, then entities run",
         [] {
             defineitems();
             // Below the maximum on purpose. Collecting lifts health from 50 to 100, and the zone
             // then takes 10, which gives the 90 checked below. With the entities first, the hit
             // message could not show 5A.
             Tpl::get(1)->health = 50;
             Tpl::get(1)->maxhealth = 100;
             Titem::add(5, 30, 3, 3);
             Titem::add(6, 30, 4, 3);           // another tile
             Titem::give(1, 50, -1, -1);        // carried, never collected
             Titem::add(7, 64, 3, 3)->ammo = 9; // the values of the item travel along
             ent(ent_env_hurt, 3, 3, {10, 1});
         },
         {entered, "sendtojoined 19 01 05 00 1E 00 00 00 00 00 1",
          "sendtojoined 19 01 07 00 40 00 00 09 00 00 1", "hook hit 1 0 0 10 0 10",
          "sendtojoined 11 01 00 5A 00 0"},
         [] {
             EXPECT_NE(Titem::get(6), nullptr);
             // Item 6 on the next tile is the one left lying; 5 is now carried and 7 is gone from
             // the ground.
             EXPECT_EQ(Titem::droppedcount(), 1);
             EXPECT_EQ(Titem::counttypeatplayer(1, 30), 1);
             EXPECT_EQ(Tpl::get(1)->health, 90);
         }},
        {"a dead player collects nothing but still meets the entities",
         [] {
             Titem::add(5, 30, 3, 3);
             Tpl::get(1)->health = 0;
             // With health at 0 the zone leaves no hit note, so the hook stands alone.
             ent(ent_env_hurt, 3, 3, {10, 1});
         },
         {entered},
         [] {}},
        {"a spectator collects nothing",
         [] {
             Titem::add(5, 30, 3, 3);
             // Team 0 means spectating. His health is still 100, so it is the team that keeps him
             // from the item.
             Tpl::get(1)->team = 0;
         },
         {entered},
         [] {}},
        {"a living bot scans for items last",
         [] {
             Tpl::get(1)->bot = 1;
             // The scan sets this back to 0, which is how the check knows that it ran; the dead
             // bot's row relies on it staying 1.
             Tpl::get(1)->ai_item_rebound = 1;
             ent(ent_env_hurt, 3, 3, {10, 1});
         },
         {entered, "hook hit 1 0 0 10 0 10", "sendtojoined 11 01 00 5A 00 0"},
         [] {
             EXPECT_EQ(Tpl::get(1)->ai_item_rebound, 0);
             // The new scan value is accepted anywhere from 5 to 9, both ends included, so don't
             // tighten this to one number.
             EXPECT_GE(Tpl::get(1)->ai_item_scan, 5);
             EXPECT_LE(Tpl::get(1)->ai_item_scan, 9);
         }},
        {"a dead bot does not",
         [] {
             Tpl::get(1)->bot = 1, Tpl::get(1)->health = 0;
             Tpl::get(1)->ai_item_rebound = 1;
         },
         {entered},
         [] { EXPECT_EQ(Tpl::get(1)->ai_item_rebound, 1); }},
    };
    for (const entrycase& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        player(1, 1, 3, 3);
        c.setup();
        // The setup may have made notes or queued messages of its own; clearing comes after it so
        // that the entry's events are compared alone.
        calllog::lines.clear();
        testing::clearhudqueues();
        // The argument 1 says that the player moved here, which the teleport rules require.
        EXPECT_EQ(Tpl::get(1)->tilepos(1), 0);
        EXPECT_EQ(calls(), testing::shownlast(c.notes));
        c.check();
    }
}

// A map teleport, a ready teleporter with an exit and a portal with its partner share the tile, so
// each would act after a move. With argument 0 the hook still runs but none of them does.
TEST_F(TileEntry, TeleportsActOnlyAfterAMove) {
    ent(ent_func_teleport, 3, 3, {7, 6});
    object(4, 13, 3, 3, 1, 7, 1);
    object(5, 14, 8, 2, 1, 7);
    object(6, 22, 3, 3, 0, 1);
    object(7, 23, 8, 8, 0, 1);
    Tpl& p = player(1, 1, 3, 3);
    calllog::lines.clear();
    testing::clearhudqueues();
    p.tilepos(0);
    EXPECT_EQ(calls(), lines{entered});
}

TEST_F(TileEntry, FlagsAreTakenAndCaptured) {
    struct flagcase {
        const char* name;
        // The base's flag belongs to side 0 (red) or 1 (blue). The rival value adds an opponent
        // who holds a flag, and cancel makes both flag hooks refuse.
        int team, carries, flagbase, rival, cancel;
        lines notes;
        // Base state 1 means the flag has been taken away. The end mode is the winning side, or 0
        // while the round goes on.
        int basestate, endmode;
    } cases[] = {
        {"a counter-terrorist takes the red flag",
         2,
         0,
         0,
         0,
         0,
         {entered, "hook flagtake 1 2 3 3", "centre  255 25 0 5000",
          "sendtojoined 19 01 01 00 46 00 00 00 00 00 1", "sendtojoined 1F 03 00 03 00 01 1"},
         1,
         0},
        {"a player who carries a flag takes no other", 2, 1, 0, 0, 0, {entered}, 0, 0},
        {"a cancelled take leaves the flag", 2, 0, 0, 0, 1, {entered, "hook flagtake 1 2 3 3"}, 0, 0},
        {"a terrorist brings a flag home to the red base",
         1,
         1,
         0,
         0,
         0,
         {entered, "hook flagcapture 1 1 3 3", testing::centrenote(langline(589)),
          testing::serverlinenote(20, "40"), "sendtojoined 2A 01 01 08 00 1"},
         0,
         1},
        {"the blue base wins for the counter-terrorists",
         2,
         1,
         1,
         0,
         0,
         {entered, "hook flagcapture 1 2 3 3", testing::centrenote(langline(590)),
          testing::serverlinenote(20, "41"), "sendtojoined 2A 01 01 08 00 1"},
         0,
         2},
        {"no capture while the other side holds a flag", 1, 1, 0, 1, 0, {entered}, 0, 0},
        {"a cancelled capture changes nothing", 1, 1, 0, 0, 1, {entered, "hook flagcapture 1 1 3 3"}, 0, 0},
    };
    for (const flagcase& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        cfg::mp_mapgoalscore = 1;
        Tpl& p = player(1, c.team, 3, 3);
        p.flag = c.carries;
        // Nonzero starting values show that a capture adds to them: 500 + 1000 = 1500 money and 5
        // + 3 = 8 score, the 08 in the score message.
        p.money = 500;
        p.score = 5;
        // Placed far off on (9, 9), since merely holding a flag anywhere is enough to block the
        // capture.
        if (c.rival) player(2, c.team == 1 ? 2 : 1, 9, 9).flag = 1;
        ent(ent_info_ctf_flag, 3, 3, {c.flagbase});
        if (c.cancel) {
            // A script that returns 1 cancels. Its call is still noted, so the cancelled rows
            // expect the hook line and nothing after it.
            testing::watchhook("flagtake", "return 1");
            testing::watchhook("flagcapture", "return 1");
        }
        calllog::lines.clear();
        testing::clearhudqueues();
        p.tilepos(1);
        EXPECT_EQ(calls(), testing::shownlast(c.notes));
        EXPECT_EQ(Te::get(3, 3)->state, c.basestate);
        EXPECT_EQ(roundendmode, c.endmode);
        EXPECT_EQ(p.money, c.endmode != 0 ? 1500 : 500);
        EXPECT_EQ(p.score, c.endmode != 0 ? 8 : 5);
        if (c.basestate == 1) {
            EXPECT_EQ(p.flag, 1); // the flag taken from its base
        }
    }
}

TEST_F(TileEntry, DominationPointsNeedTheSideAroundThem) {
    struct domcase {
        const char* name;
        int needed;                             // ints[1]: team mates needed besides the player
        // Distance runs between tile centres. From tile 3, at 112, a mate on tile 7 is 240 - 112 =
        // 128 pixels away and counts within 150; one on tile 9 is 304 - 112 = 192 away and does
        // not.
        std::vector<std::array<int, 3>> others; // id, team, tile x (on row 3)
        // The round ends once every point belongs to one side, so a second point owned by nobody
        // (0) or by the enemy (2) keeps it going, while one owned by side 1 lets it end.
        int otherpoint;                         // owner of a second point, -1 none
        lines notes;
        int owner, endmode;
    } cases[] = {
        {"a player alone takes a point that needs nobody",
         0,
         {},
         0,
         {entered, "hook dominate 1 1 3 3", "sendtojoined 1F 03 00 03 00 01 1"},
         1,
         0},
        {"taking the last point ends the round",
         0,
         {},
         1,
         {entered, "hook dominate 1 1 3 3", "sendtojoined 1F 03 00 03 00 01 1", testing::centrenote(langline(591)),
          testing::serverlinenote(20, "50")},
         1,
         1},
        {"an enemy near the point blocks it", 0, {{2, 2, 5}}, -1, {entered, testing::serverlinenote(30, "1", 1)}, 0, 0},
        {"a point that needs a mate waits for one",
         1,
         {{2, 1, 9}},
         -1,
         {entered, testing::serverlinenote(30, "2", 1)},
         0,
         0},
        {"a mate within 150 pixels is enough",
         1,
         {{2, 1, 7}},
         0,
         {entered, "hook dominate 1 1 3 3", "sendtojoined 1F 03 00 03 00 01 1"},
         1,
         0},
        {"the side's only player needs nobody",
         1,
         {},
         2,
         {entered, "hook dominate 1 1 3 3", "sendtojoined 1F 03 00 03 00 01 1"},
         1,
         0},
        {"a point needing two more says so in its own words",
         2,
         {{2, 1, 9}},
         -1,
         {entered, testing::serverlinenote(30, "3", 1)},
         0,
         0},
    };
    for (const domcase& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        Tpl& p = player(1, 1, 3, 3);
        p.money = 500;
        p.con = Tudp_con::Create(0x7F000001, 41001); // told what the point needs
        p.net_mode = 1;
        for (auto& o : c.others) player(o[0], o[1], o[2], 3).tilex = o[2];
        // The first value is the owner, 0 for nobody, and becomes 1 when the player takes the
        // point.
        ent(ent_info_dom_point, 3, 3, {0, c.needed});
        if (c.otherpoint >= 0) ent(ent_info_dom_point, 8, 8, {c.otherpoint});
        calllog::lines.clear();
        testing::clearhudqueues();
        p.tilepos(1);
        lines seen;
        // Money messages are dropped here because the rows don't list them; the reward itself is
        // checked below as 500 + 300 = 800.
        for (const std::string& l : calls())
            if (l.rfind("sendtoplayer 1 2A ", 0) != 0) seen.push_back(l); // his money
        EXPECT_EQ(seen, testing::shownlast(c.notes));
        EXPECT_EQ(Te::get(3, 3)->ints[0], c.owner);
        EXPECT_EQ(roundendmode, c.endmode);
        EXPECT_EQ(p.money, c.owner == 1 ? 800 : 500);
    }
}

// Hooks and hits can free the player who enters; the entry stops there.
TEST_F(TileEntry, APlayerFreedOnTheWayEndsTheEntry) {
    // The zone, the enemy mine and the bot flag give the entry something to do after the hook, so
    // going on with the freed player would show.
    ent(ent_env_hurt, 3, 3, {10, 1});
    object(4, 20, 3, 3, 2, 7);
    Tpl& p = player(1, 1, 3, 3);
    p.bot = 1;
    // The script's act call runs the given function inside the hook, so the player vanishes in the
    // middle of his own entry.
    testing::watchhook("movetile", "act('free')", "free", [] { playerlist.free(Tpl::get(1)); });
    calllog::lines.clear();
    testing::clearhudqueues();
    // The entry goes through the list's walk, so the freeing also happens during that walk. The
    // reference p must not be used from here on.
    playerlist.each([](Tpl& q) { q.tilepos(1); });
    EXPECT_EQ(calls(), lines{entered});
    // The mine is still there: the rules for objects were never reached.
    EXPECT_NE(dolist.get(4), nullptr);
}

} // namespace
} // namespace fw
