// Game messages 7 to 32: their receive handlers.
//
// Each message runs one event function of the rules, on the host as a
// client's request (the joined sender is the actor) and on a client as the
// replay of the server's decision (the actor is named by a player id byte).
// A handler makes its checks in a fixed order (side, sender, length, flood
// guard, then the values it read) and calls nothing before they passed;
// the first of them are the shared openings (`playerrequest` on the host,
// `serverword` on a client, net/recvread.h), the guard's limit is the
// message's row in `floodlimits` (net/floodguard.h).
//
// A handler reads all of its fields before its flood guard, so that a
// dropped message leaves the read position at the next message of the
// packet. Event functions can free anybody (hooks run scripts): across
// them only ids are kept, and records are looked up again afterwards.
//
// Player ids on the wire are 1..32. Any other byte where a player is named
// is a damaged message (recv_content); an id in range that is not listed
// names a player who has just left, and the work is skipped.
#include "rules/recvrules.h"

#include "base/state.h"
#include "game/hostages.h"
#include "game/itemtable.h"
#include "game/player.h"
#include "net/recv.h"
#include "net/recvcheck.h"
#include "net/recvread.h"
#include "net/transfer.h"
#include "net/udpcon.h"
#include "rules/actions.h"
#include "rules/attack.h"
#include "rules/bomb.h"
#include "rules/buy.h"
#include "rules/damage.h"
#include "rules/grounditems.h"
#include "rules/movecheck.h"
#include "rules/playervalues.h"
#include "rules/projattack.h"
#include "rules/roundstart.h"
#include "rules/spawn.h"
#include "rules/team.h"
#include "wire/messages.h"
#include "world/freeline.h"
#include "world/map.h"
#include "world/triggers.h"

#include <cmath>

namespace fw {

namespace {

bool host() {
    return hosting == 1;
}

Tudp_p& in() {
    return *udppacket;
}

// A byte that names a player or nobody (0).
bool playeroronone(int id) {
    return id == 0 || playerid(id);
}

// A rotation or direction from the wire, known to be finite, brought into
// (-360, 360): the same angle, and a size every later sum and conversion
// can take.
float wireangle(float degrees) {
    return std::fmod(degrees, 360.0f);
}

// The rest of the packet behind a message cut short: no message either.
void droprest() {
    in().rbytes(in().avail());
}

// A logo's bank for player `id`; a bank cut short is no logo.
void takelogo(int id) {
    wire::spraylogo logo;
    if (!readin(logo)) return droprest();
    Ttrans_spray::receive(id, std::move(logo.bank));
}

// The team and look pairs a client may ask for: spectators and the
// automatic team only as a menu step (look 5), teams 1 and 2 with a look or
// the menu step.
bool teamwish(int team, int look) {
    if (team == 0 || team == 4) return look == 5;
    if (team == 1 || team == 2) return look >= 0 && look <= 5;
    return false;
}

// What the server tells about a team: a team 0..2 with a look, or with the
// menu step (look 5) a team whose look page opens or a refusal code.
bool teamanswer(int team, int look) {
    if (look < 0 || look > 5) return false;
    if (team >= 0 && team <= 2) return true;
    const bool refusal = (team >= 10 && team <= 13) || team == 15;
    return look == 5 && refusal;
}

// A position report (10, 11, 13, 14) on the host: the move check first and,
// when it accepts, the speed check that applies it. `rot` is set between
// the two when the report carries one.
void hostmove(int id, int x, int y, int running, const float* rot) {
    Tpl* p = Tpl::get(id);
    if (p == nullptr || movecheck(*p, float(x), float(y)) != 1) return;
    // The walk over the tiles in between may have ended the player.
    if ((p = Tpl::get(id)) == nullptr) return;
    if (rot != nullptr) {
        p->rot = *rot;
        p->net_rotated = 1;
    }
    p->net_idletimer = 0;
    antispeeder(*p, float(x), float(y), running);
}

template <wire::msg Id> int recvpos(int running) {
    if (host()) {
        Tpl* s = nullptr;
        wire::posask<Id> m;
        if (const int r = playerrequest(m, s); r != recv_ok) return r;
        const int id = s->id;
        hostmove(id, m.x, m.y, running, nullptr);
        return recv_ok;
    }
    wire::pos<Id> m;
    if (const int r = serverword(m); r != recv_ok) return r;
    if (!wire::valid(m)) return recv_content;
    if (Tpl* p = wireplayer(m.player)) p->move(float(m.x), float(m.y), running, 0);
    return recv_ok;
}

template <wire::msg Id> int recvposrot(int running) {
    if (host()) {
        Tpl* s = nullptr;
        wire::posrotask<Id> m;
        if (const int r = playerrequest(m, s); r != recv_ok) return r;
        const int id = s->id;
        if (!wire::valid(m)) return recv_content;
        const float angle = wireangle(m.angle);
        hostmove(id, m.x, m.y, running, &angle);
        return recv_ok;
    }
    wire::posrot<Id> m;
    if (const int r = serverword(m); r != recv_ok) return r;
    if (!wire::valid(m)) return recv_content;
    Tpl* p = wireplayer(m.player);
    if (p == nullptr) return recv_ok;
    p->move(float(m.x), float(m.y), running, 0);
    if ((p = Tpl::get(m.player)) != nullptr) p->rot = wireangle(m.angle);
    return recv_ok;
}

} // namespace

int recvfire() {
    if (host()) {
        Tpl* s = nullptr;
        wire::fireask m;
        if (const int r = playerrequest(m, s, floodlimit(wire::msg::fire)); r != recv_ok || s == nullptr)
            return r;
        const int id = s->id;
        attackkey(id, 1);
        return recv_ok;
    }
    // A single 0 from the server is also its hole punch: nobody fires.
    wire::fire m;
    if (const int r = serverword(m); r != recv_ok) return r;
    if (m.player == 0) return recv_ok;
    if (!wire::valid(m)) return recv_content;
    attackkey(m.player, 0);
    return recv_ok;
}

int recvattack2() {
    if (host()) {
        Tpl* s = nullptr;
        wire::attack2ask m;
        if (const int r = playerrequest(m, s, floodlimit(wire::msg::attack2)); r != recv_ok || s == nullptr)
            return r;
        const int id = s->id;
        attack2(id, m.mode, 0);
        return recv_ok;
    }
    wire::attack2 m;
    if (const int r = serverword(m); r != recv_ok) return r;
    if (m.player == 0) return recv_ok;
    if (!wire::valid(m)) return recv_content;
    attack2(m.player, m.mode, 0);
    return recv_ok;
}

int recvselectweapon() {
    if (host()) {
        // The length comes before the sender here.
        if (!needs(wire::selectweaponask::fields::fixed)) return recv_incomplete;
        Tpl* s = nullptr;
        wire::selectweaponask m;
        if (const int r = playerrequest(m, s, floodlimit(wire::msg::selectweapon));
            r != recv_ok || s == nullptr)
            return r;
        const int id = s->id;
        if (!itemknown(m.type)) return recv_content;
        selectweapon(id, m.type, m.mode, 2);
        return recv_ok;
    }
    wire::selectweapon m;
    if (const int r = serverword(m); r != recv_ok) return r;
    if (!wire::valid(m) || !itemknown(m.type)) return recv_content;
    selectweapon(m.player, m.type, m.mode, 0);
    return recv_ok;
}

int recvposrun() {
    return recvpos<wire::msg::posrun>(1);
}

int recvposwalk() {
    return recvpos<wire::msg::poswalk>(0);
}

int recvrot() {
    if (host()) {
        Tpl* s = nullptr;
        wire::rotask m;
        if (const int r = playerrequest(m, s); r != recv_ok) return r;
        if (!wire::valid(m)) return recv_content;
        if (s->team <= 0 || s->health <= 0) return recv_ok;
        s->rot = wireangle(m.angle);
        s->net_rotated = 1;
        s->net_idletimer = 0;
        return recv_ok;
    }
    wire::rot m;
    if (const int r = serverword(m); r != recv_ok) return r;
    if (!wire::valid(m)) return recv_content;
    if (Tpl* p = wireplayer(m.player)) p->rot = wireangle(m.angle);
    return recv_ok;
}

int recvposrotrun() {
    return recvposrot<wire::msg::posrotrun>(1);
}

int recvposrotwalk() {
    return recvposrot<wire::msg::posrotwalk>(0);
}

int recvsetpos() {
    if (host()) return recv_side;
    wire::setpos m;
    if (const int r = serverword(m); r != recv_ok) return r;
    if (!wire::valid(m)) return recv_content;
    // A client keeps only the tile; the teleports are the host's to run.
    setpos(m.player, m.x, m.y, 0);
    return recv_ok;
}

int recvreload() {
    if (host()) {
        Tpl* s = nullptr;
        wire::reloadask m;
        if (const int r = playerrequest(m, s, floodlimit(wire::msg::reload)); r != recv_ok || s == nullptr)
            return r;
        const int id = s->id;
        reload(id, m.kind, 2);
        return recv_ok;
    }
    wire::reload m;
    if (const int r = serverword(m); r != recv_ok) return r;
    if (!wire::valid(m)) return recv_content;
    reload(m.player, m.kind, 0);
    return recv_ok;
}

int recvdamage() {
    if (host()) return recv_side;
    wire::damage m;
    if (const int r = serverword(m); r != recv_ok) return r;
    if (!wire::valid(m)) return recv_content;
    clienthit(m.victim, m.source, m.health, m.armour);
    return recv_ok;
}

int recvignore() {
    return recv_ok;
}

int recvkill() {
    if (host()) {
        // Asking to die carries nothing; anything behind the id is refused
        // before the sender is even looked at.
        if (!udppacket || in().avail() > 0) return recv_side;
        Tpl* s = nullptr;
        wire::killask m;
        if (const int r = playerrequest(m, s, floodlimit(wire::msg::kill)); r != recv_ok || s == nullptr)
            return r;
        if (s->team > 0 && s->health > 0) hostkill(s->id, 0, 0);
        return recv_ok;
    }
    wire::kill m;
    if (const int r = serverword(m); r != recv_ok) return r;
    // A victim of 255 would be this client asking to die itself.
    if (!wire::valid(m)) return recv_content;
    clientkill(m.victim, m.killer, m.weapon, m.x, m.y);
    return recv_ok;
}

int recvteam() {
    if (host()) {
        Tpl* s = nullptr;
        wire::teamask m;
        if (const int r = playerrequest(m, s, floodlimit(wire::msg::team)); r != recv_ok || s == nullptr)
            return r;
        const int id = s->id;
        // An impossible wish changes nothing; the team change itself says
        // so on the console.
        changeteam(id, m.team, m.look, 0, 0, 0);
        return teamwish(m.team, m.look) ? recv_ok : recv_content;
    }
    wire::team m;
    if (const int r = serverword(m); r != recv_ok) return r;
    if (!wire::valid(m) || !teamanswer(m.team, m.look)) return recv_content;
    changeteam(m.player, m.team, m.look, 0, 0, 0);
    return recv_ok;
}

int recvspawn() {
    if (host()) return recv_side;
    wire::spawn m;
    if (const int r = serverword(m); r != recv_ok) return r;
    if (!wire::valid(m)) return recv_content;
    if (wireplayer(m.player) == nullptr) {
        // Nobody to spawn: step over the place and the item types the
        // bytes hold to the next message.
        wire::spawnplace place;
        if (!readin(place)) {
            droprest();
            return recv_ok;
        }
        wire::givenitem item;
        for (int i = 0; i < place.count && readin(item); ++i) {
        }
        return recv_ok;
    }
    spawnplayer(m.player, udppacket.get(), 1, -1, -1);
    return recv_ok;
}

int recvroundstart() {
    if (host()) return recv_side;
    if (!fromserver()) return recv_sender;
    if (!udppacket) return recv_incomplete;
    // The round start reads its records itself, each only while the bytes
    // for a whole one remain.
    const auto keep = udppacket;
    startround(keep.get());
    return recv_ok;
}

int recvbuy() {
    if (host()) {
        Tpl* s = nullptr;
        wire::buyask m;
        if (const int r = playerrequest(m, s, floodlimit(wire::msg::buy)); r != recv_ok || s == nullptr)
            return r;
        const int id = s->id;
        if (!itemknown(m.type)) return recv_content;
        buy(id, m.type, 0, 0, m.replay == 1 ? 1 : 0);
        return recv_ok;
    }
    // The code is the type bought or a refusal code.
    wire::buy m;
    if (const int r = serverword(m); r != recv_ok) return r;
    if (!wire::valid(m)) return recv_content;
    buy(m.player, m.code, m.money, 0, m.replay == 1 ? 1 : 0);
    return recv_ok;
}

int recvdrop() {
    if (host()) {
        Tpl* s = nullptr;
        wire::dropask m;
        if (const int r = playerrequest(m, s); r != recv_ok) return r;
        const int id = s->id;
        if (s->health <= 0) return recv_ok;
        if (!requestguard(s, floodlimit(wire::msg::drop))) return recv_ok;
        if (!itemknown(m.type)) return recv_content;
        drop(id, m.type, m.ammoin, m.ammo, m.mode, 0, 0, 0, 0, 0);
        return recv_ok;
    }
    wire::drop m;
    if (const int r = serverword(m); r != recv_ok) return r;
    if (!wire::valid(m) || !itemknown(m.type) || (m.newweapon != 0 && !itemknown(m.newweapon)))
        return recv_content;
    if (inmap(m.tilex, m.tiley) != 1) return recv_content;
    drop(m.player, m.type, m.ammoin, m.ammo, m.mode, m.itemid, m.tilex, m.tiley, m.newweapon, 0);
    return recv_ok;
}

int recvcollect() {
    if (host()) return recv_side;
    wire::collect m;
    if (const int r = serverword(m); r != recv_ok) return r;
    if (!wire::valid(m) || !itemknown(m.type)) return recv_content;
    collect(m.player, m.itemid, m.type, m.ammoin, m.ammo, m.mode);
    return recv_ok;
}

int recvuse() {
    if (host()) {
        Tpl* s = nullptr;
        wire::useask m;
        if (const int r = playerrequest(m, s, floodlimit(wire::msg::use)); r != recv_ok || s == nullptr)
            return r;
        const int id = s->id;
        use(id, m.event, m.data, m.x, m.y, 0);
        return recv_ok;
    }
    wire::use m;
    if (const int r = serverword(m); r != recv_ok) return r;
    if (!wire::valid(m)) return recv_content;
    use(m.player, m.event, m.data, m.x, m.y, 0);
    return recv_ok;
}

int recvprojectile() {
    if (host()) {
        Tpl* s = nullptr;
        wire::projectileask m;
        if (const int r = playerrequest(m, s); r != recv_ok) return r;
        const int id = s->id;
        if (s->health <= 0 || s->team <= 0) return recv_ok;
        if (!requestguard(s, floodlimit(wire::msg::projectile))) return recv_ok;
        if (!wire::valid(m) || !itemknown(m.type)) return recv_content;
        fireprojectile(id, m.type, m.x, m.y, wireangle(m.dir), m.dist, 1);
        return recv_ok;
    }
    wire::projectile m;
    if (const int r = serverword(m); r != recv_ok) return r;
    if (!wire::valid(m) || !itemknown(m.type)) return recv_content;
    fireprojectile(m.player, m.type, m.x, m.y, wireangle(m.dir), m.dist, 0);
    return recv_ok;
}

int recvspray() {
    if (host()) {
        Tpl* s = nullptr;
        wire::sprayask m;
        if (const int r = playerrequest(m, s); r != recv_ok) return r;
        const int id = s->id;
        if (m.kind == wire::spray_paint) {
            wire::sprayat at;
            if (!readin(at)) {
                droprest();
                return recv_ok;
            }
            if (!requestguard(s, floodlimit(wire::msg::spray, floodpart::spraypaint))) return recv_ok;
            spray(id, at.x, at.y, at.colour, 0);
            return recv_ok;
        }
        if (m.kind == wire::spray_logo) {
            if (!requestguard(s, floodlimit(wire::msg::spray, floodpart::spraylogo))) {
                // Dropped whole: its length and bytes are no messages.
                wire::spraylogo logo;
                if (needs(2) && !readin(logo)) droprest();
                return recv_ok;
            }
            takelogo(id);
            return recv_ok;
        }
        return recv_content;
    }
    wire::spray m;
    if (const int r = serverword(m); r != recv_ok) return r;
    if (m.kind == wire::spray_paint) {
        wire::sprayat at;
        if (!readin(at)) {
            droprest();
            return recv_ok;
        }
        if (!playerid(m.player)) return recv_content;
        spray(m.player, at.x, at.y, at.colour, 0);
        return recv_ok;
    }
    if (m.kind == wire::spray_asklogo) {
        // The server asks for this client's own logo; the player names nobody.
        Ttrans_spray::clientsend();
        return recv_ok;
    }
    if (m.kind == wire::spray_logo) {
        if (!playerid(m.player)) return recv_content;
        takelogo(m.player);
        return recv_ok;
    }
    return recv_content;
}

int recvhostage() {
    if (host()) return recv_side;
    wire::hostage m;
    if (const int r = serverword(m); r != recv_ok) return r;
    // A walk target is a tile of the map; the other kinds name a player
    // (or nobody) in b.
    if (m.kind == 0 && inmap(m.a, m.b) != 1) return recv_content;
    if (m.kind >= 2 && m.kind <= 4 && !playeroronone(m.b)) return recv_content;
    Thostage::received(m.hostage, m.kind, m.a, m.b);
    return recv_ok;
}

int recvprocess() {
    if (host()) {
        Tpl* s = nullptr;
        wire::processask m;
        if (const int r = playerrequest(m, s, floodlimit(wire::msg::process)); r != recv_ok || s == nullptr)
            return r;
        const int id = s->id;
        const int kind = m.kind;
        // A plant completes on the host's clock, never on a client's word.
        if (kind == process_planted) return recv_side;
        Tpl* p = Tpl::get(id);
        if (p == nullptr) return recv_ok;
        if (kind == process_plant || kind == process_abortplant)
            bombplant(*p, kind, 0, 0, 0, 0, 0);
        else if (kind == process_abortdefuse)
            bombevent(p, process_abortdefuse, 0);
        return recv_ok;
    }
    wire::process m;
    if (const int r = serverword(m); r != recv_ok) return r;
    const int id = m.player;
    const int kind = m.kind;
    if (kind == process_planted) {
        wire::processplant plant;
        if (!readin(plant)) return recv_ok;
        if (!playerid(id) || inmap(plant.tilex, plant.tiley) != 1) return recv_content;
        if (Tpl* p = wireplayer(id))
            bombplant(*p, process_planted, 0, plant.tilex, plant.tiley, plant.itemid, plant.countdown);
        return recv_ok;
    }
    if (kind == process_exploded) {
        // The explosion belongs to nobody.
        if (!playeroronone(id)) return recv_content;
        bombevent(nullptr, process_exploded, 0);
        return recv_ok;
    }
    if (kind < process_plant || kind > process_defused) return recv_ok;
    if (!playerid(id)) return recv_content;
    Tpl* p = wireplayer(id);
    if (p == nullptr) return recv_ok;
    if (kind <= process_abortplant)
        bombplant(*p, kind, 0, 0, 0, 0, 0);
    else
        bombevent(p, kind, 0);
    return recv_ok;
}

int recventityevent() {
    if (host()) return recv_side;
    wire::entityevent m;
    if (const int r = serverword(m); r != recv_ok) return r;
    if (inmap(m.x, m.y) != 1) return recv_content;
    Tee::run(m.x, m.y, m.state, 0, 0, 0, 0);
    return recv_ok;
}

int recvspecpos() {
    if (!host()) return recv_side;
    // A spectator's camera is worth no complaint: anything odd is ignored,
    // but a whole message is stepped over even when nobody's (a client of
    // the host's previous map still sends it), so that the packet reads on.
    wire::specposask m;
    if (!readin(m)) return recv_ok;
    Tpl* p = joinedsender();
    if (p == nullptr || (p->health > 0 && p->team != 0)) return recv_ok;
    p->x = saneposition(float(m.x), p->x);
    p->y = saneposition(float(m.y), p->y);
    p->tilex = -1000;
    p->tiley = -1000;
    return recv_ok;
}

} // namespace fw
