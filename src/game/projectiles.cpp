// The two projectile lists, their ids, removals and the messages about them.
//
// An id names a projectile together with its owner, over both lists, so a
// new id is searched among the owner's projectiles in flight and on the
// ground alike; an owner with 255 projectiles gets none. Every way out of a
// list (landing excepted, which moves the record) goes through `release`,
// which also frees the fuse timer and the flare's light.
//
// Anything that deals damage or runs a hook may free players and with them
// their projectiles (a kick runs killallofplayer), the one being handled
// included. The record stays readable while a walk holds it; whoever goes on
// after such a call asks `listed` first.
//
// Messages (after the id byte): 41 and 55 byte id, byte owner; 52 byte owner,
// byte type, short id, short x, short y, int time.
#include "game/projectiles.h"
#include "core/hooks.h"
#include "game/projectiles_internal.h"

#include "base/reset.h"
#include "base/state.h"
#include "base/timer.h"
#include "core/media.h"
#include "core/settings.h"
#include "game/gamerules.h"
#include "game/itemmedia.h"
#include "game/itemtable.h"
#include "game/netsend.h"
#include "platform/sys.h"
#include "wire/messages.h"
#include "world/freeline.h"
#include "world/lighting/smartlighting.h"
#include "world/map.h"
#include "world/maprefresh.h"
#include "world/particles.h"
#include "world/sound.h"
#include "world/tiles.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <numbers>
#include <vector>

namespace fw {

reclist<Tpro> projlist;
reclist<Tpro> groundprojlist;

namespace proj {

bool thrown(int typ) {
    switch (typ) {
    case it_grenadelauncher:
    case it_he:
    case it_flashbang:
    case it_smokegrenade:
    case it_flare:
    case it_gasgrenade:
    case it_molotov:
    case it_airstrike:
    case it_satchel:
        return true;
    default:
        return false;
    }
}

bool straight(int typ) {
    return typ == it_rpglauncher || typ == it_rocketlauncher || typ == it_snowball || typ == it_gutbomb;
}

float wholedamage(int typ) {
    const double d = double(itemdmg[itemindex(typ)]) * double(cfg::mp_damagefactor);
    if (std::isnan(d)) return 0;
    return float(std::trunc(std::clamp(d, -2147483520.0, 2147483520.0)));
}

float dsin(float deg) {
    return float(std::sin(double(deg) * std::numbers::pi / 180.0));
}
float dcos(float deg) {
    return float(std::cos(double(deg) * std::numbers::pi / 180.0));
}
float stepdir(float sx, float sy) {
    return float(std::atan2(double(sx), double(-sy)) * 180.0 / std::numbers::pi);
}

bool wallat(float x, float y) {
    const int tx = pixeltile(x), ty = pixeltile(y);
    return inmap(tx, ty) == 1 && tileclassof(maptile.get(tx, ty)) == 0;
}

bool listed(const Tpro& p) {
    return projlist.live(&p) || groundprojlist.live(&p);
}

void release(Tpro& p) {
    // Held here: outside any walk the list lets go of the record at once.
    const auto keep = projlist.live(&p) ? projlist.share(&p) : groundprojlist.share(&p);
    if (!keep) return;
    projlist.free(&p);
    groundprojlist.free(&p);
    Ttimer::free(keep->detonate);
    if (keep->light) keep->light->RemoveObject();
}

void play(const audio::SoundPtr& s, float x, float y) {
    playsoundat(s, pixelint(x), pixelint(y), 1, 0);
}

void drawat(const Tpro& p, const gfx::ImageRef& img) {
    const float px = p.x - float(viewx), py = p.y - float(viewy);
    if (!img || !(px > -100 && px < 740 && py > -100 && py < 580)) return;
    gfx::setblend(gfx::Blend::Alpha);
    gfx::setalpha(1);
    gfx::setcolor(255, 255, 255);
    gfx::setscale(1, 1);
    gfx::setrotation(std::isfinite(p.rot) ? p.rot : 0);
    gfx::drawimage(img, px, py);
}

gfx::ImageRef heldordropped(int typ) {
    const size_t t = itemindex(typ);
    return itemimage[t] ? itemimage[t] : itemimage_d[t];
}

} // namespace proj

using namespace proj;

namespace {

bool validid(int id) {
    return id >= 1 && id <= 255;
}

// The owner's projectile with that id in the list, null when there is none.
Tpro* find(reclist<Tpro>& list, int id, int player) {
    Tpro* found = nullptr;
    list.each([&](Tpro& p) {
        if (p.id != id || p.player != player) return true;
        found = &p;
        return false;
    });
    return found;
}

bool inuse(int id, int player) {
    return find(projlist, id, player) != nullptr || find(groundprojlist, id, player) != nullptr;
}

// The owner's lowest id that neither list uses, 0 when all 255 are taken.
int freeid(int player) {
    std::bitset<256> used;
    auto mark = [&](Tpro& p) {
        if (p.player == player && validid(p.id)) used.set(size_t(p.id));
    };
    projlist.each(mark);
    groundprojlist.each(mark);
    for (int id = 1; id <= 255; ++id)
        if (!used.test(size_t(id))) return id;
    return 0;
}

template <class M> std::string idmessage(int id, int player) {
    return wire::write(M{id, player});
}

// The ground projectile's own bang when it is ended: the air strike and the
// satchel charge go off; the others just go.
void groundeffect(Tpro& p) {
    const int x = pixelint(p.x), y = pixelint(p.y);
    if (p.typ == it_airstrike) {
        Tp::explosion(x, y, 300, 5.0f);
        Tp* flash = Tp::Create(pt_explosion, p.x, p.y, -1);
        flash->sx = 10;
        flash->a = 1;
        for (int i = 0; i < 5; ++i) {
            float a = float(sys::rnd(0, 360)), d = float(sys::rnd(30, 60));
            Tp* s = Tp::Create(pt_fire, p.x + dsin(a) * d, p.y - dcos(a) * d, -1);
            s->sx = float(sys::rnd(0.2, 0.5));
            s->fx = dsin(a) * d / 5;
            s->fy = -dcos(a) * d / 5;
            s->a = float(sys::rnd(0.3, 0.8));
            a = float(sys::rnd(0, 360));
            d = float(sys::rnd(50, 200));
            Tp* f = Tp::Create(pt_fireglow, p.x + dsin(a) * d, p.y - dcos(a) * d, -1);
            f->sx = float(sys::rnd(0.3, 0.5));
            f->fx = float(sys::rnd(-0.5, 0.5));
            f->fy = float(sys::rnd(-0.5, 0.5));
            f->a = float(sys::rnd(1.5, 4));
        }
    } else if (p.typ == it_satchel) {
        Tp::explosion(x, y, 150, 5.0f);
        Tp* flash = Tp::Create(pt_explosion, p.x, p.y, -1);
        flash->sx = 6;
        flash->a = 1;
    } else {
        return;
    }
    gamerules.explosion(x, y, 150, wholedamage(p.typ), p.player, p.typ, 0, 0);
    if (listed(p)) Tpro::luahook(p.player, p.typ, x, y);
}

} // namespace

Tpro* Tpro::add(int id, int typ, int player) {
    if (!thrown(typ) && !straight(typ)) return nullptr;
    if (id == -1) id = freeid(player);
    if (!validid(id)) return nullptr;
    auto p = std::make_shared<Tpro>();
    p->id = id;
    p->typ = typ;
    p->player = player;
    if (typ == it_he || typ == it_flashbang) p->detonate = Ttimer::set(0);
    return &projlist.add(std::move(p));
}

Tpro* Tpro::addground(int id, int typ, int player, float x, float y) {
    if (!validid(id) || inuse(id, player)) return nullptr;
    auto p = std::make_shared<Tpro>();
    p->id = id;
    p->typ = typ;
    p->player = player;
    p->x = saneposition(x, 0);
    p->y = saneposition(y, 0);
    p->rot = float(sys::rand(1, 360));
    Tpro& g = groundprojlist.add(std::move(p));
    g.groundinit();
    return &g;
}

void Tpro::remove(int id, int player) {
    if (Tpro* p = find(projlist, id, player)) {
        p->flydist = 0;
        if (hosting == 1) sendjoined(idmessage<wire::killprojectile>(id, player), 1);
        return;
    }
    Tpro* g = find(groundprojlist, id, player);
    if (g == nullptr) return;
    const auto keep = groundprojlist.share(g);
    groundeffect(*g);
    if (!listed(*g)) return; // the bang kicked its owner, which took it already
    if (hosting == 1) sendjoined(idmessage<wire::killprojectile>(id, player), 1);
    release(*g);
}

void Tpro::kill(int id, int player) {
    if (hosting == 1) sendjoined(idmessage<wire::killprojectile2>(id, player), 1);
    if (Tpro* p = find(projlist, id, player)) release(*p);
    if (Tpro* g = find(groundprojlist, id, player)) release(*g);
}

void Tpro::killallofplayer(int player) {
    if (hosting != 1) return;
    std::vector<int> ids;
    auto collect = [&](Tpro& p) {
        if (p.player == player) ids.push_back(p.id);
    };
    projlist.each(collect);
    groundprojlist.each(collect);
    for (int id : ids) kill(id, player);
}

int Tpro::countgroundnet() {
    int n = 0;
    groundprojlist.each([&](Tpro& p) { n += p.typ != it_he && p.typ != it_flashbang ? 1 : 0; });
    return n;
}

void Tpro::luahook(int player, int typ, int x, int y) {
    if (hosting != 1 || hookinuse("projectile") == 0) return;
    callhook("projectile", {player, typ, x, y});
}

void Tpro::spawngroundprojectile(int player, int typ, int id, int x, int y, int time) {
    if (hosting == 1) {
        sendjoined(wire::write(wire::groundprojectile{player, typ, id, x, y, time}), 1);
        return;
    }
    if (!validid(id) || inuse(id, player)) return;
    auto p = std::make_shared<Tpro>();
    p->id = id;
    p->typ = typ;
    p->player = player;
    p->x = float(x);
    p->y = float(y);
    p->time = time;
    groundprojlist.add(std::move(p)).groundinit();
}

void Tpro::freeall() {
    auto each = [](Tpro& p) { release(p); };
    projlist.each(each);
    groundprojlist.each(each);
}

void Tpro::groundinit() {
    if (typ != it_flare || fw::cfg::light == 0 || bigmap != 0) return;
    light = TSmartLighting::CreateLightSource(pixelint(x), pixelint(y), 75, {255, 100, 100}, 0, 359);
}

void resetprojectiles() {
    Tpro::freeall();
}
const resetat registeredprojectiles(resetstage::tables, resetprojectiles);

bool groundprojexists(int id, int player) {
    bool found = false;
    groundprojlist.each([&](Tpro& g) {
        if (g.id == id && g.player == player) found = true;
    });
    return found;
}

} // namespace fw
