// Tile entry: what happens when a player steps onto another tile.
//
// Every machine keeps the player's tile; only the host runs the rest, in a
// fixed order: the hook "movetile", deadly ground (which ends the entry),
// items lying there, the map's zones and entities, the objects that act on
// contact, and a bot's item scan. Hooks, hits, kills, teleports and entity
// runs can free the player, other players, entities and objects, so every
// walk here is over record lists, the player's record is held for the whole
// entry, and the entry stops as soon as the player is no longer listed.
// Teleports change the position but the entry goes on for the tile it was
// made for; the teleports pass 0, so their own tile entry never chains into
// another teleport.
#include "game/player.h"

#include "base/color.h"
#include "base/gamemodes.h"
#include "base/state.h"
#include "core/conlog.h"
#include "core/hooks.h"
#include "core/lang.h"
#include "core/settings.h"
#include "core/svsettings.h"
#include "game/dynobj.h"
#include "game/gamerules.h"
#include "game/items.h"
#include "game/itemtable.h"
#include "platform/sys.h"
#include "world/entities.h"
#include "world/freeline.h"
#include "world/map.h"
#include "world/tiles.h"
#include "world/triggers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace fw {

namespace {

// Whether tile (tx, ty) lies in the w x h tiles (at least 1 x 1) from the
// entity's tile. Sizes come from map files and may be anything.
bool inrect(const Te& e, int tx, int ty, int w, int h) {
    const int64_t dx = int64_t(tx) - e.x, dy = int64_t(ty) - e.y;
    return dx >= 0 && dy >= 0 && dx < std::max(w, 1) && dy < std::max(h, 1);
}

// An object stands on the tile when its corner divided by 32 is the tile exactly.
bool standson(const Tdo& o, int tx, int ty) {
    return o.x / tilesize == float(tx) && o.y / tilesize == float(ty);
}

// The centre of an object's tile, as the whole pixel a teleport puts a player on.
int objectcentre(float v) {
    return static_cast<int>(saneposition(v, 0) + 16);
}

bool liesat(const Titem& it, int tx, int ty) {
    return it.id >= 1 && it.player == 0 && it.x == float(tx) && it.y == float(ty);
}

// The player collects every item lying on the tile. A pick-up runs hooks
// that may free items and the player, so the walk is over the ids the tile
// held when it began; each is looked up again before use, and the walk
// stops once the player is gone.
void collectitemsat(Tpl& p, int tx, int ty) {
    std::vector<int> ids;
    itemlist.each([&](Titem& it) {
        if (liesat(it, tx, ty)) ids.push_back(it.id);
    });
    for (int itemid : ids) {
        const Titem* it = Titem::get(itemid);
        if (it == nullptr || !liesat(*it, tx, ty)) continue;
        gamerules.collect(p.id, it->id, it->typ, it->ammoin, it->ammo, it->mode);
        if (!playerlist.live(&p)) return;
    }
}

// A red centre line for one player.
void tellcentre(int id, int text) {
    gamerules.chatmsg(0, 1, color_red + langline(text) + "@C", 1, id);
}

// The tile a player enters, and whether teleports there may take him on.
struct tileentry {
    int tx, ty;
    int teleports;
};

// What entering the tile of an entity (or its area) does, by entity type.
using enterfn = void (*)(Tpl& p, Te& e, const tileentry& t);

void enterhurt(Tpl& p, Te& e, const tileentry&) {
    if (e.state == 0 && e.ints[1] > 0) gamerules.hosthit(p.id, 0, e.ints[0], -1, 0);
}

void enterteleport(Tpl& p, Te& e, const tileentry& t) {
    if (e.state != 0 || t.teleports != 1) return;
    if (inmap(e.ints[0], e.ints[1]) != 1) {
        conmsg(color_red + "Error: entity func_teleport destination is out of map bounds");
        return;
    }
    const int cls = tileclassof(maptile.get(e.ints[0], e.ints[1]));
    if (cls == 1 || cls == -1) {
        gamerules.setpos(p.id, e.ints[0] * tilesize + 16, e.ints[1] * tilesize + 16, 0);
        if (playerlist.live(&p) && entlist.live(&e)) e.triggerentities(1);
    } else {
        conmsg(color_red + "Error: entity func_teleport destination is a wall/obstacle");
    }
}

void entermove(Tpl& p, Te& e, const tileentry&) {
    const int side = sideof(p.team);
    if (e.state == 0 && (e.ints[0] == 0 || (e.ints[0] == 1 && side == 1) || (e.ints[0] == 2 && side == 2)))
        e.triggerentities(1);
}

// A player of the other side takes the flag from its base.
void takeflag(Tpl& p, Te& e, const tileentry& t) {
    if (callhook("flagtake", {p.id, p.team, t.tx, t.ty}) != 0 || !playerlist.live(&p)) return;
    if (Titem* it = Titem::add(-1, e.ints[0] == 0 ? 70 : 71, e.x, e.y)) {
        gamerules.collect(p.id, it->id, it->typ, it->ammoin, it->ammo, it->mode);
        if (!playerlist.live(&p)) return;
    }
    if (entlist.live(&e)) Tee::run(e.x, e.y, 1, 0, 1, 0, 0);
}

// A flag carrier brings the rival flag home while his own is at home.
void captureflag(Tpl& p, Te& e, const tileentry& t, int side) {
    bool rival = false;
    playerlist.each([&](Tpl& q) { rival = rival || (q.flag > 0 && sideof(q.team) == 3 - side); });
    if (rival) return;
    if (callhook("flagcapture", {p.id, p.team, t.tx, t.ty}) != 0 || !playerlist.live(&p)) return;
    gamerules.roundend(e.ints[0] == 0 ? 40 : 41, 3000, side);
    if (cfg::mp_mapgoalscore != 0) gamerules.setplayer(p.id, pv_score, p.score + 3);
    if (playerlist.live(&p)) gamerules.setplayer(p.id, pv_money, p.money + 1000);
}

void enterflag(Tpl& p, Te& e, const tileentry& t) {
    if (e.state != 0 || (e.ints[0] != 0 && e.ints[0] != 1)) return;
    const int side = sideof(p.team);
    const int flagside = e.ints[0] + 1; // the side whose base this is
    if (side != 0 && side != flagside && p.flag <= 0)
        takeflag(p, e, t);
    else if (side == flagside && p.flag > 0 && gamerules.roundending() == 0)
        captureflag(p, e, t, side);
}

// Whether the side may take the point: 1 yes, -1 the other side is near, -2
// too few of the side are near.
int dominance(const Tpl& p, const Te& e, int side) {
    int near[3] = {0, 0, 0};
    playerlist.each([&](Tpl& q) {
        if (q.health <= 0 || sideof(q.team) == 0) return;
        if (std::hypot(double(q.x) - p.x, double(q.y) - p.y) < 150) ++near[sideof(q.team)];
    });
    int result = 1;
    if (near[3 - side] > 0) result = -1;
    int all = 0;
    playerlist.each([&](Tpl& q) {
        if (sideof(q.team) == side && (gmrespawn[gamemodeindex()] != 0 || q.health > 0)) ++all;
    });
    if (near[side] < int64_t(e.ints[1]) + 1 && near[side] < all) result = -2;
    return result;
}

void enterdompoint(Tpl& p, Te& e, const tileentry& t) {
    const int side = sideof(p.team);
    if (side == 0 || (e.ints[0] != 0 && e.ints[0] != 3 - side)) return;
    const int result = dominance(p, e, side);
    if (result != 1) {
        gamerules.chatmsg(0, 30, result == -1 ? "1" : e.ints[1] == 1 ? "2" : "3", 1, p.id);
        return;
    }
    if (gamerules.roundending() != 0) return;
    if (callhook("dominate", {p.id, p.team, t.tx, t.ty}) != 0 || !playerlist.live(&p)) return;
    if (entlist.live(&e)) Tee::run(e.x, e.y, side, 0, 1, 0, 0);
    if (!playerlist.live(&p)) return;
    gamerules.setplayer(p.id, pv_money, p.money + 300);
    bool open = false;
    entlist.each([&](Te& d) { open = open || (d.typ == ent_info_dom_point && d.ints[0] != side); });
    if (!open && gamerules.roundending() == 0) gamerules.roundend(side == 1 ? 50 : 51, 3000, side);
}

void enterteamgate(Tpl& p, Te& e, const tileentry&) {
    if (e.state != 0) return;
    if (!(e.ints[2] == 0 || (e.ints[2] == 1 && p.team > 1) || (e.ints[2] == 2 && p.team == 1))) return;
    const bool exempt = (e.ints[3] == 1 && p.flag > 0) || (e.ints[4] == 1 && p.bomb != 0) ||
                        (e.ints[5] == 1 && p.defuse != 0) || (e.ints[6] == 1 && p.team == 3) ||
                        (e.ints[7] == 1 && p.gasmask != 0) || (e.ints[8] == 1 && p.nv != 0);
    if (exempt) return;
    gamerules.hostkill(p.id, 0, 0);
    if (entlist.live(&e)) e.triggerentities(1);
}

void enterexplode(Tpl&, Te& e, const tileentry&) {
    if (e.ints[2] != 0) return;
    Tee::run(e.x, e.y, 1, 0, 1, 0, 0);
    if (entlist.live(&e)) e.triggerentities(1);
}

constexpr std::array<enterfn, entitytypecount> entertable() {
    std::array<enterfn, entitytypecount> table{};
    table[ent_env_hurt] = enterhurt;
    table[ent_func_teleport] = enterteleport;
    table[ent_trigger_move] = entermove;
    table[ent_info_ctf_flag] = enterflag;
    table[ent_info_dom_point] = enterdompoint;
    table[ent_info_teamgate] = enterteamgate;
    table[ent_env_explode] = enterexplode;
    return table;
}

constexpr std::array<enterfn, entitytypecount> enters = entertable();

void enterentity(Tpl& p, Te& e, const tileentry& t) {
    if (e.typ < 0 || e.typ >= entitytypecount) return;
    if (const enterfn enter = enters[size_t(e.typ)]) enter(p, e, t);
}

// What touching an object on the entered tile does, by object type.
using touchfn = void (*)(Tpl& p, Tdo& o, const tileentry& t);

void touchbarbedwire(Tpl& p, Tdo& o, const tileentry& t) {
    if (!standson(o, t.tx, t.ty)) return;
    gamerules.hosthit(p.id, o.player, 20, death_barbedwire, 0);
    if (!dolist.live(&o)) return;
    o.damage(60, 0);
    if (dolist.live(&o)) o.getdata(5);
}

void touchgatefield(Tpl& p, Tdo& o, const tileentry& t) {
    if (!standson(o, t.tx, t.ty)) return;
    const int side = sideof(p.team), oside = sideof(o.team);
    if (oside != 0 && side != 0 && oside != side)
        gamerules.hosthit(p.id, o.player, 20, death_gatefield, 0);
    else if (o.team == 0)
        gamerules.hosthit(p.id, 0, 20, death_gatefield, 0);
    else
        return;
    if (dolist.live(&o)) o.damage(100, 0);
}

void touchmine(Tpl& p, Tdo& o, const tileentry& t) {
    const int side = sideof(p.team), oside = sideof(o.team);
    if (standson(o, t.tx, t.ty) &&
        (gmteams[gamemodeindex()] == 0 || o.team == 0 || (side != 0 && oside != 0 && side != oside)))
        Tdo::kill(o.id, 0);
}

void touchlasermine(Tpl&, Tdo& o, const tileentry& t) {
    if (o.mode == obj_ready && o.inlasermine(t.tx, t.ty) == 1) Tdo::kill(o.id, 0);
}

// The exits a teleporter entrance may send to: the owner's own exit when he
// has one, else every exit of its team.
std::vector<int> teleporterexits(const Tdo& o) {
    std::vector<int> exits;
    int own = 0;
    dolist.each([&](Tdo& d) {
        if (d.typ != do_teleporterexit || d.team != o.team) return;
        exits.push_back(d.id);
        if (own == 0 && o.team != 0 && d.player == o.player) own = d.id;
    });
    if (own != 0) exits.assign(1, own);
    return exits;
}

void touchteleporter(Tpl& p, Tdo& o, const tileentry& t) {
    const int side = sideof(p.team);
    if (!standson(o, t.tx, t.ty) || t.teleports != 1 || (side != 0 && side != sideof(o.team))) return;
    if (o.mode != obj_ready) {
        tellcentre(p.id, 807);
        return;
    }
    const std::vector<int> exits = teleporterexits(o);
    if (exits.empty()) {
        tellcentre(p.id, 806);
        return;
    }
    const int pick = exits.size() == 1 ? 0 : sys::rand(0, int32_t(exits.size()) - 1);
    const Tdo* dest = dolist.get(exits[size_t(pick)]);
    if (dest == nullptr) return;
    gamerules.fx(3, p.id, o.id, dest->id, 0, 0, 0, 0, "");
    gamerules.setpos(p.id, objectcentre(dest->x), objectcentre(dest->y), 0);
    if (cfg::mp_teleportreload > 0 && dolist.live(&o)) o.getdata(6);
}

void touchportal(Tpl& p, Tdo& o, const tileentry& t) {
    if (!standson(o, t.tx, t.ty) || t.teleports != 1) return;
    const int want = o.typ == do_orangeportal ? do_blueportal : do_orangeportal;
    const Tdo* dest = nullptr;
    dolist.each([&](Tdo& d) {
        if (dest == nullptr && d.typ == want && d.player == o.player) dest = &d;
    });
    if (dest == nullptr) return;
    gamerules.fx(3, p.id, o.id, dest->id, 0, 0, 0, 0, "");
    gamerules.setpos(p.id, objectcentre(dest->x), objectcentre(dest->y), 0);
}

constexpr std::array<touchfn, dotypecount> touchtable() {
    std::array<touchfn, dotypecount> table{};
    table[do_barbedwire] = touchbarbedwire;
    table[do_gatefield] = touchgatefield;
    table[do_mine] = touchmine;
    table[do_lasermine] = touchlasermine;
    table[do_teleporterentrance] = touchteleporter;
    table[do_orangeportal] = touchportal;
    table[do_blueportal] = touchportal;
    return table;
}

constexpr std::array<touchfn, dotypecount> touches = touchtable();

void touchobject(Tpl& p, Tdo& o, const tileentry& t) {
    if (o.typ < 0 || o.typ >= dotypecount) return;
    if (const touchfn touch = touches[size_t(o.typ)]) touch(p, o, t);
}

} // namespace

int Tpl::tilepos(int teleports) {
    const int tx = pixeltile(x), ty = pixeltile(y);
    if (tx == tilex && ty == tiley) return 0;
    tilex = tx;
    tiley = ty;
    const bool inside = inmap(tx, ty) == 1;
    if (hosting != 1) return 0;

    const auto keep = playerlist.share(this);
    const auto gone = [this] { return !playerlist.live(this); };
    const tileentry entry{tx, ty, teleports};

    callhook("movetile", {id, tx, ty});
    if (gone()) return 0;

    if (inside) {
        const int mode = maptile.get(tx, ty);
        if (mode >= mode_deadly_normal && mode <= mode_deadly_abyss) {
            gamerules.hostkill(id, 0, death_deadlyground + (mode - mode_deadly_normal));
            return 0;
        }
    }

    if (Titem::getattile(tx, ty, 0) != 0 && team > 0 && health > 0) {
        collectitemsat(*this, tx, ty);
        if (gone()) return 0;
    }

    if (inside && mapentity.get(tx, ty) != 0) {
        if (team == 3 && health > 0 && Te::inzone(tx, ty, ent_info_escapepoint) == 1) {
            callhook("vipescape", {id, tx, ty});
            if (gone()) return 0;
            gamerules.roundend(11, 3000, 0);
        }
        bool stop = false;
        entlist.each([&](Te& e) {
            if (stop) return;
            bool at = e.x == tx && e.y == ty;
            if (e.typ == ent_info_teamgate) at = at || inrect(e, tx, ty, e.ints[0], e.ints[1]);
            if (e.typ == ent_env_hurt) at = at || inrect(e, tx, ty, e.ints[2], e.ints[3]);
            if (!at) return;
            enterentity(*this, e, entry);
            stop = gone();
        });
        if (stop) return 0;
    }

    bool stop = false;
    dolist.each([&](Tdo& o) {
        if (stop) return;
        touchobject(*this, o, entry);
        stop = gone();
    });
    if (stop) return 0;

    if (health > 0 && bot == 1) botitemscan(id);
    return 0;
}

} // namespace fw
