// A hosted game for the script API's tests and its fuzz target: a small map
// with a few tile kinds, the host's own player, a bot, a spectator and a dead
// player, carried and ground items, hostages, objects, entities with zones,
// and the server's Lua state with the API registered.
//
//   hostedluagame();
//   EXPECT_EQ(luaeval("player(2, \"bot\")"), "true");
//
// luaeval renders what the expression gives so that its types show: nil,
// true and false, numbers as Lua writes them, texts in quotes ("%q"), list
// tables as {1, 2} and other tables as {[k]=v, ...} by ascending key; several
// results are joined by ", "; a raised error reads "error: " + its message.
// luarun runs a chunk through the console's way in (luastring) and gives the
// console lines it printed.
#pragma once

#include "app/reset.h"
#include "base/gamemodes.h"
#include "base/state.h"
#include "core/conlog.h"
#include "core/lang.h"
#include "game/dynobj.h"
#include "game/hostages.h"
#include "game/items.h"
#include "game/itemtable.h"
#include "game/player.h"
#include "net/network.h"
#include "platform/sys.h"
#include "script/lua.h"
#include "script/luafns.h"
#include "script/luastate.h"
#include "world/entities.h"
#include "world/map.h"
#include "world/maprefresh.h"
#include "world/tiles.h"

#include <lua.hpp>

#include <memory>
#include <string>
#include <vector>

namespace fw::testing {

// Tiles of the fixture's tileset: frame and the mode the tileset gives it.
constexpr int luafloorframe = 0, luawallframe = 1, luaboxframe = 2, luaabyssframe = 3;

namespace luafixturedetail {

// Renders values with their types for the tests; defined in every state
// the fixture prepares.
constexpr const char* showchunk = R"lua(
local function one(v)
  local t = type(v)
  if t == "string" then return string.format("%q", v) end
  if t ~= "table" then return tostring(v) end
  local keys, n = {}, 0
  for k in pairs(v) do n = n + 1; keys[n] = k end
  table.sort(keys, function(a, b)
    if type(a) == type(b) and type(a) == "number" then return a < b end
    return tostring(a) < tostring(b)
  end)
  local list = true
  for i = 1, n do if keys[i] ~= i then list = false end end
  local parts = {}
  for i = 1, n do
    parts[i] = list and one(v[keys[i]]) or ("[" .. one(keys[i]) .. "]=" .. one(v[keys[i]]))
  end
  return "{" .. table.concat(parts, ", ") .. "}"
end
function __fixture_show(...)
  local out = {}
  for i = 1, select("#", ...) do out[i] = one((select(i, ...))) end
  return table.concat(out, ", ")
end
)lua";

// Whether the fixture made the state itself (the Lua layer's reset did not).
inline bool& ownstate() {
    static bool own = false;
    return own;
}

inline int preparestate(lua_State* L) {
    for (const luafunction& f : luafunctions) lua_register(L, f.name, f.fn);
    return 0;
}

} // namespace luafixturedetail

// While it lives, the state's instruction hook is off: the tests' own calls
// are no entry calls of the game and run outside its work budget.
class nobudget {
  public:
    explicit nobudget(lua_State* state)
        : L(state), hook(lua_gethook(state)), mask(lua_gethookmask(state)), count(lua_gethookcount(state)) {
        lua_sethook(state, nullptr, 0, 0);
    }
    ~nobudget() { lua_sethook(L, hook, mask, count); }
    nobudget(const nobudget&) = delete;
    nobudget& operator=(const nobudget&) = delete;

  private:
    lua_State* L;
    lua_Hook hook;
    int mask, count;
};

// Closes a state the fixture made itself; the process reset closes the Lua
// layer's own.
inline void closeluafixture() {
    if (luafixturedetail::ownstate() && luastate) lua_close(luastate);
    if (luafixturedetail::ownstate()) luastate = nullptr;
    luafixturedetail::ownstate() = false;
}

// A state for the hosted game: the Lua layer's, or, while that cannot make
// one, a state with the safe libraries and the API registered.
inline void startluastate() {
    closeluafixture();
    hosting = 1;
    luareset();
    if (!luastate) {
        luastate = luaL_newstate();
        luafixturedetail::ownstate() = true;
        opensafelibs(luastate);
        lua_cpcall(luastate, luafixturedetail::preparestate, nullptr);
    }
    const nobudget off(luastate);
    if (luaL_loadstring(luastate, luafixturedetail::showchunk) == 0) lua_pcall(luastate, 0, 0, 0);
    lua_settop(luastate, 0);
}

// Evaluates a Lua expression (or several, separated by commas) in a
// protected call and renders the results.
inline std::string luaeval(const std::string& expr) {
    lua_State* L = luastate;
    if (!L) return "no state";
    const nobudget off(L);
    const int base = lua_gettop(L);
    const std::string chunk = "return __fixture_show(" + expr + ")";
    std::string out;
    if (luaL_loadbuffer(L, chunk.data(), chunk.size(), "=fixture") != 0 || lua_pcall(L, 0, 1, 0) != 0) {
        const char* e = lua_tostring(L, -1);
        out = std::string("error: ") + (e ? e : "");
    } else {
        size_t len = 0;
        const char* s = lua_tolstring(L, -1, &len);
        out.assign(s ? s : "", s ? len : 0);
    }
    lua_settop(L, base);
    return out;
}

// What callapi saw of one direct call of an API function.
struct apicall {
    int results = 0; // the count the function returned
    bool raised = false;
    bool clean = true; // the stack held its arguments and its results, nothing else
    std::string error; // the message when it raised
};

namespace luafixturedetail {
struct directcall {
    int (*fn)(lua_State*);
    void (*pushargs)(lua_State*, const void*);
    const void* args;
    apicall* out;
};
inline int calldirect(lua_State* L) {
    const directcall* c = static_cast<const directcall*>(lua_touserdata(L, 1));
    lua_settop(L, 0);
    c->pushargs(L, c->args);
    const int base = lua_gettop(L);
    c->out->raised = true; // until the function returns
    const int n = c->fn(L);
    c->out->raised = false;
    c->out->results = n;
    c->out->clean = n >= 0 && lua_gettop(L) == base + n;
    return 0;
}
} // namespace luafixturedetail

// Calls an API function straight from C in a protected call, as Lua calls
// it, with the arguments `pushargs` pushes, and tells whether it raised and
// whether it left the stack as it found it apart from its results.
inline apicall callapi(int (*fn)(lua_State*), void (*pushargs)(lua_State*, const void*), const void* args) {
    apicall out;
    luafixturedetail::directcall c{fn, pushargs, args, &out};
    const nobudget off(luastate);
    const int top = lua_gettop(luastate);
    if (lua_cpcall(luastate, luafixturedetail::calldirect, &c) != 0) {
        const char* e = lua_tostring(luastate, -1);
        out.error = e ? e : "";
    }
    lua_settop(luastate, top);
    return out;
}

// An expression and what luaeval should give for it.
struct luacase {
    const char* expr;
    const char* want;
};
// The cases that do not give what they want, each as "expr -> got", so that
// a test can show them all at once.
template <size_t N> std::vector<std::string> luamismatches(const luacase (&cases)[N]) {
    std::vector<std::string> out;
    for (const luacase& c : cases)
        if (const std::string got = luaeval(c.expr); got != c.want)
            out.push_back(std::string(c.expr) + " -> " + got);
    return out;
}

// Runs a chunk as the console's `lua` does and gives the console lines it
// printed.
inline std::vector<std::string> luarun(const std::string& chunk) {
    const size_t before = conlines.size();
    luastring(chunk, 0, 0);
    std::vector<std::string> out;
    for (size_t i = before; i < conlines.size(); ++i) out.push_back(conlines[i]);
    return out;
}

// The hosted game (see the top of this file), after a process reset. The
// map is 10 x 8 tiles (highest indices 9 and 7) of floor, with a wall at
// (3, 0), a box (obstacle) at (3, 1), an abyss at (3, 2) and a building
// standing on floor at (5, 5), whose tile blocks like a wall.
//
// Players: 1 "Host", the host's own player, a Terrorist at tile (2, 3)
// holding an AK-47 (type 30) and carrying a USP (type 1); 2 "Bot", a
// Counter-Terrorist bot at (6, 4) with 120 of 150 health, 55 armour, 3200
// money, night vision, a defuse kit, from 10.1.2.3:36970, holding nothing;
// 3 "Watcher", a spectator with health 100 at (0, 0); 4 "Fallen", a dead
// Counter-Terrorist (the VIP, team 3) at (8, 6).
//
// Ground items: 7, a USP at tile (3, 3) (dropped, 4 s); 8, an MP5 (type 20)
// at (0, 7); 9, an HE grenade (type 51) at (4, 5). Hostages: 1 at pixel
// (80, 80), tile (2, 2), following nobody; 2 at tile (7, 2) following
// player 2; 5, rescued (health 0), at (9, 7). Objects: 3, a turret (type 8)
// of player 2 on tile (5, 5), team 2, rotated 90, rest rotation 45.5; 6, a
// script image (type 40) at pixel (100.5, 50.25).
//
// Entities: an Info_T at (1, 1) (named "tspawn", AI state 4), an Info_CT at
// (8, 1), an Info_BombSpot at (6, 6), and two Env_Items in column 4, at
// (4, 1) ("crate", triggering "door", state 1, ints 5 and 6 .. , strs "a"
// and "" ..) and at (4, 6); the zones of the map are marked.
inline void hostedluagame() {
    resetprocess();
    inittileclass();
    initgamemodes();
    initentitytypes();
    defineitems();
    initdotypes();
    sys::seedrnd(36963);
    gamestate = gs_game;

    mapname = "luatest";
    tileset = "luatiles.png";
    tilecount = 3;
    tilemode = {mode_floor_dirt, mode_wall, mode_obstacle, mode_deadly_abyss};
    back_img = "sky.png";
    back_scrollx = 2;
    back_scrolly = -1;
    back_rgb = {10, 20, 30};
    storm_x = 0.5f;
    storm_y = -0.25f;
    back_scrolltile = 1;
    mission_vips = 1;
    mission_hostages = 3;
    mission_bombspots = 1;
    mission_ctfflags = 2;
    mission_dompoints = 4;
    nobuying = 1;
    teleporters = 1;
    botnodes = 6;
    mapwidth = 9;
    mapheight = 7;
    makemapgrids();
    mapframe.set(3, 0, luawallframe);
    mapframe.set(3, 1, luaboxframe);
    mapframe.set(3, 2, luaabyssframe);

    auto addplayer = [](int id, const char* name, int team, int health, int tx, int ty) -> Tpl& {
        auto p = std::make_shared<Tpl>();
        p->id = id;
        p->name = name;
        p->team = team;
        p->health = health;
        p->maxhealth = 100;
        p->tilex = tx;
        p->tiley = ty;
        p->x = float(tx * 32 + 16);
        p->y = float(ty * 32 + 16);
        return playerlist.add(p);
    };
    Tpl& host = addplayer(1, "Host", 1, 100, 2, 3);
    localplayer = &host;
    host.rot = 45.5f;
    Titem::give(1, 1, -1, -1);
    host.weapon = Titem::give(1, 30, 60, 25);
    Tpl& bot = addplayer(2, "Bot", 2, 120, 6, 4);
    bot.bot = 1;
    bot.maxhealth = 150;
    bot.armor = 55;
    bot.money = 3200;
    bot.nv = 1;
    bot.defuse = 1;
    bot.ip = TNetwork::IntIP("10.1.2.3");
    bot.port = 36970;
    addplayer(3, "Watcher", 0, 100, 0, 0);
    addplayer(4, "Fallen", 3, 0, 8, 6);

    Titem* usp = Titem::add(7, 1, 3, 3);
    usp->dropped = 1;
    usp->droptimer = 4;
    usp->ammo = 100;
    usp->ammoin = 12;
    Titem::add(8, 20, 0, 7);
    Titem::add(9, 51, 4, 5);

    auto addhostage = [](int id, float x, float y, int follow, int health) {
        Thostage* h = Thostage::add(0, id);
        h->x = x;
        h->y = y;
        h->tilex = int(x) / 32;
        h->tiley = int(y) / 32;
        h->follow = follow;
        h->health = health;
    };
    addhostage(1, 80, 80, 0, 100);
    addhostage(2, 7 * 32 + 16, 2 * 32 + 16, 2, 100);
    addhostage(5, 9 * 32 + 16, 7 * 32 + 16, 0, 0);

    Tdo* turret = Tdo::add(3, 8, 5 * 32, 5 * 32);
    turret->team = 2;
    turret->player = 2;
    turret->health = 100;
    turret->rot = 90;
    turret->rrot = 45.5f;
    Tdo* image = Tdo::add(6, 40, 100.5f, 50.25f);
    image->mode = 1;

    auto addentity = [](int typ, int x, int y) -> Te& {
        Te& e = Te::add();
        e.typ = typ;
        e.x = x;
        e.y = y;
        return e;
    };
    Te& tspawn = addentity(ent_info_t, 1, 1);
    tspawn.name = "tspawn";
    tspawn.ai = 4;
    addentity(ent_info_ct, 8, 1);
    addentity(ent_info_bombspot, 6, 6);
    Te& crate = addentity(ent_env_item, 4, 1);
    crate.name = "crate";
    crate.trigger = "door";
    crate.state = 1;
    for (int i = 0; i < 10; ++i) crate.ints[size_t(i)] = 5 + i;
    crate.strs[0] = std::string("a");
    addentity(ent_env_item, 4, 6);
    refreshtiles(1, 0, 1);
    maptile.set(5, 5, mode_wall);

    startluastate();
}

// The hosted game for one test: made with the object, gone with it.
struct luagame {
    luagame() { hostedluagame(); }
    ~luagame() {
        closeluafixture();
        resetprocess();
    }
    luagame(const luagame&) = delete;
    luagame& operator=(const luagame&) = delete;
};

} // namespace fw::testing
