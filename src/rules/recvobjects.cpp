// Game messages 33 to 57: their receive handlers.
//
// Most of these are the server's word on items, objects, projectiles and
// effects, which a client replays; a few are a client's requests (build,
// respawn, vote, portal, satchel detonation, flashlight, script data) that
// the host decides on. Each handler makes its checks of side, sender and
// length first and then looks at every value before anything is applied:
// the fields come from whoever sent the datagram, so a value that no sender
// of this program writes (an id of 0, a type without a row, a tile off the
// map, a float that is no number) is refused with recv_content. An id that
// is well formed but names nothing here (a player who left, an object
// already gone) is no fault: the work is skipped.
//
// The event functions can run scripts that kick, kill or free anybody, so
// a handler keeps ids across them and looks records up again afterwards.
#include "rules/recvrules.h"

#include "base/state.h"
#include "base/tables.h"
#include "base/timer.h"
#include "core/svsettings.h"
#include "game/dynobj.h"
#include "game/items.h"
#include "game/itemtable.h"
#include "game/player.h"
#include "game/projectiles.h"
#include "game/tween.h"
#include "net/recv.h"
#include "net/recvcheck.h"
#include "net/udpcon.h"
#include "platform/paths.h"
#include "rules/actions.h"
#include "rules/bomb.h"
#include "rules/build.h"
#include "rules/grounditems.h"
#include "rules/movecheck.h"
#include "rules/playervalues.h"
#include "rules/projattack.h"
#include "rules/spawn.h"
#include "rules/vote.h"
#include "wire/ids.h"
#include "wire/packet.h"
#include "world/freeline.h"
#include "world/map.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

namespace fw {

namespace {

// A message only the server sends: on the host it is the wrong side; on a
// client it must come from the server and hold `n` bytes. recv_ok to go on.
int fromserverwith(int n) {
    if (hosting == 1) return recv_side;
    if (!fromserver()) return recv_sender;
    if (!needs(n)) return recv_incomplete;
    return recv_ok;
}

// A client's request on the host: the joined sender (set in `sender`), `n`
// bytes and, with a limit above 0, the sender's flood guard. recv_ok to go
// on; a request the guard drops gives recv_ok too but leaves `sender` null.
int request(int msg, int n, int max, int window, Tpl*& sender) {
    sender = nullptr;
    Tpl* s = joinedsender();
    if (s == nullptr) return recv_sender;
    if (!needs(n)) return recv_incomplete;
    if (max > 0 && !playerguard(*s, msg, max, window)) return recv_ok;
    sender = s;
    return recv_ok;
}

// The packet being read; held by the handler so that nothing an event does
// can take it away in the middle of a read.
std::shared_ptr<Tudp_p> packet() {
    return udppacket;
}

// A team byte of an object or a build: 0 neutral, 1 and 2 the sides, 3 the
// VIP's side.
bool teambyte(int team) {
    return team >= 0 && team <= 3;
}

// A projectile id: 1 to 255 per owner.
bool projectileid(int id) {
    return id >= 1 && id <= 255;
}

// Whether map pixel (x, y) lies on a tile of the map.
bool onmap(int x, int y) {
    return x >= 0 && y >= 0 && inmap(x / 32, y / 32) == 1;
}

// The relative moves 44 to 47: byte dx, byte dy (offset + 128), and with
// `turn` a short direction; the server's form starts with the player's id.
int relativemove(int msg, int running, bool turn) {
    const int fields = turn ? 4 : 2;
    const auto pk = packet();
    Tudp_p& p = *pk;
    // The direction arrives offset by half a turn on the 16-bit scale.
    const auto rotation = [](int direction) { return float((direction - 32768) & 0xFFFF); };
    if (hosting == 1) {
        Tpl* s = nullptr;
        if (const int r = request(msg, fields, 0, 0, s); r != recv_ok || s == nullptr) return r;
        const int dx = p.rbyte() - 128, dy = p.rbyte() - 128;
        const int direction = turn ? p.rshort() : 0;
        const int id = s->id;
        const float x = float(truncint(double(s->x) + dx));
        const float y = float(truncint(double(s->y) + dy));
        // The check walks long moves over their tiles, which can free him.
        if (movecheck(*s, x, y) != 1) return recv_ok;
        Tpl* q = Tpl::get(id);
        if (q == nullptr) return recv_ok;
        q->net_idletimer = 0;
        if (turn) {
            q->rot = rotation(direction);
            q->net_rotated = 1;
        }
        antispeeder(*q, x, y, running);
        return recv_ok;
    }
    if (const int r = fromserverwith(fields + 1); r != recv_ok) return r;
    const int id = p.rbyte();
    const int dx = p.rbyte() - 128, dy = p.rbyte() - 128;
    const int direction = turn ? p.rshort() : 0;
    if (!playerid(id)) return recv_content;
    Tpl* q = Tpl::get(id);
    if (q == nullptr) return recv_ok;
    if (turn) q->rot = rotation(direction);
    q->move(q->x + float(dx), q->y + float(dy), running, 1);
    return recv_ok;
}

// The ids of the two projectile messages 41 and 55: byte id, byte owner.
bool projectilenamed(Tudp_p& p, int& id, int& owner) {
    id = p.rbyte();
    owner = p.rbyte();
    return projectileid(id) && playerid(owner);
}

// An image path from the server: a picture file under the program's folder
// (a closing load flag such as "<m>" is no part of the name) or one of the
// names in angle brackets that stand for no file.
bool imagepath(const std::string& path) {
    if (!path.empty() && path[0] == '<') return true;
    const std::string file = imageflagmode(path) >= 0 ? path.substr(0, path.size() - 3) : path;
    std::string checked;
    return paths::checkedjoin("", file, checked);
}

// Checks the fields of a message 51 of a known sub-kind (0 to 6) that the
// length check found complete, from the packet's read position after the
// sub-kind byte, without moving it.
bool imagefieldsok(Tudp_p& p, int kind) {
    const int at = p.readpos;
    bool ok = true;
    const auto finite = [&](int count) {
        for (int i = 0; i < count; ++i) ok = ok && finitefloat(p.rfloat());
    };
    if (kind == 0) {
        const std::string path = p.rsstr();
        const int id = p.rshort();
        finite(2);
        p.rbyte(); // mode: every value draws somewhere or nowhere
        const int owner = p.rbyte();
        // A new image never takes the place of a live object.
        ok = ok && imagepath(path) && id != 0 && Tdo::get(id) == nullptr && owner <= 32;
    } else {
        ok = p.rshort() != 0;
        if (kind == 2) finite(1);
        if (kind == 4) finite(2);
        if (kind == 5) finite(3);
    }
    p.readpos = at;
    return ok;
}

// The fields after the kind byte of each kind of message 36.
constexpr int modefields[10] = {1, 0, 4, 4, 1, 0, 0, 6, 1, 2};

// Checks the kind's fields of a message 36, from the read position after
// the kind byte, without moving it.
bool modefieldsok(Tudp_p& p, int kind) {
    const int at = p.readpos;
    bool ok = true;
    switch (kind) {
    case 0: ok = p.rbyte() <= 32; break; // target player, 0 none
    case 2:                              // position
    case 7: {                            // an NPC's next step
        const int x = p.rshort(), y = p.rshort();
        ok = onmap(x, y);
        break;
    }
    case 3: ok = finitefloat(p.rfloat()); break;     // rotation
    case 4: ok = dotype(p.rbyte()).kind != 0; break; // the upgraded type
    case 8: ok = teambyte(p.rbyte()); break;
    case 9: ok = p.rbyte() <= 32; break; // attacked player
    default: break;
    }
    p.readpos = at;
    return ok;
}

} // namespace

int recvspawnitem() {
    if (const int r = fromserverwith(7); r != recv_ok) return r;
    const auto pk = packet();
    const int type = pk->rbyte();
    const int id = pk->rshort();
    const int tx = pk->rshort(), ty = pk->rshort();
    if (!itemknown(type) || id == 0 || inmap(tx, ty) != 1) return recv_content;
    spawnitem(type, tx, ty, id, 0);
    return recv_ok;
}

int recvbuild() {
    const auto pk = packet();
    Tudp_p& p = *pk;
    if (hosting == 1) {
        Tpl* s = nullptr;
        if (const int r = request(wire::id(wire::msg::build), 10, 20, 3000, s); r != recv_ok || s == nullptr)
            return r;
        const int type = p.rbyte();
        const int tx = p.rshort(), ty = p.rshort();
        const int mode = p.rbyte();
        const float rot = p.rfloat();
        // 65535, 65535 asks to take down his buildings of the type.
        const bool removal = tx == 65535 && ty == 65535;
        if (!finitefloat(rot) || dotype(type).name_en.empty() || (!removal && inmap(tx, ty) != 1))
            return recv_content;
        build(s->id, 0, type, tx, ty, mode, rot, 0, 0, 0);
        return recv_ok;
    }
    if (const int r = fromserverwith(16); r != recv_ok) return r;
    const int id = p.rbyte(), team = p.rbyte(), type = p.rbyte();
    const int tx = p.rshort(), ty = p.rshort();
    const int mode = p.rbyte();
    const float rot = p.rfloat();
    const int money = p.rshort(), objectid = p.rshort();
    if (!playerid(id) || !teambyte(team) || !finitefloat(rot)) return recv_content;
    // A type byte of 0 (a script said no) or 248 and above is the refusal
    // the builder is shown; anything else is an object made on the map.
    const bool refusal = type == 0 || type >= 248;
    if (!refusal && (dotype(type).name_en.empty() || objectid == 0 || inmap(tx, ty) != 1)) return recv_content;
    build(id, team, type, tx, ty, mode, rot, money, objectid, 0);
    return recv_ok;
}

int recvdynobjremove() {
    if (const int r = fromserverwith(2); r != recv_ok) return r;
    const auto pk = packet();
    const int id = pk->rshort();
    if (id == 0) return recv_content;
    Tdo::kill(id, 0);
    return recv_ok;
}

int recvdynobjmode() {
    if (const int r = fromserverwith(3); r != recv_ok) return r;
    const auto pk = packet();
    Tudp_p& p = *pk;
    const int at = p.readpos;
    const int id = p.rshort();
    const int kind = p.rbyte();
    if (kind > 9) return recv_content;
    if (!needs(modefields[kind])) return recv_incomplete;
    if (id == 0 || !modefieldsok(p, kind)) return recv_content;
    p.readpos = at;
    return applydynobjmode(p) == 0 ? recv_ok : recv_incomplete;
}

int recvdynobjhealth() {
    if (const int r = fromserverwith(3); r != recv_ok) return r;
    const auto pk = packet();
    const int id = pk->rshort();
    const int health = pk->rbyte();
    if (id == 0) return recv_content;
    // The state byte goes up to 200 (full health and the upgrade's
    // progress); a larger one is dropped as the client always did.
    if (health > 200) return recv_ok;
    if (Tdo* o = Tdo::get(id)) o->health = health;
    return recv_ok;
}

int recvdynobjdata() {
    if (const int r = fromserverwith(3); r != recv_ok) return r;
    // No program sends it: accepted and left alone.
    return recv_ok;
}

int recvrespawnrequest() {
    if (hosting != 1) return recv_side;
    Tpl* s = joinedsender();
    if (s == nullptr) return recv_sender;
    // Standard rounds have no respawn.
    if (sv_gamemode[1] == gm_standard) return recv_ok;
    if (!playerguard(*s, wire::id(wire::msg::respawnrequest), 100, 3000)) return recv_ok;
    if (s->team <= 0 || s->health > 0) return recv_ok;
    const int delay = mp_respawndelay[1];
    if (delay > 0 && s->respawn) {
        const int64_t seconds = clocksub(clockms, s->respawn->time) / 1000;
        if (int64_t(delay) - seconds > 0) return recv_ok;
    }
    spawnplayer(s->id, nullptr, 1, -1, -1);
    return recv_ok;
}

int recvkilldropped() {
    if (const int r = fromserverwith(2); r != recv_ok) return r;
    const auto pk = packet();
    const int id = pk->rshort();
    if (id == 0) return recv_content;
    Titem::fadeout(id);
    return recv_ok;
}

int recvkillprojectile() {
    if (const int r = fromserverwith(2); r != recv_ok) return r;
    const auto pk = packet();
    int id = 0, owner = 0;
    if (!projectilenamed(*pk, id, owner)) return recv_content;
    Tpro::remove(id, owner);
    return recv_ok;
}

int recvplayerdata() {
    if (const int r = fromserverwith(4); r != recv_ok) return r;
    const auto pk = packet();
    const int id = pk->rbyte();
    const int kind = pk->rbyte();
    const int value = pk->rshort();
    if (!playerid(id) || kind > 8) return recv_content;
    // Kind 5 gives an item, 6 takes one (0 all of them).
    if ((kind == 5 && !itemknown(value)) || (kind == 6 && value != 0 && !itemknown(value))) return recv_content;
    setplayer(id, kind, value);
    return recv_ok;
}

int recvvote() {
    const auto pk = packet();
    Tudp_p& p = *pk;
    if (hosting == 1) {
        Tpl* s = nullptr;
        if (const int r = request(wire::id(wire::msg::vote), 2, 15, 5000, s); r != recv_ok || s == nullptr)
            return r;
        const int kind = p.rbyte();
        std::string text;
        if (!readtext(1, text)) return recv_incomplete;
        // A client votes to kick (1) or for a map (2).
        if (kind != 1 && kind != 2) return recv_content;
        vote(s->id, kind, text, 0);
        return recv_ok;
    }
    if (const int r = fromserverwith(2); r != recv_ok) return r;
    const int kind = p.rbyte();
    std::string text;
    if (!readtext(1, text)) return recv_incomplete;
    // The server answers with a refusal (0) or a kick or map state.
    if (kind != 0 && kind != 101 && kind != 102) return recv_content;
    vote(0, kind, text, 0);
    return recv_ok;
}

int recvmoverun() {
    return relativemove(44, 1, false);
}

int recvmovewalk() {
    return relativemove(45, 0, false);
}

int recvmoverundir() {
    return relativemove(46, 1, true);
}

int recvmovewalkdir() {
    return relativemove(47, 0, true);
}

int recvfx() {
    if (const int r = fromserverwith(17); r != recv_ok) return r;
    const auto pk = packet();
    Tudp_p& p = *pk;
    const int kind = p.rbyte();
    const int a = p.rint(), b = p.rint(), c = p.rint(), d = p.rint();
    int red = 0, green = 0, blue = 0;
    std::string text;
    if (kind >= 100) {
        if (!needs(3)) return recv_incomplete;
        red = p.rbyte();
        green = p.rbyte();
        blue = p.rbyte();
    }
    if (kind >= 200 && !readtext(1, text)) return recv_incomplete;
    fx(kind, a, b, c, d, red, green, blue, text);
    return recv_ok;
}

int recvdospawn() {
    if (const int r = fromserverwith(14); r != recv_ok) return r;
    const auto pk = packet();
    Tudp_p& p = *pk;
    const int at = p.readpos;
    const int id = p.rshort();
    const int typ = p.rbyte();
    const int x = p.rshort(), y = p.rshort();
    const float rot = p.rfloat();
    p.rbyte(); // mode: each type reads its own
    const int team = p.rbyte();
    const int owner = p.rbyte();
    // The object is new: an id in use would take another object's place.
    if (id == 0 || Tdo::get(id) != nullptr || dotype(typ).name_en.empty()) return recv_content;
    if (!finitefloat(rot) || !teambyte(team) || owner > 32 || !onmap(x, y)) return recv_content;
    // A laser mine's rotation is its beam's direction code.
    if (typ == do_lasermine && (rot != std::floor(rot) || rot < 0 || rot > 3)) return recv_content;
    p.readpos = at;
    return applydospawn(p) == 0 ? recv_ok : recv_incomplete;
}

int recvportalfire() {
    const auto pk = packet();
    Tudp_p& p = *pk;
    if (hosting == 1) {
        // The length is looked at before the sender here.
        if (!needs(9)) return recv_incomplete;
        Tpl* s = joinedsender();
        if (s == nullptr) return recv_sender;
        if (!playerguard(*s, wire::id(wire::msg::portalfire), 50, 3000)) return recv_ok;
        const int kind = p.rbyte();
        const int x = p.rint(), y = p.rint();
        if (kind != 1 && kind != 2) return recv_content;
        portalfire(s->id, kind, x, y, 1);
        return recv_ok;
    }
    if (const int r = fromserverwith(10); r != recv_ok) return r;
    const int id = p.rbyte();
    const int kind = p.rbyte();
    const int x = p.rint(), y = p.rint();
    if (id == 0) return recv_ok;
    if (!playerid(id) || (kind != 1 && kind != 2)) return recv_content;
    portalfire(id, kind, x, y, 0);
    return recv_ok;
}

int recvdynamicimage() {
    if (const int r = fromserverwith(1); r != recv_ok) return r;
    const auto pk = packet();
    Tudp_p& p = *pk;
    const int at = p.readpos;
    const int kind = p.rbyte();
    // A sub-kind this program does not know is passed over.
    if (kind > 6) return recv_ok;
    static constexpr int fields[7] = {0, 5, 6, 3, 10, 14, 2};
    // A new image: its path, then 12 bytes.
    if (kind == 0) {
        const int fieldsat = p.readpos;
        std::string path;
        if (!readtext(1, path) || !needs(12)) return recv_incomplete;
        p.readpos = fieldsat; // the fields are checked from their start
    } else if (!needs(fields[kind])) {
        return recv_incomplete;
    }
    if (!imagefieldsok(p, kind)) return recv_content;
    p.readpos = at;
    return applydynamicimage(p) == 0 ? recv_ok : recv_incomplete;
}

int recvgroundprojectile() {
    if (const int r = fromserverwith(12); r != recv_ok) return r;
    const auto pk = packet();
    Tudp_p& p = *pk;
    const int owner = p.rbyte();
    const int typ = p.rbyte();
    const int id = p.rshort();
    const int x = p.rshort(), y = p.rshort();
    const int time = p.rint();
    if (!playerid(owner) || !itemknown(typ) || !projectileid(id) || !onmap(x, y)) return recv_content;
    Tpro::spawngroundprojectile(owner, typ, id, x, y, time);
    return recv_ok;
}

int recvtween() {
    if (!needs(9)) return recv_incomplete;
    const auto pk = packet();
    return Ttween::receive(*pk) == 0 ? recv_ok : recv_incomplete;
}

int recvkillprojectile2() {
    if (const int r = fromserverwith(2); r != recv_ok) return r;
    const auto pk = packet();
    int id = 0, owner = 0;
    if (!projectilenamed(*pk, id, owner)) return recv_content;
    Tpro::kill(id, owner);
    return recv_ok;
}

int recvweaponimpulse() {
    const auto pk = packet();
    Tudp_p& p = *pk;
    if (hosting == 1) {
        Tpl* s = nullptr;
        if (const int r = request(wire::id(wire::msg::weaponimpulse), 1, 0, 0, s);
            r != recv_ok || s == nullptr)
            return r;
        const int type = p.rbyte();
        if (!itemknown(type)) return recv_content;
        removeplaced(s->id, type, 1);
        return recv_ok;
    }
    if (const int r = fromserverwith(2); r != recv_ok) return r;
    const int id = p.rbyte();
    const int type = p.rbyte();
    if (!playerid(id) || !itemknown(type)) return recv_content;
    removeplaced(id, type, 0);
    return recv_ok;
}

int recvflashlight() {
    const auto pk = packet();
    Tudp_p& p = *pk;
    if (hosting == 1) {
        Tpl* s = nullptr;
        if (const int r = request(wire::id(wire::msg::flashlight), 1, 0, 0, s); r != recv_ok || s == nullptr)
            return r;
        const int state = p.rbyte();
        if (state > 1) return recv_content;
        flashlight(s->id, state, 0);
        return recv_ok;
    }
    if (const int r = fromserverwith(2); r != recv_ok) return r;
    const int id = p.rbyte();
    const int state = p.rbyte();
    if (!playerid(id) || state > 1) return recv_content;
    flashlight(id, state, 0);
    return recv_ok;
}

} // namespace fw
