// The portal gun: the primary attack places the player's orange portal, the
// secondary one his blue portal. Each shot takes the old portal of its
// colour away, even when the new one cannot be placed.
//
// A portal goes only on a floor tile (not metal) in the map, within the
// screen's reach of the shooter and in his line of sight, where nothing
// stands and the map's entities allow an object.
//
// Message 50 (after the id byte): client: byte kind, int x, int y; host:
// byte shooter, byte kind, int x, int y (to every joined player, the
// shooter too).
#include "rules/projattack.h"
#include "rules/projattack_internal.h"

#include "base/state.h"
#include "core/hooks.h"
#include "game/dynobj.h"
#include "game/itemtable.h"
#include "game/player.h"
#include "net/sendto.h"
#include "net/udpcon.h"
#include "platform/sys.h"
#include "wire/messages.h"
#include "world/freeline.h"
#include "world/map.h"
#include "world/particles.h"
#include "world/sound.h"
#include "world/tiles.h"

#include <cmath>
#include <vector>

namespace fw {

using namespace projectile;

namespace {

// The player's portal of that type, 0 when he has none.
int ownportal(int id, int typ) {
    int found = 0;
    dolist.each([&](Tdo& o) {
        if (o.typ != typ || o.player != id) return true;
        found = o.id;
        return false;
    });
    return found;
}

// Whether a portal may stand on the tile that map pixel (x, y) lies on, shot
// from the player's position.
bool placeable(const Tpl& p, int x, int y) {
    if (x < 0 || y < 0) return false;
    if (std::fabs(double(p.x) - double(x)) > 352 || std::fabs(double(p.y) - double(y)) > 272) return false;
    if (freeline(p.x, p.y, float(x), float(y), 2.0f, 0) != 1) return false;
    const int tx = x / 32, ty = y / 32;
    if (inmap(tx, ty) != 1) return false;
    const int mode = maptile.get(tx, ty);
    if (tileclassof(mode) != 1 || mode == mode_floor_metal) return false;
    if (Tdo::getatpos(tx, ty, -1) != nullptr) return false;
    return Tdo::checkentity(tx, ty) == 1 && Tdo::checkareaentity(tx, ty, 1) == 1;
}

// The shot as everybody sees it: the gun's kick, a flash at the muzzle in
// the portal's colour and the gun's sound.
void shoteffects(Tpl& p, int kind) {
    const size_t gun = itemindex(it_portalgun);
    if (itemrecoil[gun] > 0) p.recoil = float(itemrecoil[gun]) + float(sys::rnd(0, 1));
    Tp* flash = Tp::Create(pt_glow, p.x + dsin(p.rot) * 24, p.y - dcos(p.rot) * 24, -1);
    flash->sx = 0.5f;
    const float orange[3] = {200, 100, 0}, blue[3] = {50, 100, 255};
    const float* col = kind == portal_orange ? orange : blue;
    for (int i = 0; i < 3; ++i) flash->col[i] = col[i];
    playsoundat(itemsound[gun], pixelint(p.x), pixelint(p.y), 1, 0);
}

} // namespace

int portalfire(int id, int kind, int x, int y, int origin) {
    Tpl* p = Tpl::get(id);
    if (p == nullptr || p->health <= 0 || p->team <= 0 || (kind != portal_orange && kind != portal_blue))
        return 0;
    if (p->getweapon(it_portalgun) == nullptr) return 0;
    const int typ = kind == portal_orange ? do_orangeportal : do_blueportal;

    if (hosting == 1) {
        if (const int old = ownportal(id, typ)) {
            Tdo::kill(old, 0);
            if ((p = Tpl::get(id)) == nullptr) return 0;
        }
        if (placeable(*p, x, y))
            Tdo::spawn(-1, typ, float(x / 32 * 32), float(y / 32 * 32), float(sys::rand(1, 360)), 0, p->team,
                       id, 1);
        sendtojoined(wire::write(wire::portalfire{id, kind, x, y}), 1);
        if (kind == portal_orange)
            callhook("attack", {id});
        else
            callhook("attack2", {id, 0});
        if ((p = Tpl::get(id)) == nullptr) return 0;
    } else if (origin == 1) {
        sendtoserver(wire::write(wire::portalfireask{kind, x, y}), 1);
        return 0;
    }
    shoteffects(*p, kind);
    return 0;
}

} // namespace fw
