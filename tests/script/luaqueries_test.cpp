// The script functions that read players, items and item types, asked from
// Lua on the hosted fixture game (support/luafixture.h): every value word,
// the list words, false for what does not exist, and arguments a script
// should not pass.
#include "support/luafixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace fw::testing {
namespace {

class LuaQuery : public ::testing::Test {
  protected:
    luagame game;
};

// Every value word of one player, each read from a field set to a value of
// its own, so that two words reading the same field would show.
TEST_F(LuaQuery, EveryPlayerValueWordReadsItsOwnField) {
    Tpl& p = *Tpl::get(2);
    p.vorxid = 101;
    p.vorxconfirmed = 1;
    p.ping = 102;
    p.net_idletimer = 103;
    p.look = 2;
    p.x = 204.25f;
    p.y = 140.5f;
    p.rot = -33.5f;
    p.score = 104;
    p.deaths = 105;
    p.teamkills = 106;
    p.hostagekills = 107;
    p.teambuildingkills = 108;
    p.bomb = 1;
    p.flag = 1;
    p.reload = 1;
    p.proc = 3;
    p.sprayname = "tag.bmp";
    p.spraycol = 5;
    p.votekick = 4;
    p.votemap = "de_foundry";
    p.favteam = 2;
    p.speedmod = -20;
    p.validrconpw = 1;
    p.weapon = Titem::give(2, 20, -1, -1);
    const luacase cases[] = {
        {"player(2, 'exists')", "true"},
        {"player(2, 'name')", "\"Bot\""},
        {"player(2, 'ip')", "\"10.1.2.3\""},
        {"player(2, 'port')", "36970"},
        {"player(2, 'vorx')", "101"},
        {"player(2, 'ping')", "102"},
        {"player(2, 'idle')", "103"},
        {"player(2, 'bot')", "true"},
        {"player(2, 'team')", "2"},
        {"player(2, 'look')", "2"},
        {"player(2, 'x')", "204.25"},
        {"player(2, 'y')", "140.5"},
        {"player(2, 'rot')", "-33.5"},
        {"player(2, 'tilex')", "6"},
        {"player(2, 'tiley')", "4"},
        {"player(2, 'health')", "120"},
        {"player(2, 'armor')", "55"},
        {"player(2, 'money')", "3200"},
        {"player(2, 'score')", "104"},
        {"player(2, 'deaths')", "105"},
        {"player(2, 'teamkills')", "106"},
        {"player(2, 'hostagekills')", "107"},
        {"player(2, 'teambuildingkills')", "108"},
        {"player(2, 'weapontype')", "20"},
        {"player(2, 'weapon')", "20"},
        {"player(2, 'nightvision')", "true"},
        {"player(2, 'defusekit')", "true"},
        {"player(2, 'bomb')", "true"},
        {"player(2, 'flag')", "true"},
        {"player(2, 'reloading')", "true"},
        {"player(2, 'process')", "3"},
        {"player(2, 'sprayname')", "\"tag.bmp\""},
        {"player(2, 'spraycolor')", "5"},
        {"player(2, 'votekick')", "4"},
        {"player(2, 'votemap')", "\"de_foundry\""},
        {"player(2, 'favteam')", "2"},
        {"player(2, 'speedmod')", "-20"},
        {"player(2, 'maxhealth')", "150"},
        {"player(2, 'rcon')", "true"},
    };
    EXPECT_THAT(luamismatches(cases), ::testing::IsEmpty());
}

TEST_F(LuaQuery, PlayerFlagsAreFalseAndHeldNothingIsZero) {
    const luacase cases[] = {
        {"player(1, 'bot')", "false"},       {"player(1, 'nightvision')", "false"},
        {"player(1, 'defusekit')", "false"}, {"player(1, 'bomb')", "false"},
        {"player(1, 'flag')", "false"},      {"player(1, 'reloading')", "false"},
        {"player(1, 'rcon')", "false"},      {"player(1, 'weapon')", "30"},
        {"player(3, 'weapon')", "0"},        {"player(3, 'weapontype')", "0"},
        {"player(1, 'ip')", "\"0.0.0.0\""},
    };
    EXPECT_THAT(luamismatches(cases), ::testing::IsEmpty());
}

TEST_F(LuaQuery, PlayerListWordsWalkThePlayersInOrder) {
    const luacase cases[] = {
        {"player(0, 'table')", "{1, 2, 3, 4}"},
        // The spectator has health but no team; player 4 is dead.
        {"player(0, 'tableliving')", "{1, 2}"},
        {"player(0, 'team1')", "{1}"},
        // The VIP's team 3 counts as team 2.
        {"player(0, 'team2')", "{2, 4}"},
        {"player(0, 'team1living')", "{1}"},
        {"player(0, 'team2living')", "{2}"},
        // A word that lists nothing for id 0, and list words for a real id.
        {"player(0, 'x')", "false"},
        {"player(0, 'exists')", "false"},
        {"player(1, 'table')", "false"},
    };
    EXPECT_THAT(luamismatches(cases), ::testing::IsEmpty());
    playerlist.freeall();
    EXPECT_EQ(luaeval("player(0, 'table')"), "{}");
}

TEST_F(LuaQuery, PlayerWeaponsListsCarriedTypesOnly) {
    const luacase cases[] = {
        {"playerweapons(1)", "{1, 30}"},
        {"playerweapons(2)", "{}"},
        // The items on the ground have holder 0, and no player has that id.
        {"playerweapons(0)", "{}"},
        {"playerweapons(33)", "{}"},
        {"playerweapons(-1)", "{}"},
    };
    EXPECT_THAT(luamismatches(cases), ::testing::IsEmpty());
}

TEST_F(LuaQuery, ItemValuesOfGroundItems) {
    const luacase cases[] = {
        {"item(7, 'exists')", "true"},
        {"item(7, 'name')", "\"USP\""},
        {"item(7, 'type')", "1"},
        {"item(7, 'player')", "0"},
        {"item(7, 'ammo')", "100"},
        {"item(7, 'ammoin')", "12"},
        {"item(7, 'mode')", "0"},
        {"item(7, 'x')", "3"},
        {"item(7, 'y')", "3"},
        {"item(7, 'dropped')", "true"},
        {"item(7, 'droptimer')", "4"},
        {"item(8, 'dropped')", "false"},
        {"item(9, 'name')", "\"HE\""},
        {"item(7, 'speed')", "false"},
        // Ground items only, in list order; carried items are never listed.
        {"item(0, 'table')", "{7, 8, 9}"},
        {"item(0, 'exists')", "false"},
        {"item(6, 'exists')", "false"},
        {"item(65535, 'type')", "false"},
        {"item(-1, 'type')", "false"},
    };
    EXPECT_THAT(luamismatches(cases), ::testing::IsEmpty());
}

TEST_F(LuaQuery, CloseItemsTakeASquareAroundThePlayer) {
    const luacase cases[] = {
        // The host stands on (2, 3): the USP lies at (3, 3), the HE at (4, 5), the MP5 at (0, 7).
        {"closeitems(1, 1)", "{7}"},
        {"closeitems(1, 2)", "{7, 9}"},
        {"closeitems(1, 4)", "{7, 8, 9}"},
        {"closeitems(1, 0)", "{}"},
        {"closeitems(1, -1)", "{}"},
        // Left of and above the bot at (6, 4): too far on x, so not taken.
        {"closeitems(2, 0)", "{}"},
        {"closeitems(2, 2)", "{9}"},
        {"closeitems(33, 100)", "{}"},
        {"closeitems(0, 100)", "{}"},
    };
    EXPECT_THAT(luamismatches(cases), ::testing::IsEmpty());
}

TEST_F(LuaQuery, ItemTypeColumnsAndBounds) {
    const luacase cases[] = {
        {"itemtype(30, 'name')", "\"AK-47\""},
        {"itemtype(30, 'dmg')", "22"},
        {"itemtype(31, 'dmg_z1')", "35"},
        {"itemtype(34, 'dmg_z2')", "100"},
        {"itemtype(30, 'rate')", "3"},
        {"itemtype(30, 'reload')", "275"},
        {"itemtype(30, 'ammo')", "90"},
        {"itemtype(30, 'ammoin')", "30"},
        {"itemtype(30, 'price')", "2500"},
        {"itemtype(30, 'range')", "300"},
        {"itemtype(30, 'dispersion')", "3"},
        {"itemtype(30, 'slot')", "1"},
        {"itemtype(30, 'recoil')", "2"},
        {"itemtype(30, 'speed')", "false"},
        {"itemtype(30, 'Name')", "false"},
        // No type 0 exists: its row is empty.
        {"itemtype(0, 'name')", "\"\""},
        {"itemtype(0, 'dmg')", "0"},
        {"itemtype(99, 'price')", "0"},
        {"itemtype(100, 'name')", "false"},
        {"itemtype(-1, 'name')", "false"},
        {"itemtype(65535, 'dmg')", "false"},
    };
    EXPECT_THAT(luamismatches(cases), ::testing::IsEmpty());
}

// What a script should not pass: numbers no id can be, wrong types and
// missing arguments raise the argument error of that argument; numbers
// round to the nearest id, halves to even; texts that look like paths or
// names of tables are just unknown words.
TEST_F(LuaQuery, HostileArgumentsRaiseOrAnswerFalse) {
    const luacase cases[] = {
        {"player(0/0, 'x')", "error: fixture:1: bad argument #1 to 'player' (number is not finite)"},
        {"player(1/0, 'x')", "error: fixture:1: bad argument #1 to 'player' (number is not finite)"},
        {"player(2^53, 'x')", "error: fixture:1: bad argument #1 to 'player' (number out of range)"},
        {"player({}, 'x')", "error: fixture:1: bad argument #1 to 'player' (number expected, got table)"},
        {"player(1, {})", "error: fixture:1: bad argument #2 to 'player' (string expected, got table)"},
        {"player(1)", "error: fixture:1: bad argument #2 to 'player' (string expected, got no value)"},
        {"player(nil, 'x')", "error: fixture:1: bad argument #1 to 'player' (number expected, got nil)"},
        {"player(true, 'x')", "error: fixture:1: bad argument #1 to 'player' (number expected, got boolean)"},
        {"player(1.5, 'team')", "2"},
        {"player(2.5, 'team')", "2"},
        {"player('1', 'team')", "1"},
        {"player(1, 5)", "false"},
        {"player(1, '../name')", "false"},
        {"player(1, 'name.x')", "false"},
        {"player(1, 'name\\0')", "false"},
        {"player(65535, 'name')", "false"},
        {"playerweapons(0/0)", "error: fixture:1: bad argument #1 to 'playerweapons' (number is not finite)"},
        {"item(-1/0, 'x')", "error: fixture:1: bad argument #1 to 'item' (number is not finite)"},
        {"item(0, 'table.x')", "false"},
        {"closeitems(1, 1/0)", "error: fixture:1: bad argument #2 to 'closeitems' (number is not finite)"},
        {"closeitems(1)",
         "error: fixture:1: bad argument #2 to 'closeitems' (number expected, got no value)"},
        {"itemtype(2^31, 'name')", "error: fixture:1: bad argument #1 to 'itemtype' (number out of range)"},
        {"itemtype(30, '..')", "false"},
    };
    EXPECT_THAT(luamismatches(cases), ::testing::IsEmpty());
}

// Each function leaves the stack as it found it apart from its one result,
// whatever it answers; and the game goes on after a raise.
TEST_F(LuaQuery, EachQueryLeavesOnlyItsResult) {
    struct args {
        double id;
        const char* word;
    };
    auto push = [](lua_State* L, const void* a) {
        const auto* v = static_cast<const args*>(a);
        lua_pushnumber(L, v->id);
        if (v->word) lua_pushstring(L, v->word);
    };
    struct callcase {
        int (*fn)(lua_State*);
        args a;
    };
    const callcase cases[] = {
        {luafn::player, {0, "table"}},   {luafn::player, {2, "ip"}},     {luafn::player, {2, "name"}},
        {luafn::player, {33, "name"}},   {luafn::playerweapons, {1, 0}}, {luafn::playerweapons, {40, 0}},
        {luafn::item, {0, "table"}},     {luafn::item, {7, "name"}},     {luafn::item, {5, "x"}},
        {luafn::itemtype, {30, "name"}}, {luafn::itemtype, {300, "x"}},  {luafn::closeitems, {1, 0}},
    };
    for (const callcase& c : cases) {
        const apicall r = callapi(c.fn, push, &c.a);
        if (c.fn == luafn::closeitems) {
            // The range is missing: the argument error.
            EXPECT_TRUE(r.raised) << c.a.id;
            continue;
        }
        EXPECT_FALSE(r.raised) << r.error;
        EXPECT_EQ(r.results, 1);
        EXPECT_TRUE(r.clean);
    }
    EXPECT_EQ(luaeval("player(1, 'name')"), "\"Host\"");
}

} // namespace
} // namespace fw::testing
