// The script functions that read the game, the map, its tiles and entities,
// the hostages and the dynamic objects: game, map, tile, entity, entitylist,
// inentityzone, randomentity, setentityaistate, hostage, randomhostage,
// closehostage, object. Only setentityaistate changes anything.
//
// Tiles are checked with inmap (and read through the grids' own bounds),
// entities, hostages and objects are found by lookup, type numbers go through
// the tables' bounded readers. What does not exist answers false, or -100,
// -100 for a position. Each function reads its arguments first and pushes its
// answer last (script/luapush.h).
//
// game never gives the server's passwords away: a map's script comes with a
// downloaded map, and what it reads it can send to every player.
#include "base/state.h"
#include "core/settingstable.h"
#include "game/dynobj.h"
#include "game/hostages.h"
#include "game/player.h"
#include "net/network.h"
#include "net/udpcon.h"
#include "platform/sys.h"
#include "rules/round.h"
#include "script/luaapi.h"
#include "script/luafns.h"
#include "script/luapush.h"
#include "world/entities.h"
#include "world/freeline.h"
#include "world/map.h"
#include "world/mapcycle.h"
#include "world/tiles.h"

#include <string>
#include <string_view>

namespace fw::luafn {

namespace {

// What the position functions answer when there is nothing to point at.
constexpr double noposition = -100;

// The program's version as game("version") gives it.
constexpr std::string_view versiontext = "b 0.1.2.0";

// Settings that game() answers with "" whatever they hold.
bool secretsetting(std::string_view name) {
    // The names are compared exactly as the script wrote them. `game` asks this only for words
    // that `gamefields` does not hold, and before it fetches any setting.
    return name == "sv_rcon" || name == "sv_password";
}

// ---- game ---------------------------------------------------------------------------

struct gameview {};

// The pointer goes unused here; it is in the signature because `pushmadetext` takes one kind of
// maker, and `settingvaluetext` needs the argument.
std::string nextmaptext(const void*) {
    return nextmap();
}

// The port is answered as text, not as a number, so the case without a socket can answer in words
// through the same path.
std::string porttext(const void*) {
    const TUDPStream* s = udpsocket();
    return s ? std::to_string(s->GetLocalPort()) : "no socket";
}

// `name` must point at a `std::string_view`, since the cast cannot check it. `game` passes the
// address of its local `word`, so the pointer must not be kept after that call.
std::string settingvaluetext(const void* name) {
    return settingvalue(std::string(*static_cast<const std::string_view*>(name)));
}

// `game` searches this table before the settings, so a key added here hides a setting of the same
// name. The view carries no data: the rows read globals, or call functions, at the moment of the
// query.
const field<gameview> gamefields[] = {
    {"version", [](lua_State* L, const gameview&) { return pushtext(L, versiontext); }},
    {"dedicated", [](lua_State* L, const gameview&) { return pushfalse(L); }},
    {"phase", [](lua_State* L, const gameview&) { return pushnumber(L, roundlive); }},
    {"round", [](lua_State* L, const gameview&) { return pushnumber(L, roundsplayed); }},
    {"score_t", [](lua_State* L, const gameview&) { return pushnumber(L, tscore); }},
    {"score_ct", [](lua_State* L, const gameview&) { return pushnumber(L, ctscore); }},
    {"winrow_t", [](lua_State* L, const gameview&) { return pushnumber(L, tstreak); }},
    {"winrow_ct", [](lua_State* L, const gameview&) { return pushnumber(L, ctstreak); }},
    {"nextmap", [](lua_State* L, const gameview&) { return pushmadetext(L, nextmaptext, nullptr); }},
    {"port", [](lua_State* L, const gameview&) { return pushmadetext(L, porttext, nullptr); }},
    {"bombplanted", [](lua_State* L, const gameview&) { return pushbool(L, bombplanted()); }},
};

// ---- map ------------------------------------------------------------------------------

const field<gameview> mapfields[] = {
    {"name", [](lua_State* L, const gameview&) { return pushtext(L, mapname); }},
    {"xsize", [](lua_State* L, const gameview&) { return pushnumber(L, mapwidth); }},
    {"ysize", [](lua_State* L, const gameview&) { return pushnumber(L, mapheight); }},
    {"tileset", [](lua_State* L, const gameview&) { return pushtext(L, tileset); }},
    {"tilecount", [](lua_State* L, const gameview&) { return pushnumber(L, tilecount); }},
    {"back_img", [](lua_State* L, const gameview&) { return pushtext(L, back_img); }},
    {"back_scrollx", [](lua_State* L, const gameview&) { return pushnumber(L, back_scrollx); }},
    {"back_scrolly", [](lua_State* L, const gameview&) { return pushnumber(L, back_scrolly); }},
    {"back_scrolltile", [](lua_State* L, const gameview&) { return pushnumber(L, back_scrolltile); }},
    {"back_r", [](lua_State* L, const gameview&) { return pushnumber(L, back_rgb[0]); }},
    {"back_g", [](lua_State* L, const gameview&) { return pushnumber(L, back_rgb[1]); }},
    {"back_b", [](lua_State* L, const gameview&) { return pushnumber(L, back_rgb[2]); }},
    {"storm_x", [](lua_State* L, const gameview&) { return pushnumber(L, storm_x); }},
    {"storm_y", [](lua_State* L, const gameview&) { return pushnumber(L, storm_y); }},
    {"mission_vips", [](lua_State* L, const gameview&) { return pushnumber(L, mission_vips); }},
    {"mission_hostages", [](lua_State* L, const gameview&) { return pushnumber(L, mission_hostages); }},
    {"mission_bombspots", [](lua_State* L, const gameview&) { return pushnumber(L, mission_bombspots); }},
    {"mission_ctfflags", [](lua_State* L, const gameview&) { return pushnumber(L, mission_ctfflags); }},
    {"mission_dompoints", [](lua_State* L, const gameview&) { return pushnumber(L, mission_dompoints); }},
    {"nobuying", [](lua_State* L, const gameview&) { return pushnumber(L, nobuying); }},
    {"noweapons", [](lua_State* L, const gameview&) { return pushnumber(L, noweapons); }},
    {"teleporters", [](lua_State* L, const gameview&) { return pushnumber(L, teleporters); }},
    {"botnodes", [](lua_State* L, const gameview&) { return pushnumber(L, botnodes); }},
};

// ---- tiles ------------------------------------------------------------------------------

struct tileview {
    // Counted in tiles, not pixels. `tile` passes a view on only when both of its bounds checks
    // hold, so the rows of `tilefields` make no check of their own.
    int x, y;
};

// The tile mode the tileset gives the tile's frame.
int framemode(int x, int y) {
    // Held as `size_t`, a negative frame would become a huge number, so the one comparison below
    // covers both ends of the table. A frame that the tileset has no mode for counts as mode 0.
    const size_t frame = mapframe.get(x, y);
    return frame < tilemode.size() ? tilemode[frame] : 0;
}

// The class of what the tile is now (its mode changed by entities and buildings).
int classof(const tileview& t) {
    // This reads `maptile`, the current mode, where `framemode` looks up the mode that belongs to
    // the tile's picture.
    return tileclassof(maptile.get(t.x, t.y));
}

// The property row gives the tileset's mode while walkable, deadly, wall and obstacle classify the
// current one, so the two can disagree once a tile was changed. Those four test one class against
// 1, -1, 0 and 2, so at most one of them is true: a deadly tile, for example, does not answer as
// walkable.
const field<tileview> tilefields[] = {
    {"frame", [](lua_State* L, const tileview& t) { return pushnumber(L, mapframe.get(t.x, t.y)); }},
    {"property", [](lua_State* L, const tileview& t) { return pushnumber(L, framemode(t.x, t.y)); }},
    {"walkable", [](lua_State* L, const tileview& t) { return pushbool(L, classof(t) == 1); }},
    {"deadly", [](lua_State* L, const tileview& t) { return pushbool(L, classof(t) == -1); }},
    {"wall", [](lua_State* L, const tileview& t) { return pushbool(L, classof(t) == 0); }},
    {"obstacle", [](lua_State* L, const tileview& t) { return pushbool(L, classof(t) == 2); }},
    {"entity",
     [](lua_State* L, const tileview& t) {
         // A tile without an entity is normal here and answers type 0, so a script cannot tell it
         // from an entity whose type is 0.
         const Te* e = Te::get(t.x, t.y);
         return pushnumber(L, e ? e->typ : 0);
     }},
};

// ---- entities ---------------------------------------------------------------------------

const std::string& entitytypename(int typ) {
    // Static because the function returns a reference: an ordinary local would be gone before the
    // caller read it.
    static const std::string none;
    // Both ends are tested before the cast, as a negative type would otherwise become a huge
    // index. A type of -1 or of `entitytypecount` gives the empty name.
    return typ >= 0 && typ < entitytypecount ? entname[size_t(typ)] : none;
}

// These rows are reached only with an entity in hand, which is why the exists row can answer a
// plain true; `entity` answers false earlier when there is none. The numbered parameters are not
// rows here, `entity` handles them before it uses this table.
const field<Te> entityfields[] = {
    {"exists", [](lua_State* L, const Te&) { return pushbool(L, true); }},
    {"typename", [](lua_State* L, const Te& e) { return pushtext(L, entitytypename(e.typ)); }},
    {"type", [](lua_State* L, const Te& e) { return pushnumber(L, e.typ); }},
    {"name", [](lua_State* L, const Te& e) { return pushtext(L, e.name); }},
    {"trigger", [](lua_State* L, const Te& e) { return pushtext(L, e.trigger); }},
    {"state", [](lua_State* L, const Te& e) { return pushbool(L, e.state != 0); }},
    {"aistate", [](lua_State* L, const Te& e) { return pushnumber(L, e.ai); }},
};

// "int0" .. "int9" and "str0" .. "str9": the parameter's index, else -1.
int parameterindex(std::string_view word, std::string_view prefix) {
    // The length test allows exactly one character after the prefix, so "int" and "int10" both
    // give -1. It also makes sure that the last character read below is not part of the prefix.
    if (word.size() != prefix.size() + 1 || word.substr(0, prefix.size()) != prefix) return -1;
    const char d = word.back();
    // For "int7" the last character is '7', and '7' - '0' gives 7. The result is never above 9,
    // and `entity` relies on that when it indexes with it directly.
    return d >= '0' && d <= '9' ? d - '0' : -1;
}

// ---- hostages and objects ------------------------------------------------------------------

const field<Thostage> hostagefields[] = {
    {"exists", [](lua_State* L, const Thostage&) { return pushbool(L, true); }},
    {"health", [](lua_State* L, const Thostage& h) { return pushnumber(L, h.health); }},
    {"follow", [](lua_State* L, const Thostage& h) { return pushnumber(L, h.follow); }},
    {"used", [](lua_State* L, const Thostage& h) { return pushbool(L, h.used != 0); }},
    {"look", [](lua_State* L, const Thostage& h) { return pushnumber(L, h.look); }},
    {"x", [](lua_State* L, const Thostage& h) { return pushnumber(L, h.x); }},
    {"y", [](lua_State* L, const Thostage& h) { return pushnumber(L, h.y); }},
    {"rot", [](lua_State* L, const Thostage& h) { return pushnumber(L, h.rot); }},
    {"tilex", [](lua_State* L, const Thostage& h) { return pushnumber(L, h.tilex); }},
    {"tiley", [](lua_State* L, const Thostage& h) { return pushnumber(L, h.tiley); }},
};

// An object's tile as scripts see it: (v + 1) / 32 cut to an integer.
int objecttile(float v) {
    // The added 1 moves the tile border by one pixel: with 32-pixel tiles, v = 30 gives 31 / 32,
    // cut to 0, while v = 31 gives 32 / 32 = 1. Plain division would still put 31 in tile 0.
    return truncint((double(v) + 1) / tilesize);
}

// The x and y rows give the object's stored position, and the tile rows are worked out from it on
// each query. Hostages differ: their rows read tile fields that the hostage itself keeps.
const field<Tdo> objectfields[] = {
    {"exists", [](lua_State* L, const Tdo&) { return pushbool(L, true); }},
    {"typename", [](lua_State* L, const Tdo& o) { return pushtext(L, dotype(o.typ).name_en); }},
    {"type", [](lua_State* L, const Tdo& o) { return pushnumber(L, o.typ); }},
    {"health", [](lua_State* L, const Tdo& o) { return pushnumber(L, o.health); }},
    {"mode", [](lua_State* L, const Tdo& o) { return pushnumber(L, o.mode); }},
    {"team", [](lua_State* L, const Tdo& o) { return pushnumber(L, o.team); }},
    {"player", [](lua_State* L, const Tdo& o) { return pushnumber(L, o.player); }},
    {"x", [](lua_State* L, const Tdo& o) { return pushnumber(L, o.x); }},
    {"y", [](lua_State* L, const Tdo& o) { return pushnumber(L, o.y); }},
    {"rot", [](lua_State* L, const Tdo& o) { return pushnumber(L, o.rot); }},
    {"tilex", [](lua_State* L, const Tdo& o) { return pushnumber(L, objecttile(o.x)); }},
    {"tiley", [](lua_State* L, const Tdo& o) { return pushnumber(L, objecttile(o.y)); }},
    {"countdown", [](lua_State* L, const Tdo& o) { return pushnumber(L, o.countdown); }},
    {"rootrot", [](lua_State* L, const Tdo& o) { return pushnumber(L, o.rrot); }},
    {"idle", [](lua_State* L, const Tdo& o) { return pushnumber(L, o.idle); }},
    {"rotvar", [](lua_State* L, const Tdo& o) { return pushnumber(L, o.rotvar); }},
    {"target", [](lua_State* L, const Tdo& o) { return pushnumber(L, o.target); }},
    {"upgrade", [](lua_State* L, const Tdo& o) { return pushnumber(L, o.upgrade); }},
};

// The entities randomentity may choose: of type `typ`, and of that state
// and AI state unless the filter is -1.
bool randommatch(const Te& e, int typ, int state, int ai) {
    // The type has no wildcard, unlike in `entitylist`, where 0 means all types. As -1 switches a
    // filter off, a script cannot ask for exactly the entities whose AI state is -1.
    // `randomentity` calls this in both of its passes, so the answer must depend on nothing that
    // changes between them.
    return e.typ == typ && (state == -1 || e.state == state) && (ai == -1 || e.ai == ai);
}

} // namespace

// Answers from three sources in a fixed order: the table of game values, then the refusal of
// secret names, then the settings by name.
int game(lua_State* L) {
    const std::string_view word = luaword(L, 1);
    // The row is called directly instead of through `pushfield`, because a word missing from the
    // table is not the end here: it may still name a setting.
    if (const auto* f = findword(gamefields, word)) return f->push(L, gameview{});
    // Has to stay ahead of the settings lookup below, which would otherwise answer with the stored
    // value.
    if (secretsetting(word)) return pushtext(L, "");
    return pushmadetext(L, settingvaluetext, &word);
}

int map(lua_State* L) {
    // An empty view, needed only to have a non-null pointer: `tile` uses null to say that there is
    // nothing to read.
    const gameview g;
    return pushfield(L, &g, mapfields, luaword(L, 1));
}

int tile(lua_State* L) {
    const int x = luaint(L, 1);
    const int y = luaint(L, 2);
    const std::string_view word = luaword(L, 3);
    const tileview t{x, y};
    // Both tests are needed, as the map's bounds and the frame grid's bounds are separate checks.
    // If either fails, null goes to `pushfield` in place of the view.
    return pushfield(L, inmap(x, y) && mapframe.inside(x, y) ? &t : nullptr, tilefields, word);
}

int entity(lua_State* L) {
    const int x = luaint(L, 1);
    const int y = luaint(L, 2);
    const std::string_view word = luaword(L, 3);
    const Te* e = Te::get(x, y);
    // This comes before the word is looked at, so a missing entity gives the same false for a
    // parameter, a field or an unknown word.
    if (!e) return pushfalse(L);
    // Words such as "int3" are tried first, then "str3", and what matches neither goes on to the
    // table. The index is 0 to 9 here, as `parameterindex` gives -1 for everything else.
    if (const int i = parameterindex(word, "int"); i >= 0) return pushnumber(L, e->ints[size_t(i)]);
    if (const int i = parameterindex(word, "str"); i >= 0) return pushtext(L, e->strs[size_t(i)]);
    return pushfield(L, e, entityfields, word);
}

// Goes through the entities twice, first to count them for the table's size and then to fill it.
// The script gets one table from tile x to tile y.
int entitylist(lua_State* L) {
    const int typ = luaoptint(L, 1, 0);
    // Type 0, also the default when the argument is left out, lists every entity.
    auto listed = [typ](const Te& e) { return typ == 0 || e.typ == typ; };
    int count = 0;
    entlist.each([&](Te& e) { count += listed(e) ? 1 : 0; });
    // Keyed by tile x: a later entity in the same column replaces an earlier one.
    newmap(L, count);
    // Keeps the number of writes within the count that `newmap` was given. Entities that share a
    // column count each time, so the finished table may hold fewer keys than that.
    int added = 0;
    entlist.each([&](Te& e) {
        if (listed(e) && added < count) {
            ++added;
            // Entities on tiles (5, 3) and (5, 9), met in that order, leave only 5 -> 9.
            setkey(L, e.x, e.y);
        }
    });
    return 1;
}

int inentityzone(lua_State* L) {
    const int x = luaint(L, 1);
    const int y = luaint(L, 2);
    const int typ = luaint(L, 3);
    return pushbool(L, Te::inzone(x, y, typ) != 0);
}

// Counts the matches, draws a number below that count and walks the list again to the match with
// that number, so no list of candidates has to be built.
int randomentity(lua_State* L) {
    const int typ = luaint(L, 1);
    const int state = luaoptint(L, 2, -1);
    const int ai = luaoptint(L, 3, -1);
    int count = 0;
    entlist.each([&](Te& e) { count += randommatch(e, typ, state, ai) ? 1 : 0; });
    // Must come before the draw, as with no matches the range would run from 0 to -1.
    if (count == 0) return pushpair(L, noposition, noposition);
    // Uniform over the matches in list order, from the program's generator.
    int pick = sys::rand(0, count - 1);
    const Te* chosen = nullptr;
    entlist.each([&](Te& e) {
        // The order of the two tests matters: `pick` is lowered only for a match. With three
        // matches and a pick of 1, the first match lowers it to 0 and the second finds 0 and is
        // chosen.
        if (randommatch(e, typ, state, ai) && pick-- == 0) chosen = &e;
        return chosen == nullptr;
    });
    // Guards the reads below should the second walk end without a choice.
    if (!chosen) return pushpair(L, noposition, noposition);
    return pushpair(L, chosen->x, chosen->y);
}

int setentityaistate(lua_State* L) {
    const int x = luaint(L, 1);
    const int y = luaint(L, 2);
    const int state = luaint(L, 3);
    // A tile without an entity is passed over silently, and as the function returns no value the
    // script does not learn of it.
    if (Te* e = Te::get(x, y)) e->ai = state;
    return 0;
}

// The predicate given to `idquery` accepts every hostage, so it holds none back, whatever its
// health.
int hostage(lua_State* L) {
    const int id = luaint(L, 1);
    const std::string_view word = luaword(L, 2);
    return idquery(
        L, id, word, hostagelist, Thostage::get, [](const Thostage&) { return true; }, hostagefields);
}

// The answer is in tiles, while the x and y fields of `hostage` come from the hostage's own
// position fields.
int randomhostage(lua_State* L) {
    const int mode = luaint(L, 1);
    const Thostage* h = Thostage::getrandom(mode);
    if (!h) return pushpair(L, noposition, noposition);
    return pushpair(L, h->tilex, h->tiley);
}

int closehostage(lua_State* L) {
    const int id = luaint(L, 1);
    // An unknown player id gives null, and then `getclose`, which needs a real player, is not
    // called. No such player and no hostage found both end in the same -100, -100.
    const Tpl* p = Tpl::get(id);
    const Thostage* h = p ? Thostage::getclose(*p) : nullptr;
    if (!h) return pushpair(L, noposition, noposition);
    return pushpair(L, h->tilex, h->tiley);
}

// Works as `hostage` does, over the dynamic objects and their own table; here too the predicate
// excludes nothing.
int object(lua_State* L) {
    const int id = luaint(L, 1);
    const std::string_view word = luaword(L, 2);
    return idquery(
        L, id, word, dolist, Tdo::get, [](const Tdo&) { return true; }, objectfields);
}

} // namespace fw::luafn
