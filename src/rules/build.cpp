// Building with the wrench and setting down mines, on both sides.
//
// The host decides. It checks the builder's money, pending construction
// site, the place, the price, his limit, the unbuildable list and the
// dispenser distance in that order (a later check runs only while no earlier
// one refused, except the unbuildable list, which wins over any earlier
// code), then the tool in his hands, runs the scripts, makes the object and
// tells every joined player with message 34. The same message carries a
// refusal code instead of a type, which only the builder's HUD explains. A
// client sends its request and applies the host's message.
//
// Message 34, client to host: byte type, short tile x, short tile y, byte
// mode, float rotation. Host to every joined player: byte builder id, byte
// team, byte type made or refusal code (0 when a script cancelled), short
// tile x, short tile y, byte mode, float rotation, short the builder's money,
// short the new object's id (0 when nothing was made).
//
// Everything here takes values from clients and scripts as they come: player
// ids are looked up, object types read the type table through dotype(),
// tiles are tested before any grid or sum uses them, and the player is looked
// up again after every script call, which may have removed him.
#include "rules/build.h"

#include "base/color.h"
#include "base/reset.h"
#include "base/state.h"
#include "base/text.h"
#include "base/timer.h"
#include "core/conlog.h"
#include "core/hooks.h"
#include "core/lang.h"
#include "core/media.h"
#include "core/settings.h"
#include "game/dynobj.h"
#include "game/hudqueue.h"
#include "game/items.h"
#include "game/player.h"
#include "game/wirevalue.h"
#include "net/sendto.h"
#include "net/udpcon.h"
#include "platform/sys.h"
#include "wire/messages.h"
#include "world/map.h"
#include "world/particles.h"
#include "world/sound.h"
#include "world/tiles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace fw {

int buildpreview;
int buildx, buildy;
float buildrot;

void resetbuildplacement() {
    clearvalues(buildpreview, buildx, buildy, buildrot);
}
const resetat registeredbuildplacement(resetstage::console, resetbuildplacement);

namespace {

// A request for this tile in both coordinates removes buildings instead.
constexpr int removaltile = 65535;

// The refusal codes of message 34, sent in place of the type.
enum refusal : int {
    refused_sitepending = 248,
    refused_unbuildable = 249,
    refused_dispenserclose = 250,
    refused_limit = 251,
    refused_occupied = 252,
    refused_notbuildable = 253,
    refused_money = 254,
    refused_place = 255,
};

// The language text that explains a refusal code to the builder.
int buildrefusaltext(int code) {
    switch (code) {
    case refused_place:
        return 710;
    case refused_money:
        return 562;
    case refused_notbuildable:
        return 711;
    case refused_occupied:
        return 712;
    case refused_limit:
        return 713;
    case refused_dispenserclose:
        return 714;
    case refused_unbuildable:
        return 715;
    case refused_sitepending:
        return 716;
    default:
        return 0;
    }
}

bool isrefusal(int code) {
    return buildrefusaltext(code) != 0;
}

void showrefusal(int code) {
    hudcenter(langline(buildrefusaltext(code)), 255, 0, 0, -1, 0);
}

// What a build of a type makes: most buildings first stand as a
// construction site (its mode the type it turns into) for a while; barbed
// wire comes ready to shake; a laser mine arms after a delay.
struct buildplan {
    int typ;
    int mode;
    int32_t ms; // construction or arming time, 0 none
};

buildplan planfor(int type) {
    switch (type) {
    case do_barricade:
        return {do_site, type, 1000};
    case do_wall1:
        return {do_site, type, 2000};
    case do_wall2:
    case do_gatefield:
    case do_teleporterentrance:
    case do_teleporterexit:
        return {do_site, type, 3000};
    case do_wall3:
        return {do_site, type, 4000};
    case do_dispenser:
    case do_turret:
    case do_supply:
        return {do_site, type, 5000};
    case do_barbedwire:
        return {type, 60, 0};
    case do_lasermine:
        return {type, 0, 2500};
    default:
        return {type, 0, 0};
    }
}

// 1 when the type is named in mp_unbuildable: "all", or one of its
// comma-separated entries equal to the type's English name (both in any
// letter case, entries trimmed).
bool listedunbuildable(const std::string& name_en) {
    if (cfg::mp_unbuildable.empty()) return false;
    const std::string want = lower(name_en);
    for (const std::string& entry : split(cfg::mp_unbuildable, ",")) {
        const std::string e = lower(trim(entry));
        if (e == "all" || e == want) return true;
    }
    return false;
}

// The turrets of every level count against the turret limit: upgrading
// must not make room for another one.
int ownedoftype(int id, int type) {
    if (type == do_turret) return Tdo::counttype(id, do_turret, 1) + Tdo::counttype(id, do_dualturret, 1) +
                              Tdo::counttype(id, do_tripleturret, 1);
    return Tdo::counttype(id, type, 1);
}

// The wall a laser mine is set against, from the way the player faces (0
// north, 1 east, 2 south, 3 west), and the step to that wall's tile. A
// facing that is no number ends up north rather than anywhere undefined.
int laserdirection(float rot, int& dx, int& dy) {
    const double a = double(rot) * 3.14159265358979323846 / 180.0;
    const double s = std::sin(a), c = -std::cos(a);
    dx = dy = 0;
    if (std::fabs(c) < std::fabs(s)) {
        dx = s > 0 ? 1 : -1;
        return s > 0 ? 1 : 3;
    }
    dy = c > 0 ? 1 : -1;
    return c > 0 ? 2 : 0;
}

bool walltile(int64_t tx, int64_t ty) {
    if (tx < 0 || ty < 0 || tx > mapwidth || ty > mapheight) return false;
    return tileclassof(maptile.get(int(tx), int(ty))) == 0;
}

// Setting a mine down uses one from the player's stack and keeps him from
// firing for the item's rate, on the host and on the builder's own client.
void setdownmine(Tpl& p, int item) {
    const int32_t ms = int32_t(std::clamp<int64_t>(int64_t(itemrate[itemindex(item)]) * 40, 0, INT32_MAX));
    resettimer(p.firetimer, ms);
    Titem::removeone(p.id, item);
    p.knifeslash = 8;
}

// The smoke and hammering of a new object at the tile's centre.
void buildeffects(int tilex, int tiley, int team) {
    const int cx = tilex * 32 + 16, cy = tiley * 32 + 16;
    Tp::spawnfx(cx, cy, team);
    playsoundat(snd_build, cx, cy, 1.0f, 0);
}

void toolerror(const Tpl& p, const char* what) {
    conmsg2(color_red + "ERROR: " + p.name + what);
}

void announce(int id, int team, int type, int tilex, int tiley, int mode, float rot, int money,
              int objectid) {
    sendtojoined(wire::write(wire::build{id, team, type, tilex, tiley, mode, rot, money, objectid}), 1);
}

// The removal form: the player's own buildings of that type on his side go,
// the upgraded turrets and the super supply with their base type. By id,
// since a destruction runs scripts that may free objects and players.
void removebuildings(int id, int type) {
    static constexpr int removable[] = {6, 7, 8, 9, 13, 14, 15};
    if (std::find(std::begin(removable), std::end(removable), type) == std::end(removable)) return;
    const auto matches = [&](const Tdo& o, const Tpl& p) {
        if (o.player != id || o.sameteam(&p) == 0) return false;
        return o.typ == type || (type == do_turret && (o.typ == do_dualturret || o.typ == do_tripleturret)) ||
               (type == do_supply && o.typ == do_supersupply);
    };
    std::vector<int> ids;
    if (const Tpl* p = Tpl::get(id))
        dolist.each([&](Tdo& o) {
            if (matches(o, *p)) ids.push_back(o.id);
        });
    for (int oid : ids) {
        const Tpl* p = Tpl::get(id);
        if (p == nullptr) return;
        const Tdo* o = Tdo::get(oid);
        if (o != nullptr && matches(*o, *p)) Tdo::kill(oid, id);
    }
}

// The code that refuses the build, 0 when none does. Reads only the table
// row of a type that has one.
int refusalcode(const Tpl& p, int type, const dotrow& row, int tilex, int tiley, int team) {
    const bool kind2 = row.kind == dokind_mine;
    const int id = p.id;
    int code = 0;
    if (!kind2 && p.money < row.price) code = refused_money;
    if (!kind2 && code == 0 && Tdo::counttype(id, do_site, 0) > 0) code = refused_sitepending;
    if (code == 0) {
        const int r = canbuild(p, tilex, tiley, kind2 ? 1 : 0);
        if (r == 0) code = refused_place;
        if (r == -1) code = refused_occupied;
    }
    if (code == 0 && (type == do_site || row.price > maxmoney || row.price < 0)) code = refused_notbuildable;
    if (code == 0 && ownedoftype(id, type) >= row.limit) code = refused_limit;
    if (!kind2 && listedunbuildable(row.name_en)) code = refused_unbuildable;
    // The place passed canbuild here, so the tile lies on the map.
    if (code == 0 && type == do_dispenser &&
        Tdo::sametypetoclose(do_dispenser, tilex * 32, tiley * 32, 192, team) == 1)
        code = refused_dispenserclose;
    return code;
}

void buildonhost(int id, int type, int tilex, int tiley, int mode, float rot) {
    if (Tpl::get(id) == nullptr) return;
    const dotrow row = dotype(type);
    const int price = row.price;
    if (tilex == removaltile && tiley == removaltile) {
        removebuildings(id, type);
        return;
    }
    // A rotation that is no number would reach the object and every client.
    if (!std::isfinite(rot)) return;
    if (callhook("buildattempt", {id, type, tilex, tiley, mode}) == 1) return;
    Tpl* p = Tpl::get(id);
    if (p == nullptr || row.name_en.empty()) return;
    const bool kind2 = row.kind == dokind_mine;
    const int team = std::min(p->team, 2);
    int code = refusalcode(*p, type, row, tilex, tiley, team);

    // The tool: nobody builds with bare hands, and a mine must be carried
    // to be set down. These refusals are cheats, told to the console only.
    if (!kind2) {
        if (Titem::counttypeatplayer(id, it_wrench) == 0)
            return toolerror(*p, " tries to build without having a wrench!");
    } else if (type == do_mine) {
        if (Titem::counttypeatplayer(id, it_mine) == 0)
            return toolerror(*p, " tries to setup a mine without having one!");
        if (code == 0) setdownmine(*p, it_mine);
    } else if (type == do_lasermine) {
        if (Titem::counttypeatplayer(id, it_lasermine) == 0)
            return toolerror(*p, " tries to setup a laser mine without having one!");
        int dx = 0, dy = 0;
        const int direction = laserdirection(p->rot, dx, dy);
        if (!walltile(int64_t(tilex) + dx, int64_t(tiley) + dy)) code = refused_place;
        if (code == 0) {
            setdownmine(*p, it_lasermine);
            playsoundat(snd_minecharge, tilex * 32 + 16, tiley * 32 + 16, 0.3f, 0);
            rot = float(direction);
        }
    } else {
        return toolerror(*p, " tries to build something custom which is not possible!");
    }

    int made = code, madeid = 0, mademode = 0;
    if (code == 0) {
        const int veto = callhook("build", {id, type, tilex, tiley, 0, Tdo::getnextfreeid()});
        p = Tpl::get(id);
        if (p == nullptr) return;
        const buildplan plan = planfor(type);
        Tdo* o = veto == 0 ? Tdo::inibuilding(-1, id, plan.typ, plan.mode, tilex, tiley) : nullptr;
        if (o != nullptr) {
            if (plan.ms > 0) o->t1 = Ttimer::set(plan.ms);
            o->team = team;
            o->rot = rot;
            made = plan.typ;
            madeid = o->id;
            mademode = plan.mode;
            const int was = p->money;
            p->money = int(std::clamp<int64_t>(int64_t(was) - price, 0, maxmoney));
            if (id == localid() && p->money != was) hudmoney(p->money - was, 100);
            buildeffects(tilex, tiley, p->team);
        }
    }
    announce(id, team, made, tilex, tiley, mademode, rot, p->money, madeid);
    if (id == localid() && isrefusal(code)) showrefusal(code);
}

void sendrequest(int type, int tilex, int tiley, int mode, float rot) {
    sendtoserver(wire::write(wire::buildask{type, tilex, tiley, mode, rot}), 1);
}

// A client's side of the host's message 34.
void applybuild(int id, int team, int type, int tilex, int tiley, int mode, float rot, int money,
                int objectid) {
    Tpl* local = id >= 1 && id == localid() ? localplayer : nullptr;
    if (isrefusal(type)) {
        if (local != nullptr) showrefusal(type);
        return;
    }
    // Only a known type on a tile of the map under a usable id is made.
    if (type < 1 || type > 239 || dotype(type).name_en.empty()) return;
    if (objectid < 1 || objectid > 65535 || inmap(tilex, tiley) != 1) return;
    if (local != nullptr) {
        const int was = local->money;
        local->money = std::clamp(money, 0, maxmoney);
        if (local->money != was) hudmoney(local->money - was, 100);
    }
    if (Tdo* o = Tdo::add(objectid, type, float(tilex * 32), float(tiley * 32))) {
        o->player = id;
        o->mode = mode;
        o->health = 100;
        o->team = team;
        o->rot = wirefloat(rot, -maxwirerot, maxwirerot);
        if (type == do_turret) o->rot = o->rrot = float(sys::rand(1, 360));
    }
    buildeffects(tilex, tiley, team);
    if (local != nullptr && (type == do_mine || type == do_lasermine)) {
        setdownmine(*local, type == do_mine ? it_mine : it_lasermine);
        if (type == do_lasermine) playsoundat(snd_minecharge, tilex * 32 + 16, tiley * 32 + 16, 0.3f, 0);
    }
}

} // namespace

int build(int id, int team, int type, int tilex, int tiley, int mode, float rot, int money, int objectid,
          int request) {
    if (hosting == 1)
        buildonhost(id, type, tilex, tiley, mode, rot);
    else if (request == 1)
        sendrequest(type, tilex, tiley, mode, rot);
    else
        applybuild(id, team, type, tilex, tiley, mode, rot, money, objectid);
    return 0;
}

int canbuild(const Tpl& player, int tx, int ty, int onspot) {
    const int64_t dx = int64_t(tx) - player.tilex, dy = int64_t(ty) - player.tiley;
    if (dx <= -2 || dx >= 2 || dy <= -2 || dy >= 2) return 0;
    if (dx == 0 && dy == 0 && onspot != 1) return 0;
    if (inmap(tx, ty) != 1 || tileclassof(maptile.get(tx, ty)) != 1) return 0;
    if (Tdo::checkentity(tx, ty) != 1) return 0;
    if (Tdo::checkareaentity(tx, ty, onspot == 1 ? 1 : 0) != 1) return 0;
    if (Tdo::getatpos(tx, ty, -1) != nullptr) return 0;
    // Whoever stands on the tile would be walled in.
    const float cx = float(tx * 32 + 16), cy = float(ty * 32 + 16);
    int r = 1;
    playerlist.each([&](Tpl& p) {
        if (p.id == player.id || p.team <= 0 || p.health <= 0) return true;
        if (std::fabs(p.x - cx) < 32 && std::fabs(p.y - cy) < 32) {
            r = -1;
            return false;
        }
        return true;
    });
    return r;
}

} // namespace fw
