// The script functions that read players, their items, the items on the
// ground and the item type table: player, playerweapons, item, closeitems,
// itemtype. They change nothing.
//
// Ids and type numbers come from scripts and may be anything an int holds:
// records are found by lookup (Tpl::get, Titem::get), type numbers are
// checked against the table's size before a column is read. What does not
// exist answers false, never an error. Each function reads its arguments
// first and pushes its answer last (script/luapush.h), so a raise in either
// step leaves nothing of C++ half done.
#include "game/items.h"
#include "game/itemtable.h"
#include "game/player.h"
#include "net/network.h"
#include "script/luaapi.h"
#include "script/luafns.h"
#include "script/luapush.h"

#include <cmath>
#include <string_view>

namespace fw::luafn {

namespace {

// ---- player ---------------------------------------------------------------------

std::string dottedip(const void* p) {
    return TNetwork::StringIP(static_cast<const Tpl*>(p)->ip);
}

// The value words of one player, most asked first.
const field<Tpl> playerfields[] = {
    {"x", [](lua_State* L, const Tpl& p) { return pushnumber(L, p.x); }},
    {"y", [](lua_State* L, const Tpl& p) { return pushnumber(L, p.y); }},
    {"health", [](lua_State* L, const Tpl& p) { return pushnumber(L, p.health); }},
    {"team", [](lua_State* L, const Tpl& p) { return pushnumber(L, p.team); }},
    {"exists", [](lua_State* L, const Tpl&) { return pushbool(L, true); }},
    {"name", [](lua_State* L, const Tpl& p) { return pushtext(L, p.name); }},
    {"ip", [](lua_State* L, const Tpl& p) { return pushmadetext(L, dottedip, &p); }},
    {"port", [](lua_State* L, const Tpl& p) { return pushnumber(L, p.port); }},
    {"vorx", [](lua_State* L, const Tpl& p) { return pushnumber(L, confirmedvorxid(p)); }},
    {"ping", [](lua_State* L, const Tpl& p) { return pushnumber(L, p.ping); }},
    {"idle", [](lua_State* L, const Tpl& p) { return pushnumber(L, p.net_idletimer); }},
    {"bot", [](lua_State* L, const Tpl& p) { return pushbool(L, p.bot != 0); }},
    {"look", [](lua_State* L, const Tpl& p) { return pushnumber(L, p.look); }},
    {"rot", [](lua_State* L, const Tpl& p) { return pushnumber(L, p.rot); }},
    {"tilex", [](lua_State* L, const Tpl& p) { return pushnumber(L, p.tilex); }},
    {"tiley", [](lua_State* L, const Tpl& p) { return pushnumber(L, p.tiley); }},
    {"armor", [](lua_State* L, const Tpl& p) { return pushnumber(L, p.armor); }},
    {"money", [](lua_State* L, const Tpl& p) { return pushnumber(L, p.money); }},
    {"score", [](lua_State* L, const Tpl& p) { return pushnumber(L, p.score); }},
    {"deaths", [](lua_State* L, const Tpl& p) { return pushnumber(L, p.deaths); }},
    {"teamkills", [](lua_State* L, const Tpl& p) { return pushnumber(L, p.teamkills); }},
    {"hostagekills", [](lua_State* L, const Tpl& p) { return pushnumber(L, p.hostagekills); }},
    {"teambuildingkills", [](lua_State* L, const Tpl& p) { return pushnumber(L, p.teambuildingkills); }},
    {"weapontype", [](lua_State* L, const Tpl& p) { return pushnumber(L, p.weapon ? p.weapon->typ : 0); }},
    {"weapon", [](lua_State* L, const Tpl& p) { return pushnumber(L, p.weapon ? p.weapon->typ : 0); }},
    {"nightvision", [](lua_State* L, const Tpl& p) { return pushbool(L, p.nv != 0); }},
    {"defusekit", [](lua_State* L, const Tpl& p) { return pushbool(L, p.defuse != 0); }},
    {"bomb", [](lua_State* L, const Tpl& p) { return pushbool(L, p.bomb != 0); }},
    {"flag", [](lua_State* L, const Tpl& p) { return pushbool(L, p.flag > 0); }},
    {"reloading", [](lua_State* L, const Tpl& p) { return pushbool(L, p.reload != 0); }},
    {"process", [](lua_State* L, const Tpl& p) { return pushnumber(L, p.proc); }},
    {"sprayname", [](lua_State* L, const Tpl& p) { return pushtext(L, p.sprayname); }},
    {"spraycolor", [](lua_State* L, const Tpl& p) { return pushnumber(L, p.spraycol); }},
    {"votekick", [](lua_State* L, const Tpl& p) { return pushnumber(L, p.votekick); }},
    {"votemap", [](lua_State* L, const Tpl& p) { return pushtext(L, p.votemap); }},
    {"favteam", [](lua_State* L, const Tpl& p) { return pushnumber(L, p.favteam); }},
    {"speedmod", [](lua_State* L, const Tpl& p) { return pushnumber(L, p.speedmod); }},
    {"maxhealth", [](lua_State* L, const Tpl& p) { return pushnumber(L, p.maxhealth); }},
    {"rcon", [](lua_State* L, const Tpl& p) { return pushbool(L, p.validrconpw != 0); }},
};

// The list words of player(0, word): which players each one lists.
using playerfilter = bool (*)(const Tpl&);

struct playerlistword {
    std::string_view word;
    playerfilter keep;
};

const playerlistword playerlistwords[] = {
    {"table", [](const Tpl&) { return true; }},
    {"tableliving", [](const Tpl& p) { return p.health >= 1 && p.team > 0; }},
    {"team1", [](const Tpl& p) { return p.team == 1; }},
    {"team2", [](const Tpl& p) { return p.team >= 2; }},
    {"team1living", [](const Tpl& p) { return p.team == 1 && p.health > 0; }},
    {"team2living", [](const Tpl& p) { return p.team >= 2 && p.health > 0; }},
};

// The ids of the players `keep` keeps, in list order.
int pushplayers(lua_State* L, playerfilter keep) {
    return pushlist(L, [keep](auto add) {
        playerlist.each([&](Tpl& p) {
            if (keep(p)) add(p.id);
        });
    });
}

// ---- items ------------------------------------------------------------------------

const field<Titem> itemfields[] = {
    {"exists", [](lua_State* L, const Titem&) { return pushbool(L, true); }},
    {"name", [](lua_State* L, const Titem& i) { return pushtext(L, itemname[itemindex(i.typ)]); }},
    {"type", [](lua_State* L, const Titem& i) { return pushnumber(L, i.typ); }},
    {"player", [](lua_State* L, const Titem& i) { return pushnumber(L, i.player); }},
    {"ammo", [](lua_State* L, const Titem& i) { return pushnumber(L, i.ammo); }},
    {"ammoin", [](lua_State* L, const Titem& i) { return pushnumber(L, i.ammoin); }},
    {"mode", [](lua_State* L, const Titem& i) { return pushnumber(L, i.mode); }},
    {"x", [](lua_State* L, const Titem& i) { return pushnumber(L, i.x); }},
    {"y", [](lua_State* L, const Titem& i) { return pushnumber(L, i.y); }},
    {"dropped", [](lua_State* L, const Titem& i) { return pushbool(L, i.dropped != 0); }},
    {"droptimer", [](lua_State* L, const Titem& i) { return pushnumber(L, i.droptimer); }},
};

// What itemtype answers with a number, looked up here so that the table's
// own answer (which carries a string) is gone before anything is pushed.
struct typenumber {
    bool found;
    int number;
};
typenumber itemtypenumber(int type, std::string_view word) {
    const Titemvalue v = itemkeyvalue(type, word);
    return {v.found && !v.istext, v.number};
}

} // namespace

int player(lua_State* L) {
    const int id = luaint(L, 1);
    const std::string_view word = luaword(L, 2);
    if (id == 0)
        if (const playerlistword* w = findword(playerlistwords, word)) return pushplayers(L, w->keep);
    return pushfield(L, Tpl::get(id), playerfields, word);
}

int playerweapons(lua_State* L) {
    const int id = luaint(L, 1);
    // Items on the ground have no holder (0), and no player has id 0.
    if (!Tpl::get(id)) return pushlist(L, [](auto) {});
    return pushlist(L, [id](auto add) {
        itemlist.each([&](Titem& i) {
            if (i.player == id) add(i.typ);
        });
    });
}

int item(lua_State* L) {
    const int id = luaint(L, 1);
    const std::string_view word = luaword(L, 2);
    // Carried items have no id of their own: only items on the ground are listed and found.
    return idquery(
        L, id, word, itemlist, Titem::get, [](const Titem& i) { return i.player == 0; }, itemfields);
}

int closeitems(lua_State* L) {
    const int id = luaint(L, 1);
    const int range = luaint(L, 2);
    const Tpl* p = Tpl::get(id);
    if (!p) return pushlist(L, [](auto) {});
    // A square of half-size `range` around the player's tile: the distance
    // on each axis counts, whichever side the item lies on.
    const double px = p->tilex, py = p->tiley;
    return pushlist(L, [&](auto add) {
        itemlist.each([&](Titem& i) {
            if (i.player == 0 && std::fabs(double(i.x) - px) <= range && std::fabs(double(i.y) - py) <= range)
                add(i.id);
        });
    });
}

int itemtype(lua_State* L) {
    const int type = luaint(L, 1);
    const std::string_view word = luaword(L, 2);
    if (type < 0 || type >= itemtypecount) return pushfalse(L);
    if (word == "name") return pushtext(L, itemname[itemindex(type)]);
    const typenumber n = itemtypenumber(type, word);
    return n.found ? pushnumber(L, n.number) : pushfalse(L);
}

} // namespace fw::luafn
