// The script functions that read the game, the map, tiles, entities,
// hostages and objects, asked from Lua on the hosted fixture game
// (support/luafixture.h): every value word, false and -100, -100 for what
// does not exist, the one function that changes something, and arguments a
// script should not pass; and what a memory error while an answer is made
// leaves behind (nothing).
#include "support/luafixture.h"
#include "support/tempfolder.h"

#include "core/command.h"
#include "core/settings.h"
#include "core/settingstable.h"
#include "core/svsettings.h"
#include "net/udpcon.h"
#include "platform/files.h"
#include "rules/round.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <map>
#include <set>
#include <string>

#include <unistd.h>

namespace fw::testing {
namespace {

// GoogleTest builds a new fixture object for each test, so every test below starts with a luagame
// of its own.
class LuaQueryWorld : public ::testing::Test {
  protected:
    luagame game;
};

TEST_F(LuaQueryWorld, GameValues) {
    // The two sides get different scores and different streaks, so an answer that mixed up the
    // teams would show.
    roundlive = 1;
    roundsplayed = 4;
    tscore = 3;
    ctscore = 1;
    tstreak = 2;
    ctstreak = 0;
    const luacase cases[] = {
        {"game('version')", "\"b 0.1.2.0\""},
        {"game('dedicated')", "false"},
        {"game('phase')", "1"},
        {"game('round')", "4"},
        {"game('score_t')", "3"},
        {"game('score_ct')", "1"},
        {"game('winrow_t')", "2"},
        {"game('winrow_ct')", "0"},
        {"game('port')", "\"no socket\""},
        {"game('bombplanted')", "false"},
    };
    EXPECT_THAT(luamismatches(cases), ::testing::IsEmpty());
    // Planted means a live countdown, whatever the clock read at the plant.
    bombstate = bomb_planted;
    bombtimer.time = 0;
    EXPECT_EQ(luaeval("game('bombplanted')"), "true");
    bombstate = bomb_exploded;
    EXPECT_EQ(luaeval("game('bombplanted')"), "false");
    // Before this call the port word answers the text "no socket"; once the socket is open it
    // answers the local port, also as text.
    ASSERT_EQ(udpopen(), 1);
    EXPECT_EQ(luaeval("game('port')"), "\"" + std::to_string(udpsocket()->GetLocalPort()) + "\"");
    // The comparison above would also hold if both sides read zero, so zero is ruled out
    // separately.
    EXPECT_NE(luaeval("game('port')"), "\"0\"");
}

// Any other word is a setting's name; the two passwords read empty, so a
// downloaded map's script cannot send them to the players.
TEST_F(LuaQueryWorld, GameSettingsButNotThePasswords) {
    parsecmd("sv_name Lua test server");
    parsecmd("mp_roundtime 4");
    parsecmd("sv_password secret");
    parsecmd("sv_rcon alsosecret");
    // Both passwords are proved to be set first. Otherwise the empty answers below could simply
    // mean that there was nothing to hide.
    ASSERT_EQ(settingvalue("sv_password"), "secret");
    ASSERT_EQ(settingvalue("sv_rcon"), "alsosecret");
    // The upper-case spelling must read empty too, so the match on the password names cannot
    // depend on case. An unknown setting gives the same empty text, not false. Numeric settings
    // come back as text, hence "4" in quotes.
    const luacase cases[] = {
        {"game('sv_name')", "\"Lua test server\""},
        {"game('mp_roundtime')", "\"4\""},
        {"game('sv_password')", "\"\""},
        {"game('sv_rcon')", "\"\""},
        {"game('SV_RCON')", "\"\""},
        {"game('rcon_password')", "\"\""},
        {"game('no_such_setting')", "\"\""},
        {"game('../sys/server.cfg')", "\"\""},
        {"game({})", "error: fixture:1: bad argument #1 to 'game' (string expected, got table)"},
    };
    EXPECT_THAT(luamismatches(cases), ::testing::IsEmpty());
}

TEST_F(LuaQueryWorld, GameNextMapFollowsTheCycle) {
    TempDir dir;
    // The working directory belongs to the whole process. It is remembered here because the test
    // moves into the temporary folder, where the relative maps and sys paths are created.
    char old[4096];
    ASSERT_EQ(::getcwd(old, sizeof old), old);
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);
    files::createfolder("maps");
    files::createfolder("sys");
    files::writefile("maps/a.map", "x");
    files::writefile("maps/b.map", "x");
    files::writefile("sys/mapcycle.cfg", "a\r\nb\r\n");
    // The current map picks the place in the cycle: after a comes b, and after b, the last entry,
    // the cycle wraps to a.
    cfg::sv_map[0] = "a";
    EXPECT_EQ(luaeval("game('nextmap')"), "\"b\"");
    cfg::sv_map[0] = "b";
    EXPECT_EQ(luaeval("game('nextmap')"), "\"a\"");
    // Go back before the temporary folder object is destroyed at the end of the scope, so that
    // later tests do not run from inside its folder.
    ASSERT_EQ(::chdir(old), 0);
}

// The sizes are the highest tile index, not a count: with 9 and 7 the tile test below still finds
// (9, 7), while column 10 and row 8 are outside. Mission counts and switches are plain numbers, so
// noweapons is 0 and not false; false is kept for an unknown word.
TEST_F(LuaQueryWorld, MapValues) {
    const luacase cases[] = {
        {"map('name')", "\"luatest\""},
        {"map('xsize')", "9"},
        {"map('ysize')", "7"},
        {"map('tileset')", "\"luatiles.png\""},
        {"map('tilecount')", "3"},
        {"map('back_img')", "\"sky.png\""},
        {"map('back_scrollx')", "2"},
        {"map('back_scrolly')", "-1"},
        {"map('back_scrolltile')", "1"},
        {"map('back_r')", "10"},
        {"map('back_g')", "20"},
        {"map('back_b')", "30"},
        {"map('storm_x')", "0.5"},
        {"map('storm_y')", "-0.25"},
        {"map('mission_vips')", "1"},
        {"map('mission_hostages')", "3"},
        {"map('mission_bombspots')", "1"},
        {"map('mission_ctfflags')", "2"},
        {"map('mission_dompoints')", "4"},
        {"map('nobuying')", "1"},
        {"map('noweapons')", "0"},
        {"map('teleporters')", "1"},
        {"map('botnodes')", "6"},
        {"map('width')", "false"},
        {"map()", "error: fixture:1: bad argument #1 to 'map' (string expected, got no value)"},
    };
    EXPECT_THAT(luamismatches(cases), ::testing::IsEmpty());
}

// False has two meanings here: a flag that is not set, and a tile or word that does not exist. The
// entity word answers the type of the entity on the tile, 0 for none, so on an existing tile it
// stays a number. Bad numbers and missing arguments raise instead.
TEST_F(LuaQueryWorld, TileValuesInsideAndFalseOutside) {
    const luacase cases[] = {
        {"tile(0, 0, 'frame')", "0"},
        {"tile(0, 0, 'property')", "10"},
        {"tile(0, 0, 'walkable')", "true"},
        {"tile(0, 0, 'wall')", "false"},
        {"tile(3, 0, 'frame')", "1"},
        {"tile(3, 0, 'property')", "1"},
        {"tile(3, 0, 'wall')", "true"},
        {"tile(3, 0, 'walkable')", "false"},
        {"tile(3, 1, 'property')", "2"},
        {"tile(3, 1, 'obstacle')", "true"},
        {"tile(3, 2, 'property')", "53"},
        {"tile(3, 2, 'deadly')", "true"},
        {"tile(3, 2, 'walkable')", "false"},
        // The turret's tile: floor by its frame, blocking like a wall.
        {"tile(5, 5, 'property')", "10"},
        {"tile(5, 5, 'walkable')", "false"},
        {"tile(5, 5, 'wall')", "true"},
        {"tile(8, 1, 'entity')", "1"},
        {"tile(4, 1, 'entity')", "21"},
        {"tile(2, 2, 'entity')", "0"},
        {"tile(9, 7, 'walkable')", "true"},
        {"tile(0, 0, 'mode')", "false"},
        {"tile(10, 0, 'frame')", "false"},
        {"tile(0, 8, 'walkable')", "false"},
        {"tile(-1, 0, 'entity')", "false"},
        {"tile(65535, 65535, 'frame')", "false"},
        {"tile(0, 0/0, 'frame')", "error: fixture:1: bad argument #2 to 'tile' (number is not finite)"},
        {"tile(0, 0)", "error: fixture:1: bad argument #3 to 'tile' (string expected, got no value)"},
    };
    EXPECT_THAT(luamismatches(cases), ::testing::IsEmpty());
}

// The parameter words take exactly one digit, 0 to 9: int9 answers 14, while int10, int, intx and
// str-1 are unknown words and give false. An empty parameter such as str9 is an empty string,
// which differs from false.
TEST_F(LuaQueryWorld, EntityValuesAndParameters) {
    const luacase cases[] = {
        {"entity(4, 1, 'exists')", "true"},      {"entity(4, 1, 'typename')", "\"Env_Item\""},
        {"entity(4, 1, 'type')", "21"},          {"entity(4, 1, 'name')", "\"crate\""},
        {"entity(4, 1, 'trigger')", "\"door\""}, {"entity(4, 1, 'state')", "true"},
        {"entity(4, 1, 'int0')", "5"},           {"entity(4, 1, 'int9')", "14"},
        {"entity(4, 1, 'str0')", "\"a\""},       {"entity(4, 1, 'str9')", "\"\""},
        {"entity(4, 1, 'aistate')", "0"},        {"entity(1, 1, 'aistate')", "4"},
        {"entity(1, 1, 'state')", "false"},      {"entity(1, 1, 'typename')", "\"Info_T\""},
        {"entity(4, 1, 'int10')", "false"},      {"entity(4, 1, 'int')", "false"},
        {"entity(4, 1, 'intx')", "false"},       {"entity(4, 1, 'str-1')", "false"},
        {"entity(4, 1, 'x')", "false"},          {"entity(0, 0, 'exists')", "false"},
        {"entity(-1, 1, 'exists')", "false"},    {"entity(4, 65535, 'type')", "false"},
    };
    EXPECT_THAT(luamismatches(cases), ::testing::IsEmpty());
}

// The key is the column and the value is the row. Env_Items at (4, 1) and (4, 6) both write key 4,
// so row 6 replaces row 1. Type 0 or no argument means no filter, and a type that matches nothing
// gives an empty table.
TEST_F(LuaQueryWorld, EntityListIsKeyedByColumn) {
    const luacase cases[] = {
        // The two Env_Items share column 4: the later one stays.
        {"entitylist()", "{[1]=1, [4]=6, [6]=6, [8]=1}"},
        {"entitylist(0)", "{[1]=1, [4]=6, [6]=6, [8]=1}"},
        {"entitylist(21)", "{[4]=6}"},
        {"entitylist(1)", "{[8]=1}"},
        {"entitylist(50)", "{}"},
        {"entitylist(-1)", "{}"},
        {"entitylist(1/0)", "error: fixture:1: bad argument #1 to 'entitylist' (number is not finite)"},
    };
    EXPECT_THAT(luamismatches(cases), ::testing::IsEmpty());
}

TEST_F(LuaQueryWorld, EntityZonesAndRandomEntities) {
    // Zones are asked by tile and entity type, and the random pick returns two numbers, the column
    // and the row. A type of 0 or a state of -1 leaves that filter open: randomentity(0, -1, 4)
    // finds (1, 1) by its AI state alone. When no entity fits, the answer is the pair -100, -100.
    const luacase cases[] = {
        {"inentityzone(6, 6, 5)", "true"},
        {"inentityzone(8, 7, 5)", "true"},
        {"inentityzone(0, 0, 5)", "false"},
        {"inentityzone(1, 1, 0)", "true"},
        {"inentityzone(-1, -1, 0)", "false"},
        {"inentityzone(1, 1, 1000)", "false"},
        {"randomentity(1)", "8, 1"},
        {"randomentity(50)", "-100, -100"},
        {"randomentity(1000)", "-100, -100"},
        // The second argument filters the state, the third the AI state.
        {"randomentity(21, 1)", "4, 1"},
        {"randomentity(21, 0)", "4, 6"},
        {"randomentity(0, -1, 4)", "1, 1"},
        {"randomentity(0, -1, 5)", "-100, -100"},
        {"randomentity(0, 1)", "-100, -100"},
    };
    EXPECT_THAT(luamismatches(cases), ::testing::IsEmpty());
    // Both Env_Items come up, and nothing else.
    std::set<std::string> seen;
    // The pick is random, so it is repeated. If both are equally likely, the chance that 40 draws
    // miss one of them is 2 / 2^40, about two in a million million. Comparing whole sets also
    // catches a place that should not come up.
    for (int i = 0; i < 40; ++i) seen.insert(luaeval("randomentity(21)"));
    EXPECT_EQ(seen, (std::set<std::string>{"4, 1", "4, 6"}));
}

TEST_F(LuaQueryWorld, SetEntityAiStateChangesOneEntity) {
    // The function returns no values, so the evaluated text is empty. Success and a tile without
    // an entity look the same to the script.
    EXPECT_EQ(luaeval("setentityaistate(4, 6, 7)"), "");
    EXPECT_EQ(luaeval("entity(4, 6, 'aistate'), entity(4, 1, 'aistate')"), "7, 0");
    // The AI state filter finds the changed entity, which shows that both functions work on the
    // same field.
    EXPECT_EQ(luaeval("randomentity(21, -1, 7)"), "4, 6");
    // No entity there: nothing happens.
    EXPECT_EQ(luaeval("setentityaistate(0, 0, 1)"), "");
    EXPECT_EQ(luaeval("setentityaistate(4, 6)"),
              "error: fixture:1: bad argument #3 to 'setentityaistate' (number expected, got no value)");
    // Read directly from the entity, after the call on an empty tile and the one that raised:
    // neither of them touched the value.
    EXPECT_EQ(Te::get(4, 6)->ai, 7);
}

TEST_F(LuaQueryWorld, HostageValues) {
    Thostage::get(1)->used = 1;
    Thostage::get(1)->look = 2;
    Thostage::get(1)->rot = 90.5f;
    // The tile words come from the position in steps of 32, so 80 / 32 = 2.5 gives tile 2. The
    // list holds hostage 5 although its health is 0: being listed does not mean being alive. Ids
    // without a hostage, and numbers beyond the ids in use, answer false.
    const luacase cases[] = {
        {"hostage(0, 'table')", "{1, 2, 5}"},
        {"hostage(1, 'exists')", "true"},
        {"hostage(1, 'health')", "100"},
        {"hostage(1, 'follow')", "0"},
        {"hostage(1, 'used')", "true"},
        {"hostage(1, 'look')", "2"},
        {"hostage(1, 'x')", "80"},
        {"hostage(1, 'y')", "80"},
        {"hostage(1, 'rot')", "90.5"},
        {"hostage(1, 'tilex')", "2"},
        {"hostage(1, 'tiley')", "2"},
        {"hostage(2, 'follow')", "2"},
        {"hostage(2, 'used')", "false"},
        {"hostage(5, 'health')", "0"},
        {"hostage(1, 'name')", "false"},
        {"hostage(0, 'exists')", "false"},
        {"hostage(3, 'exists')", "false"},
        {"hostage(256, 'health')", "false"},
        {"hostage(-1, 'health')", "false"},
    };
    EXPECT_THAT(luamismatches(cases), ::testing::IsEmpty());
}

TEST_F(LuaQueryWorld, RandomAndCloseHostages) {
    const luacase cases[] = {
        // Only hostage 1 lives and follows nobody; hostage 5 was rescued.
        {"randomhostage(1)", "2, 2"},       {"closehostage(1)", "2, 2"},       {"closehostage(2)", "2, 2"},
        {"closehostage(33)", "-100, -100"}, {"closehostage(0)", "-100, -100"},
    };
    EXPECT_THAT(luamismatches(cases), ::testing::IsEmpty());
    std::set<std::string> seen;
    // With 0 the following hostage at (7, 2) can be picked as well, but hostage 5 still never is.
    // The draw is repeated so that both places come up.
    for (int i = 0; i < 40; ++i) seen.insert(luaeval("randomhostage(0)"));
    EXPECT_EQ(seen, (std::set<std::string>{"2, 2", "7, 2"}));
    // Once hostage 1 follows a player, no free one is left, and both functions fall back to -100,
    // -100.
    Thostage::get(1)->follow = 1;
    EXPECT_EQ(luaeval("randomhostage(1)"), "-100, -100");
    EXPECT_EQ(luaeval("closehostage(1)"), "-100, -100");
    // An empty list must give the same fallback pair and an empty table, not an error.
    hostagelist.freeall();
    EXPECT_EQ(luaeval("randomhostage(0)"), "-100, -100");
    EXPECT_EQ(luaeval("hostage(0, 'table')"), "{}");
}

TEST_F(LuaQueryWorld, ObjectValues) {
    Tdo& t = *Tdo::get(3);
    // Countdown, idle, rotvar and upgrade get 6, 7, 8 and 9, so an answer that swapped any of
    // these four would show.
    t.mode = 1;
    t.countdown = 6;
    t.idle = 7;
    t.rotvar = 8;
    t.target = 2;
    t.upgrade = 9;
    // Object 6 checks fractional positions: 100.5 / 32 is about 3.1 and gives tile 3, 50.25 / 32
    // is about 1.6 and gives tile 1. The word for the second rotation is rootrot, so rrot is
    // unknown and answers false.
    const luacase cases[] = {
        {"object(0, 'table')", "{3, 6}"},
        {"object(3, 'exists')", "true"},
        {"object(3, 'typename')", "\"Turret\""},
        {"object(3, 'type')", "8"},
        {"object(3, 'health')", "100"},
        {"object(3, 'mode')", "1"},
        {"object(3, 'team')", "2"},
        {"object(3, 'player')", "2"},
        {"object(3, 'x')", "160"},
        {"object(3, 'y')", "160"},
        {"object(3, 'rot')", "90"},
        {"object(3, 'tilex')", "5"},
        {"object(3, 'tiley')", "5"},
        {"object(3, 'countdown')", "6"},
        {"object(3, 'rootrot')", "45.5"},
        {"object(3, 'idle')", "7"},
        {"object(3, 'rotvar')", "8"},
        {"object(3, 'target')", "2"},
        {"object(3, 'upgrade')", "9"},
        {"object(6, 'x')", "100.5"},
        {"object(6, 'y')", "50.25"},
        {"object(6, 'tilex')", "3"},
        {"object(6, 'tiley')", "1"},
        {"object(3, 'rrot')", "false"},
        {"object(0, 'exists')", "false"},
        {"object(1, 'exists')", "false"},
        {"object(65535, 'type')", "false"},
        {"object(65536, 'type')", "false"},
        {"object(-1, 'type')", "false"},
    };
    EXPECT_THAT(luamismatches(cases), ::testing::IsEmpty());
    // Positions from outside cannot make the tile conversion undefined.
    t.x = std::numeric_limits<float>::quiet_NaN();
    t.y = 3e38f;
    // In C++, converting a float that an int cannot hold is undefined, so the value has to be
    // limited first. Not-a-number becomes 0, and 3e38 becomes 2147483520, which is 2^31 - 128, the
    // largest float below 2^31.
    EXPECT_EQ(luaeval("object(3, 'tilex'), object(3, 'tiley')"), "0, 2147483520");
}

// Each function leaves the stack as it found it apart from its results.
TEST_F(LuaQueryWorld, EachQueryLeavesOnlyItsResults) {
    // The count says how many entries of n are pushed; a null word means that the call takes no
    // text.
    struct args {
        int count;
        double n[3];
        const char* word;
    };
    auto push = [](lua_State* L, const void* a) {
        const auto* v = static_cast<const args*>(a);
        // The numbers go first and the word last, the order in which all these functions expect
        // their arguments.
        for (int i = 0; i < v->count; ++i) lua_pushnumber(L, v->n[i]);
        if (v->word) lua_pushstring(L, v->word);
    };
    // The expected number of results is part of the case, since it differs: 2 for functions that
    // answer a place, 0 for the one that only sets something, 1 for the rest.
    struct callcase {
        int (*fn)(lua_State*);
        args a;
        int results;
    };
    // Most functions appear with a hit and with a miss, because the two take different ways out
    // and each could leave something extra on the stack. A miss of randomentity or closehostage
    // still has to push two numbers.
    const callcase cases[] = {
        {luafn::game, {0, {}, "version"}, 1},
        {luafn::game, {0, {}, "sv_name"}, 1},
        {luafn::game, {0, {}, "sv_rcon"}, 1},
        {luafn::map, {0, {}, "name"}, 1},
        {luafn::map, {0, {}, "x"}, 1},
        {luafn::tile, {2, {3, 0}, "wall"}, 1},
        {luafn::tile, {2, {30, 0}, "wall"}, 1},
        {luafn::entity, {2, {4, 1}, "str0"}, 1},
        {luafn::entity, {2, {4, 1}, "int3"}, 1},
        {luafn::entity, {2, {0, 0}, "x"}, 1},
        {luafn::entitylist, {0, {}, nullptr}, 1},
        {luafn::inentityzone, {3, {6, 6, 5}, nullptr}, 1},
        {luafn::randomentity, {1, {21}, nullptr}, 2},
        {luafn::randomentity, {1, {77}, nullptr}, 2},
        {luafn::setentityaistate, {3, {4, 1, 2}, nullptr}, 0},
        {luafn::hostage, {1, {0}, "table"}, 1},
        {luafn::hostage, {1, {1}, "x"}, 1},
        {luafn::randomhostage, {1, {0}, nullptr}, 2},
        {luafn::closehostage, {1, {1}, nullptr}, 2},
        {luafn::closehostage, {1, {9}, nullptr}, 2},
        {luafn::object, {1, {0}, "table"}, 1},
        {luafn::object, {1, {3}, "typename"}, 1},
    };
    for (const callcase& c : cases) {
        const apicall r = callapi(c.fn, push, &c.a);
        EXPECT_FALSE(r.raised) << r.error;
        EXPECT_EQ(r.results, c.results);
        EXPECT_TRUE(r.clean);
    }
}

// A state whose memory runs out after a given number of bytes: every answer
// is either whole or Lua's memory error, and nothing the functions made
// outlives the call (the sanitizer build's leak check sees to that).
struct cappedalloc {
    // Bytes the state holds now, and the most it may hold. The test moves the cap while the state
    // is in use.
    size_t used = 0;
    size_t cap = 0;
    static void* alloc(void* ud, void* ptr, size_t osize, size_t nsize) {
        auto* a = static_cast<cappedalloc*>(ud);
        // Lua frees a block by asking for size 0 and passes the old size along, which keeps the
        // running total exact.
        if (nsize == 0) {
            std::free(ptr);
            a->used -= osize;
            return nullptr;
        }
        // Only growth is refused, since Lua relies on shrinking a block not to fail. Testing nsize
        // > osize first also keeps the unsigned subtraction from wrapping.
        if (nsize > osize && a->used + (nsize - osize) > a->cap) return nullptr;
        void* p = std::realloc(ptr, nsize);
        // If realloc fails, the old block is still valid and still owned by Lua, so the total must
        // stay as it was.
        if (p) a->used = a->used - osize + nsize;
        return p;
    }
};

TEST_F(LuaQueryWorld, AMemoryErrorWhileAnsweringLeavesNothingBehind) {
    const char* const exprs[] = {
        "player(0, 'table')",  "player(2, 'ip')",  "player(2, 'name')", "game('sv_name')",
        "game('port')",        "item(0, 'table')", "entitylist()",      "object(0, 'table')",
        "hostage(0, 'table')", "playerweapons(1)",
    };
    // A name of 200 characters needs more than the first rounds leave free, so this answer is
    // certain to be refused at the start.
    parsecmd("sv_name " + std::string(200, 'n'));
    // Forty more items, ids 100 to 139 on tiles inside the map, make the item list long enough
    // that its table has to grow several times while it is filled.
    for (int i = 0; i < 40; ++i) Titem::add(100 + i, 20, i % 10, i % 8);
    std::map<std::string, std::string> wanted;
    // The right answers are taken from the fixture's normal state, before it is closed and
    // replaced by the limited ones.
    for (const char* e : exprs) wanted[e] = luaeval(e);
    closeluafixture();
    resetlua();
    int whole = 0, refused = 0;
    // The room left after the state is made grows by a few bytes a round,
    // so that the memory runs out at every step of every answer.
    for (size_t room = 0; room < 2000; room += 5) {
        // The state keeps a pointer to this allocator, so it has to outlive lua_close at the end
        // of the round.
        cappedalloc a;
        // One megabyte is for the setup alone, so that libraries, fixture and show code load
        // without being refused.
        a.cap = 1 << 20;
        lua_State* L = lua_newstate(cappedalloc::alloc, &a);
        ASSERT_NE(L, nullptr);
        opensafelibs(L);
        // The protected call turns an error during preparation into a status that the assertion
        // can check; unprotected, it would end the process.
        ASSERT_EQ(lua_cpcall(L, luafixturedetail::preparestate, nullptr), 0);
        ASSERT_EQ(luaL_dostring(L, luafixturedetail::showchunk), 0);
        luastate = L;
        for (const char* e : exprs) {
            // The cap is set again from the current use before each expression, so what earlier
            // ones left in the state does not eat into the room of the next.
            a.cap = a.used + room;
            const std::string got = luaeval(e);
            if (got == "error: not enough memory") {
                ++refused;
            } else {
                // An answer that did not fail must be complete: a shortened list or a cut name
                // counts as an error, even when memory was nearly gone.
                EXPECT_EQ(got, wanted[e]) << e << " with " << room << " bytes";
                ++whole;
            }
        }
        // Cleared before closing, so that the global does not point to a closed state between
        // rounds or after the test.
        luastate = nullptr;
        lua_close(L);
    }
    // Both outcomes must occur. If every answer were refused, or none, the range of rooms would no
    // longer cover the steps where memory runs out.
    EXPECT_GT(whole, 0);
    EXPECT_GT(refused, 0);
}

} // namespace
} // namespace fw::testing
