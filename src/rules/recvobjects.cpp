// Game messages 33 to 57: their receive handlers.
//
// Most of these are the server's word on items, objects, projectiles and
// effects, which a client replays; a few are a client's requests (build,
// respawn, vote, portal, satchel detonation, flashlight, script data) that
// the host decides on. Each handler makes its checks of side, sender and
// length first (the openings `playerrequest` and `serverword`,
// net/recvread.h) and then looks at every value before anything is applied:
// the fields come from whoever sent the datagram, so a value that no sender
// of this program writes (an id of 0, a type without a row, a tile off the
// map, a float that is no number) is refused with recv_content. An id that
// is well formed but names nothing here (a player who left, an object
// already gone) is no fault: the work is skipped.
//
// The event functions can run scripts that kick, kill or free anybody, so
// a handler keeps ids across them and looks records up again afterwards.
#include "rules/recvrules.h"

#include "base/gamemodes.h"
#include "base/state.h"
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
#include "net/recvread.h"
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
#include "wire/messages.h"
#include "wire/packet.h"
#include "world/freeline.h"
#include "world/map.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

namespace fw {

namespace {

// The packet being read; held by the handler so that nothing an event does
// can take it away in the middle of a read.
std::shared_ptr<Tudp_p> packet() {
    return udppacket;
}

// Whether map pixel (x, y) lies on a tile of the map.
bool onmap(int x, int y) {
    return x >= 0 && y >= 0 && inmap(x / 32, y / 32) == 1;
}

// The direction of a relative move, which arrives offset by half a turn on
// the 16-bit scale; 0 for a move without one.
template <class M> int movedirection(const M& m) {
    if constexpr (requires { m.direction; })
        return m.direction;
    else
        return 0;
}

// The relative moves 44 to 47 (wire::moveby and the rest): the client's
// request `Ask`, the server's `Told` that names the player.
template <class Ask, class Told> int relativemove(int running) {
    constexpr bool turn = requires(Ask a) {
        a.direction;
    };
    const auto rotation = [](int direction) { return float((direction - 32768) & 0xFFFF); };
    if (hosting == 1) {
        Tpl* s = nullptr;
        Ask m;
        if (const int r = playerrequest(m, s); r != recv_ok) return r;
        const int dx = m.dx - 128, dy = m.dy - 128;
        const int direction = movedirection(m);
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
    Told m;
    if (const int r = serverword(m); r != recv_ok) return r;
    if (!wire::valid(m)) return recv_content;
    const int dx = m.dx - 128, dy = m.dy - 128;
    const int direction = movedirection(m);
    Tpl* q = Tpl::get(m.player);
    if (q == nullptr) return recv_ok;
    if (turn) q->rot = rotation(direction);
    q->move(q->x + float(dx), q->y + float(dy), running, 1);
    return recv_ok;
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

// The game's checks of a message 51's tail beyond its declared ranges: a
// new image's path, and its id, which never takes the place of a live
// object. Every mode draws somewhere or nowhere.
bool imagefree(const wire::imagenew& m) {
    return imagepath(m.path) && Tdo::get(m.image) == nullptr;
}
template <class T> bool imagefree(const T&) {
    return true;
}

// Reads a message 51's tail of kind T whole, judges it and applies it.
template <class T> int imagetail() {
    T m;
    if (!readin(m)) return recv_incomplete;
    if (!wire::valid(m) || !imagefree(m)) return recv_content;
    applyimage(m);
    return recv_ok;
}

// The game's own checks of a message 36's fields beyond their declared
// ranges: a place on the map, an upgrade to a type with a row.
bool fieldsfit(const wire::objposition& m) {
    return onmap(m.x, m.y);
}
bool fieldsfit(const wire::objstep& m) {
    return onmap(m.x, m.y);
}
bool fieldsfit(const wire::objupgrade& m) {
    return dotype(m.type).kind != 0;
}
template <class T> bool fieldsfit(const T&) {
    return true;
}

// Whether a message 36's fields of the kind, from the read position after
// the kind byte, are all there, lie in their declared ranges and fit the
// game; the position does not move.
bool modefieldsok(const Tudp_p& p, int kind) {
    return withdodatafields(kind, true, [&p](auto m) {
        wire::reader r{p.d, static_cast<size_t>(p.readpos < 0 ? 0 : p.readpos)};
        return wire::read(r, m) && wire::valid(m) && fieldsfit(m);
    });
}

} // namespace

int recvspawnitem() {
    wire::spawnitem m;
    if (const int r = serverword(m); r != recv_ok) return r;
    if (!wire::valid(m) || !itemknown(m.type) || inmap(m.tilex, m.tiley) != 1) return recv_content;
    spawnitem(m.type, m.tilex, m.tiley, m.itemid, 0);
    return recv_ok;
}

int recvbuild() {
    if (hosting == 1) {
        Tpl* s = nullptr;
        wire::buildask m;
        if (const int r = playerrequest(m, s, floodlimit(wire::msg::build)); r != recv_ok || s == nullptr)
            return r;
        // 65535, 65535 asks to take down his buildings of the type.
        const bool removal = m.tilex == 65535 && m.tiley == 65535;
        if (!wire::valid(m) || dotype(m.type).name_en.empty() || (!removal && inmap(m.tilex, m.tiley) != 1))
            return recv_content;
        build(s->id, 0, m.type, m.tilex, m.tiley, m.mode, m.rot, 0, 0, 0);
        return recv_ok;
    }
    wire::build m;
    if (const int r = serverword(m); r != recv_ok) return r;
    if (!wire::valid(m)) return recv_content;
    // A type byte of 0 (a script said no) or 248 and above is the refusal
    // the builder is shown; anything else is an object made on the map.
    const bool refusal = m.type == 0 || m.type >= 248;
    if (!refusal && (dotype(m.type).name_en.empty() || m.objectid == 0 || inmap(m.tilex, m.tiley) != 1))
        return recv_content;
    build(m.player, m.team, m.type, m.tilex, m.tiley, m.mode, m.rot, m.money, m.objectid, 0);
    return recv_ok;
}

int recvdynobjremove() {
    wire::dynobjremove m;
    if (const int r = serverword(m); r != recv_ok) return r;
    if (!wire::valid(m)) return recv_content;
    Tdo::kill(m.object, 0);
    return recv_ok;
}

int recvdynobjmode() {
    wire::dynobjmode m;
    if (const int r = serverword(m); r != recv_ok) return r;
    if (m.kind >= dodatacount) return recv_content;
    if (!needs(dodatabytes(m.kind))) return recv_incomplete;
    const auto pk = packet();
    if (!wire::valid(m) || !modefieldsok(*pk, m.kind)) return recv_content;
    Tdo::getdata(m.object, m.kind, pk.get(), 1);
    return recv_ok;
}

int recvdynobjhealth() {
    wire::dynobjhealth m;
    if (const int r = serverword(m); r != recv_ok) return r;
    if (!wire::valid(m)) return recv_content;
    // The state byte goes up to 200 (full health and the upgrade's
    // progress); a larger one is dropped as the client always did.
    if (m.health > 200) return recv_ok;
    if (Tdo* o = Tdo::get(m.object)) o->health = m.health;
    return recv_ok;
}

int recvdynobjdata() {
    // No program sends it: accepted whole and left alone, the packet going
    // on behind its id as it always did.
    wire::dynobjdata m;
    const int at = udppacket ? udppacket->readpos : 0;
    if (const int r = serverword(m); r != recv_ok) return r;
    udppacket->readpos = at;
    return recv_ok;
}

int recvrespawnrequest() {
    if (hosting != 1) return recv_side;
    Tpl* s = joinedsender();
    if (s == nullptr) return recv_sender;
    // Standard rounds have no respawn.
    if (cfg::sv_gamemode[1] == gm_standard) return recv_ok;
    if (!requestguard(s, floodlimit(wire::msg::respawnrequest))) return recv_ok;
    if (s->team <= 0 || s->health > 0) return recv_ok;
    const int delay = cfg::mp_respawndelay[1];
    if (delay > 0 && s->respawn) {
        const int64_t seconds = clocksub(clockms, s->respawn->time) / 1000;
        if (int64_t(delay) - seconds > 0) return recv_ok;
    }
    spawnplayer(s->id, nullptr, 1, -1, -1);
    return recv_ok;
}

int recvkilldropped() {
    wire::killdropped m;
    if (const int r = serverword(m); r != recv_ok) return r;
    if (!wire::valid(m)) return recv_content;
    Titem::fadeout(m.itemid);
    return recv_ok;
}

int recvkillprojectile() {
    wire::killprojectile m;
    if (const int r = serverword(m); r != recv_ok) return r;
    if (!wire::valid(m)) return recv_content;
    Tpro::remove(m.projectile, m.owner);
    return recv_ok;
}

int recvplayerdata() {
    wire::playerdata m;
    if (const int r = serverword(m); r != recv_ok) return r;
    if (!wire::valid(m)) return recv_content;
    // An item given must exist; one taken too, or 0 for all of them.
    if ((m.kind == pv_giveitem && !itemknown(m.value)) ||
        (m.kind == pv_takeitems && m.value != 0 && !itemknown(m.value)))
        return recv_content;
    setplayer(m.player, m.kind, m.value);
    return recv_ok;
}

int recvvote() {
    if (hosting == 1) {
        Tpl* s = nullptr;
        wire::voteask m;
        if (const int r = playerrequest(m, s, floodlimit(wire::msg::vote)); r != recv_ok || s == nullptr)
            return r;
        // A client votes to kick (1) or for a map (2).
        if (!wire::valid(m)) return recv_content;
        vote(s->id, m.kind, m.text, 0);
        return recv_ok;
    }
    wire::vote m;
    if (const int r = serverword(m); r != recv_ok) return r;
    // The server answers with a refusal (0) or a kick or map state.
    if (m.kind != vote_refusal && m.kind != vote_kickstate && m.kind != vote_mapstate) return recv_content;
    vote(0, m.kind, m.text, 0);
    return recv_ok;
}

int recvmoverun() {
    return relativemove<wire::moverunask, wire::moverun>(1);
}

int recvmovewalk() {
    return relativemove<wire::movewalkask, wire::movewalk>(0);
}

int recvmoverundir() {
    return relativemove<wire::moverundirask, wire::moverundir>(1);
}

int recvmovewalkdir() {
    return relativemove<wire::movewalkdirask, wire::movewalkdir>(0);
}

int recvfx() {
    wire::fx m;
    if (const int r = serverword(m); r != recv_ok) return r;
    wire::fxcolour colour;
    wire::fxtext text;
    if (m.kind >= 100 && !readin(colour)) return recv_incomplete;
    if (m.kind >= 200 && !readin(text)) return recv_incomplete;
    fx(m.kind, m.a, m.b, m.c, m.d, colour.red, colour.green, colour.blue, text.text);
    return recv_ok;
}

int recvdospawn() {
    wire::dospawn m;
    if (const int r = serverword(m); r != recv_ok) return r;
    // The object is new: an id in use would take another object's place.
    // The mode is each type's own to read.
    if (!wire::valid(m) || Tdo::get(m.object) != nullptr || dotype(m.type).name_en.empty() ||
        !onmap(m.x, m.y))
        return recv_content;
    // A laser mine's rotation is its beam's direction code.
    if (m.type == do_lasermine && (m.rot != std::floor(m.rot) || m.rot < 0 || m.rot > 3)) return recv_content;
    applydospawn(m);
    return recv_ok;
}

int recvportalfire() {
    if (hosting == 1) {
        // The length is looked at before the sender here.
        if (!needs(wire::portalfireask::fields::fixed)) return recv_incomplete;
        Tpl* s = nullptr;
        wire::portalfireask m;
        if (const int r = playerrequest(m, s, floodlimit(wire::msg::portalfire));
            r != recv_ok || s == nullptr)
            return r;
        if (!wire::valid(m)) return recv_content;
        portalfire(s->id, m.kind, m.x, m.y, 1);
        return recv_ok;
    }
    wire::portalfire m;
    if (const int r = serverword(m); r != recv_ok) return r;
    if (m.player == 0) return recv_ok;
    if (!wire::valid(m)) return recv_content;
    portalfire(m.player, m.kind, m.x, m.y, 0);
    return recv_ok;
}

int recvdynamicimage() {
    wire::dynamicimage m;
    if (const int r = serverword(m); r != recv_ok) return r;
    switch (m.kind) {
    case doimage_create:
        return imagetail<wire::imagenew>();
    case doimage_colour:
        return imagetail<wire::imagecolour>();
    case doimage_alpha:
        return imagetail<wire::imagealpha>();
    case doimage_blend:
        return imagetail<wire::imageblend>();
    case doimage_scale:
        return imagetail<wire::imagescale>();
    case doimage_position:
        return imagetail<wire::imagepos>();
    case doimage_remove:
        return imagetail<wire::imageremove>();
    default:
        // A sub-kind this program does not know is passed over.
        return recv_ok;
    }
}

int recvgroundprojectile() {
    wire::groundprojectile m;
    if (const int r = serverword(m); r != recv_ok) return r;
    if (!wire::valid(m) || !itemknown(m.type) || !onmap(m.x, m.y)) return recv_content;
    Tpro::spawngroundprojectile(m.owner, m.type, m.projectile, m.x, m.y, m.time);
    return recv_ok;
}

int recvtween() {
    if (!needs(9)) return recv_incomplete;
    const auto pk = packet();
    return Ttween::receive(*pk) == 0 ? recv_ok : recv_incomplete;
}

int recvkillprojectile2() {
    wire::killprojectile2 m;
    if (const int r = serverword(m); r != recv_ok) return r;
    if (!wire::valid(m)) return recv_content;
    Tpro::kill(m.projectile, m.owner);
    return recv_ok;
}

int recvweaponimpulse() {
    if (hosting == 1) {
        Tpl* s = nullptr;
        wire::weaponimpulseask m;
        if (const int r = playerrequest(m, s); r != recv_ok) return r;
        if (!itemknown(m.type)) return recv_content;
        removeplaced(s->id, m.type, 1);
        return recv_ok;
    }
    wire::weaponimpulse m;
    if (const int r = serverword(m); r != recv_ok) return r;
    if (!wire::valid(m) || !itemknown(m.type)) return recv_content;
    removeplaced(m.player, m.type, 0);
    return recv_ok;
}

int recvflashlight() {
    if (hosting == 1) {
        Tpl* s = nullptr;
        wire::flashlightask m;
        if (const int r = playerrequest(m, s); r != recv_ok) return r;
        if (!wire::valid(m)) return recv_content;
        flashlight(s->id, m.state, 0);
        return recv_ok;
    }
    wire::flashlight m;
    if (const int r = serverword(m); r != recv_ok) return r;
    if (!wire::valid(m)) return recv_content;
    flashlight(m.player, m.state, 0);
    return recv_ok;
}

} // namespace fw
