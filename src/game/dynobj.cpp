// Dynamic objects: the type table, the registry of live objects with their
// ids, the ways objects are made, the lookups the rules use, and the
// collision rectangles that shots and projectiles hit.
//
// Invariants: an object is in dolist exactly while it is live, ids are
// unique among live objects, and its rectangle is in doclist exactly while
// the object owns it. Ids come from a bit set of the ids in use that always
// answers the smallest free one; it follows dolist through the list's change
// count, so records listed or freed by other code are seen at the next ask.
// Damage and destruction live in dodamage.cpp, state messages in dodata.cpp.
#include "game/dynobj.h"

#include "base/color.h"
#include "base/reset.h"
#include "base/state.h"
#include "base/text.h"
#include "base/timer.h"
#include "core/binds.h"
#include "core/console.h"
#include "core/lang.h"
#include "core/settings.h"
#include "game/hudqueue.h"
#include "game/netsend.h"
#include "game/player.h"
#include "game/tween.h"
#include "platform/sys.h"
#include "wire/messages.h"
#include "wire/packet.h"
#include "world/entities.h"
#include "world/freeline.h"
#include "world/freemap.h"
#include "world/map.h"
#include "world/mapimages.h"
#include "world/maprefresh.h"
#include "world/resources.h"
#include "world/tiles.h"
#include "world/triggers.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace fw {

reclist<Tdo> dolist;
reclist<Tdoc> doclist;
std::array<std::string, dotypecount> dotname_en;
std::array<std::string, dotypecount> dotname;
std::array<int, dotypecount> dotkind;
std::array<int, dotypecount> dothealth;
std::array<int, dotypecount> dotupgradepoints;
std::array<int, dotypecount> dotprice;
std::array<int, dotypecount> dotreward;
std::array<int, dotypecount> dotlimit;
std::array<int, dotypecount> dotupgradeto;
std::vector<int> dochitlist;

namespace {

// ---- The type table ---------------------------------------------------------

struct dotdef {
    int id;
    const char* name_en;
    int langentry; // 0: the English name is also the shown one
    int kind, price, health, reward, limit, upgradepoints, upgradeto;
};

// In the order the table is filled. The language entries are not in id order.
constexpr dotdef dotdefs[] = {
    {1, "Barricade", 401, 1, 300, 150, 50, 1000, 2, 3},
    {2, "Barbed Wire", 402, 1, 500, 300, 0, 1000, 0, 0},
    {3, "Wall I", 403, 1, 1000, 500, 100, 1000, 10, 4},
    {4, "Wall II", 404, 1, 2000, 1000, 200, 1000, 10, 5},
    {5, "Wall III", 405, 1, 3000, 2000, 300, 1000, 0, 0},
    {6, "Gate Field", 406, 1, 1500, 1000, 0, 5, 0, 0},
    {7, "Dispenser", 407, 1, 5000, 1000, 1500, 1, 0, 0},
    {8, "Turret", 408, 1, 5000, 500, 1000, 1, 75, 11},
    {9, "Supply", 411, 1, 5000, 1000, 1000, 1, 200, 15},
    {10, "Construction Site", 413, 1, 20000, 100, 0, 1, 0, 0},
    {11, "Dual Turret", 409, 1, 20000, 750, 1000, 1, 100, 12},
    {12, "Triple Turret", 410, 1, 20000, 1000, 1000, 1, 0, 0},
    {13, "Teleporter Entrance", 414, 1, 3000, 500, 500, 1, 0, 0},
    {14, "Teleporter Exit", 415, 1, 3000, 500, 500, 1, 0, 0},
    {15, "Super Supply", 412, 1, 20000, 1500, 1000, 1, 0, 0},
    {20, "Mine", 416, 2, 0, 50, 0, 1000, 0, 0},
    {21, "Laser Mine", 417, 2, 0, 1, 0, 50, 0, 0},
    {22, "Orange Portal", 418, 2, 0, 1000000, 0, 1, 0, 0},
    {23, "Blue Portal", 419, 2, 0, 1000000, 0, 1, 0, 0},
    {30, "NPC", 0, 3, 0, 10, 0, 0, 0, 0},
    {40, "Image", 0, 4, 0, 0, 0, 0, 0, 0},
};

const std::string emptyname;

// ---- Free ids ---------------------------------------------------------------

constexpr int maxdoid = 65535;

// One bit per id 0-65535 (0 is never free), and one bit per word of those
// telling that the word is full, so the smallest free id costs a look at 16
// summary words and one word.
struct idset {
    std::array<uint64_t, 1024> used{};
    std::array<uint64_t, 16> full{};
    uint64_t synced = UINT64_MAX; // dolist.changes() when the set last matched the list

    void clear() {
        used.fill(0);
        full.fill(0);
        mark(0);
    }
    void mark(int id) {
        const size_t w = size_t(id) >> 6;
        used[w] |= uint64_t(1) << (id & 63);
        if (used[w] == UINT64_MAX) full[w >> 6] |= uint64_t(1) << (w & 63);
    }
    void unmark(int id) {
        const size_t w = size_t(id) >> 6;
        used[w] &= ~(uint64_t(1) << (id & 63));
        full[w >> 6] &= ~(uint64_t(1) << (w & 63));
    }
    int smallest() const {
        for (size_t s = 0; s < full.size(); ++s) {
            if (full[s] == UINT64_MAX) continue;
            const size_t w = s * 64 + size_t(std::countr_one(full[s]));
            return int(w * 64 + size_t(std::countr_one(used[w])));
        }
        return -1;
    }
};
idset doids;

bool validobjectid(int id) {
    return id >= 1 && id <= maxdoid;
}

// Brings the set in line with dolist when something else changed the list.
void syncids() {
    if (doids.synced == dolist.changes()) return;
    doids.clear();
    dolist.each([](Tdo& o) {
        if (validobjectid(o.id)) doids.mark(o.id);
    });
    doids.synced = dolist.changes();
}

// Living Tdorefreshholds.
int refreshheld;

// The tiles around an object's tile, as buildings and mines change them.
void refreshround(int tx, int ty) {
    if (refreshheld > 0) return;
    refreshtiles(1, 1, 1, tx - 1, ty - 1, tx + 1, ty + 1);
}

} // namespace

int dotile(float v) {
    return pixelint(v) / 32;
}

// ---- Type table ---------------------------------------------------------------

void initdotypes() {
    for (const dotdef& d : dotdefs) {
        const size_t i = size_t(d.id);
        dotname[i] = d.langentry != 0 ? langline(d.langentry) : std::string(d.name_en);
        dotname_en[i] = d.name_en;
        dotkind[i] = d.kind;
        dotprice[i] = d.price;
        dothealth[i] = d.health;
        dotreward[i] = d.reward;
        dotlimit[i] = d.limit;
        dotupgradepoints[i] = d.upgradepoints;
        dotupgradeto[i] = d.upgradeto;
    }
}

dotrow dotype(int typ) {
    if (typ < 0 || typ >= dotypecount) return {emptyname, emptyname, 0, 0, 0, 0, 0, 0, 0};
    const size_t i = size_t(typ);
    return {dotname[i],   dotname_en[i], dotkind[i],          dotprice[i],    dothealth[i],
            dotreward[i], dotlimit[i],   dotupgradepoints[i], dotupgradeto[i]};
}

void cmd_mp_building_price(int column, const std::string& name, const std::string& value) {
    const std::string want = lower(name);
    // An empty name would match the unused rows.
    int typ = -1;
    for (int i = 0; i < dotypecount && typ < 0 && !want.empty(); ++i)
        if (lower(dotname_en[size_t(i)]) == want || lower(dotname[size_t(i)]) == want) typ = i;
    if (typ < 0) {
        conmsg(color_red + "ERROR: building '" + want + "' does not exist!");
        return;
    }
    const int v = toint(value);
    if (column == 0) {
        dotprice[size_t(typ)] = v;
    } else if (column == 1) {
        dotlimit[size_t(typ)] = v;
    } else {
        dothealth[size_t(typ)] = v;
        dolist.each([&](Tdo& o) {
            if (o.typ == typ && o.health > v) o.health = v;
        });
    }
}

// ---- Registry -------------------------------------------------------------------

int Tdo::getnextfreeid() {
    syncids();
    const int id = doids.smallest();
    return validobjectid(id) ? id : -1;
}

Tdo* Tdo::get(int id) {
    return dolist.get(id);
}

Tdo* Tdo::add(int id, int typ, float x, float y) {
    if (id == -1)
        id = getnextfreeid();
    else
        free(id, -1);
    if (!validobjectid(id)) {
        // Scripts can ask for objects without end: refuse the one too many
        // and let the game go on.
        conmsg("CRITICAL ERROR: Tdo.add - unable to get free id (too many dynamic objects)");
        conmsg("REASON: Game created too many dynamic objects (images,npcs,buildings,mines,...). Check the map/script.");
        return nullptr;
    }
    syncids();
    auto o = std::make_shared<Tdo>();
    o->id = id; // before listing: the list finds records by id
    o->typ = typ;
    o->x = o->m_x = x;
    o->y = o->m_y = y;
    Tdo& d = dolist.add(o);
    doids.mark(id);
    doids.synced = dolist.changes();
    const dotrow row = dotype(typ);
    if (row.kind == dokind_building || row.kind == dokind_mine) {
        refreshround(dotile(x), dotile(y));
    } else if (row.kind == dokind_npc) {
        Tdoc::add(d, -16, -16, 32, 32);
        d.health = 1;
    } else if (row.kind == dokind_image) {
        d.color = {255, 255, 255};
        d.alpha = d.scalex = d.scaley = 1.0f;
    }
    return dolist.live(&d) ? &d : nullptr;
}

void unlistobject(Tdo& o) {
    Ttimer::free(o.t1);
    Ttimer::free(o.t2);
    if (o.col) doclist.free(o.col.get());
    o.col.reset();
    Ttween::freeobject(&o);
    syncids();
    const int id = o.id; // o may be gone once it leaves the list
    if (!dolist.free(&o)) return;
    if (validobjectid(id) && dolist.get(id) == nullptr) doids.unmark(id);
    doids.synced = dolist.changes();
}

int Tdo::free(int id, int typ) {
    Tdo* o = dolist.get(id);
    if (o == nullptr || (typ != -1 && typ != o->typ)) return 0;
    const int tx = dotile(o->x), ty = dotile(o->y);
    unlistobject(*o);
    refreshround(tx, ty);
    return 1;
}

void Tdo::freeall() {
    dolist.each([](Tdo& o) {
        Ttimer::free(o.t1);
        Ttimer::free(o.t2);
    });
    tweenlist.each([](Ttween& t) {
        if (t.hudtext > 0) Ttween::freetween(t);
    });
    dolist.freeall();
    doclist.freeall();
    doids.clear();
    doids.synced = dolist.changes();
}

Tdo* Tdo::inibuilding(int id, int player, int typ, int mode, int tx, int ty) {
    Tdo* o = add(id, typ, float(tx) * 32, float(ty) * 32);
    if (o == nullptr) return nullptr;
    o->player = player;
    o->mode = mode;
    o->health = hosting == 1 ? dotype(typ).health : 100;
    o->countdown = 0;
    if (typ == do_turret) o->rot = o->rrot = float(sys::rand(1, 360));
    if (typ == do_supply) {
        o->mode = 1;
        if (player > 0 && player == localid() && cfg::ah == 1)
            // 420 "Press $1 at your supply to take items"
            hudcenter(langline(420, {Tbind::find("use")}), 0, 255, 0, -1, 0);
    }
    return o;
}

int Tdo::spawn(int id, int typ, float x, float y, float rot, int mode, int team, int player, int flag) {
    const dotrow row = dotype(typ);
    if (row.name.empty()) return 0;
    Tdo* o = row.kind == dokind_building ? inibuilding(id, player, typ, mode, dotile(x), dotile(y))
                                         : add(id, typ, x, y);
    if (o == nullptr) return 0; // no id: nothing to tell anybody
    o->rot = rot;
    o->mode = mode;
    o->team = team;
    o->player = player;
    o->health = hosting == 1 ? row.health : 100;
    if (typ == do_lasermine) {
        const double a = (double(rot) + 180.0) * 3.14159265358979323846 / 180.0;
        const double s = std::sin(a), c = -std::cos(a);
        int code;
        if (std::fabs(s) > std::fabs(c))
            code = s > 0 ? 1 : 3;
        else
            code = c > 0 ? 2 : 0;
        o->rot = float(code);
        o->mode = obj_ready;
        o->target = -1;
    }
    if (typ == do_npc) ininpc(*o);
    if (hosting == 1 && flag == 1 && dolist.live(o)) {
        // Many spawns at once (a round start) are spread over packets of
        // their own rather than growing one without end.
        sendjoinedspread(wire::write(wire::dospawn{o->id, o->typ, pixelint(o->x), pixelint(o->y), o->rot,
                                                   o->mode, o->team, o->player}));
    }
    return 0;
}

// ---- Lookups ---------------------------------------------------------------

Tdo* Tdo::getatpos(int tx, int ty, int kind) {
    Tdo* found = nullptr;
    dolist.each([&](Tdo& o) {
        if (o.x / 32 != float(tx) || o.y / 32 != float(ty)) return true;
        if (kind != -1 && dotype(o.typ).kind != kind) return true;
        found = &o;
        return false;
    });
    return found;
}

int Tdo::sametypetoclose(int typ, int x, int y, int dist, int team) {
    int found = 0;
    dolist.each([&](Tdo& o) {
        if (o.typ != typ && o.typ != do_site) return true;
        if (distance(x, y, pixelint(o.x), pixelint(o.y)) > float(dist)) return true;
        if (team == 1 && o.team != 1) return true;
        if (team > 1 && o.team <= 1) return true;
        found = 1;
        return false;
    });
    return found;
}

int Tdo::counttype(int player, int typ, int teamonly) {
    int team = 0;
    if (const Tpl* p = Tpl::get(player)) team = std::min(p->team, 2);
    int n = 0;
    dolist.each([&](Tdo& o) {
        if (o.player == player && o.typ == typ && (teamonly == 0 || o.team == team)) ++n;
    });
    return n;
}

int Tdo::checkentity(int tx, int ty) {
    if (inmap(tx, ty) != 1) return 0;
    const int grid = mapentity.get(tx, ty);
    if (grid == 0) return 1;
    if (grid != 1) return 0;
    const Te* e = Te::get(tx, ty);
    if (e == nullptr) return 1;
    switch (e->typ) {
    case ent_info_t:
    case ent_info_ct:
    case ent_info_vip:
    case ent_info_hostage:
    case ent_info_ctf_flag:
    case ent_info_dom_point:
    case ent_env_item:
    case ent_env_breakable:
    case ent_env_object:
    case ent_func_teleport:
    case ent_func_dynwall:
        return 0;
    default:
        return 1;
    }
}

int Tdo::checkareaentity(int tx, int ty, int ground) {
    int allowed = 1;
    entlist.each([&](Te& e) {
        if (e.typ != ent_info_nobuildings || e.state != 0 || e.ints[0] <= 0 || e.ints[1] <= 0) return true;
        const int64_t dx = int64_t(tx) - e.x, dy = int64_t(ty) - e.y;
        if (dx < 0 || dy < 0 || dx >= e.ints[0] || dy >= e.ints[1]) return true;
        if (ground == 0 || e.ints[2] == 0) {
            allowed = 0;
            return false;
        }
        return true;
    });
    return allowed;
}

// ---- Methods ------------------------------------------------------------------

int Tdo::healthpercent() const {
    return std::clamp(health, 0, 100);
}

int Tdo::hpupnetvalue() const {
    const dotrow row = dotype(typ);
    // A type without full health (images, unlisted types, a health setting
    // of 0) reads as whole while it lives.
    const int p = row.health > 0 ? int(std::clamp(std::trunc(double(health) / row.health * 100.0), 0.0, 100.0)) : 100;
    if (p < 100 || row.upgradepoints <= 0) return p;
    return p + int(std::clamp(std::trunc(double(upgrade) / row.upgradepoints * 100.0), 0.0, 100.0));
}

int Tdo::sameteam(const Tpl* p) const {
    if (p == nullptr) return 0;
    return (p->team == 1 && team == 1) || (p->team > 1 && team > 1) ? 1 : 0;
}

int imageflagmode(const std::string& path) {
    const std::string flag = lower(right(path, 3));
    if (flag == "<m>") return 4;
    if (flag == "<a>") return 3;
    if (flag == "<b>") return 1;
    if (flag == "<n>") return 0;
    return -1;
}

void Tdo::iniimage() {
    img.reset();
    frame = 0;
    const std::string low = lower(path);
    if (left(low, 1) == "<") {
        if (left(low, 6) != "<tile:") return;
        img = tilesetimg;
        // The leading digits only, held within the strip however many there are.
        int64_t n = 0;
        for (size_t i = 6; i < low.size() && low[i] >= '0' && low[i] <= '9' && n <= tilecount; ++i)
            n = n * 10 + (low[i] - '0');
        frame = int(std::clamp<int64_t>(n, 0, std::max(tilecount, 0)));
        return;
    }
    if (right(low, 1) == ">") {
        const int loadmode = imageflagmode(path);
        if (loadmode < 0) return;
        // The flag says how to load the file; it is no part of the file's name.
        if (auto r = Tres::add(left(path, int(path.size()) - 3), 1, loadmode, 1)) img = r->image;
        return;
    }
    if (auto r = Tres::get(path, 1)) {
        img = r->image;
        return;
    }
    if (auto r = Tres::add(path, 1, 1, 1)) img = r->image;
}

int Tdo::inlasermine(int tx, int ty) {
    const int mx = dotile(x), my = dotile(y);
    const int64_t len = target;
    if ((mx != tx && my != ty) || len <= -1) return 0;
    // A direction code that is none of the four covers nothing.
    if (rot == 0) return tx == mx && my <= ty && ty < my + len ? 1 : 0;
    if (rot == 1) return ty == my && mx - len < tx && tx <= mx ? 1 : 0;
    if (rot == 2) return tx == mx && my - len < ty && ty <= my ? 1 : 0;
    if (rot == 3) return ty == my && mx <= tx && tx < mx + len ? 1 : 0;
    return 0;
}

// ---- Rectangles ---------------------------------------------------------------

Tdoc* Tdoc::add(Tdo& owner, int xo, int yo, int w, int h) {
    // The old rectangle goes: left in the list it would still be hit for an
    // owner that no longer has it.
    if (owner.col) doclist.free(owner.col.get());
    auto c = std::make_shared<Tdoc>();
    c->doid = owner.id;
    c->xo = xo;
    c->yo = yo;
    c->w = w;
    c->h = h;
    owner.col = c;
    return &doclist.add(c);
}

int Tdoc::checkpointcollision(int px, int py) {
    bool hit = false;
    doclist.each([&](Tdoc& c) {
        const Tdo* o = dolist.get(c.doid);
        if (o == nullptr || o->col.get() != &c) return;
        const int64_t left = int64_t(pixelint(o->x)) + c.xo, top = int64_t(pixelint(o->y)) + c.yo;
        if (px < left || px > left + c.w || py < top || py > top + c.h) return;
        if (!hit) dochitlist.clear();
        hit = true;
        dochitlist.push_back(c.doid);
    });
    return hit ? 1 : 0;
}

Tdorefreshhold::Tdorefreshhold() {
    ++refreshheld;
}

Tdorefreshhold::~Tdorefreshhold() {
    if (refreshheld > 0) --refreshheld;
}

void resetdynobjs() {
    Tdo::freeall();
    clearvalues(dotname_en, dotname, dotkind, dothealth, dotupgradepoints, dotprice, dotreward, dotlimit,
                dotupgradeto, dochitlist, refreshheld);
    doids.clear();
    doids.synced = UINT64_MAX;
}
const resetat registereddynobjs(resetstage::records, resetdynobjs);

[[maybe_unused]] const bool freesobjects = onfreemap(Freestep::objects, [] { Tdo::freeall(); });

} // namespace fw
